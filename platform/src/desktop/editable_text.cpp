// EditableText: caret, selection, word steps and undo over a UTF-8 text, with Pango's cursor positions and
// word boundaries (the ones the desktop's own text entries step by).
#include "platform/editable_text.h"

#include <pango/pango.h>

namespace platform {

namespace {

bool isBlank(std::string_view s) {
    return !s.empty() && (s[0] == ' ' || s[0] == '\t' || s[0] == '\n' || s.substr(0, 3) == "\u3000");
}

}  // namespace

void EditableText::setText(std::string text) {
    text_ = std::move(text);
    caret_ = anchor_ = text_.size();
    marked_.clear();
    markedCursor_ = 0;
    undo_.clear();
    redo_.clear();
    group_ = Group::None;
    boundariesValid_ = false;
}

const std::vector<EditableText::Boundary>& EditableText::boundaries() const {
    if (boundariesValid_) return boundaries_;
    boundaries_.clear();
    const char* s = text_.c_str();
    const auto length = static_cast<int>(text_.size());
    if (g_utf8_validate(s, length, nullptr)) {
        const glong n = g_utf8_strlen(s, length);
        std::vector<PangoLogAttr> attrs(static_cast<std::size_t>(n) + 1);
        pango_get_log_attrs(s, length, -1, pango_language_get_default(), attrs.data(),
                            static_cast<int>(n) + 1);
        const char* p = s;
        for (glong i = 0; i <= n; ++i) {
            const PangoLogAttr& a = attrs[static_cast<std::size_t>(i)];
            boundaries_.push_back({static_cast<std::size_t>(p - s),
                                   i == 0 || i == n || a.is_cursor_position != 0, a.is_word_start != 0,
                                   a.is_word_end != 0, a.backspace_deletes_character != 0});
            if (i < n) p = g_utf8_next_char(p);
        }
    } else {
        // Not UTF-8 (a program's bytes): every lead byte a position, words between blanks.
        for (std::size_t i = 0; i <= text_.size(); ++i) {
            if (i < text_.size() && (static_cast<unsigned char>(text_[i]) & 0xC0) == 0x80) continue;
            bool blankBefore = i == 0 || text_[i - 1] == ' ',
                 blankHere = i == text_.size() || text_[i] == ' ';
            boundaries_.push_back({i, true, blankBefore && !blankHere, !blankBefore && blankHere, false});
        }
    }
    boundariesValid_ = true;
    return boundaries_;
}

// The index of the last boundary at or before `at`.
std::size_t EditableText::boundaryIndex(std::size_t at) const {
    const auto& b = boundaries();
    auto it =
        std::upper_bound(b.begin(), b.end(), at, [](std::size_t v, const Boundary& x) { return v < x.at; });
    return it == b.begin() ? 0 : static_cast<std::size_t>(it - b.begin() - 1);
}

std::size_t EditableText::cursorPositionAtOrBefore(std::size_t at) const {
    const auto& b = boundaries();
    for (std::size_t i = boundaryIndex(std::min(at, text_.size()));; --i)
        if (b[i].cursor || i == 0) return b[i].at;
}

std::vector<std::size_t> EditableText::cursorPositions() const {
    std::vector<std::size_t> out;
    for (const Boundary& b : boundaries())
        if (b.cursor) out.push_back(b.at);
    return out;
}

std::size_t EditableText::positionFrom(std::size_t at, Unit unit, int direction) const {
    if (unit == Unit::Whole) return direction < 0 ? 0 : text_.size();
    const auto& b = boundaries();
    const std::size_t last = b.size() - 1;
    std::size_t i = boundaryIndex(cursorPositionAtOrBefore(at));
    if (direction >= 0) {
        if (i == last) return text_.size();
        ++i;
        while (i < last && !(unit == Unit::Character ? b[i].cursor : b[i].wordEnd))
            ++i;
    } else {
        if (i == 0) return 0;
        --i;
        while (i > 0 && !(unit == Unit::Character ? b[i].cursor : b[i].wordStart))
            --i;
    }
    return b[i].at;
}

void EditableText::select(std::size_t anchor, std::size_t caret) {
    anchor_ = cursorPositionAtOrBefore(std::min(anchor, text_.size()));
    caret_ = cursorPositionAtOrBefore(std::min(caret, text_.size()));
    group_ = Group::None;
}

std::pair<std::size_t, std::size_t> EditableText::wordAt(std::size_t at) const {
    const auto& b = boundaries();
    if (text_.empty()) return {0, 0};
    std::size_t i = boundaryIndex(cursorPositionAtOrBefore(at));
    if (i == b.size() - 1) --i;  // past the end: the last character's word
    auto edge = [&](std::size_t j) { return b[j].wordStart || b[j].wordEnd; };
    std::size_t start = i, end = i + 1;
    while (start > 0 && !edge(start))
        --start;
    while (end < b.size() - 1 && !edge(end))
        ++end;
    return {b[start].at, b[end].at};
}

void EditableText::selectWordAt(std::size_t at) {
    auto [start, end] = wordAt(at);
    select(start, end);
}

void EditableText::move(Unit unit, int direction, bool extend) {
    if (hasSelection() && !extend) {
        std::size_t to = unit == Unit::Whole ? (direction < 0 ? 0 : text_.size())
                                             : (direction < 0 ? selectionStart() : selectionEnd());
        caret_ = anchor_ = to;
    } else {
        caret_ = positionFrom(caret_, unit, direction);
        if (!extend) anchor_ = caret_;
    }
    group_ = Group::None;
}

void EditableText::moveTo(std::size_t at, bool extend) {
    select(extend ? anchor_ : at, at);
}

void EditableText::remember(Group group) {
    redo_.clear();
    if (group != Group::None && group == group_) return;
    undo_.push_back({text_, caret_, anchor_});
    if (undo_.size() > kUndoLimit) undo_.erase(undo_.begin());
    group_ = group;
}

void EditableText::replace(std::size_t from, std::size_t to, std::string_view with) {
    text_.replace(from, to - from, with);
    caret_ = anchor_ = from + with.size();
    boundariesValid_ = false;
}

bool EditableText::insert(std::string_view text) {
    marked_.clear();
    markedCursor_ = 0;
    if (text.empty() && !hasSelection()) return false;
    // One character typed at the caret continues the typing before it, except that a blank after a word
    // begins the next group, and so does a character typed over a selection (undo brings the selection back
    // with what was typed over it): undo takes typing back a word at a time.
    const EditableText one{std::string(text)};
    const bool typed = one.cursorPositions().size() == 2;
    if (typed && hasSelection())
        group_ = Group::None;
    else if (typed && group_ == Group::Typing && isBlank(text) && caret_ > 0 &&
             !isBlank(std::string_view(text_).substr(positionFrom(caret_, Unit::Character, -1))))
        group_ = Group::None;
    remember(typed ? Group::Typing : Group::None);
    replace(selectionStart(), selectionEnd(), text);
    return true;
}

bool EditableText::deleteSelection() {
    if (!hasSelection()) return false;
    remember(Group::None);
    replace(selectionStart(), selectionEnd(), {});
    return true;
}

bool EditableText::deleteBackward(Unit unit) {
    if (hasSelection()) return deleteSelection();
    std::size_t from = positionFrom(caret_, unit, -1);
    if (from == caret_) return false;
    remember(unit == Unit::Character ? Group::DeletingBack : Group::None);
    std::string keep;
    if (unit == Unit::Character && boundaries()[boundaryIndex(caret_)].backspaceTakesCharacter) {
        // The letter and its marks, decomposed, lose the last code point only.
        gchar* decomposed =
            g_utf8_normalize(text_.data() + from, static_cast<gssize>(caret_ - from), G_NORMALIZE_NFD);
        if (decomposed) {
            const glong n = g_utf8_strlen(decomposed, -1);
            if (n > 1) keep.assign(decomposed, g_utf8_offset_to_pointer(decomposed, n - 1));
            g_free(decomposed);
        }
    }
    replace(from, caret_, keep);
    return true;
}

bool EditableText::deleteForward(Unit unit) {
    if (hasSelection()) return deleteSelection();
    std::size_t to = positionFrom(caret_, unit, 1);
    if (to == caret_) return false;
    remember(unit == Unit::Character ? Group::DeletingForward : Group::None);
    replace(caret_, to, {});
    return true;
}

bool EditableText::restore(std::vector<State>& from, std::vector<State>& to) {
    if (from.empty()) return false;
    to.push_back({text_, caret_, anchor_});
    State s = std::move(from.back());
    from.pop_back();
    text_ = std::move(s.text);
    caret_ = s.caret;
    anchor_ = s.anchor;
    marked_.clear();
    group_ = Group::None;
    boundariesValid_ = false;
    return true;
}

bool EditableText::undo() {
    return restore(undo_, redo_);
}

bool EditableText::redo() {
    return restore(redo_, undo_);
}

void EditableText::setMarkedText(std::string text, std::size_t cursor) {
    marked_ = std::move(text);
    markedCursor_ = std::min(cursor, marked_.size());
}

std::string EditableText::displayText() const {
    if (marked_.empty()) return text_;
    return text_.substr(0, selectionStart()) + marked_ + text_.substr(selectionEnd());
}

std::size_t EditableText::displayCaret() const {
    return marked_.empty() ? caret_ : selectionStart() + markedCursor_;
}

}  // namespace platform
