// Text fields and text views edited as a person edits them, without a desktop: the editing keys change the
// text, the selection and the caret as the desktop's own text entry does (the same cases run against a GTK
// entry in the desktop test), the pointer places the caret and selects, undo takes typing back a word at a
// time, lines of a text view are walked with the arrows, the input method's composition shows until it is
// committed, and the caret and selection are drawn where the text puts them.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>

#include "editing_cases.h"
#include "platform/text_field.h"
#include "platform/window.h"
#include "platform/window_input.h"

using namespace platform;

namespace {

// Characters (code points) in the text before a byte offset.
long characters(const std::string& text, std::size_t upTo) {
    long n = 0;
    for (std::size_t i = 0; i < upTo && i < text.size(); ++i)
        n += (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    return n;
}

// Presses one of xdotool's key names ("ctrl+shift+Left", "BackSpace", "type:abc").
bool press(WindowInput& input, const std::string& name) {
    if (name.rfind("type:", 0) == 0) return input.keyTyped(Key::Text, name.substr(5));
    unsigned modifiers = kNoKeyModifier;
    std::string rest = name;
    for (std::size_t plus; (plus = rest.find('+')) != std::string::npos; rest = rest.substr(plus + 1)) {
        const std::string m = rest.substr(0, plus);
        modifiers |= m == "ctrl" ? kControlKeyModifier : m == "shift" ? kShiftKeyModifier : 0u;
    }
    static const std::map<std::string, Key> keys = {
        {"Left", Key::Left},           {"Right", Key::Right},   {"Up", Key::Up},
        {"Down", Key::Down},           {"Home", Key::Home},     {"End", Key::End},
        {"Return", Key::Return},       {"Tab", Key::Tab},       {"Escape", Key::Escape},
        {"BackSpace", Key::Backspace}, {"Delete", Key::Delete},
    };
    if (rest == "a" && modifiers == kControlKeyModifier) return input.keyTyped(Key::SelectAll);
    if (rest == "z" && (modifiers & kControlKeyModifier))
        return input.keyTyped((modifiers & kShiftKeyModifier) ? Key::Redo : Key::Undo);
    auto it = keys.find(rest);
    EXPECT_NE(it, keys.end()) << name;
    return it != keys.end() && input.keyTyped(it->second, {}, modifiers);
}

// Every byte 7 points wide, so that characters lie at known places.
class EvenWidths : public TextMeasurer {
  public:
    Size measure(const std::string& text, const Font&) override {
        return {7.0 * static_cast<double>(text.size()), 15};
    }
};

struct EvenWidthsScope {
    EvenWidthsScope() { setTextMeasurer(std::make_shared<EvenWidths>()); }
    ~EvenWidthsScope() { setTextMeasurer(nullptr); }
};

struct OneField {
    WindowPtr window = Window::make({0, 0, 300, 100});
    std::shared_ptr<TextField> field = std::make_shared<TextField>(Rect{10, 38, 200, 24});
    WindowInput input{*window};
    OneField() {
        window->contentView().addSubview(field);
        window->setBackgroundColor(Color::white());
    }
    // The picture's point at the left edge of character `i` (7 points a byte) on the field's middle row.
    Point at(std::size_t byte, double dx = 1) const {
        return {10 + TextField::kTextInset + 7.0 * static_cast<double>(byte) + dx, 100 - 38 - 12};
    }
};

}  // namespace

TEST(TextEditing, EditingKeysInAFieldChangeTheTextAsTheDesktopsEntryDoes) {
    for (const desktoptest::EditingCase& c : desktoptest::editingCases()) {
        OneField f;
        f.field->setStringValue(c.text);
        ASSERT_TRUE(f.window->makeFirstResponder(f.field.get()));
        for (const std::string& key : c.keys)
            press(f.input, key);
        const EditableText& e = f.field->editableText();
        EXPECT_EQ(f.field->stringValue(), c.result) << c.what;
        EXPECT_EQ(characters(e.text(), e.selectionStart()), c.selectionStart) << c.what;
        EXPECT_EQ(characters(e.text(), e.selectionEnd()), c.selectionEnd) << c.what;
        EXPECT_EQ(characters(e.text(), e.caret()), c.caret) << c.what;
    }
}

TEST(TextEditing, KeysChangeNothingInAFieldThatTakesNoEdits) {
    OneField f;
    f.field->setStringValue("fixed");
    ASSERT_TRUE(f.window->makeFirstResponder(f.field.get()));
    f.field->setEnabled(false);
    for (const char* key : {"Left", "BackSpace", "type:x", "ctrl+BackSpace", "Delete"})
        EXPECT_FALSE(press(f.input, key)) << key;
    EXPECT_EQ(f.field->stringValue(), "fixed");
    EXPECT_EQ(f.field->editableText().caret(), 5u);
}

TEST(TextEditing, UndoTakesTypingBackAWordAtATimeAndRedoBringsItAgain) {
    OneField f;
    int changes = 0;
    f.field->setTextDidChangeHandler([&](TextField&) { ++changes; });
    f.window->makeFirstResponder(f.field.get());
    for (char c : std::string("abc def"))
        f.input.keyTyped(Key::Text, std::string(1, c));
    EXPECT_EQ(changes, 7);
    EXPECT_TRUE(f.input.keyTyped(Key::Undo));
    EXPECT_EQ(f.field->stringValue(), "abc");
    EXPECT_EQ(changes, 8);  // an undo is a change the user made
    EXPECT_TRUE(f.input.keyTyped(Key::Undo));
    EXPECT_EQ(f.field->stringValue(), "");
    EXPECT_FALSE(f.input.keyTyped(Key::Undo));  // nothing more to undo
    EXPECT_TRUE(f.input.keyTyped(Key::Redo));
    EXPECT_TRUE(f.input.keyTyped(Key::Redo));
    EXPECT_EQ(f.field->stringValue(), "abc def");
    EXPECT_FALSE(f.input.keyTyped(Key::Redo));
    // A paste over a selection is one step, and undoing it brings the selection back.
    press(f.input, "ctrl+shift+Left");
    EXPECT_TRUE(f.input.insertText("ghi jkl"));
    EXPECT_EQ(f.field->stringValue(), "abc ghi jkl");
    f.input.keyTyped(Key::Undo);
    EXPECT_EQ(f.field->stringValue(), "abc def");
    EXPECT_EQ(f.input.selectedText(), "def");
    // Letters typed over a selection are one step with the selection they replaced.
    f.input.keyTyped(Key::Text, "x");
    f.input.keyTyped(Key::Text, "y");
    EXPECT_EQ(f.field->stringValue(), "abc xy");
    f.input.keyTyped(Key::Undo);
    EXPECT_EQ(f.field->stringValue(), "abc def");
    EXPECT_EQ(f.input.selectedText(), "def");
    // Backspaces in a row are one step; a move in between starts another.
    f.input.keyTyped(Key::End);
    f.input.keyTyped(Key::Backspace);
    f.input.keyTyped(Key::Backspace);
    f.input.keyTyped(Key::Home);
    f.input.keyTyped(Key::Delete);
    EXPECT_EQ(f.field->stringValue(), "bc d");
    f.input.keyTyped(Key::Undo);
    EXPECT_EQ(f.field->stringValue(), "abc d");
    f.input.keyTyped(Key::Undo);
    EXPECT_EQ(f.field->stringValue(), "abc def");
    // The program setting the text forgets the edits before it; typing after an undo forgets the redo.
    f.input.keyTyped(Key::Undo);
    f.input.keyTyped(Key::Text, "x");
    EXPECT_FALSE(f.input.keyTyped(Key::Redo));
    f.field->setStringValue("new");
    EXPECT_FALSE(f.input.keyTyped(Key::Undo));
    EXPECT_EQ(f.field->stringValue(), "new");
}

TEST(TextEditing, ThePointerPlacesTheCaretAndSelectsByCharactersWordsAndTheWholeText) {
    EvenWidthsScope widths;
    OneField f;
    f.field->setStringValue("hello world");
    const EditableText& e = f.field->editableText();
    auto selection = [&] { return std::make_pair(e.selectionStart(), e.selectionEnd()); };
    using Range = std::pair<std::size_t, std::size_t>;
    // A press puts the caret at the nearest place between characters.
    f.input.pointerPressed(f.at(4, 2));
    f.input.pointerReleased(f.at(4, 2));
    EXPECT_EQ(f.window->firstResponder(), f.field.get());
    EXPECT_EQ(selection(), (Range{4, 4}));
    f.input.pointerPressed(f.at(4, 5));  // nearer the next gap
    EXPECT_EQ(e.caret(), 5u);
    // Shift and a press: the selection reaches from the caret to the pointer.
    f.input.pointerPressed(f.at(9, 0), 1, kShiftKeyModifier);
    EXPECT_EQ(selection(), (Range{5, 9}));
    EXPECT_EQ(f.input.selectedText(), " wor");
    // A drag from a press selects from it to the pointer, either way.
    f.input.pointerPressed(f.at(8, 0));
    f.input.pointerMoved(f.at(2, 0));
    f.input.pointerReleased(f.at(2, 0));
    EXPECT_EQ(selection(), (Range{2, 8}));
    EXPECT_EQ(e.caret(), 2u);
    f.input.pointerMoved(f.at(10, 0));  // no button held: the selection stays
    EXPECT_EQ(selection(), (Range{2, 8}));
    // A double press selects the word under the pointer (or the blank), a triple press the whole text.
    f.input.pointerPressed(f.at(7, 3), 1);
    f.input.pointerPressed(f.at(7, 3), 2);
    EXPECT_EQ(f.input.selectedText(), "world");
    f.input.pointerPressed(f.at(5, 3), 2);
    EXPECT_EQ(f.input.selectedText(), " ");
    f.input.pointerPressed(f.at(1, 3), 3);
    EXPECT_EQ(f.input.selectedText(), "hello world");
    // A drag after a double press selects whole words.
    f.input.pointerPressed(f.at(1, 3), 2);
    f.input.pointerMoved(f.at(8, 3));
    EXPECT_EQ(f.input.selectedText(), "hello world");
    f.input.pointerReleased(f.at(8, 3));
    // A press past the text's end puts the caret at the end; a press in a label takes the focus away.
    f.input.pointerPressed({205, 50});
    EXPECT_EQ(selection(), (Range{11, 11}));
}

TEST(TextEditing, ALongTextScrollsInItsFieldToKeepTheCaretInSight) {
    EvenWidthsScope widths;
    OneField f;
    f.field->setStringValue(std::string(40, 'x'));  // 280 points in a field 194 wide
    f.window->makeFirstResponder(f.field.get());
    Rect caret = f.field->caretRect();
    EXPECT_LE(caret.maxX(), 200 - TextField::kTextInset + 1);
    EXPECT_GE(caret.minX(), TextField::kTextInset);
    f.input.keyTyped(Key::Home);
    EXPECT_EQ(f.field->caretRect().minX(), TextField::kTextInset);
    // A press at the field's right edge now lands on the character shown there.
    f.input.pointerPressed({10 + 190, 50});
    EXPECT_EQ(f.field->editableText().caret(), 27u);
}

TEST(TextEditing, ATextViewMovesByItsShownLines) {
    EvenWidthsScope widths;
    WindowPtr window = Window::make({0, 0, 200, 120});
    // 11 characters to a line inside the insets: words wrap whole.
    auto view = std::make_shared<TextView>(Rect{10, 10, 90, 100});
    view->setEditable(true);
    window->contentView().addSubview(view);
    WindowInput input(*window);
    view->setString("one two three four\nfive");
    ASSERT_TRUE(window->makeFirstResponder(view.get()));
    using Range = std::pair<std::size_t, std::size_t>;
    EXPECT_EQ(view->lineAt(0), (Range{0, 7}));     // "one two ", which wraps after its blank
    EXPECT_EQ(view->lineAt(8), (Range{8, 18}));    // "three four", its break left out
    EXPECT_EQ(view->lineAt(19), (Range{19, 23}));  // "five"
    const EditableText& e = view->editableText();
    input.keyTyped(Key::Up);  // from the end of "five" to the same place a line up
    EXPECT_EQ(e.caret(), 12u);
    input.keyTyped(Key::Home);
    EXPECT_EQ(e.caret(), 8u);
    input.keyTyped(Key::End, {}, kShiftKeyModifier);
    EXPECT_EQ(input.selectedText(), "three four");
    input.keyTyped(Key::Up);
    EXPECT_EQ(e.caret(), 7u);  // a shorter line above: its end, before the blank that hangs there
    input.keyTyped(Key::Up);
    EXPECT_EQ(e.caret(), 0u);  // from the first line: the start
    input.keyTyped(Key::End, {}, kControlKeyModifier);
    EXPECT_EQ(e.caret(), 23u);
    input.keyTyped(Key::Return);
    input.keyTyped(Key::Text, "six");
    EXPECT_EQ(view->string(), "one two three four\nfive\nsix");
    // A press on the second line's start puts the caret there.
    input.pointerPressed({10 + TextView::kTextInset + 1, 120 - 110 + 2 + 15 + 7});
    EXPECT_EQ(e.caret(), 8u);
    EXPECT_GT(view->heightForText(), 4 * 15.0);
}

TEST(TextEditing, TheInputMethodsCompositionShowsAtTheCaretUntilItIsCommitted) {
    OneField f;
    int changes = 0;
    f.field->setTextDidChangeHandler([&](TextField&) { ++changes; });
    f.field->setStringValue("abcd");
    f.window->makeFirstResponder(f.field.get());
    f.input.keyTyped(Key::Left);
    f.input.keyTyped(Key::Left);
    EXPECT_TRUE(f.input.setMarkedText("にほ", 3));
    const EditableText& e = f.field->editableText();
    EXPECT_EQ(e.displayText(), "abにほcd");
    EXPECT_EQ(e.displayCaret(), 5u);            // after に, where the method put its cursor
    EXPECT_EQ(f.field->stringValue(), "abcd");  // nothing is committed yet
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(f.input.insertText("日本"));
    EXPECT_EQ(f.field->stringValue(), "ab日本cd");
    EXPECT_EQ(e.displayText(), "ab日本cd");
    EXPECT_EQ(e.caret(), 8u);
    EXPECT_EQ(changes, 1);
    // A composition that goes with the focus commits nothing.
    f.input.setMarkedText("か", 3);
    f.window->makeFirstResponder(nullptr);
    EXPECT_EQ(e.displayText(), "ab日本cd");
}

TEST(TextEditing, TheCaretAndTheSelectionAreDrawnWhereTheTextPutsThem) {
    OneField f;
    f.field->setStringValue("hello world");
    f.window->makeFirstResponder(f.field.get());
    press(f.input, "Left");
    press(f.input, "ctrl+shift+Left");  // "wor" selected, the caret before it
    const Font& font = f.field->font();
    const double left = 10 + TextField::kTextInset;
    const int from = static_cast<int>(std::lround(left + GraphicsContext::measureText("hello ", font).width));
    const int to =
        static_cast<int>(std::lround(left + GraphicsContext::measureText("hello wor", font).width));
    ImagePtr shot = f.window->renderImage();
    std::filesystem::create_directories(HWR_TEST_OUTPUT_DIR);
    shot->writePNG(std::string(HWR_TEST_OUTPUT_DIR) + "/text-field-caret-selection.png");
    auto isSelection = [](Pixel p) { return p.blue > 240 && p.red > 150 && p.red < 200 && p.green > 200; };
    // The band: behind the selected letters only (rows of the field's middle), not before or after them.
    int band = 0, outside = 0;
    for (int x = 11; x < 208; ++x) {
        const bool in = isSelection(shot->pixelAt(x, 50)) || isSelection(shot->pixelAt(x, 44));
        if (x > from + 1 && x < to - 1) band += in;
        if (x < from - 2 || x > to + 2) outside += in;
    }
    EXPECT_GT(band, (to - from) / 2);
    EXPECT_EQ(outside, 0);
    // The caret: a dark column after the text's end while the field has the focus, none without it.
    press(f.input, "End");
    const int caretX =
        static_cast<int>(std::floor(left + GraphicsContext::measureText("hello world", font).width));
    auto darkRows = [&] {
        ImagePtr picture = f.window->renderImage();
        int dark = 0;
        for (int y = 38; y < 62; ++y) {
            Pixel p = picture->pixelAt(caretX, y);
            dark += p.red < 80 && p.green < 80 && p.blue < 80;
        }
        return dark;
    };
    EXPECT_GE(darkRows(), 10);
    f.window->makeFirstResponder(nullptr);
    EXPECT_EQ(darkRows(), 0);
}
