// The Hangul verifier's first check: the long horizontal bar of a syllable's horizontal vowel found from
// the row profile, the short strokes that leave it upwards and downwards counted, and the counts turned
// into the vowel part (ㅗ 20, ㅛ 21, ㅡ 22, ㅜ 23, ㅠ 24). Reads a row, column or pixel beyond the glyph
// count as 0 or paper.
#include <algorithm>
#include <cstdlib>

#include "ko_bar_scan.h"
#include "ko_codes.h"
#include "ocrcjkline/ko_verify.h"

namespace ocr {

namespace {

// The fewest columns a stroke under the bar of a syllable with nothing below its vowel may span (a leg of
// 2 pixels seen through the three-column window of the scan).
constexpr int kMinLegColumns = 4;

struct Glyph {
    const std::uint8_t* px;
    const std::uint16_t* cp;
    const std::uint16_t* rp;
    std::uint16_t* span;
    int W, H;
    int ink(int x, int y) const { return x >= 0 && y >= 0 && x < W && y < H ? px[y * W + x] : 0; }
    int row(int y) const { return y >= 0 && y < H ? rp[y] : 0; }
    int col(int x) const { return x >= 0 && x < W ? cp[x] : 0; }
    int spanAt(int x) const { return x >= 0 && x < W ? span[x] : 0; }
};

bool BarCheckOneOf(int v, std::initializer_list<int> set) {
    return std::find(set.begin(), set.end(), v) != set.end();
}

// The bar's band: rows from the marked one up and down while they hold at least thr ink (Q0 counts them, Qa
// is the top row and Qb the bottom one); going up in a glyph of 31 rows or more, one lighter row between
// heavy ones does not end the band.
void HangulBarBand(const Glyph& g, int thr, int rowPeak, int rowMark, int rowLimit, int* Q0, int* Qa,
                   int* Qb) {
    for (int y = rowMark; y < rowLimit; ++y) {
        if (g.row(y) < thr) {
            const bool bridged =
                y + 1 < rowLimit && g.row(y + 1) >= thr && g.row(y) > rowPeak / 2 && g.H >= 31;
            if (!bridged) break;
        }
        ++*Q0;
        *Qa = std::max(*Qa, y);
    }
    for (int y = rowMark - 1; y >= 0; --y) {
        if (g.row(y) < thr) break;
        ++*Q0;
        *Qb = std::min(*Qb, y);
    }
}

// The ink height of each column, from its lowest to its highest inked row (a blank column repeats the span
// before it), and the largest.
void HangulColumnSpans(const Glyph& g, int columns, int* spanLow, int* spanHigh, int* maxSpan) {
    for (int x = 0; x < columns && x < g.W; ++x) {
        if (g.ink(x, 0) != 0) {
            *spanLow = 0;
        } else {
            for (int y = 1; y < g.H; ++y)
                if (g.ink(x, y) != 0 && g.ink(x, y - 1) == 0) {
                    *spanLow = y;
                    break;
                }
        }
        if (g.ink(x, g.H - 1) != 0) {
            *spanHigh = g.H - 1;
        } else {
            for (int y = g.H - 2; y >= 0; --y)
                if (g.ink(x, y) != 0 && g.ink(x, y + 1) == 0) {
                    *spanHigh = y;
                    break;
                }
        }
        const int s = *spanHigh - *spanLow + 1;
        g.span[x] = static_cast<std::uint16_t>(std::max(s, 0));
        *maxSpan = std::max(*maxSpan, s);
    }
}

// The body's edges: within n columns of each side, the first column whose span falls under two thirds of
// the span just outside it.
void HangulBodyEdges(const Glyph& g, int n, int columns, int* bodyLeft, int* bodyRight) {
    for (int x = 1; x <= n - 1 && x < columns; ++x)
        if (g.spanAt(x) != 0 && g.spanAt(x - 1) > 1.5 * g.spanAt(x)) {
            *bodyLeft = x;
            break;
        }
    for (int x = columns - 2; x >= columns - n && x >= 0; --x)
        if (g.spanAt(x) != 0 && g.spanAt(x + 1) > 1.5 * g.spanAt(x)) {
            *bodyRight = x;
            break;
        }
}

// The columns the strokes over the bar are counted between: from the body's left the first column tall
// enough (for ㄱ ㅇ ㅈ ㅊ ㅋ ㅎ ㄲ by span and ink, else by half the peak column's ink), from its right the
// last; their middle is the centre, moved to the glyph's middle when a bar nearly as wide as the glyph
// leaves the two sides unbalanced beside these consonants.
void HangulStrokeRange(const Glyph& g, const std::uint8_t* e, int rowPeak, int maxSpan, int colPeak,
                       int columns, int bodyLeft, int bodyRight, int* strokeLeft, int* strokeRight,
                       int* centre, double d0) {
    const int W = g.W;
    const int m = std::min(static_cast<int>(colPeak * d0), 10);
    const int T = 11 * maxSpan / 20;
    const bool stemmed =
        BarCheckOneOf(e[1], {kGiyeok, kIeung, kJieuj, kChieuch, kKieuk, kHieuh, kSsangGiyeok});
    for (int x = bodyLeft; x < columns; ++x)
        if (stemmed ? g.spanAt(x) > T && g.col(x) >= m : g.col(x) >= colPeak / 2) {
            *strokeLeft = x;
            break;
        }
    const int k = colPeak < 55 ? colPeak / 5 : 10;
    for (int x = bodyRight; x >= 0; --x)
        if (g.col(x) >= (colPeak + 1) / 2 ||
            (g.col(x) >= k &&
             (g.spanAt(x) >= (maxSpan + 1) / 2 || (e[0] == kStructHorizontal && e[1] == kNieun &&
                                                   e[2] >= kVowelEu && g.spanAt(x) >= 7 * maxSpan / 20)))) {
            *strokeRight = x;
            break;
        }
    const int L = *strokeLeft, R = *strokeRight;
    *centre = (L + R) / 2;
    if (!(rowPeak > 0.9 * W)) return;
    const int D = W - R;
    const bool unbalanced = !(L < 2 * D && D <= 2 * L);
    if (e[0] == kStructHorizontal) {
        if (unbalanced && BarCheckOneOf(e[1], {kGiyeok, kNieun, kIeung, kKieuk, kPieup})) *centre = W / 2;
    } else if (e[0] == kStructHorizontalFinal && (e[1] == kSios || e[3] == kSios) &&
               (L > 2 * D || D > 2 * L)) {
        if ((e[3] == kNieun || e[1] == kNieun) && L < W / 5) {
            *centre = W / 2;
        } else if (e[3] == kGiyeok || e[1] == kGiyeok || e[1] == kJieuj) {
            if (R > 4 * W / 5 || ((e[1] == kIeung || e[1] == kSios) && e[3] == kSios)) *centre = W / 2;
        } else if ((e[1] == kIeung || e[1] == kSios) && e[3] == kSios) {
            *centre = W / 2;
        }
    } else if (e[0] == kStructHorizontalFinal) {
        if ((e[1] == kGiyeok || e[1] == kJieuj) && e[3] == kSios &&
            (g.spanAt(L) > 1.5 * std::max(g.spanAt(R - 1), g.spanAt(R)) ||
             g.spanAt(R) > 1.5 * std::max(g.spanAt(L), g.spanAt(L + 1))))
            *centre = W / 2;
    }
}

void HangulUpperThreshold(const Glyph& g, const std::uint8_t* e, int Q0, int Qa, int Qb, double* frac,
                          int* minWidth) {
    const int W = g.W, H = g.H;
    const bool big = W >= 41 && H >= 41;
    double f = 0.8;
    if (Q0 >= 5 && Q0 <= 9 && H < 41) {
        f = 0.4;
    } else if (Q0 >= 2 && Q0 <= 4) {
        if (big)
            f = W < 51 || H < 51 ? 0.6 : 0.7;
        else
            f = Q0 == 2 && g.row(Qa + 1) > W / 2 && g.row(Qb - 1) > W / 2 && e[0] == kStructHorizontalFinal &&
                        (e[2] == kVowelYo || e[2] == kVowelYu)
                    ? 0.6
                    : 0.5;
    } else if (Q0 == 5 || Q0 == 6) {
        if (e[0] == kStructCompound && H < 45)
            f = 0.6;
        else if (e[0] == kStructHorizontalFinal && e[1] == kSios && e[2] < kVowelU)
            f = W < 52 || H < 51 ? 0.4 : 0.5;
        else
            f = W < 61 || H < 61 ? 0.5 : 0.7;
    } else if (Q0 >= 7 && Q0 <= 9) {
        if (e[0] == kStructHorizontalFinal && !(W >= 91 && H > 90))
            f = !(W >= 81 && H > 80) ? 0.4 : 0.6;
        else if (e[0] == kStructHorizontal && !(W >= 81 && H > 80))
            f = 0.4;
        else if (e[0] == kStructCompound && H <= 79)
            f = 0.5;
    } else if (Q0 > 9) {
        f = Q0 <= std::min(0.4 * H, 12.0) && (e[0] != kStructCompound || H > 79) ? 0.6 : 0.5;
    }
    *frac = f;
    if (H > 50 && W > 50)
        *minWidth = 5;
    else if (Qa - Qb >= 4 && Q0 <= 0.4 * H)
        *minWidth = 5;
    else if (e[1] == 58)
        *minWidth = 5;
    else if (W < 21 && H < 21)
        *minWidth = 3;
    else if (e[0] == kStructCompound && e[2] != kVowelO && (Q0 > 2 || big))
        *minWidth = 5;
    else
        *minWidth = 4;
}

void HangulLowerThreshold(const Glyph& g, const std::uint8_t* e, int Q0, int Qb, int scanRows, double* frac,
                          int* minWidth) {
    const int W = g.W, H = g.H;
    if (e[0] == kStructHorizontal && e[2] >= kVowelU && scanRows * *frac > Qb && W < 20 && H > 1.7 * W)
        *frac = static_cast<double>(Qb) / scanRows;
    const int below = g.row(Qb - 2);
    if ((H < 55 || W < 55) && e[0] == kStructHorizontalFinal && e[2] >= kVowelEu && Q0 < 4) {
        *minWidth = 4;
        return;
    }
    if (H < 50 && W < 50 && e[2] >= kVowelU && Q0 < 3) {
        *minWidth = 4;
        return;
    }
    if ((H < 36 || W < 36) && e[0] == kStructHorizontalFinal) {
        if (e[2] >= kVowelU && Q0 < 5 && below > 0 && below < 4) {
            *minWidth = 3;
            return;
        }
        if (e[2] >= kVowelU && Q0 <= 5 && below < (W + 1) / 2) {
            *minWidth = 4;
            return;
        }
    }
    *minWidth =
        (H < 40 || W < 40) && e[0] == kStructHorizontalFinal && Q0 <= 4 && below > 0 && below <= 4 ? 4 : 5;
}

// The width of the thinnest ink run between columns from and to of row y; 0 when the row holds none.
int HangulThinnestRun(const Glyph& g, int y, int from, int to) {
    int thinnest = 0, run = 0;
    for (int x = std::max(from, 0); x <= std::min(to, g.W - 1) + 1; ++x) {
        if (x <= to && g.ink(x, y) != 0) {
            ++run;
            continue;
        }
        if (run > 0 && (thinnest == 0 || run < thinnest)) thinnest = run;
        run = 0;
    }
    return thinnest;
}

struct Strokes {
    int runLen = 0, runs = 0;
    int c1 = 0, w1 = 0, c2 = 0, w2 = 0, c3 = 0, w3 = 0;
    int gapLimit = 1;
};

void HangulStrokeClose(const Glyph& g, Strokes* s, int L, int x, int minWidth, int maxWidth, int strokeLeft,
                       int strokeRight, int* count) {
    if (L >= minWidth && L <= maxWidth && strokeLeft - L < x && x < strokeRight + L) {
        const int k = (*count)++;
        if (k == 0) {
            s->c1 = x - (L + 1) / 2;
            s->w1 = L;
            const int range = strokeRight - strokeLeft;
            const int g2 = range < 1 ? L : range < 18 ? 3 : range / 6;
            s->gapLimit = std::min(g.W / 8, g2);
        } else if (k == 1) {
            s->c2 = x - (L + 1) / 2, s->w2 = L;
        } else if (k == 2) {
            s->c3 = x - (L + 1) / 2, s->w3 = L;
        }
    } else if (L > s->w1) {
        if (*count == 0)
            s->c1 = x - (L + 1) / 2, s->w1 = L;
        else if (*count == 1)
            s->c2 = x - (L + 1) / 2, s->w2 = L;
    }
    if (L > 0) ++s->runs;
}

void HangulStrokeScan(const Glyph& g, Strokes* s, int minWidth, int Qa, int Qb, int scanRows, int maxWidth,
                      int strokeLeft, int strokeRight, int* count, int columns, int side, double frac) {
    if (columns - 1 < 2) return;
    for (int x = 1; x <= columns - 2; ++x) {
        int run = 0;
        for (int r = 0; r < scanRows; ++r) {
            const int y = side == 0 ? Qa + r : Qb - r;
            if ((side == 0 && y >= g.H) || (side == 1 && y < 0)) break;
            if (g.ink(x - 1, y) == 0 && g.ink(x, y) == 0 && g.ink(x + 1, y) == 0) break;
            ++run;
        }
        if (run >= scanRows * frac) {
            ++s->runLen;
            if (x == columns - 2)
                HangulStrokeClose(g, s, s->runLen, x, minWidth, maxWidth, strokeLeft, strokeRight, count);
        } else {
            HangulStrokeClose(g, s, s->runLen, x, minWidth, maxWidth, strokeLeft, strokeRight, count);
            s->runLen = 0;
        }
    }
}

bool HangulBarFlag(const Glyph& g, const std::uint8_t* e, int Q0, int w1, int Qb, int centre, int c1,
                   int gapLimit, int rowPeak) {
    if (e[0] != kStructHorizontalFinal) return false;
    const int below = g.row(Qb - 2);
    auto rule4 = [&]() {
        return (e[2] >= kVowelU && e[3] == kGiyeok && below > 0 && below < rowPeak / 2) ||
               (e[1] == kIeung && e[2] == kVowelU && e[3] == kNieun && Q0 > 10);
    };
    if (e[1] == kGiyeok || e[1] == kSsangGiyeok) {
        if (e[2] >= kVowelU && ((g.W < 30 && Qb > 0.55 * g.H) || (g.W >= 31 && Qb > 0.525 * g.H)))
            return true;
        return rule4();
    }
    if (BarCheckOneOf(e[1], {kRieul, kSios, kHieuh}) ||
        (e[1] == kPieup && std::abs(c1 - centre) == gapLimit)) {
        if (e[3] == kNieun || e[3] == kRieul) return true;
        if (e[2] == kVowelU) return (e[3] == kGiyeok || e[3] == kMieum) && below < rowPeak / 3;
        if (e[2] == kVowelYu) return e[3] == kGiyeok || e[3] == kSios;
        return false;
    }
    if (e[1] == kMieum && e[2] >= kVowelU && (e[3] == kNieun || e[3] == kRieul) && w1 < 7) return true;
    return rule4();
}

}  // namespace

int HangulBarDecide(const std::uint8_t* e, int A, int B, int R, bool flag) {
    if (e[0] == kStructCompound) {
        if (A == 0 && B == 0) return 22;
        if (A == 1) return 20;
        if (B == 1) return 23;
        return R;
    }
    if (A == 0 && B == 0) return 22;
    if (flag) {
        if (B == 2) return 24;
        if (B == 1) return 23;
        if (A == 2) return 21;
        if (A == 1) return 20;
        return e[2];
    }
    if (A == 0) return B == 2 ? 24 : B == 1 ? 23 : e[2];
    return A == 2 ? 21 : A == 1 ? 20 : e[2];
}

void HangulCheckBarStrokes(const std::uint8_t* pixels, const std::uint16_t* columnProfile,
                           const std::uint16_t* rowProfile, std::uint16_t* spareProfile, int W, int H,
                           int colPeak, int colPeakX, int rowPeak, int rowMark, const std::uint8_t* e, int* R,
                           int* Q0, int* Qa, int* Qb, int rowLimit, int columns) {
    *R = e[2];
    columns = std::min(columns, W);
    const Glyph g{pixels, columnProfile, rowProfile, spareProfile, W, H};
    HangulBarBand(g, 8 * rowPeak / 10 - 1, rowPeak, rowMark, std::min(rowLimit, H), Q0, Qa, Qb);
    const int s = e[0];
    if (s == 31 && *Qb > H / 3)
        for (int y = *Qb - 1; y >= 0; --y)
            if (g.row(y) > 0.9 * rowPeak) return;
    if (*Q0 > 0.4 * H && *Qb < 0.3 * H && (*Qa + 2 >= H || g.row(*Qa + 2) > W / 3) && e[2] >= kVowelU) {
        *R = 22;
        return;
    }
    int t = s;
    bool checkPosition = true;
    if (*Q0 >= H / 5 && s == 32) {
        if (*Qb > (H + 4) / 5 && g.row(*Qb - 2) > W / 3 && e[2] >= kVowelU) {
            *R = (*Qb > 0.35 * H && e[1] != kPieup) || *Qa < 0.55 * H ? e[2] : 22;
            return;
        }
        t = 32;
    } else if (s == 22) {
        if (2 * *Qa >= H && e[2] <= kVowelEu) return;
        t = 22;
        checkPosition = false;
    }
    if (checkPosition && !(4 * *Qa > H && 20 * *Qa < 17 * H)) {
        if (s != 31) return;
        t = 31;
    }
    const int cap = t == 32 && e[1] != kBieup && e[2] == kVowelO ? 5 : 6;
    const int scanRows = 2 * std::min(std::max(*Q0, 3), cap);
    const int maxWidth = W >= 21 ? W / 3 : 6;
    const int n = W >= 10 ? W / 5 : 2;
    const double d0 = e[1] == kGiyeok ? 0.15 : 0.2;

    int spanLow = 0, spanHigh = H - 1, maxSpan = 0;
    HangulColumnSpans(g, columns, &spanLow, &spanHigh, &maxSpan);
    int bodyLeft = 0, bodyRight = columns - 1;
    HangulBodyEdges(g, n, columns, &bodyLeft, &bodyRight);
    int strokeLeft = 0, strokeRight = W - 1, centre = 0;
    HangulStrokeRange(g, e, rowPeak, maxSpan, colPeak, columns, bodyLeft, bodyRight, &strokeLeft,
                      &strokeRight, &centre, d0);
    double frac = 0.8;
    int minWidth = 4;
    HangulUpperThreshold(g, e, *Q0, *Qa, *Qb, &frac, &minWidth);
    Strokes strokes;
    int A = 0, B = 0;
    HangulStrokeScan(g, &strokes, minWidth, *Qa, *Qb, scanRows, maxWidth, strokeLeft, strokeRight, &A,
                     columns, 0, frac);
    const BarScan scan{pixels,
                       columnProfile,
                       rowProfile,
                       W,
                       H,
                       colPeak,
                       colPeakX,
                       rowPeak,
                       e,
                       *Q0,
                       *Qa,
                       *Qb,
                       strokeLeft,
                       strokeRight,
                       centre,
                       strokes.c1,
                       strokes.w1,
                       strokes.c2,
                       strokes.w2,
                       strokes.c3,
                       strokes.w3,
                       strokes.gapLimit,
                       maxWidth,
                       scanRows,
                       strokes.runs,
                       minWidth,
                       frac};
    A = HangulUpperRecount(scan, A);
    const bool flag =
        HangulBarFlag(g, e, *Q0, strokes.w1, *Qb, centre, strokes.c1, strokes.gapLimit, rowPeak);
    if (A != 0 && !flag) {
        *R = HangulBarDecide(e, A, 0, *R, false);
        return;
    }
    strokes.runLen = strokes.runs = strokes.w1 = 0;
    HangulLowerThreshold(g, e, *Q0, *Qb, scanRows, &frac, &minWidth);
    // Under the bar of a syllable with nothing below its vowel, legs thinner than the bar (a face whose
    // vertical strokes are lighter than its horizontal ones) span their width and two columns more: the
    // width asked for follows the thinnest of them, halfway down the scanned rows.
    if (s == 22) {
        const int leg = HangulThinnestRun(g, *Qb - scanRows / 2, strokeLeft, strokeRight);
        if (leg > 0) minWidth = std::max(kMinLegColumns, std::min(minWidth, leg + 2));
    }
    HangulStrokeScan(g, &strokes, minWidth, *Qa, *Qb, scanRows, maxWidth, strokeLeft, strokeRight, &B,
                     columns, 1, frac);
    BarScan lower = scan;
    lower.c1 = strokes.c1, lower.w1 = strokes.w1, lower.c2 = strokes.c2, lower.w2 = strokes.w2;
    lower.c3 = strokes.c3, lower.w3 = strokes.w3, lower.runs = strokes.runs,
    lower.gapLimit = strokes.gapLimit;
    lower.minWidth = minWidth;
    lower.frac = frac;
    HangulLowerRecount(lower, flag, &A, &B);
    *R = HangulBarDecide(e, A, B, *R, flag);
}

}  // namespace ocr
