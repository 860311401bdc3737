// TextField: a one-line text control, editable or a plain label. TextView: a block of several lines. Both
// edit as the desktop's own text entries do (editable_text.h): a caret, a selection made with the keys or
// the pointer, word steps, undo, and the input method's composition shown at the caret.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "platform/control.h"
#include "platform/editable_text.h"

namespace platform {

// What the window model's keyboard and pointer ask of a view that takes typed text.
class TextInputClient {
  public:
    virtual ~TextInputClient() = default;
    virtual EditableText& editableText() = 0;
    const EditableText& editableText() const { return const_cast<TextInputClient*>(this)->editableText(); }
    // Whether the person may edit it now (editable, enabled, shown).
    virtual bool acceptsEdits() const = 0;
    virtual bool isSingleLine() const = 0;
    // Runs `edit` on the text; when the text changed the view shows it and tells its change handler, and
    // when only the caret or selection moved it redraws. Answers whether the text changed. Nothing when the
    // view takes no edits.
    bool performEdit(const std::function<bool(EditableText&)>& edit);
    // The cursor position nearest a point of the view (`nearest`), or the one before the character under it.
    virtual std::size_t positionAt(Point local, bool nearest) const = 0;
    // The caret as drawn, in the view's coordinates.
    virtual Rect caretRect() const = 0;
    // The start and end of the shown line that holds the position.
    virtual std::pair<std::size_t, std::size_t> lineAt(std::size_t at) const = 0;
    // The position on the shown line above (direction < 0) or below, under the same x; the text's start
    // (end) from the first (last) line.
    virtual std::size_t positionOnNextLine(std::size_t at, int direction) const = 0;

  protected:
    virtual void textDidChangeByEditing() = 0;
    virtual void selectionDidChange() = 0;
};

class TextField : public Control, public TextInputClient {
  public:
    explicit TextField(Rect frame = {}, std::string text = {});
    // A label: not editable, no bezel, no background.
    static std::shared_ptr<TextField> label(Rect frame, std::string text);

    // The program sets the text: the caret goes to its end and the edits before it cannot be undone.
    void setStringValue(std::string value) override;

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
    // The inset of a one-line field's text from its left and right edges.
    static constexpr double kTextInset = 3;

    // Told after every change the user makes to the text.
    void setTextDidChangeHandler(std::function<void(TextField&)> handler) {
        textDidChange_ = std::move(handler);
    }
    // The user replaces the whole text (as a paste over a select-all does): nothing when the field is not
    // editable or disabled. Answers whether the edit was taken.
    bool userEdit(std::string text);

    // The whole (non-empty) text selected, as select-all leaves it.
    bool isAllSelected() const { return editing_.isAllSelected(); }
    void setAllSelected(bool selected);

    EditableText& editableText() override { return editing_; }
    bool acceptsEdits() const override;
    bool isSingleLine() const override { return true; }
    std::size_t positionAt(Point local, bool nearest) const override;
    Rect caretRect() const override;
    std::pair<std::size_t, std::size_t> lineAt(std::size_t) const override {
        return {0, editing_.text().size()};
    }
    std::size_t positionOnNextLine(std::size_t, int direction) const override {
        return direction < 0 ? 0 : editing_.text().size();
    }

    bool acceptsFirstResponder() const override { return editable_ && isEnabled() && !isHidden(); }
    bool resignFirstResponder() override;
    void draw(GraphicsContext& g) override;

  protected:
    void textDidChangeByEditing() override;
    void selectionDidChange() override { display(); }

  private:
    Rect textRect() const;
    // The x of each byte offset of the shown text from the text's left edge, kept for one text and font.
    double offsetX(std::size_t at) const;
    // Where the shown text starts in the field: scrolled so that a focused field's caret shows.
    double textOriginX() const;

    bool editable_ = true;
    bool bezeled_ = true;
    bool drawsBackground_ = true;
    bool wrapsByCharacter_ = false;
    bool truncatesLastVisibleLine_ = false;
    EditableText editing_;
    mutable double scroll_ = 0;
    std::function<void(TextField&)> textDidChange_;
};

// Editable text views take the keys when clicked (Return starts a new line) and tell their change handler
// after every change the user makes. Lines wrap at the view's width, by word where a word fits.
class TextView : public View, public TextInputClient {
  public:
    explicit TextView(Rect frame = {}) : View(frame) {}
    const std::string& string() const { return editing_.text(); }
    // The program sets the text: the caret goes to its end.
    void setString(std::string text) {
        editing_.setText(std::move(text));
        display();
    }
    void setTextDidChangeHandler(std::function<void(TextView&)> handler) {
        textDidChange_ = std::move(handler);
    }
    // The user replaces the text (typing, pasting): nothing when the view is not editable or hidden.
    // Answers whether the edit was taken.
    bool userEdit(std::string text);
    const Font& font() const { return font_; }
    void setFont(Font font) {
        font_ = std::move(font);
        display();
    }
    Color textColor() const { return textColor_; }
    void setTextColor(Color c) { textColor_ = c; }
    bool isEditable() const { return editable_; }
    void setEditable(bool editable) { editable_ = editable; }
    bool isAllSelected() const { return editing_.isAllSelected(); }
    void setAllSelected(bool selected);
    // The height the wrapped text needs at the view's width (its insets included), for a scroll view's
    // document.
    double heightForText() const;
    static constexpr double kTextInset = 4;

    EditableText& editableText() override { return editing_; }
    bool acceptsEdits() const override { return editable_ && !isHidden(); }
    bool isSingleLine() const override { return false; }
    std::size_t positionAt(Point local, bool nearest) const override;
    Rect caretRect() const override;
    std::pair<std::size_t, std::size_t> lineAt(std::size_t at) const override;
    std::size_t positionOnNextLine(std::size_t at, int direction) const override;

    bool acceptsFirstResponder() const override { return editable_ && !isHidden(); }
    void draw(GraphicsContext& g) override;

  protected:
    void textDidChangeByEditing() override;
    void selectionDidChange() override { display(); }

  private:
    struct Line {
        std::size_t start = 0, end = 0;  // byte offsets of the shown text, the hard break left out
    };
    const std::vector<Line>& lines() const;
    std::size_t lineIndexOf(std::size_t at) const;
    double lineHeight() const;
    // The top of line `i` from the view's top (y down), scrolled so that a focused view's caret shows.
    double lineTop(std::size_t i) const;
    double xOf(const Line& line, std::size_t at) const;
    std::size_t positionInLine(const Line& line, double x, bool nearest) const;
    // A point of the view as x, y from its text's top-left corner, y down.
    Point fromView(Point local) const;

    EditableText editing_;
    Font font_;
    Color textColor_ = Color::black();
    bool editable_ = false;
    std::function<void(TextView&)> textDidChange_;
    mutable std::vector<Line> lines_;
    mutable std::string linesText_;
    mutable double linesWidth_ = -1;
    mutable Font linesFont_;
    mutable double scroll_ = 0;
};

}  // namespace platform
