// Full-width and half-width forms of the kernel's code pages, and the Big5/GB conversion files.
#include "ocrcore/kernel_codepages.h"

#include <string>

#include "ocrcore/engine_entry.h"
#include "ocrcore/file_mapping.h"

namespace ocr {

namespace {

// The ASCII marks of the punctuation table, in table order, ending with 0.
constexpr std::uint16_t kMarks[27] = {33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43,  44,  45, 58,
                                      59, 60, 61, 62, 63, 64, 91, 93, 94, 96, 123, 125, 0};

constexpr std::uint16_t kPunct[4][26] = {
    {0xA149, 0xA1AA, 0xA1AD, 0xA243, 0xA248, 0xA1AE, 0xA1AB, 0xA15D, 0xA15E, 0xA1AF, 0xA1CF, 0xA141, 0xA156,
     0xA152, 0xA151, 0xA1D5, 0xA1D7, 0xA1D6, 0xA148, 0xA249, 0xA1A3, 0xA1A4, 0xA173, 0xA1AC, 0xA1A1, 0xA1A2},
    {0xA3A1, 0xA1A8, 0xA3A3, 0xA1E7, 0xA3A5, 0xA3A6, 0xA3A7, 0xA3A8, 0xA3A9, 0xA3AA, 0xA3AB, 0xA3AC, 0xA3AD,
     0xA3BA, 0xA3BB, 0xA3BC, 0xA3BD, 0xA3BE, 0xA3BF, 0xA3C0, 0xA3DB, 0xA3DD, 0xA3DE, 0xA3E0, 0xA3FB, 0xA3FD},
    {0x8149, 0x818D, 0x8194, 0x8190, 0x8193, 0x8195, 0x814C, 0x8169, 0x816A, 0x8196, 0x817B, 0x8143, 0x815D,
     0x8146, 0x8147, 0x8171, 0x8181, 0x8172, 0x8148, 0x8197, 0x816B, 0x816C, 0x814F, 0x814D, 0x816F, 0x8170},
    {0xA3A1, 0xA3A2, 0xA3A3, 0xA3A4, 0xA3A5, 0xA3A6, 0xA3A7, 0xA3A8, 0xA3A9, 0xA3AA, 0xA3AB, 0xA3AC, 0xA3AD,
     0xA3BA, 0xA3BB, 0xA3BC, 0xA3BD, 0xA3BE, 0xA3BF, 0xA3C0, 0xA3DB, 0xA3DD, 0xA3DE, 0xA3E0, 0xA3FB, 0xA3FD},
};

// Bases of the runs a-v, w-z, A-Z, 0-9.
constexpr std::uint16_t kBases[4][4] = {
    {0xA2E9, 0xA340, 0xA2CF, 0xA2AF},
    {0xA3E1, 0xA3F7, 0xA3C1, 0xA3B0},
    {0x8281, 0x8297, 0x8260, 0x824F},
    {0xA3E1, 0xA3F7, 0xA3C1, 0xA3B0},
};

struct Run {
    char first;
    int length;
};
constexpr Run kRuns[4] = {{'a', 22}, {'w', 4}, {'A', 26}, {'0', 10}};

std::uint16_t Swap(std::uint16_t v) {
    return static_cast<std::uint16_t>((v << 8) | (v >> 8));
}

void* MapDataFile(const char* name, std::uint32_t* size) {
    const std::string path = std::string(OcrDataDirectory()) + name;
    *size = 0;
    void* base = const_cast<std::uint8_t*>(MapFileReadOnly(path.c_str(), "", nullptr, size));
    if (base == nullptr) *size = 0;
    return base;
}

}  // namespace

int KernelCodePageIndex(std::uint32_t cp) {
    switch (cp) {
        case 100:
        case 101:
        case 104:
        case 105:
            return 0;
        case 102:
        case 103:
            return 1;
        case 106:
        case 107:
            return 2;
        case 108:
        case 109:
            return 3;
        default:
            return -1;
    }
}

std::uint16_t HalfToFullPunct(std::uint16_t code, int cp) {
    if (cp < 0 || cp > 3) return code;
    const std::int16_t i = FindCode16(code, kMarks);
    return i >= 0 ? kPunct[cp][i] : code;
}

std::uint16_t HalfToFullChar(std::uint16_t code, int cp) {
    if (cp < 0 || cp > 3) return code;
    const int c = code & 0xFF;
    for (int r = 0; r < 4; ++r)
        if (c >= kRuns[r].first && c < kRuns[r].first + kRuns[r].length)
            return static_cast<std::uint16_t>(kBases[cp][r] + (c - kRuns[r].first));
    return HalfToFullPunct(static_cast<std::uint16_t>(c), cp);
}

int ToFullWidth(std::uint16_t* codes, int count, int cp) {
    for (int i = 0; codes != nullptr && i < count; ++i) {
        if (codes[i] >= 256) continue;
        const std::uint16_t full = HalfToFullChar(codes[i], cp);
        if (full != codes[i]) codes[i] = Swap(full);
    }
    return 1;
}

std::uint16_t FullToHalfChar(std::uint16_t code, int cp) {
    if (cp < 0 || cp > 3) return code;
    for (int r = 0; r < 4; ++r)
        if (code >= kBases[cp][r] && code < kBases[cp][r] + kRuns[r].length)
            return static_cast<std::uint16_t>(kRuns[r].first + (code - kBases[cp][r]));
    for (int i = 0; i < 26; ++i)
        if (kPunct[cp][i] == code) return kMarks[i];
    return code;
}

int ToHalfWidth(std::uint16_t* codes, int count, int cp) {
    for (int i = 0; codes != nullptr && i < count; ++i) {
        if (codes[i] < 256) continue;
        const std::uint16_t half = FullToHalfChar(codes[i], cp);
        if (half != codes[i]) codes[i] = half;
    }
    return 1;
}

std::int16_t FindCode16(std::uint16_t code, const std::uint16_t* list) {
    for (std::int16_t i = 0; list != nullptr && list[i] != 0; ++i)
        if (list[i] == code) return i;
    return -1;
}

int LoadBig5GbMaps(Big5GbMaps* maps) {
    if (maps == nullptr) return 0;
    if (maps->big5Gb == nullptr) {
        maps->big5Gb = MapDataFile("//BIG5-GB.DAT", &maps->big5GbSize);
        if (maps->big5Gb == nullptr) return 0;
    }
    if (maps->gbBig5 != nullptr) return 1;
    maps->gbBig5 = MapDataFile("//GB-BIG5.DAT", &maps->gbBig5Size);
    return maps->gbBig5 != nullptr ? 1 : 0;
}

void UnloadBig5GbMaps(Big5GbMaps* maps) {
    if (maps == nullptr) return;
    if (maps->big5Gb != nullptr) UnmapFile(maps->big5Gb, nullptr, maps->big5GbSize);
    if (maps->gbBig5 != nullptr) UnmapFile(maps->gbBig5, nullptr, maps->gbBig5Size);
    maps->big5Gb = maps->gbBig5 = nullptr;
    maps->big5GbSize = maps->gbBig5Size = 0;
}

}  // namespace ocr
