// What the bar-stroke check of the Hangul verifier has measured when it re-counts the strokes on the upper
// side: the glyph, its profiles, the bar band, the stroke limits and the first three strokes met.
#pragma once

#include <algorithm>
#include <cstdint>

namespace ocr {

struct BarScan {
    const std::uint8_t* px;
    const std::uint16_t* cp;
    const std::uint16_t* rp;
    int W, H;
    int colPeak, colPeakX, rowPeak;
    const std::uint8_t* e;
    int Q0, Qa, Qb;
    int strokeLeft, strokeRight, centre;
    int c1, w1, c2, w2, c3, w3;
    int gapLimit, maxWidth, scanRows, runs, minWidth;
    double frac;

    // Reads beyond the glyph count as paper and zero.
    int ink(int x, int y) const { return x >= 0 && y >= 0 && x < W && y < H ? px[y * W + x] : 0; }
    int row(int y) const { return y >= 0 && y < H ? rp[y] : 0; }
    int col(int x) const { return x >= 0 && x < W ? cp[x] : 0; }
    // Ink of row y in columns a .. b - 1.
    int count(int y, int a, int b) const {
        int n = 0;
        for (int x = std::max(a, 0); x < std::min(b, W); ++x)
            n += ink(x, y);
        return n;
    }
};

// The number of strokes above the bar that the check goes on with (0, 1 or 2), from the scan's count A.
int HangulUpperRecount(const BarScan& scan, int A);
// The lower count B the decision uses (and, in one case, a new upper count A), from the lower scan.
void HangulLowerRecount(const BarScan& scan, bool flag, int* A, int* B);

}  // namespace ocr
