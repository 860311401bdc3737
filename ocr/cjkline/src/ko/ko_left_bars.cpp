// The vertical-vowel check on one stroke, left side: the bars left of the stroke (ㅓ one, ㅕ two, none for
// ㅣ). The scan follows the ink leftward from the stroke row by row, keeps apart the initial consonant's own
// strokes (thin columns, runs that grow row by row like a slant, twin paper rows between two bars), and the
// classification weighs the bars against the syllable's layout and the codes of its other parts.
#include <algorithm>
#include <cstdlib>

#include "ko_codes.h"
#include "ko_vowel_scan.h"

namespace ocr {

namespace {

struct LeftScan {
    int n = 0, s = 0;
    int gapLeft = 0;
    bool accepting = true, firstPhase = true, topRun = false, gapJumped = false, smallBridge = false;
};

// Paper bytes met walking left from the stroke in row y before the first ink after paper.
int PaperLeftOf(const HangulReads& g, int mainLeft, int y) {
    int n = 0;
    bool paper = false;
    for (int x = mainLeft; x >= 0; --x) {
        if (!g.ink(x, y)) {
            ++n;
            paper = true;
        } else if (paper) {
            break;
        }
    }
    return n;
}

void HangulScanLeftBars(VowelScan& v, LeftScan& ls) {
    const HangulReads& g = v.g;
    const int W = g.W, H = g.H, structure = v.structure, initial = v.initial, vowel = v.vowel,
              mainLeft = v.mainLeft, mainRight = v.mainRight, mainWidth = v.mainWidth;
    const int Z = v.Z, d = v.d, n = ls.n, s = ls.s;
    HangulBars& bars = v.bars;
    const int wa = std::max(mainWidth, 4);
    int lim = v.lim;
    bool limMoved = false;
    auto moveLimit = [&]() {
        if (!limMoved && lim == mainLeft - 3 * mainWidth) {
            lim = std::max(2, mainLeft - 4 * mainWidth);
            limMoved = true;
        }
    };
    const int mid = (mainRight + mainLeft + 1) / 2;
    const int thinMax = std::min((mainWidth < 6 ? 5 * mainWidth : 3 * mainWidth) / 2, 10);
    const int stepBig = mainWidth < 6 ? 2 : mainWidth / 3, dblMax = mainWidth < 8 ? 3 : mainWidth / 2;
    const double upper = 0.7 * d + Z, tall = 0.8 * d;
    int smallSteps = 0, stepSum = 0, restarts = 0, mode = 0, prevLen = 0, prevThin = 0;
    bars.run = 0;
    // A run of s rows or more in a low glyph becomes the second bar; false when two are already there.
    auto secondBar = [&](int y) {
        if (bars.count >= 2) return false;
        if (bars.count == 1) {
            bars.c[1] = y - (bars.run + 1) / 2, bars.t[1] = bars.run, bars.len[1] = prevLen;
        } else {
            bars.c[1] = H - 1, bars.c[0] = 0;
        }
        bars.count = 2;
        bars.run = 0;
        return true;
    };
    for (int y = v.q; y < H; ++y) {
        // 1. Length and ink of the row's run from the stroke leftward.
        int length = 0, inkCount = 0;
        for (int x = mainLeft; x > lim && lim < mainLeft; --x) {
            if (g.ink(x, y)) {
                ++length, ++inkCount;
                continue;
            }
            if (g.ink(x, y - 1) || (y + 1 < H && g.ink(x, y + 1))) {
                ++length;
                continue;
            }
            if (W < 31 && !ls.gapJumped && bars.run <= 2 && x >= 1 &&
                (g.ink(x - 1, y) || g.ink(x - 1, y - 1) || (y + 1 < H && g.ink(x - 1, y + 1)))) {
                if (!(structure == kStructVerticalFinal || (structure == kStructVertical && y < 3 * H / 4)))
                    break;
                const int e = std::max(vowel - 2, 1);
                auto heavy = [&](int c) {
                    return g.col(c) > e * wa && (!g.ink(c, H - 1) || g.col(c) > (e + 1) * wa);
                };
                if (heavy(x - 2) || heavy(x - 1)) break;
                ls.smallBridge = true;
                ++length;
                continue;
            }
            if (W >= 51 && OneOf(initial, {kGiyeok, kMieum, kSios})) {
                auto near = [&](int c) {
                    return g.ink(c, y) || g.ink(c, y - 1) || (y + 1 < H && g.ink(c, y + 1));
                };
                if (near(x + 1) && near(x - 1)) {
                    ++length;
                    continue;
                }
            }
            if (structure == kStructVertical && length >= 1 && mainWidth < (W < 40 ? W / 5 : 8) &&
                (g.col(x) == 0 || g.col(x - 1) == 0) && g.ink(x - 3, y) &&
                (ls.gapJumped || (vowel == kVowelYeo && g.col(x - 3) <= std::max(2 * mainWidth, 3)) ||
                 (vowel == kVowelEo && g.col(x - 3) <= (3 * mainWidth < 6 ? 3 : 3 * mainWidth / 2)))) {
                ls.gapJumped = true;
                moveLimit();
                continue;
            }
            if (structure == kStructVerticalFinal && (vowel == kVowelEo || vowel == kVowelYeo) &&
                length >= 1 && mainWidth <= 7 && g.col(x) == 0 && g.ink(x - 3, y) &&
                (g.col(x - 3) <= 2 * mainWidth || ls.gapJumped)) {
                if (g.inkInColumn(x, 0, Z) != 0) break;
                ls.gapJumped = true;
                moveLimit();
                continue;
            }
            break;
        }
        // 2. The thin part: ink over columns lower than most of the zone.
        int thin = 0;
        for (int x = mainLeft; x > lim && lim < mainLeft; --x) {
            if (g.ink(x, y) && (g.col(x) < tall || x == mainLeft)) {
                ++thin;
            } else if (vowel == kVowelEo && bars.count == 0 && !g.ink(x, y) && g.ink(x - 1, y) &&
                       g.ink(x - 2, y) && g.ink(x - 3, y) && g.ink(x - 4, y)) {
                ++thin;
            } else {
                break;
            }
        }
        // 3. Twin paper rows between two bars.
        int twin = 0;
        for (int x = mainLeft; x > lim; --x) {
            auto inked = [&](int yy) { return g.ink(x, yy) || (g.ink(x - 1, yy) && g.ink(x + 1, yy)); };
            const bool counts = y + 2 < H && !g.ink(x, y) && !g.ink(x, y + 1) && inked(y - 1) && inked(y + 2);
            if (counts) {
                ++twin;
            } else if (twin > 0) {
                break;
            } else if (x < mainLeft - n) {
                twin = 0;
                break;
            }
        }
        // 4. The accepted length.
        int acc = 0;
        if (twin <= dblMax &&
            !(twin >= 2 && bars.run >= 3 && (initial == kJieuj || initial == kChieuch) &&
              (vowel == kVowelEo || vowel == kVowelYeo)) &&
            (inkCount > 0 || bars.run <= 0) && twin < std::max(length - thin - 1, 3))
            acc = length;
        // 5, 6. The slant guard.
        int win = 0;
        if (!ls.accepting)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (y + dy < H) win += g.ink(mainLeft - thin + dx, y + dy);
        if (y >= upper && thin < thinMax) {
            const int step = HangulSlantStep(thin, prevThin, stepBig, &smallSteps, &stepSum);
            if (ls.accepting && ls.firstPhase) {
                if ((smallSteps > (mainWidth < 4 ? 1 : mainWidth / 4) && stepSum >= 0.7 * smallSteps) ||
                    step == 2 || step == 3) {
                    ls.accepting = false, ++restarts, mode = 1;
                } else if ((step == 4 || step == 5) && prevThin < n) {
                    ls.accepting = false, ++restarts, mode = 2;
                }
            } else if (!ls.accepting) {
                if (acc > stepBig && bars.run > 0) ++restarts;
                if (win >= 2 && win <= 6 && (restarts >= 3 || bars.run >= 3)) {
                    const bool rightInk =
                        mainLeft + 2 < W && (g.ink(mainLeft + 1, y) || g.ink(mainLeft + 2, y));
                    const bool a = thin <= (mainWidth - 1 < 9 ? 2 : (mainWidth - 1) / 3) && rightInk &&
                                   ((y + 1 == H && mode == 2) ||
                                    (y + 1 < H && (g.ink(mainLeft, y + 1) || (g.ink(mainLeft + 1, y + 1) &&
                                                                              g.ink(mainLeft + 2, y + 1)))));
                    const bool b =
                        thin == 0 && rightInk &&
                        ((y + 1 == H && mode == 2) ||
                         (y + 1 < H && (g.ink(mainLeft + 1, y + 1) || g.ink(mainLeft + 2, y + 1))));
                    auto blank3 = [&](int yy) {
                        return !g.ink(mainLeft - 1, yy) && !g.ink(mainLeft, yy) && !g.ink(mainLeft + 1, yy);
                    };
                    const bool c =
                        mode == 2 && thin == 0 && g.ink(mainLeft, y - 1) && g.ink(mainLeft + 1, y - 1) &&
                        (g.ink(mainLeft + (mainWidth + 1) / 2, y - 1) ||
                         (g.ink(mainLeft + (mainWidth - 1) / 2, y - 1) && prevThin > mainWidth + 2)) &&
                        blank3(y) && (y + 1 == H || blank3(y + 1));
                    bool dd = false;
                    if (mode < 2 || thin <= std::max({mainWidth / 2, n, 4}))
                        dd = bars.run >= (3 * mainWidth < 36 ? 8 : 3 * mainWidth / 4) &&
                             bars.count == vowel - 3 && y + 1 == H && g.ink(mid, y);
                    else
                        dd = y + 1 == H && g.ink(mid, y);
                    const bool e = thin <= 1 && bars.count == 1 && y + 1 >= H - 1 && vowel == kVowelYeo &&
                                   mainLeft + 2 < W && g.ink(mainLeft + 1, y) && g.ink(mainLeft + 2, y);
                    if (a || b || c || dd || e) ls.accepting = true, ls.firstPhase = false;
                }
            }
        }
        // 7. Bar bookkeeping.
        bool measure = true;
        if (acc > n) {
            ++bars.run;
            measure = false;
        } else if (bars.run < 3) {
            bars.run = 0;
        } else if (bars.run == 3) {
            if ((W > 6 * mainWidth || W < 100) && ls.accepting) bars.record(y, 1, prevLen);
        } else if (ls.accepting && (bars.run < s || (y < (d + 1) / 2 + Z && n < 3))) {
            bars.record(y, 1, prevLen);
        } else if (bars.run >= s && H < 60) {
            measure = secondBar(y);
        }
        if (measure && bars.count == 1 && ls.gapLeft == 0 && lim < mainLeft)
            ls.gapLeft = PaperLeftOf(g, mainLeft, y);
        // 8.
        const bool keepLen = acc > n && prevLen >= 2 * acc && acc < mainWidth && bars.run >= 3 &&
                             bars.count == 1 && mainWidth > 6;
        prevThin = thin;
        if (!keepLen) prevLen = acc;
    }
    if (bars.run >= 3) {
        ls.topRun = true;
        if (ls.accepting && (bars.run < s || (H < (d + 1) / 2 + Z && n < 3))) {
            bars.record(H, 1, prevLen);
        } else if (H < 60 && bars.run >= s && !secondBar(H)) {
            return;
        }
    }
    if (bars.count == 1 && ls.gapLeft == 0 && lim < mainLeft)
        ls.gapLeft = PaperLeftOf(g, mainLeft, bars.c[0]);
}

enum class Exit { NONE, MAIN, SLANT, CLASS4, NOBAR };

// The classification of the bars left of one stroke into the vowel class. The bars are first routed: to the
// main rules, which weigh them by their number against the layout, or straight to an exit (a slanting
// consonant stroke, class 4, or no bar at all).
class LeftBarRules {
  public:
    LeftBarRules(VowelScan& vowelScan, const LeftScan& left, double factor)
        : scan(vowelScan),
          leftScan(left),
          g(scan.g),
          W(g.W),
          H(g.H),
          structure(scan.structure),
          initial(scan.initial),
          vowel(scan.vowel),
          firstFinal(scan.firstFinal),
          secondFinal(scan.secondFinal),
          mainLeft(scan.mainLeft),
          mainWidth(scan.mainWidth),
          Z(scan.Z),
          d(scan.d),
          M(scan.M),
          lim(scan.lim),
          minBarLength(leftScan.n),
          barRows(leftScan.s),
          gapLeft(leftScan.gapLeft),
          accepting(leftScan.accepting),
          firstPhase(leftScan.firstPhase),
          barFactor(factor),
          highBarRow(Z != 0 ? 0.75 * d + Z : 0.8 * H),
          B(scan.bars),
          count(B.count),
          c(B.c),
          t(B.t),
          len(B.len) {}

    // Sets the scan's class V.
    void classify() {
        const Exit route = routeFirst();
        scan.V = route == Exit::MAIN ? mainClass() : exitClass(route);
        // A thin stroke with long bars beside a flat column edge keeps the class the layout gives.
        if (3 * barRows < B.run && structure == kStructVerticalFinal && mainWidth <= H / 15 &&
            std::abs(g.col(mainLeft - 1) - g.col(mainLeft)) <= 9)
            scan.V = vowel;
    }

  private:
    Exit routeFirst();
    Exit routeTwoBars();
    Exit routeOneBar();
    Exit upperRules();
    int exitClass(Exit x) const;
    int mainClass();
    int manyBarsClass() const;
    int threeBarsClass() const;
    int twoBarsClass() const;
    int twoBarsStructure33() const;
    int twoBarsStructure21() const;
    int oneBarClass() const;

    // The bars as the rules read them.
    void readBars() {
        c1 = c[0], t1 = t[0], c2 = c[1], t2 = t[1], c3 = c[2], t3 = t[2], len1 = len[0], len2 = len[1];
        gap = barGap();
    }
    // Paper rows between the first two bars.
    int barGap() const { return (c[1] - t[1] / 2) - c[0] - t[0] / 2; }
    void mergeTwo() {
        c[0] = (c[0] + c[1]) / 2;
        t[0] = t[0] + t[1];
        count = 1;
    }
    bool rowWide(int y, double k) const { return g.row(y) > k * W || g.row(y - 1) > k * W; }

    VowelScan& scan;
    const LeftScan& leftScan;
    const HangulReads& g;
    // The glyph's size, the entry's codes, the stroke's left column and width, the final-consonant zone's
    // rows and the rows above it, the peak column and the scan's left limit, as the verifier names them.
    const int W, H, structure, initial, vowel, firstFinal, secondFinal, mainLeft, mainWidth, Z, d, M, lim;
    // The scan's least bar length, the rows of a run that make a bar, and the paper left of the stroke.
    const int minBarLength, barRows, gapLeft;
    const bool accepting, firstPhase;
    const double barFactor;
    // Rows count up from the glyph's foot: a bar centred at or above this row is high in the glyph.
    const double highBarRow;
    HangulBars& B;
    int& count;
    int* const c;
    int* const t;
    int* const len;
    // Centres, thicknesses and lengths of the first three bars, and the paper between the first two.
    int c1 = 0, t1 = 0, c2 = 0, t2 = 0, c3 = 0, t3 = 0, len1 = 0, len2 = 0, gap = 0;
};

// Steps 1 to 5: close bars merged, then each number of bars routed to the main rules or an exit.
Exit LeftBarRules::routeFirst() {
    Exit route = Exit::NONE;
    HangulMergeCloseBars(scan);
    // Ink that thickens leftward from the stroke is a slanting consonant stroke: the slant exit at once.
    if (structure == kStructVertical && initial == kSios && vowel == kVowelI && mainWidth >= 7 &&
        g.col(mainLeft - 4) > 3 * g.col(mainLeft - 1))
        route = Exit::SLANT;
    // Three bars whose last two touch in the upper half count as one; three bars or more go to the main
    // rules.
    if (route == Exit::NONE && count == 3) {
        if (vowel == kVowelEo && c[2] - c[1] - t[1] / 2 - t[2] / 2 <= 2) {
            if (c[2] > 9 * H / 20) count = 1;
        }
        route = Exit::MAIN;
    }
    if (route == Exit::NONE && count >= 4) route = Exit::MAIN;
    // Two bars and one bar have their own routing.
    if (route == Exit::NONE && count == 2) route = routeTwoBars();
    if (route == Exit::NONE && count == 1) route = routeOneBar();
    if (route == Exit::NONE) route = Exit::MAIN;
    return route;
}

// Two bars: one may be dropped or the two merged, in stages by their thickness, the glyph size and the
// layout; the stages end in the main rules, an exit, or the one-bar routing.
Exit LeftBarRules::routeTwoBars() {
    Exit route = Exit::NONE;
    readBars();
    int stage = 1;
    bool thick = false;
    // A thin second bar beside a thick first one of a wide stroke is no bar: one bar remains.
    if (5 * t[1] / 2 < mainWidth && t[0] > 2 * t[1] && mainWidth >= 11) {
        count = 1;
        stage = barFactor < 0.5 ? -1 : 0;  // main at once, or the one-bar rules
    }
    // A low first and a higher second bar of a large glyph beside these initials are the slanting
    // consonant's.
    if (stage == 1 && structure == kStructVertical &&
        OneOf(initial, {kNieun, kDigeut, kRieul, kTieut, kPieup}) && c[0] < H / 2 && c[1] > 9 * H / 20 &&
        std::max(W, H) > 100) {
        route = Exit::SLANT;
        stage = 99;
    }
    // In a large glyph, bars unlike in thickness and close together are one bar, in the main rules when it
    // sits in the middle.
    if (stage == 1) {
        stage = 4;
        if (std::max(W, H) >= 101) {
            const bool toSix = vowel == kVowelYeo ? (t[0] + t[1] >= mainWidth || gap >= 3)
                                                  : ((t[1] / 2 <= t[0] && t[0] <= 2 * t[1]) || gap >= 3);
            if (toSix && vowel == kVowelYeo) {
                stage = 6;
            } else if (!toSix) {
                count = 1;
                if (std::abs(c[0] - Z - d / 2) <= (t[0] + t[1]) / 2) stage = -1;
            }
        }
    }
    // Beside a final consonant, a second bar in the upper half found in the scan's first phase leaves one
    // bar.
    if (stage == 4) {
        stage = 5;
        if (vowel == kVowelEo && accepting && firstPhase && c[1] > 9 * H / 20 && c[0] != 0) {
            count = 1;
            if (structure == kStructVertical || std::abs(len[0] - len[1]) > 3 ||
                ((initial == kGiyeok || initial == kJieuj) && g.row(c[0]) > 5 * len[0] / 2 &&
                 g.col(mainLeft - 1 - len[0]) > 3))
                stage = -1;
        }
    }
    // Beside a final consonant, bars far unlike in thickness leave one; close ones go to the main rules.
    if (stage == 5) {
        thick = vowel == kVowelEo;
        stage = 6;
        if (vowel == kVowelEo && !(t[1] / 3 <= t[0] && t[0] <= 3 * t[1])) {
            count = 1;
            if (!(gap >= (mainWidth - 1) / 2)) stage = -1;
        }
    }
    // Two close thin bars in the middle of a tall glyph merge; a middle first bar with a high second one in
    // the later phase stands alone.
    if (stage == 6) {
        if (gap < (mainWidth - 1) / 2 && 0.3 * d + Z < c[0] && c[0] < 0.6 * d + Z &&
            t[0] + t[1] < mainWidth && H >= 80) {
            mergeTwo();
        } else {
            count = 2;
            if ((structure == kStructVertical || structure == kStructVerticalFinal) && accepting &&
                !firstPhase && 0.4 * d + Z < c[0] && c[0] < 0.6 * d + Z &&
                ((c[1] > 9 * H / 20 && H > 100) || (c[1] > 0.85 * H && H >= 71 && thick)))
                count = 1;
        }
        stage = -1;
    }
    if (stage == -1) route = Exit::MAIN;
    return route;
}

// One bar: thin bars of large glyphs take the no-bar exit; a low bar in a syllable of structure 33 may go to
// the class-4 exit, one in a syllable of structure 21 to the slant exit.
Exit LeftBarRules::routeOneBar() {
    Exit route = Exit::NONE;
    readBars();
    // A thin bar the scan accepted in a large glyph, level with the peak column, is no bar of the vowel.
    bool toThree = true;
    if (vowel <= kVowelI || vowel == kVowelYeo) {
        const int lim6 = 6 * mainWidth < 30 ? 6 : 6 * mainWidth < 50 ? 6 * mainWidth / 5 : 10;
        toThree = !((t1 <= lim6 || g.row(c1) <= 2 * mainWidth) && accepting);
    } else if (vowel == kVowelEo) {
        toThree = !(t1 <= 6 * mainWidth / 5 && accepting);
    }
    if (!toThree && !(firstPhase && std::abs(c1 - Z - g.col(M)) > 2) &&
        (H > 100 || (H >= 71 && vowel < kVowelAe && vowel != kVowelEo)))
        route = Exit::NOBAR;
    // Otherwise the bar's height against the initial decides between the main rules and the exits.
    if (route == Exit::NONE) {
        count = 1;
        route = Exit::MAIN;
        if (structure == kStructVerticalFinal &&
            (OneOf(initial, {kNieun, kDigeut, kRieul, kTieut, kPieup, 57}) || (initial == 58 && H >= 41))) {
            if (c1 + 1 <= 0.41 * d + Z) {
                bool test = false;
                if (initial == kNieun && std::abs(W - g.row(c1)) < 3 && g.row(Z) == 0)
                    test = !(c1 < (d + 3) / 4 + Z || (vowel != kVowelEo && vowel != kVowelYeo));
                else
                    test = vowel == kVowelEo || vowel == kVowelYeo;
                route = Exit::CLASS4;
                if (test && (firstFinal == kGiyeok || firstFinal == kRieul) && Z > 2 * H / 5 &&
                    g.row(c1) > (initial == kDigeut ? 0.6 : 0.8) * W && c1 >= std::max(3 * H / 5, d / 5 + Z))
                    route = Exit::MAIN;
            } else {
                route = upperRules();
            }
        } else if (structure == kStructVerticalFinal) {
            route = upperRules();
        } else if (structure == kStructVertical &&
                   OneOf(initial, {kNieun, kDigeut, kRieul, kIeung, kJieuj, kChieuch, kTieut, kPieup,
                                   kSsangDigeut, 57})) {
            if (c1 >= H / 2) {
                if ((initial == kNieun || initial == kDigeut ||
                     (initial == kRieul && g.row(c1) > 9 * W / 20)) &&
                    vowel == kVowelI && c1 < 11 * H / 20 &&
                    ((mainWidth >= 6 && H > 40) || (mainWidth >= 4 && H < 46)))
                    route = Exit::SLANT;
            } else {
                route = Exit::NONE;
                if (initial == kTieut) {
                    if (c1 - (t1 + 1) / 2 < 0.35 * H && g.row(c1) > 0.825 * W) route = Exit::SLANT;
                    if (route == Exit::NONE && c1 - t1 / 2 > 0 && g.row(c1 - t1 / 2 - 1) < 3 * mainWidth)
                        route = Exit::MAIN;
                }
                if (route == Exit::NONE && W > 1.65 * H && H < 31 && g.row(c1) < 3 * W / 4 &&
                    g.row(c1 / 2) > 3 * W / 4)
                    route = Exit::MAIN;
                if (route == Exit::NONE && g.col(M) < 4 * H / 5 && vowel == kVowelEo &&
                    g.row(H / 10 + g.col(M)) == 0)
                    route = Exit::MAIN;
                if (route == Exit::NONE)
                    route = !OneOf(initial, {kIeung, kJieuj, kChieuch}) || len1 - 1 > gapLeft ||
                                    c1 <= H / 3 || g.col(mainLeft - 1) >= H / 2
                                ? Exit::SLANT
                                : Exit::MAIN;
            }
        }
    }
    return route;
}

// A single bar in a syllable of structure 33: the class-4 exit when it sits low enough for the lower of two
// bars.
Exit LeftBarRules::upperRules() {
    if (OneOf(initial, {kNieun, kDigeut, kTieut}) && vowel != kVowelEo && c1 + 1 < 0.475 * d + Z)
        return Exit::CLASS4;
    bool skip = false;
    if (initial >= kNieun && initial <= kRieul && firstFinal == kNieun) {
        if (vowel == kVowelEo && !leftScan.smallBridge)
            skip = true;
        else if (c1 + 1 < 0.54 * d + Z && g.row(c1) < 4 * W / 5)
            return Exit::CLASS4;
    }
    if (!skip && vowel != kVowelEo && initial == kJieuj && H < 50 && c1 + 1 <= 0.35 * d + Z)
        return Exit::CLASS4;
    if (initial == kJieuj && firstFinal == kNieun && c1 <= 0.4 * d + Z) return Exit::CLASS4;
    if (vowel == kVowelI && t1 < mainWidth / 3) count = mainWidth < 11 || len1 >= mainWidth / 2 ? 1 : 0;
    return Exit::MAIN;
}

// The class an exit gives: the no-bar exit goes by the initial; a slant or class-4 exit may keep a long run.
int LeftBarRules::exitClass(Exit x) const {
    if (x == Exit::NOBAR)
        x = structure == kStructVertical        ? Exit::SLANT
            : structure == kStructVerticalFinal ? Exit::CLASS4
                                                : Exit::NONE;
    if (x == Exit::SLANT && initial == kIeung && vowel == kVowelEo && W >= 70 &&
        g.col(mainLeft - minBarLength) > 0.8 * mainWidth && mainWidth >= 8 && B.run == 0)
        return 3;
    if (x == Exit::CLASS4 && vowel == kVowelYeo && B.run > barRows && H >= 60) return 4;
    return vowel == kVowelEo && 2 * barRows < B.run && mainWidth <= 3 && H >= 101 ? 3 : 2;
}

// The main rules, by the number of bars.
int LeftBarRules::mainClass() {
    readBars();
    if (count == 0) return exitClass(Exit::NOBAR);
    if (count >= 4) return manyBarsClass();
    if (count == 3) return threeBarsClass();
    if (count == 2) return twoBarsClass();
    return oneBarClass();
}

// Four bars or more: class 4 only where the layout has room for two bars.
int LeftBarRules::manyBarsClass() const {
    const bool four =
        (vowel == kVowelYeo && Z <= H / 8 && firstFinal != kNieun) ||
        (structure == kStructVerticalFinal && initial == kHieuh && vowel == kVowelYeo && W < 30) ||
        (count == 4 && structure == kStructVerticalFinal && initial == kPieup && firstFinal == kSios &&
         W <= 30 && std::abs(c1 - (t1 + 1) / 2 - Z) <= 1 && g.row(c2) > 0.9 * W);
    return four ? 4 : 2;
}

// Three bars: class 4 when the third reaches the upper half or the initial's strokes explain it.
int LeftBarRules::threeBarsClass() const {
    if ((vowel == kVowelEo || vowel == kVowelYeo) && c3 > 9 * H / 20) return 4;
    if (structure == kStructVertical) {
        if (initial == kRieul && c1 < (H + 1) / 2 && rowWide(c1, 0.9)) return 4;
        if (c1 != 0 && (initial == kIeung || initial == kJieuj) && vowel == kVowelYeo && 2 * gapLeft < len1 &&
            len1 >= 1)
            return 4;
        return 2;
    }
    if (structure == kStructVerticalFinal) {
        if (initial == kNieun && H >= 111 && mainWidth >= 11) return 4;
        if ((vowel == kVowelEo || vowel == kVowelYeo || vowel == kVowelYae) &&
            c1 - t1 / 2 < (d + 4) / 5 + Z && OneOf(firstFinal, {kRieul, kBieup, kSios, kPieup}))
            return 4;
        if (vowel == kVowelYeo && 4 * (mainLeft - lim) / 5 < gapLeft) return 4;
        if (7 * t1 / 4 < t3 && 7 * t2 / 4 < t3 && c2 < d / 3 + Z && mainWidth >= 16) return 3;
        if (t1 > t2 / 3 || t1 > t3 / 3 || gap >= 5) return 2;
        return 4;
    }
    return 2;
}

// Two bars: wide paired rows and a thin upper bar first, then by the initial.
int LeftBarRules::twoBarsClass() const {
    if (initial == kPieup && rowWide(c1, 0.9) && rowWide(c2, 0.9) && t1 < 2 * mainWidth && t2 < 2 * mainWidth)
        return 2;
    if (accepting && c1 != 0 && !firstPhase && c1 < d / 6 + Z && c2 >= d / 2 + Z &&
        std::abs(t2 - mainWidth) < 4 && mainWidth >= 3 && (t2 > 4 || (vowel == kVowelEo && t2 >= 4)))
        return 3;
    if (t1 == 3 && vowel == kVowelEo && c1 >= 1 && c1 + 1 < H) {
        bool blank = true;
        for (int x = mainLeft - 3; x <= mainLeft - 1; ++x)
            blank = blank && !g.ink(x, c1 + 1) && !g.ink(x, c1 - 1);
        if (blank) return 3;
    }
    if (structure == kStructVerticalDoubleFinal)
        return secondFinal == kIeung && vowel == kVowelEo && 0.6 * len2 > len1 && Z <= H / 3 ? 3 : 4;
    if (structure == kStructVerticalFinal) return twoBarsStructure33();
    if (structure == kStructVertical) return twoBarsStructure21();
    return 4;
}

// Two bars in a syllable of structure 33: a low first bar, bars of a pair's height, then by the bars'
// lengths.
int LeftBarRules::twoBarsStructure33() const {
    if (c1 != 0) {
        if (OneOf(initial, {kRieul, kTieut, kPieup}) && c1 < d / 2 + Z && 5 * len2 / 2 < len1 &&
            rowWide(c1, 0.875))
            return 3;
        if (initial == kJieuj || (initial == kIeung && gap >= 6)) {
            if (t1 <= t2 / 2 && 1.25 * t2 > gap) return 3;
            if (0.7 * t2 > t1 && gap < t1) return 3;
        }
    }
    if (initial == kJieuj && vowel == kVowelEo && c1 == 0 && c2 == H) return 3;
    if (c1 != 0 && (initial == kJieuj || initial == 57 || (initial == kIeung && len2 != gapLeft)) &&
        vowel == kVowelEo && 2 * gapLeft < len1 && len1 > 0)
        return 3;
    const bool bottom = (firstFinal == kRieul || firstFinal == kTieut ||
                         (firstFinal == kSios && g.row(Z) > 3 * mainWidth / 2 &&
                          (2 * gapLeft < len1 || vowel == kVowelEo))) &&
                        c1 != 0 && c1 - Z - t1 / 2 < (d + 1) / 9;
    if (bottom) {
        bool close = false;
        if (W < 30 && 7 * d / 20 + Z <= (t1 + 1) / 2 + c1 && vowel == kVowelYeo) return 4;
        if (initial == kDigeut && c2 + 1 <= 0.4 * d + Z) return 2;
        if (firstFinal == kRieul) {
            if (std::abs(len1 - len2) < 3 && len1 < 4 * (mainLeft - lim) / 5) return 4;
            if (vowel == kVowelYeo && std::abs(Z - H / 2) < H / 20) return 4;
        }
        if (initial == kHieuh) {
            if (vowel != kVowelYeo)
                close = true;
            else if (firstFinal == kSios && c1 <= H / 2 && minBarLength >= 4)
                return 4;
        }
        if (!close && initial == kSios && (vowel == kVowelEo || vowel == kVowelYeo) && firstFinal == kSios &&
            W <= 29) {
            if (c1 <= (H + 1) / 2 && minBarLength == 3) return 4;
            if (H > 1.65 * W && vowel == kVowelYeo) return 4;
        }
        if (!close && initial == kGiyeok && firstFinal == kSios && c1 >= H / 2 && minBarLength >= 4 &&
            std::abs(t1 - t2) <= 1 && std::abs(t1 - mainWidth) <= 1 && gap >= 3)
            return 4;
        if (!close && initial == kHieuh && vowel == kVowelYeo && firstFinal == kSios && W <= 24) return 4;
        if (c2 <= 7 * d / 20 + Z) return 2;
        if (std::abs(t1 - t2) > 1 || len1 - len2 > 3 || vowel != kVowelYeo) return 3;
        return 4;
    }
    bool pairHeight = false;
    if (g.row(Z) != 0)
        pairHeight = mainWidth < 3 || !((vowel != kVowelEo && 3 * len1 > len2) ||
                                        (firstFinal != kNieun && firstFinal != kBieup));
    else
        pairHeight = vowel != kVowelYeo || mainWidth < 3 ||
                     !(3 * len1 > len2 || (firstFinal != kNieun && firstFinal != kBieup));
    if (pairHeight && len1 >= mainWidth && c1 != 0 && c1 - Z - t1 / 2 < (d + 1) / 9 &&
        std::abs(c2 - Z - d / 2) <= 2 * t2 / 3) {
        if (!(initial == kRieul && std::abs(t1 - t2) <= 2 && mainWidth >= 11)) return 3;
        return g.row(c1 - 1) <= 0.85 * W && g.row(c1 - 2) <= 0.85 * W ? 3 : 4;
    }
    if ((initial == kDigeut || initial == kJieuj) && vowel == kVowelI &&
        ((accepting && c2 >= 4 * d / 5 + Z) || (!accepting && c1 <= d / 5 + Z)))
        return 2;
    if (initial != kSios &&
        ((vowel == kVowelEo && accepting) || (vowel == kVowelYeo && mainWidth <= 11 && accepting)) &&
        !firstPhase && c2 > 3 * d / 4 + Z && len1 >= 1 && len2 > 0 && 2 * len2 - 2 <= len1 &&
        (mainWidth > len2 || 3 * mainWidth / 5 >= t2))
        return 3;
    if ((initial == kNieun || initial == kDigeut) && vowel == kVowelI && firstFinal == kSios &&
        g.row(c2) > 9 * W / 20 && H > 1.35 * W)
        return 2;
    if (accepting && mainWidth >= 17 && !firstPhase && mainWidth - len2 >= 6 &&
        std::abs(g.col(mainLeft - mainWidth) - t1) < 2)
        return 3;
    if (vowel == kVowelEo) {
        if (firstFinal == kNieun && W < 21 && 3 * len2 < len1) {
            if (c1 < 3 * d / 20 + Z && c2 >= d / 2 + Z) return 3;
        } else if (firstFinal == kRieul && H > 3.5 * Z) {
            return initial == kPieup && (c2 - t2 / 2) - c1 - (t1 + 1) / 2 < (H - c1) / 5 ? 2 : 3;
        }
        if (std::abs(c1 - (t1 + 1) / 2 - Z) <= 1 && t1 == 3) return 3;
        if (firstFinal == 57 && 0.6 * len2 > len1 && Z <= H / 3) return 3;
        return 4;
    }
    return 4;
}

// Two bars in a syllable of structure 21: a low first bar gives class 3 unless the glyph is wide or the
// second bar is the initial's; long first bars and low second bars likewise.
int LeftBarRules::twoBarsStructure21() const {
    if (c1 != 0 && c1 < H / 4) {
        if (W > 1.75 * H && vowel == kVowelYeo) return 4;
        if (initial == kChieuch && g.row(c2) > 9 * W / 20) return 2;
        return 3;
    }
    if (c1 != 0 && initial < kHieuh) {
        if (initial == kIeung && 2 * gapLeft < len1 && len1 >= 1 && len1 > len2 && H > 1.3 * W && W < 26)
            return 3;
        if (OneOf(initial, {kNieun, kDigeut, kRieul, kTieut, kPieup}) && c1 < H / 2 && rowWide(c1, 0.85)) {
            if (c2 > 7 * H / 8 && mainWidth - 1 > len2) return 2;
            if (initial != kNieun || vowel != kVowelYeo || W < H) return 3;
            return 4;
        }
        if (c2 >= highBarRow && 2 * len2 < len1 && minBarLength < 4) return 3;
    }
    if (accepting && firstPhase && vowel == kVowelEo && t2 / 2 + c2 > 0.9 * H && mainWidth - 1 > len2)
        return 3;
    if (initial == kIeung && vowel == kVowelEo && 2 * t1 <= t2) return 3;
    if (vowel == kVowelEo && minBarLength < 3 && t1 == 3 && len1 == 3 && !g.ink(mainLeft - 2, c1 + 1) &&
        !g.ink(mainLeft - 2, c1 - 1))
        return 3;
    if ((initial == kRieul || initial == kPieup) && vowel == kVowelI &&
        !(mainWidth <= len2 && mainWidth != 2 && t1 > mainWidth) && c1 < (H + 1) / 2 && t2 / 2 + c2 > 0.9 * H)
        return 2;
    if (initial == kChieuch && c1 < H / 3 && g.row(c2) > 9 * W / 20) return 2;
    if (initial == kDigeut && vowel == kVowelI && W <= 19 && H > 1.5 * W && g.row(c1) > 9 * W / 20 &&
        g.row(c2) > 9 * W / 20)
        return 2;
    if (initial == kJieuj && vowel == kVowelI && W <= 19 && H > 1.5 * W && 2 * mainWidth - 2 < len1 &&
        g.row(c2) > 9 * W / 20)
        return 2;
    return initial == kIeung && c1 == 0 && mainWidth >= 8 && W >= 40 && barRows >= 20 ? 2 : 4;
}

// One bar: a bar in the middle band gives class 3 unless the initial's strokes explain it; a low thick bar or
// a high bar of the stroke's thickness is a bar too; else class 2.
int LeftBarRules::oneBarClass() const {
    // A bar in the middle band.
    if (d / 5 + Z <= c1 && c1 <= highBarRow) {
        // A long bar beside initial 46 with little paper left of the stroke is the initial's stroke.
        if (initial == kIeung && 2 * gapLeft < len1) {
            const bool thinBar = t1 == 3 && 3 <= mainWidth / 3;
            if (c1 + 1 > 0.4 * d + Z && !thinBar) {
                if (t1 >= H / 3 && W < 100) return 2;
            } else if (W <= 99) {
                return 2;
            }
        }
        // In structure 21 the bar is the vowel's unless the stroke is wide against it or the columns by the
        // stroke are empty.
        if (structure == kStructVertical) {
            if ((initial == kRieul && c1 < 0.55 * H) || (initial == kTieut && c1 < 0.51 * H)) {
                if ((mainWidth >= 11 && mainWidth > 2.5 * t1) ||
                    (mainWidth > 10 && mainWidth <= 2.5 * t1 && g.row(c1) > 0.9 * W))
                    return 2;
            }
            if (vowel == kVowelEo) return 3;
            if (vowel == kVowelI && g.col(M) > 0.9 * H && c1 < 0.35 * H) return 2;
            if (3 * g.col(mainLeft - 1) < mainWidth && mainWidth >= 10) return 2;
            if (vowel == kVowelI) {
                if (initial == kChieuch && W < 31 && c1 > 7 * H / 20 && g.row(c1) > 9 * W / 20) return 2;
                if (g.col(mainLeft - 1) == 0 || g.col(mainLeft - 2) == 0 || 5 * t1 / 2 < mainWidth) return 2;
            }
            return 3;
        }
        // In structure 33 a thick bar may be two bars run together (class 4) and a wide low one is the
        // initial's.
        if (structure == kStructVerticalFinal) {
            if ((initial == kRieul || initial == kTieut) && c1 < 2 * d / 5 + Z && Z < H / 2 && W >= 26 &&
                rowWide(c1, 0.9) && len1 > 0.9 * (mainLeft - lim))
                return 2;
            const int slack = mainWidth <= 9 ? mainWidth / 5 : 1;
            auto thickFour = [&]() {
                return slack + t1 >= 2 * d / 5 && mainWidth >= 4 &&
                       ((slack + t1 >= 2 * mainWidth && W / 9 < mainWidth) ||
                        (H <= 40 && mainWidth >= 8 && t1 >= 5 * mainWidth / 4));
            };
            auto layoutFourClass = [&]() {
                const bool keepThree =
                    (OneOf(initial, {kMieum, kSios}) && W <= 30 && mainWidth >= 4 && accepting) ||
                    (initial == kHieuh && mainWidth >= 4 && W <= 30 && accepting);
                if (!keepThree) return 3;
                if (g.col(mainLeft - W / 12) < 3 * t1 / 2) return 3;
                return 4;
            };
            if (vowel == kVowelEo) return thickFour() ? 4 : 3;
            if (vowel == kVowelYeo) {
                if (mainWidth >= 4 && thickFour()) return 4;
                return layoutFourClass();
            }
            if (vowel == kVowelI) {
                if (g.col(mainLeft - 2) != 0) return 3;
                return g.col(M) <= 3 * d / 4 ? 2 : 3;
            }
            return 3;
        }
        return 3;
    }
    // A low thick bar of a wide stroke that does not fill the row is the vowel's.
    if (c1 <= d / 5 + Z && t1 >= 9 && mainWidth >= 11 &&
        (g.row(c1) < 0.75 * W || (structure == kStructVerticalFinal && initial == kChieuch && W > 1.15 * H)))
        return 3;
    // A high bar of about the stroke's thickness is the vowel's, unless it is a full row or shorter than a
    // bar.
    bool low = true;
    if (c1 >= highBarRow && std::abs(t1 - mainWidth) < 4 && mainWidth >= 3 &&
        !(t1 < 5 && (vowel != kVowelEo || t1 < 4))) {
        low = false;
        if (g.row(c1) > 0.75 * W && g.row(c1 - 1) > 0.75 * W) {
            if (!((gapLeft >= 2 && leftScan.topRun) || mainLeft - lim >= len1)) low = true;
        }
        if (len1 <= minBarLength) low = true;
        if (!low) {
            if (accepting && firstPhase) {
                const bool narrowing = g.row(c1) - g.row(c1 - 1) == 1 && g.row(c1 - 1) - g.row(c1 - 2) == 1;
                if ((vowel == kVowelI && len1 - 1 <= mainWidth) ||
                    (initial == kJieuj && narrowing && g.row(c1) <= 9 * W / 20) ||
                    (initial == kJieuj && g.row(c1) > 9 * W / 20)) {
                    if (mainWidth <= 5 && c1 > 4 * H / 5) return 2;
                }
            }
            if (accepting && !firstPhase && vowel == kVowelI) {
                if (c1 <= 9 * H / 20) return 3;
                if (mainWidth < 11 && len1 - 1 <= 2 * mainWidth / 3) return 2;
                if (W <= 34 && mainWidth <= 4 && len1 - 1 <= mainWidth) return 2;
            }
            return 3;
        }
    }
    // Other bars are no vowel bar, but in structure 33 a thick long one by a tall peak column in a glyph
    // not much taller than wide.
    if (structure != kStructVerticalFinal) return 2;
    if (!(((firstFinal == kNieun && initial != kIeung) || (firstFinal != kNieun && initial == kKieuk)) &&
          t1 >= 6) &&
        !(vowel == kVowelEo && firstFinal == kMieum && t1 >= 6))
        return 2;
    if (g.col(M) <= 9 * d / 20 || g.row(c1) >= 9 * W / 20 || mainWidth < 10 || len1 <= mainWidth ||
        H >= 1.5 * W)
        return 2;
    return 3;
}

void HangulClassifyLeftBars(VowelScan& v, LeftScan& ls, double f) {
    LeftBarRules(v, ls, f).classify();
}

}  // namespace

void HangulMergeCloseBars(VowelScan& v) {
    HangulBars& B = v.bars;
    if (v.structure != kStructVertical || B.count != 2) return;
    if (1 + B.c[1] - B.c[0] < (v.mainWidth < 10 ? 1.5 : 1.2) * v.mainWidth && v.vowel != kVowelYeo) {
        B.c[0] = (B.c[0] + B.c[1]) / 2;
        B.t[0] = B.t[0] + B.t[1];
        B.count = 1;
    } else if (B.c[0] >= 1 && B.c[0] < v.g.H / 7) {
        B.c[0] = B.c[1], B.t[0] = B.t[1], B.len[0] = B.len[1];
        B.count = 1;
    }
}

double HangulLeftBarFactor(const VowelScan& v) {
    const int W = v.g.W, mainWidth = v.mainWidth, vowel = v.vowel;
    const float ratio = static_cast<float>(W) / static_cast<float>(v.g.H);
    auto three = [&]() { return vowel >= kVowelI ? 0.95 : 1.5; };
    if (W <= 20) return mainWidth <= 2 ? 1.5 : mainWidth == 3 ? three() : mainWidth == 4 ? 0.7 : 0.5;
    if (W <= 29) {
        if (mainWidth <= 2) return 1.5;
        if (mainWidth == 3) return three();
        if (mainWidth == 4)
            return v.structure == kStructVerticalFinal && v.initial == kHieuh && vowel == kVowelYeo ? 0.5
                                                                                                    : 0.8;
        return mainWidth <= 6 ? 0.7 : 0.5;
    }
    if (W <= 39) {
        if (mainWidth <= 3) return 1.5;
        if (mainWidth == 4) return 0.95;
        if (mainWidth == 5) return vowel == kVowelEo ? 0.7 : 0.95;
        return mainWidth == 6 ? 0.8 : mainWidth == 7 ? 0.7 : 0.6;
    }
    if (W == 40) return mainWidth <= 3 ? 1.5 : mainWidth <= 6 ? 0.95 : mainWidth == 7 ? 0.7 : 0.6;
    if (W <= 49)
        return mainWidth <= 4   ? 1.5
               : mainWidth == 5 ? 1.2
               : mainWidth == 6 ? 0.95
               : mainWidth == 7 ? 0.7
                                : 0.6;
    if (W == 50) return mainWidth <= 5 ? 1.5 : mainWidth <= 8 ? 0.95 : mainWidth == 9 ? 0.6 : 0.4;
    if (W <= 59)
        return mainWidth <= 5   ? 1.5
               : mainWidth == 6 ? 1.0
               : mainWidth <= 8 ? 0.95
               : mainWidth == 9 ? 0.6
                                : 0.4;
    if (W == 60) {
        if (mainWidth <= 6) return 1.5;
        if (mainWidth <= 8) return 0.95;
        if (mainWidth == 9) return 0.8;
        if (mainWidth == 10) return ratio < 1.2f ? 0.7 : 0.8;
        return mainWidth <= 12 ? 0.6 : mainWidth == 13 ? 0.5 : 0.45;
    }
    if (W <= 70) {
        if (mainWidth <= 7) return 1.5;
        if (mainWidth <= 9) return 0.8;
        if (mainWidth == 10) return ratio < 1.2f ? 0.7 : 0.8;
        return mainWidth <= 12 ? 0.6 : mainWidth == 13 ? 0.5 : 0.45;
    }
    if (W <= 80) {
        if (mainWidth <= 8) return 1.5;
        if (mainWidth == 9) return 0.8;
        if (mainWidth == 10) return vowel == kVowelEo || vowel == kVowelYeo ? 0.7 : 0.8;
        return mainWidth <= 13 ? 0.6 : mainWidth == 14 ? 0.5 : 0.39;
    }
    if (W <= 89)
        return mainWidth <= 10   ? 1.5
               : mainWidth <= 12 ? 0.95
               : mainWidth == 13 ? 0.7
               : mainWidth == 14 ? 0.55
                                 : 0.49;
    if (W <= 99)
        return mainWidth <= 11   ? 1.5
               : mainWidth <= 13 ? 0.95
               : mainWidth <= 15 ? 0.7
               : mainWidth <= 20 ? 0.6
                                 : 0.5;
    if (mainWidth <= 12) return 1.5;
    if (mainWidth == 13) return vowel == kVowelEo || vowel == kVowelYeo ? 0.95 : 1.5;
    if (W <= 119) return mainWidth <= 17 ? 0.95 : mainWidth <= 20 ? 0.6 : 0.45;
    return mainWidth <= 20 ? 1.5 : 0.5;
}

void HangulLeftSide(VowelScan& v) {
    LeftScan ls;
    const double f = HangulLeftBarFactor(v);
    ls.n = static_cast<int>(v.mainWidth * f);
    const int a = 5 * v.mainWidth < 16 ? 8 : 5 * v.mainWidth / 2, b = v.d + 1 < 16 ? 8 : (v.d + 1) / 2;
    ls.s = std::min(a, b);
    if (v.mainRight - v.mainLeft >= ls.s) ls.s = v.mainWidth;
    HangulScanLeftBars(v, ls);
    HangulClassifyLeftBars(v, ls, f);
}

}  // namespace ocr
