// Shape tests of the Hangul verifier's third check that follow runs crossing the middle of a row (48 or
// 49), stroke tops in a probe column (42 or 51), the climb of the lowest ink (48 or 40) and jumps of the left
// ink edge (48 or 46).
#include <algorithm>
#include <cstdlib>

#include "ko_codes.h"
#include "ko_part_tests.h"

namespace ocr {

namespace {

struct Run {
    int length = 0, start = 0, end = -1;
};

// The first run of the row that ends at or beyond the middle (one paper pixel inside a run is jumped).
Run CrossingRun(const HangulReads& g, int y) {
    const int W = g.W;
    Run run, current;
    bool open = false;
    for (int x = 0; x < W; ++x) {
        if (g.ink(x, y)) {
            if (!open) current = Run{0, x, x}, open = true;
            ++current.length;
            current.end = x;
        } else if (open && !(x + 1 < W && g.ink(x + 1, y))) {
            open = false;
            if (current.end >= W / 2) return current;
        }
    }
    if (open) run = current;
    return run;
}

// The strong bar: the lowest of rows r (walked down) whose count is a rise of 1.4 over the row k above.
void FindBar(const PartScan& p, int from, int to, int* b, int* y0) {
    const HangulReads& g = p.g;
    *b = g.H - 1, *y0 = 0;
    for (int r = from; r > to; --r)
        for (int k = 1; k <= 3 && r + k < g.H; ++k)
            if (g.row(r) >= 2 * p.rowPeak / 3 && 1.4 * g.row(r + k) < g.row(r) && g.row(*b) < g.row(r)) {
                *b = r, *y0 = r + k;
                break;
            }
}

// A row above the bar holds ㅊ's top stroke only with a run of `need` pixels that reaches the middle and
// starts left of it (a little right of it for a ㅊ read already).
bool RowFails(const PartScan& p, const Run& run, int need) {
    const int W = p.g.W;
    return run.length < need || run.end < W / 2 ||
           (run.start > W / 2 && !(p.e[1] == kChieuch && run.start < 3 * W / 5));
}

// Structure 21: rows above the initial's bar whose run crosses the middle are counted; enough of them are
// ㅊ's top stroke, none leaves ㅈ.
void Code21Bars(PartScan& p) {
    const HangulReads& g = p.g;
    const int W = g.W, H = g.H, E2 = p.e[2];
    int t = 5 * W / 7;
    const int jump = H >= 50 ? H / 25 : 2, ylow = 3 * H / 5 - 1;
    const double ratio = E2 < kVowelAe ? (W < 27 ? 1.5 : 1.85) : 1.5;
    const int limit = E2 < kVowelAe ? p.mainLeft : p.secondLeft;
    if ((W < 40 || (W < 45 && E2 < kVowelAe)) &&
        (W - p.mainLeft < W / 5 || !(E2 >= kVowelI && E2 <= kVowelYeo)))
        t = 3 * W / 5;
    int b = 0, y0 = 0, px = limit, sx = 0;
    for (int r = H - 2; r > ylow; --r) {
        if (!(g.row(r) >= t && g.row(r) - g.row(b) >= (W > 29 ? 2 : 1))) continue;
        for (int x = 0; x < limit; ++x)
            if (!g.ink(x, r) && g.ink(x + 1, r) && g.ink(x + 2, r)) {
                sx = x;
                break;
            }
        for (int k = 1; k <= 2 && r + k < H; ++k)
            if (ratio * g.row(r + k) <= g.row(r) && sx <= px) {
                b = r, y0 = r + k;
                break;
            }
        px = sx;
    }
    const int yEnd = std::min(y0 + H / 6, H - 1);
    if (!(y0 > 0 && y0 < H && p.colPeakX >= W / 2)) return;
    int xc = -1;
    for (int x = W / 2; x <= p.colPeakX; ++x)
        if (g.col(x) > H / 2) {
            xc = x;
            break;
        }
    if (xc < 1) return;
    const int y1 = y0 - jump, q = 2 * W / 5, gq = W > 41 ? W / 7 : 5;
    int count = 0;
    for (int y = y0; y <= yEnd; ++y) {
        int s = 0, n = 0;
        for (int x = 0; x < xc; ++x) {
            if (g.ink(x, y)) {
                if (n == 0) s = x;
                ++n;
            } else if (n > 0 && !g.ink(x + 1, y) && x > s + 2 * n) {
                if (n > 1) break;
                n = 0;
            }
        }
        const int need = y < y0 + 5 ? g.row(y1) / 8 : g.row(y1) / 5;
        bool hit = false;
        if (p.strokes < 2 && y1 > 0) {
            hit = (n >= need && s <= q) ||
                  (count == 1 && s <= q && p.e[1] == kChieuch && W < 30 && 1 < n && n < need);
            if (hit && s <= W / 5 && n <= W / 6) hit = false;
        } else if (p.strokes == 2 && y1 > 0) {
            hit = n >= need && s < p.secondLeft / 2 && (s >= W / 5 || n >= gq);
        }
        if (hit) {
            if (count == 1) {
                p.verdict = 49;
                return;
            }
            ++count;
        } else {
            p.verdict = 48;
        }
    }
}

// Structures 31 and 33: the same count over the initial's upper rows, the bar taken where the rows widen.
void WideBars(PartScan& p) {
    const HangulReads& g = p.g;
    const int W = g.W, H = g.H, s = p.e[0];
    int ylow = 2 * H / 3, xl = 0;
    if (s == 33) {
        ylow = H >= 1.3 * W ? 2 * H / 3 : (p.F + H) / 2;
        const int mark = p.e[2] < kVowelAe ? p.mainLeft : p.secondLeft;
        xl = mark > 0 ? mark - 1 : p.colPeakX - W / 10;
    } else {
        xl = p.colPeakX <= W / 2 ? 4 * W / 5 : p.colPeakX - W / 10;
    }
    int top = H - 1, b = 0, px = W, u = H - 1, sx = 0, bars = 0, firstBar = -1;
    for (int r = H - 2; r >= ylow; --r) {
        if (g.row(r) >= 2 * p.rowPeak / 3 &&
            (g.row(u) < g.row(r) || (top == H - 1 && g.row(u) - g.row(u - 1) > 5))) {
            sx = 0;
            for (int x = 0; x < W - 2; ++x)
                if ((x == 0 || !g.ink(x, r)) && g.ink(x + 1, r) && g.ink(x + 2, r)) {
                    sx = x;
                    break;
                }
            for (int k = 1; k <= 3 && r + k < H; ++k)
                if (1.4 * g.row(r + k) < g.row(r) && sx <= px && (bars == 0 || firstBar - r <= (H + 2) / 5)) {
                    b = r, top = r + k, px = sx;
                    if (bars++ == 0) firstBar = r;
                    break;
                }
        }
        if (g.row(r) > g.row(u)) u = r;
    }
    if (top == H - 1 && bars == 0) {
        if (H < 100) {
            int n = 0;
            for (int x = 0; x < W; ++x) {
                if (g.ink(x, H - 1))
                    ++n;
                else if (n > 0 && !g.ink(x + 1, H - 1) && !g.ink(x + 2, H - 1))
                    break;
            }
            if (n > W / 4 || n <= (W > 35 ? W / 12 : 2)) p.verdict = 48;
        }
        return;
    }
    int a = 0, e = xl;
    for (int x = 0; x < xl; ++x)
        if (g.ink(x, b) && g.ink(x + 1, b) && g.ink(x + 2, b)) {
            a = x;
            break;
        }
    for (int x = xl - 1; x >= 0; --x)
        if (g.ink(x, b) && !g.ink(x + 1, b) && !g.ink(x + 2, b) && !g.ink(x + 3, b)) {
            e = x;
            break;
        }
    int xc = -1;
    for (int x = W / 2; x <= xl; ++x)
        if (g.col(x) > H / 2) {
            xc = x;
            break;
        }
    if (xc < 0) xc = std::max(p.colPeakX - W / 10, 5 * W / 8);
    const int lenMax = 4 * (e - a) / 5, need2 = H / 50 + 1;
    const int rb = g.row(b), need = rb >= 32 && rb <= 55 ? rb / 8 : rb > 55 ? 6 : 3;
    int count = 0;
    for (int y = top; y < H; ++y) {
        int start = 0, length = 0;
        for (int x = 0; x < xc; ++x) {
            if (g.ink(x, y)) {
                if (length == 0) start = x;
                ++length;
            } else if (!g.ink(x + 1, y)) {
                if (length > 2 && x > W / 5) break;
                length = 0;
            }
        }
        bool fails = false;
        if (length < need)
            fails = !(p.e[1] == kChieuch && 1 < length && length <= lenMax &&
                      ((count == 2 && W > 50) || (count == 1 && W < 30)));
        else if (length > lenMax)
            fails = true;
        if (!fails)
            fails = start > (e + a) / 2 || start < a || (start < W / 5 && length <= W / 6) ||
                    (s == 33 && start + length - 1 <= (sx + e + 2) / 2 && length > 4);
        if (fails) {
            p.verdict = 48;
            continue;
        }
        ++count;
        if (count > need2 || (count == need2 && y == H - 1)) {
            p.verdict = 49;
            return;
        }
    }
}

// Structures 22 and 32: the bar in the top three tenths; two crossing rows above it are ㅊ's top stroke,
// fewer leave ㅈ.
void TopBars(PartScan& p) {
    const HangulReads& g = p.g;
    const int W = g.W, H = g.H;
    int b = 0, y0 = 0;
    FindBar(p, H - 2, 7 * H / 10 - 1, &b, &y0);
    if (y0 == 0) {
        if (g.row(H - 1) > 3 * W / 5) p.verdict = 48;
        return;
    }
    const int need = g.row(b) > 26 ? g.row(b) / 9 : 3;
    int passed = 0, length = 0;
    for (int y = y0; y < H; ++y) {
        const Run run = CrossingRun(g, y);
        length = run.length;
        bool fails = RowFails(p, run, need);
        if (fails && p.e[0] == kStructHorizontalFinal && H >= 101 && p.bandTop - p.bandBottom >= 11 &&
            run.length >= 10)
            fails = false;
        if (fails) {
            p.verdict = 48;
            continue;
        }
        if (++passed == 2) {
            p.verdict = 49;
            return;
        }
    }
    if (y0 == H - 1 && passed == 1 && p.e[1] == kChieuch && length > 0 && g.row(H - 1) / length < 3 &&
        length < g.row(b) / 2)
        p.verdict = 49;
    else if (passed != 2)
        p.verdict = 48;
}

}  // namespace

// A final ㅈ that may be ㅊ: the same count over the final's rows.
void HangulPartTest48To49(PartScan& p) {
    const HangulReads& g = p.g;
    const int F = p.F;
    if (F <= 0) return;
    int b = 0, y0 = 0;
    FindBar(p, F, 0, &b, &y0);
    if (y0 <= 0) return;
    if (y0 >= F) {
        p.verdict = 48;
        return;
    }
    const int need = g.row(b) > 26 ? g.row(b) / 9 : 3;
    int n = 0;
    for (int y = y0; y < F; ++y) {
        if (RowFails(p, CrossingRun(g, y), need)) {
            p.verdict = 48;
            continue;
        }
        if (++n == 2) {
            p.verdict = 49;
            return;
        }
    }
    if (n <= 1) p.verdict = 48;
}

// ㅈ (48) or ㅊ (49), by the count for the syllable's structure.
void HangulPartTest48Or49(PartScan& p) {
    switch (p.e[0]) {
        case 21:
            return Code21Bars(p);
        case 22:
        case 32:
            return TopBars(p);
        case 31:
        case 33:
            return WideBars(p);
        default:
            return;
    }
}

// ㄷ (42) or ㅌ (51): the bars met in a probe column just right of the left stem, weighed against that
// column's ink.
void HangulPartTest42Or51(PartScan& p) {
    const HangulReads& g = p.g;
    const int W = g.W, H = g.H, F = p.F, s = p.e[0];
    if (s == 33) {
        const int n = static_cast<int>(0.6 * W + 0.99);
        int yFrom = 0, yTo = 0;
        if (p.r == 3) {
            g.recount(n, 0, F);
            yTo = F - 1;
        } else {
            g.recount(n, F, H);
            yFrom = g.row(F - 3) >= 4 * W / 5 ? std::max(H / 3, F) : std::max(H / 3, F - 3);
            yTo = H - 2;
        }
        int start = -1, e = -1;
        for (int x = 0; x < n; ++x) {
            if (g.col(x) >= 3 * (H - F) / 5) {
                if (start < 0) start = x;
                e = x + W / 10;
            } else if (start >= 0) {
                if (x == e - 1) e = x + 2;
                break;
            }
        }
        if (start < 0 || !(e - W / 10 - start + 1 < W / 3)) return;
        const int c = e;
        int tops = 0, bottoms = 0, a[2] = {0, 0}, b[2] = {0, 0};
        auto around = [&](int y) { return g.ink(c - 1, y) || g.ink(c, y) || g.ink(c + 1, y); };
        for (int y = yFrom; y < std::min(yTo, H - 2); ++y) {
            if (!g.ink(c, y) && g.ink(c - 1, y + 1) && g.ink(c, y + 1) && g.ink(c + 1, y + 1) &&
                g.ink(c - 1, y + 2) && g.ink(c, y + 2) && g.ink(c + 1, y + 2)) {
                if (bottoms < 2) b[bottoms] = y + 1;
                ++bottoms;
            }
            if (around(y) && around(y + 1) && (!g.ink(c, y + 2) || y + 2 == H - 1)) {
                if (tops < 2) a[tops] = y;
                ++tops;
                ++y;
            }
        }
        if (tops != 2 || bottoms != 2) return;
        const int v = g.col(c);
        p.verdict = v < 1.75 * (a[0] - b[0]) || v < 1.75 * (a[1] - b[1]) ||
                            (p.e[1] == kTieut && F > H / 2 && b[0] > 3 * H / 5)
                        ? 51
                        : 42;
        return;
    }
    if (s != 21 && s != 22 && s != 32) return;
    if (s != 21) g.recount(W, p.bandTop + 1, H);
    const int wn = s == 21 ? 40 : 45;
    int m = 0, edge = -1;
    for (int x = 0; x + 1 < 2 * W / 5; ++x) {
        m = std::max(m, g.col(x));
        if (1.33 * g.col(x) <= m && m >= H / 3) {
            edge = x;
            break;
        }
    }
    if (edge < 0) return;
    const int d1 = H >= 20 ? H / 20 : 1, d2 = W > 75 ? (W - 85) / 10 + 3 : 3;
    const int c = edge + std::min(d1, d2);
    const int first = s == 21 ? 0 : (p.e[2] < kVowelEu ? p.bandTop + H / 6 : p.bandTop + H / 10);
    if (first >= H) return;
    const int q = s == 21 ? W / 4 : 2 * W / 5;
    const bool mid = 20 < W && W < wn;
    int tops = 0, t[3] = {0, 0, 0};
    for (int y = first; y < H; ++y) {
        bool top = false;
        if (H < 61) {
            top = y >= 2 && (!g.ink(c, y) || (!g.ink(c - 1, y) && !g.ink(c + 1, y))) && g.ink(c, y - 1) &&
                  (g.ink(c - 2, y - 1) || g.ink(c - 1, y - 1) || g.ink(c + 1, y - 1)) &&
                  (!g.ink(c - 1, y) || !g.ink(c + 1, y) || !g.ink(c, y + 1)) && (g.ink(c, y - 2) || mid) &&
                  (g.row(y - 1) > q || g.row(y - 2) > q) &&
                  (g.ink(c - 1, y - 2) || g.ink(c + 1, y - 2) || (g.ink(c + 1, y - 1) && mid));
        } else {
            top = y >= 3 && !g.ink(c, y) && g.ink(c, y - 1) && g.ink(c, y - 2) && g.ink(c, y - 3) &&
                  (!g.ink(c - 1, y) || !g.ink(c + 1, y) || !g.ink(c, y + 1));
        }
        const bool last = y == H - 1 && g.ink(c, y) && g.ink(c, y - 1) && g.ink(c, y - 2);
        if (top || last) {
            if (tops < 3) t[tops] = y;
            ++tops;
            if (top) y += m / 6;
        }
    }
    if (tops == 3) {
        if ((s == 22 &&
             (t[2] - t[1] <= p.bandTop - p.bandBottom + 1 || t[1] - t[0] <= p.bandTop - p.bandBottom + 1)) ||
            (s == 21 && p.e[1] == kDigeut && t[1] - t[0] <= H / 8)) {
            p.verdict = 42;
        } else if (!(m <= t[2] - t[0])) {
            p.verdict = 51;
        }
    } else if (tops == 2) {
        int L = 0, y = t[0];
        while (y >= 0 && !g.ink(c, y))
            --y;
        while (y >= 0 && g.ink(c, y))
            ++L, --y;
        p.verdict = 4 * m / 5 <= t[1] - t[0] + L ? 42 : 51;
    }
}

// ㅈ (48) or ㄱ (40): the lowest ink is followed leftward from the vowel's stroke; ㅈ's legs make it rise and
// fall, ㄱ's one bent stroke barely does.
void HangulPartTest48Or40(PartScan& p) {
    const HangulReads& g = p.g;
    const int W = g.W, H = g.H, F = p.F;
    if (p.e[0] == kStructVerticalFinal) {
        if (p.strokes != 1 || !(g.row(F + 1) < W / 2)) return;
        int rises = 0, drops = 0, previous = H;
        for (int x = p.mainLeft - W / 10; x >= 1; --x) {
            const int t = HangulLowestInkStart(p, x, p.e[3] == kSios && rises == 0 && drops == 0);
            if (t > previous)
                ++rises;
            else if (t < previous && t != F)
                ++drops;
            previous = t;
            if (drops > 7 && x < W / 2) break;
        }
        if ((rises < 3 && W > 20) || (rises < 2 && W <= 20)) p.verdict = 40;
        return;
    }
    if (p.e[0] != kStructVertical || p.strokes != 2 || p.e[2] == kVowelYe) return;
    const int X0 = p.secondLeft;
    int rises = 0, sum = 0, deviation = 0, lastRise = 0, f = -1, l = -1, tall = 0, below = 0, previous = H;
    bool first = true;
    for (int x = X0 - 1; x >= 1; --x) {
        int y = -1;
        if (!first)
            for (int r = 0; r < H - 2; ++r)
                if (!g.ink(x, r) && g.ink(x, r + 1) && g.ink(x, r + 2)) {
                    y = r;
                    break;
                }
        first = false;
        if (y < 0 || y == previous) {
            if (3 * g.col(x) >= 2 * g.col(X0)) ++tall;
            continue;
        }
        const int d = y - previous;
        if (d > 0 && d < 7) {
            sum += d;
            if (rises > 0) deviation += std::abs(d - lastRise);
            lastRise = d;
            if (rises == 0)
                f = x;
            else
                l = x;
            ++rises;
        } else if (d >= 7) {
            rises = 0, sum = 0, deviation = 0;
        } else if (++below >= 8) {
            break;
        }
        previous = y;
    }
    const int q = W < 40 ? W / 10 : 3;
    const bool forty = (rises < q && (tall < 2 || p.e[1] == kGiyeok)) ||
                       (f - l + 1 == rises && sum < 1.5 * rises && rises - 1 < deviation) ||
                       (rises == 0 && tall > 3);
    p.verdict = forty ? 40 : 48;
}

// ㅈ (48) or ㅇ (46): walking down the left ink edge, a jump to the right with a bar running across below it
// is ㅈ's stroke meeting its bar; without one the part is ㅇ.
void HangulPartTest48Or46(PartScan& p) {
    const HangulReads& g = p.g;
    const int W = g.W, H = g.H, s = p.e[0];
    const int gapLimit = W < 40 ? W / 10 : 3, jump = W < 40 ? 2 : W / 20;
    int ys = 0, q1 = 0, q2 = 0, L = W;
    if (s == 21 || s == 33) {
        ys = 9 * (p.F + H) / 20, q1 = W / 4, q2 = (W + 2) / 3;
        const int mark = p.e[2] < kVowelAe ? p.mainLeft : p.secondLeft;
        L = mark > 0 ? mark : W;
    } else if (s == 32) {
        ys = (p.bandTop + H) / 2, q1 = W / 3, q2 = W / 2;
    } else {
        return;
    }
    if (!(ys < H)) return;
    int ref = -1, moves = 0;
    bool found = false, lastEdge = false;
    for (int y = H - 1; y >= ys; y -= 2) {
        int e = -1;
        for (int x = 0; x <= 3 * W / 5; ++x)
            if (g.ink(x + 1, y) && (g.ink(x, y) || x == 0)) {
                e = x;
                break;
            }
        lastEdge = e >= 0;
        if (ref >= 0 && e - ref > jump) {
            int count = 0, gaps = 0;
            bool inked = false;
            for (int x = 0; x < L; ++x) {
                const bool column = g.ink(x, y + 2) || g.ink(x, y + 3) || g.ink(x, y + 4) ||
                                    (gaps < 3 && g.ink(x, y + 5)) || (H > 100 && g.ink(x, y + 6));
                if (column) {
                    ++count;
                    inked = true;
                } else if (!inked) {
                    if (x >= e) break;
                } else {
                    ++gaps;
                    if (gaps >= gapLimit || (gaps == 2 && L - x < 4)) break;
                }
            }
            if (q2 < count && count < L) {
                found = true;
                if (!(p.e[1] == kIeung && count <= q2 + 2)) break;
                int ink = 0;
                for (int x = 0, gaps2 = 0; x < L && gaps2 < gapLimit; ++x)
                    g.ink(x, y) ? ++ink : ++gaps2;
                if (count - ink <= 0.4 * count) found = false;
                break;
            }
        }
        if (e >= 0 && e - ref < -1 && ref >= 0 && ++moves >= 6) break;
        if (e >= 0 && (ref < 0 ? e <= q1 : e < ref)) ref = e;
        if (e < 0 && ref > 0) break;
    }
    if (!lastEdge) return;
    if (found && p.e[1] == kIeung)
        p.verdict = 48;
    else if (!found)
        p.verdict = 46;
}

}  // namespace ocr
