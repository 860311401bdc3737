// Pointer and keys of a desktop on the window model's views.
#include "platform/window_input.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>

#include "platform/button.h"
#include "platform/popover.h"
#include "platform/scroll_view.h"
#include "platform/table_view.h"
#include "platform/text_field.h"
#include "platform/window.h"

namespace platform {

namespace {

bool takesClicks(View& v) {
    if (dynamic_cast<Button*>(&v) || dynamic_cast<TableView*>(&v)) return true;
    if (auto* text = dynamic_cast<TextView*>(&v)) return text->isEditable();
    auto* field = dynamic_cast<TextField*>(&v);
    return field && field->isEditable();
}

TextInputClient* textOf(View* view) {
    return dynamic_cast<TextInputClient*>(view);
}

// Moves the caret or selection without changing the text.
void moveIn(TextInputClient& text, const std::function<void(EditableText&)>& move) {
    text.performEdit([&](EditableText& e) {
        move(e);
        return false;
    });
}

}  // namespace

std::shared_ptr<View> WindowInput::sharedView(View* view) const {
    if (!view) return nullptr;
    View* parent = view->superview();
    if (!parent) return view == &window_.contentView() ? window_.contentViewPtr() : nullptr;
    for (const auto& child : parent->subviews())
        if (child.get() == view) return child;
    return nullptr;
}

// The view that takes a click at `point`: the innermost one under it that takes clicks, else the innermost.
std::shared_ptr<View> WindowInput::targetAt(Point point, Point* local) const {
    Point hitLocal;
    View* hit = window_.hitTest(point, &hitLocal);
    for (View* v = hit; v; v = v->superview()) {
        if (takesClicks(*v)) {
            if (local) *local = v->convertFromWindowPicture(point);
            return sharedView(v);
        }
    }
    if (local) *local = hitLocal;
    return sharedView(hit);
}

void WindowInput::pointerPressed(Point point, long clickCount, unsigned modifiers) {
    selecting_.reset();
    // A window with a sheet on it waits for the sheet.
    if (window_.attachedSheet()) {
        pressed_.reset();
        mouseTarget_.reset();
        return;
    }
    window_.setShowsFocusRing(false);
    Point local;
    std::shared_ptr<View> target = targetAt(point, &local);
    pressed_ = target;
    mouseTarget_.reset();
    View* focusBefore = window_.firstResponder();
    if (target && !takesClicks(*target)) {
        for (View* v = target.get(); v; v = v->superview()) {
            MouseEvent event{point, v->convertFromWindowPicture(point), clickCount};
            std::shared_ptr<View> keep = sharedView(v);
            if (keep && v->mouseDown(event)) {
                mouseTarget_ = keep;
                break;
            }
        }
    }
    // A view that accepts the focus takes it; a press elsewhere gives it back to the window, unless the view
    // that kept the press gave the focus to a view of its choosing (a field it opened to edit in).
    const bool movedByView = window_.firstResponder() != focusBefore;
    if (!movedByView && (!target || !window_.makeFirstResponder(target.get())))
        window_.makeFirstResponder(nullptr);
    if (auto* table = dynamic_cast<TableView*>(target.get())) {
        if (table->rowHeight() > 0)
            table->userSelectRow(static_cast<long>(std::floor(local.y / table->rowHeight())));
        pressed_.reset();
    }
    // In a text: the caret at the pointer, a word on a double press, the whole text on a triple one.
    TextInputClient* text = textOf(target.get());
    if (!text || window_.firstResponder() != target.get()) return;
    const long run = (clickCount - 1) % 3 + 1;
    const bool extend = (modifiers & kShiftKeyModifier) != 0;
    moveIn(*text, [&](EditableText& e) {
        e.setMarkedText({}, 0);
        if (run == 1) e.moveTo(text->positionAt(local, true), extend);
        if (run == 2) e.selectWordAt(text->positionAt(local, false));
        if (run == 3) e.selectAll();
    });
    pressed_.reset();
    selecting_ = target;
    selectingClicks_ = run;
    selectingFrom_ = text->editableText().selectionStart();
    selectingTo_ = text->editableText().selectionEnd();
}

void WindowInput::pointerReleased(Point point) {
    selecting_.reset();
    if (auto target = mouseTarget_.lock()) {
        mouseTarget_.reset();
        target->mouseUp({point, target->convertFromWindowPicture(point), 1});
    }
    std::shared_ptr<View> pressed = pressed_.lock();
    pressed_.reset();
    if (!pressed) return;
    auto* button = dynamic_cast<Button*>(pressed.get());
    if (!button) return;
    // A press that slides off the button before the release is no click.
    if (targetAt(point, nullptr) == pressed) button->performClick();
}

void WindowInput::pointerMoved(Point point) {
    if (auto view = selecting_.lock()) {
        // A drag after a press in a text: by characters from the press, by words after a double press.
        TextInputClient* text = textOf(view.get());
        Point local = view->convertFromWindowPicture(point);
        if (text && selectingClicks_ == 1) {
            std::size_t at = text->positionAt(local, true);
            moveIn(*text, [&](EditableText& e) { e.select(selectingFrom_, at); });
        } else if (text && selectingClicks_ == 2) {
            auto [start, end] = text->editableText().wordAt(text->positionAt(local, false));
            // Captured by copy: clang before 16 takes no structured binding into a lambda by name.
            moveIn(*text, [&, start = start, end = end](EditableText& e) {
                if (start < selectingFrom_)
                    e.select(selectingTo_, start);
                else
                    e.select(selectingFrom_, std::max(end, selectingTo_));
            });
        }
    }
    if (auto target = mouseTarget_.lock())
        target->mouseDragged({point, target->convertFromWindowPicture(point), 1});
    std::vector<std::shared_ptr<View>> now;
    for (View* v = window_.hitTest(point); v; v = v->superview())
        if (auto shared = sharedView(v)) now.insert(now.begin(), shared);
    std::vector<std::shared_ptr<View>> before;
    for (auto& weak : hovered_)
        if (auto v = weak.lock()) before.push_back(v);
    // Innermost first out, outermost first in.
    for (auto it = before.rbegin(); it != before.rend(); ++it)
        if (std::find(now.begin(), now.end(), *it) == now.end()) (*it)->mouseExited();
    hovered_.clear();
    for (auto& v : now) {
        if (std::find(before.begin(), before.end(), v) == before.end()) v->mouseEntered();
        hovered_.push_back(v);
    }
}

void WindowInput::pointerLeft() {
    std::vector<std::shared_ptr<View>> before;
    for (auto& weak : hovered_)
        if (auto v = weak.lock()) before.push_back(v);
    hovered_.clear();
    for (auto it = before.rbegin(); it != before.rend(); ++it)
        (*it)->mouseExited();
}

void WindowInput::scrolled(Point point, double dx, double dy) {
    for (View* v = window_.hitTest(point); v; v = v->superview()) {
        auto* scroll = dynamic_cast<ScrollView*>(v);
        if (!scroll || !scroll->documentView()) continue;
        Point origin = scroll->documentVisibleRect().origin;
        origin.x += dx * kScrollStep;
        origin.y += (scroll->isFlipped() ? dy : -dy) * kScrollStep;
        scroll->scrollToPoint(origin);
        return;
    }
}

TextField* WindowInput::focusedField() const {
    return dynamic_cast<TextField*>(window_.firstResponder());
}

View* WindowInput::focusedView() const {
    return window_.firstResponder();
}

TextInputClient* WindowInput::focusedText() const {
    return textOf(window_.firstResponder());
}

// The keys of a focused text; nullopt for a key that is not an editing key there (it goes to the window).
std::optional<bool> WindowInput::editKey(TextInputClient& text, const KeyPress& key) {
    using Unit = EditableText::Unit;
    const bool extend = key.shift();
    const Unit step = key.control() ? Unit::Word : Unit::Character;
    auto edit = [&](const std::function<bool(EditableText&)>& f) { return text.performEdit(f); };
    // Moving keys are taken even where the caret cannot go further.
    auto move = [&](const std::function<void(EditableText&)>& f) {
        if (!text.acceptsEdits()) return false;
        moveIn(text, f);
        return true;
    };
    switch (key.key) {
        case Key::Text:
            if (key.text.empty()) return false;
            return edit([&](EditableText& e) { return e.insert(key.text); });
        case Key::Backspace:
            return edit([&](EditableText& e) { return e.deleteBackward(step); });
        case Key::Delete:
            return edit([&](EditableText& e) { return e.deleteForward(step); });
        case Key::Left:
        case Key::Right: {
            const int direction = key.key == Key::Left ? -1 : 1;
            return move([&](EditableText& e) { e.move(step, direction, extend); });
        }
        case Key::Home:
        case Key::End: {
            const int direction = key.key == Key::Home ? -1 : 1;
            if (key.control() || text.isSingleLine())
                return move([&](EditableText& e) { e.move(Unit::Whole, direction, extend); });
            auto [start, end] = text.lineAt(text.editableText().caret());
            return move([&, start = start, end = end](EditableText& e) {
                e.moveTo(direction < 0 ? start : end, extend);
            });
        }
        case Key::Up:
        case Key::Down: {
            if (text.isSingleLine()) return std::nullopt;
            const std::size_t at =
                text.positionOnNextLine(text.editableText().caret(), key.key == Key::Up ? -1 : 1);
            return move([&](EditableText& e) { e.moveTo(at, extend); });
        }
        case Key::SelectAll:
            if (text.editableText().text().empty()) return false;
            return move([](EditableText& e) { e.selectAll(); });
        case Key::Undo:
            return edit([](EditableText& e) { return e.undo(); });
        case Key::Redo:
            return edit([](EditableText& e) { return e.redo(); });
        case Key::Return: {
            if (!text.isSingleLine()) return edit([](EditableText& e) { return e.insert("\n"); });
            auto* field = dynamic_cast<TextField*>(&text);
            if (!field || !field->hasAction()) return std::nullopt;  // the default button's
            if (!field->isEnabled()) return false;
            field->sendAction();
            return true;
        }
        case Key::Tab:
        case Key::Escape:
        case Key::PageUp:
        case Key::PageDown:
            return std::nullopt;
    }
    return std::nullopt;
}

bool WindowInput::windowKey(const KeyPress& key) {
    switch (key.key) {
        case Key::Tab:
            window_.setShowsFocusRing(true);
            return window_.selectNextKeyView(!key.shift());
        case Key::Return:
            if (Button* button = window_.buttonWithKeyEquivalent("\r")) return button->performClick();
            return window_.keyDown(kKeyCodeReturn);
        case Key::Escape:
            if (Popover::closePopoversShownFrom(window_)) return true;
            if (Button* button = window_.buttonWithKeyEquivalent("\x1b")) return button->performClick();
            return window_.keyDown(kKeyCodeEscape);
        case Key::Left:
            return window_.keyDown(kKeyCodeLeftArrow);
        case Key::Right:
            return window_.keyDown(kKeyCodeRightArrow);
        case Key::Up:
            return window_.keyDown(kKeyCodeUpArrow);
        case Key::Down:
            return window_.keyDown(kKeyCodeDownArrow);
        default:
            return false;
    }
}

bool WindowInput::keyTyped(Key key, const std::string& text, unsigned modifiers) {
    const KeyPress press{key, text, modifiers};
    View* responder = window_.firstResponder();
    if (TextInputClient* client = textOf(responder)) {
        if (std::optional<bool> taken = editKey(*client, press)) return *taken;
    } else if (responder && responder->keyDown(press)) {
        return true;
    }
    return windowKey(press);
}

bool WindowInput::insertText(const std::string& text) {
    TextInputClient* client = focusedText();
    if (!client || text.empty()) return false;
    if (!client->isSingleLine()) return keyTyped(Key::Text, text);
    // The break after a copied line is no space in the field.
    std::string_view rest = text;
    while (!rest.empty() && (rest.back() == '\n' || rest.back() == '\r'))
        rest.remove_suffix(1);
    std::string line;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == '\r' && i + 1 < rest.size() && rest[i + 1] == '\n') continue;
        line += rest[i] == '\n' || rest[i] == '\r' ? ' ' : rest[i];
    }
    return keyTyped(Key::Text, line);
}

bool WindowInput::setMarkedText(const std::string& text, std::size_t cursor) {
    TextInputClient* client = focusedText();
    if (!client || !client->acceptsEdits()) return false;
    moveIn(*client, [&](EditableText& e) { e.setMarkedText(text, cursor); });
    return true;
}

bool WindowInput::pasteAt(Point point, const std::string& text) {
    if (window_.attachedSheet()) return false;
    std::shared_ptr<View> target = targetAt(point, nullptr);
    TextInputClient* client = textOf(target.get());
    if (!client || !client->acceptsEdits()) return false;
    if (window_.firstResponder() != target.get() && !window_.makeFirstResponder(target.get())) return false;
    const std::size_t at = client->positionAt(target->convertFromWindowPicture(point), true);
    moveIn(*client, [&](EditableText& e) { e.moveTo(at, false); });
    return insertText(text);
}

std::optional<std::string> WindowInput::selectedText() const {
    TextInputClient* client = focusedText();
    if (!client || !client->editableText().hasSelection()) return std::nullopt;
    return client->editableText().selectedText();
}

std::optional<std::string> WindowInput::cutSelection() {
    std::optional<std::string> text = selectedText();
    if (!text) return std::nullopt;
    if (!focusedText()->performEdit([](EditableText& e) { return e.deleteSelection(); })) return std::nullopt;
    return text;
}

}  // namespace platform
