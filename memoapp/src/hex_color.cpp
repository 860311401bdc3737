// Hexadecimal colour strings and the memo colour index.
#include "memoapp/hex_color.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace memoapp {

namespace {

const char* const kMemoColors[] = {"bceaff", "ccedb1", "efdbb3", "f4b9ba", "e3d1ef"};

int component(double c) {
    double v = c * 255;
    if (!(v > 0)) return 0;
    return v >= 255 ? 255 : static_cast<int>(v);
}

}  // namespace

platform::Color HexColor::colorWithHexColorString(const std::optional<std::string>& hex) {
    std::uint32_t value = 0;
    if (hex) {
        const std::string& s = *hex;
        std::size_t i = 0;
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
            ++i;
        if (i + 2 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X') &&
            std::isxdigit(static_cast<unsigned char>(s[i + 2])))
            i += 2;
        std::uint64_t v = 0;
        for (; i < s.size() && std::isxdigit(static_cast<unsigned char>(s[i])); ++i) {
            const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
            v = v * 16 + static_cast<std::uint64_t>(c <= '9' ? c - '0' : c - 'a' + 10);
            // A number too large for 32 bits scans as the largest one, as the platform's scanner does.
            if (v > std::numeric_limits<std::uint32_t>::max()) v = std::numeric_limits<std::uint32_t>::max();
        }
        value = static_cast<std::uint32_t>(v);
    }
    return platform::Color::rgb(((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0,
                                (value & 0xFF) / 255.0, 1);
}

platform::Color HexColor::colorWithMemoBackgroundColor(long index) {
    if (index < kMemoColorBlue || index > kMemoColorPurple) return platform::Color::white();
    return colorWithHexColorString(std::string(kMemoColors[index - 1]));
}

std::string HexColor::hexColorStringWithColor(const platform::Color& color) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", component(color.red), component(color.green),
                  component(color.blue));
    return text;
}

long HexColor::indexWithColor(const platform::Color& color) {
    std::string hex = hexColorStringWithColor(color);
    for (char& c : hex)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (long i = 0; i < 5; ++i)
        if (hex == kMemoColors[i]) return i + 1;
    return kMemoColorNone;
}

platform::Color colorOfMemo(const memostore::MemoColor& c) {
    return platform::Color::rgb(c.red, c.green, c.blue, c.alpha);
}

memostore::MemoColor memoColorOf(const platform::Color& c) {
    return {c.red, c.green, c.blue, c.alpha};
}

std::string lowerHexOfMemoColor(const memostore::MemoColor& c) {
    std::string hex = HexColor::hexColorStringWithColor(colorOfMemo(c));
    for (char& ch : hex)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return hex;
}

}  // namespace memoapp
