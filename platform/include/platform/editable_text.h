// EditableText: the text of an editable field as a person edits it, apart from how it is drawn. A caret and a
// selection (the caret at one end, the anchor at the other) on the text's cursor positions as Pango finds
// them, so a letter with its combining marks, or an emoji sequence, is one step; moves by character, by word
// (the desktop's word boundaries, as its own text entry steps them with Ctrl) and to either end, with or
// without extending the selection; edits that replace the selection; deletion of a character or a word
// either side of the caret; undo and redo of the person's edits (typing is undone a word at a time); and
// the input method's marked text, composed but not yet committed, shown at the caret.
//
// Positions are byte offsets into the UTF-8 text. The program setting the text puts the caret at its end
// and forgets the edits before it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class EditableText {
  public:
    enum class Unit { Character, Word, Whole };
    // How many states undo keeps.
    static constexpr std::size_t kUndoLimit = 200;

    EditableText() = default;
    explicit EditableText(std::string text) { setText(std::move(text)); }

    const std::string& text() const { return text_; }
    void setText(std::string text);

    std::size_t caret() const { return caret_; }
    std::size_t anchor() const { return anchor_; }
    std::size_t selectionStart() const { return std::min(caret_, anchor_); }
    std::size_t selectionEnd() const { return std::max(caret_, anchor_); }
    bool hasSelection() const { return caret_ != anchor_; }
    std::string selectedText() const {
        return text_.substr(selectionStart(), selectionEnd() - selectionStart());
    }
    bool isAllSelected() const {
        return !text_.empty() && selectionStart() == 0 && selectionEnd() == text_.size();
    }

    // The selection from `anchor` to `caret`, each taken to the nearest cursor position at or before it.
    void select(std::size_t anchor, std::size_t caret);
    void selectAll() { select(0, text_.size()); }
    // The whole text selected, or no selection (the caret stays).
    void setAllSelected(bool selected) { selected ? selectAll() : moveTo(caret_, false); }
    // The word the character at `at` belongs to, or the run of blanks or the sign there, as a double-click
    // selects it; at the end of the text, the word before it.
    void selectWordAt(std::size_t at);
    // The start and end of that word.
    std::pair<std::size_t, std::size_t> wordAt(std::size_t at) const;

    // The cursor position at or before `at`.
    std::size_t cursorPositionAtOrBefore(std::size_t at) const;
    // The cursor positions in order, the text's start and end included.
    std::vector<std::size_t> cursorPositions() const;
    // One unit on from `at` (direction < 0: back), never past either end. A word step forwards ends at the
    // end of the word at or after `at`; backwards, at the start of the word at or before it.
    std::size_t positionFrom(std::size_t at, Unit unit, int direction) const;

    // The caret moves one unit. Without `extend`, a selection collapses instead: a character or word step
    // back goes to its start, forward to its end; a whole step goes to the text's start or end.
    void move(Unit unit, int direction, bool extend);
    void moveTo(std::size_t at, bool extend);

    // Edits; each answers whether the text changed. Inserted text takes the selection's place, the caret
    // after it.
    bool insert(std::string_view text);
    // The selection when there is one, else one unit back from (forward from) the caret. Backspace after a
    // letter with marks (as decomposed) takes its last mark alone, as the desktop's entries do.
    bool deleteBackward(Unit unit);
    bool deleteForward(Unit unit);
    bool deleteSelection();
    // The text and selection as they were before the last group of edits (after, for redo).
    bool undo();
    bool redo();
    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    // Ends the current group of typing, so that the next edit is undone on its own.
    void breakUndoGroup() { group_ = Group::None; }

    // The input method's composition: shown at the caret, in place of the selection, until it is committed
    // (inserted) or emptied. `cursor` is a byte offset into it.
    const std::string& markedText() const { return marked_; }
    std::size_t markedCursor() const { return markedCursor_; }
    void setMarkedText(std::string text, std::size_t cursor);
    bool hasMarkedText() const { return !marked_.empty(); }
    // The text as shown (the marked text in the selection's place) and where the caret shows in it.
    std::string displayText() const;
    std::size_t displayCaret() const;
    // Where the marked text lies in the display text (empty when there is none).
    std::size_t displayMarkedStart() const { return marked_.empty() ? 0 : selectionStart(); }
    std::size_t displayMarkedEnd() const { return marked_.empty() ? 0 : selectionStart() + marked_.size(); }

  private:
    enum class Group { None, Typing, DeletingBack, DeletingForward };
    struct State {
        std::string text;
        std::size_t caret = 0, anchor = 0;
    };
    struct Boundary {
        std::size_t at = 0;
        bool cursor = false, wordStart = false, wordEnd = false;
        bool backspaceTakesCharacter = false;  // Backspace before it takes a mark, not the whole letter
    };
    const std::vector<Boundary>& boundaries() const;
    std::size_t boundaryIndex(std::size_t at) const;
    void remember(Group group);
    // Undo and redo: the state on top of `from` comes back, the present one goes onto `to`.
    bool restore(std::vector<State>& from, std::vector<State>& to);
    void replace(std::size_t from, std::size_t to, std::string_view with);

    std::string text_;
    std::size_t caret_ = 0, anchor_ = 0;
    std::string marked_;
    std::size_t markedCursor_ = 0;
    std::vector<State> undo_, redo_;
    Group group_ = Group::None;
    mutable std::vector<Boundary> boundaries_;
    mutable bool boundariesValid_ = false;
};

}  // namespace platform
