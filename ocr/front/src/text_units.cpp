// UTF-8 and 16-bit units.
#include "text_units.h"

#include "platform/utf8.h"

namespace ocrfront {

namespace {

// Decodes the code point at s[i]; false for malformed, overlong or surrogate sequences.
bool decode(const std::string& s, size_t& i, char32_t& cp) {
    auto b = static_cast<unsigned char>(s[i]);
    // The top bits of the first byte tell how many bytes follow: 110 one, 1110 two, 11110 three. A
    // stray continuation byte gives -1.
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + extra >= s.size()) return false;
    // Keeps the payload bits of the first byte. For C3 A9, C3 leaves 3, and 3 shifted by 6 with
    // 0x29 added is 0xE9.
    cp = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) return false;
        cp = (cp << 6) | (c & 0x3F);
    }
    // The smallest code point that needs each length; C0 80 decodes to 0, below 0x80, and is
    // refused as overlong.
    static const char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    // `i` moves only on success.
    i += extra + 1;
    return true;
}

void append(std::string& out, char32_t c) {
    platform::appendUtf8(out, c);
}

}  // namespace

std::optional<std::vector<std::uint16_t>> utf8ToUnits(const std::string& text) {
    std::vector<std::uint16_t> units;
    for (size_t i = 0; i < text.size();) {
        char32_t cp;
        if (!decode(text, i, cp)) return std::nullopt;
        if (cp >= 0x10000) {
            // U+1F600 less 0x10000 is 0xF600, which splits into 0x3D and 0x200 and gives the pair
            // D83D DE00.
            units.push_back(static_cast<std::uint16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            units.push_back(static_cast<std::uint16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            units.push_back(static_cast<std::uint16_t>(cp));
        }
    }
    // The closing 0 is counted in the vector's size.
    units.push_back(0);
    return units;
}

std::string unitsToUtf8(const std::uint16_t* u, int max) {
    std::string out;
    for (int i = 0; i < max && u[i]; ++i) {
        char32_t c = u[i];
        // A pair is joined only when both halves lie within `max`; a high half in the last place
        // becomes U+FFFD.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < max && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (u[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        append(out, c);
    }
    return out;
}

bool isValidUtf8(const std::string& text) {
    char32_t cp;
    for (size_t i = 0; i < text.size();)
        if (!decode(text, i, cp)) return false;
    return true;
}

}  // namespace ocrfront
