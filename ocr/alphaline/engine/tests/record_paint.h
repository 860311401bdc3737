// Glyph bitmaps of scripted records for the pass tests: ink boxes drawn over a record's own box.
#pragma once

#include <array>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "alphaline/records.h"

namespace alphaline {

// Gives a record a bitmap (in place of any it had) whose ink is the boxes listed: left, bottom, right and
// top columns and rows inside the record, rows counted from its lower row bound. Counts the ink.
inline void PaintRecord(ComponentRecord* r, std::initializer_list<std::array<int, 4>> boxes) {
    const int w = r->width(), h = r->height();
    std::free(r->bitmap);
    r->bitmap = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(w) * h));
    std::memset(r->bitmap, 0xFF, static_cast<std::size_t>(w) * h);
    r->pixelCount = 0;
    for (const auto& b : boxes)
        for (int y = b[1]; y <= b[3]; ++y)
            for (int x = b[0]; x <= b[2]; ++x) {
                std::uint8_t& px = r->bitmap[static_cast<std::size_t>(y) * w + x];
                if (px) ++r->pixelCount;
                px = 0;
            }
}

}  // namespace alphaline
