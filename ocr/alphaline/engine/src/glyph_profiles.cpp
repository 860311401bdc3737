// Column and row profiles of glyph bitmaps (0 ink, bottom row first).
#include "alphaline/glyph_splitting.h"

namespace alphaline {

namespace {

bool ink(const std::uint8_t* b, int width, int x, int y) {
    return b[static_cast<std::size_t>(y) * width + x] == 0;
}

}  // namespace

void TopInkDepths(const std::uint8_t* b, int width, int height, std::uint16_t* out) {
    for (int x = 0; x < width; ++x) {
        int depth = height;
        for (int y = height - 1; y >= 0; --y)
            if (ink(b, width, x, y)) {
                depth = height - 1 - y;
                break;
            }
        out[x] = static_cast<std::uint16_t>(depth);
    }
}

void BottomInkDepths(const std::uint8_t* b, int width, int height, std::uint16_t* out) {
    for (int x = 0; x < width; ++x) {
        int depth = height;
        for (int y = 0; y < height; ++y)
            if (ink(b, width, x, y)) {
                depth = y;
                break;
            }
        out[x] = static_cast<std::uint16_t>(depth);
    }
}

void RowInkCounts(const std::uint8_t* b, int width, int height, std::uint16_t* out) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out[y] = static_cast<std::uint16_t>(out[y] + ink(b, width, x, y));
}

void ColumnInkCounts(const std::uint8_t* b, int width, int height, std::uint16_t* out) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out[x] = static_cast<std::uint16_t>(out[x] + ink(b, width, x, y));
}

void RowInkSpans(const std::uint8_t* b, int width, int height, std::uint16_t* out) {
    for (int y = 0; y < height; ++y) {
        int first = -1, last = -1;
        for (int x = 0; x < width; ++x)
            if (ink(b, width, x, y)) {
                if (first < 0) first = x;
                last = x;
            }
        out[y] = static_cast<std::uint16_t>(first < 0 ? 0 : last - first + 1);
    }
}

namespace {

// Per column: the ink span and, where given, the lowest and highest ink rows (height - 1 and 0 without ink).
void columnExtents(const std::uint8_t* b, int width, int height, std::uint16_t* spans, std::uint16_t* lows,
                   std::uint16_t* highs) {
    for (int x = 0; x < width; ++x) {
        int low = -1, high = -1;
        for (int y = 0; y < height; ++y)
            if (ink(b, width, x, y)) {
                if (low < 0) low = y;
                high = y;
            }
        spans[x] = static_cast<std::uint16_t>(low < 0 ? 0 : high - low + 1);
        if (lows) lows[x] = static_cast<std::uint16_t>(low < 0 ? height - 1 : low);
        if (highs) highs[x] = static_cast<std::uint16_t>(low < 0 ? 0 : high);
    }
}

}  // namespace

void ColumnInkSpans(const std::uint8_t* b, int width, int height, std::uint16_t* out) {
    columnExtents(b, width, height, out, nullptr, nullptr);
}

void ColumnInkExtents(const std::uint8_t* b, int width, int height, std::uint16_t* out) {
    if (width < 1) return;
    columnExtents(b, width, height, out, out + width, out + 2 * width);
}

}  // namespace alphaline
