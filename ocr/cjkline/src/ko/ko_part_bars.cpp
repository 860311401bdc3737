// Shape tests of the Hangul verifier's third check for bars, stacked strokes and corners (parts 40 to 44),
// and the profile helpers the tests share.
#include <algorithm>
#include <cstdlib>

#include "ko_codes.h"
#include "ko_part_tests.h"

namespace ocr {

void CountProfileBars(const HangulReads& g, int first, int end, int threshold, int mode, int* bars,
                      int* extra) {
    bool afterGap = false;
    for (int i = first; i < end; ++i) {
        const int v = g.row(i);
        if (v < threshold) {
            afterGap = true;
        } else if (afterGap || *bars == 0) {
            ++*bars;
            afterGap = false;
        } else if (i >= 1 && g.row(i - 1) - v >= v / 3) {
            afterGap = true;
        } else if (mode == 1) {
            ++*extra;
        }
    }
}

void CountRisingEdges(const HangulReads& g, int first, int end, int threshold, int skip, int* count) {
    for (int i = first; i < end; ++i)
        if (i > 0 && g.row(i) >= threshold && g.row(i - 1) < threshold) {
            ++*count;
            i += skip;
        }
}

namespace {

// Bars counted in the rows of a zone: how many, the first bar's row, the rows the last one has grown.
struct ZoneBars {
    int count = 0, y0 = 0, length = 0;
};

}  // namespace

int HangulLowestInkStart(const PartScan& p, int x, bool waive) {
    const HangulReads& g = p.g;
    const int F = p.F, ymid = (F + g.H) / 2;
    for (int y = F + 1; y <= ymid; ++y)
        if ((!g.ink(x, y - 1) || (waive && y == F + 1)) && g.ink(x, y) && g.ink(x, y + 1)) return y - 1;
    return F;
}

void HangulPartTest40To48(PartScan& p) {
    const HangulReads& g = p.g;
    const int W = g.W, H = g.H, F = p.F;
    if (p.strokes != 1 || !(g.row(F + 1) < W / 2)) return;
    int climb = 0, drop = 0, highest = F, previous = H;
    for (int x = p.mainLeft - W / 10; x >= 1; --x) {
        const int t = HangulLowestInkStart(p, x, p.e[3] == kSios && climb == 0 && drop == 0);
        if (t > highest) {
            if (climb == 0)
                climb = t - F < (H - F) / 3 ? 1 : 0;
            else
                ++climb;
        } else if (t < previous && t != F) {
            ++drop;
        }
        previous = t;
        if (drop >= 8 && x < W / 2) break;
        if (climb > 0) highest = t;
    }
    const int n = W + 4 >= 28 ? (W + 4) / 7 : 4;
    if ((climb >= n && W >= 26) || (W <= 25 && climb >= (p.e[2] == kVowelEo ? 4 : 5))) p.verdict = 48;
}

void HangulPartTest40To50(PartScan& p) {
    const HangulReads& g = p.g;
    const int W = g.W, H = g.H;
    const int x0 = W >= 91 ? W / 4 : (W > 19 * H / 20 ? W / 3 : W / 5);
    int tops = 0, rows[3] = {0, 0, 0}, thick[3] = {0, 0, 0};
    for (int y = std::max(H / 4, 2); y < H - 1; ++y) {
        const bool open = !g.ink(x0, y) && !g.ink(x0, y + 1) && (H < 100 || (y + 2 < H && !g.ink(x0, y + 2)));
        if (!(open && g.ink(x0, y - 1) && g.ink(x0, y - 2))) continue;
        if (tops == 3) return;
        int t = 0;
        for (int yy = y - 1; yy >= 1 && g.ink(x0, yy); --yy)
            ++t;
        rows[tops] = y, thick[tops] = t;
        ++tops;
        y = std::min(y + H / 10, H);
    }
    if (tops == 3 && thick[1] >= 4 * thick[2] / 5 &&
        (rows[1] - rows[0] - thick[1]) > std::max(thick[0], thick[1]) / 2)
        p.verdict = 50;
}

void HangulPartTest40To54(PartScan& p) {
    const HangulReads& g = p.g;
    const int W = g.W, H = g.H, skip = W >= 30 ? W / 5 : 5, half = W / 2;
    int m = -1, b = -1;
    bool started = false;
    for (int y = H - 1; y > 2 * H / 3; --y) {
        if (!started && g.row(y) > half) started = true;
        if (!started) continue;
        if (m < 0 || g.row(y) <= g.row(m)) m = y;
        if (b < 0 && g.row(y) < half) b = y;
    }
    if (m < 1 || g.row(m) >= half) return;
    if ((g.row(m + 1) == g.row(m) || m + 1 >= H) && b - m < 4) return;
    int hits = 0, a = 0, c = 0;
    for (int x = W / 5; x <= W - 7; ++x) {
        const bool start = !g.ink(x, m) && g.ink(x + 1, m) && g.ink(x + 2, m) &&
                           (g.ink(x + 1, m - 1) || g.ink(x + 2, m - 1)) &&
                           (W < 50 || (g.ink(x + 3, m) && g.ink(x + 4, m)));
        if (!start) continue;
        (hits == 0 ? a : c) = x;
        ++hits;
        x += skip;
    }
    const int c0 = g.row(b + 1);
    if (hits == 2 && 2 * c0 / 5 <= c - a && c - a < 3 * c0 / 5) p.verdict = 54;
}

void HangulPartTest42To47(PartScan& p) {
    const HangulReads& g = p.g;
    const int W = g.W, H = g.H;
    int best = 0, growth = 0;
    for (int y = H - 1; y > H / 2; --y) {
        int left = W, right = 0;
        for (int x = 0; x < 2 * W / 3; ++x) {
            if (left == W) {
                if (x == 0 && g.ink(0, y) && g.ink(1, y))
                    left = -1;
                else if (!g.ink(x, y) && g.ink(x + 1, y))
                    left = x;
            }
            if (left == W && x > W / 3) break;
            if (g.ink(x, y) && !g.ink(x + 1, y)) {
                right = x;
                if (right > 2 * W / 5) break;
            }
        }
        const int extent = right - left;
        if (extent > best) {
            best = extent;
            if (growth >= 5) {
                p.verdict = 47;
                return;
            }
            ++growth;
        }
    }
}

void HangulPartTest42To41(PartScan& p) {
    const HangulReads& g = p.g;
    const int W = g.W, H = g.H, F = p.F;
    const int skip = H >= 60 ? H / 10 : 5, runSkip = W >= 30 ? W / 5 : 5;
    if (F <= 0) return;
    const int t = 3 * p.rowPeak / 4, low = 3 * p.rowPeak / 8;
    int bars = 0, y0 = 0;
    bool gap = false;
    for (int y = 0; y < F; ++y) {
        if (g.row(y) < low) gap = true;
        if (g.row(y) >= t && (bars == 0 || gap)) {
            if (bars == 0) y0 = y;
            ++bars;
            gap = false;
            y += skip;
        }
    }
    if (!(bars == 1 && y0 < F / 2 && W >= 2)) return;
    const int row = F / 3 + y0;
    int n = 0;
    for (int x = 0; x < 2 * W / 3; ++x)
        if (!g.ink(x, row) && g.ink(x + 1, row) && g.ink(x + 2, row)) {
            ++n;
            x += runSkip;
        }
    if (n == 1) p.verdict = 41;
}

void HangulPartTest42To43(PartScan& p) {
    const HangulReads& g = p.g;
    const int F = p.F;
    int m = 0;
    if (F >= p.rowMark) {
        m = p.rowPeak;
    } else {
        for (int y = 0; y < F; ++y)
            m = std::max(m, g.row(y));
    }
    int bars = 0, extra = 0;
    CountProfileBars(g, 0, F, 7 * m / 10, 0, &bars, &extra);
    if (bars == 3) p.verdict = 43;
}

void HangulPartTest42To51(PartScan& p) {
    const HangulReads& g = p.g;
    const int W = g.W, H = g.H, F = p.F;
    const int n = static_cast<int>(0.6 * W + 0.99), d = H - F, step = std::min(H / 7, d / 5);
    g.recount(n, F, H);
    int c = -1;
    for (int x = 0; x < n; ++x) {
        if (g.col(x) > d / 2)
            c = x + W / 9;
        else if (c >= 0)
            break;
    }
    if (c < 0) return;
    int tops = 0;
    for (int y = std::max(H / 3, F); y < H - 2; ++y)
        if (!g.ink(c, y) && g.ink(c, y + 1) && g.ink(c, y + 2)) {
            ++tops;
            y += step;
        }
    if (tops == 3) p.verdict = 51;
}

namespace {

// Bars of the row profile over rows first .. end - 1 at threshold t, a gap opening only while the current
// bar is at most 2F/5 rows long; `second` is asked where the second bar starts and returns false when that
// bar does not hold (a gap opens instead).
template <typename Second>
ZoneBars CountZoneBars(const PartScan& p, int first, int end, int t, int skip, Second second) {
    const HangulReads& g = p.g;
    const int longest = 2 * p.F / 5;
    ZoneBars z;
    bool gap = false;
    for (int y = first; y < end; ++y) {
        if (g.row(y) < t) {
            if (z.length <= longest) gap = true;
        } else if (gap || z.count == 0) {
            if (z.count == 1 && !second(y)) {
                gap = true;
                continue;
            }
            if (z.count == 0) z.y0 = y;
            ++z.count;
            gap = false;
            z.length = 0;
            y += skip;
        } else {
            ++z.length;
        }
    }
    return z;
}

}  // namespace

void HangulPartTest43To44(PartScan& p) {
    const HangulReads& g = p.g;
    const int H = g.H, F = p.F;
    const int lim = std::max(9 * H / 20, F);
    int m = 0;
    if (F >= p.rowMark) {
        m = p.rowPeak;
    } else {
        for (int y = 1; y < lim; ++y)
            m = std::max(m, g.row(y));
    }
    const int t = 7 * m >= 510 ? 50 : 7 * m / 10;
    const ZoneBars z = CountZoneBars(p, 0, lim, t, H / 50, [](int) { return true; });
    if (z.count == 2 && z.length <= 2 * F / 5 && z.y0 < F / 2) p.verdict = 44;
}

void HangulPartTestTo41(PartScan& p) {
    const HangulReads& g = p.g;
    const int W = g.W, H = g.H, F = p.F;
    const int lim = p.e[1] == kHieuh && H < W ? 7 * H / 20 : std::max(9 * H / 20, F);
    if (p.colPeak < 9 * H / 10) return;
    const int x = p.colPeakX;
    auto inked = [&](int y) { return g.ink(x - 1, y) || g.ink(x, y) || (x + 1 < W && g.ink(x + 1, y)); };
    int y = H - 1;
    while (y >= 0 && !inked(y))
        --y;
    int run = 0;
    while (y >= 0 && inked(y))
        ++run, --y;
    if (!(run > 8 * p.colPeak / 10)) return;
    int m = 0;
    if (F < p.rowMark) {
        for (int r = 1; r < lim; ++r)
            m = std::max(m, g.row(r));
    } else {
        m = p.rowPeak;
    }
    const int t = m < 3 * W / 4 ? std::min(7 * m / 10, 50) : std::min(3 * m / 4, 50);
    const ZoneBars z = CountZoneBars(p, 1, lim, t, 0, [&](int row) {
        int n = 0;
        for (int c = 0; c <= W - 4; ++c) {
            if (g.ink(c, row)) {
                ++n;
            } else if (!g.ink(c + 1, row) && !g.ink(c + 2, row)) {
                if (c > W / 2) break;
                n = 0;
            }
        }
        return n >= 3 * g.row(row) / 5;
    });
    if (z.count == 1) p.verdict = 41;
}

void HangulPartTest42Or44(PartScan& p) {
    const HangulReads& g = p.g;
    const int W = g.W, H = g.H, F = p.F, s = p.e[0], E2 = p.e[2];
    if (s == 21) {
        const int c = E2 < kVowelAe ? p.mainLeft - 1 : (W > 100 ? p.secondLeft - 6 : p.secondLeft - 1);
        int m = 0;
        for (int x = 0; x < c / 2; ++x)
            m = std::max(m, g.col(x));
        auto within = [&](int v, double lo) { return lo * m <= v && v < m / 0.7; };
        for (int x = c; x > c / 2; --x) {
            const int v = g.col(x);
            const bool side = within(g.col(x - 1), 0.7) || (g.col(x - 1) > 4 && g.col(x - 1) <= v / 2) ||
                              (g.col(x - 2) > 4 && g.col(x - 2) <= v / 2);
            if (within(v, 0.7) && side && within(g.col(x + 1), 0.675)) {
                p.verdict = 44;
                return;
            }
        }
        if (c / 2 < c) p.verdict = 42;
        return;
    }
    if (s == 33) {
        const int c = E2 < kVowelEo ? p.mainLeft - 1 : (E2 <= kVowelYeo ? 63 * W / 100 : p.secondLeft - 1);
        int m = 0;
        for (int x = 0; x < W / 4; ++x)
            m = std::max(m, g.col(x));
        if (c <= c / 2) return;
        int previous = 0;
        for (int x = c; x > c / 2; --x) {
            p.verdict = 42;
            int n = 0;
            for (int y = H - 1; y > F; --y) {
                if (g.ink(x, y))
                    ++n;
                else if (n > 0 && !g.ink(x, y - 1) && !g.ink(x, y - 2))
                    break;
            }
            const bool inRange = 0.69 * m <= n && n < m / 0.7 && 0.69 * m <= previous && previous < m / 0.7;
            if (inRange) {
                p.verdict = E2 == kVowelE && H >= 101 && H > 1.5 * W ? 42 : 44;
                return;
            }
            previous = n;
        }
        return;
    }
    if (s == 22) {
        bool started = false, look = false;
        int runEnd = 0;
        for (int y = H - 1; y > p.bandTop; --y) {
            if (g.row(y) > W / 2) {
                started = true;
                continue;
            }
            if (!started) continue;
            look = !look;
            if (!look) continue;
            for (int x = W - 3; x >= 0; --x)
                if (g.ink(x, y) && g.ink(x + 1, y) && !g.ink(x + 2, y)) {
                    runEnd = x + 1;
                    break;
                }
            if (runEnd < W / 2) {
                p.verdict = 42;
                return;
            }
        }
    }
}

void HangulPartTest44To43(PartScan& p) {
    const HangulReads& g = p.g;
    const int W = g.W, H = g.H, F = p.F, s = p.e[0];
    if (s == 33) {
        const int lim = F > H / 2 ? 2 * H / 5 : F;
        int bars = 0, extra = 0;
        CountProfileBars(g, 0, lim, 3 * p.rowPeak / 4, 1, &bars, &extra);
        if (bars >= 3 || extra >= 4 * lim / 5) p.verdict = 43;
        return;
    }
    if (s != 32) return;
    const int skip = H >= 60 ? H / 10 : 5;
    int edges = 0;
    if (p.r == 3)
        CountRisingEdges(g, 1, p.bandBottom - H / 20, W / 2, skip, &edges);
    else if (p.r == 1)
        CountRisingEdges(g, H / 10 + p.bandTop, H, W / 2, skip, &edges);
    if (edges >= 3) p.verdict = 43;
}

}  // namespace ocr
