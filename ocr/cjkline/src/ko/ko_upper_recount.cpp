// The upper-side re-count of the bar-stroke check: the strokes the scan found above a horizontal vowel's
// bar weighed against their positions and widths, the ink just above the bar and the syllable's structure,
// so that a consonant's stem reaching down to the bar (the ㄱ of 그) is not taken for the stroke of ㅗ.
#include <cmath>
#include <cstdlib>
#include <initializer_list>

#include "ko_bar_scan.h"
#include "ko_codes.h"

namespace ocr {

namespace {

bool UpperOneOf(int v, std::initializer_list<int> set) {
    for (int s : set)
        if (v == s) return true;
    return false;
}

// Whether the larger of a and b is at most `ratio` times the smaller.
bool Within(int a, int b, double ratio) {
    const int lo = std::min(a, b), hi = std::max(a, b);
    return hi <= ratio * lo;
}

// Whether the one stroke over the bar is a stem (1) or a bump on the bar's upper edge or a consonant's foot
// (0), by how the ink around it grows over the two rows above the bar; A when the rows do not tell.
int UpperStubTest(const BarScan& s, int A) {
    const std::uint8_t* e = s.e;
    const int h = s.w1 / 2, Qa = s.Qa;
    const int q1 = s.count(Qa + 1, s.c1 - 2 - h, s.c1 + h + 2);
    const int q2 = s.count(Qa + 2, s.c1 - 2 - h, s.c1 + h + 2);
    const int d = q2 - q1, T = 2 * s.rowPeak / 5, r3 = s.row(Qa + 3), dc = std::abs(s.c1 - s.centre);
    if (q2 <= T && d > 0 && d < 5 && s.w1 < 12) {
        for (int x : {s.c1 - h, s.c1 - h - 1, s.c1 - h - 2})
            if (s.ink(x - 2, Qa) && s.ink(x + 1, Qa) && !s.ink(x - 1, Qa) && !s.ink(x, Qa)) return 1;
        for (int x : {s.c1 + h, s.c1 + h + 1, s.c1 + h + 2})
            if (s.ink(x + 2, Qa) && s.ink(x - 1, Qa) && !s.ink(x + 1, Qa) && !s.ink(x, Qa)) return 1;
    }
    if (q2 <= T && d < 5) {
        const bool leftOpen = !s.ink(s.c1 - h - 1, Qa) || !s.ink(s.c1 - h, Qa);
        const bool rightOpen = !s.ink(s.c1 + h + 1, Qa) || !s.ink(s.c1 + h, Qa);
        if (leftOpen && rightOpen) return 1;
    }
    if (s.Q0 == 2 && r3 - q2 > d + 2 && d >= 5) return 1;
    if (s.Q0 <= 3 && d >= 1 && d <= 2 && (e[2] == kVowelO || (e[2] == kVowelEu && s.Q0 == 3)) && r3 > 3 * q2)
        return 1;
    if (s.Q0 >= 4 && d <= 3 && e[2] == kVowelO && s.W / 4 <= q2 && q2 < 2 * s.W / 5 && r3 - q2 >= 6) return 1;
    if ((d > 1 || (dc >= s.gapLimit && d >= 0)) && (r3 - q2 >= 3 || (d == 2 && r3 - q2 == 2))) return 0;
    if (r3 > 4 * q1 && s.W < 120) return 0;
    if (e[1] == kSios && e[3] != kGiyeok && s.Q0 >= 5 &&
        (s.w1 > 0.4 * (s.strokeRight - s.strokeLeft) || (e[2] == kVowelEu && dc >= s.gapLimit)))
        return 0;
    return A;
}

// Whether two strokes over the bar are the two stems of ㅛ (2) or one consonant stroke or a filled band (0),
// by the ink across both in the two rows above the bar.
int UpperPairTest(const BarScan& s, int A) {
    const std::uint8_t* e = s.e;
    const int p1 = s.count(s.Qa + 1, s.c1 - s.w1 / 2, s.c2 + s.w2 / 2);
    const int p2 = s.count(s.Qa + 2, s.c1 - s.w1 / 2, s.c2 + s.w2 / 2);
    const int d = p1 - p2, t = s.w1 + s.w2;
    const double L = s.scanRows * s.frac;
    if (d >= -1 && d <= 6 && 0.847 * p1 > t - 1 && p1 > 0.75 * s.row(s.Qa + 1) && s.Q0 <= 9) {
        const double over = 0.847 * p1 - t;
        if (d == 0 && over > 0 && over < 1) return 2;
        if (e[2] != kVowelYo) return 0;
        return s.row(s.Qa + static_cast<int>(1.5 * L)) > 0.6 * s.W ? 2 : 0;
    }
    if (d >= -1 && 0.8 * p2 >= t) return e[2] == kVowelYo && std::min(s.W, s.H) >= 101 ? 2 : 0;
    if (e[2] == kVowelEu && (e[3] == kRieul || e[3] == kMieum) && L + s.Qa > 3 * s.H / 5) return 0;
    return A;
}

// Two strokes with the peak column as far beyond the second as the second is beyond the first are evenly
// spaced stems (2); otherwise one counts.
int SpacingTest(const BarScan& s) {
    const std::uint8_t* e = s.e;
    if (s.colPeakX - s.c2 == s.c2 - s.c1) return 2;
    if (e[0] == kStructHorizontal && e[1] == kGiyeok && e[2] == kVowelEu && s.W > 1.8 * s.H &&
        std::abs(s.c1 - s.colPeakX) <= s.gapLimit)
        return 0;
    return 1;
}

// Whether the first stroke fades out above the bar before the rows fill up (1): a short stub, not a stem.
int FadeTest(const BarScan& s, int offset) {
    for (int y = s.Qa + offset; y < s.H && s.row(y) <= 2 * s.W / 3; ++y)
        if (s.count(y, s.c1 - s.w1 / 2, s.c1 + s.w1 / 2) <= s.w1 / 4) return 1;
    return 0;
}

// Structure 31: its own rules and no closing rule.
int UpperStructure31(const BarScan& s, int A) {
    const std::uint8_t* e = s.e;
    const int g = s.gapLimit, d1 = std::abs(s.c1 - s.centre);
    if (A == 1) {
        if (d1 > g) return e[2] == kVowelO && d1 < 2 * g && std::max(s.W, s.H) < 100 ? 1 : 0;
        if (e[2] != kVowelEu) return 1;
        return (s.w1 <= 3 * s.Q0 || s.Q0 < 3) && s.w1 / 2 + s.c1 <= s.row(s.Qa) ? 1 : 0;
    }
    if (A == 0) {
        if (e[2] == kVowelO && s.minWidth < s.w1) return 1;
        if (e[2] == kVowelO && s.w1 == 0 && s.Q0 == 2 && s.Qa + 3 < s.H && s.row(s.Qa + 2) > 0 &&
            s.row(s.Qa + 2) <= s.minWidth && s.col(s.Qa + 3) >= s.minWidth && s.row(s.Qa + 3) != 0)
            return 1;
        if (s.Q0 == 2 && s.w1 > 2 * s.minWidth && d1 <= 3) return 1;
        return 0;
    }
    return d1 > g && (e[2] != kVowelO || d1 >= 2 * g) ? 0 : 1;
}

// One stroke; *closing false when the closing rule is not to run.
// One stroke over the bar: away from the centre it counts only beside initials whose stems stand off-centre
// (ㄱ ㅋ ㅂ ㅌ ㅎ and the like); by the centre the tests on the rows above the bar decide.
int UpperOneStroke(const BarScan& s, bool* closing) {
    const std::uint8_t* e = s.e;
    const int g = s.gapLimit, ctr = s.centre, c1 = s.c1, w1 = s.w1, W = s.W, H = s.H;
    const int d1 = std::abs(c1 - ctr), dm = std::abs((s.c1 + s.c2) / 2 - ctr);
    const int rc = (s.strokeLeft + s.strokeRight) / 2, span = s.strokeRight - s.strokeLeft;
    const int cpx = s.colPeakX;
    if (e[0] == kStructHorizontal && UpperOneOf(e[1], {kGiyeok, kKieuk, kRieul}) && s.Q0 > 5 && s.Q0 < w1 &&
        (c1 + cpx) / 2 - ctr <= g)
        return 1;
    if (d1 > g) {
        if (e[0] == kStructHorizontal) {
            if (c1 < ctr && ((UpperOneOf(e[1], {kGiyeok, kKieuk}) && e[2] == kVowelO) ||
                             (e[1] == kGiyeok && ctr - c1 < 2 * g && s.col(c1) > H / 2)))
                return 1;
            if (UpperOneOf(e[1], {kBieup, kTieut}) && e[2] == kVowelO && d1 < 2 * g) return 1;
            if (e[1] == kHieuh && (e[2] == kVowelO || e[2] == kVowelEu) && d1 <= 2 * g) return 1;
            if (!UpperOneOf(e[1], {kGiyeok, kIeung, kJieuj, kChieuch, kKieuk}) && c1 > ctr &&
                s.col(c1) > H / 2 && std::abs(c1 - 3 * W / 4) < g && s.Q0 > 2 && s.Q0 < w1)
                return 1;
            if (e[2] == kVowelO && s.strokeRight > 0.95 * W && std::abs(c1 - rc) <= g) return 1;
            if (e[1] == kJieuj && std::abs(c1 - cpx) < g && W / 3 < cpx && cpx < 2 * W / 3) return 1;
            return e[2] == kVowelYo && s.c2 >= 1 && dm <= g && s.Q0 <= 2 ? 2 : 0;
        }
        if (e[0] == kStructHorizontalFinal) {
            if (e[1] == kJieuj && std::abs(c1 - cpx) < g && W / 3 < cpx && cpx < 2 * W / 3) return 1;
            if (e[2] == kVowelO && c1 < ctr &&
                ((e[1] == kGiyeok && ctr - c1 < 2 * g) ||
                 (e[1] == kChieuch && s.c2 - ctr < 2 * g && 2 * w1 < s.w2)))
                return 1;
            if (e[2] == kVowelYo && s.w2 > s.maxWidth && s.scanRows * s.frac <= 5 && dm <= g) return 2;
            return e[2] == kVowelYo && e[1] == kSios && e[3] == kSios && c1 - rc > g &&
                           s.row(s.Qa + 1) > W / 2 &&
                           (2 * (W - s.strokeRight) < s.strokeLeft || 2 * s.strokeLeft < W - s.strokeRight)
                       ? 2
                       : 0;
        }
        return 1;
    }
    if (s.Q0 > 9 && 2 * s.Q0 < w1 && e[2] > kVowelYo) return 0;
    if (e[2] == kVowelYo && s.w2 > s.maxWidth && s.scanRows * s.frac <= 3 && dm <= g) return 2;
    if (e[0] == kStructHorizontal) {
        if (e[2] == kVowelEu && e[1] == kGiyeok && W < H && std::abs(c1 - cpx) <= g) return 0;
        if (e[2] == kVowelYo && e[1] == kPieup && s.Q0 == 2 && ctr > 0 && ctr < c1)
            for (int x = 0; x < ctr; ++x)
                if (s.col(x) > 0.85 * s.colPeak) return 2;
        return 1;
    }
    if (e[0] != kStructHorizontalFinal) {
        *closing = false;
        return 1;
    }
    const int c = e[1];
    if ((c == 47 || c == 53) && W < 3.358 * (w1 - 1)) return 0;
    if (c == 47 && ((w1 < s.Qa - s.Qb && H > 100 && s.Qa + 3 < H && 4 * w1 < s.row(s.Qa + 3)) ||
                    (2 * (s.Qa - s.Qb) < w1 && s.Q0 > 3 && s.Qa + 2 < H &&
                     (!s.ink(c1, s.Qa + 2) || (e[2] > kVowelEu && w1 > 0.4 * span)))))
        return 0;
    if (s.Q0 >= 2 && s.Qa + 3 < H && UpperOneOf(c, {44, 47, 53})) return UpperStubTest(s, 1);
    if (c == 40 && e[3] == kNieun && c1 < cpx && cpx - c1 < w1) return 0;
    if (e[2] > kVowelYo && ((c == 40 && w1 < 6) || (e[2] > kVowelEu && e[3] == kNieun && s.Qa + 2 < H &&
                                                    s.row(s.Qa + 2) > 3 * w1 && W < 50)))
        return 0;
    return 1;
}

// No stroke found over the bar: a wide run by the centre may still be the stem of ㅗ or the stems of ㅛ.
int UpperNoStroke(const BarScan& s) {
    const std::uint8_t* e = s.e;
    const int g = s.gapLimit, w1 = s.w1, d1 = std::abs(s.c1 - s.centre), span = s.strokeRight - s.strokeLeft;
    if (e[0] == kStructHorizontal) {
        if (e[2] == kVowelO && s.row(s.Qa + 1) > 0.6 * s.rowPeak && w1 > s.minWidth) return 1;
        if ((e[2] == kVowelYo && w1 > span / 2 && d1 < 2 * g) ||
            (e[2] <= kVowelEu && w1 > span / 2 && s.H < s.W && w1 > 5 * s.Q0 / 2 && d1 <= 2 * g))
            return 2;
        if ((e[2] == kVowelO || d1 <= g) && w1 > 2 && s.Qa + 3 < s.H && std::abs(s.row(s.Qa + 2) - w1) < 4 &&
            s.row(s.Qa + 3) != 0)
            return 1;
        return 0;
    }
    if (e[0] != kStructHorizontalFinal) return 0;
    if (w1 > s.maxWidth && e[2] != kVowelYo && s.Q0 > 1 && s.Qa + 2 < s.H &&
        UpperOneOf(e[1], {kMieum, kSios, kHieuh}))
        return UpperStubTest(s, 0);
    if (e[1] != kHieuh && e[2] == kVowelO && 2 * s.minWidth <= w1 && w1 <= span &&
        s.row(0) <= 2 * s.rowPeak / 3 && std::abs(s.c1 - s.W / 2) < s.W / 3 &&
        ((s.Q0 == 1 && s.W < 50) || (s.Q0 <= s.minWidth + 1 && s.W < 55)))
        return e[1] == kRieul && s.c1 - s.centre > 3 * g ? 0 : 1;
    if (e[1] == kSios) {
        if (e[2] == kVowelYo && span / 2 < w1 && w1 <= span) return 2;
        if (e[2] == kVowelYo) {
            if (e[3] != kSios && d1 > std::max(5, 3 * g)) return 0;
            auto between = [&](int v) { return v > span / 2 && v < 0.95 * span; };
            if (w1 > 2 && s.Q0 > 4 && s.Q0 < 12 && (between(s.row(s.Qa + 1)) || between(s.row(s.Qa + 2))))
                return 2;
        }
    }
    return 0;
}

// Two strokes over the bar of structure 32 when their middle is off the centre: which of them, if any, is
// the vowel's, by the initial and where the strokes stand against the middle of the stroke range.
int TwoStrokes32(const BarScan& s, int mm) {
    const std::uint8_t* e = s.e;
    const int g = s.gapLimit, d1 = std::abs(s.c1 - s.centre), d2 = std::abs(s.c2 - s.centre);
    const int rc = (s.strokeLeft + s.strokeRight) / 2, m12 = (s.c1 + s.c2) / 2;
    const int gapIn = s.c2 - s.c1 - s.w2 / 2 - s.w1 / 2;
    if (e[2] == kVowelEu) {
        if (e[1] == kSsangGiyeok) return FadeTest(s, 1);
        if (e[1] == kPieup && (2 * s.row(s.Qa + 2) < s.w1 + s.w2 || 2 * s.w2 <= s.w1 || 2 * s.w1 <= s.w2))
            return 0;
    }
    if ((e[2] == kVowelYo || e[2] == kVowelEu) && e[1] == kSios && e[3] == kSios && std::abs(m12 - rc) < mm)
        return 2;
    if (e[2] == kVowelO && std::abs(s.c1 - rc) < mm) return 1;
    if (((d1 <= g && s.w1 < (s.W + 1) / 3) || (d2 < g && s.w2 < s.W / 3)) && gapIn >= 0 && s.W < 1.35 * s.H)
        return SpacingTest(s);
    return UpperOneOf(e[1], {kGiyeok, kKieuk}) && s.centre - s.c1 > 0 && s.centre - s.c1 <= 1.6 * g ? 1 : 0;
}

// Two strokes centred on the bar: two stems of ㅛ, or one consonant stroke and one stem, by structure,
// initial and the ink between them.
int CentredPair(const BarScan& s, int A, bool* closing) {
    const std::uint8_t* e = s.e;
    const int g = s.gapLimit, W = s.W, H = s.H, ctr = s.centre;
    const int d1 = std::abs(s.c1 - ctr), d2 = std::abs(s.c2 - ctr), dm = std::abs((s.c1 + s.c2) / 2 - ctr);
    const int span = s.strokeRight - s.strokeLeft, gapIn = s.c2 - s.c1 - s.w2 / 2 - s.w1 / 2;
    const int c = e[1], u = e[2];
    const bool close = s.c2 - s.c1 <= 0.7 * span;
    if (e[0] == kStructHorizontalFinal) {
        if (c == 53) return UpperPairTest(s, A);
        if (c == 47) return s.w2 <= 2.5 * s.w1 || s.ink(s.c2, s.Qa + 2) ? UpperPairTest(s, A) : 0;
        if (!close) {
            if (c == 40 && u == 20 && e[3] == kSios) return 1;
            if (c == 43 && u == 21 && e[3] == kSios) return 2;
            return 0;
        }
        if (u == 20 && gapIn <= W / 15) return 1;
        if ((u != 21 || s.w1 + s.w2 > 0.9 * span) && gapIn <= W / 15) return 0;
        if (UpperOneOf(c, {40, 50, 54}) && (e[3] == kNieun || e[3] == kSios) && ctr - s.c1 > 0 &&
            ctr - s.c1 < 2 * g && s.w2 / 2 + s.c2 > 3 * W / 4) {
            if (c == 54 && u == 22 && (ctr - s.c1 > g || ctr - s.c1 >= W / 7))
                return FadeTest(s, s.Qa - s.Qb < 3 ? 1 : (s.Qa - s.Qb) / 3);
            return 1;
        }
        if (s.w1 + s.w2 < s.col(s.Qa + 2) / 2 && std::abs(s.w1 - s.w2) > 0.6 * std::min(s.w1, s.w2))
            return d1 < 3 || d2 < 3 ? 1 : 0;
        if ((c == 48 || c == 49) && s.Q0 > 2 && s.Qa + 3 < H)
            return u < 22 && Within(s.w1, s.w2, 1.5) && s.row(s.Qa + 3) <= 1.5 * s.row(s.Qa + 2) ? 2 : 0;
        return 2;
    }
    if (e[0] == kStructHorizontal) {
        if (!close) return (c == 46 || c == 47) && u == 21 && dm < g && W >= 31 ? 2 : 0;
        if (UpperOneOf(c, {40, 50, 54}) && s.col(s.c2) > 0.85 * s.colPeak &&
            std::abs(s.colPeakX - s.c2) <= s.w2 / 2 && s.c2 > 0.6 * W)
            return H <= 29 && W <= 29 && u == 21 ? 2 : 1;
        if (u == 20 && ((d1 < dm && (s.Q0 < 4 || W > 80) && d1 <= g && gapIn < W / 5) ||
                        (d1 <= g && (s.c2 >= 17 * W / 20 || s.w2 >= 2.5 * s.w1))))
            return 1;
        if ((c == 48 || c == 49) && s.Q0 >= 3 && s.Qa + 3 < H)
            return u < 22 && Within(s.w1, s.w2, 1.5) && s.row(s.Qa + 3) <= 1.5 * s.row(s.Qa + 2) ? 2 : 0;
        return 2;
    }
    *closing = false;
    return A;
}

// Two strokes over the bar, sorted by whether their middle lies off the centre.
int UpperTwoStrokes(const BarScan& s, bool* closing) {
    const std::uint8_t* e = s.e;
    const int g = s.gapLimit, mm = std::min(g, 10), W = s.W, ctr = s.centre;
    const int d1 = std::abs(s.c1 - ctr), d2 = std::abs(s.c2 - ctr), dm = std::abs((s.c1 + s.c2) / 2 - ctr);
    const int gapIn = s.c2 - s.c1 - s.w2 / 2 - s.w1 / 2;
    if (dm >= mm || s.c1 < W / 8) {
        if (e[0] == kStructHorizontal) {
            const int X = s.colPeakX;
            if (e[2] == kVowelYo &&
                ((X > 0.65 * W && X - s.c2 > 3 * s.w2 / 4) || (X < 0.65 * W && X - s.c2 < g)))
                return 2;
            if (X > 0.75 * W && X - s.c2 < g && ctr - s.c1 > 0 && ctr - s.c1 < 2 * g)
                return e[1] == kGiyeok && s.w2 > 1.75 * s.w1 && s.w2 >= 16 && s.col(s.c1) < s.H / 2 ? 0 : 1;
            if (gapIn < 0 || ((d1 > g || s.w1 >= (W + 1) / 3) && (d2 >= g || s.w2 >= W / 3))) return 0;
            return SpacingTest(s);
        }
        if (e[0] == kStructHorizontalFinal) return TwoStrokes32(s, mm);
        return 2;
    }
    if (e[0] == kStructHorizontalFinal && (e[1] == kGiyeok || e[1] == kKieuk) &&
        (gapIn <= W / 10 ||
         ((e[3] == kRieul || e[3] == kMieum || e[3] == kSios) && std::abs(s.colPeakX - s.c2) < g)))
        return TwoStrokes32(s, mm);
    return CentredPair(s, 2, closing);
}

// Three strokes or more: a pair centred on the bar gives the two stems of ㅛ; beside initials with strokes
// of their own a stroke by the centre gives one.
int ThreeOrMore(const BarScan& s, int A) {
    const std::uint8_t* e = s.e;
    const int g = s.gapLimit, ctr = s.centre, c = e[1];
    const int d1 = std::abs(s.c1 - ctr), d2 = std::abs(s.c2 - ctr), d3 = std::abs(s.c3 - ctr);
    const int dm = std::abs((s.c1 + s.c2) / 2 - ctr);
    if ((UpperOneOf(c, {48, 49, 58}) || (c == 46 && e[0] == kStructHorizontalFinal) ||
         (c == 52 && e[2] == kVowelO)) &&
        A == 3 && (d1 <= g || d2 <= g))
        return 1;
    if ((std::abs((s.c1 + s.c3) / 2 - ctr) < g || dm < g) &&
        (e[2] == kVowelYo || (s.colPeakX < s.c3 && A < 4)))
        return 2;
    if (std::abs((s.c2 + s.c3) / 2 - ctr) < g && A == 3 && (e[2] == kVowelYo || s.colPeakX < s.c3)) return 2;
    if (dm < g && std::abs(s.c3 - s.strokeRight) < g && e[0] != kStructHorizontal) return 2;
    if ((UpperOneOf(c, {40, 43, 46, 53, 54}) || ((c == 42 || c == 44) && e[2] == kVowelO)) &&
        (A == 3 || (A == 4 && e[2] == kVowelO)))
        return d1 > g && d2 > g && d3 > g ? 0 : 1;
    return 0;
}

}  // namespace

int HangulUpperRecount(const BarScan& s, int A) {
    const std::uint8_t* e = s.e;
    if (e[0] == kStructCompound) return UpperStructure31(s, A);
    bool closing = true;
    if (A == 1) {
        A = UpperOneStroke(s, &closing);
    } else if (A == 0) {
        A = UpperNoStroke(s);
    } else if ((e[1] == kDigeut || e[1] == kRieul || e[1] == kSios) && e[3] == kRieul && s.runs > 2) {
        A = 0;
    } else if (A == 2) {
        A = UpperTwoStrokes(s, &closing);
    } else {
        A = ThreeOrMore(s, A);
    }
    // The closing rule: ㄱ over ㅗ (structure 22) with no stroke found still has one when a column of the
    // middle fifth is half as dark as the peak.
    if (closing && e[0] == kStructHorizontal && e[1] == kGiyeok && e[2] == kVowelO && A == 0 &&
        s.W < 1.8 * s.H) {
        for (int x = 2 * s.W / 5; x < 3 * s.W / 5; ++x)
            if (s.col(x) >= s.colPeak / 2) {
                A = 1;
                break;
            }
    }
    return A;
}

}  // namespace ocr
