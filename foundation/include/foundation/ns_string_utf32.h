// NSString(UTF32): a string indexed by user-perceived characters (grapheme clusters: a base character with
// its combining marks, a surrogate pair, an emoji sequence) instead of code units.
//
// Ranges and positions of text are in UTF-16 code units, the units of the 16-bit texts that the engines
// exchange, so a position from an engine result can be used directly. Indexes and ranges past the end are
// cut to the end of the string.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "foundation/ns_range.h"

namespace foundation {

struct NSStringUTF32 {
    static std::size_t characterCount(const std::string& s);
    // The UTF-16 range of character `index`; {NSNotFound, 0} past the end.
    static NSRange rangeOfStringAtUTF32Index(const std::string& s, std::size_t index);
    // The UTF-16 range that a range of characters covers; writes its location and length to the system log.
    static NSRange utf8RangeFromUTF32Range(const std::string& s, NSRange characters);
    static std::string substringWithUTF32Range(const std::string& s, NSRange characters);
    // The character index of a UTF-16 position, counting each unit of a character that contains Thai as a
    // character of its own; within such a character, the position itself. -1 when no character contains it.
    static std::int64_t utf32IndexFromUTF8Index(const std::string& s, std::size_t utf16Index);
    // The string with two characters changed places; nothing when an index is not below characterCount.
    static std::optional<std::string> swapedStringFromIndex(const std::string& s, std::size_t from,
                                                            std::size_t to);
};

}  // namespace foundation
