// WindowInput: a desktop's pointer and keys routed to one window's views through the model's hit-testing, as
// a person uses them. A press and a release on the same button click it; a press on a table row selects the
// row; a press on a view that accepts the keyboard focus gives it the focus. Text fields and text views edit
// as the desktop's own text entries do: a press puts the caret at the pointer (Shift extends the selection
// to it), a drag selects, a double press selects a word and a triple press the whole text; the arrows,
// Home and End move the caret (with Ctrl a word, or the whole text, at a time; with Shift extending the
// selection); Backspace and Delete take a character (with Ctrl a word) or the selection; typed and pasted
// text replaces the selection; Ctrl+Z and Ctrl+Shift+Z undo and redo; Return sends a field's action and
// starts a new line in a text view. Keys the focused view does not take go to the window: Tab and Shift+Tab
// move the focus through the window's key view loop, Return presses the default button, Escape closes the
// popovers shown from the window or presses its cancel button; the others go to the window's key handler.
// A middle-click on an editable field pastes there; a window with a sheet attached takes no presses; the
// wheel scrolls the scroll view under the pointer; and passing over views tells them mouseEntered and
// mouseExited. Points are in the window's picture (top-left origin, y down). Views that go away meanwhile
// are simply forgotten.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/key_press.h"

namespace platform {

class TextField;
class TextInputClient;
class View;
class Window;

class WindowInput {
  public:
    using Key = platform::Key;
    // How far one step of the wheel scrolls, in points.
    static constexpr double kScrollStep = 16;

    explicit WindowInput(Window& window) : window_(window) {}

    // A press; `clickCount` counts quick presses in a row (2 for the second press of a double-click). A press
    // that no control takes is offered to the views under the pointer (mouseDown), innermost first.
    void pointerPressed(Point point, long clickCount = 1, unsigned modifiers = kNoKeyModifier);
    void pointerReleased(Point point);
    // With the button held after a press in a text, the selection follows the pointer.
    void pointerMoved(Point point);
    void pointerLeft();
    // Wheel steps: positive dy towards the end of the document (down), positive dx to the right.
    void scrolled(Point point, double dx, double dy);

    // Answers whether a view or the window took the key.
    bool keyTyped(Key key, const std::string& text = {}, unsigned modifiers = kNoKeyModifier);
    // Pasted text, or text an input method committed: as typed, except that a one-line field takes the
    // breaks between lines as spaces.
    bool insertText(const std::string& text);
    // The input method's composition, shown at the focused text's caret until it is committed or emptied;
    // `cursor` is a byte offset into it.
    bool setMarkedText(const std::string& text, std::size_t cursor);
    // A press of the middle button with the desktop's selected text: the editable field or text view under
    // the point takes the keys and the text at the point.
    bool pasteAt(Point point, const std::string& text);
    // The focused text's selected text, which a copy puts on the pasteboard; nullopt when nothing is.
    std::optional<std::string> selectedText() const;
    // A cut: the selected text taken out of the focused text and answered.
    std::optional<std::string> cutSelection();
    // The field that has the keyboard focus, if any (the window's first responder when it is a text field).
    TextField* focusedField() const;
    // The view that has the keyboard focus, if any.
    View* focusedView() const;
    // The field or text view that has the keyboard focus, if any.
    TextInputClient* focusedText() const;

  private:
    std::shared_ptr<View> sharedView(View* view) const;
    std::shared_ptr<View> targetAt(Point point, Point* local) const;
    std::optional<bool> editKey(TextInputClient& text, const KeyPress& key);
    bool windowKey(const KeyPress& key);

    Window& window_;
    std::weak_ptr<View> pressed_;
    std::weak_ptr<View> mouseTarget_;  // the view that kept the press, told of drags until the release
    std::vector<std::weak_ptr<View>> hovered_;  // the views under the pointer, outermost first
    std::weak_ptr<View> selecting_;             // the text a press began a selection in, until the release
    long selectingClicks_ = 0;
    std::size_t selectingFrom_ = 0, selectingTo_ = 0;  // what the press selected
};

}  // namespace platform
