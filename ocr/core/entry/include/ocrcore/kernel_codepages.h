// Code-page conversions of the kernel's character lists: ASCII letters, digits and punctuation widened to the
// full-width forms of Big5 (0), GB 2312 (1), Shift-JIS (2) or KS X 1001 (3) and back, a small code search,
// and the mapping of the Big5/GB conversion files of the data directory.
//
// The conversion files "BIG5-GB.DAT" and "GB-BIG5.DAT" hold a 16-byte header (the magic "OCRCPMAP", the
// 32-bit pair count, 4 reserved bytes) and that many pairs of 16-bit codes (source, target; lead byte high),
// sorted by source code. The engine maps them; nothing in it reads them yet.
#pragma once

#include <cstdint>

namespace ocr {

struct Big5GbMaps {
    std::uint32_t big5GbSize;
    std::uint32_t gbBig5Size;
    void* big5Gb;
    void* gbBig5;
};

inline constexpr char kCodePageMapMagic[8] = {'O', 'C', 'R', 'C', 'P', 'M', 'A', 'P'};

// The index 0-3 of a kernel code-page id (100, 101, 104, 105 Big5; 102, 103 GB; 106, 107 Shift-JIS; 108, 109
// KS X 1001), -1 for any other.
int KernelCodePageIndex(std::uint32_t codePage);

std::uint16_t HalfToFullChar(std::uint16_t code, int cp);
std::uint16_t HalfToFullPunct(std::uint16_t code, int cp);
// Codes below 256 become their full-width forms, stored byte-swapped (lead byte low). Returns 1.
int ToFullWidth(std::uint16_t* codes, int count, int cp);
std::uint16_t FullToHalfChar(std::uint16_t code, int cp);
// Codes of 256 or more (lead byte high) become their half-width forms. Returns 1.
int ToHalfWidth(std::uint16_t* codes, int count, int cp);
std::int16_t FindCode16(std::uint16_t code, const std::uint16_t* list);

// 1 when both files are mapped (either may have been mapped before), 0 otherwise.
int LoadBig5GbMaps(Big5GbMaps* maps);
void UnloadBig5GbMaps(Big5GbMaps* maps);

}  // namespace ocr
