// Single-pattern shape tests of the Hangul verifier's third check (parts 50 to 56): stroke tops in a probe
// column, bars in the profiles and ink starts in the rows between them.
#include <algorithm>
#include <cstdlib>

#include "ko_codes.h"
#include "ko_part_tests.h"

namespace ocr {

namespace {

// Ink starts in row y for x in from .. to - 1: paper at x and `run` ink pixels after it; skip after each.
int InkStarts(const HangulReads& g, int y, int from, int to, int run, int skip, int* first = nullptr) {
    int n = 0;
    for (int x = from; x < to; ++x) {
        if (g.ink(x, y)) continue;
        bool ok = true;
        for (int k = 1; k <= run; ++k)
            ok = ok && g.ink(x + k, y);
        if (!ok) continue;
        if (n == 0 && first != nullptr) *first = x;
        ++n;
        x += skip;
    }
    return n;
}

int PatternSkipOf(int size) {
    return size < 30 ? 5 : size / 5;
}

// The first ink run of row y from x = from: it ends at the first paper pixel after ink.
int FirstRun(const HangulReads& g, int y, int from, int to) {
    int n = 0;
    for (int x = from; x < to; ++x) {
        if (g.ink(x, y))
            ++n;
        else if (n > 0)
            break;
    }
    return n;
}

}  // namespace

void HangulPartTest50To40(PartScan& p) {
    const HangulReads& g = p.g;
    const int W = g.W, H = g.H, s = p.e[0];
    if (s == 31 || s == 42) {
        const double f = s == 31 ? 2.0 : 1.5;
        int x = -1;
        for (int c = std::max(W / 4, 2); c < W / 2; ++c)
            if (g.col(c - 2) > f * g.col(c) || g.col(c - 2) - g.col(c) >= H / 5) {
                x = c;
                break;
            }
        if (x < 0) return;
        int tops = 0;
        const int skip = W < 30 ? 5 : W / 5;
        for (int y = std::max(H / 2, p.rowMark + H / 7); y < H; ++y)
            if (y > 1 && !g.ink(x, y) && g.ink(x, y - 1) && g.ink(x, y - 2) && g.ink(x + 1, y - 1) &&
                g.ink(x + 1, y - 2)) {
                ++tops;
                y += skip;
            }
        if (tops <= 1) p.verdict = 40;
        return;
    }
    auto top = [&](int x, int y) {
        return y > 1 && (!g.ink(x, y) || y == H - 1) && g.ink(x, y - 1) && g.ink(x, y - 2);
    };
    if (s == 21) {
        const int x0 = W < 91 && H < 91 ? W / 6 : (W > 1.25 * H ? W / 3 : W / 4);
        int tops = 0, y1 = 0;
        for (int y = H / 10; y < H; ++y)
            if (top(x0, y)) {
                if (tops == 0) y1 = y;
                ++tops;
                y = std::max(std::min(y + H / 10, H), y + 1) - 1;  // a low glyph still moves on
            }
        if (tops == 1 || (tops == 2 && y1 <= H / 2)) p.verdict = 40;
        return;
    }
    if (s == 33) {
        const int F = p.F, d = (H - F) / 10;
        int tops = 0, y1 = 0, y2 = 0;
        for (int y = F + d; y < H; ++y)
            if (top(W / 5, y)) {
                if (tops == 0) y1 = y;
                if (tops == 1) y2 = y;
                ++tops;
                y = std::max(std::min(y + d, H), y + 1) - 1;
            }
        if (tops == 1 || (tops == 2 && !(y1 >= F + (H - F) / 3 && y2 - y1 + 1 <= 0.3 * H))) p.verdict = 40;
        return;
    }
    if (s == 22 || s == 32) {
        const int start = s == 22 && p.e[2] < kVowelU ? H / 2 : p.bandTop + 2;
        int yb = 0;
        for (int r = H - 2; r > p.bandTop; --r)
            if (g.row(r + 1) >= W / 2 && g.row(r) < W / 2) {
                yb = r;
                break;
            }
        for (int y = start; y < yb; ++y)
            if (g.row(y) > 2 * W / 5 && FirstRun(g, y, 1, W) > 0.9 * (2 * W / 5)) return;
        p.verdict = 40;
    }
}

void HangulPartTest50To45(PartScan& p) {
    const HangulReads& g = p.g;
    const int W = g.W, F = p.F;
    g.recount(W, 0, F);
    int n = 0;
    for (int x = 0; x < W; ++x)
        if (g.col(x) > 3 * F / 5) {
            ++n;
            x += PatternSkipOf(W);
        }
    if (n == 2) p.verdict = 45;
}

void HangulPartTest51To43(PartScan& p) {
    const HangulReads& g = p.g;
    const int W = g.W, skip = PatternSkipOf(W);
    const int limit = p.e[0] == kStructVerticalFinal ? p.F : p.bandBottom;
    if (limit <= 0) return;
    const int t = W / 2 - 1;
    int bars = 0, third = -1;
    for (int y = 0; y < limit; ++y)
        if (g.row(y) >= t && (y == 0 || g.row(y - 1) < t)) {
            ++bars;
            if (bars == 3) third = y;
        }
    if (bars == 1) {
        p.verdict = 43;
        return;
    }
    if (bars < 3) return;
    int y = third;
    while (y >= 0 && g.row(y) >= t)
        --y;
    int gRow = y;
    for (; y >= 0 && g.row(y) < t; --y)
        if (g.row(y) < g.row(gRow)) gRow = y;
    const int run = W >= 35 ? 4 : 3;
    const int left = InkStarts(g, gRow, 0, t, run, skip);
    if (left == 0) {
        p.verdict = 43;
    } else if (left == 1 && W / 2 <= W - 5 && InkStarts(g, gRow, t, W - 5, run, skip) >= 1) {
        p.verdict = 43;
    }
}

void HangulPartTest51To44(PartScan& p) {
    const HangulReads& g = p.g;
    const int W = g.W, H = g.H;
    const int skipY = H < 60 ? 5 : H / 10, skipX = PatternSkipOf(W);
    if (p.bandBottom <= 0) return;
    int n = 0, y1 = 0, y2 = 0;
    for (int y = 0; y < p.bandBottom; ++y)
        if (g.row(y) > 2 * W / 5) {
            if (n == 0) y1 = y;
            if (n == 1) y2 = y;
            ++n;
            y += skipY;
        }
    if (n == 2 && W > 2 && InkStarts(g, (y1 + y2) / 2, 0, W - 2, 2, skipX) == 2) p.verdict = 44;
}

void HangulPartTest51To45(PartScan& p) {
    const HangulReads& g = p.g;
    const int W = g.W, H = g.H, F = p.F;
    const int n = static_cast<int>(0.6 * W + 0.99);
    g.recount(n, F, H);
    int a = -1, b = -1, m = 0;
    for (int x = 0; x < std::min(n, W); ++x)
        if (g.col(x) > (H - F) / 2) {
            if (a < 0) a = x;
            b = x;
            m = std::max(m, g.col(x));
        }
    int bars = 0, y1 = 0, y2 = 0;
    if (a >= 0)
        for (int y = F; y < H; ++y) {
            if (FirstRun(g, y, a, b) >= 3 * (b - a) / 5 && FirstRun(g, y, a, b) > 0) {
                ++bars;
                if (bars > 2) return;
                (bars == 1 ? y1 : y2) = y;
                y += H / 7;
            }
        }
    if (1.5 * (y2 - y1) < m) p.verdict = 45;
}

void HangulPartTest53Or47(PartScan& p) {
    const HangulReads& g = p.g;
    const int W = g.W, H = g.H, F = p.F, s = p.e[0];
    if (s == 21) {
        for (int y = H - 1; y > 0.65 * H; --y) {
            if (g.row(y) > 0.65 * W) {
                p.verdict = 53;
                return;
            }
            p.verdict = 47;
        }
        return;
    }
    int first = 1, end = 0, m = 0;
    if (s == 33) {
        end = std::max(9 * H / 20, F);
        if (F < p.rowMark) {
            for (int y = 1; y < end; ++y)
                m = std::max(m, g.row(y));
        } else {
            m = p.rowPeak;
        }
    } else if (s == 32 && p.r == 3) {
        end = p.bandBottom - 1;
        if (p.rowMark <= p.bandBottom) {
            m = p.rowPeak;
        } else {
            for (int y = 1; y < end; ++y)
                m = std::max(m, g.row(y));
        }
    } else {
        return;
    }
    const int t = 4 * m > 254 ? 50 : 4 * m / 5;
    int bars = 0, extra = 0;
    CountProfileBars(g, first, end, t, 0, &bars, &extra);
    if (bars == 2) p.verdict = 47;
}

void HangulPartTest54To40(PartScan& p) {
    const HangulReads& g = p.g;
    const int W = g.W, H = g.H, s = p.e[0];
    const int skip = PatternSkipOf(W);
    if (s == 32) {
        const int q = 4 * W / 11, h8 = H / 8, h12 = H / 12;
        for (int r = H - 1; r > H / 2; --r) {
            if (!(r >= h8 && g.row(r) >= W / 2 && g.row(r - h12) < q && g.row(r - h8) < q)) continue;
            const int y = r - h8;
            if (y <= 0 || !(W / 5 < W - 6)) return;
            int n = 0;
            for (int x = W / 5; x <= W - 7; ++x)
                if (!g.ink(x, y) && g.ink(x + 1, y) && g.ink(x + 2, y) &&
                    (W < 50 || (g.ink(x + 3, y) && g.ink(x + 4, y)))) {
                    ++n;
                    x += skip;
                }
            if (n == 1) p.verdict = 40;
            return;
        }
        return;
    }
    if (s != 21 && s != 22) return;
    for (int y = 3 * H / 4; y > H / 2; --y) {
        if (!(g.row(y) < W / 2)) continue;
        const int row = y - 2, xe = s == 21 ? p.colPeakX - 5 : W;
        if (row < 1 || !(xe > W / 5)) return;
        int n = 0;
        for (int x = W / 5; x < xe; ++x)
            if (x + 2 < W && g.ink(x, row) && g.ink(x + 1, row) && !g.ink(x + 2, row)) {
                ++n;
                x += skip;
            }
        if (n == 1) p.verdict = 40;
        return;
    }
}

void HangulPartTest54To44(PartScan& p) {
    const HangulReads& g = p.g;
    const int H = g.H;
    int n = 0;
    for (int y = H / 10 + p.bandTop; y < H; ++y)
        if (g.row(y) >= p.rowPeak / 2) {
            ++n;
            y += H / 7;
        }
    if (n == 2) p.verdict = 44;
}

void HangulPartTest54To42(PartScan& p) {
    const HangulReads& g = p.g;
    const int W = g.W, H = g.H, skip = PatternSkipOf(W);
    for (int r = H - 1; r - 1 > H / 2 && r >= 8; --r) {
        if (!(g.row(r) >= W / 2 && g.row(r - 5) < W / 2 && g.row(r - 8) < W / 2)) continue;
        const int xe = p.colPeakX - 10;
        if (r - 8 < 1 || xe < 1) return;
        int first = -1;
        if (InkStarts(g, r - 8, 0, xe, 4, skip, &first) == 1 && first < W / 4) p.verdict = 42;
        return;
    }
}

void HangulPartTest55To42(PartScan& p) {
    const HangulReads& g = p.g;
    const int W = g.W, H = g.H, s = p.e[0];
    if (s == 31 || s == 32) {
        const int skipY = H < 60 ? 5 : H / 10, skipX = PatternSkipOf(W);
        int bars = 0, b1 = 0, b2 = 0;
        for (int y = H - 1; y > H / 2; --y)
            if (g.row(y) >= W / 2 && (y == H - 1 || g.row(y + 1) < W / 2)) {
                (bars == 0 ? b1 : b2) = y;
                if (++bars == 2) break;
                y -= skipY;
            }
        if (bars != 2 || !(3 * W >= 5)) return;
        if (InkStarts(g, (b1 + b2) / 2, 0, std::min(3 * W / 5, W - 4), 3, skipX) == 1) p.verdict = 42;
        return;
    }
    if (s != 22) return;
    const int skip = PatternSkipOf(W), t = 3 * p.rowPeak / 5;
    int y5 = p.bandTop;
    for (int y = p.bandTop + 3; y < H; ++y)
        if (g.row(y) >= t && g.row(y - 1) < t) {
            y5 = y;
            break;
        }
    g.recount(W, y5, H);
    int runs = 0;
    const int limit = 4 * (H - y5) / 5;
    for (int x = 0; x < W; ++x)
        if (g.col(x) > limit && (x == 0 || g.col(x - 1) <= limit)) {
            ++runs;
            x += skip;
        }
    if (runs == 1) p.verdict = 42;
}

void HangulPartTest55To44(PartScan& p) {
    const HangulReads& g = p.g;
    const int W = g.W, H = g.H, F = p.F, s = p.e[0];
    int lim = 3 * W / 4;
    if (p.e[2] > kVowelYeo && p.secondLeft < lim) lim = p.secondLeft;
    if (s == 33) g.recount(static_cast<int>(0.6 * W + 0.99), F, H);
    if (s == 21) {
        // The row limit that the test for 44 or 52 reads next.
        p.secondLeft = std::min(H / 2, H - 2);
    }
    if (!(lim > W / 3)) return;
    int start = -1;
    const int tall = (H - F) / 3;
    for (int x = W / 3; x < lim; ++x) {
        if (g.col(x) > tall) {
            if (p.e[3] == kNieun && W > 100 && (g.ink(x, F) || g.ink(x - 1, F))) continue;
            start = x;
        } else if (start >= 0) {
            break;
        }
    }
    if (start < 1 || start >= lim) return;
    int m = -1;
    for (int x = start + 1; x < lim; ++x) {
        if (m >= 0 && g.col(x) >= g.col(start)) break;
        if (g.col(x) < g.col(start) && (m < 0 || g.col(x) < g.col(m))) m = x;
        if (m >= 0 && m - start > 3 && g.col(m) < g.col(start) / 2) break;
    }
    if (m < 0) return;
    if (s == 33) {
        const int yb = F, ye = (H + F) / 2;
        if (ye <= yb) {
            p.verdict = 44;
            return;
        }
        for (int y = yb; y < ye; ++y)
            if (g.ink(m, y) && g.ink(m, y + 1) && g.ink(m, y + 2) && !g.ink(m, y + 3)) return;
        p.verdict = 44;
        return;
    }
    if (s != 21) return;
    const int ye = p.secondLeft;
    if (ye < 1) {
        p.verdict = 44;
        return;
    }
    auto side = [&](int y) { return g.ink(m, y) || g.ink(m - 1, y) || g.ink(m + 1, y); };
    for (int y = 0; y < ye; ++y) {
        const bool plain = g.ink(m, y) && g.ink(m, y + 1) && g.ink(m, y + 2) && !g.ink(m, y + 3);
        const bool loose = p.e[2] < kVowelYae && W < 45 && !g.ink(m, y + 2) && side(y) && side(y + 1) &&
                           (g.ink(m, y) || g.ink(m, y + 1));
        if (plain || loose) return;
    }
    p.verdict = 44;
}

void HangulPartTest56(PartScan& p) {
    const HangulReads& g = p.g;
    const int H = g.H, skip = H < 60 ? 5 : H / 10;
    int n = 0, a = 0, b = 0;
    for (int x = 0; x < p.secondLeft - 5; ++x)
        if (3 * g.col(x) > H) {
            (n == 0 ? a : b) = x;
            if (++n > 2) break;
            x += skip;
        }
    if (n != 2) return;
    if (b - a < 30) {
        p.verdict = 55;
        return;
    }
    const int m = std::max(g.col(a), g.col(a + 3));
    p.verdict = 2.2 * m <= H ? 44 : 45;
}

}  // namespace ocr
