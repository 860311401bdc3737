// The vertical-vowel check on one stroke, right side: the short bars standing right of the stroke (ㅏ one,
// ㅑ two), found row by row from the stroke's right edge, and the rules that keep or drop them by their
// heights and thicknesses against the syllable's layout.
#include <algorithm>
#include <cstdlib>

#include "ko_codes.h"
#include "ko_vowel_scan.h"

namespace ocr {

namespace {

// The columns a bar must reach right of the stroke, from the stroke's span k: about its width, less for thick
// strokes and for the rules the layout picks, never over 8.
int HangulMarginFromStroke(int W, int k, int rule) {
    int m = 0;
    if (rule == 1) {
        m = k >= 8 ? k - 2 : (W >= 43 && W <= 69 ? k + 1 : k);
    } else {
        const int cap = rule == 2 ? 7 : 6, wide = rule == 2 ? 69 : 64;
        if (k >= 11)
            m = std::min(k - 3, cap);
        else if (k >= 8)
            m = k - 3;
        else
            m = W >= 41 && W <= wide ? k - 1 : k - 2;
    }
    return std::min(m, 8);
}

constexpr double kE = static_cast<double>(0.99f);

}  // namespace

// Which margin rule applies: by the structure, the class measured so far and how wide the glyph is against
// the stroke.
int HangulRightBarMargin(const VowelScan& s) {
    const int W = s.g.W, k = s.mainRight - s.mainLeft, mainWidth = k + 1, V = s.V;
    int rule = 1;
    if (s.structure == kStructVerticalFinal) {
        if ((V == kVowelA && W >= 101 && k > 10) || (V == kVowelYeo && 9 * mainWidth < W) ||
            (V == kVowelEo && 8.5 * mainWidth > W))
            rule = 1;
        else
            rule = V < kVowelAe ? 2 : 1;
    } else if (s.structure == kStructVertical) {
        if (V == kVowelA) {
            if (7.5 * mainWidth > W)
                rule = 3;
            else if (W > 110 || (8 * mainWidth > W && W < 70) ||
                     (10.5 * mainWidth > W && 8 * mainWidth < W && W >= 91))
                rule = 1;
            else
                rule = 2;
        } else if (V == kVowelI) {
            rule = W > 10.5 * mainWidth || mainWidth < 8 ? 1 : (s.mainRight - W + mainWidth < 4 ? 2 : 1);
        } else if (V == kVowelEo) {
            rule = W > 10.5 * mainWidth || k > 7 ? 1 : 2;
        }
    }
    return HangulMarginFromStroke(W, k, rule);
}

void HangulScanRightBars(VowelScan& s, int* minLenOut, int* maxThickOut, int* thickRow) {
    const HangulReads& g = s.g;
    const int W = g.W, H = g.H, mainRight = s.mainRight, k = s.k, mainWidth = s.mainWidth, r = s.r,
              structure = s.structure, vowel = s.vowel;
    HangulBars& bars = s.bars;
    bars.run = 0;
    int L0 = 5;
    if (r == 4 && vowel < kVowelI &&
        ((structure == kStructVertical && W <= 19) || (structure == kStructVerticalFinal && W < 25))) {
        L0 = 3;
    } else if (vowel <= kVowelI && r <= 5 && (mainWidth < 7 || (mainWidth == 7 && W <= 49))) {
        const bool strict = vowel == kVowelYa || (structure == kStructVerticalFinal && s.initial == kSios &&
                                                  vowel == kVowelA && s.firstFinal == kSios);
        const bool high =
            strict ? g.col(mainRight + 2) > 11 * mainWidth / 4 : g.col(mainRight + 2) >= 3 * mainWidth / 2;
        L0 = high ? 5 : 4;
    }
    // A row is bar ink when its run from the stroke reaches minLen: the smaller of the paper right of the
    // stroke (at least L0), one and a half stroke widths and 9; a bar is at most maxThick rows.
    double f1 = 1.0, f2 = 1.5, f3 = 1.0;
    if (W < 81) {
        f3 = r < 8 ? 1.0 : (W < 60 ? 0.5 : 0.8);
    } else {
        f1 = 1.4;
        f2 = k <= 6 ? 1.5 : 1.0;
        f3 = r <= 9 ? 1.0 : 0.8;
    }
    if (W > 120) f1 = 1.3, f3 = 0.85;
    int minLen =
        static_cast<int>(std::min({std::max<double>(L0, (r - 1) * f3 + kE), mainWidth * f2 + kE, 9.0}));
    if (s.M >= 2 * W / 3 || W <= H) {
        if (vowel <= kVowelA && k >= 10 && mainWidth < r && g.col((mainRight + W) / 2) < 5)
            minLen = mainWidth / 2;
        else if (W < 35 && vowel == kVowelYa && g.col((mainRight + W) / 2) >= 2 * g.col(W - 1))
            minLen -= 1;
    } else {
        minLen = static_cast<int>(std::max(static_cast<float>(L0), mainWidth + 0.99f));
    }
    const int t = W >= 110 ? (W - 100) / 10 : 0;
    const int maxThick =
        static_cast<int>(std::max({6.0, mainWidth * f1 + kE, static_cast<double>(std::min(20 + t, H / 3))}));
    const int longLimit = std::max(mainWidth, 15);
    *minLenOut = minLen;
    *maxThickOut = maxThick;
    int p = 2, longRuns = 0, length = 0;
    const bool pairCase =
        structure == kStructVertical && vowel <= kVowelA && W <= 60 && mainWidth == 3 && r >= 1;
    auto keeps = [&](int lastLimit) {
        return p == 2 || (p == 1 && length < lastLimit) || (p == 0 && length < 2 && longRuns < 4);
    };
    // Row by row up from the final zone: the run right of the stroke (short paper gaps bridged by ink above
    // or below); runs of bar rows 3 to maxThick thick are recorded as bars, thicker ones counted and
    // remembered.
    for (int y = s.b; y < H; ++y) {
        length = 0;
        int gaps = 0;
        for (int x = mainRight; x < W; ++x) {
            if (g.ink(x, y)) {
                ++length;
                gaps = 0;
            } else if (gaps <= 4 && y < H - 1 && (g.ink(x, y - 1) || g.ink(x, y + 1))) {
                ++length;
                ++gaps;
            } else if (r >= 8 && k <= 2 && x > mainRight && x + 1 < W && g.ink(x - 1, y) &&
                       (g.ink(x + 1, y) || g.ink(x + 1, y - 1) || (y + 1 < H && g.ink(x + 1, y + 1)))) {
                ++length;
            } else if (vowel <= kVowelA && length >= 1 && x + 3 < W && (g.col(x) == 0 || g.col(x + 1) == 0) &&
                       g.ink(x + 3, y)) {
                continue;
            } else {
                break;
            }
        }
        if (r == 3 && length == 3 && W <= 40) {
            ++bars.run, p = 0;
        } else if (r == 4 && length == 4 && (W < 36 || (W <= 39 && k > 3) || (W >= 40 && W <= 44 && k > 2))) {
            ++bars.run, p = 1;
        } else if (length >= minLen) {
            ++bars.run, p = 2;
        } else if (bars.run >= 3 && bars.run <= maxThick) {
            if (keeps(3)) bars.record(y, 1);
        } else if (bars.run == 2 && pairCase) {
            bars.record(y, 1);
        } else if (bars.run < 3 || bars.run >= longLimit) {
            // the run stays open
        } else {
            ++longRuns;
            if (*thickRow == 0 && bars.run > maxThick && p == 2) *thickRow = y - (bars.run + 1) / 2;
        }
    }
    const int end = s.b < H ? H : s.b;
    if ((bars.run == 2 && pairCase) || (bars.run >= 3 && bars.run <= maxThick && keeps(5)))
        bars.record(end, 1);
}

namespace {

// The rules that classify the bars found right of one stroke into the vowel class: each step reads the scan's
// bars (centre row c, thickness t) against the glyph, the final-consonant zone (Z rows, d above it) and the
// syllable's codes, and either gives a class, drops the bars (no bar: the left side decides) or leaves the
// class as the frame preset it.
class RightBarRules {
  public:
    explicit RightBarRules(VowelScan& scan)
        : s(scan),
          g(scan.g),
          W(g.W),
          H(g.H),
          mainRight(scan.mainRight),
          mainWidth(scan.mainWidth),
          r(scan.r),
          structure(scan.structure),
          initial(scan.initial),
          vowel(scan.vowel),
          firstFinal(scan.firstFinal),
          Z(scan.Z),
          d(scan.d),
          b(scan.b),
          bars(scan.bars),
          c1(bars.c[0]),
          t1(bars.t[0]),
          c2(bars.c[1]),
          t2(bars.t[1]),
          c3(bars.c[2]),
          t3(bars.t[2]) {}

    // Where one bar stands: low, in the middle or high in the zone above the final consonant.
    enum class Route { LOW, MIDDLE, HIGH };

    void twoBars() const;
    void threeOrMoreBars() const;
    void noBar(int maxThick, int thickRow) const;
    Route oneBarRoute() const;
    bool highBarCountsLow() const;
    void highBar(int minLen) const;
    void lowBar(int m) const;
    void middleBar() const;

  private:
    void drop() const { bars.count = 0; }
    void give(int v) const { s.V = v; }

    VowelScan& s;
    const HangulReads& g;
    const int W, H, mainRight, mainWidth, r, structure, initial, vowel, firstFinal;
    const int Z, d, b;
    HangulBars& bars;
    const int c1, t1, c2, t2, c3, t3;
};

// Two bars are ㅑ (class 0) unless their heights or spacing make them one bar (class 1) or none.
void RightBarRules::twoBars() const {
    if (structure == kStructVerticalFinal && H >= 81 && H <= 99 && c2 - c1 < (d + 9) / 10)
        return give(kVowelA);
    if (structure == kStructVerticalFinal && (H >= 101 || (vowel == kVowelA && r > mainWidth && W >= 51)) &&
        c2 - c1 - t2 / 2 - t1 / 2 < 0.05 * d && c2 < 0.7 * d + Z && c1 >= Z + 0.3 * d)
        return give(kVowelA);
    if (c1 > 0.7 * d + Z || c2 < (d + 1) / 2 + Z) return drop();
    if (H >= 101 && c2 - c1 < H / 10 && c2 > 0.7 * d + Z) return drop();
    bool toSix = false;
    if ((c1 + c2) / 2 > 2 * d / 3 + Z && t1 < 10) {
        if (structure != kStructVertical && structure != kStructVerticalFinal) return give(kVowelA);
        if (structure == kStructVerticalFinal) {
            if (std::abs(t1 - t2) < 2 && 9 * d / 20 + Z < t2 / 2 + c2 && std::abs(c1 - Z - d / 2) < t1 / 2)
                return give(kVowelYa);
            if (vowel == kVowelI && r < 6 && std::abs(r - 1 - mainWidth) < 2 && !g.ink(W - 1, c1) &&
                g.ink(W - 1, c2))
                return give(kVowelI);
            return give(kVowelA);
        }
        toSix = true;
    } else {
        toSix = structure == kStructVertical && c2 - c1 < std::min(20.0, 1.5 * mainWidth);
    }
    if (toSix) {
        if (t1 > mainWidth / 2 || t2 > mainWidth / 2 || H < 81) return give(kVowelA);
        return drop();
    }
    if (structure == kStructVerticalFinal && H >= 101 && c2 - c1 < 0.15 * d) return give(kVowelA);
    if (structure == kStructVertical && c1 < H / 8 && (c2 > 7 * H / 8 || vowel == kVowelYa) &&
        mainWidth - 1 > 2 * t1 && mainWidth - 1 > 2 * t2)
        return drop();
    if (structure == kStructVertical && c1 < 0.125 * H) return give(kVowelA);
    if (0.45 * d + Z < c1 && c1 < 0.55 * d + Z && c2 > 0.8 * d + Z && (t2 >= 1.4 * t1 || t1 >= 1.5 * t2))
        return give(kVowelA);
    if ((structure == kStructVertical || structure == kStructVerticalFinal) && W > 1.105 * H &&
        c2 > 0.85 * d + Z && g.col((W + mainRight + 5) / 2) < 4 * (t1 + t2) / 5)
        return give(kVowelA);
    if (structure == kStructVertical && c1 - t1 < H / 8 && t2 == 3 && r <= 3 && g.ink(mainRight + 2, c2) &&
        !g.ink(mainRight + 2, c2 - 1) && !g.ink(mainRight + 2, c2 + 1))
        return drop();
    if (vowel == kVowelA && c2 - c1 - (t2 + 1) / 2 - (t1 + 1) / 2 < 2 && t1 + t2 < mainWidth)
        return give(kVowelA);
    if (structure == kStructVertical && vowel == kVowelA && mainWidth <= 2 &&
        (std::abs(c2 - H / 2) <= H / 10 || std::abs(c1 - H / 2) <= H / 10))
        return give(kVowelA);
    if (!(vowel < kVowelEo && c2 - c1 <= 2 * H / 5) && t1 <= mainWidth / 2 && t2 <= mainWidth / 2 &&
        mainWidth >= 8)
        return drop();
    if (structure == kStructVerticalFinal && vowel < kVowelEo && t2 > 2.5 * t1 && t2 > 1.25 * mainWidth &&
        c2 > 0.9 * H && H >= 101)
        return drop();
    if (structure == kStructVertical) {
        if (t1 <= 2 * mainWidth / 3 && t2 <= 2 * mainWidth / 3 && t1 <= t2 / 2) return drop();
        if (t1 <= mainWidth / 3 && t2 <= mainWidth / 3 && H >= 101) return drop();
    }
    return give(kVowelYa);
}

// Three bars or more: one bar when one of the first two stands at mid-height and is twice as thick as the
// others, else none (a syllable of structure 21 with ㅑ or ㅏ alone).
void RightBarRules::threeOrMoreBars() const {
    if (structure == kStructVertical && W <= 29 && g.col(W - 1) < t3 && std::abs(c3 - H / 2) < 4)
        return give(kVowelA);
    if (structure != kStructVertical || vowel > kVowelA) return drop();
    const int h = (H + 1) / 2;
    if (std::abs(c1 - h) < (t1 + 1) / 2 && 2 * t2 < t1 && 2 * t3 < t1) return give(kVowelA);
    if (std::abs(c2 - h) < (t2 + 1) / 2 && 2 * t1 < t2 && 2 * t3 < t2) return give(kVowelA);
    if (mainWidth > 2) return drop();
    if (2 * mainWidth <= t1) return give(kVowelA);
    return drop();
}

// No bar found: a thick run right of a thin stroke may still be one or two bars.
void RightBarRules::noBar(int maxThick, int thickRow) const {
    const int run = bars.run;
    if (mainWidth <= 3 && run > maxThick) {
        if (W > 1.1 * H && g.col(W - 2) >= 3 && g.col(W - 2) < run / 2) {
            bars.count = 1;
            return give(kVowelA);
        }
        if (W < 25 && thickRow > 0 && !g.ink(mainRight + 1, thickRow) && !g.ink(mainRight + 2, thickRow)) {
            bars.count = 2;
            return give(kVowelYa);
        }
    }
    if (!(mainWidth >= 8 && run > maxThick && W > 1.1 * H && r >= 5 && b < H - 2)) return;
    const int x = mainRight + 2;
    int starts = 0;
    for (int y = b; y <= H - 3; ++y)
        if (!g.ink(x, y) && g.ink(x, y + 1) && g.ink(x, y + 2)) ++starts;
    if (starts == 2) {
        bars.count = 2;
        give(kVowelYa);
    }
}

// One bar: its height in the zone above the final consonant routes it.
RightBarRules::Route RightBarRules::oneBarRoute() const {
    Route route = Route::HIGH;
    if (c1 <= 0.7 * d + Z) {
        route = Route::LOW;
        if (initial == kKieuk || c1 >= (d + 3) / 4 + Z) {
            const bool low =
                (mainWidth - 2 == r && c1 <= 0.25 * d + Z) || (firstFinal == kNieun && c1 < 0.3 * d + Z) ||
                (structure == kStructVertical && c1 <= 0.35 * H) || (initial == kKieuk && c1 < d / 4 + Z);
            route = low ? Route::LOW : Route::MIDDLE;
        }
    }
    return route;
}

// A high bar that is thin, short, or has too little ink beside the stroke is weighed as a low one.
bool RightBarRules::highBarCountsLow() const {
    return mainWidth < 3 || (std::abs(t1 - mainWidth) > (mainWidth < 8 ? 4 : mainWidth / 2) && t1 < H / 6) ||
           mainRight + 3 >= W || (t1 < 5 && vowel != kVowelA) || (t1 < 4 && g.col(mainRight + 2) < 4) ||
           std::abs(g.col(mainRight + 3) - g.col(mainRight + 2)) > 3;
}

// A high bar: its length and the ink beyond it keep it (class 1) or drop it.
void RightBarRules::highBar(int minLen) const {
    bool toFour = false;
    if (mainRight + 4 == W) {
        if (structure != kStructVertical) return give(kVowelA);
        toFour = vowel != kVowelI || minLen < 4;
    } else if (mainRight + 4 < W) {
        if (minLen < 4) {
            toFour = true;
        } else {
            if (std::abs(g.col(mainRight + 3) - g.col(mainRight + 4)) <= g.col(mainRight + 3) / 4)
                return give(kVowelA);
            if (structure == kStructVerticalFinal && mainRight + 4 == W - 1 &&
                std::abs(g.col(mainRight + 3) - g.col(mainRight + 2)) <= g.col(mainRight + 2) / 4)
                return give(kVowelA);
        }
    }
    if (!toFour) {
        if (vowel == kVowelA && Z + 0.9 * d > t1 / 2 + c1 && (H < 101 || t1 > mainWidth / 2 || mainWidth > 9))
            return give(kVowelA);
        return drop();
    }
    if (structure != kStructVertical) return give(kVowelA);
    if ((vowel != kVowelA && vowel != kVowelI) || t1 / 2 + c1 <= 9 * H / 20) return give(kVowelA);
    if (t1 <= 5 * mainWidth / 2 &&
        (g.col(mainRight) - g.col(mainRight + 1) < 6 || g.col(mainRight + 1) - g.col(mainRight + 2) < 6))
        return give(kVowelA);
    if (g.col(mainRight) >= 3 * H / 4) return give(kVowelA);
    return drop();
}

// A low bar: kept in a few layouts of structures 33 and 21, dropped otherwise.
void RightBarRules::lowBar(int m) const {
    if (structure == kStructVerticalFinal) {
        if (vowel <= kVowelA && W >= 51 && H <= 99 && t1 >= (mainWidth - 1) / 2 && c1 > Z + 0.15 * d &&
            5 * m / 3 < r)
            return give(kVowelA);
        if (vowel <= kVowelA && W >= 30 && H <= 99 && t1 >= (mainWidth - 1) / 2 && initial == kNieun &&
            g.row(c1) > 17 * W / 20)
            return give(kVowelA);
        if (vowel <= kVowelI && W <= 29 && t1 >= mainWidth && firstFinal == kNieun && c1 > 0.7 * d + Z &&
            mainWidth >= 6)
            return give(kVowelA);
        return drop();  // the final rule: structure other than 21 drops
    }
    if (structure == kStructVertical && OneOf(initial, {kRieul, kIeung, kSios, kJieuj}) && vowel <= kVowelA) {
        int f = 0;
        if (H >= 2)
            for (int y = 0; y < H / 2; ++y)
                if (g.row(y) > W / 2 || (initial == kJieuj && g.row(y) > 2 * W / 5)) {
                    f = y;
                    break;
                }
        if (f >= 1 && W < 20 && c1 < 0.75 * (H - f) + f && f < c1) return give(kVowelA);
        if (f <= H / 4 && W <= 1.3 * H) return drop();
        if (c1 < 0.7 * (H - f) + f && f < c1) return give(kVowelA);
        return drop();
    }
    if (structure != kStructVertical) return drop();
    if (vowel > kVowelA || 2 * mainWidth - 2 > r) return drop();
    if (c1 > H / 5) return give(kVowelA);
    return drop();
}

// A middle bar: dropped when it is a lone dot or thin against a wide stroke, class 0 when it is a thick
// double bar, else class 1.
void RightBarRules::middleBar() const {
    if (vowel == kVowelI && t1 == 3 && c1 >= 1 && mainRight + 2 < W && g.ink(mainRight + 2, c1) &&
        !g.ink(mainRight + 2, c1 - 1) && !g.ink(mainRight + 2, c1 + 1)) {
        if (r == 3) return drop();
        if (mainRight + 3 < W && g.ink(mainRight + 3, c1) && !g.ink(mainRight + 3, c1 - 1) &&
            !g.ink(mainRight + 3, c1 + 1))
            return drop();
    }
    if (vowel > kVowelI && t1 == 3 && c1 >= 1 && mainWidth >= 4) {
        if (mainRight + 3 < W && g.ink(mainRight + 1, c1) && !g.ink(mainRight + 1, c1 - 1) &&
            !g.ink(mainRight + 1, c1 + 1))
            return drop();
        if (mainRight + 3 <= W && g.col(W - 1) < 3 && g.col(W - 2) - g.col(W - 1) >= 4) return drop();
    }
    if ((structure == kStructVertical || structure == kStructVerticalFinal) && mainWidth >= 9 && H >= 96) {
        if ((vowel == kVowelEo || vowel == kVowelYeo) && t1 <= (mainWidth + 1) / 2) return drop();
        if (vowel == kVowelA && t1 <= mainWidth / 3 && r < (mainWidth + 1) / 2) return drop();
    }
    if (structure == kStructVerticalFinal) {
        if (vowel == kVowelYa && mainWidth >= 3 && t1 > 3 * mainWidth - 3) return give(kVowelYa);
        if (3 * t1 < mainWidth - 1 && mainWidth >= 12) return drop();
        if (t1 >= 2 * mainWidth - 2 && mainWidth >= 4 && W <= 34)
            for (int y : {c1, c1 - 1, c1 - 2, c1 + 1})
                if (!g.ink(mainRight + 1, y) && !g.ink(mainRight + 2, y)) return give(kVowelYa);
    }
    if (H >= 101 && vowel >= kVowelEo && t1 / 2 + c1 > 0.7 * d + Z) return drop();
    if (structure == kStructVertical && t1 >= H / 3 && mainWidth <= 3 && vowel >= kVowelEo && r < 4)
        return drop();
    give(kVowelA);
}

}  // namespace

void HangulClassifyRightBars(VowelScan& s, int minLen, int maxThick, int thickRow, int m) {
    const RightBarRules rules(s);
    if (s.bars.count == 2) return rules.twoBars();
    if (s.bars.count >= 3) return rules.threeOrMoreBars();
    if (s.bars.count == 0) return rules.noBar(maxThick, thickRow);
    const RightBarRules::Route route = rules.oneBarRoute();
    if (route == RightBarRules::Route::HIGH && !rules.highBarCountsLow()) return rules.highBar(minLen);
    if (route != RightBarRules::Route::MIDDLE) return rules.lowBar(m);
    rules.middleBar();
}

bool HangulRightBarsOverride(const VowelScan& s) {
    const HangulReads& g = s.g;
    const int W = g.W, H = g.H, c1 = s.bars.c[0], t1 = s.bars.t[0];
    if (s.bars.count < 1 || (s.vowel != kVowelEo && s.vowel != kVowelYeo)) return false;
    if (s.initial == kIeung && (s.r < 4 || c1 > 0.65 * s.d + s.Z) && W < 30 && H > 20) return true;
    if (W >= 31 && t1 == 3 && 2 * s.mainWidth - 2 < s.r && g.col(s.mainLeft - 2) != 0) return true;
    if (s.structure == kStructVertical && s.initial == kSios && s.vowel == kVowelYeo &&
        g.row(c1) > 5 * s.mainWidth)
        return W < 45;
    return false;
}

}  // namespace ocr
