// Finding areas of upright bars: per pixel the horizontal gradient's excess over the vertical one, summed
// in square cells, smoothed, cut at a share of the strongest cell, and the cells joined into areas.
#include "symbol_regions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

namespace barcodetool {

namespace {

constexpr int kCellsOnLongSide = 64;   // the cell grid's resolution, cells along the longer side
constexpr int kMinCellPixels = 4;      // the smallest cell, pixels a side
constexpr double kFlatGradient = 4.0;  // gradient, gray levels a pixel, that counts as flat paper
constexpr double kBarShare = 0.45;     // a cell is part of bars when this share of its gradient is across
constexpr double kSideMargin = 0.12;   // the quiet margin added left and right, of the area's width
constexpr int kMarginCells = 2;        // ... and at least this many cells on each side
constexpr int kMinAreaCells = 4;       // smaller areas are not read
// Cells that may still hold bars a row can read, though not upright enough to be read as an area: a share
// of their gradient across of at least this (an edge leaning by an angle a gives tan(45 degrees - a) before
// noise and paper lower it, so bars leaning up to some 35 degrees, or as sparse as POSTNET's), at least
// kMinAreaCells of them together.
constexpr double kLeaningBarShare = 0.2;
// Rows whose gradients a column sums in 16 bits before they go into its cell: 257 x 255 stays below 65,536.
constexpr int kColumnRows = 257;

std::uint8_t AbsoluteDifference(std::uint8_t a, std::uint8_t b) {
    return static_cast<std::uint8_t>(std::max(a, b) - std::min(a, b));
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define BARCODE_GRADIENT_AVX2 1
// |a - b| of 32 bytes added to the sixteen-bit sums at `sums` (32 of them).
__attribute__((target("avx2"))) inline void AddDifferences(__m256i a, __m256i b, std::uint16_t* sums) {
    const __m256i d = _mm256_or_si256(_mm256_subs_epu8(a, b), _mm256_subs_epu8(b, a));
    // Columns 0-15 and 16-31 of the step, each widened to sixteen bits.
    auto* s = reinterpret_cast<__m256i*>(sums);
    _mm256_storeu_si256(
        s, _mm256_add_epi16(_mm256_loadu_si256(s), _mm256_cvtepu8_epi16(_mm256_castsi256_si128(d))));
    _mm256_storeu_si256(s + 1, _mm256_add_epi16(_mm256_loadu_si256(s + 1),
                                                _mm256_cvtepu8_epi16(_mm256_extracti128_si256(d, 1))));
}

// AddRowGradients' columns 32 at a time with the wider vector units from column 1 while 33 remain, then 16
// while 17 remain: the same whole-number sums. Answers the column it stopped at.
__attribute__((target("avx2"))) int GradientThirtyTwos(const std::uint8_t* up, const std::uint8_t* row,
                                                       const std::uint8_t* down, std::uint16_t* across,
                                                       std::uint16_t* along, int width) {
#define BARCODE_LOAD32(p) _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p))
    int x = 1;
    for (; x + 33 <= width; x += 32) {
        AddDifferences(BARCODE_LOAD32(row + x + 1), BARCODE_LOAD32(row + x - 1), across + x);
        AddDifferences(BARCODE_LOAD32(down + x), BARCODE_LOAD32(up + x), along + x);
    }
#undef BARCODE_LOAD32
    // And sixteen more while 17 remain, so that at most sixteen are left one at a time.
    if (x + 17 <= width) {
        auto sixteen = [](const std::uint8_t* a, const std::uint8_t* b) {
            const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
            const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
            return _mm_or_si128(_mm_subs_epu8(va, vb), _mm_subs_epu8(vb, va));
        };
        auto* a = reinterpret_cast<__m256i*>(across + x);
        auto* b = reinterpret_cast<__m256i*>(along + x);
        _mm256_storeu_si256(a, _mm256_add_epi16(_mm256_loadu_si256(a),
                                                _mm256_cvtepu8_epi16(sixteen(row + x + 1, row + x - 1))));
        _mm256_storeu_si256(
            b, _mm256_add_epi16(_mm256_loadu_si256(b), _mm256_cvtepu8_epi16(sixteen(down + x, up + x))));
        x += 16;
    }
    return x;
}
#endif

}  // namespace

void AddRowGradients(const std::uint8_t* __restrict up, const std::uint8_t* __restrict row,
                     const std::uint8_t* __restrict down, std::uint16_t* __restrict across,
                     std::uint16_t* __restrict along, int width) {
    int x = 1;
#if defined(BARCODE_GRADIENT_AVX2)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) x = GradientThirtyTwos(up, row, down, across, along, width);
#endif
    for (; x + 1 < width; ++x) {
        across[x] = static_cast<std::uint16_t>(across[x] + AbsoluteDifference(row[x + 1], row[x - 1]));
        along[x] = static_cast<std::uint16_t>(along[x] + AbsoluteDifference(down[x], up[x]));
    }
}

std::vector<Region> SymbolRegions(const GrayPicture& gray, int most, bool* barsAnywhere) {
    const int w = gray.width, h = gray.height;
    std::vector<Region> regions;
    // Too few rows or columns to tell bars from anything else: no area, and bars may be anywhere.
    if (barsAnywhere) *barsAnywhere = w < 3 || h < 3;
    if (w < 3 || h < 3) return regions;
    const int cell = std::max(kMinCellPixels, (std::max(w, h) + kCellsOnLongSide - 1) / kCellsOnLongSide);
    const int cw = (w + cell - 1) / cell, ch = (h + cell - 1) / cell;
    // Per cell the horizontal and vertical gradients summed: bars change across, not along. The sums are
    // of whole numbers, counted exactly in integers and then taken as doubles.
    std::vector<std::int64_t> acrossSum(static_cast<size_t>(cw) * ch, 0), alongSum(acrossSum.size(), 0);
    // Each column's gradients summed down the rows of a row of cells (in 16 bits, so for at most
    // kColumnRows rows at a time), then the columns summed into their cells.
    std::vector<std::uint16_t> acrossColumn(static_cast<size_t>(w), 0), alongColumn(acrossColumn.size(), 0);
    int rowsHeld = 0;
    auto intoCells = [&](int cellRow) {
        std::int64_t* a = acrossSum.data() + static_cast<size_t>(cellRow) * cw;
        std::int64_t* b = alongSum.data() + static_cast<size_t>(cellRow) * cw;
        for (int cx = 0; cx < cw; ++cx) {
            const int first = std::max(1, cx * cell), end = std::min(w - 1, (cx + 1) * cell);
            std::int64_t sa = 0, sb = 0;
            for (int x = first; x < end; ++x) {
                sa += acrossColumn[static_cast<size_t>(x)];
                sb += alongColumn[static_cast<size_t>(x)];
            }
            a[cx] += sa;
            b[cx] += sb;
        }
        std::fill(acrossColumn.begin(), acrossColumn.end(), 0);
        std::fill(alongColumn.begin(), alongColumn.end(), 0);
        rowsHeld = 0;
    };
    for (int y = 1; y + 1 < h; ++y) {
        const std::uint8_t* up = gray.gray.data() + static_cast<size_t>(y - 1) * w;
        AddRowGradients(up, up + w, up + 2 * w, acrossColumn.data(), alongColumn.data(), w);
        ++rowsHeld;
        if (y + 2 == h || (y + 1) % cell == 0 || rowsHeld == kColumnRows) intoCells(y / cell);
    }
    std::vector<double> across(acrossSum.begin(), acrossSum.end()), along(alongSum.begin(), alongSum.end());
    // The share of the gradient that runs across, over the 3 x 3 cells around, with flat paper counted as
    // gradient along so that faint noise does not look like bars.
    std::vector<double> share(across.size(), 0.0);
    const double flat = kFlatGradient * cell * cell * 9;
    for (int y = 0; y < ch; ++y)
        for (int x = 0; x < cw; ++x) {
            double sa = 0, sb = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int yy = y + dy, xx = x + dx;
                    if (yy < 0 || xx < 0 || yy >= ch || xx >= cw) continue;
                    sa += across[static_cast<size_t>(yy) * cw + xx];
                    sb += along[static_cast<size_t>(yy) * cw + xx];
                }
            share[static_cast<size_t>(y) * cw + x] = (sa - sb) / (sa + sb + flat);
        }
    std::vector<int> label(share.size(), 0);
    std::vector<int> stack;
    int labels = 0;
    // The cells of share `least` or more joined to the cell `start` (labelled `labels`): their bounds,
    // count and summed share.
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0, cells = 0;
    double strength = 0;
    auto join = [&](int start, double least) {
        x0 = cw, y0 = ch, x1 = -1, y1 = -1, cells = 0;
        strength = 0;
        stack.assign(1, start);
        label[static_cast<size_t>(start)] = labels;
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            const int x = at % cw, y = at / cw;
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            strength += share[static_cast<size_t>(at)];
            ++cells;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int yy = y + dy, xx = x + dx;
                    if (yy < 0 || xx < 0 || yy >= ch || xx >= cw) continue;
                    const int next = yy * cw + xx;
                    if (label[static_cast<size_t>(next)] == labels ||
                        share[static_cast<size_t>(next)] < least)
                        continue;
                    label[static_cast<size_t>(next)] = labels;
                    stack.push_back(next);
                }
        }
    };
    for (int start = 0; start < static_cast<int>(share.size()); ++start) {
        if (label[static_cast<size_t>(start)] || share[static_cast<size_t>(start)] < kBarShare) continue;
        ++labels;
        join(start, kBarShare);
        if (cells < kMinAreaCells) continue;
        const int side = std::max(kMarginCells, static_cast<int>(std::lround(kSideMargin * (x1 - x0 + 1))));
        Region r;
        r.left = std::max(0, (x0 - side) * cell);
        r.top = std::max(0, y0 * cell);
        r.width = std::min(w, (x1 + 1 + side) * cell) - r.left;
        r.height = std::min(h, (y1 + 1) * cell) - r.top;
        r.strength = strength;
        regions.push_back(r);
    }
    // An area read is one of leaning bars too; otherwise the cells of the lower share are joined afresh.
    if (barsAnywhere) {
        *barsAnywhere = !regions.empty();
        std::fill(label.begin(), label.end(), 0);
        labels = 1;
        for (int start = 0; start < static_cast<int>(share.size()) && !*barsAnywhere; ++start) {
            if (label[static_cast<size_t>(start)] || share[static_cast<size_t>(start)] < kLeaningBarShare)
                continue;
            join(start, kLeaningBarShare);
            *barsAnywhere = cells >= kMinAreaCells;
        }
    }
    std::sort(regions.begin(), regions.end(),
              [](const Region& a, const Region& b) { return a.strength > b.strength; });
    if (static_cast<int>(regions.size()) > most) regions.resize(static_cast<size_t>(std::max(most, 0)));
    return regions;
}

GrayPicture Crop(const GrayPicture& gray, const Region& region) {
    GrayPicture out;
    out.width = region.width;
    out.height = region.height;
    out.gray.resize(static_cast<size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y)
        std::copy_n(gray.gray.data() + static_cast<size_t>(region.top + y) * gray.width + region.left,
                    out.width, out.gray.data() + static_cast<size_t>(y) * out.width);
    return out;
}

}  // namespace barcodetool
