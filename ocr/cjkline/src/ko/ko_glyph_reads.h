// Checked reads of one Hangul glyph and its two profiles for the verifier's second and third checks: a
// pixel outside the glyph is paper, a profile entry outside its range 0. The column profile can be
// recounted in place over a band of rows; later reads of the same character see the new counts.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>

namespace ocr {

struct HangulReads {
    const std::uint8_t* px;
    std::uint16_t* cp;
    const std::uint16_t* rp;
    int W, H;

    int ink(int x, int y) const { return x >= 0 && y >= 0 && x < W && y < H ? px[y * W + x] : 0; }
    int col(int x) const { return x >= 0 && x < W ? cp[x] : 0; }
    int row(int y) const { return y >= 0 && y < H ? rp[y] : 0; }
    // Ink of column x in rows from .. to - 1.
    int inkInColumn(int x, int from, int to) const {
        int n = 0;
        for (int y = std::max(from, 0); y < std::min(to, H); ++y)
            n += ink(x, y);
        return n;
    }
    // The column profile of columns 0 .. columns - 1 recounted over rows from .. to - 1.
    void recount(int columns, int from, int to) const {
        if (to <= 0) return;
        for (int x = 0; x < std::min(columns, W); ++x)
            cp[x] = static_cast<std::uint16_t>(inkInColumn(x, from, to));
    }
};

inline bool OneOf(int v, std::initializer_list<int> set) {
    for (int s : set)
        if (v == s) return true;
    return false;
}

}  // namespace ocr
