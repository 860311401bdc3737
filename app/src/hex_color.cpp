// Hexadecimal colour strings.
#include "hex_color.h"

#include <cctype>
#include <cstdint>
#include <limits>

namespace tolvane {

platform::Color HexColor::colorWithHexColorString(const std::optional<std::string>& hex) {
    std::uint32_t value = 0;
    if (hex) {
        std::size_t i = 0;
        const std::string& s = *hex;
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
            ++i;
        if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X') && i + 2 < s.size() &&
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

}  // namespace tolvane
