// UTF-8 <-> UTF-16 for the string extensions, whose rules are stated per UTF-16 unit. Malformed UTF-8
// becomes U+FFFD.
#pragma once

#include <unicode/unistr.h>

#include <string>

namespace foundation {

namespace utf16 {

inline icu::UnicodeString from(const std::string& s) {
    return icu::UnicodeString::fromUTF8(s);
}

inline std::string to(const icu::UnicodeString& u) {
    std::string out;
    u.toUTF8String(out);
    return out;
}

}  // namespace utf16

}  // namespace foundation
