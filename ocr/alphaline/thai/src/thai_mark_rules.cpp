// The upper-vowel and tone-mark shape rules.
#include "alphaline_thai/thai_mark_rules.h"

#include <algorithm>

#include "thai_shape_kit.h"

namespace alphaline::thai {

using shape::Extreme;
using shape::Frame;
using shape::hole;
using shape::Profile;
using shape::Tie;

namespace {

// A wide mark's left edge that steps in is held there for this many rows below the step, moving on by at
// most this many columns: mai tho's, not a rounded foot's.
constexpr int kStepHeldRows = 2, kStepHeldColumns = 1;

// Mai tho's head starts in this fraction (one over it) of the mark's width from its left edge.
constexpr int kHeadColumnsDenominator = 5;

// Ticks of a top edge, scanned from column W - 3 leftwards while the column is right of W/3: the edge rising
// by d towards the right counts one at the higher column, and the counter waits for the edge to fall again
// by d before it counts the next. The falling right flank of a tick re-arms the counter in the same step
// as its rising left flank counts, so a tick one column wide counts too. Their number; the columns of the
// first `capacity` into `columns`.
int countTicks(const std::int16_t* s0, int W, int d, int* columns, int capacity) {
    bool armed = true;
    int n = 0;
    for (int c = W - 3; c > W / 3; --c) {
        if (s0[c + 2] - s0[c + 1] >= d) armed = true;
        if (armed && s0[c] - s0[c + 1] >= d) {
            if (n < capacity) columns[n] = c + 1;
            ++n;
            armed = false;
        }
    }
    return n;
}

// Three consecutive columns of from..to crossing the piece at least three times (a loop under a stroke).
bool threeCrossings(const std::int16_t* X, int from, int to) {
    int run = 0;
    for (int c = from; c <= to; ++c) {
        run = X[c] >= 3 ? run + 1 : 0;
        if (run >= 3) return true;
    }
    return false;
}

// The loop size of the mark rules: 2, or a tenth of a piece of 30 rows or more.
int markHoleSize(int H) {
    return H < 30 ? 2 : H / 10;
}

// A single-stroke vowel: its flat stretch, then the ticks and the loop at its right end.
std::uint16_t singleStrokeVowel(const std::uint16_t* labels, const ComponentRecord* c,
                                const GlyphPiece& piece, const std::int16_t* s0, int d) {
    const Frame f = shape::frameOf(piece);
    const int hi = shape::extremeIndex(s0, 0, f.W - 1, Extreme::kSmallest, Tie::kFirst);
    const bool highLeft = 2 * hi < f.W;
    const int from = highLeft ? 55 * f.W / 100 : (f.W < 30 ? 2 : f.W / 10);
    const int to = highLeft ? std::min(9 * f.W / 10, f.W - 3) : 45 * f.W / 100;
    std::uint16_t result = 0;
    if (from >= 0 && from <= to && to < f.W) {
        const int low = s0[shape::extremeIndex(s0, from, to, Extreme::kLargest, Tie::kFirst)];
        const int high = s0[shape::extremeIndex(s0, from, to, Extreme::kSmallest, Tie::kFirst)];
        int inTop = 0;
        for (int x = from; x < to; ++x)
            inTop += s0[x] - f.y0;
        // A flat stretch in the top tenths: U+0E34 unless its foot dips as U+0E4C's does.
        if (low - high <= 2 && 10 * inTop < 3 * (to - from) * f.H) {
            Profile B(PieceEdgeProfile(labels, c, piece, kBottomSide));
            if (!B) return 0;
            const int lo = shape::extremeIndex(B.get(), 0, f.W / 2 - 1, Extreme::kSmallest, Tie::kFirst);
            const int up =
                lo < 0 ? -1
                       : shape::extremeIndex(B.get(), lo + 1, f.W / 2 - 1, Extreme::kLargest, Tie::kFirst);
            result = up < 0 || B[up] - B[lo] < 3 ? 0x0E34 : 0x0E4C;
        }
    }
    if (highLeft || result) return result;
    int columns[1];
    const int ticks = countTicks(s0, f.W, d, columns, 1);
    if (ticks >= 2) return 0x0E37;
    if (hole(c, f.mx, f.y0, f.x1, f.y1, markHoleSize(f.H))) return 0x0E36;
    return ticks == 1 ? 0x0E35 : 0x0E34;
}

// A vowel whose top crosses the piece twice in the middle: U+0E47 and U+0E4C by the right edge, else the
// vowels by the steps of the top edge.
std::uint16_t doubleStrokeVowel(const std::uint16_t* labels, const ComponentRecord* c,
                                const GlyphPiece& piece, const std::int16_t* s0, int d) {
    const Frame f = shape::frameOf(piece);
    {
        Profile Rt(PieceEdgeProfile(labels, c, piece, kRightSide));
        if (!Rt) return 0;
        const int lo = f.H / 5, hi = 4 * f.H / 5;
        int start = -1;
        for (int r = lo; r < hi && start < 0; ++r)
            if (Rt[r] < Rt[r + 1]) start = r;
        if (start >= 0) {
            const int deep = shape::extremeIndex(Rt.get(), start, hi - 1, Extreme::kLargest, Tie::kFirst);
            int back = -1;
            for (int r = start + 1; r < hi && back < 0; ++r)
                if (Rt[r] > Rt[r + 1]) back = r;
            if (deep > 0 && 3 * Rt[deep] > f.W) {
                if (back < 0) return 0x0E4C;
                return 4 * (Rt[back] - Rt[back + 1]) > f.W ? 0x0E47 : 0x0E4C;
            }
        }
    }
    int columns[1];
    if (countTicks(s0, f.W, d, columns, 1) > 1) return 0x0E37;
    if (hole(c, f.mx, f.y0, f.x1, f.y1, markHoleSize(f.H))) return 0x0E36;
    if (f.W - 2 <= f.W / 3) return 0x0E34;
    // Up, down, up, down of the top edge from the right: two ticks make U+0E37, one U+0E35.
    int stage[4] = {-1, -1, -1, -1};
    for (int x = f.W - 2; x > f.W / 3 && stage[3] < 0; --x) {
        const bool rises = s0[x]<s0[x - 1], falls = s0[x]> s0[x - 1];
        if (stage[0] < 0) {
            if (rises) stage[0] = x;
        } else if (stage[1] < 0) {
            if (stage[0] > 0 && falls && s0[x] - s0[stage[0]] >= d) stage[1] = x;
        } else if (stage[2] < 0) {
            if (stage[1] > 0 && rises && s0[stage[1]] - s0[x] >= d) stage[2] = x;
        } else if (stage[2] > 0 && falls && s0[x] - s0[stage[2]] >= d) {
            stage[3] = x;
        }
    }
    auto steep = [&](int at) {
        return s0[at - 1] - s0[at] >= d || (2 * at > f.W && s0[f.W / 2] - s0[at] >= d);
    };
    if (stage[3] >= 0) return 0x0E37;
    if (stage[2] >= 0) return steep(stage[2]) ? 0x0E37 : 0x0E35;
    if (stage[1] >= 0) return 0x0E35;
    if (stage[0] >= 0) return steep(stage[0]) ? 0x0E35 : 0x0E34;
    return 0x0E34;
}

}  // namespace

std::uint16_t ResolveUpperVowel(const std::uint16_t* labels, const ComponentRecord* c,
                                const GlyphPiece& piece) {
    const Frame f = shape::frameOf(piece);
    const int d = f.H >= 40 ? f.H / 10 : 3;
    Profile P(PieceRunProfile(labels, c, piece, kTopSide, 2));
    if (!P) return 0;
    std::int16_t *s0 = P.at(0), *s1 = P.at(2 * f.W);
    bool twice = s1[f.W / 2] >= 1;
    for (int x = f.W / 10, run = 0; x < f.W / 2 && !twice; ++x) {
        run = s1[x] >= 1 ? run + 1 : 0;
        twice = run > 2;
    }
    SmoothProfileDips(s0, 1, f.W - 1);
    return twice ? doubleStrokeVowel(labels, c, piece, s0, d) : singleStrokeVowel(labels, c, piece, s0, d);
}

namespace {

// A tall mark: U+0E48, or U+0E4C by the dent of its right edge or its head; with a loop U+0E49 or U+0E4C.
std::uint16_t tallMark(const std::uint16_t* labels, const ComponentRecord* c, const GlyphPiece& piece) {
    const Frame f = shape::frameOf(piece);
    if (hole(c, f.x0, f.y0, f.x1, f.y1, markHoleSize(f.H))) {
        const int notch =
            FindProfileNotch(labels, c, piece, kLeftSide, f.H / 5, f.H - 1, f.H < 40 ? 3 : f.H / 10);
        if (notch < 0) return 0;
        return notch ? 0x0E49 : 0x0E4C;
    }
    {
        Profile Rt(PieceEdgeProfile(labels, c, piece, kRightSide));
        if (!Rt) return 0;
        int top =
            f.H <= 7 ? 0 : shape::extremeIndex(Rt.get(), 0, f.H / 4 - 1, Extreme::kSmallest, Tie::kFirst);
        if (top < 0) top = 0;
        const int deep =
            shape::extremeIndex(Rt.get(), top + 1, 3 * f.H / 4 - 1, Extreme::kLargest, Tie::kFirst);
        if (deep >= 0 && Rt[deep] - Rt[top] >= (f.W >= 20 ? f.W / 5 : 3)) {
            const int back =
                shape::extremeIndex(Rt.get(), deep + 1, 3 * f.H / 4 - 1, Extreme::kSmallest, Tie::kFirst);
            if (back >= 0 && Rt[deep] - Rt[back] >= 3) return 0x0E4C;
        }
    }
    Profile T(PieceEdgeProfile(labels, c, piece, kTopSide));
    if (!T) return 0;
    const int peak = shape::extremeIndex(T.get(), f.W / 2 + 1, f.W - 1, Extreme::kSmallest, Tie::kLast);
    const int low = peak < 0 ? -1
                             : shape::extremeIndex(T.get(), (f.W < 24 ? 2 : f.W / 8) + 1, peak - 1,
                                                   Extreme::kLargest, Tie::kLast);
    const int drop = low < 0 ? 0 : T[low] - T[peak];
    return drop < (f.H < 32 ? 3 : f.H / 8) ? 0x0E48 : 0x0E4C;
}

// A mark about as wide as high: U+0E4B by its raised middle, U+0E4D by a compact blob without a notch.
std::uint16_t squareMark(const std::uint16_t* labels, const ComponentRecord* c, const GlyphPiece& piece,
                         bool* failed) {
    const Frame f = shape::frameOf(piece);
    Profile T(PieceEdgeProfile(labels, c, piece, kTopSide));
    Profile Rt(PieceEdgeProfile(labels, c, piece, kRightSide));
    if (!T || !Rt) {
        *failed = true;
        return 0;
    }
    const int t = f.H >= 24 ? f.H / 6 : 3;
    int c1 = -1;
    for (int x = f.W / 4; x < 3 * f.W / 4 && c1 < 0; ++x)
        if (T[x] - T[x + 1] >= t) c1 = x;
    if (c1 > 0) {
        int c2 = -1;
        for (int x = 3 * f.W / 4; x >= std::max(f.W / 4, 1) && c2 < 0; --x)
            if (T[x] - T[x - 1] >= t) c2 = x;
        if (c2 > c1) {
            const int u = f.W >= 20 ? f.W / 5 : 3;
            int r1 = -1;
            for (int r = f.H / 4; r < 3 * f.H / 4 && r1 < 0; ++r)
                if (Rt[r] - Rt[r + 1] >= u) r1 = r;
            if (r1 > 0) {
                int r2 = -1;
                for (int r = 3 * f.H / 4; r >= std::max(f.H / 4, 1) && r2 < 0; --r)
                    if (Rt[r] - Rt[r - 1] >= u) r2 = r;
                if (r2 > r1) return 0x0E4B;
            }
        }
    }
    const int notch = FindProfileNotch(labels, c, piece, kTopSide, f.W / 5, 4 * f.W / 5, markHoleSize(f.H));
    if (notch < 0) {
        *failed = true;
        return 0;
    }
    if (notch) return 0;
    const int w0 = f.W / 4, w1 = 3 * f.W / 4, h0 = f.H / 4, h1 = 3 * f.H / 4;
    const bool compact = 10 * shape::sum(T.get(), w0, w1) < 2 * (w1 - w0) * f.H &&
                         10 * shape::sum(Rt.get(), h0, h1) < 2 * (h1 - h0) * f.W;
    return compact ? 0x0E4D : 0;
}

// U+0E4A by the dip of the bottom edge in the right half.
std::uint16_t maiTriFoot(const std::uint16_t* labels, const ComponentRecord* c, const GlyphPiece& piece,
                         bool* failed) {
    const Frame f = shape::frameOf(piece);
    Profile B(PieceEdgeProfile(labels, c, piece, kBottomSide));
    if (!B) {
        *failed = true;
        return 0;
    }
    for (int x = f.W - 2; x > f.W / 2; --x)
        if (B[x] < B[x - 1]) {
            const int low = shape::extremeIndex(B.get(), f.W / 2 + 1, x - 1, Extreme::kLargest, Tie::kLast);
            return low >= 0 && B[low] - B[x] >= (f.H >= 30 ? f.H / 5 : 5) ? 0x0E4A : 0;
        }
    return 0;
}

// Whether a mark's left edge steps in under its head by more than 2 columns and stays there, as mai tho's
// does; mai han-akat's rounds its foot, moving on in row after row (a loopless face's head sits on the bar's
// left end and dents its edge as deep).
bool heldLeftStep(const std::int16_t* L, const Frame& f) {
    int a = f.H < 4 ? 0 : shape::extremeIndex(L, 0, f.H / 2 - 1, Extreme::kSmallest, Tie::kFirst);
    if (a < 0) a = 0;
    const int b = shape::extremeIndex(L, a + 1, 4 * f.H / 5, Extreme::kLargest, Tie::kFirst);
    if (b < 0 || L[b] - L[a] <= 2) return false;
    const int below = std::min(b + kStepHeldRows, f.H - 1);
    return L[below] - L[b] <= kStepHeldColumns;
}

// A very wide mark with a level right end: U+0E4C by a high middle, else U+0E49 or U+0E31 by the left edge.
std::uint16_t wideMark(const std::uint16_t* labels, const ComponentRecord* c, const GlyphPiece& piece,
                       bool* failed, bool* decided) {
    const Frame f = shape::frameOf(piece);
    Profile T(PieceEdgeProfile(labels, c, piece, kTopSide));
    if (!T) {
        *failed = true;
        return 0;
    }
    const int peak = shape::extremeIndex(T.get(), f.W - f.W / 4 + 1, f.W - 1, Extreme::kSmallest, Tie::kLast);
    const int low =
        peak < 0 ? -1 : shape::extremeIndex(T.get(), f.W / 3 + 2, peak - 1, Extreme::kLargest, Tie::kLast);
    if (low < 0 || T[low] - T[peak] >= 4) return 0;
    *decided = true;
    if (10 * shape::sum(T.get(), f.W / 2, 3 * f.W / 4) < 2 * (3 * f.W / 4 - f.W / 2) * f.H) return 0x0E4C;
    Profile L(PieceEdgeProfile(labels, c, piece, kLeftSide));
    if (!L) {
        *failed = true;
        return 0;
    }
    return heldLeftStep(L.get(), f) ? 0x0E49 : 0x0E31;
}

// The rest: U+0E4C without a notch in the head (U+0E49 given with a held left step stays); U+0E49 by a notch
// in the left edge below its loop or a long straight left edge low down; else U+0E31.
std::uint16_t generalMark(const std::uint16_t* labels, const ComponentRecord* c, const GlyphPiece& piece,
                          std::uint16_t mark) {
    const Frame f = shape::frameOf(piece);
    const int m = markHoleSize(f.H);
    const int head = FindProfileNotch(labels, c, piece, kTopSide, f.W / 5, 4 * f.W / 5, m);
    if (head < 0) return 0;
    if (!head) {
        // The class's mai tho stays when its left edge steps in under the head and stays there (a loopless
        // face's head and bar); thanthakhat's edge comes out towards its foot.
        if (mark != 0x0E49) return 0x0E4C;
        Profile L(PieceEdgeProfile(labels, c, piece, kLeftSide));
        if (!L) return 0;
        return heldLeftStep(L.get(), f) ? 0x0E49 : 0x0E4C;
    }
    int box[4];
    const bool loop = hole(c, f.x0, f.y0, f.mx, f.y1, m, box);
    int notch = FindProfileNotch(labels, c, piece, kLeftSide, f.H / 5, f.H - 1, m);
    if (notch > 0 && loop && notch <= box[3] - f.y0)
        notch = FindProfileNotch(labels, c, piece, kLeftSide, notch + 1, f.H - 1, m);
    if (notch < 0) return 0;
    if (notch) return 0x0E49;
    Profile L(PieceEdgeProfile(labels, c, piece, kLeftSide));
    if (!L) return 0;
    SmoothProfileDips(L.get(), 1, f.H - 1);
    const int k = 5 * f.H / 6;
    int top = k, bottom = k;
    while (top - 1 >= f.H / 5 && L[top - 1] == L[k])
        --top;
    while (bottom + 1 < f.H && L[bottom + 1] == L[k])
        ++bottom;
    const bool longEdge = bottom - top + 1 >= (f.H < 30 ? 5 : f.H / 5);
    return longEdge && L[top] > (f.H <= 29 ? 2 : f.H / 10) ? 0x0E49 : 0x0E31;
}

}  // namespace

std::uint16_t ResolveUpperMark(const std::uint16_t* labels, const ComponentRecord* c, const GlyphPiece& piece,
                               std::uint16_t mark) {
    const Frame f = shape::frameOf(piece);
    if (10 * f.H >= 19 * f.W) return 0x0E48;
    if (10 * f.H >= 14 * f.W) return tallMark(labels, c, piece);
    bool failed = false;
    std::uint16_t result = 0;
    if (100 * f.W < 125 * f.H) result = squareMark(labels, c, piece, &failed);
    if (!result && !failed && mark == 0x0E4A) result = maiTriFoot(labels, c, piece, &failed);
    if (failed) return 0;
    if (result) return result;
    if (10 * f.W > 18 * f.H) {
        bool decided = false;
        result = wideMark(labels, c, piece, &failed, &decided);
        if (failed) return 0;
        if (decided) return result;
    }
    return generalMark(labels, c, piece, mark);
}

bool HasMaiThoStep(const std::uint16_t* labels, const ComponentRecord* c, const GlyphPiece& piece) {
    const Frame f = shape::frameOf(piece);
    Profile L(PieceEdgeProfile(labels, c, piece, kLeftSide));
    // The head stands at the mark's top left: its top row starts in the left fifth.
    return L && kHeadColumnsDenominator * L[0] < f.W && heldLeftStep(L.get(), f);
}

std::uint16_t ResolveSaraUeeWithMaiEk(const std::uint16_t* labels, const ComponentRecord* c,
                                      const GlyphPiece& piece) {
    const Frame f = shape::frameOf(piece);
    Profile T(PieceEdgeProfile(labels, c, piece, kTopSide));
    Profile X(PieceCrossingCounts(labels, c, piece));
    if (!T || !X) return 0;
    if (X[f.W / 2] < 2 || f.W - 2 <= f.W / 3) return 0;
    int ticks[5];
    const int n = std::min(countTicks(T.get(), f.W, 3, ticks, 5), 5);
    if (!n) return 0;
    // The first tick moved left to its foot, over at most 5 columns of a rising edge.
    int t = ticks[0];
    for (int x = ticks[0] - 1, k = 0; k < 5 && x >= 1 && T[x - 1] >= T[x]; --x, ++k)
        if (T[x - 1] - T[x] >= 3) t = x;
    if (n >= 2) {
        const int t2 = ticks[1];
        const int hi = shape::extremeIndex(T.get(), t2 + 1, t - 1, Extreme::kSmallest, Tie::kLast);
        const int lo = shape::extremeIndex(T.get(), t2 + 1, t - 1, Extreme::kLargest, Tie::kLast);
        if (hi >= 0) {
            const int range = T[lo] - T[hi] + 1;
            const int step = 6 * range >= 50 ? 6 * range / 10 : 5;
            int S = 0;
            for (int x = hi + 1; x < lo; ++x)
                if (T[x + 1] - T[x] >= step) return 0x0E37;
            for (int x = hi + 1; x <= lo; ++x)
                S += 10 * (T[x] - T[hi]);
            if (S < 5 * (lo - hi) * range) return 0x0E36;
        }
        return threeCrossings(X.get(), f.W / 3, t - 1) ? 0x0E36 : 0x0E37;
    }
    const int low = shape::extremeIndex(T.get(), f.W / 2 + 1, t - 1, Extreme::kSmallest, Tie::kLast);
    if (low >= 0 && T[f.W / 2] - T[low] > 2) return 0x0E36;
    // A bump of the edge in the right half before the tick: the loop of U+0E36.
    int rise = -1, fall = -1;
    for (int x = f.W / 4; x < t; ++x) {
        if (rise < 0) {
            if (T[x + 1] - T[x] > 0 && T[x + 1] - T[x] < 5) rise = x;
        } else if (fall < 0) {
            if (T[x] > T[x + 1] && T[x] - T[rise] >= 3) {
                if (2 * x >= f.W)
                    fall = x;
                else
                    rise = -1;
            }
        } else if (x > 0 && T[x] < T[x + 1]) {
            if (T[fall] - std::min(T[rise], T[x]) >= 3) return 0x0E36;
            break;
        }
    }
    if (f.W - 2 > f.W / 3 && threeCrossings(X.get(), f.W / 3, f.W - 3)) return 0x0E36;
    return 0x0E35;
}

std::uint16_t ResolveSaraUu(const std::uint16_t* labels, const ComponentRecord* c, const GlyphPiece& piece) {
    const Frame f = shape::frameOf(piece);
    Profile B(PieceEdgeProfile(labels, c, piece, kBottomSide));
    if (!B) return 0;
    const int low = shape::extremeIndex(B.get(), f.W / 2 + 1, f.W - 1, Extreme::kSmallest, Tie::kLast);
    if (low < 0) return 0;
    return 8 * shape::sum(B.get(), low, f.W) < (f.W - low) * f.H ? 0x0E39 : 0x0E0D;
}

}  // namespace alphaline::thai
