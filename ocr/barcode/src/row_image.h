// A read-only view of an engine image's rows with the reader's two pixel classes: in 1-bit images a 0 bit
// is dark, in 8-bit images only the value 0 is dark. Rows are taken in memory order.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "ocrcore/ocr_image.h"

namespace ocr::barcode {

struct RowImage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    int bitsPerPixel = 0;
    std::size_t stride = 0;
    const std::uint8_t* pixels = nullptr;

    const std::uint8_t* row(std::int32_t r) const { return pixels + stride * static_cast<std::size_t>(r); }
    bool dark(const std::uint8_t* row, std::int32_t x) const {
        if (bitsPerPixel == 1) return ((row[x >> 3] >> (7 - (x & 7))) & 1) == 0;
        return row[x] == 0;
    }
    // The pixel the leading-space skip passes over: a set bit, or (8 bits) the value 255 exactly.
    bool blank(const std::uint8_t* row, std::int32_t x) const {
        if (bitsPerPixel == 1) return !dark(row, x);
        return row[x] == 255;
    }
};

// Eight bytes of a row as one 64-bit number, the first byte highest: 64 pixels of a 1-bit row, the first
// pixel the highest bit.
inline std::uint64_t BigEndianWord(const std::uint8_t* bytes) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
    return word;
}

// Row bytes of a bitmap row: ((width x bits + 31) / 32) x 4.
inline std::size_t RowStride(std::int32_t width, int bitsPerPixel) {
    return static_cast<std::size_t>((static_cast<std::int64_t>(width) * bitsPerPixel + 31) / 32) * 4;
}

// Width, height and depth from the header's bytes 4, 8 and 14, and the pixel pointer.
RowImage ViewOf(const OcrImage& image);

}  // namespace ocr::barcode
