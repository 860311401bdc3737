// The vertical-vowel check on two strokes (ㅐ ㅒ ㅔ ㅖ): bars joining the left stroke to the right one give
// class 5 (one) or 6 (two); when those decide nothing, bars left of the left stroke give 8 (one) or 7 (two).
#include <algorithm>
#include <cstdlib>

#include "ko_codes.h"
#include "ko_vowel_scan.h"

namespace ocr {

namespace {

struct InnerScan {
    int top = 0, maxThick = 0;
};

void HangulScanInnerBars(VowelScan& v, InnerScan& in) {
    const HangulReads& g = v.g;
    const int W = g.W, H = g.H, structure = v.structure, vowel = v.vowel, secondRight = v.secondRight,
              mainLeft = v.mainLeft, secondLeft = v.secondLeft, mainWidth = v.mainWidth, gap = v.gap;
    const int d = v.d;
    HangulBars& bars = v.bars;
    bars.run = 0;
    // A row joins the strokes when its ink from the second stroke reaches beyond four fifths of the gap
    // (seven tenths for the wide ㅐ of structure 21); a run thicker than maxThick is not a bar.
    int sp = (4 * gap + 4) / 5;
    const int ll = std::max(H / 3, 7 * (gap + 1) / 4);
    const int m0 =
        structure == kStructVerticalFinal && W <= 29 ? std::max(2 * d / 3, H / 5) : (H < 75 ? 15 : H / 5);
    in.maxThick = std::max(m0, 7 * mainWidth / 4);
    // Strokes closer than 8 columns are scanned below the top tenth (ㅐ and ㅒ from 6 columns on to the top),
    // wider ones to the top.
    in.top = v.top;
    if (gap < 8) {
        if ((vowel == kVowelAe || vowel == kVowelYae) && gap >= 6) in.top = H;
    } else {
        in.top = H;
        if (structure == kStructVertical && vowel == kVowelAe) sp = 7 * gap / 10;
    }
    int heavy = 0;
    auto record = [&](int row) {
        bars.record(row, 0);
        heavy = 0;
    };
    for (int y = v.b; y < in.top; ++y) {
        // Across the gap: paper with ink just above or below still carries a slanting bar (a bridge).
        int k = 0, bridges = 0;
        for (; secondRight - 1 + k < mainLeft; ++k) {
            const int x = secondRight + k;
            if (g.ink(x, y)) continue;
            if (g.ink(x, y - 1) || (y + 1 < H && g.ink(x, y + 1))) {
                ++bridges;
                continue;
            }
            const bool nextInk = g.ink(x + 1, y - 1) || (y + 1 < H && g.ink(x + 1, y + 1));
            if (structure == kStructVertical && nextInk &&
                ((std::abs(y - H / 2) < 4 && vowel == kVowelAe && W <= 29 && k >= 2) ||
                 (vowel >= kVowelAe && W <= 34 && k >= 4 && y > H / 2))) {
                ++bridges;
                continue;
            }
            break;
        }
        // Where a run of joining rows ends: across a wide gap a run of four rows is a bar, one of three only
        // beside a thin main stroke; across a narrow gap five rows are needed, or a run centred on the
        // middle.
        if (k > sp) {
            ++bars.run;
            if (bridges > k / 3) ++heavy;
        } else if (gap > 3) {
            if (bars.run >= 3 && bars.run <= in.maxThick) {
                if (bars.run >= 4)
                    record(y);
                else if ((heavy >= 2 && g.col(secondRight + 1) < (g.col(secondRight) + 3) / 4 &&
                          mainWidth < 7) ||
                         (heavy < 2 && mainWidth <= 6))
                    record(y);
            }
        } else if (bars.run >= 5 && bars.run < ll) {
            record(y);
        } else if (bars.run >= 4 || (bars.run == 3 && W < 25)) {
            if ((vowel == kVowelAe || g.col(secondLeft - 1) == 0) &&
                std::abs(y - bars.run / 2 - (H + 1) / 2) <= 3)
                record(y);
            bars.run = 0;
            heavy = 0;
        }
    }
    if (bars.run >= 4 && bars.run <= in.maxThick) record(in.top);
}

// The inner bars' class: false when the check goes on to the left of the second stroke.
void HangulClassifyInnerBars(VowelScan& v, const InnerScan& in) {
    const HangulReads& g = v.g;
    const int W = g.W, H = g.H, structure = v.structure, initial = v.initial, vowel = v.vowel,
              firstFinal = v.firstFinal;
    const int mainRight = v.mainRight, mainLeft = v.mainLeft, secondRight = v.secondRight,
              secondLeft = v.secondLeft, mainWidth = v.mainWidth, secondWidth = v.secondWidth, d = v.d,
              Z = v.Z, gap = v.gap;
    HangulBars& B = v.bars;
    int& count = B.count;
    const int run = B.run, top = in.top, b = v.b, maxThick = in.maxThick;
    auto drop = [&]() { count = 0; };
    auto give = [&](int value) { v.V = value; };
    // No bar, but a thick run that does not fill the rows: the strokes are joined by one thick bar (class 5)
    // when the second stands right of the middle and the strokes are thin or unequal.
    if (gap > 3 && count == 0 && run > maxThick && 0.85 * (top - b - 1) > run &&
        !((vowel != kVowelAe && secondLeft >= 11 * W / 20) ||
          (W / 10 < secondLeft - W / 2 && initial != kPieup)) &&
        secondLeft > W / 2 && (std::max(mainWidth, secondWidth) < 9 || 5 * secondWidth / 2 < mainWidth)) {
        count = 1;
        give(5);
    }
    const int c1 = B.c[0], t1 = B.t[0], c2 = B.c[1], t2 = B.t[1], c3 = B.c[2];
    // Strokes at most three columns apart: a thick run is read as above; in structure 21 one bar outside the
    // middle band counts only where the columns beside it show a join; two bars give class 6 unless the
    // consonants' strokes explain them.
    if (gap <= 3) {
        if (count == 0 && run > maxThick) {
            const bool on = (run >= top - b && !(structure == kStructVertical && run == top - b)) ||
                            (vowel != kVowelAe && (3 * secondWidth / 2 > mainWidth || mainWidth < 20)) ||
                            (W / 10 < secondLeft - W / 2 && initial != kPieup);
            if (!on && secondLeft > W / 2) {
                count = 1;
                return give(5);
            }
        }
        if (structure == kStructVertical && initial == kGiyeok && mainWidth >= 6 && secondWidth >= 6 &&
            secondLeft > W / 2 && g.col(secondLeft - 1) >= 4)
            return drop();
        if (count == 1) {
            const bool outside = c1 - t1 / 2 <= 0.32 * H || c1 > 0.7 * H;
            if (structure == kStructVertical && outside) {
                if (vowel == kVowelAe && H >= 2) {
                    bool wide = false;
                    for (int y = 0; y < H / 2; ++y)
                        wide = wide || g.row(y) >= W / 2;
                    if (!wide) return give(5);
                }
                if (vowel >= kVowelYe && W <= 29 && c1 > 0.7 * H) return drop();
                if (vowel == kVowelAe) {
                    const int a = g.col(secondRight + 1);
                    if (std::abs(a - g.col(secondRight + 2)) <= t1 / 2 && std::abs(a - t1) < t1 / 2)
                        return give(5);
                    if (W < 30 && c1 > 0.7 * H && a < 2 * t1) return give(5);
                }
                if (vowel == kVowelE && W <= 64 && c1 > 0.7 * H && initial == kDigeut &&
                    t1 + 1 >= std::max(mainWidth, secondWidth) && t1 >= 9 && gap == 3)
                    return give(5);
                return drop();
            }
            if (structure == kStructVerticalFinal &&
                (vowel >= kVowelYe || (gap == 2 && g.col(secondLeft - 2) < 2 * d / 3))) {
                if (c1 < (d + 4) / 5 + Z) return drop();
                if ((t1 + 1) / 2 + c1 > 0.775 * d + Z) return drop();
                if (std::abs(g.col(secondRight + 1) - g.col(secondRight + 2)) > 0.4 * d) return drop();
                if (c1 < Z + 0.35 * d && t1 >= d / 3) return drop();
            }
            if (structure != kStructVertical) return give(5);
            if (vowel >= kVowelYe) {
                if (g.col(secondRight + 1) > 3 * H / 5 && g.col(mainLeft - 1) > 3 * H / 5) return drop();
                if (g.col(secondRight + 1) > 3 * t1 || g.col(mainLeft - 1) > 3 * t1) return drop();
                if (gap != 2) return give(5);
                if (g.col(secondRight) <= 3 * g.col(secondRight - 1) / 4 ||
                    g.col(mainLeft) <= 3 * g.col(mainLeft + 1) / 4)
                    return drop();
            }
            if (!(t1 == 3 && gap == 2)) return give(5);
            if (g.ink(secondRight + 1, c1) || g.ink(secondRight + 1, c1 + 1)) return give(5);
            return drop();
        }
        if (count == 2) {
            if (structure == kStructVertical) {
                if (vowel == kVowelAe && initial == kTieut && g.row(c1) > 3 * W / 4 && c1 > 0.4 * H)
                    return give(5);
                if (c1 < (H + 4) / 5 && std::abs(c2 - H / 2) < 2) return give(5);
                if (vowel == kVowelAe) {
                    if (std::abs(c1 - H / 2) < 2 && c2 > 0.775 * H) return give(5);
                    if (!g.ink(secondRight + 1, c1) || !g.ink(secondRight + 2, c1)) return give(5);
                }
                if (c2 < (H + 1) / 2) return drop();
                if (c1 > 0.4 * H) return drop();
            }
            if (structure == kStructVerticalFinal && vowel != kVowelYae &&
                (c2 - t2 / 2) - c1 - t1 / 2 <= gap - 1) {
                if (firstFinal == kNieun && t1 / 2 + c1 > d / 2 + Z) return drop();
                if (t1 > 2 * t2) return drop();
            }
            if (structure != kStructVertical || vowel < kVowelYe || gap != 2) return give(6);
            if (std::abs(t1 - t2) > std::min(t1, t2) / 3) return drop();
            if (c1 >= H / 5) return give(6);
            if (c2 > 4 * H / 5) return drop();
            return give(6);
        }
        return;
    }
    // Three bars or more: when the lowest sits on the zone of a ㅅ final (or, in a ㅐ of structure 21, a low
    // bar lies below two high ones), the bars are one join of class 5.
    if (count >= 3) {
        if (firstFinal == kSios && std::abs(c1 - (t1 + 1) / 2 - Z) <= 1 && c3 > 9 * H / 20 &&
            std::abs(c2 - (Z + H) / 2) < 5) {
            count = 1;
            return give(5);
        }
        if (count == 3 && structure == kStructVertical && vowel == kVowelAe && c1 < H / 10 && c2 > H / 2 &&
            c3 > 9 * H / 20) {
            count = 1;
            return give(5);
        }
        return;
    }
    // One bar across a wide gap: dropped where the final's, the initial's or the glyph's edge strokes lie
    // (just above the final zone, at the foot, at the top), else class 5.
    if (count == 1) {
        if (structure == kStructVerticalFinal) {
            if (c1 < (H + 9) / 10 + Z) return drop();
            if (((vowel >= kVowelYae && g.col(secondLeft - 1) != 0) || g.col(secondLeft - 2) > secondWidth) &&
                t1 / 2 + c1 > 0.9 * d + Z)
                return drop();
        }
        if (structure == kStructVertical) {
            if (c1 < (H + 3) / 4) return drop();
            if (vowel >= kVowelYae) {
                const bool high = c1 > 0.78 * H && 1.6 * H > W && g.col(secondLeft - 1) != 0 &&
                                  g.col(secondLeft - 2) < H / 2;
                if (high) return drop();
                if (c1 < 0.375 * H) return drop();
            }
            if (c1 > 0.8 * H && vowel == kVowelAe) {
                if (g.row(c1) < 9 * (mainRight - secondLeft) / 20) return drop();
                if (t1 < (mainWidth - 1) / 2 && mainWidth >= 10) return drop();
            }
            if (gap == 4 && vowel >= kVowelYe) {
                const int m = g.col((secondRight + mainLeft) / 2);
                if (m >= 3 * t1) return drop();
                if (m <= t1 / 2 && c1 > 3 * H / 4) return drop();
            }
        }
        if (structure == kStructVerticalFinal && vowel >= kVowelYe && g.col(secondLeft - 1) != 0 && W <= 99 &&
            g.row(9 * H / 20) > W / 10) {
            if (c1 < 0.325 * d + Z) return drop();
            if (t1 / 2 + c1 > Z + 0.8 * d || t1 == 3) return drop();
        }
        if (structure == kStructVertical && (initial == kMieum || initial == kSios) && vowel == kVowelAe) {
            const bool test = (gap == 4 && g.col(secondRight + 2) == 1) ||
                              (mainLeft - secondRight >= 6 && t1 <= 3 * mainWidth / 5);
            if (test && secondWidth < g.col(secondLeft - 2) && g.col(secondLeft - 2) < 2 * secondWidth)
                return drop();
        }
        if (structure == kStructVerticalFinal && c1 > 9 * H / 20 &&
            !g.ink((secondLeft + secondRight) / 2, c1) && !g.ink((secondLeft + secondRight) / 2, c1 - 1))
            return drop();
        if (structure != kStructVertical || vowel < kVowelYe) return give(5);
        if (2 * secondWidth <= mainWidth) return W > 39 || mainWidth + secondWidth < gap ? give(5) : drop();
        return W > 39 || 2 * mainWidth > secondWidth || mainWidth + secondWidth < gap ? give(5) : drop();
    }
    // Two bars across a wide gap: class 6, unless a low and a middle bar, or a second bar that misses the
    // second stroke, make them one join of class 5, or they lie too far apart for one vowel.
    if (count == 2) {
        if (structure == kStructVerticalFinal && c1 < d / 4 + Z && std::abs(c2 - Z - d / 2) < 4)
            return give(5);
        if (structure == kStructVertical) {
            if (c2 < 0.4 * H) return drop();
            if (c1 < H / 8 && t2 > 2 * t1) return give(5);
            if (vowel <= kVowelAe && c2 > 9 * H / 20) {
                if (std::abs(c1 - H / 2) <= mainWidth) return give(5);
                if (t1 > 2 * t2) return give(5);
            }
            if (vowel >= kVowelYae && c2 - c1 > H / 2 && c1 < H / 8) return drop();
        }
        if (structure == kStructVerticalFinal) {
            if (vowel >= kVowelYe && W <= 29 && c1 - Z - t1 / 2 < 2) return drop();
            if (vowel >= kVowelAe && c2 > 9 * H / 20 && !g.ink((secondLeft + secondRight) / 2, c2) &&
                !g.ink((secondLeft + secondRight) / 2, c2 - 1))
                return give(5);
        }
        return give(6);
    }
}

struct PairLeftScan {
    int gapLeft = 0, lastRow = 0;
    bool accepting = true, firstPhase = true;
};

// The least length of a bar left of the second stroke: the thinner the stroke, the longer against its width,
// so that the initial's ink beside a thin stroke is not taken for a bar.
int PairMinLength(const VowelScan& v) {
    const int W = v.g.W, H = v.g.H, secondWidth = v.secondWidth, mainWidth = v.mainWidth;
    if (secondWidth >= 11) return W >= 101 ? static_cast<int>(0.65 * secondWidth) : secondWidth / 2;
    if (secondWidth >= 9)
        return H >= 101 ? static_cast<int>(0.7 * secondWidth) : static_cast<int>(0.6 * secondWidth);
    const int seven = v.vowel < kVowelYae || H > 79 ? static_cast<int>(0.8 * secondWidth)
                                                    : static_cast<int>(0.7 * secondWidth);
    if (secondWidth >= 7) return seven;
    if (secondWidth == 6) return v.initial == kGiyeok ? seven : static_cast<int>(0.9 * secondWidth + 0.5);
    if (secondWidth == 5)
        return mainWidth >= 6 ? static_cast<int>(0.9 * secondWidth + 0.5)
                              : static_cast<int>(1.2 * secondWidth);
    if (secondWidth == 4 && W <= 34) return static_cast<int>(secondWidth + 0.99);
    if (secondWidth == 3 && W <= 34) return static_cast<int>(1.3 * secondWidth + 0.99);
    return v.secondRight != v.secondLeft ? 3 * secondWidth / 2 : 3 * secondWidth;
}

void HangulScanPairLeftBars(VowelScan& v, PairLeftScan& ps) {
    const HangulReads& g = v.g;
    const int W = g.W, H = g.H, structure = v.structure, initial = v.initial, vowel = v.vowel,
              mainLeft = v.mainLeft, secondLeft = v.secondLeft, mainWidth = v.mainWidth,
              secondWidth = v.secondWidth;
    const int Z = v.Z, d = v.d;
    HangulBars& bars = v.bars;
    bars.count = 0;
    bars.run = 0;
    const int limit = std::max(secondLeft - 3 * secondWidth, 0), ml = PairMinLength(v);
    const int wide = (mainWidth < 6 ? 5 * mainWidth : 3 * mainWidth) / 2;
    const int thinMax = std::min(wide, 10), stepBig = secondWidth < 6 ? 2 : secondWidth / 3;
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
        for (int x = secondLeft; x > limit; --x) {
            if (g.ink(x, y) || g.ink(x, y - 1) || (y + 1 < H && g.ink(x, y + 1))) {
                ++length;
                continue;
            }
            if (W <= 30 && vowel >= kVowelYe && structure == kStructVertical && y < 3 * H / 4 &&
                (g.ink(x - 1, y) || g.ink(x - 1, y - 1) || g.ink(x - 1, y + 1))) {
                const int e = vowel == kVowelYe ? 2 : 1;
                auto heavy = [&](int c) {
                    return g.col(c) > e * mainWidth && (!g.ink(c, H - 1) || g.col(c) > (e + 1) * mainWidth);
                };
                if (heavy(x - 2) || heavy(x - 1)) break;
                ++length;
                continue;
            }
            break;
        }
        int twin = 0;
        for (int x = secondLeft; x > limit; --x) {
            auto inked = [&](int yy) { return g.ink(x, yy) || (g.ink(x - 1, yy) && g.ink(x + 1, yy)); };
            if (y + 2 < H && !g.ink(x, y) && !g.ink(x, y + 1) && inked(y - 1) && inked(y + 2)) {
                ++twin;
            } else if (twin > 0 || x < mainLeft - ml) {
                break;
            }
        }
        int acc = 0;
        if (twin <= std::max(secondWidth - 1, 3) &&
            !(twin >= 2 && bars.run >= 3 && (initial == kJieuj || initial == kChieuch) &&
              (vowel == kVowelEo || vowel == kVowelYeo)))
            acc = length;
        int thin = 0;
        for (int x = secondLeft; x > limit; --x) {
            if (!(g.ink(x, y) && (x == secondLeft || g.col(x) < 0.8 * d))) break;
            ++thin;
        }
        if (y >= 0.7 * d + Z && thin < thinMax) {
            const int step = HangulSlantStep(thin, prevThin, stepBig, &smallSteps, &stepSum);
            if (ps.accepting && ps.firstPhase) {
                if ((smallSteps > (secondWidth < 4 ? 1 : secondWidth / 4) && stepSum >= 0.65 * smallSteps) ||
                    step == 2 || step == 3)
                    ps.accepting = false, ++restarts, mode = 1;
                else if ((step == 4 || step == 5) && prevThin < wide)
                    ps.accepting = false, ++restarts, mode = 2;
            } else if (!ps.accepting) {
                if (acc > stepBig && bars.run > 0) ++restarts;
                int win = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (y + dy < H) win += g.ink(secondLeft - thin + dx, y + dy);
                if (win >= 2 && win <= 6 && (restarts >= 3 || bars.run >= 3)) {
                    auto blank3 = [&](int yy) {
                        return !g.ink(secondLeft - 1, yy) && !g.ink(secondLeft, yy) &&
                               !g.ink(secondLeft + 1, yy);
                    };
                    const bool a = thin <= (secondWidth - 1 < 9 ? 2 : (secondWidth - 1) / 3) &&
                                   (g.ink(secondLeft, y) || g.ink(secondLeft + 1, y)) &&
                                   ((y + 1 == H && mode == 2) || (y + 1 < H && g.ink(secondLeft, y + 1)));
                    const bool b = thin >= std::max(secondWidth, 5) && y + 1 == H && mode == 1 &&
                                   g.ink(secondLeft, y) && g.ink(secondLeft + 1, y);
                    const bool c = mode >= 2 && thin == 0 && g.ink(secondLeft, y - 1) && blank3(y) &&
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
                if (mainLeft > v.lim) {
                    int x = mainLeft;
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
    const int W = g.W, H = g.H, structure = v.structure, initial = v.initial, vowel = v.vowel,
              firstFinal = v.firstFinal;
    const int mainRight = v.mainRight, secondRight = v.secondRight, secondLeft = v.secondLeft,
              mainWidth = v.mainWidth, secondWidth = v.secondWidth, d = v.d, Z = v.Z;
    HangulBars& B = v.bars;
    int& count = B.count;
    const bool accepting = ps.accepting, firstPhase = ps.firstPhase;
    auto give = [&](int value) { v.V = value; };
    if (B.run >= 4 && B.run <= std::max(1.35 * secondWidth, H / 10.0) && secondWidth >= 3 && W <= 99 &&
        accepting) {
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
        if (structure == kStructVerticalFinal) {
            if (c1 - t1 / 2 >= (d + 3) / 4 + Z) return;
            if (std::abs(c2 - Z - d / 2) < t2 / 2 && H <= 99) return give(8);
            return;
        }
        if (structure != kStructVertical) return;
        if (OneOf(initial, {kDigeut, kJieuj, kChieuch, kTieut, kPieup}) && c1 < 2 * H / 5 &&
            std::abs(c2 - H / 2) <= 2 * t2 / 3)
            return give(8);
        if (c3 == 0 && t2 > 3 * t1 && H / 4 < c2 && c2 < 3 * H / 4 && c1 < H / 4 && H >= 101) return give(8);
        if (c1 < H / 5 && c2 > 2 * H / 5) return give(7);
        if (initial != kJieuj && accepting && !firstPhase && c1 < H / 2 && c2 > H / 2) return give(7);
        return;
    }
    if (count == 2) {
        if (initial == kNieun && 0.4 * W > secondLeft - std::max(len1, len2) &&
            g.row(c1 - t1 / 2 - 1) > 4 * mainWidth)
            return give(8);
        if (structure == kStructVertical) {
            if (std::min(1.5 * std::min(mainWidth, secondWidth), 8.0) > c2 - c1 + 1) return give(8);
            if (c1 - t1 / 2 < (H + 4) / 5 && (t1 < 11 || vowel == kVowelE)) return give(8);
            if ((initial == kKieuk || initial == kHieuh) && t1 > 2 * t2 && c2 > 0.8 * H &&
                g.row(c2) > 0.8 * W)
                return give(8);
            if (H <= 119 && initial <= kPieup &&
                (OneOf(initial, {kNieun, kDigeut, kIeung, kJieuj, kChieuch, kTieut, kPieup}) ||
                 (initial == kRieul && 0.6 * H > c2)) &&
                0.45 * H > c1) {
                if (!(initial == kPieup && vowel == kVowelYe && t1 == t2)) return give(8);
                return give(W < 35 ? 7 : 8);
            }
            bool late = false;
            if (c1 != 0 && initial <= kTieut) {
                if ((initial == kTieut || initial == kNieun || initial == kRieul) && 0.55 * H > c1 &&
                    rowOver(c1, 0.8 * W))
                    return give(8);
                if (initial == kIeung) {
                    if (vowel == kVowelE && g.row(c1 - 2 - t1) < mainRight - secondLeft) return give(8);
                    late = true;
                }
            }
            if (!late &&
                (initial == kJieuj || initial == kKieuk || (initial == kSsangGiyeok && vowel == kVowelE)) &&
                rowOver(c2, secondRight))
                return give(8);
            if (c2 > 9 * H / 20 && len2 + 1 < secondWidth && len2 < 3 * len1 / 4) return give(8);
            if (vowel == kVowelE && t1 > 3 * t2 && c2 > 0.9 * H) return give(8);
            if (t2 > 2 * t1 && std::abs(c2 - H / 2) <= 3 * t2 / 4) return give(8);
            if (vowel == kVowelE && initial != kGiyeok && accepting && !firstPhase && c2 < 0.9 * H &&
                (c2 - c1 > t1 + t2 || std::abs(t1 - t2) > std::min(t1, t2) / 2))
                return give(8);
            if (H >= 101 && std::abs(c1 - H / 2) < (t1 + t2) / 2 && t1 + t2 < (mainWidth + secondWidth) / 2)
                return give(8);
            if (vowel == kVowelE && secondWidth / 2 >= mainWidth && t2 / 2 + c2 > 0.9 * H) return give(8);
            if (vowel == kVowelE && mainWidth <= 3 && secondWidth <= 3 && H <= 49 &&
                std::abs(c1 - (H + 1) / 2) <= H / 9 && t2 / 2 + c2 > 0.9 * H)
                return give(8);
            return give(7);
        }
        if (structure != kStructVerticalFinal) return give(7);
        if (H <= 119 && OneOf(initial, {kIeung, kPieup, 57}) && 0.43 * d + Z > c1) return give(8);
        if (W < 110 &&
            (firstFinal == kNieun || firstFinal == kRieul || (firstFinal == kIeung && initial != kSios)) &&
            c1 < (d + 4) / 5 + Z)
            return give(8);
        if (vowel != kVowelYe && c1 < (d + 9) / 10 + Z) return give(8);
        if (c1 != 0 &&
            (OneOf(initial, {kNieun, kDigeut, kRieul, kTieut}) || (initial == kBieup && vowel == kVowelI))) {
            const int u = c1 - t1 / 2;
            if ((u <= (d + 3) / 4 + Z || (firstFinal == kNieun && 0.35 * d + Z >= u)) &&
                rowOver(c1, secondRight))
                return give(8);
        }
        if (vowel < kVowelEo && (initial == kBieup || initial == kSsangSios) && len1 > 2 * len2 &&
            g.row(c1) > 17 * W / 20)
            return give(8);
        if (vowel != kVowelE) return give(7);
        if (initial == kHieuh && W <= 29 && g.row(c2) > secondRight) return give(8);
        if (initial != kIeung) return give(7);
        if (H > 1.5 * W && c2 - c1 < t1 + t2) return give(8);
        return give(7);
    }
    if (count == 1) {
        if (structure != kStructVertical) return give(8);
        if (vowel == kVowelYe && t1 > 2.5 * mainWidth && W >= 101 && t1 > H / 3 && c1 > H / 2) return give(7);
        if (t1 > 2 * mainWidth && W <= 34 && c1 > H / 2 && g.col(secondLeft - 1) > t1 / 2 &&
            ((!g.ink(secondLeft - 1, c1) && !g.ink(secondLeft - 2, c1)) ||
             (!g.ink(secondLeft - 1, c1 + 1) && !g.ink(secondLeft - 2, c1 + 1))))
            return give(7);
        if (vowel == kVowelAe && c1 > 7 * H / 20 && g.row(c1) == W) return give(5);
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
