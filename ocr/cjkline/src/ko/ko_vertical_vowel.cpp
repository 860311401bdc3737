// The Hangul verifier's second check: the vertical strokes of a vowel standing right of the initial
// consonant (structure codes 21, 33 and 41), the rows given to a final consonant below them, and the bars
// joined to the strokes, named as the vowel class 0-8 of byte 2 of the structure entry.
#include <algorithm>
#include <cstdlib>

#include "ko_codes.h"
#include "ko_vowel_scan.h"
#include "ocrcjkline/ko_verify.h"

namespace ocr {

namespace {

// The first row going down from `start` at which a dense row lies under a much lighter one.
void HangulRefineFinalZone(const HangulReads& g, const VowelScan& s, int start, int* Z, int p, int q,
                           bool strict) {
    if (*Z >= start) return;
    for (int y = start; y > *Z; --y) {
        if (p * g.row(y) >= q * g.row(y + 1)) {
            *Z = y + 1;
            return;
        }
        if (p * g.row(y) >= q * g.row(y + 2)) {
            *Z = y + 2;
            return;
        }
        if (strict && s.structure == kStructVerticalFinal && s.initial == kBieup && s.firstFinal == kBieup &&
            g.row(y + 1) > 4 * g.row(y)) {
            *Z = y;
            return;
        }
    }
}

// The extent of a row from the first run of three ink pixels to the last; a row without one keeps the
// ends of the row before.
int RowExtent(const HangulReads& g, int y, int* L, int* R) {
    for (int x = 0; x < g.W - 3; ++x)
        if (g.ink(x, y) && g.ink(x + 1, y) && g.ink(x + 2, y) && (x == 0 || !g.ink(x - 1, y))) {
            *L = x;
            break;
        }
    for (int x = g.W - 1; x >= 2; --x)
        if (g.ink(x, y) && g.ink(x - 1, y) && g.ink(x - 2, y) && (x == g.W - 1 || !g.ink(x + 1, y))) {
            *R = x;
            break;
        }
    return *R - *L + 1;
}

void HangulFindFinalZone(VowelScan& s) {
    if (s.structure != kStructVerticalFinal && s.structure != kStructVerticalDoubleFinal) return;
    const HangulReads& g = s.g;
    const int W = g.W, H = g.H;
    int& M = s.M;
    int Z = 0;
    bool sure = false;
    // 1. The peak column moves to the highest count of the right third when that exceeds H / 2.
    if (M < 2 * W / 3) {
        int best = 0;
        for (int x = W - 1; x > 2 * W / 3; --x)
            if (g.col(x) > best) {
                best = g.col(x);
                if (g.col(x) > H / 2) M = x;
            }
    }
    const int a55 = static_cast<int>(0.55 * H + 0.5), a13 = 13 * H / 41, h10 = H / 10, a32 = 8 * H / 25;
    const int w10 = W / 10, a45 = static_cast<int>(0.45 * H);
    // 3. A gap cutting the stroke below its middle.
    if (M > W / 2)
        for (int y = a55; y >= 1; --y) {
            const bool cut =
                M + 1 < W && !g.ink(M, y) && !g.ink(M + 1, y) && (!g.ink(M - 1, y) || !g.ink(M + 2, y)) &&
                ((!g.ink(M, y - 1) && (!g.ink(M + 1, y - 1) || !g.ink(M - 1, y - 1))) || g.row(y) == 0);
            if (cut) {
                Z = y;
                sure = s.firstFinal == kSios;
                break;
            }
        }
    // 4. Finer patterns of the stroke's end above a ㅅ.
    if (Z < h10 && s.structure == kStructVerticalFinal && s.firstFinal == kSios && a55 > H / 4)
        for (int y = a55; y > H / 4; --y) {
            auto o = [&](int dx, int dy) { return g.ink(M + dx, y + dy); };
            const bool A =
                M + 2 < W && !o(1, 0) && (!o(2, 0) || !o(-1, 0)) && (!o(1, -1) || !o(2, -2)) && !o(2, -1);
            const bool B = M + 3 < W && !o(1, 0) && (!o(2, 0) || !o(-1, 0)) && (!o(0, 0) || !o(3, 0)) &&
                           !o(1, -1) && !o(2, -1) && !o(3, -1);
            const bool C = M + 4 < W && y < 0.4 * H && o(1, 1) && (!o(1, 0) || !o(4, 0)) && !o(2, 0) &&
                           !o(3, 0) && !o(3, -1) && !o(4, -1);
            if (A || B || C) {
                Z = y;
                sure = true;
                break;
            }
        }
    // 5. Refinement by the row profile.
    const bool nearlyEmpty = g.row(Z + 1) < w10 && g.row(Z + 2) < w10 && Z >= h10;
    if ((Z < a13 && s.firstFinal != kNieun && !nearlyEmpty) ||
        ((Z >= a13 || s.firstFinal == kNieun) && Z < h10)) {
        if (s.initial == kGiyeok && s.firstFinal == kRieul)
            HangulRefineFinalZone(g, s, H / 2, &Z, 5, 9, false);
        else
            HangulRefineFinalZone(g, s, H / 2, &Z, 2, 5, true);
    }
    // 6, 7. Narrowing by the extent of the rows.
    const bool c = (Z < a13 && s.firstFinal != kNieun) || (Z >= a55 && s.firstFinal != kRieul) ||
                   (Z > H / 2 && s.initial == kRieul);
    const bool emptyAbove = g.row(Z + 1) < w10 && g.row(Z + 2) < w10 && Z >= h10;
    if ((c ? !emptyAbove : Z < h10) && a45 > 0) {
        int L = 0, R = W, previous = W;
        const bool mild = (s.initial == kIeung || s.initial == kJieuj) && s.firstFinal == kRieul;
        for (int y = a45; y >= 1; --y) {
            const int extent = RowExtent(g, y, &L, &R);
            const bool shrunk = mild ? 10 * previous > 13 * extent : previous > 2 * extent;
            if (y > 0.3 * H && shrunk) {
                Z = y;
                break;
            }
            previous = extent;
        }
    }
    // 8. Fallbacks.
    if (s.firstFinal == kNieun && Z == 0) {
        for (int y = 0; y < H / 3; ++y)
            if (g.row(y) >= 2 * g.row(y + 2) && g.row(y) > W / 2) {
                Z = y + 2;
                break;
            }
    } else if ((Z < a32 && !sure && s.firstFinal != kNieun && g.row(Z + 1) >= w10) || Z < h10 ||
               (sure && s.firstFinal == kSios && Z < H / 4) || (!sure && Z > H / 2 && H <= 39)) {
        Z = 3 * H / 7;
    }
    s.Z = Z;
    // 9. The column profile from here on counts the rows above the zone only.
    g.recount(W, Z, H);
}

// Whether a tall column stops below the top with two blank rows above it.
bool ShortColumn(const VowelScan& s, int x) {
    const HangulReads& g = s.g;
    const int H = g.H;
    for (int y = 2 * H / 3; y <= H - 6; ++y)
        if (g.ink(x, y) && !g.ink(x, y + 1) && !g.ink(x, y + 2)) return true;
    return false;
}

// Two-stroke rule 2: the tall runs left of the second stroke.
bool OneTallRunLeft(const VowelScan& s) {
    const HangulReads& g = s.g;
    const int W = g.W, H = g.H;
    int runs = 0, firstCount = 0;
    bool low = true, fall = false, lowSinceRun = false;
    for (int x = 0; x < s.secondLeft - 2; ++x) {
        if (g.col(x) > H / 2) {
            if (runs == 0 || low) {
                if (runs == 0) firstCount = g.col(x);
                ++runs;
                low = false;
                lowSinceRun = false;
                x += W / 10;
            }
            continue;
        }
        if (g.col(x) < H / 2) low = true, lowSinceRun = true;
        if (lowSinceRun && g.col(x + 1) <= 3 * g.col(x) / 5 && g.col(x) > 0) fall = true;
    }
    if (runs != 1 || fall) return false;
    return H < 91 || !(g.col(s.secondLeft) > 1.2833 * firstCount);
}

// The rules that may take two strokes for one; true when one stroke is left.
bool TwoStrokesAreOne(VowelScan& s) {
    const HangulReads& g = s.g;
    const int W = g.W, H = g.H, structure = s.structure, initial = s.initial, vowel = s.vowel;
    const int k = s.mainRight - s.mainLeft, mainWidth = k + 1, k2 = s.secondRight - s.secondLeft,
              secondWidth = k2 + 1, gap = s.mainLeft - s.secondRight;
    const int secondLeft = s.secondLeft, secondRight = s.secondRight;
    // 1.
    if (structure == kStructVerticalFinal && vowel < kVowelAe &&
        mainWidth + 1 + (H > 50 ? 1 : 0) >= 2 * secondWidth)
        return true;
    // 2.
    if ((initial == kMieum || initial == kSios) && vowel == kVowelI &&
        g.col(secondLeft - 2) >= (k > k2 ? mainWidth : secondWidth) - 1)
        return secondLeft - 2 > 0 && OneTallRunLeft(s);
    // 3. The count just left of the second stroke is the reference.
    if ((initial == kDigeut || initial == kTieut) && secondLeft <= 11 * W / 20 &&
        (vowel == kVowelYe || vowel == kVowelE) && g.col(secondLeft + 1) - g.col(secondLeft - 1) < H / 10)
        return true;
    // 4.
    if (structure == kStructVertical) {
        bool ruleB = false;
        if (initial == kBieup) {
            if (vowel != kVowelI) return false;
            if (!(g.col(secondLeft / 2) < mainWidth))
                ruleB =
                    (gap - 1 > std::max(4.0, 0.75 * mainWidth) && mainWidth < 8 && secondLeft <= 3 * W / 5) ||
                    gap - 1 >= 1.3 * std::max(mainWidth, secondWidth) ||
                    (gap > std::max(mainWidth, secondWidth) && W < 25) || (secondLeft <= W / 2 && W >= 26);
        }
        if (ruleB) {
            if (3 * secondLeft < 12) return true;
            bool fell = false, rise = false;
            for (int j = 4; j - 2 < 3 * secondLeft / 4; ++j) {
                if (fell && g.col(j) > 3 * g.col(j - 2) / 2) rise = true;
                if (g.col(j - 2) < g.col(j - 4) / 2) fell = true;
            }
            return !rise;
        }
        if (initial == kGiyeok && gap < k) {
            for (int j = 1; j <= 2 * secondLeft - secondRight; ++j)
                if (g.col(j) > H / 3) return false;
            return true;
        }
        return false;
    }
    // 5.
    if (structure == kStructVerticalFinal) {
        if (vowel < kVowelAe && OneOf(initial, {kMieum, kBieup, kSsangSios}) && W < 43 &&
            (gap > 2 * mainWidth || secondLeft < W / 2))
            return true;
        if (initial == kBieup && vowel == kVowelI) {
            if (gap - 1 > 0.75 * mainWidth || gap - 1 > 0.75 * secondWidth) return true;
            if (secondLeft <= (W + 1) / 2 && g.col(secondLeft / 2) > secondWidth) return true;
        }
        if (initial == kBieup && vowel <= kVowelA && gap - 1 > mainWidth && secondLeft < 9 * W / 20)
            return true;
        if (initial == kDigeut && (vowel == kVowelAe || vowel == kVowelYae)) {
            const int h = k < 6 ? 3 : k / 2;
            if (!(g.col(secondRight + 1) >= h && g.col(secondRight + 2) >= h) && secondLeft <= W / 2)
                return true;
        }
        if (initial == kPieup && vowel >= kVowelAe && gap - 1 > 2.5 * mainWidth) return true;
        if (!(mainWidth >= 4 && secondWidth > 3) && s.mainRight - secondLeft < W / 5 && H >= 61) {
            const int m = (s.mainLeft + secondRight) / 2;
            if (g.col(s.mainLeft) - g.col(m) < H / 6 && g.col(secondRight) - g.col(m) < H / 6) {
                s.mainLeft = secondLeft;
                return true;
            }
        }
        if (initial == kJieuj && (vowel == kVowelEo || vowel == kVowelYeo) && W >= 70) return true;
        if (initial != kBieup && vowel <= kVowelYeo && gap <= mainWidth / 2 && gap <= secondWidth / 2)
            return true;
        if (vowel == kVowelI && s.mainRight - secondLeft < W / 6) {
            s.mainLeft = secondLeft;
            return true;
        }
        if (vowel == kVowelYeo && W < 30 && !g.ink(secondRight, H - 1) && !g.ink(secondRight, H - 2) &&
            !g.ink(secondRight, H - 3))
            return true;
        if (initial == kRieul && vowel == kVowelI) {
            const int m = (secondRight + secondLeft) / 2;
            for (int y = s.Z; y <= H - 5; ++y)
                if (g.ink(m, y) && g.ink(m, y + 1) && !g.ink(m, y + 2) && !g.ink(m, y + 3)) return true;
            return false;
        }
        const bool keep = (gap < mainWidth + secondWidth || W < 101 || k < 10 || k2 < 10) &&
                          (mainWidth < 3 * secondWidth || secondWidth > 2 || W >= 40) &&
                          (vowel != kVowelAe || !OneOf(initial, {kMieum, kBieup, kSsangSios}) || W > 39 ||
                           gap <= 3 * mainWidth);
        return !keep;
    }
    return false;
}

void HangulFindVerticalStrokes(VowelScan& s) {
    const HangulReads& g = s.g;
    const int W = g.W, H = g.H, d = s.d, structure = s.structure, initial = s.initial, vowel = s.vowel,
              firstFinal = s.firstFinal;
    int base = 3 * d / 5;
    int xl = 11 * W / 20;
    if ((structure == kStructVerticalFinal && (initial == kBieup || initial == kSsangSios) &&
         vowel <= kVowelI) ||
        (structure == kStructVertical && (initial == kMieum || initial == kBieup) && vowel == kVowelI))
        xl = 2 * W / 5;
    else if (vowel >= kVowelAe && !OneOf(initial, {kBieup, kChieuch, kPieup, kHieuh, kSsangDigeut}))
        xl = 9 * W / 20;
    int tt = 3 * d / 5;
    if (structure == kStructVertical && vowel >= kVowelAe) {
        tt = H >= 100 ? 9 * d / 20 : H >= 70 ? d / 2 : H >= 46 ? 11 * d / 20 : 3 * d / 5;
    } else if (structure == kStructVerticalFinal) {
        if (initial == kSsangSios && 1.5 * W > H && H <= 99) {
            tt = 4 * d / 5;
        } else if (firstFinal == kSios && W > 1.15 * H && H / 2 <= s.Z && H >= 56) {
            tt = 2 * d / 5;
            base = 2 * d / 5;
            s.edgeJump = d / 7;
        }
    }
    const int EJ = s.edgeJump;
    bool inRun = false;
    for (int x = W - 2; x > xl; --x) {
        if (!(g.col(x) > tt)) {
            inRun = false;
            continue;
        }
        bool isShort = false;
        if (structure == kStructVerticalFinal && s.strokes == 1 && s.secondRight == 0 &&
            ((H < 51 && s.mainRight - x > 10) || (W <= 30 && s.mainRight - x >= 8)) && 2 * H / 3 < H - 5)
            isShort = ShortColumn(s, x);
        if (x == W - 2 && g.col(W - 1) > base) {
            s.mainRight = W - 1;
            inRun = true;
        } else if ((s.strokes == 0 && s.mainRight == 0) ||
                   (s.strokes == 1 && s.secondRight == 0 && x <= s.mainRight - 5)) {
            if (g.col(x) - g.col(x + 1) > EJ || (x < W - 2 && g.col(x) - g.col(x + 2) > EJ)) {
                inRun = true;
                if (s.strokes == 0) {
                    s.mainRight = x;
                } else if (!isShort && s.mainRight - s.mainLeft + 1 >= (W >= 90 ? 5 : W / 15)) {
                    s.secondRight = x;
                    if (firstFinal >= kVowelYae && x - 1 - (s.mainRight - s.mainLeft) > 7 * W / 10 &&
                        g.col(W / 5) != 0)
                        s.secondRight = 0;
                }
            }
        }
        if (inRun && x >= 2 && (g.col(x) - g.col(x - 1) > EJ || g.col(x) - g.col(x - 2) > EJ)) {
            if (s.strokes == 0 && s.mainRight >= 1) {
                s.mainLeft = x;
                s.strokes = 1;
            } else if (s.strokes == 1 && s.secondRight >= 1) {
                s.secondLeft = x;
                s.strokes = 2;
            } else if (s.strokes == 1) {
                const bool hold = isShort || (s.mainLeft - x >= 3 && vowel < kVowelAe &&
                                              (s.mainLeft - x > 4 || g.col(x) <= 7 * d / 8));
                if (!hold) s.mainLeft = x;
            } else if (s.strokes == 2) {
                s.secondLeft = x;
            }
        }
    }
    const int k = s.mainRight - s.mainLeft;
    if (s.strokes == 2 && (structure == kStructVertical || structure == kStructVerticalFinal) &&
        TwoStrokesAreOne(s))
        s.strokes = 1;
    bool thinCheck = true;
    if (s.strokes == 1 && k > W / 4) {
        if (std::max(W, H) >= 90 && k <= W / 3) {
            thinCheck = false;
        } else {
            s.strokes = 2;
            s.secondLeft = s.mainLeft;
            s.secondRight = s.mainLeft + k / 3;
            s.mainLeft = s.mainLeft + 2 * (k / 3);
        }
    }
    if (thinCheck && s.strokes == 2 && vowel < kVowelAe) {
        const double main = 0.7 * g.col(s.mainRight);
        if (main > g.col(s.secondRight) && main > g.col(s.secondRight - 1)) s.strokes = 1;
    }
    if (structure == kStructVerticalDoubleFinal && s.strokes == 2 && s.Z < H) {
        bool inked = false;
        for (int y = s.Z; y < H; ++y) {
            int n = 0;
            for (int x = s.secondLeft; x <= s.secondRight; ++x)
                n += g.ink(x, y);
            if (n == 0 && inked) {
                s.strokes = 1;
                break;
            }
            inked = n > 0;
        }
    }
}

}  // namespace

int HangulEdgeJump(int H, int d) {
    return std::min(H >= 90 ? d / 7 : 7 * d / 40, 20);
}

void HangulCheckVerticalVowel(const std::uint8_t* pixels, std::uint16_t* cp, const std::uint16_t* rp, int W,
                              int H, int M, const std::uint8_t* e, int* V, int* finalZoneRows,
                              int* mainStrokeLeft, int* secondStrokeLeft, int* strokeCount) {
    VowelScan s{};
    s.g = HangulReads{pixels, cp, rp, W, H};
    s.structure = e[0], s.initial = e[1], s.vowel = e[2], s.firstFinal = e[3], s.secondFinal = e[4];
    s.M = M;
    s.V = *V;
    HangulFindFinalZone(s);
    *finalZoneRows = s.Z;
    if (s.structure != kStructVertical && s.structure != kStructVerticalFinal &&
        s.structure != kStructVerticalDoubleFinal)
        return;
    s.d = H - s.Z;
    s.edgeJump = HangulEdgeJump(H, s.d);
    HangulFindVerticalStrokes(s);
    *mainStrokeLeft = s.mainLeft;
    *secondStrokeLeft = s.secondLeft;
    *strokeCount = s.strokes;
    s.k = s.mainRight - s.mainLeft;
    s.mainWidth = s.k + 1;
    s.secondWidth = s.secondRight - s.secondLeft + 1;
    s.gap = s.mainLeft - s.secondRight;
    s.r = W - s.mainRight;
    s.b = std::max(s.Z, 1);
    s.top = (9 * H + 9) / 10;
    s.lim = s.mainLeft - 3 * s.mainWidth > 1 ? s.mainLeft - 3 * s.mainWidth : 2;
    s.q = s.vowel == kVowelYeo && W < 25 ? s.b : std::max(s.d / 15 + s.Z, 1);
    if (s.strokes == 1 && s.mainRight != s.mainLeft) {
        const int margin = HangulRightBarMargin(s);
        int minLen = 0, maxThick = 0, thickRow = 0;
        if (s.r + 1 >= margin) {
            HangulScanRightBars(s, &minLen, &maxThick, &thickRow);
            HangulClassifyRightBars(s, minLen, maxThick, thickRow, margin);
        }
        const bool over = HangulRightBarsOverride(s);
        if (s.bars.count != 0 && !over) {
            *V = s.V;
            return;
        }
        s.bars = HangulBars{};
        HangulLeftSide(s);
    } else if (s.strokes == 2) {
        HangulTwoStrokes(s);
    }
    *V = s.V;
}

}  // namespace ocr
