// The vertical-vowel check on two strokes (ㅐ ㅒ ㅔ ㅖ): bars joining the left stroke to the right one give
// class 5 (one) or 6 (two); when those decide nothing, bars left of the left stroke give 8 (one) or 7 (two).
#include <algorithm>
#include <cstdlib>

#include "ko_vowel_scan.h"

namespace ocr {

namespace {

struct InnerScan {
    int top = 0, maxThick = 0;
};

void HangulScanInnerBars(VowelScan& v, InnerScan& in) {
    const HangulReads& g = v.g;
    const int W = g.W, H = g.H, E0 = v.E0, E2 = v.E2, R2 = v.R2, L1 = v.L1, L2 = v.L2, w1 = v.w1, gap = v.gap;
    const int d = v.d;
    HangulBars& bars = v.bars;
    bars.run = 0;
    int sp = (4 * gap + 4) / 5;
    const int ll = std::max(H / 3, 7 * (gap + 1) / 4);
    const int m0 = E0 == 33 && W <= 29 ? std::max(2 * d / 3, H / 5) : (H < 75 ? 15 : H / 5);
    in.maxThick = std::max(m0, 7 * w1 / 4);
    in.top = v.top;
    if (gap < 8) {
        if ((E2 == 5 || E2 == 6) && gap >= 6) in.top = H;
    } else {
        in.top = H;
        if (E0 == 21 && E2 == 5) sp = 7 * gap / 10;
    }
    int heavy = 0;
    auto record = [&](int row) {
        bars.record(row, 0);
        heavy = 0;
    };
    for (int y = v.b; y < in.top; ++y) {
        int k = 0, bridges = 0;
        for (; R2 - 1 + k < L1; ++k) {
            const int x = R2 + k;
            if (g.ink(x, y)) continue;
            if (g.ink(x, y - 1) || (y + 1 < H && g.ink(x, y + 1))) {
                ++bridges;
                continue;
            }
            const bool nextInk = g.ink(x + 1, y - 1) || (y + 1 < H && g.ink(x + 1, y + 1));
            if (E0 == 21 && nextInk &&
                ((std::abs(y - H / 2) < 4 && E2 == 5 && W <= 29 && k >= 2) ||
                 (E2 >= 5 && W <= 34 && k >= 4 && y > H / 2))) {
                ++bridges;
                continue;
            }
            break;
        }
        if (k > sp) {
            ++bars.run;
            if (bridges > k / 3) ++heavy;
        } else if (gap > 3) {
            if (bars.run >= 3 && bars.run <= in.maxThick) {
                if (bars.run >= 4)
                    record(y);
                else if ((heavy >= 2 && g.col(R2 + 1) < (g.col(R2) + 3) / 4 && w1 < 7) ||
                         (heavy < 2 && w1 <= 6))
                    record(y);
            }
        } else if (bars.run >= 5 && bars.run < ll) {
            record(y);
        } else if (bars.run >= 4 || (bars.run == 3 && W < 25)) {
            if ((E2 == 5 || g.col(L2 - 1) == 0) && std::abs(y - bars.run / 2 - (H + 1) / 2) <= 3) record(y);
            bars.run = 0;
            heavy = 0;
        }
    }
    if (bars.run >= 4 && bars.run <= in.maxThick) record(in.top);
}

// The inner bars' class: false when the check goes on to the left of the second stroke.
void HangulClassifyInnerBars(VowelScan& v, const InnerScan& in) {
    const HangulReads& g = v.g;
    const int W = g.W, H = g.H, E0 = v.E0, E1 = v.E1, E2 = v.E2, E3 = v.E3;
    const int R1 = v.R1, L1 = v.L1, R2 = v.R2, L2 = v.L2, w1 = v.w1, w2 = v.w2, d = v.d, Z = v.Z, gap = v.gap;
    HangulBars& B = v.bars;
    int& count = B.count;
    const int run = B.run, top = in.top, b = v.b, maxThick = in.maxThick;
    auto drop = [&]() { count = 0; };
    auto give = [&](int value) { v.V = value; };
    if (gap > 3 && count == 0 && run > maxThick && 0.85 * (top - b - 1) > run &&
        !((E2 != 5 && L2 >= 11 * W / 20) || (W / 10 < L2 - W / 2 && E1 != 52)) && L2 > W / 2 &&
        (std::max(w1, w2) < 9 || 5 * w2 / 2 < w1)) {
        count = 1;
        give(5);
    }
    const int c1 = B.c[0], t1 = B.t[0], c2 = B.c[1], t2 = B.t[1], c3 = B.c[2];
    if (gap <= 3) {
        if (count == 0 && run > maxThick) {
            const bool on = (run >= top - b && !(E0 == 21 && run == top - b)) ||
                            (E2 != 5 && (3 * w2 / 2 > w1 || w1 < 20)) || (W / 10 < L2 - W / 2 && E1 != 52);
            if (!on && L2 > W / 2) {
                count = 1;
                return give(5);
            }
        }
        if (E0 == 21 && E1 == 40 && w1 >= 6 && w2 >= 6 && L2 > W / 2 && g.col(L2 - 1) >= 4) return drop();
        if (count == 1) {
            const bool outside = c1 - t1 / 2 <= 0.32 * H || c1 > 0.7 * H;
            if (E0 == 21 && outside) {
                if (E2 == 5 && H >= 2) {
                    bool wide = false;
                    for (int y = 0; y < H / 2; ++y)
                        wide = wide || g.row(y) >= W / 2;
                    if (!wide) return give(5);
                }
                if (E2 >= 7 && W <= 29 && c1 > 0.7 * H) return drop();
                if (E2 == 5) {
                    const int a = g.col(R2 + 1);
                    if (std::abs(a - g.col(R2 + 2)) <= t1 / 2 && std::abs(a - t1) < t1 / 2) return give(5);
                    if (W < 30 && c1 > 0.7 * H && a < 2 * t1) return give(5);
                }
                if (E2 == 8 && W <= 64 && c1 > 0.7 * H && E1 == 42 && t1 + 1 >= std::max(w1, w2) && t1 >= 9 &&
                    gap == 3)
                    return give(5);
                return drop();
            }
            if (E0 == 33 && (E2 >= 7 || (gap == 2 && g.col(L2 - 2) < 2 * d / 3))) {
                if (c1 < (d + 4) / 5 + Z) return drop();
                if ((t1 + 1) / 2 + c1 > 0.775 * d + Z) return drop();
                if (std::abs(g.col(R2 + 1) - g.col(R2 + 2)) > 0.4 * d) return drop();
                if (c1 < Z + 0.35 * d && t1 >= d / 3) return drop();
            }
            if (E0 != 21) return give(5);
            if (E2 >= 7) {
                if (g.col(R2 + 1) > 3 * H / 5 && g.col(L1 - 1) > 3 * H / 5) return drop();
                if (g.col(R2 + 1) > 3 * t1 || g.col(L1 - 1) > 3 * t1) return drop();
                if (gap != 2) return give(5);
                if (g.col(R2) <= 3 * g.col(R2 - 1) / 4 || g.col(L1) <= 3 * g.col(L1 + 1) / 4) return drop();
            }
            if (!(t1 == 3 && gap == 2)) return give(5);
            if (g.ink(R2 + 1, c1) || g.ink(R2 + 1, c1 + 1)) return give(5);
            return drop();
        }
        if (count == 2) {
            if (E0 == 21) {
                if (E2 == 5 && E1 == 51 && g.row(c1) > 3 * W / 4 && c1 > 0.4 * H) return give(5);
                if (c1 < (H + 4) / 5 && std::abs(c2 - H / 2) < 2) return give(5);
                if (E2 == 5) {
                    if (std::abs(c1 - H / 2) < 2 && c2 > 0.775 * H) return give(5);
                    if (!g.ink(R2 + 1, c1) || !g.ink(R2 + 2, c1)) return give(5);
                }
                if (c2 < (H + 1) / 2) return drop();
                if (c1 > 0.4 * H) return drop();
            }
            if (E0 == 33 && E2 != 6 && (c2 - t2 / 2) - c1 - t1 / 2 <= gap - 1) {
                if (E3 == 41 && t1 / 2 + c1 > d / 2 + Z) return drop();
                if (t1 > 2 * t2) return drop();
            }
            if (E0 != 21 || E2 < 7 || gap != 2) return give(6);
            if (std::abs(t1 - t2) > std::min(t1, t2) / 3) return drop();
            if (c1 >= H / 5) return give(6);
            if (c2 > 4 * H / 5) return drop();
            return give(6);
        }
        return;
    }
    if (count >= 3) {
        if (E3 == 47 && std::abs(c1 - (t1 + 1) / 2 - Z) <= 1 && c3 > 9 * H / 20 &&
            std::abs(c2 - (Z + H) / 2) < 5) {
            count = 1;
            return give(5);
        }
        if (count == 3 && E0 == 21 && E2 == 5 && c1 < H / 10 && c2 > H / 2 && c3 > 9 * H / 20) {
            count = 1;
            return give(5);
        }
        return;
    }
    if (count == 1) {
        if (E0 == 33) {
            if (c1 < (H + 9) / 10 + Z) return drop();
            if (((E2 >= 6 && g.col(L2 - 1) != 0) || g.col(L2 - 2) > w2) && t1 / 2 + c1 > 0.9 * d + Z)
                return drop();
        }
        if (E0 == 21) {
            if (c1 < (H + 3) / 4) return drop();
            if (E2 >= 6) {
                const bool high = c1 > 0.78 * H && 1.6 * H > W && g.col(L2 - 1) != 0 && g.col(L2 - 2) < H / 2;
                if (high) return drop();
                if (c1 < 0.375 * H) return drop();
            }
            if (c1 > 0.8 * H && E2 == 5) {
                if (g.row(c1) < 9 * (R1 - L2) / 20) return drop();
                if (t1 < (w1 - 1) / 2 && w1 >= 10) return drop();
            }
            if (gap == 4 && E2 >= 7) {
                const int m = g.col((R2 + L1) / 2);
                if (m >= 3 * t1) return drop();
                if (m <= t1 / 2 && c1 > 3 * H / 4) return drop();
            }
        }
        if (E0 == 33 && E2 >= 7 && g.col(L2 - 1) != 0 && W <= 99 && g.row(9 * H / 20) > W / 10) {
            if (c1 < 0.325 * d + Z) return drop();
            if (t1 / 2 + c1 > Z + 0.8 * d || t1 == 3) return drop();
        }
        if (E0 == 21 && (E1 == 44 || E1 == 47) && E2 == 5) {
            const bool test = (gap == 4 && g.col(R2 + 2) == 1) || (L1 - R2 >= 6 && t1 <= 3 * w1 / 5);
            if (test && w2 < g.col(L2 - 2) && g.col(L2 - 2) < 2 * w2) return drop();
        }
        if (E0 == 33 && c1 > 9 * H / 20 && !g.ink((L2 + R2) / 2, c1) && !g.ink((L2 + R2) / 2, c1 - 1))
            return drop();
        if (E0 != 21 || E2 < 7) return give(5);
        if (2 * w2 <= w1) return W > 39 || w1 + w2 < gap ? give(5) : drop();
        return W > 39 || 2 * w1 > w2 || w1 + w2 < gap ? give(5) : drop();
    }
    if (count == 2) {
        if (E0 == 33 && c1 < d / 4 + Z && std::abs(c2 - Z - d / 2) < 4) return give(5);
        if (E0 == 21) {
            if (c2 < 0.4 * H) return drop();
            if (c1 < H / 8 && t2 > 2 * t1) return give(5);
            if (E2 <= 5 && c2 > 9 * H / 20) {
                if (std::abs(c1 - H / 2) <= w1) return give(5);
                if (t1 > 2 * t2) return give(5);
            }
            if (E2 >= 6 && c2 - c1 > H / 2 && c1 < H / 8) return drop();
        }
        if (E0 == 33) {
            if (E2 >= 7 && W <= 29 && c1 - Z - t1 / 2 < 2) return drop();
            if (E2 >= 5 && c2 > 9 * H / 20 && !g.ink((L2 + R2) / 2, c2) && !g.ink((L2 + R2) / 2, c2 - 1))
                return give(5);
        }
        return give(6);
    }
}

struct PairLeftScan {
    int gapLeft = 0, lastRow = 0;
    bool accepting = true, firstPhase = true;
};

int PairMinLength(const VowelScan& v) {
    const int W = v.g.W, H = v.g.H, w2 = v.w2, w1 = v.w1;
    if (w2 >= 11) return W >= 101 ? static_cast<int>(0.65 * w2) : w2 / 2;
    if (w2 >= 9) return H >= 101 ? static_cast<int>(0.7 * w2) : static_cast<int>(0.6 * w2);
    const int seven = v.E2 < 6 || H > 79 ? static_cast<int>(0.8 * w2) : static_cast<int>(0.7 * w2);
    if (w2 >= 7) return seven;
    if (w2 == 6) return v.E1 == 40 ? seven : static_cast<int>(0.9 * w2 + 0.5);
    if (w2 == 5) return w1 >= 6 ? static_cast<int>(0.9 * w2 + 0.5) : static_cast<int>(1.2 * w2);
    if (w2 == 4 && W <= 34) return static_cast<int>(w2 + 0.99);
    if (w2 == 3 && W <= 34) return static_cast<int>(1.3 * w2 + 0.99);
    return v.R2 != v.L2 ? 3 * w2 / 2 : 3 * w2;
}

void HangulScanPairLeftBars(VowelScan& v, PairLeftScan& ps) {
    const HangulReads& g = v.g;
    const int W = g.W, H = g.H, E0 = v.E0, E1 = v.E1, E2 = v.E2, L1 = v.L1, L2 = v.L2, w1 = v.w1, w2 = v.w2;
    const int Z = v.Z, d = v.d;
    HangulBars& bars = v.bars;
    bars.count = 0;
    bars.run = 0;
    const int limit = std::max(L2 - 3 * w2, 0), ml = PairMinLength(v);
    const int wide = (w1 < 6 ? 5 * w1 : 3 * w1) / 2;
    const int thinMax = std::min(wide, 10), stepBig = w2 < 6 ? 2 : w2 / 3;
    int smallSteps = 0, stepSum = 0, restarts = 0, mode = 0, prevThin = 0, prevAcc = 0;
    auto record = [&](int row, int length) {
        if (bars.count < 2) {
            bars.c[bars.count] = row - (bars.run + 1) / 2;
            bars.t[bars.count] = bars.run;
            bars.len[bars.count] = length;
        }
        ++bars.count;
        bars.run = 0;
    };
    for (int y = Z + 1; y < H; ++y) {
        ps.lastRow = y;
        int length = 0;
        for (int x = L2; x > limit; --x) {
            if (g.ink(x, y) || g.ink(x, y - 1) || (y + 1 < H && g.ink(x, y + 1))) {
                ++length;
                continue;
            }
            if (W <= 30 && E2 >= 7 && E0 == 21 && y < 3 * H / 4 &&
                (g.ink(x - 1, y) || g.ink(x - 1, y - 1) || g.ink(x - 1, y + 1))) {
                const int e = E2 == 7 ? 2 : 1;
                auto heavy = [&](int c) {
                    return g.col(c) > e * w1 && (!g.ink(c, H - 1) || g.col(c) > (e + 1) * w1);
                };
                if (heavy(x - 2) || heavy(x - 1)) break;
                ++length;
                continue;
            }
            break;
        }
        int twin = 0;
        for (int x = L2; x > limit; --x) {
            auto inked = [&](int yy) { return g.ink(x, yy) || (g.ink(x - 1, yy) && g.ink(x + 1, yy)); };
            if (y + 2 < H && !g.ink(x, y) && !g.ink(x, y + 1) && inked(y - 1) && inked(y + 2)) {
                ++twin;
            } else if (twin > 0 || x < L1 - ml) {
                break;
            }
        }
        int acc = 0;
        if (twin <= std::max(w2 - 1, 3) &&
            !(twin >= 2 && bars.run >= 3 && (E1 == 48 || E1 == 49) && (E2 == 3 || E2 == 4)))
            acc = length;
        int thin = 0;
        for (int x = L2; x > limit; --x) {
            if (!(g.ink(x, y) && (x == L2 || g.col(x) < 0.8 * d))) break;
            ++thin;
        }
        if (y >= 0.7 * d + Z && thin < thinMax) {
            const int step = HangulSlantStep(thin, prevThin, stepBig, &smallSteps, &stepSum);
            if (ps.accepting && ps.firstPhase) {
                if ((smallSteps > (w2 < 4 ? 1 : w2 / 4) && stepSum >= 0.65 * smallSteps) || step == 2 ||
                    step == 3)
                    ps.accepting = false, ++restarts, mode = 1;
                else if ((step == 4 || step == 5) && prevThin < wide)
                    ps.accepting = false, ++restarts, mode = 2;
            } else if (!ps.accepting) {
                if (acc > stepBig && bars.run > 0) ++restarts;
                int win = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (y + dy < H) win += g.ink(L2 - thin + dx, y + dy);
                if (win >= 2 && win <= 6 && (restarts >= 3 || bars.run >= 3)) {
                    auto blank3 = [&](int yy) {
                        return !g.ink(L2 - 1, yy) && !g.ink(L2, yy) && !g.ink(L2 + 1, yy);
                    };
                    const bool a = thin <= (w2 - 1 < 9 ? 2 : (w2 - 1) / 3) &&
                                   (g.ink(L2, y) || g.ink(L2 + 1, y)) &&
                                   ((y + 1 == H && mode == 2) || (y + 1 < H && g.ink(L2, y + 1)));
                    const bool b = thin >= std::max(w2, 5) && y + 1 == H && mode == 1 && g.ink(L2, y) &&
                                   g.ink(L2 + 1, y);
                    const bool c = mode >= 2 && thin == 0 && g.ink(L2, y - 1) && blank3(y) &&
                                   (y + 1 == H || blank3(y + 1));
                    const bool dd = mode >= 2 && y + 1 == H &&
                                    thin > std::max({0.6 * bars.len[0], static_cast<double>(wide), 4.0});
                    if (a || b || c || dd) ps.accepting = true, ps.firstPhase = false;
                }
            }
        }
        prevThin = thin;
        if (acc >= ml) {
            ++bars.run;
        } else if (bars.run >= 3 && ps.accepting) {
            record(y, prevAcc);
            if (bars.count == 1 && ps.gapLeft == 0) {
                if (L1 > v.lim) {
                    int x = L1;
                    while (x >= 0 && g.ink(x, y))
                        --x;
                    while (x >= 0 && !g.ink(x, y))
                        --x, ++ps.gapLeft;
                }
                y += H / 20;
            }
        }
        prevAcc = acc;
    }
    if (bars.run >= 3 && ps.accepting) record(ps.lastRow + 1, prevAcc);
}

void HangulClassifyPairLeftBars(VowelScan& v, const PairLeftScan& ps) {
    const HangulReads& g = v.g;
    const int W = g.W, H = g.H, E0 = v.E0, E1 = v.E1, E2 = v.E2, E3 = v.E3;
    const int R1 = v.R1, R2 = v.R2, L2 = v.L2, w1 = v.w1, w2 = v.w2, d = v.d, Z = v.Z;
    HangulBars& B = v.bars;
    int& count = B.count;
    const bool accepting = ps.accepting, firstPhase = ps.firstPhase;
    auto give = [&](int value) { v.V = value; };
    if (B.run >= 4 && B.run <= std::max(1.35 * w2, H / 10.0) && w2 >= 3 && W <= 99 && accepting) {
        if (count < 2) {
            B.c[count] = ps.lastRow - (B.run + 1) / 2;
            B.t[count] = B.run;
            B.len[count] = 0;
        }
        ++count;
    }
    const int c1 = B.c[0], t1 = B.t[0], c2 = B.c[1], t2 = B.t[1], c3 = B.c[2], len1 = B.len[0],
              len2 = B.len[1];
    auto rowOver = [&](int y, double limit) { return g.row(y) > limit || g.row(y - 1) > limit; };
    if (count == 3) {
        if (E0 == 33) {
            if (c1 - t1 / 2 >= (d + 3) / 4 + Z) return;
            if (std::abs(c2 - Z - d / 2) < t2 / 2 && H <= 99) return give(8);
            return;
        }
        if (E0 != 21) return;
        if (OneOf(E1, {42, 48, 49, 51, 52}) && c1 < 2 * H / 5 && std::abs(c2 - H / 2) <= 2 * t2 / 3)
            return give(8);
        if (c3 == 0 && t2 > 3 * t1 && H / 4 < c2 && c2 < 3 * H / 4 && c1 < H / 4 && H >= 101) return give(8);
        if (c1 < H / 5 && c2 > 2 * H / 5) return give(7);
        if (E1 != 48 && accepting && !firstPhase && c1 < H / 2 && c2 > H / 2) return give(7);
        return;
    }
    if (count == 2) {
        if (E1 == 41 && 0.4 * W > L2 - std::max(len1, len2) && g.row(c1 - t1 / 2 - 1) > 4 * w1)
            return give(8);
        if (E0 == 21) {
            if (std::min(1.5 * std::min(w1, w2), 8.0) > c2 - c1 + 1) return give(8);
            if (c1 - t1 / 2 < (H + 4) / 5 && (t1 < 11 || E2 == 8)) return give(8);
            if ((E1 == 50 || E1 == 53) && t1 > 2 * t2 && c2 > 0.8 * H && g.row(c2) > 0.8 * W) return give(8);
            if (H <= 119 && E1 <= 52 &&
                (OneOf(E1, {41, 42, 46, 48, 49, 51, 52}) || (E1 == 43 && 0.6 * H > c2)) && 0.45 * H > c1) {
                if (!(E1 == 52 && E2 == 7 && t1 == t2)) return give(8);
                return give(W < 35 ? 7 : 8);
            }
            bool late = false;
            if (c1 != 0 && E1 <= 51) {
                if ((E1 == 51 || E1 == 41 || E1 == 43) && 0.55 * H > c1 && rowOver(c1, 0.8 * W))
                    return give(8);
                if (E1 == 46) {
                    if (E2 == 8 && g.row(c1 - 2 - t1) < R1 - L2) return give(8);
                    late = true;
                }
            }
            if (!late && (E1 == 48 || E1 == 50 || (E1 == 54 && E2 == 8)) && rowOver(c2, R2)) return give(8);
            if (c2 > 9 * H / 20 && len2 + 1 < w2 && len2 < 3 * len1 / 4) return give(8);
            if (E2 == 8 && t1 > 3 * t2 && c2 > 0.9 * H) return give(8);
            if (t2 > 2 * t1 && std::abs(c2 - H / 2) <= 3 * t2 / 4) return give(8);
            if (E2 == 8 && E1 != 40 && accepting && !firstPhase && c2 < 0.9 * H &&
                (c2 - c1 > t1 + t2 || std::abs(t1 - t2) > std::min(t1, t2) / 2))
                return give(8);
            if (H >= 101 && std::abs(c1 - H / 2) < (t1 + t2) / 2 && t1 + t2 < (w1 + w2) / 2) return give(8);
            if (E2 == 8 && w2 / 2 >= w1 && t2 / 2 + c2 > 0.9 * H) return give(8);
            if (E2 == 8 && w1 <= 3 && w2 <= 3 && H <= 49 && std::abs(c1 - (H + 1) / 2) <= H / 9 &&
                t2 / 2 + c2 > 0.9 * H)
                return give(8);
            return give(7);
        }
        if (E0 != 33) return give(7);
        if (H <= 119 && OneOf(E1, {46, 52, 57}) && 0.43 * d + Z > c1) return give(8);
        if (W < 110 && (E3 == 41 || E3 == 43 || (E3 == 46 && E1 != 47)) && c1 < (d + 4) / 5 + Z)
            return give(8);
        if (E2 != 7 && c1 < (d + 9) / 10 + Z) return give(8);
        if (c1 != 0 && (OneOf(E1, {41, 42, 43, 51}) || (E1 == 45 && E2 == 2))) {
            const int u = c1 - t1 / 2;
            if ((u <= (d + 3) / 4 + Z || (E3 == 41 && 0.35 * d + Z >= u)) && rowOver(c1, R2)) return give(8);
        }
        if (E2 < 3 && (E1 == 45 || E1 == 56) && len1 > 2 * len2 && g.row(c1) > 17 * W / 20) return give(8);
        if (E2 != 8) return give(7);
        if (E1 == 53 && W <= 29 && g.row(c2) > R2) return give(8);
        if (E1 != 46) return give(7);
        if (H > 1.5 * W && c2 - c1 < t1 + t2) return give(8);
        return give(7);
    }
    if (count == 1) {
        if (E0 != 21) return give(8);
        if (E2 == 7 && t1 > 2.5 * w1 && W >= 101 && t1 > H / 3 && c1 > H / 2) return give(7);
        if (t1 > 2 * w1 && W <= 34 && c1 > H / 2 && g.col(L2 - 1) > t1 / 2 &&
            ((!g.ink(L2 - 1, c1) && !g.ink(L2 - 2, c1)) ||
             (!g.ink(L2 - 1, c1 + 1) && !g.ink(L2 - 2, c1 + 1))))
            return give(7);
        if (E2 == 5 && c1 > 7 * H / 20 && g.row(c1) == W) return give(5);
        return give(8);
    }
}

}  // namespace

void HangulTwoStrokes(VowelScan& v) {
    InnerScan in;
    HangulScanInnerBars(v, in);
    HangulClassifyInnerBars(v, in);
    if (v.bars.count == 1 || v.bars.count == 2) return;
    PairLeftScan ps;
    HangulScanPairLeftBars(v, ps);
    HangulClassifyPairLeftBars(v, ps);
}

}  // namespace ocr
