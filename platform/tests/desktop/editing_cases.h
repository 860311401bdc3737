// Editing keys in a one-line field and what the desktop's own text entry makes of them: each case starts
// from its text with the caret at the end, presses its keys (xdotool's key names; "type:" types text) and
// ends with the text, the selection and the caret given (in characters, as the toolkit counts them). The
// window model's tests press the keys headless; the desktop test presses them on a GTK entry and on a
// model field side by side.
#pragma once

#include <string>
#include <vector>

namespace desktoptest {

struct EditingCase {
    const char* what;
    const char* text;
    std::vector<std::string> keys;
    const char* result;
    long selectionStart, selectionEnd, caret;
};

inline const std::vector<EditingCase>& editingCases() {
    static const std::vector<EditingCase> cases = {
        {"arrows then typing mid-text",
         "hello world",
         {"Left", "Left", "Left", "type:X"},
         "hello woXrld",
         9,
         9,
         9},
        {"Home and End", "hello world", {"Home", "type:>", "End", "type:<"}, ">hello world<", 13, 13, 13},
        {"Ctrl+Right steps to word ends",
         "hello big world",
         {"Home", "ctrl+Right", "ctrl+Right", "type:|"},
         "hello big| world",
         10,
         10,
         10},
        {"Ctrl+Left steps to word starts",
         "hello big world",
         {"ctrl+Left", "ctrl+Left", "type:|"},
         "hello |big world",
         7,
         7,
         7},
        {"Shift+Left selects, typing replaces the selection",
         "hello world",
         {"shift+Left", "shift+Left", "shift+Left", "shift+Left", "shift+Left", "type:there"},
         "hello there",
         11,
         11,
         11},
        {"Ctrl+Shift+Left selects a word, Backspace takes it",
         "hello world",
         {"ctrl+shift+Left", "BackSpace"},
         "hello ",
         6,
         6,
         6},
        {"Ctrl+Shift+Right extends by words",
         "one two three",
         {"Home", "ctrl+shift+Right", "ctrl+shift+Right"},
         "one two three",
         0,
         7,
         7},
        {"Left collapses a selection to its start",
         "hello world",
         {"ctrl+a", "Left", "type:>"},
         ">hello world",
         1,
         1,
         1},
        {"Right collapses a selection to its end",
         "hello world",
         {"Home", "shift+Right", "shift+Right", "Right", "type:|"},
         "he|llo world",
         3,
         3,
         3},
        {"Shift+Home selects back to the start",
         "hello world",
         {"Left", "Left", "shift+Home"},
         "hello world",
         0,
         9,
         0},
        {"Delete takes the character after the caret",
         "hello world",
         {"Home", "Delete", "Delete"},
         "llo world",
         0,
         0,
         0},
        {"Ctrl+BackSpace takes the word before the caret",
         "hello big world",
         {"Left", "Left", "ctrl+BackSpace"},
         "hello big ld",
         10,
         10,
         10},
        {"Ctrl+Delete takes to the next word's end",
         "hello big world",
         {"Home", "ctrl+Right", "ctrl+Delete"},
         "hello world",
         5,
         5,
         5},
        {"Backspace at the start takes nothing", "abc", {"Home", "BackSpace"}, "abc", 0, 0, 0},
        {"CJK: one character a step",
         "東京都庁",
         {"Left", "Left", "BackSpace", "type:x"},
         "東x都庁",
         2,
         2,
         2},
        {"a letter with its combining mark is one step",
         "cafe\u0301s",
         {"Left", "Left", "type:|"},
         "caf|e\u0301s",
         4,
         4,
         4},
        // Backspace takes a Latin letter with its marks whole, but only the last mark or vowel sign of a
        // cluster in the scripts that are typed mark by mark.
        {"Backspace after a Latin letter with a mark takes both",
         "cafe\u0301",
         {"BackSpace"},
         "caf",
         3,
         3,
         3},
        {"Backspace after a Devanagari vowel sign takes the sign alone",
         "\u0915\u093f",
         {"BackSpace"},
         "\u0915",
         1,
         1,
         1},
    };
    return cases;
}

}  // namespace desktoptest
