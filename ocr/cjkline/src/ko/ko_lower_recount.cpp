// The lower-side re-count of the bar-stroke check: the strokes the scan found below a horizontal vowel's bar
// weighed against the glyph's finer shape and the syllable's structure (and, in one case, the upper count).
#include <cmath>
#include <cstdlib>
#include <initializer_list>

#include "ko_bar_scan.h"
#include "ko_codes.h"

namespace ocr {

namespace {

bool LowerOneOf(int v, std::initializer_list<int> set) {
    for (int s : set)
        if (v == s) return true;
    return false;
}
// The initials ㄱ ㄴ ㄹ ㅅ.
bool InP(int v) {
    return LowerOneOf(v, {40, 41, 43, 47});
}

// Whether the one stroke under the bar is a stem (1) or only the bar's ragged lower edge (0), by how the ink
// around it grows over the two rows under the bar; B when the rows do not tell.
int LowerStubTest(const BarScan& s, int B) {
    const std::uint8_t* e = s.e;
    const int h = s.w1 / 2, Qb = s.Qb, Q0 = s.Q0;
    const int p1 = s.count(Qb - 1, s.c1 - 2 - h, s.c1 + h + 2),
              p2 = s.count(Qb - 2, s.c1 - 2 - h, s.c1 + h + 2);
    if (p2 - p1 >= 3)
        return e[2] == kVowelU && Q0 < 5 && p1 > 2 * Q0 && s.row(Qb - 3) - p2 > 2 * (p2 - p1) ? 1 : 0;
    if (p1 != p2) {
        if (p1 <= 2 && p2 < 3) return 0;
        if (e[2] == kVowelU) return 1;
        const bool leftGap = !s.ink(s.c1 - 1 - h, Qb) || !s.ink(s.c1 - h, Qb);
        const bool rightGap = !s.ink(s.c1 + h + 1, Qb) || !s.ink(s.c1 + h, Qb);
        if (leftGap && rightGap) return 1;
        const int r2 = s.row(Qb - 2), r3 = s.row(Qb - 3), r4 = s.row(Qb - 4);
        if (r2 - p1 - 1 < 2 && r3 > 3 * r2 && Q0 < 8) return 1;
        if (r4 - r3 < 3 || r2 == p1 || (r3 < 4 && r3 <= 4 * r2)) return B;
        return 0;
    }
    if (p1 == 2 && Q0 < 5) return s.row(s.Qa + 1) == 0 ? 1 : 0;
    if (p1 == 3 && Q0 < 5 && s.row(s.Qa + 1) == 0) return 1;
    if (p1 > Q0 && Q0 > 4) return 1;
    if (p1 > Q0 / 2) {
        if (p1 > Q0 || p1 > 5 || (e[2] != kVowelO && e[2] != kVowelEu) || s.row(Qb - 1) <= 2 * p1) return B;
        return 0;
    }
    return B;
}

// Whether two strokes under the bar are two stems (B) or one thick stroke or the bar's edge (0), by the ink
// across both in the two rows under the bar and by how far apart they stand; a ㅠ of a large glyph may also
// set the upper count to 2.
int LowerPairTest(const BarScan& s, int* A, int B) {
    const std::uint8_t* e = s.e;
    const int Qb = s.Qb;
    const int p1 = s.count(Qb - 1, s.c1 - s.w1 / 2, s.c2 + s.w2 / 2);
    const int p2 = s.count(Qb - 2, s.c1 - s.w1 / 2, s.c2 + s.w2 / 2);
    const int d = p1 - p2, t = s.w1 + s.w2;
    const bool near = d < 6 || (d <= 8 && s.Q0 <= 9);
    if (d >= -1 && near && 0.65 * s.rowPeak > s.row(Qb - 1) && 0.85 * p1 > t - 2 &&
        (p1 > 0.6 * s.row(Qb - 1) || e[2] == kVowelEu))
        return 0;
    if (d >= -2 && 0.8 * p2 >= t) {
        if (e[2] == kVowelYu && std::min(s.W, s.H) >= 101) {
            *A = 2;
            return B;
        }
        return 0;
    }
    if (p1 == p2 || e[2] < kVowelU) {
        if (s.c2 - s.c1 > 0.6 * s.W) return 0;
        if (p1 == p2 && e[2] == kVowelEu && s.Q0 >= 5) return 0;
    }
    const int k = s.W < 60 ? s.W / 10 : 5;
    if (s.c2 - s.c1 - s.w1 / 2 - s.w2 / 2 <= k && e[2] != kVowelYu) return 0;
    if (e[1] == kChieuch && e[2] <= kVowelEu) return 0;
    return B;
}

// A stem the scan missed: ink at the bar's centre just above a blank row below the bar counts one stroke,
// and for ㅜ over a final ㅂ a light row with ink at the centre does too.
int CentreTest(const BarScan& s, int B) {
    const std::uint8_t* e = s.e;
    const double lim = s.Qb - s.scanRows * s.frac;
    const int from = s.centre - s.minWidth, to = s.centre + s.minWidth;
    for (int y = s.Qb - 3; y > lim; --y) {
        if (y < 0 || s.row(y) != 0) continue;
        const bool nextRow = s.row(y + 1) > 3;
        if (nextRow || (y < s.Qb - 3 && s.row(y + 2) >= 4)) {
            const int n = s.count(nextRow ? y + 1 : y + 2, from, to);
            if (n > std::min(s.Q0 - 2, 6)) B = 1;
        }
    }
    if (B == 0 && e[2] == kVowelU && e[3] == kBieup && s.Qb - 1 > lim)
        for (int y = s.Qb - 1; y > lim; --y)
            if (s.row(y) < s.W / 4 && s.count(y, from, to) > 7) B = 1;
    return B;
}

// In structure 31 only a stroke within the gap limit of the centre counts; of two, the one by the centre
// counts alone as the stem of ㅜ when it is the darker or both are near.
int LowerStructure31(const BarScan& s, int B) {
    const int g = s.gapLimit, d1 = std::abs(s.c1 - s.centre), d2 = std::abs(s.c2 - s.centre);
    if (B == 1) return d1 > g ? 0 : 1;
    if (B == 2) {
        if (d1 < g && s.col(s.c1) > s.col(s.c2) && s.e[2] == kVowelU) return 1;
        if (d1 < g && s.col(s.c1) <= s.col(s.c2) && d2 < g && s.col(s.c2) > s.w1 && s.e[2] == kVowelU)
            return 1;
    }
    return B >= 2 ? 0 : B;
}

// One stroke under the bar: by the centre it counts unless the rows under the bar show an edge, a ㅅ final's
// top or a thin stroke too weak for a stem; away from the centre the tests below decide.
int LowerOneStroke(const BarScan& s, bool flag) {
    const std::uint8_t* e = s.e;
    const int g = s.gapLimit, W = s.W, Qb = s.Qb, Q0 = s.Q0, c1 = s.c1, w1 = s.w1;
    const int d1 = std::abs(c1 - s.centre);
    if (d1 <= g && !(w1 == s.minWidth && d1 == g)) {
        if (e[0] == kStructHorizontalFinal && e[3] == kSios && Qb >= 4 && s.row(Qb + 1) - s.row(Qb) < W / 5) {
            const int r3 = s.row(Qb - 3), r2 = s.row(Qb - 2);
            if (r3 - r2 > 2 || r2 < 3 || (r2 - r3 >= 3 && r2 > W / 4)) return LowerStubTest(s, 1);
        }
        if (2 * Q0 < w1 && Q0 >= 4 && Qb >= 2) {
            if (Q0 >= 10 && e[2] < kVowelU) return 0;
            if (!s.ink(c1 + 1, Qb - 1) || !s.ink(c1 + 1, Qb - 2)) return 0;
        }
        if (e[2] < kVowelU && s.row(Qb) - s.row(Qb - 1) > 2 * w1 &&
            s.row(Qb - 1) - s.row(Qb - 2) > 7 * w1 / 4 && w1 <= Q0)
            return 0;
        if (e[0] == kStructHorizontalFinal && e[2] != kVowelU && w1 <= 4 && Q0 >= 4) {
            const int h = w1 / 2;
            const int a = c1 - 2 - h, b = c1 + h + 2;
            if (a >= b) return 0;
            if (s.count(Qb - 1, a, b) >= 3) return 1;
            if (s.count(Qb - 2, a, b) < 3) return 0;
        }
        return 1;
    }
    if (flag && e[2] == kVowelU && d1 < 2 * g) return 1;
    if (e[0] == kStructHorizontal && e[2] == kVowelU &&
        (std::abs(c1 - s.colPeakX) < g || std::abs(s.c2 - s.colPeakX) < g))
        return 1;
    if (s.colPeakX <= s.centre || (s.Qa - Qb) / 2 >= w1 || std::abs(c1 - s.colPeakX) > g) return 0;
    if (e[2] != kVowelU && !(e[2] == kVowelEu && W >= 31 && s.colPeak > 0.7 * s.H)) return 0;
    if (!InP(e[3]) || std::abs(c1 - W + w1 / 2) <= W / 10) return 0;
    return 1;
}

// No stroke found under the bar: for ㅜ a wide run by the centre is its stem, for ㅠ a run with a paper gap
// at the centre is its two stems, and otherwise a short ink run in the rows under the bar may still be a stem
// the scan cut off.
int LowerNoStroke(const BarScan& s) {
    const std::uint8_t* e = s.e;
    const int g = s.gapLimit, W = s.W, H = s.H, Qb = s.Qb, Q0 = s.Q0, c1 = s.c1, w1 = s.w1, ctr = s.centre;
    const int span = s.strokeRight - s.strokeLeft, d1 = std::abs(c1 - ctr);
    if (0.4 * span < w1 && w1 < 0.62 * span && e[2] == kVowelU) return d1 < 4 ? 1 : s.c2 < 1 ? 0 : 1;
    if (w1 > span / 2 && w1 < 0.95 * span && e[2] == kVowelYu && Qb >= 2) {
        const int k = std::max(g, 2);
        for (int x = ctr - k; x <= ctr + k; ++x)
            for (int y : {Qb - 1, Qb - 2})
                if (s.ink(x, y) && !s.ink(x + 1, y) && !s.ink(x + 2, y)) return 2;
    }
    if (w1 == 0 && Qb >= 4 && (e[2] == kVowelU || (e[2] == kVowelEu && Q0 >= 8))) {
        const int r1 = s.row(Qb - 1), r2 = s.row(Qb - 2), r3 = s.row(Qb - 3), r4 = s.row(Qb - 4), f = W / 5;
        auto centreInk = [&](int y) { return s.ink(ctr - 1, y) || s.ink(ctr, y) || s.ink(ctr + 1, y); };
        if (H < 35) {
            if (r2 > 2 && r2 < f && (r3 == 0 || r4 == 0)) return 1;
            if (r1 == 0 || r2 == 0) {
                if (r3 >= 3 && r3 < f && centreInk(Qb - 3)) return 1;
                if (r4 >= 3 && r4 < f && centreInk(Qb - 4)) return 1;
            }
        }
        if (e[0] == kStructHorizontalFinal && Q0 >= 5) return CentreTest(s, 0);
        if (e[0] == kStructHorizontalFinal && Q0 <= 3 && r1 == 0 && r2 == 0 && W >= 30)
            for (int y = Qb - 3; y >= Qb - W / 10 && y >= 0; --y)
                if (s.row(y) > 0 && s.row(y) < W / 4 && s.col(ctr) > s.colPeak / 2 && s.ink(ctr, y)) return 1;
        return 0;
    }
    if (w1 >= 1 && Q0 >= 4 && Qb >= 2) {
        if (d1 <= 2 * g && e[2] == kVowelU && s.row(Qb - 3) >= s.minWidth && s.row(Qb - 2) >= s.minWidth)
            return 1;
        if (d1 > g || w1 != 4) return 0;
        const int y = s.row(Qb - 1) > s.row(Qb - 2) ? Qb - 1 : Qb - 2;
        const int h = w1 / 2;
        const int a = c1 - 1 - h, b = c1 + h + 1;
        if (a >= b || s.count(y, a, b) < 3) return 0;
        return e[2] > kVowelEu || s.row(Qb - 2) < 17 ? 1 : 0;
    }
    if (w1 >= 1 && e[2] == kVowelU && Q0 <= 3 && d1 <= g && Qb >= 1) {
        const int h = w1 / 2, y = Qb - 1;
        if ((s.ink(c1 - 1 - h, y) && s.ink(c1 - h, y)) || (s.ink(c1 + h + 1, y) && s.ink(c1 + h, y)))
            return 0;
        return 1;
    }
    return 0;
}

// Two strokes under the bar: when their middle is off the centre, one of them is the stem (or, for some ㅠ,
// both count); centred, they are two stems unless they differ in width, merge into a filled band or belong
// to the final below.
int LowerTwoStrokes(const BarScan& s, int* A) {
    const std::uint8_t* e = s.e;
    const int g = s.gapLimit, W = s.W, H = s.H, Qb = s.Qb, ctr = s.centre, cpx = s.colPeakX;
    const int d1 = std::abs(s.c1 - ctr), d2 = std::abs(s.c2 - ctr);
    const int span = s.strokeRight - s.strokeLeft;
    if (std::abs((s.c1 + s.c2) / 2 - ctr) >= std::min(g, 10)) {
        if (e[0] == kStructHorizontalFinal && e[2] == kVowelYu && e[3] == kNieun && d1 < g) return 2;
        if (e[0] == kStructHorizontal && e[2] == kVowelYu && Qb > (H + 3) / 4) return 2;
        if (d1 < g || d2 < g) return 1;
        if (e[2] == kVowelU && (d1 < g + 2 || d2 < g + 2)) return 1;
        if (e[2] != kVowelU && !(e[2] == kVowelEu && W >= 31 && s.colPeak > 0.7 * H)) return 0;
        if (std::abs(s.c1 - cpx) <= g || std::abs(s.c2 - cpx) <= g) return InP(e[3]) && cpx > ctr ? 1 : 0;
        return 0;
    }
    if (s.c2 - s.c1 > 0.75 * span && e[0] == kStructHorizontalFinal)
        return (e[3] == kSios && (e[1] == kSios || e[2] == kVowelYu)) ||
                       (e[1] == kSios && e[2] == kVowelYu && e[3] == kGiyeok)
                   ? 2
                   : 0;
    if (s.w1 > 1.7 * s.w2 || s.w2 > 1.7 * s.w1) return 0;
    if (0.67 * Qb > Qb - 4 && 0.85 * s.row(Qb - 2) > s.w1 + s.w2) return 0;
    if (H / 4 > Qb - s.scanRows * s.frac && e[3] == kMieum) return 0;
    if (Qb >= 6 && std::min(W, H) <= 99 &&
        0.85 * std::min({s.row(Qb - 6), s.row(Qb - 2), s.row(Qb - 4)}) > s.w1 + s.w2)
        return 0;
    if (e[2] == kVowelEu && e[3] == kBieup) return 0;
    if (e[0] == kStructHorizontal && e[2] == kVowelU && std::abs(s.col(s.c1) - s.col(s.c2)) > s.rowPeak / 3 &&
        (std::abs(s.c1 - cpx) < g || std::abs(s.c2 - cpx) < g))
        return 1;
    if (e[3] == kSios && Qb >= 2) return LowerPairTest(s, A, 2);
    if (LowerOneOf(e[1], {kDigeut, kRieul, kSios}) && e[3] == kRieul && s.runs >= 3) return 0;
    return 2;
}

// Three strokes under the bar: for ㅜ one by the centre is the stem; otherwise two of like width centred
// together are the stems of ㅠ.
int ThreeStrokes(const BarScan& s, int A) {
    const std::uint8_t* e = s.e;
    const int g = s.gapLimit, ctr = s.centre, span = s.strokeRight - s.strokeLeft;
    const int d1 = std::abs(s.c1 - ctr), d2 = std::abs(s.c2 - ctr), d3 = std::abs(s.c3 - ctr);
    if (e[3] == kBieup && d2 <= g) return 1;
    if (e[2] == kVowelU && (d1 <= g || d2 <= g || d3 <= g)) return A == 0 ? 1 : 0;
    const int mk = std::min(g, 10);
    const bool pair = (std::abs((s.c1 + s.c2) / 2 - ctr) <= mk && std::abs(s.w1 - s.w2) < 4) ||
                      (std::abs((s.c2 + s.c3) / 2 - ctr) <= mk && std::abs(s.w2 - s.w3) < 4) ||
                      (std::abs((s.c1 + s.c3) / 2 - ctr) <= mk && std::abs(s.w1 - s.w3) <= 3);
    if (!pair) return 0;
    if (0.8 * span > s.w1 + s.w2 + s.w3) return 2;
    if (span >= 3 * s.W / 5) return 0;
    return 2;
}

}  // namespace

// The lower count goes by the number of strokes the scan found.
void HangulLowerRecount(const BarScan& s, bool flag, int* A, int* B) {
    if (s.e[0] == kStructCompound) {
        *B = LowerStructure31(s, *B);
        return;
    }
    switch (*B) {
        case 0:
            *B = LowerNoStroke(s);
            break;
        case 1:
            *B = LowerOneStroke(s, flag);
            break;
        case 2:
            *B = LowerTwoStrokes(s, A);
            break;
        case 3:
            *B = ThreeStrokes(s, *A);
            break;
        default:
            *B = 0;
            break;
    }
}

}  // namespace ocr
