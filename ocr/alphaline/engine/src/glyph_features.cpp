// Grid sampling and feature extraction of the glyph classifier.
#include "alphaline/glyph_features.h"

#include <array>
#include <cstring>

namespace alphaline {

namespace {

// G[a][m][b]: response of a direction to a, m and b inked pixels on side A, the axis and side B.
constexpr std::uint8_t kResponse[4][3][4] = {
    {{0, 5, 10, 15}, {3, 6, 9, 12}, {6, 9, 12, 15}},
    {{5, 2, 7, 12}, {6, 1, 4, 9}, {9, 4, 7, 10}},
    {{10, 7, 4, 9}, {9, 4, 1, 6}, {12, 7, 2, 5}},
    {{15, 12, 9, 6}, {12, 9, 6, 3}, {15, 10, 5, 0}},
};

// One bit for each neighbour of a pixel, where up means the grid row before it. The pixel itself
// has no bit, so a blank pixel beside ink responds just as an inked one does.
enum : int {
    kUpLeft = 1,
    kUp = 2,
    kUpRight = 4,
    kLeft = 8,
    kRight = 16,
    kDownLeft = 32,
    kDown = 64,
    kDownRight = 128
};

// Each split parts the eight neighbours into three on side A, two on the axis and three on side B,
// which keeps the bit counts within the 4 x 3 x 4 indices of kResponse.
struct DirectionSplit {
    int sideA, axis, sideB;
};
constexpr DirectionSplit kSplits[4] = {
    {kUpLeft | kUp | kUpRight, kLeft | kRight, kDownLeft | kDown | kDownRight},
    {kUpLeft | kLeft | kDownLeft, kUp | kDown, kUpRight | kRight | kDownRight},
    {kUp | kUpRight | kRight, kUpLeft | kDownRight, kLeft | kDownLeft | kDown},
    {kUpLeft | kUp | kLeft, kUpRight | kDownLeft, kRight | kDown | kDownRight},
};

// v & (v - 1) clears the lowest set bit, so the loop turns once per set bit: 11 (binary 1011)
// takes three turns.
constexpr int bits(int v) {
    int n = 0;
    for (; v; v &= v - 1)
        ++n;
    return n;
}

// For direction 0 the mask 7 (the three upper neighbours) counts as 3, 0, 0 and gives 15. Mask 0
// and the full mask 255 both give 0.
constexpr std::array<std::array<std::int8_t, 256>, 4> makeTable() {
    std::array<std::array<std::int8_t, 256>, 4> t{};
    for (int d = 0; d < 4; ++d)
        for (int m = 0; m < 256; ++m)
            t[d][m] = static_cast<std::int8_t>(
                kResponse[bits(m & kSplits[d].sideA)][bits(m & kSplits[d].axis)][bits(m & kSplits[d].sideB)]);
    return t;
}
constexpr auto kDirectionTable = makeTable();

// Smooths 64 depths with weights 1/4, 1/2, 1/4 and stores two bytes for each band of eight: the
// sum, and the change from first to last biased by 128. A band without ink has eight depths of 32,
// a sum of 256, and is capped at 255.
void summariseDepthBands(const int* d, int side, std::uint8_t* vector) {
    int s[64];
    s[0] = (d[0] + d[1]) >> 1;
    for (int i = 1; i < 63; ++i)
        s[i] = (d[i - 1] >> 2) + (d[i] >> 1) + (d[i + 1] >> 2);
    s[63] = (d[62] + d[63]) >> 1;
    for (int k = 0; k < 8; ++k) {
        int sum = 0;
        for (int i = 8 * k; i <= 8 * k + 7; ++i)
            sum += s[i];
        vector[8 * side + k] = static_cast<std::uint8_t>(sum > 255 ? 255 : sum);
        vector[32 + 8 * side + k] = static_cast<std::uint8_t>((s[8 * k + 7] - s[8 * k] + 128) & 0xFF);
    }
}

// Each scan stops at the middle of the grid, so depths run from 0 to 31 and 32 means no ink in
// that half. The side numbers fix the places in the vector: 0 left, 1 top, 2 right, 3 bottom.
void extractDepthFeatures(const std::uint8_t* g, std::uint8_t* vector) {
    int d[64];
    auto at = [&](int r, int c) { return g[r * kGridSize + c] != 0; };
    for (int r = 0; r < 64; ++r) {  // left
        d[r] = 32;
        for (int c = 0; c < 32; ++c)
            if (at(r, c)) {
                d[r] = c;
                break;
            }
    }
    summariseDepthBands(d, 0, vector);
    for (int r = 0; r < 64; ++r) {  // right
        d[r] = 32;
        for (int c = 63; c >= 32; --c)
            if (at(r, c)) {
                d[r] = 63 - c;
                break;
            }
    }
    summariseDepthBands(d, 2, vector);
    for (int c = 0; c < 64; ++c) {  // top
        d[c] = 32;
        for (int r = 0; r < 32; ++r)
            if (at(r, c)) {
                d[c] = r;
                break;
            }
    }
    summariseDepthBands(d, 1, vector);
    for (int c = 0; c < 64; ++c) {  // bottom
        d[c] = 32;
        for (int r = 63; r >= 32; --r)
            if (at(r, c)) {
                d[c] = 63 - r;
                break;
            }
    }
    summariseDepthBands(d, 3, vector);
}

// The four directions' responses to one neighbour mask, a 16-bit field each (direction d in bits 16d up):
// the fields of a cell's 64 pixels add up without carrying into each other (64 x 15 < 2^16).
constexpr std::array<std::uint64_t, 256> makePackedTable() {
    // The responses lie between 0 and 15, so widening the signed bytes to 64 bits sets no sign
    // bits in the neighbouring fields.
    std::array<std::uint64_t, 256> t{};
    for (int m = 0; m < 256; ++m)
        for (int d = 0; d < 4; ++d)
            t[m] |= static_cast<std::uint64_t>(kDirectionTable[d][m]) << (16 * d);
    return t;
}
constexpr auto kPackedDirectionTable = makePackedTable();

// The grid's ink as 0 or 1 inside a border of blank pixels, so every pixel has eight neighbours to read.
constexpr int kPaddedSize = kGridSize + 2;

}  // namespace

std::int8_t DirectionResponse(int direction, int mask) {
    return kDirectionTable[direction & 3][mask & 0xFF];
}

// Takes the nearest source pixel, r * (h - 1) / 64 rounded, and turns the rows over, so source row
// 0 lands in grid row 63. With h = 33 row 63 reads source row 32, the last; with h = 129 it reads
// 126.
int NormalizeGlyph64(int w, int h, const std::uint8_t* glyph, std::uint8_t* grid) {
    for (int r = 0; r < 64; ++r) {
        int sourceRow = (r * (h - 1) * 4 + 128) / 256;
        std::uint8_t* out = grid + (63 - r) * kGridSize;
        for (int c = 0; c < 64; ++c) {
            int sourceColumn = (c * (w - 1) * 4 + 128) / 256;
            out[c] = glyph[static_cast<std::size_t>(sourceRow) * w + sourceColumn] == 0 ? 1 : 0;
        }
    }
    return 1;
}

// Fills 385 bytes: 0 to 63 edge depths, 64 to 127 ink per 8 x 8 cell, 128 to 383 four direction
// sums per cell, 384 the shape of the box. The grid must hold 0 or 1, because its values are added
// up as ink counts.
void ExtractGlyphFeatures(const std::uint8_t* grid, int w, int h, std::uint8_t* vector) {
    extractDepthFeatures(grid, vector);
    std::uint8_t padded[kPaddedSize * kPaddedSize] = {};
    for (int y = 0; y < kGridSize; ++y)
        for (int x = 0; x < kGridSize; ++x)
            padded[(y + 1) * kPaddedSize + x + 1] = grid[y * kGridSize + x] != 0;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) {
            int ink = 0;
            std::uint64_t sums = 0;
            for (int y = 8 * r; y <= 8 * r + 7; ++y) {
                // Padded row y is grid row y - 1, so the three pointers stand on the rows before,
                // at and after grid row y.
                const std::uint8_t* above = padded + y * kPaddedSize;
                const std::uint8_t* row = above + kPaddedSize;
                const std::uint8_t* below = row + kPaddedSize;
                for (int x = 8 * c; x <= 8 * c + 7; ++x) {
                    ink += grid[y * kGridSize + x];
                    // Column x + 1 of a padded row is the grid's column x.
                    const int mask = above[x] * kUpLeft | above[x + 1] * kUp | above[x + 2] * kUpRight |
                                     row[x] * kLeft | row[x + 2] * kRight | below[x] * kDownLeft |
                                     below[x + 1] * kDown | below[x + 2] * kDownRight;
                    sums += kPackedDirectionTable[mask];
                }
            }
            vector[64 + 8 * r + c] = static_cast<std::uint8_t>(ink);
            for (int d = 0; d < 4; ++d) {
                const int sum = static_cast<int>((sums >> (16 * d)) & 0xFFFF);
                // 960 is 64 pixels times the largest response 15, so the sum is scaled to 0 to
                // 255.
                vector[128 + 32 * r + 4 * c + d] = static_cast<std::uint8_t>(sum * 255 / 960);
            }
        }
    // Zero for a square box, negative for a wide one: 40 x 20 (w x h) gives -16 and is stored as
    // 112, 20 x 40 gives 16 and 144. Both sizes must be positive, as they serve as divisors.
    int q;
    if (h <= w)
        q = -(16 * (w - h)) / h;
    else
        q = (16 * (h - w)) / w;
    if (q < -127) q = -127;
    if (q > 127) q = 127;
    vector[384] = static_cast<std::uint8_t>(q + 128);
}

}  // namespace alphaline
