// TextField: a one-line text control, editable or a plain label. TextView: a block of several lines.
#pragma once

#include <functional>

#include "platform/control.h"

namespace platform {

class TextField : public Control {
  public:
    explicit TextField(Rect frame = {}, std::string text = {});
    // A label: not editable, no bezel, no background.
    static std::shared_ptr<TextField> label(Rect frame, std::string text);

    bool isEditable() const { return editable_; }
    void setEditable(bool editable) { editable_ = editable; }
    bool isBezeled() const { return bezeled_; }
    void setBezeled(bool bezeled) { bezeled_ = bezeled; }
    bool drawsBackground() const { return drawsBackground_; }
    void setDrawsBackground(bool draws) { drawsBackground_ = draws; }
    // Several lines, wrapped by character at the field's width (inside a margin of 2 points a side).
    bool wrapsByCharacter() const { return wrapsByCharacter_; }
    void setWrapsByCharacter(bool wraps) { wrapsByCharacter_ = wraps; }
    // The last line that fits in the field ends with an ellipsis when more text follows it.
    bool truncatesLastVisibleLine() const { return truncatesLastVisibleLine_; }
    void setTruncatesLastVisibleLine(bool truncates) { truncatesLastVisibleLine_ = truncates; }
    // The size the text needs in a field of `rect`'s width: the wrapped lines' height (one line for an empty
    // text) at that width; a field that does not wrap needs its one line's width.
    Size cellSizeForBounds(Rect rect) const;
    static constexpr double kTextMargin = 2;

    // Told after every change the user makes to the text.
    void setTextDidChangeHandler(std::function<void(TextField&)> handler) {
        textDidChange_ = std::move(handler);
    }
    // The user replaces the text (typing): nothing when the field is not editable or disabled. Answers
    // whether the edit was taken.
    bool userEdit(std::string text);

    // The whole text selected (select-all): typed or pasted text takes its place, and a copy takes it. It
    // holds only while the text stays what it was when selected.
    bool isAllSelected() const { return allSelected_ && selectedText_ == stringValue(); }
    void setAllSelected(bool selected) {
        allSelected_ = selected;
        selectedText_ = selected ? stringValue() : std::string();
        display();
    }

    void draw(GraphicsContext& g) override;

  private:
    bool editable_ = true;
    bool bezeled_ = true;
    bool drawsBackground_ = true;
    bool wrapsByCharacter_ = false;
    bool truncatesLastVisibleLine_ = false;
    bool allSelected_ = false;
    std::string selectedText_;
    std::function<void(TextField&)> textDidChange_;
};

// Editable text views take the keys when clicked (Return starts a new line) and tell their change handler
// after every change the user makes.
class TextView : public View {
  public:
    explicit TextView(Rect frame = {}) : View(frame) {}
    const std::string& string() const { return text_; }
    void setString(std::string text) {
        text_ = std::move(text);
        display();
    }
    void setTextDidChangeHandler(std::function<void(TextView&)> handler) {
        textDidChange_ = std::move(handler);
    }
    // The user replaces the text (typing, pasting): nothing when the view is not editable or hidden.
    // Answers whether the edit was taken.
    bool userEdit(std::string text);
    const Font& font() const { return font_; }
    void setFont(Font font) { font_ = std::move(font); }
    Color textColor() const { return textColor_; }
    void setTextColor(Color c) { textColor_ = c; }
    bool isEditable() const { return editable_; }
    void setEditable(bool editable) { editable_ = editable; }
    // As for a text field: the whole text selected while it stays what it was.
    bool isAllSelected() const { return allSelected_ && selectedText_ == text_; }
    void setAllSelected(bool selected) {
        allSelected_ = selected;
        selectedText_ = selected ? text_ : std::string();
        display();
    }

    void draw(GraphicsContext& g) override;

  private:
    std::string text_;
    Font font_;
    Color textColor_ = Color::black();
    bool editable_ = false;
    bool allSelected_ = false;
    std::string selectedText_;
    std::function<void(TextView&)> textDidChange_;
};

}  // namespace platform
