// Laying text out in a width, as labels and cells do: wrapping by character (a line breaks before the
// first character that would cross the width, at hard line breaks too) and truncating a line at its tail
// with an ellipsis. Widths come from the text measurer in force (graphics_context.h).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/graphics_context.h"

namespace platform {

// The lines of `text` wrapped by character into `width`; every line holds at least one character, so a
// width narrower than one character gives one character a line. An empty text gives no line.
std::vector<std::string> wrapTextByCharacter(const std::string& text, const Font& font, double width);

// The lines of `text` wrapped into `width` as a text view shows them, each as the byte range [first, second)
// with its hard line break left out: a line breaks after the last blank that lets it fit (or between two
// CJK characters), else before the first character that would cross the width; blanks at a line's end
// hang past the width. An empty text, and the text after a final break, is one empty line.
std::vector<std::pair<std::size_t, std::size_t>> wrapTextByWord(const std::string& text, const Font& font,
                                                                double width);

// The text itself when it fits in `width`, else its longest head that fits with "…" after it (the
// ellipsis alone when no character fits).
std::string truncateTail(const std::string& text, const Font& font, double width);

// The length of a UTF-8 text in UTF-16 units (a character beyond U+FFFF counts two).
std::size_t utf16Length(const std::string& text);
// The head of a UTF-8 text holding at most `units` UTF-16 units, never splitting a character (so never
// a surrogate pair): a character that would cross the limit is left out.
std::string prefixOfUtf16Units(const std::string& text, std::size_t units);

}  // namespace platform
