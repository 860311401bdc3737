// UTF-8 and UTF-16 conversions.
#include "utf16.h"

#include "platform/utf8.h"

namespace dictionary {

std::u16string toUtf16(const std::string& s) {
    std::u16string out;
    // The byte count is an upper bound for the units: one to three bytes yield one unit, and four
    // bytes yield two.
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp = 0xFFFD;
        std::size_t n = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            n = 2;
        } else if ((c & 0xF0) == 0xE0) {
            n = 3;
        } else if ((c & 0xF8) == 0xF0) {
            n = 4;
        }
        if (n > 1) {
            bool ok = i + n <= s.size();
            // The mask keeps the payload bits of the lead byte. For C3 A9, n is 2, the mask is 1F
            // and v starts at 3; the second byte makes it E9.
            char32_t v = c & (0xFF >> (n + 1));
            for (std::size_t k = 1; ok && k < n; ++k) {
                unsigned char d = static_cast<unsigned char>(s[i + k]);
                if ((d & 0xC0) != 0x80) ok = false;
                v = (v << 6) | (d & 0x3F);
            }
            if (ok && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF)) {
                cp = v;
            } else {
                // Only the lead byte is replaced, so decoding resumes at the very next byte and
                // valid text after a broken sequence survives.
                n = 1;
            }
        }
        // Split into a surrogate pair: 1F600 less 10000 is F600, giving D83D and DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i += n;
    }
    return out;
}

std::string toUtf8(const std::u16string& s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        // A high surrogate counts only with a low one right after it; both are then consumed. A
        // lone surrogate becomes U+FFFD.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        platform::appendUtf8(out, c);
    }
    return out;
}

}  // namespace dictionary
