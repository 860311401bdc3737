// The checks that language-resource files pass before they are used, shared by every loader of the files:
// the header of a phrase file and of a 16-bit word list must lie inside the file.
#pragma once

#include <cstdint>
#include <cstring>

namespace langres {

// A phrase file: a big-endian entry count N, then N offsets, all inside the file.
inline bool PhraseFileHeaderFits(const std::uint8_t* base, std::uint32_t size) {
    if (base == nullptr || size < 4) return false;
    const std::uint32_t count = (std::uint32_t(base[0]) << 24) | (std::uint32_t(base[1]) << 16) |
                                (std::uint32_t(base[2]) << 8) | base[3];
    return (size - 4) / 4 >= count;
}

// A 16-bit word list: header word 1 (little-endian) is the start of the word area, inside the file.
inline bool WideListHeaderFits(const std::uint8_t* base, std::uint32_t size) {
    if (base == nullptr || size < 12) return false;
    std::uint32_t area;
    std::memcpy(&area, base + 4, 4);
    const auto w = static_cast<std::int32_t>(area);
    return w >= 12 && static_cast<std::uint32_t>(w) <= size;
}

}  // namespace langres
