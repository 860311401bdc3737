// The thin-joint test of the splitting passes: a glyph's stroke width measured on the 1-bit line image and
// a column of its middle half thin against it.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>

#include "alphaline/glyph_splitting.h"
#include "ocrcore/ocr_image.h"

namespace alphaline {

namespace {

// The shear of an italic line: 17560 / 65536 of a column a row (tan 15 degrees).
constexpr std::int64_t kShear = 17560;

template <typename T>
std::unique_ptr<T[]> workArray(std::size_t n) {
    return std::unique_ptr<T[]>(new (std::nothrow) T[n > 0 ? n : 1]());
}

bool lineInk(const ocr::OcrImage& image, int x, int y) {
    const int width = image.header->biWidth, height = image.header->biHeight;
    if (x < 0 || y < 0 || x >= width || y >= height) return false;  // past the image: background
    const std::uint8_t* row = image.bits + static_cast<std::size_t>(y) * ocr::DibStride(width, 1);
    return ((row[x >> 3] >> (7 - (x & 7))) & 1) == 0;
}

// The region (0 ink, 1 background) sheared upright into `out`: every ink pixel lands at its new column
// and the one after it, where that column lies in 0 .. w8 - 2.
void shear(const std::uint8_t* region, int w8, int rows, ThinJointForm form, std::uint8_t* out) {
    std::fill(out, out + static_cast<std::size_t>(w8) * rows, 1);
    for (int r = 0; r < rows; ++r)
        for (int x = 0; x < w8; ++x) {
            if (region[static_cast<std::size_t>(r) * w8 + x] != 0) continue;
            const std::int64_t offset = static_cast<std::int64_t>(w8 - 1 - r) * kShear;
            int to;
            if (form == ThinJointForm::kWestern) {
                // The row moves by its whole number of columns.
                to = x + static_cast<int>(offset / 65536);
                if (to < 0 || to >= w8 - 1) continue;
            } else {
                // Each pixel moves in fixed point: rows below the region's width move left of it.
                const std::int64_t at = static_cast<std::int64_t>(x) * 65536 + offset;
                if (at < 0 || at >= static_cast<std::int64_t>(w8 - 1) * 65536) continue;
                to = static_cast<int>(at / 65536);
            }
            out[static_cast<std::size_t>(r) * w8 + to] = 0;
            out[static_cast<std::size_t>(r) * w8 + to + 1] = 0;
        }
}

}  // namespace

bool DetectThinJoint(const ComponentRecord* c, int* strokeWidth, int italic, const ocr::OcrImage* image,
                     ThinJointForm form) {
    if (!image || !image->header || !image->bits) return false;
    const int start = 8 * (c->xMin / 8);
    const int w8 = (c->xMax + 7) / 8 * 8 - start;
    const int rows = c->yMax - c->yMin;  // the top row is left out
    if (w8 <= 0 || rows <= 0) {
        *strokeWidth = 0;
        return false;
    }
    const std::size_t n = static_cast<std::size_t>(w8) * rows;
    auto region = workArray<std::uint8_t>(n);
    if (!region) return false;
    for (int r = 0; r < rows; ++r)
        for (int x = 0; x < w8; ++x)
            region[static_cast<std::size_t>(r) * w8 + x] = lineInk(*image, start + x, c->yMin + r) ? 0 : 1;
    if (italic) {
        auto sheared = workArray<std::uint8_t>(n);
        if (!sheared) {
            if (form == ThinJointForm::kThai) return false;
        } else {
            shear(region.get(), w8, rows, form, sheared.get());
            region = std::move(sheared);
        }
    }
    auto ink = [&](int x, int r) { return region[static_cast<std::size_t>(r) * w8 + x] == 0; };
    const int x0 = c->xMin - start;
    std::int64_t sum = 0, count = 0;
    for (int r = 0; r < rows; ++r)
        for (int x = x0; x < w8; ++x) {
            if (!ink(x, r)) continue;
            int run;
            if (form == ThinJointForm::kWestern) {
                // Steps to the first background pixel on each side, at most 7, never left of column 1.
                int k1 = 0, k2 = 0;
                for (int at = x; k1 < 7 && at > 1;) {
                    --at;
                    ++k1;
                    if (!ink(at, r)) break;
                }
                for (int at = x; k2 < 7 && at < w8 - 1;) {
                    ++at;
                    ++k2;
                    if (!ink(at, r)) break;
                }
                run = k1 + k2 < 9 ? k1 + k2 - 1 : 8;
            } else {
                // The ink beside the pixel on each side, at most 6, up to the region's edges.
                int left = 0, right = 0;
                while (left < 6 && x - left - 1 >= 0 && ink(x - left - 1, r))
                    ++left;
                while (right < 6 && x + right + 1 < w8 && ink(x + right + 1, r))
                    ++right;
                run = left + 1 + right;
            }
            if (run <= 7) {
                sum += run;
                ++count;
            }
        }
    if (count == 0) {
        *strokeWidth = 0;
        return false;
    }
    const int s = static_cast<int>(sum / count);
    *strokeWidth = s;
    if (s <= 3) return false;
    auto runs = workArray<int>(static_cast<std::size_t>(w8));
    if (!runs) return false;
    for (int x = 0; x < w8; ++x) {
        int run = 0;
        for (int r = 0; r < rows; ++r) {
            run = ink(x, r) ? run + 1 : 0;
            runs[x] = std::max(runs[x], run);
        }
    }
    const int from = x0 + w8 / 4, to = 3 * w8 / 4;
    if (from >= to) return false;
    for (int x = from; x < to; ++x)
        if (runs[x] <= (s + 1) / 2) return true;
    const int d = w8 / 10;
    auto anyAtLeast = [&](int a, int b, int least) {
        for (int i = std::max(0, a); i <= std::min(w8 - 1, b); ++i)
            if (runs[i] >= least) return true;
        return false;
    };
    for (int x = from; x < to; ++x)
        if (runs[x] == (s + 2) / 2 && w8 >= 10 && anyAtLeast(x - d, x - 1, 4 * s / 3) &&
            anyAtLeast(x + 1, x + d - 1, 6 * s / 5))
            return true;
    return false;
}

}  // namespace alphaline
