// Appending a code point to a UTF-8 string: header-only, so that host programs built without the platform
// library (the data generators) share it too.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Values beyond U+10FFFF are not code points and add nothing. Surrogates (U+D800 .. U+DFFF) are written as
// the three bytes of their value; a caller that must hand out strict UTF-8 replaces them first.
inline void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x110000) {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// One code point, or a string of them, as UTF-8 (by the rules of appendUtf8).
inline std::string utf8Of(char32_t c) {
    std::string out;
    appendUtf8(out, c);
    return out;
}

inline std::string utf8Of(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text)
        appendUtf8(out, c);
    return out;
}

}  // namespace platform
