// WindowInput: a desktop's pointer and keys routed to one window's views through the model's hit-testing, as
// a person uses them. A press and a release on the same button click it; a press on a table row selects the
// row; a press on an editable text field gives it the keys (typed text goes at its end, Backspace takes the
// last character away, Return sends its action; an editable text view takes the keys the same way, Return
// starting a new line; select-all selects the whole text, which typed or pasted text then replaces and a
// copy or cut takes); a middle-click on an editable field pastes there; a window with a sheet attached takes
// no presses; the wheel scrolls the scroll view under the pointer; and passing over views tells them
// mouseEntered and mouseExited. Points are in the window's picture (top-left origin, y down). Views that go
// away meanwhile are simply forgotten.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/geometry.h"

namespace platform {

class TextField;
class View;
class Window;

class WindowInput {
  public:
    // How far one step of the wheel scrolls, in points.
    static constexpr double kScrollStep = 16;

    explicit WindowInput(Window& window) : window_(window) {}

    // A press; `clickCount` counts quick presses in a row (2 for the second press of a double-click). A press
    // that no control takes is offered to the views under the pointer (mouseDown), innermost first.
    void pointerPressed(Point point, long clickCount = 1);
    void pointerReleased(Point point);
    void pointerMoved(Point point);
    void pointerLeft();
    // Wheel steps: positive dy towards the end of the document (down), positive dx to the right.
    void scrolled(Point point, double dx, double dy);

    enum class Key { Text, Backspace, Return, SelectAll };
    // Answers whether a text field took the key.
    bool keyTyped(Key key, const std::string& text = {});
    // Pasted text, or text an input method composed: as typed, except that a one-line field takes the
    // breaks between lines as spaces.
    bool insertText(const std::string& text);
    // A press of the middle button with the desktop's selected text: the editable field or text view under
    // the point takes the keys and the text at its end.
    bool pasteAt(Point point, const std::string& text);
    // The focused field's selected text, which a copy puts on the pasteboard; nullopt when none is.
    std::optional<std::string> selectedText() const;
    // A cut: the selected text taken out of the focused field and answered.
    std::optional<std::string> cutSelection();
    // The field that gets the keys, if any (the window's first responder when it is a text field).
    TextField* focusedField() const;
    // The field or text view that gets the keys, if any.
    View* focusedView() const;

  private:
    std::shared_ptr<View> sharedView(View* view) const;
    std::shared_ptr<View> targetAt(Point point, Point* local) const;

    Window& window_;
    std::weak_ptr<View> pressed_;
    std::weak_ptr<View> mouseTarget_;  // the view that kept the press, told of drags until the release
    std::vector<std::weak_ptr<View>> hovered_;  // the views under the pointer, outermost first
};

}  // namespace platform
