// Pointer and keys of a desktop on the window model's views.
#include "platform/window_input.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>

#include "platform/button.h"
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

void removeLastCharacter(std::string& text) {
    if (text.empty()) return;
    std::size_t at = text.size() - 1;
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
        --at;
    text.erase(at);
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

void WindowInput::pointerPressed(Point point, long clickCount) {
    // A window with a sheet on it waits for the sheet.
    if (window_.attachedSheet()) {
        pressed_.reset();
        mouseTarget_.reset();
        return;
    }
    Point local;
    std::shared_ptr<View> target = targetAt(point, &local);
    pressed_ = target;
    mouseTarget_.reset();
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
    // An editable field or text view takes the keys; a press elsewhere gives them back to the window.
    if (!target || !window_.makeFirstResponder(target.get())) window_.makeFirstResponder(nullptr);
    if (auto* table = dynamic_cast<TableView*>(target.get())) {
        if (table->rowHeight() > 0)
            table->userSelectRow(static_cast<long>(std::floor(local.y / table->rowHeight())));
        pressed_.reset();
    }
}

void WindowInput::pointerReleased(Point point) {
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

namespace {

// What a focused field or text view offers to editing: its text, whether it is all selected, and the edit.
struct Editable {
    std::string value;
    bool allSelected = false;
    bool oneLine = false;
    std::function<bool(std::string)> edit;
    std::function<void(bool)> select;
};

std::optional<Editable> editableOf(View* view) {
    if (auto* text = dynamic_cast<TextView*>(view))
        return Editable{text->string(), text->isAllSelected(), false,
                        [text](std::string v) { return text->userEdit(std::move(v)); },
                        [text](bool on) { text->setAllSelected(on); }};
    if (auto* field = dynamic_cast<TextField*>(view))
        return Editable{field->stringValue(), field->isAllSelected(), true,
                        [field](std::string v) { return field->userEdit(std::move(v)); },
                        [field](bool on) { field->setAllSelected(on); }};
    return std::nullopt;
}

}  // namespace

bool WindowInput::keyTyped(Key key, const std::string& text) {
    std::optional<Editable> e = editableOf(window_.firstResponder());
    if (!e) return false;
    std::string value = e->allSelected ? std::string() : e->value;
    switch (key) {
        case Key::Text:
            if (text.empty()) return false;
            return e->edit(value + text);
        case Key::Backspace:
            if (!e->allSelected) {
                if (value.empty()) return false;
                removeLastCharacter(value);
            }
            return e->edit(std::move(value));
        case Key::Return:
            if (!e->oneLine) return e->edit(value + "\n");
            if (!focusedField()->isEnabled()) return false;
            focusedField()->sendAction();
            return true;
        case Key::SelectAll:
            if (e->value.empty()) return false;
            e->select(true);
            return true;
    }
    return false;
}

bool WindowInput::insertText(const std::string& text) {
    std::optional<Editable> e = editableOf(window_.firstResponder());
    if (!e || text.empty()) return false;
    if (!e->oneLine) return keyTyped(Key::Text, text);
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

bool WindowInput::pasteAt(Point point, const std::string& text) {
    if (window_.attachedSheet()) return false;
    std::shared_ptr<View> target = targetAt(point, nullptr);
    if (!target || !editableOf(target.get())) return false;
    if (window_.firstResponder() != target.get() && !window_.makeFirstResponder(target.get())) return false;
    return insertText(text);
}

std::optional<std::string> WindowInput::selectedText() const {
    std::optional<Editable> e = editableOf(window_.firstResponder());
    if (!e || !e->allSelected) return std::nullopt;
    return e->value;
}

std::optional<std::string> WindowInput::cutSelection() {
    std::optional<std::string> text = selectedText();
    if (!text) return std::nullopt;
    if (!editableOf(window_.firstResponder())->edit(std::string())) return std::nullopt;
    return text;
}

}  // namespace platform
