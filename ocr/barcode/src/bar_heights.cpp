// Bar heights: one bar's trace, and the table of every dark pixel's.
#include "bar_heights.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

namespace ocr::barcode {

namespace {

constexpr int kLanes = 16;  // pixels a step of the table's sweeps

// The column the trace of a bar moves to in row `pixels` from column `c`: the same column when it is dark
// there, else the right neighbour, else the left one; -1 when none is dark.
std::int32_t NextColumn(const RowImage& image, const std::uint8_t* pixels, std::int32_t c) {
    if (image.dark(pixels, c)) return c;
    if (c + 1 < image.width && image.dark(pixels, c + 1)) return c + 1;
    if (c >= 1 && image.dark(pixels, c - 1)) return c - 1;
    return -1;
}

// A row's light pixels as the sweeps read them: byte j pixels 8j to 8j + 7, the first pixel the highest bit,
// a set bit light; the pixels past the width light.
void LightBits(const RowImage& image, std::int32_t y, std::uint8_t* light, std::size_t bytes) {
    const std::uint8_t* pixels = image.row(y);
    const std::int32_t width = image.width;
    std::memset(light, 0xFF, bytes);
    if (image.bitsPerPixel == 1) {
        // The row's bits are dark where 0 already; those past the width in its last byte made light.
        const std::size_t whole = static_cast<std::size_t>(width) / 8;
        std::memcpy(light, pixels, whole);
        if (width % 8 != 0) light[whole] = static_cast<std::uint8_t>(pixels[whole] | (0xFFu >> (width % 8)));
        return;
    }
    for (std::int32_t x = 0; x < width; ++x)
        if (pixels[x] == 0) light[x / 8] &= static_cast<std::uint8_t>(~(0x80u >> (x % 8)));
}

// Step compiled also for the wider vector units where the processor has them, chosen when the program starts;
// the same integer operations, so the same counts.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define BARCODE_WIDE_VECTORS __attribute__((target_clones("avx2", "default")))
#else
#define BARCODE_WIDE_VECTORS
#endif

// One row of a sweep's counts from the row before it in the sweep, `next`: a dark pixel's count is the rows
// its trace covers in the sweep's direction, plus one; a light pixel's is 0. So the count of a dark pixel is
// one more than the first nonzero one of the next row's counts at its column, at its right neighbour and at
// its left one (1 when all three are 0). Row counts are padded by one 0 at each end; the row's light bits
// `own` are as LightBits lays them out. Into out[1..16 x blocks], and with `sum` each also added to sum[1..];
// sixteen light pixels at once are given 0s and add nothing.
BARCODE_WIDE_VECTORS void Step(const std::uint8_t* __restrict own, const std::uint16_t* __restrict next,
                               std::uint16_t* __restrict out, std::uint16_t* __restrict sum,
                               std::size_t blocks) {
    using Lanes = std::uint16_t __attribute__((vector_size(2 * kLanes)));
    const Lanes bit = {0x8000, 0x4000, 0x2000, 0x1000, 0x800, 0x400, 0x200, 0x100,
                       0x80,   0x40,   0x20,   0x10,   0x8,   0x4,   0x2,   0x1};
    for (std::size_t b = 0; b < blocks; ++b) {
        // Pixels 16b to 16b + 15 of the row's light bits, the first the highest bit.
        std::uint16_t light = 0;
        std::memcpy(&light, own + 2 * b, sizeof light);
        if constexpr (std::endian::native == std::endian::little) light = __builtin_bswap16(light);
        Lanes counts = {};
        if (light != 0xFFFF) {
            Lanes here, right, left;
            std::memcpy(&here, next + kLanes * b + 1, sizeof here);
            std::memcpy(&right, next + kLanes * b + 2, sizeof right);
            std::memcpy(&left, next + kLanes * b, sizeof left);
            const Lanes side = right | (reinterpret_cast<Lanes>(right == 0) & left);
            const Lanes chosen = here | (reinterpret_cast<Lanes>(here == 0) & side);
            counts = (chosen + 1) & reinterpret_cast<Lanes>((bit & light) == 0);
            if (sum) {
                Lanes total;
                std::memcpy(&total, sum + kLanes * b + 1, sizeof total);
                total += counts;
                std::memcpy(sum + kLanes * b + 1, &total, sizeof total);
            }
        }
        std::memcpy(out + kLanes * b + 1, &counts, sizeof counts);
    }
}

}  // namespace

std::uint32_t TraceBar(const RowImage& image, std::int32_t x, std::int32_t row, int dy) {
    std::uint32_t covered = 0;
    std::int32_t c = x;
    for (std::int32_t y = row + dy; y >= 0 && y < image.height; y += dy) {
        c = NextColumn(image, image.row(y), c);
        if (c < 0) break;
        ++covered;
    }
    return covered;
}

void BarHeights::Heights(const std::int32_t* left, int count, std::int32_t y, std::uint32_t* height) {
    if (!tried_) Make();
    if (!table_) {
        for (int i = 0; i < count; ++i)
            height[i] = TraceBar(image_, left[i], y, 1) + TraceBar(image_, left[i], y, -1) + 1;
        return;
    }
    const std::uint16_t* row = table_.get() + static_cast<std::size_t>(y) * pitch_ + 1;
    for (int i = 0; i < count; ++i)
        height[i] = static_cast<std::uint32_t>(row[left[i]]) - 1;
}

// The table holds for each dark pixel its upward count plus its downward count, which is its height plus
// one. Its rows are whole steps of sixteen counts, padded by one 0 at each end, so that each row's upward
// counts are stepped from the row above in place; each row's light bits are made once, for both sweeps.
void BarHeights::Make() {
    tried_ = true;
    if (image_.height > 65534) return;
    const auto height = static_cast<std::size_t>(image_.height);
    const std::size_t blocks = (static_cast<std::size_t>(image_.width) + kLanes - 1) / kLanes;
    const std::size_t padded = kLanes * blocks + 2;
    const std::size_t lightBytes = 2 * blocks;
    table_.reset(new (std::nothrow) std::uint16_t[padded * height]);
    std::unique_ptr<std::uint8_t[]> light(new (std::nothrow) std::uint8_t[lightBytes * height]);
    // The downward counts of two rows, and a row of none (before the first row of either sweep).
    std::unique_ptr<std::uint16_t[]> counts(new (std::nothrow) std::uint16_t[3 * padded]());
    if (!table_ || !light || !counts) {
        table_.reset();
        return;
    }
    pitch_ = padded;
    for (std::size_t y = 0; y < height; ++y)
        LightBits(image_, static_cast<std::int32_t>(y), light.get() + y * lightBytes, lightBytes);
    auto lightRow = [&](std::size_t y) { return light.get() + y * lightBytes; };
    const std::uint16_t* none = counts.get() + 2 * padded;
    // Upward: each row from the one above it.
    for (std::size_t y = 0; y < height; ++y) {
        std::uint16_t* row = table_.get() + y * padded;
        row[0] = 0;
        row[padded - 1] = 0;
        Step(lightRow(y), y == 0 ? none : row - padded, row, nullptr, blocks);
    }
    // Downward, added: each row from the one below it.
    std::uint16_t* previous = counts.get();
    std::uint16_t* current = counts.get() + padded;
    for (std::size_t y = height; y-- > 0;) {
        Step(lightRow(y), y + 1 == height ? none : previous, current, table_.get() + y * padded, blocks);
        std::swap(previous, current);
    }
}

}  // namespace ocr::barcode
