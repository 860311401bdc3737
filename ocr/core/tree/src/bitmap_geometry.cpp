// Ink projection profiles and ink trimming of 1-bit bitmaps (rows stored bottom up, leftmost pixel in the
// highest bit, a clear bit is ink).
#include "ocrcore/bitmap_geometry.h"

namespace ocr {

namespace {

bool IsInk(const std::uint8_t* rows, std::int64_t stride, int x, int y) {
    return ((rows[y * stride + (x >> 3)] >> (7 - (x & 7))) & 1) == 0;
}

}  // namespace

void BitmapProjectionProfile(int width, int /*height*/, const std::uint8_t* rows, int x0, int y0, int x1,
                             int y1, std::uint16_t* counts, int perRow) {
    if (rows == nullptr || counts == nullptr || y0 > y1 || x0 > x1) return;
    const std::int64_t stride = DibStride(width, 1);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            if (IsInk(rows, stride, x, y)) ++counts[perRow ? y - y0 : x - x0];
        }
    }
}

void BitmapTrimBox(OcrImage image, PackedRect* box) {
    if (image.header == nullptr || image.bits == nullptr || box == nullptr) return;
    const int w = image.header->biWidth;
    const int h = image.header->biHeight;
    const std::int64_t stride = DibStride(w, 1);
    const PackedRect entry = *box;
    // Out-of-image pixels count as blank, so a box reaching past the bitmap never reads outside it.
    auto ink = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < w && y < h && IsInk(image.bits, stride, x, y);
    };
    auto columnBlank = [&](int x) {
        for (int y = entry.bottom; y <= entry.top; ++y)
            if (ink(x, y)) return false;
        return true;
    };
    auto rowBlank = [&](int y) {
        for (int x = entry.left; x <= entry.right; ++x)
            if (ink(x, y)) return false;
        return true;
    };
    int left = entry.left, right = entry.right, bottom = entry.bottom, top = entry.top;
    while (left < right && columnBlank(left))
        ++left;
    while (right > entry.left && columnBlank(right))
        --right;
    while (bottom < top && rowBlank(bottom))
        ++bottom;
    while (top > entry.bottom && rowBlank(top))
        --top;
    *box = PackedRect{static_cast<std::int16_t>(left), static_cast<std::int16_t>(top),
                      static_cast<std::int16_t>(right), static_cast<std::int16_t>(bottom)};
}

}  // namespace ocr
