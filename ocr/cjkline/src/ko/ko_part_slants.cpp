// Shape tests of the Hangul verifier's third check for slanted strokes (44 or 47): the extent of the ink is
// traced line by line, and a stroke that keeps widening in one direction is slanted; and for bar pairs (44
// or 52): where the ink starts in two wide bars and in the thin row between them.
#include <algorithm>
#include <cstdlib>

#include "ko_codes.h"
#include "ko_part_tests.h"

namespace ocr {

void FindRunStart(const HangulReads& g, int first, int end, int row, int* x, int mode) {
    for (int c = first; c < end; ++c)
        if (g.ink(c, row) && g.ink(c + 1, row) && (mode == 1 || g.ink(c + 2, row))) {
            *x = c;
            return;
        }
}

namespace {

struct Slant {
    int growth = 0, steady = 0, other = 0, reference = 0;
    bool flag = false;
};

// Structure 21: the initial's ink is traced column by column from its left stem; a stroke whose extent keeps
// growing is the slant of ㅅ.
bool StemColumns(PartScan& p) {
    const HangulReads& g = p.g;
    const int W = g.W, H = g.H;
    const int goal = W / 30 + 3;
    int xe = p.e[2] >= kVowelAe && p.secondLeft >= 1 ? p.secondLeft / 2
                                                     : (p.mainLeft > 0 ? 2 * p.mainLeft / 3 : W / 3);
    int x0 = 0, m = 0;
    for (int x = 0; x < W / 4; ++x) {
        if (x0 == 0 && g.col(x) > H / 5) x0 = x;
        m = std::max(m, g.col(x));
    }
    Slant s;
    int prevLo = H, prevHi = -1;
    for (int x = x0; x < xe; ++x) {
        int lo = H, hi = -1;
        for (int r = 1; r <= H - 2; ++r) {
            if ((r == 1 || !g.ink(x, r - 1)) && g.ink(x, r) && g.ink(x, r + 1)) {
                const int v = g.ink(x + 1, r) || g.ink(x - 1, r) ? r : r + 1;
                if (v < lo) lo = v;
            }
            if (r > hi && g.ink(x, r - 1) && g.ink(x, r) && (!g.ink(x, r + 1) || r == H - 2)) {
                if (r == H - 2 && g.ink(x, r + 1))
                    hi = H - 1;
                else
                    hi = !g.ink(x + 1, r) && !g.ink(x - 1, r) ? r - 1 : r;
            }
        }
        const int extent = hi - lo, d = extent - s.reference;
        const bool grows = d >= 1 && hi > prevHi && !(prevLo <= lo && d < 3);
        if (grows) {
            if (s.growth == 0 && m > H / 2 &&
                (hi > 3 * H / 4 || lo < 2 * H / 9 || (lo >= 9 * H / 20 && extent > 7)) &&
                (x == 0 || g.col(x) < 5 * g.col(x - 1) / 2)) {
                s.growth = 0;
                break;
            }
            if ((d >= s.reference / 2 && s.growth == 1 && H > 90 && s.reference > H / 3) ||
                (prevLo - lo < 2 && hi - prevHi > (H + 1) / 6))
                break;
            ++s.growth;
            s.reference = extent + H / 75;
            if (s.growth >= goal && s.steady < goal) s.flag = true;
        } else if (d >= -2 && d <= 0 && s.growth > 0) {
            s.steady = s.steady == 0 ? 2 : s.steady + 1;
            if (s.steady >= goal && s.growth < goal) s.flag = false;
        } else if (d >= 1) {
            ++s.other;
            s.reference = extent;
        } else if (d < -2 && s.growth > 0) {
            break;
        }
        prevLo = lo, prevHi = hi;
    }
    if (p.e[1] == kMieum && W < 30 && s.flag && 2 * s.growth <= s.steady) {
        s.flag = false;
    } else if (W < 30) {
        if (s.steady < goal && s.growth < goal && s.other >= xe / 2) s.flag = true;
    } else if (W <= 39) {
        if (s.other >= xe / 2 && s.growth < 4 && s.steady < 4) s.flag = true;
    }
    return s.flag;
}

// Structure 32, the final: the same column trace over the final's rows below the vowel's band.
bool FinalZoneColumns(PartScan& p) {
    const HangulReads& g = p.g;
    const int W = g.W, H = g.H, Z = p.bandBottom;
    const int n = Z < 24 ? Z / 12 + 1 : 2, goal = W / 35 + 4;
    Slant s;
    int pending = 0, back = 0, prevHi = -1, stopped = 6 * W / 10;
    for (int x = 0; x < 6 * W / 10; ++x) {
        int lo = H, hi = -1;
        for (int k = 0; k + 1 < Z; ++k) {
            if (k == 0) {
                if ((g.ink(x, 0) || (x >= 2 && g.ink(x - 1, 0) && g.ink(x - 2, 0))) && g.ink(x, 1))
                    lo = !g.ink(x + 1, 0) && !g.ink(x - 1, 0) ? 1 : 0;
            } else if (k < lo && k < H - 1 && !g.ink(x, k) && g.ink(x, k + 1) && g.ink(x, k + 2)) {
                lo = !g.ink(x + 1, k + 1) && !g.ink(x - 1, k + 1) ? k + 2 : k + 1;
            }
            if (k > hi && k < H - 1 && g.ink(x, k) && !g.ink(x, k + 1))
                hi = !g.ink(x + 1, k) && !g.ink(x - 1, k) ? k - 1 : k;
        }
        if (g.ink(x, H - 1) && g.ink(x, H - 2) && Z >= H) hi = H - 1;
        const int extent = hi - lo, d = extent - s.reference;
        if (extent > n && d > 0 && hi > prevHi) {
            if (s.growth == 0 && lo >= Z / 2) {
                stopped = x;
                break;
            }
            if (s.steady >= 1 && s.steady <= 3 && (d > 1 || (d == 1 && pending > 0 && lo != 0))) {
                s.growth += s.steady;
                s.steady = 0;
            }
            s.growth += pending + 1;
            pending = 0;
            s.reference = extent;
            if (s.growth >= goal && s.steady < goal) s.flag = true;
        } else if (d >= -1 && d <= 0 && s.growth > 0) {
            ++s.steady;
            if (s.steady >= goal && s.growth < goal) s.flag = false;
        } else if (d >= 1 && hi == prevHi) {
            ++pending;
            s.reference = extent;
        } else if (d >= 1 && hi < prevHi) {
            if (++back >= 2 && pending > 2) {
                stopped = x;
                break;
            }
        } else if (d < -2 && s.growth > 0) {
            stopped = x;
            break;
        }
        prevHi = hi;
    }
    if (p.e[3] == kMieum) {
        if (s.flag && s.steady >= 5 * s.growth / 2 && pending == 0)
            s.flag = false;
        else if (stopped < W / 2 && s.growth >= W / 30 + 3 && s.steady + 1 < s.growth)
            s.flag = true;
    }
    return s.flag;
}

// The column the row trace of the initial stops before: the vowel's band leaves the whole width, a vertical
// vowel stops it at its stroke, a compound vowel at its right stroke.
int InitialRowLimit(const PartScan& p) {
    const HangulReads& g = p.g;
    const int H = g.H, s = p.e[0];
    switch (s) {
        case 22:
        case 32:
            return g.W;
        case 31: {
            if (p.e[3] < kVowelAe) return p.colPeakX - 3;
            bool low = false;
            for (int x = p.colPeakX - 3; x >= 0; --x) {
                if (g.col(x) < H / 2) {
                    if (low && g.col(x + 1) > H / 2) return x;
                    low = true;
                }
            }
            return 0;
        }
        case 33:
            if (p.e[2] <= kVowelI) return p.mainLeft;
            if (p.e[2] <= kVowelYeo) return p.mainLeft - 3;
            return p.secondLeft > 0 ? p.secondLeft - 2 : p.mainLeft - 3;
        case 42:
            return p.colPeakX - 3;
        default:
            return 0;
    }
}

// The initial traced row by row from the top: ink whose left and right ends spread outward row after row is
// the two legs of ㅅ; steady ends are ㅁ's sides.
bool InitialRows(PartScan& p) {
    const HangulReads& g = p.g;
    const int W = g.W, H = g.H, s = p.e[0], E1 = p.e[1], E2 = p.e[2];
    int minStep = W < 45 ? W / 15 : 2;
    const bool banded = s == 22 || s == 32;
    const int xs = banded ? W : W / 3, xl = InitialRowLimit(p);
    const int yl = banded ? std::min(H / 2, p.bandTop) : std::min(H / 2, p.F);
    const int su = banded ? H / 30 : H / 50;
    const bool em = E1 == kMieum || p.verdict == 44;
    int growth = 0, steady = 0, pending = 0, lastD = 0, ye = yl;
    bool half = false;
    for (int y = H - 1; y > yl; --y) {
        ye = y;
        int left = W, right = 0;
        for (int x = 0; x < xl; ++x) {
            if (x == 0 && g.col(0) < H - 2 && g.col(1) < H - 2 && g.ink(0, y) && g.ink(1, y))
                left = !g.ink(0, y - 1) && (y == H - 1 || !g.ink(0, y + 1)) ? 1 : 0;
            else if (x < left && x + 2 < W && g.col(x + 1) < H - 2 && g.col(x + 2) < H - 2 && !g.ink(x, y) &&
                     g.ink(x + 1, y) && g.ink(x + 2, y))
                left = g.ink(x + 1, y - 1) || (y < H - 1 && g.ink(x + 1, y + 1)) ? x + 1 : x + 2;
            if (left == W && x > xs) break;
            if (right + 3 < x && x + 2 < W && g.ink(x, y) && g.ink(x + 1, y) && !g.ink(x + 2, y)) {
                right = x + 1;
                if (s == 33 && em && (E2 == kVowelEo || E2 == kVowelYeo) && xl - x < 5) right = xl;
            }
        }
        const bool evaluate = right > 2 * minStep / 3 && (((s == 31 || s == 33 || s == 42) && right < xl) ||
                                                          (banded && right > 2 * W / 5));
        if (right == 0) {
            if (s == 33 && em && (E2 == kVowelYeo || E2 == kVowelE)) {
                if (g.row(y) > W / 2) ++steady;
            } else if (growth > 0 && lastD <= 2 * H / 3 && g.row(y) == 0) {
                break;
            }
            continue;
        }
        if (!evaluate) continue;
        const int width = right - left, d = width - minStep;
        lastD = d;
        if (d < 1) {
            if (minStep < 3 || d < -1) {
                if (growth == 0 || d > -3) {
                    if (s == 33 && em && E2 == kVowelYeo) ++steady;
                } else if (!(E1 == kMieum && E2 == kVowelYeo && width >= minStep - 3)) {
                    break;
                }
            } else if (steady > 0) {
                ++steady;
            } else {
                growth += pending;
                pending = 0;
                steady = 2;
            }
            continue;
        }
        minStep = width;
        if (s == 33) {
            if (left < 2 * xl / 5 && growth == 0) {
                growth = 1;
            } else if (d >= 2 && steady >= 1 && steady <= 3 &&
                       !(E1 == kMieum && (E2 == kVowelEo || E2 == kVowelYeo))) {
                growth += steady;
                steady = 0;
            } else {
                ++growth;
            }
        } else if (s == 32 && E1 == kMieum) {
            if (d == 1) {
                if (half) growth += 1 + pending, pending = 0;
                half = !half;
            } else {
                growth += 1 + pending;
                pending = 0;
            }
        } else if (s == 32) {
            if (d >= 2 && steady > 0) {
                growth += steady;
                steady = 0;
            } else {
                ++growth;
            }
        } else {
            ++growth;
        }
    }
    const int mn = std::min(W, H);
    if (s == 22 && ((ye > 11 * (p.bandTop + H) / 20 && E2 > kVowelYo) || (ye > 4 * H / 5 && E2 < kVowelEu)))
        return false;
    if ((steady <= growth && growth >= su + 4) ||
        ((s == 31 || s == 32 || s == 33) && mn < 21 && steady - 2 <= growth && growth > 2))
        return true;
    if ((s == 31 || s == 32 || s == 33 || (s == 42 && mn < 41)) && mn < 41 && steady - 2 <= growth &&
        growth >= H / 40 + 4)
        return true;
    if (s == 33 && E2 == kVowelYeo && mn <= 30 && steady - 3 <= growth && growth > 3) return true;
    if ((s == 32 || s == 22) && mn > 24 && E2 > kVowelYo) {
        const int q = H - p.bandTop > 18 ? (H - p.bandTop + 1) / 4 : 4;
        if (growth >= q)
            return !((g.row(ye - 2) == 0 || g.row(ye - 3) == 0) && 3 * growth / 2 <= steady && E1 == kMieum);
    }
    if (W < 25 && growth > 4) return !(s == 33 && E2 == kVowelYeo && 6 * growth / 5 < steady);
    return growth <= 2 && steady <= 3 && E1 == kSios;
}

// Structure 33, the final: the row trace over the final's rows.
bool FinalZoneRows(PartScan& p) {
    const HangulReads& g = p.g;
    const int W = g.W, F = p.F;
    int growth = 0, steady = 0, reference = 0, pe = -100, prevLeft = W, prevRight = 0, rows = 0, extent = 0;
    for (int y = 0; y < F; ++y) {
        rows = y;
        int left = W, right = 0;
        if (g.ink(0, y) && g.ink(1, y)) left = -1;
        for (int x = 0; x < W && left != -1; ++x) {
            if (x < left && !g.ink(x, y) && g.ink(x + 1, y) && g.ink(x + 2, y)) {
                if (prevLeft == -1 && x >= W / 2) continue;
                left = x;
            }
            if (left == W && x > g.H) break;
        }
        for (int x = W - 3; x > right && x >= 0; --x) {
            if (x == W - 3 && g.ink(x, y) && g.ink(x + 1, y) && g.ink(x + 2, y)) {
                right = x + 2;
                break;
            }
            if (g.ink(x, y) && g.ink(x + 1, y) && !g.ink(x + 2, y)) {
                right = y > 0 && (g.ink(x + 1, y + 1) || g.ink(x + 1, y - 1)) ? x + 1 : x;
                break;
            }
        }
        extent = right - left;
        const int d = extent - reference;
        if (d < 1 || extent <= W / 6) {
            if ((reference >= 1 && (d == -1 || d == 0)) || extent == pe || extent == pe - 1)
                steady = steady == 0 ? 2 : steady + 1;
            else if (growth > 0 && d < -2)
                break;
        } else {
            if (prevLeft - left < 3 && right - prevRight > (W > 54 ? W / 5 : 10) && pe > W / 6) break;
            if (steady > 0 && steady < std::min(growth, 5) && d > 1 && right > prevRight && left < prevLeft) {
                growth += steady - 1;
                steady = 0;
            }
            ++growth;
            reference = extent;
        }
        pe = extent, prevLeft = left, prevRight = right;
    }
    if (growth - steady < 3 && (growth < F / 3 || (p.e[3] == kMieum && growth < (F + 1) / 2))) {
        for (int r = F - 1; r >= 2; --r) {
            if (!(g.row(r) >= W / 2 || (g.row(r) >= W / 3 && 2 * g.row(r + 1) < g.row(r)))) continue;
            if (std::abs(g.row(r) - g.row(r - 1)) < 3 && std::abs(g.row(r) - g.row(r - 2)) < 4 &&
                !(g.ink(0, r) && g.ink(1, r)) && !g.ink(W - 1, r) && !g.ink(W - 2, r))
                return false;
            break;
        }
    }
    if (steady < growth && growth > (F + 1) / 5 && (rows <= 0.8 * F || growth >= F / 2)) return true;
    if (growth == steady && growth > (F > 14 ? F / 5 : 3) && rows <= 0.8 * F) return true;
    if (growth <= (F > 11 ? F / 4 : 3)) return false;
    if (rows < F - 1) {
        const int a = g.row(rows), b = g.row(rows + 1);
        if ((rows >= 4 * F / 5 && extent <= reference - 6 && !(a - b < 5 && extent > reference / 2)) ||
            3 * b / 2 <= a || 1.5 * growth < steady || reference <= W / 2 || W > 119)
            return false;
    }
    if (rows == F - 2 &&
        ((g.row(rows) - g.row(rows + 1) < 3) ||
         (p.e[3] == kMieum && (growth < steady - 1 || (steady >= (F + 1) / 2 && growth < 5)))))
        return false;
    return true;
}

// Structure 42, the second final: columns of the lower half whose ink extent keeps growing are a slant.
bool LowerColumns(PartScan& p) {
    const HangulReads& g = p.g;
    const int W = g.W, H = g.H;
    int growth = 0, reference = 0;
    for (int x = 1; x < W; ++x) {
        int bottom = H, top = -1;
        if (g.ink(x, 0) && g.ink(x, 1)) bottom = -1;
        for (int y = 0; y < H / 2; ++y) {
            if (bottom != -1 && y < bottom && !g.ink(x, y) && g.ink(x, y + 1)) bottom = y;
            if (bottom == H && y > H / 4) break;
            if (y > top && g.ink(x, y) && !g.ink(x, y + 1)) top = y;
        }
        const int extent = top - bottom;
        if (extent > 2 && extent > reference) {
            if (growth >= H / 50 + 4) return true;
            ++growth;
            reference = extent + H / 100;
        }
    }
    return false;
}

}  // namespace

// ㅁ (44) or ㅅ (47): the trace for the syllable's structure and the part checked finds a slant or not.
void HangulPartTest44Or47(PartScan& p) {
    const int s = p.e[0], r = p.r;
    bool flag = false;
    if (s == 21)
        flag = StemColumns(p);
    else if (s == 32 && r == 3)
        flag = FinalZoneColumns(p);
    else if ((s == 22 || s == 31 || s == 32 || s == 33 || s == 42) && r == 1)
        flag = InitialRows(p);
    else if (s == 33 && r == 3)
        flag = FinalZoneRows(p);
    else if (s == 42 && r == 4)
        flag = LowerColumns(p);
    p.verdict = flag ? 47 : 44;
}

// ㅁ (44) or ㅍ (52): two wide bars with a thinner row between them; where the ink of that row starts against
// the bars' starts tells ㅍ's inset legs from ㅁ's sides.
void HangulPartTest44Or52(PartScan& p) {
    const HangulReads& g = p.g;
    const int W = g.W, H = g.H, s = p.e[0];
    int ys = 0, wr = 0, t = 0;
    if (s == 21 || s == 33) {
        ys = s == 21 ? 1 : H / 10 + p.F;
        wr = p.e[2] < kVowelAe ? p.mainLeft : p.secondLeft;
        t = p.e[2] < kVowelAe ? 3 * W / 5 : 3 * W / 4;
    } else if (s == 22 || s == 32) {
        ys = H / 10 + p.bandTop;
        t = W / 2;
    } else {
        return;
    }
    if (!(ys < H - 1)) return;
    int bars = 0, b1 = 0, b2 = 0, gRow = 0;
    bool gap = false;
    for (int y = H - 1; y > ys + 1; --y) {
        const int v = g.row(y);
        if (v < t) {
            gap = true;
            if (bars == 1 && v < 7 * g.row(b1) / 8 && y + 1 <= b1 - H / 10 &&
                (gRow == 0 || v < g.row(gRow))) {
                gRow = y;
                if (s == 21 && y + 1 <= H / 2 && v < wr / 5) gRow = 0;
            }
            continue;
        }
        if (bars == 0 || gap) {
            if (bars >= 2) break;
            if (s == 21 && bars == 1 && y >= H / 2) {
                gap = false;
                continue;
            }
            ++bars;
            (bars == 1 ? b1 : b2) = y;
            gap = false;
        } else if (v > g.row(bars == 1 ? b1 : b2)) {
            (bars == 1 ? b1 : b2) = y;
        }
    }
    if (bars != 2 || gRow < 1) return;
    // A bar row without a run of three ink pixels leaves nothing to compare: no verdict.
    int x1 = -1, x2 = -1, xg = W;
    FindRunStart(g, 0, W - 2, b1, &x1, 0);
    FindRunStart(g, 0, W - 2, b2, &x2, 0);
    if (x1 < 0 || x2 < 0) return;
    FindRunStart(g, 0, W, gRow, &xg, 1);
    if (s == 22 || s == 32) {
        const int d = W / 30 + 2;
        p.verdict = (xg - x1 >= d || p.e[1] == kPieup) && xg - x2 >= d ? 52 : 44;
    } else {
        const int d = wr / 20 + 2;
        p.verdict = xg - x1 < d || xg - x2 < d ? 44 : 52;
    }
}

}  // namespace ocr
