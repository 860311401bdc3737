// 1-bit engine images written and read as rows of text from the top, '#' for ink (a clear bit).
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "ocrcore/ocr_image.h"

namespace ocr::testing {

// The width comes from the first row, so at least one row is needed and no later row may be
// shorter.
inline OcrImage OneBitImage(const std::vector<std::string>& rows) {
    OcrImage image{};
    const int w = static_cast<int>(rows[0].size()), h = static_cast<int>(rows.size());
    OcrImageCreate(&image, w, h, 1, 0, 0);
    const std::int64_t stride = DibStride(w, 1);
    // Setting each bit first makes the background and the row padding blank, so the loop below
    // only has to clear ink.
    std::fill(image.bits, image.bits + stride * h, 0xFF);
    // Stored rows run bottom up: text row 0 lands in stored row h - 1, and x = 10 clears bit 0x20
    // of byte 1.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (rows[y][x] == '#')
                image.bits[(h - 1 - y) * stride + x / 8] &= static_cast<std::uint8_t>(~(0x80 >> (x % 8)));
    return image;
}

inline std::vector<std::string> OneBitRows(const OcrImage& image) {
    const int w = image.header->biWidth, h = image.header->biHeight;
    const std::int64_t stride = DibStride(w, 1);
    std::vector<std::string> rows;
    for (int y = h - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < w; ++x)
            row += ((image.bits[y * stride + x / 8] >> (7 - x % 8)) & 1) == 0 ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

}  // namespace ocr::testing
