// Shape tests of the Hangul verifier's third check that tell 44 from 45 (ㅁ from ㅂ): two upright stems
// or two stacked bars, and where a cross stroke joins them.
#include <algorithm>
#include <cstdlib>

#include "ko_codes.h"
#include "ko_part_tests.h"

namespace ocr {

namespace {

// The columns or rows skipped after a hit, so that one stroke is not met twice: a fifth of the size, or 5 in
// a small glyph.
int StemSkipOf(int size, int small) {
    return size >= small ? size / 5 : 5;
}

// Whether every pixel of row y from a to b is ink (any row when b < a).
bool RowJoins(const HangulReads& g, int y, int a, int b) {
    for (int x = a; x <= b; ++x)
        if (!g.ink(x, y)) return false;
    return true;
}

// Structure 21: two stems whose tops rise 6 rows or more above the first full row that joins them (in the
// upper half) are the posts of ㅂ.
void StemsJoinedLow(PartScan& p) {
    const HangulReads& g = p.g;
    const int W = g.W, H = g.H;
    const int lim = p.e[2] < kVowelAe ? 63 * W / 100 : p.secondLeft;
    int runs = 0, a = -1, b = -1;
    bool in = false;
    for (int x = 0; x < lim; ++x) {
        if (g.col(x) > 4 * H / 9) {
            if (!in) ++runs, in = true;
            int& best = runs == 1 ? a : b;
            if (runs <= 2 && (best < 0 || g.col(x) > g.col(best))) best = x;
        } else {
            in = false;
        }
    }
    if (runs != 2) return;
    int ya = -1;
    for (int y = H - 1; y > H / 2; --y)
        if (g.ink(a, y)) {
            ya = y;
            break;
        }
    if (ya < 0) return;
    int yb = ya;
    for (int y = ya - 1; y >= 0; --y)
        if (g.ink(b, y)) {
            yb = y;
            break;
        }
    int yj = 0;
    for (int y = yb; y > H / 2; --y)
        if (RowJoins(g, y, a, b)) {
            yj = y;
            break;
        }
    if (yb >= 1 && yj >= 1 && yb - yj >= 6) p.verdict = 45;
}

// Structure 32: two bar tops in the lower half and two ink starts between the second and the vowel's band are
// the stacked bars and legs of ㅂ.
void TwoBarTops(PartScan& p) {
    const HangulReads& g = p.g;
    const int W = g.W, H = g.H;
    const int skip = H >= 60 ? H / 10 : 5, xskip = StemSkipOf(W, 30);
    if (H < 2) return;
    int tops = 0, a = 0;
    for (int y = 0; y < H / 2; ++y) {
        const bool top = (g.row(y) >= W / 2 && g.row(y + 1) < W / 2) ||
                         (W > 80 && g.row(y) > W / 4 && 2 * g.row(y + 1) < g.row(y));
        if (!top) continue;
        if (++tops == 2) {
            a = y;
            break;
        }
        y += skip;
    }
    if (tops != 2) return;
    const int row = (a + p.bandBottom) / 2;
    int starts = 0, s0 = -1;
    for (int x = 0; x + 2 < W; ++x)
        if (!g.ink(x, row) && g.ink(x + 1, row) && g.ink(x + 2, row)) {
            if (starts++ == 0) s0 = x;
            x += xskip;
        }
    if (starts == 2 && s0 < W / 2 && p.bandBottom - a > H / 20) p.verdict = 45;
}

// Structure 33, the initial: two stems over the final joined by a full row a few rows below their tops, or
// standing above the first wide row, are ㅂ; a ㅂ before a vertical vowel without such stems is ㅁ.
void StemsJoinedOverFinal(PartScan& p) {
    const HangulReads& g = p.g;
    const int W = g.W, H = g.H, F = p.F, d = H - F;
    const int skip = StemSkipOf(W, 30), lim = p.e[2] < kVowelAe ? 63 * W / 100 : p.secondLeft;
    const int t = p.e[3] == kNieun ? d / 2 : 7 * d / 10;
    int hits = 0, a = -1, b = -1;
    for (int x = 0; x < lim; ++x)
        if (g.col(x) >= t) {
            (hits == 0 ? a : b) = x;
            ++hits;
            x += skip;
        }
    if (hits != 2) {
        if (p.e[1] == kBieup && p.e[2] < kVowelAe && (hits == 0 || (hits == 1 && a < 10))) p.verdict = 44;
        return;
    }
    int ya = 0;
    for (int y = H - 1; y > F; --y)
        if (g.ink(a, y) || g.ink(a + 1, y)) {
            ya = y;
            break;
        }
    int y0 = ya;
    for (int y = H - 1; y > H / 2; --y)
        if (g.ink(b, y) && y < ya + 3) {
            y0 = y;
            break;
        }
    int yj = -1, yw = 0;
    for (int y = y0; y > F; --y) {
        if (yw == 0 && g.row(y) > W / 2) yw = y;
        if (RowJoins(g, y, a, b)) {
            yj = y;
            break;
        }
    }
    if (yj >= 0) {
        if (y0 <= 0) return;
        if (yj >= 1) {
            const int gap = std::max(H / 12, H > 40 ? 5 : 3);
            if (gap <= y0 - yj && y0 - yj < 0.4 * d) {
                p.verdict = 45;
                return;
            }
        }
    }
    const int s = H >= 100 ? H / 20 : 5;
    if (y0 > 0 && yw >= 1 && y0 - yw >= s) p.verdict = 45;
}

// Structure 33, the final: the bar edges in the lower half and the right ends of the stacked bars tell
// whether the final is ㅂ.
void StackedRightEnds(PartScan& p) {
    const HangulReads& g = p.g;
    const int W = g.W, H = g.H, F = p.F, E1 = p.e[1];
    const int skip = H >= 40 ? H / 10 : 3;
    int r = 0;
    if (F < p.rowMark) {
        int m = 0;
        for (int y = 0; y < F / 2; ++y)
            m = std::max(m, g.row(y));
        r = F > 1 ? 4 * m : 0;
    } else {
        r = 3 * p.rowPeak;
    }
    int t = r / 5;
    if (H < 4) return;
    int edges = 0, b1 = 0, b2 = 0;
    for (int y = 1; y < H / 2; ++y) {
        const bool edge = (g.row(y - 1) > t && g.row(y) > t && g.row(y + 1) <= t) ||
                          (W > 100 && g.row(y) > W / 4 && 2 * g.row(y + 1) < g.row(y));
        if (!edge) continue;
        if (edges++ == 0) {
            if (g.row(y) < g.row(y - 1)) {
                b1 = y - 1;
                t = 8 * g.row(y - 1) / 10;
            } else {
                b1 = y;
                t = 8 * g.row(y) / 10;
            }
            y += skip;
        } else {
            b2 = g.row(y - 1) < 6 * g.row(y) / 5 ? y : y - 1;
            break;
        }
    }
    if (edges < 2) return;
    int gRow = b1;
    for (int y = b1 + 1; y < b2; ++y)
        if (gRow == b1 || g.row(y) < g.row(gRow)) gRow = y;
    int e = -1;
    for (int x = 0; x + 2 < W; ++x)
        if (g.ink(x, gRow) && g.ink(x + 1, gRow) && !g.ink(x + 2, gRow)) {
            e = x + 1;
            break;
        }
    if (e < 1) return;
    int len = 0;
    for (int x = e; x >= 1 && g.ink(x, gRow); --x)
        ++len;
    const int k = W >= 81 ? 8 : W >= 56 ? 6 : W >= 40 ? 5 : 4;
    const int Y = std::max(F, b2 + k);
    const int m = std::max(g.row(b1), g.row(b2)), t9 = 9 * m / 10, tol = W < 60 ? W / 10 : 5;
    int n = 0, s = Y;
    for (int y = b2; y < Y; ++y) {
        const bool takes = g.row(y) >= m / 8 && ((g.row(y) <= t9 && g.row(y + 1) <= t9) ||
                                                 (E1 == kGiyeok && g.ink(0, y) && g.ink(1, y)));
        if (!takes) continue;
        int found = -1;
        for (int x = std::max(e - 5, 0); x + 2 < W + 1; ++x) {
            if (!(g.ink(x, y) && g.ink(x + 1, y) && !g.ink(x + 2, y) &&
                  (g.ink(x, y - 1) || g.ink(x + 1, y - 1))))
                continue;
            if (x >= 2 && len >= 4 && g.ink(x - 1, y - 1) && W >= 26 && W < H && !g.ink(x - 1, y)) continue;
            found = x;
            break;
        }
        const int e2 = found >= 0 ? found + 1 : W, delta = e2 - e;
        if (std::abs(delta) > tol) {
            if (n > 0) {
                s = y;
                break;
            }
            continue;
        }
        if ((delta >= -1 && E1 == kIeung) || (std::abs(delta) <= 1 && W <= 29) ||
            (std::abs(delta) <= 2 && W >= 30 && E1 != kIeung) ||
            (delta >= -3 && delta <= 2 && W >= 40 && E1 != kIeung) ||
            (std::abs(delta) <= 5 && E1 != kIeung && W > 99))
            ++n;
    }
    if (b2 >= Y) n = 0, s = b2;
    if (OneOf(E1, {kGiyeok, kRieul, kKieuk, kTieut}) && std::abs(F - b2) <= 2 && g.row(Y) > g.row(gRow)) {
        p.verdict = 44;
        return;
    }
    if (W < 30 && n >= 2) {
        const bool rising = g.row(s) < g.row(s + 1) && g.row(s + 1) < g.row(s + 2) && g.row(s + 2) >= t9;
        p.verdict =
            (E1 == kRieul || (E1 == kTieut && p.e[2] == kVowelI && p.e[3] == kMieum)) && rising ? 44 : 45;
        return;
    }
    if (W >= 30 && W <= 55) {
        if (n >= 3) p.verdict = 45;
        return;
    }
    const float ratio = static_cast<float>(W) / static_cast<float>(H);
    if ((ratio > 1.3f && H < 60 && n >= 3) || (W >= 56 && W <= 80 && n >= 4)) {
        p.verdict = 45;
        return;
    }
    if (W >= 81 && n >= 5) {
        if (W <= 120) {
            p.verdict = 45;
            return;
        }
        int count = 0;
        for (int x = e; x >= 0 && g.ink(x, s - 1); --x)
            ++count;
        p.verdict = count > 3 * W / 10 ? 44 : 45;
        return;
    }
    if (W >= 81 && n >= 3 && n < 5 && F - b2 > F / 3) p.verdict = 45;
}

// Structure 21, a ㅂ: two stems joined by a full row close under the top of the right one (within a fifth of
// the tallest column, a quarter in a tall glyph) have no posts above the join: ㅁ.
void StemsJoinedHigh(PartScan& p) {
    const HangulReads& g = p.g;
    const int W = g.W, H = g.H;
    const int lim = 63 * W / 100, skip = StemSkipOf(W, 30);
    int m = 0;
    for (int x = 0; x <= lim - 3; ++x)
        m = std::max(m, g.col(x));
    const int t = 4 * m / 5;
    int stems = 0, a = -1, b = -1;
    for (int x = 0; x < lim; ++x)
        if (g.col(x) > t && (x == 0 || g.col(x - 1) < t)) {
            (stems == 0 ? a : b) = x;
            ++stems;
            x += skip;
        }
    if (stems != 2) return;
    const bool tall = H >= 1.4 * W;
    int y1 = 0;
    for (int y = H - 1; y > H / 2; --y) {
        const bool hit = tall ? g.ink(b, y) && g.ink(b + 1, y) && (g.ink(b - 1, y) || g.ink(b + 2, y))
                              : g.ink(b, y) || g.ink(b + 1, y);
        if (hit) {
            y1 = y;
            break;
        }
    }
    int y2 = 0;
    for (int y = y1; y > H / 2; --y) {
        bool joins = true;
        for (int x = a; x <= b && joins; ++x)
            joins = g.ink(x, y) && (g.ink(x, y - 1) || g.ink(x, y + 1));
        if (joins) {
            y2 = y;
            break;
        }
    }
    if (y1 >= 1 && y2 >= 1 && y1 - y2 + 1 < (tall ? (m + 1) / 4 : m / 5)) p.verdict = 44;
}

// The legs under a horizontal vowel's band: two ink starts in the row where the legs of ㅂ stand.
void LegsUnderBand(PartScan& p) {
    const HangulReads& g = p.g;
    const int W = g.W, H = g.H, r = p.r, E2 = p.e[2];
    const int t0 = std::max(2 * W / 5, g.row(1));
    int from = 1, to = H / 2;
    if (r == 1) {
        from = p.bandTop + (p.bandTop - p.bandBottom > 2 ? H / 20 : H / 10);
        to = H - 2;
    }
    if (from >= to) return;
    int bars = 0, u = 0, v = 0;
    for (int y = from; y < to; ++y) {
        if (!(g.row(y) >= 0.95 * t0 && (y == from || g.row(y - 1) < 0.95 * t0))) continue;
        const int row = g.row(y + 2) < g.row(y + 1) ? y + 1 : y + 2;
        if (bars++ == 0) {
            u = row;
            y += H / 10;
        } else {
            v = row;
            break;
        }
    }
    if (bars < 2) return;
    if (!(r == 1 || (r == 3 && v < p.bandBottom))) return;
    int gRow = u;
    for (int y = u; y < v; ++y)
        if (g.row(y) < g.row(gRow)) gRow = y;
    const int s = g.row(gRow) >= 12 ? g.row(gRow) / 2 : 5;
    int starts = 0, f = 0;
    for (int x = 0; x < W - 2; ++x)
        if (!g.ink(x, gRow) && g.ink(x + 1, gRow) && g.ink(x + 2, gRow)) {
            if (starts++ == 0) f = x;
            x += s;
        }
    int L = 0;
    for (int x = f + 1; x < W && g.ink(x, gRow); ++x)
        ++L;
    int right = W / 2;
    for (int x = W / 2; x < W; ++x)
        if ((g.ink(x - 2, gRow) && g.ink(x - 1, gRow) && !g.ink(x, gRow)) || (x == W - 1 && g.ink(x, gRow)))
            right = x;
    if (starts != 2) return;
    const int d = v - u;
    int k = H < 90 && W < H + 3 ? std::min(v + 2 * d / 7, H - 1) : std::min(v + 3 * d / 7, H - 1);
    const int M = std::max(g.row(u), g.row(v));
    const bool round3 = E2 == kVowelU && r == 3;
    const int T =
        round3 ? 19 * M / 20 : (g.row(u) < 3 * W / 5 && g.row(v) < 3 * W / 5 ? 5 * M / 6 : 3 * M / 4);
    bool settled = false;
    if (g.row(k) > T && k < H - 2) {
        for (int i = k + 1; i <= k + 5 && i <= H - 2; ++i) {
            if (round3) {
                if (g.row(k) - g.row(i) > W / 10 && g.row(k) - g.row(i + 1) > W / 10) {
                    const bool next =
                        std::abs(g.row(i) - g.row(i + 1)) <= std::abs(g.row(i - 1) - g.row(i)) &&
                        (L <= g.row(i + 1) || g.row(i) < 2 * L);
                    k = next ? i + 1 : i;
                    break;
                }
            } else if ((g.row(i) < T || g.row(k) - g.row(i) > W / 4) &&
                       (g.row(i) - g.row(i + 1) < g.row(i + 1) / 2 || 2 * g.row(i) < g.row(k))) {
                k = i;
                break;
            }
        }
        settled = true;
    } else if (g.row(k) < 2 * T / 3 || k < H - 2) {
        settled = true;
    }
    int legs = 0, thinStarts = 0, p1 = 0;
    bool nearFlag = false;
    for (int x = std::max(f - (W < 77 ? W / 7 : 10), 0); x <= right; ++x) {
        if (!(!g.ink(x, k) && g.ink(x + 1, k) && g.ink(x + 2, k))) continue;
        bool counts = false;
        if (E2 == kVowelU) {
            int run = 0;
            for (int c = x + 1; c < W && g.ink(c, k); ++c)
                ++run;
            counts = 4 * run >= 3 * L;
        } else {
            counts = L < 4 || g.ink(x + 3, k);
            if (!counts) ++thinStarts;
        }
        if (!counts) continue;
        if (legs == 0) {
            p1 = x + 1;
            ++legs;
        } else if (legs == 1) {
            ++legs;
        } else if (std::abs(x - (right - L)) <= W / 8) {
            nearFlag = true;
        } else {
            ++legs;
        }
        x += s;
    }
    if (r == 3 && legs == 2 && E2 == kVowelU && nearFlag) {
        p.verdict = g.row(gRow) <= g.row(k) ? 45 : 44;
        return;
    }
    if (legs >= 2 && !(legs == 2 && r == 3 && nearFlag && p.bandBottom - k <= 2)) {
        if (legs == 2) {
            if (std::abs(p1 - f) > W / 10) {
                p.verdict = r == 1 && W > 80 ? 45 : 44;
                return;
            }
            if (thinStarts > 2 && g.row(k + 1) == 0) {
                p.verdict = 44;
                return;
            }
        }
        if (settled || r != 1) return;
    }
    p.verdict = 44;
}

// Structure 33, a ㅂ: the strokes met over the final beside the peak column decide whether ㅂ's legs are
// there; without them the part is ㅁ.
void LegsOverFinal(PartScan& p) {
    const HangulReads& g = p.g;
    const int W = g.W, H = g.H, F = p.F, E1 = p.e[1];
    const int cpx = p.colPeakX;
    const int c = cpx > 9 * W / 10 ? cpx - W / 4 : cpx > W / 2 ? cpx - W / 5 : cpx + W / 5;
    const int skipY = H >= 48 ? H / 8 : 5, skipX = W >= 60 ? W / 10 : 5;
    if (F < 1) return;
    int strokes = 0, s1 = 0, s2 = 0;
    for (int y = 0; y < F && y + 5 < H; ++y) {
        bool dense = false;
        for (int k = 1; k <= 5; ++k)
            dense = dense || g.row(y + k) > 2 * p.rowPeak / 5;
        const bool hit =
            dense && (y + 2 < F || W > 30) && (!g.ink(c, y) || y == 0) && g.ink(c, y + 1) &&
            ((g.ink(c - 1, y + 1) && g.ink(c + 1, y + 1)) || (g.ink(c, y + 2) && g.ink(c, y + 3)));
        if (!hit) continue;
        const int row = g.row(y + 1) <= g.row(y + 2) ? y + 2 : y + 1;
        (strokes == 0 ? s1 : s2) = row;
        if (++strokes > 2) return;
        y += skipY;
    }
    if (strokes != 2) return;
    int gRow = s1;
    for (int y = s1; y < s2; ++y)
        if (g.row(y) < g.row(gRow)) gRow = y;
    if (g.row(gRow) < 2) return;
    int start = -1;
    for (int x = 0; x < W; ++x)
        if ((x == 0 || !g.ink(x, gRow)) && g.ink(x + 1, gRow) && (H < 32 || g.ink(x + 2, gRow)) &&
            (g.col(x + 1) > 3 || (x >= W / 4 && W < 50))) {
            start = x;
            break;
        }
    if (start < 0) return;
    int th = 0, endL = start;
    for (int x = start; x < W; ++x) {
        if (x >= 2 && g.ink(x - 2, gRow) && g.ink(x - 1, gRow) && !g.ink(x, gRow) && !g.ink(x + 1, gRow)) {
            endL = x - 1;
            break;
        }
        if (g.ink(x, gRow) || (g.ink(x, gRow + 1) && g.ink(x, gRow - 1))) ++th;
    }
    int right = 0;
    for (int x = W - 1; x >= 1; --x)
        if (g.ink(x, gRow) && g.ink(x - 1, gRow)) {
            right = x;
            break;
        }
    int k = s2;
    const int m = std::max(g.row(s1 + 1), g.row(s2 + 1));
    const int T = g.row(s1 + 1) < 3 * W / 5 && g.row(s2 + 1) < 3 * W / 5 ? 3 * m / 4 : 5 * m / 6;
    if (g.row(s2 + 1) >= T || g.row(s2) >= T) {
        const int count = std::max(7, F - s2);
        for (int i = s2 + 1; i <= s2 + count && i < H; ++i) {
            if (((g.row(i) <= T && g.row(i + 1) <= T + 2) || g.row(s2) - g.row(i) > W / 4) &&
                (g.row(i) - g.row(i + 1) <= g.row(i) / 2 || 2 * g.row(i) < g.row(s2))) {
                const bool next = (th / 2 + g.row(i + 1) < g.row(i) || (th < F - 1 - i && E1 != kRieul)) &&
                                  5 * th / 2 < g.row(i) && (g.row(i + 1) == 0 || g.row(i + 1) >= 5);
                k = next ? i + 1 : i;
                break;
            }
        }
    }
    if (E1 != kSios && th < k - s2 && (s2 - s1) / 2 < k - s2 && W < 45 && H < 1.05 * W) --k;
    const int reach = W < 66 ? W / 6 : 10;
    int legs = 0, p1 = 0, p2 = 0;
    bool nearFlag = false;
    for (int x = std::max(start - reach, 0); x < std::min(right + reach, W); ++x) {
        bool leg = false;
        int at = 0;
        if (th < 4) {
            leg = g.ink(x, k) && g.ink(x + 1, k) && (!g.ink(x + 2, k) || x + 1 == W - 1) &&
                  (g.ink(x + 1, k - 1) || g.ink(x, k - 1));
            at = x + 1;
            if (leg && legs == 0 && !(x + 1 - endL < (right - endL + 4) / 4)) {
                legs = 0;
                continue;
            }
        } else {
            leg = (g.ink(x, k) || (g.ink(x, k - 1) && g.row(k - 1) - g.row(k) < th)) && g.ink(x + 1, k) &&
                  (g.ink(x + 2, k) || (g.ink(x + 2, k - 1) && g.row(k - 1) < 3 * th)) &&
                  ((!g.ink(x + 3, k) && (!g.ink(x + 3, k + 1) || !g.ink(x + 4, k + 1))) || x + 3 == W - 1 ||
                   x + 2 == W - 1) &&
                  !(x + 4 < endL && g.ink(x + 4, k));
            at = x + 2;
        }
        if (!leg) continue;
        if (legs == 0) {
            p1 = at;
            ++legs;
        } else if (legs == 1) {
            p2 = at;
            ++legs;
        } else if (th >= 4 && std::abs(at - right) <= W / 8) {
            p2 = at;
            nearFlag = true;
        } else {
            ++legs;
        }
        x += skipX;
    }
    if (legs < 2) {
        p.verdict = 44;
        return;
    }
    bool fortyFour = false;
    if (legs == 2)
        fortyFour = th / 2 < endL - p1 || (p1 - endL > W / 10 && W < 80) || std::abs(p2 - right) > W / 8 ||
                    ((p1 <= start + 1 || nearFlag) && E1 == kIeung && std::abs(k - F) < 2) ||
                    (g.row(F) == 0 && std::abs(F - k) < H / 15 && 2 < th && th < 15) ||
                    (g.row(k) < 3 * th / 2 && 3 < th && th < 10 && W > 50);
    fortyFour = fortyFour ||
                (th >= 6 && !g.ink(p1, k + 1) && !g.ink(p1 - 1, k + 1) && !g.ink(p2, k + 1) &&
                 !g.ink(p2 - 1, k + 1) && H <= 119) ||
                (th <= 4 && g.ink(p1 + 1, k + 1) && g.ink(p1 + 2, k + 1) && E1 == kHieuh &&
                 g.row(k - 1) >= 2 * W / 3);
    if (!fortyFour && 3 <= th && th <= 10 && p1 > 2 && g.ink(p2 - 1, k + 1) && g.ink(p2, k + 1) &&
        3 * th <= g.row(k - 1) && std::abs(g.row(k - 2) - g.row(k - 1)) < 3) {
        bool blank = true;
        for (int x = p1 - 3; x <= p1; ++x)
            blank = blank && !g.ink(x, k + 1);
        fortyFour = blank;
    }
    if (!fortyFour && 8 <= th && th <= 19 && nearFlag && std::max(H, W) >= 101 &&
        !(std::abs(g.row((k + F) / 2) - g.row(k)) <= 4 * g.row(k) / 15 && g.row(F) <= right - endL))
        fortyFour = true;
    if (fortyFour) p.verdict = 44;
}

}  // namespace

// For a part read as ㅁ (44), and a small ㅂ over ㅅ: the test for the structure and part may find ㅂ (45).
void HangulPartTest44Or45(PartScan& p) {
    switch (p.e[0]) {
        case 21:
            return StemsJoinedLow(p);
        case 32:
            return TwoBarTops(p);
        case 33:
            if (p.r == 1) return StemsJoinedOverFinal(p);
            if (p.r == 3) return StackedRightEnds(p);
            return;
        default:
            return;
    }
}

// Read as ㅂ (45): the test for the syllable's structure may find ㅁ (44).
void HangulPartTest45Or44(PartScan& p) {
    switch (p.e[0]) {
        case 21:
            return StemsJoinedHigh(p);
        case 32:
            return LegsUnderBand(p);
        case 33:
            return LegsOverFinal(p);
        default:
            return;
    }
}

}  // namespace ocr
