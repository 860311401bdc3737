// KeyPress: a key the person presses in one of the program's windows, as the window model routes it to the
// view that has the keyboard focus: typed text, the editing and moving keys, and the modifiers held.
#pragma once

#include <string>

namespace platform {

enum class Key {
    Text,  // typed (or composed) text
    Backspace,
    Delete,
    Return,
    Tab,
    Escape,
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    PageUp,
    PageDown,
    SelectAll,
    Undo,
    Redo,
};

enum KeyModifier : unsigned {
    kNoKeyModifier = 0,
    kShiftKeyModifier = 1u << 0,
    kControlKeyModifier = 1u << 1,
};

struct KeyPress {
    Key key = Key::Text;
    std::string text;
    unsigned modifiers = kNoKeyModifier;
    bool shift() const { return (modifiers & kShiftKeyModifier) != 0; }
    bool control() const { return (modifiers & kControlKeyModifier) != 0; }
};

}  // namespace platform
