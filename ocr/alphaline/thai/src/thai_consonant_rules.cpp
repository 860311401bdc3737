// The consonant shape rules and their dispatch by code.
#include "alphaline_thai/thai_consonant_rules.h"

#include <algorithm>

#include "thai_shape_kit.h"

namespace alphaline::thai {

using shape::Extreme;
using shape::Frame;
using shape::hole;
using shape::Profile;
using shape::Tie;

namespace {

// The rows of a cho chang or so so head that a looped face's head loop lies in, as a fraction of the letter's
// height from its top: a letter with no loop there at all is drawn loopless.
constexpr int kHeadLoopRowsNumerator = 2, kHeadLoopRowsDenominator = 3;

// The rows of a tho thung or pho samphao leg above its foot, from half the letter's height down to this
// fraction of it; and a column no run starts at.
constexpr int kLegRowsNumerator = 3, kLegRowsDenominator = 4;
constexpr int kNoColumn = 32767;

bool isBoOrPo(std::uint16_t code) {
    return code == 0x0E1A || code == 0x0E1B;
}

// The curl of U+0E14: below the hole the second run of a row (the curl's inner stroke) moves right by at
// least m before it turns back or meets the first run.
bool curlBelowHole(const std::uint16_t* labels, const ComponentRecord* c, const GlyphPiece& piece,
                   const int* holeBox, int m, bool* failed) {
    const Frame f = shape::frameOf(piece);
    Profile R(PieceRunProfile(labels, c, piece, kLeftSide, 2));
    if (!R) {
        *failed = true;
        return false;
    }
    const std::int16_t *s0 = R.at(0), *e0 = R.at(f.H);
    std::int16_t* s1 = R.at(2 * f.H);
    const int holeTop = holeBox[1] - f.y0, holeBottom = holeBox[3] - f.y0, holeRight = holeBox[2];
    SmoothProfileDips(s1, std::max(holeTop - 1, 1), std::min(3 * f.H / 4 + 1, f.H - 1));
    int start = -1;
    for (int r = holeTop; r < 3 * f.H / 4; ++r) {
        if (s1[r] < 0 || s1[r] > holeRight) continue;
        if (start < 0) {
            if (s1[r] < s1[r + 1] && s1[r + 1] < holeRight) start = r;
        } else if (start > 0) {
            const bool stops = s1[r] > s1[r + 1] || (s0[r + 1] < s1[r] && s1[r] <= e0[r + 1]);
            if (!stops) continue;
            if (s1[r] - s1[start] >= m && r > holeBottom) return true;
            start = -1;
        }
    }
    return false;
}

}  // namespace

std::uint16_t ResolveKhoDoTo(const std::uint16_t* labels, const ComponentRecord* c, const GlyphPiece& piece,
                             std::uint16_t code) {
    const Frame f = shape::frameOf(piece);
    const int m = f.H >= 60 ? f.H / 20 : 2;
    int box[4];
    bool seen = false, failed = false;
    if (hole(c, f.x0 + f.W / 5, f.y0 + f.H / 5, f.x1 - f.W / 5, f.y1 - f.H / 3, m, box))
        seen = curlBelowHole(labels, c, piece, box, m, &failed);
    if (failed) return 0;
    const int notch = FindProfileNotch(labels, c, piece, kTopSide, f.W / 5, 4 * f.W / 5, m);
    if (notch < 0) return 0;
    // U+0E04 is never produced: a curl or a notch settles the letter as U+0E14 or U+0E15.
    if (!notch) return seen || code == 0x0E15 ? 0x0E14 : 0;
    return seen || code == 0x0E14 ? 0x0E15 : 0;
}

namespace {

// U+0E1A against U+0E19 and U+0E21 when no loop was found: a notch in the foot's left or right half.
std::uint16_t footNotch(const std::uint16_t* labels, const ComponentRecord* c, const GlyphPiece& piece,
                        bool* failed) {
    const Frame f = shape::frameOf(piece);
    Profile B(PieceEdgeProfile(labels, c, piece, kBottomSide));
    if (!B) {
        *failed = true;
        return 0;
    }
    const int n = f.H >= 80 ? f.H / 20 : 3;
    for (int x = 1; x < f.W / 2; ++x)
        if (3 * B[x] <= f.H && B[x] < B[x + 1]) {
            const int notch = FindProfileNotch(labels, c, piece, kBottomSide, x, f.W / 2, n);
            if (notch < 0) *failed = true;
            if (notch > 0) return 0x0E21;
            break;
        }
    for (int x = f.W - 1; x > f.W / 2; --x)
        if (3 * B[x] <= f.H && B[x] < B[x - 1]) {
            const int notch = FindProfileNotch(labels, c, piece, kBottomSide, f.W / 2, x, n);
            if (notch < 0) *failed = true;
            return notch > 0 ? 0x0E19 : 0;
        }
    return 0;
}

// Whether the stem's rows from its top down to row `end` stay at most twice as wide as the narrowest: a stem
// without a loop at its head. The stem's rows are those starting in the piece's left quarter.
bool stemWithoutLoop(const std::int16_t* s, const std::int16_t* e, const Frame& f, int stem, int end) {
    int widest = 0, widestRow = -1;
    auto leftQuarter = [&](int r) { return 4 * (s[r] - f.x0) <= f.W; };
    for (int r = stem; r < end; ++r)
        if (leftQuarter(r) && s[r] < s[r + 1] && e[r] - s[r] + 1 > widest) {
            widest = e[r] - s[r] + 1;
            widestRow = r;
        }
    int narrowest = 32767;
    for (int r = widestRow < 0 ? end : widestRow; r < end; ++r) {
        const int w = e[r] - s[r] + 1;
        if (leftQuarter(r) && w > 1 && w < narrowest) narrowest = w;
    }
    return widest <= 2 * narrowest;
}

// Without loops at the foot: U+0E22 when the head's loop has a taller stroke on its left than on its right.
std::uint16_t yoYakByHead(const std::uint16_t* labels, const ComponentRecord* c, const GlyphPiece& piece,
                          const int* ul, bool* failed) {
    const Frame f = shape::frameOf(piece);
    Profile T(PieceRunProfile(labels, c, piece, kTopSide, 1));
    if (!T) {
        *failed = true;
        return 0;
    }
    const std::int16_t *s = T.at(0), *e = T.at(f.W);
    int a = 0, b = 0;
    for (int x = 0; x < ul[0] - f.x0; ++x)
        a = std::max(a, e[x] - s[x] + 1);
    for (int x = ul[2] - f.x0 + 1; x <= 2 * f.W / 3; ++x) {
        if (3 * (s[x] - f.y0) > f.H) break;
        b = std::max(b, e[x] - s[x] + 1);
    }
    return a > b ? 0x0E22 : 0x0E1A;
}

// Two dips in the foot: the side of the deepest point between the two lowest columns of the head.
std::uint16_t sideOfDeepHead(const std::uint16_t* labels, const ComponentRecord* c, const GlyphPiece& piece,
                             bool* failed) {
    const Frame f = shape::frameOf(piece);
    Profile T(PieceEdgeProfile(labels, c, piece, kTopSide));
    if (!T) {
        *failed = true;
        return 0;
    }
    const int pl = shape::extremeIndex(T.get(), 0, f.W / 2 - 1, Extreme::kSmallest, Tie::kLast);
    const int pr = shape::extremeIndex(T.get(), f.W / 2 + 1, f.W - 1, Extreme::kSmallest, Tie::kFirst);
    if (pl < 0 || pr < 0 || pl >= pr) return 0;
    const int deep = shape::extremeIndex(T.get(), pl, pr - 1, Extreme::kLargest, Tie::kFirst);
    if (deep < 1) return 0;
    int l = pl, r = pr;
    for (int x = pl; x <= deep; ++x)
        if (10 * T[x] > 6 * T[deep]) {
            l = x;
            break;
        }
    for (int x = pr; x >= deep; --x)
        if (10 * T[x] > 6 * T[deep]) {
            r = x;
            break;
        }
    if (r - deep < deep - l) return 0x0E21;
    if (r - deep > deep - l) return 0x0E19;
    return 0;
}

}  // namespace

std::uint16_t ResolveNoBoPoMo(const std::uint16_t* labels, const ComponentRecord* c, const GlyphPiece& piece,
                              std::uint16_t code) {
    const Frame f = shape::frameOf(piece);
    const int m = shape::holeSize(f.H);
    int stem = -1;
    {
        Profile L(PieceEdgeProfile(labels, c, piece, kLeftSide));
        if (!L) return 0;
        int rightOnly = -1;
        for (int i = 0; i < 2 * f.H / 3; ++i)
            if (2 * L[i] > f.W) rightOnly = i;
        for (int i = rightOnly + 1; i < 2 * f.H / 3 && stem < 0; ++i)
            if (4 * L[i] < f.W) stem = i;
    }
    if (stem < 0) return 0;
    const int top = f.y0 + stem, my = (f.y1 + top) / 2;
    int ul[4], ll[4], lr[4];
    const bool UL = hole(c, f.x0, top, f.mx, my, m, ul);
    const bool LL = hole(c, f.x0, my, f.mx, f.y1, m, ll);
    const bool LR = hole(c, f.mx, my, f.x1, f.y1, m, lr);
    bool failed = false;
    std::uint16_t result = 0;
    bool decided = false;
    if (!UL && !LL && !LR) {
        Profile R(PieceRunProfile(labels, c, piece, kLeftSide, 1));
        if (!R) return 0;
        if (stemWithoutLoop(R.at(0), R.at(f.H), f, stem, my - f.y0)) {
            result = footNotch(labels, c, piece, &failed);
            if (!result) result = 0x0E1A;
            decided = true;
        }
    }
    if (failed) return 0;
    if (!decided) {
        if (LL && !LR) return 0x0E21;
        if (LR && !LL) return 0x0E19;
        if (LL && LR) return isBoOrPo(code) ? DecideAscenderVariant(labels, c, piece, code) : 0;
        Profile B(PieceEdgeProfile(labels, c, piece, kBottomSide));
        if (!B) return 0;
        const int cl = shape::extremeIndex(B.get(), 0, f.W / 2 - 1, Extreme::kSmallest, Tie::kLast);
        const int cr = shape::extremeIndex(B.get(), f.W / 2 + 1, f.W - 1, Extreme::kSmallest, Tie::kFirst);
        auto notchBetween = [&](int depth) {
            return cl < 0 || cr < 0 ? 0 : FindProfileNotch(labels, c, piece, kBottomSide, cl, cr, depth);
        };
        const int first = notchBetween(f.H < 30 ? 2 : f.H / 10);
        if (first < 0) return 0;
        if (!first) {
            result =
                UL && 10 * (ul[1] - f.y0) < 2 * f.H ? yoYakByHead(labels, c, piece, ul, &failed) : 0x0E1A;
        } else {
            const int second = notchBetween(f.H < 60 ? 5 : f.H / 10);
            if (second < 0) return 0;
            if (!second) return isBoOrPo(code) ? DecideAscenderVariant(labels, c, piece, code) : 0;
            result = sideOfDeepHead(labels, c, piece, &failed);
        }
        if (failed) return 0;
    }
    if (isBoOrPo(result)) return DecideAscenderVariant(labels, c, piece, result);
    if (result) return result;
    return isBoOrPo(code) ? DecideAscenderVariant(labels, c, piece, code) : 0;
}

std::uint16_t ResolvePhoFo(const std::uint16_t* labels, const ComponentRecord* c, const GlyphPiece& piece,
                           std::uint16_t code) {
    const Frame f = shape::frameOf(piece);
    if (10 * f.H > 18 * f.W) return 0;
    if (code != 0x0E1E) return DecideAscenderVariant(labels, c, piece, code);
    if (!hole(c, f.x0, f.y0, f.mx, f.my, shape::holeSize(f.H)))
        return DecideAscenderVariant(labels, c, piece, code);
    Profile T(PieceEdgeProfile(labels, c, piece, kTopSide));
    if (!T) return 0;
    // The head of U+0E1E dips twice (rise, fall, rise, fall of the distance from the top); U+0E17's once.
    const int d = f.H >= 60 ? f.H / 10 : 5;
    int stage[3] = {-1, -1, -1};
    bool complete = false;
    for (int x = f.W / 20; x < f.W - 2 && !complete; ++x) {
        const bool down = T[x]<T[x + 1], up = T[x]> T[x + 1];
        if (stage[0] < 0) {
            if (down) stage[0] = x;
        } else if (stage[1] < 0) {
            if (stage[0] > 0 && up && T[x] - T[stage[0]] >= d) stage[1] = x;
        } else if (stage[2] < 0) {
            if (stage[1] > 0 && down && T[stage[1]] - T[x] >= d) stage[2] = x;
        } else if (stage[2] > 0 && up && T[x] - T[stage[2]] >= d) {
            complete = true;
        }
    }
    return complete ? DecideAscenderVariant(labels, c, piece, 0x0E1E) : 0x0E17;
}

std::uint16_t ResolveThoHo(const std::uint16_t*, const ComponentRecord* c, const GlyphPiece& piece) {
    const Frame f = shape::frameOf(piece);
    const int m = shape::holeSize(f.H);
    if (!hole(c, f.x0, f.y0, f.mx, f.my, m)) return 0;
    return hole(c, f.mx, f.y0, f.x1, f.my, m) ? 0x0E2B : 0x0E17;
}

std::uint16_t ResolveThoPho(const std::uint16_t* labels, const ComponentRecord* c, const GlyphPiece& piece,
                            std::uint16_t code) {
    const Frame f = shape::frameOf(piece);
    int ll[4];
    const bool LL = hole(c, f.x0, f.my, f.mx, f.y1, shape::holeSize(f.H), ll);
    if (code == 0x0E16) {
        Profile L(PieceEdgeProfile(labels, c, piece, kLeftSide));
        if (!L) return 0;
        // Row 0 has no row above to step from.
        for (int r = std::max(f.H / 10, 1); r < 6 * f.H / 10; ++r)
            if (5 * (L[r] - L[r - 1]) > f.W) return 0x0E25;
    }
    if (LL) {
        if (f.W < 2) return 0;
        Profile B(PieceRunProfile(labels, c, piece, kBottomSide, 1));
        if (!B) return 0;
        const std::int16_t *s = B.at(0), *e = B.at(f.W);
        int longest = 0, column = -1;
        for (int x = 0; x < f.W / 2; ++x)
            if (e[x] >= ll[1] && e[x] - s[x] + 1 > longest) {
                longest = e[x] - s[x] + 1;
                column = x;
            }
        if (column < 0) return 0;
        if (column < ll[0] - f.x0) return 0x0E16;
        if (column > ll[2] - f.x0) return 0x0E20;
        return 0;
    }
    Profile R(PieceRunProfile(labels, c, piece, kLeftSide, 1));
    if (!R) return 0;
    const std::int16_t *s = R.at(0), *e = R.at(f.H);
    int wide = 0, rw = -1, thin = 32767;
    for (int r = 3 * f.H / 4; r < f.H; ++r)
        if (e[r] - s[r] + 1 > wide) {
            wide = e[r] - s[r] + 1;
            rw = r;
        }
    for (int r = f.H / 2; r < rw; ++r)
        if (e[r] - s[r] + 1 > 1) thin = std::min(thin, e[r] - s[r] + 1);
    if (wide >= std::max(2 * thin, thin + 4)) return 0;
    // A foot drawn out to the left of the whole leg above it by half the leg's width is a loopless face's
    // foot flag, which ko kai has not (a hand-drawn leg that wavers by a pixel or two draws none).
    int legLeft = kNoColumn;
    for (int r = f.H / 2; r < kLegRowsNumerator * f.H / kLegRowsDenominator; ++r)
        if (e[r] - s[r] + 1 > 1) legLeft = std::min<int>(legLeft, s[r]);
    if (rw >= 0 && legLeft != kNoColumn && 2 * (legLeft - s[rw]) >= thin) return 0;
    return 0x0E01;
}

std::uint16_t ResolveRoWo(const std::uint16_t* labels, const ComponentRecord* c, const GlyphPiece& piece) {
    const Frame f = shape::frameOf(piece);
    {
        Profile Rt(PieceEdgeProfile(labels, c, piece, kRightSide));
        if (!Rt) return 0;
        const int t = f.W < 48 ? 5 : f.W / 8;
        if (f.H > 1)
            for (int r = 0; r < f.H / 2; ++r)
                if (Rt[r + 1] - Rt[r] >= t) return 0x0E23;
    }
    Profile L(PieceEdgeProfile(labels, c, piece, kLeftSide));
    if (!L) return 0;
    int from = -1;
    for (int r = f.H - 2; r > f.H / 2 && from < 0; --r)
        if (L[r] < L[r - 1]) from = r;
    if (from < 0) return 0;
    int peak = shape::extremeIndex(L.get(), f.H / 2 + 1, from - 1, Extreme::kLargest, Tie::kLast);
    if (peak < 0) peak = from - 1;
    if (2 * L[peak] <= f.W) return 0;
    if (peak < 1) return 0x0E27;
    const int stride = c->width(), x = f.x0 + f.W / 2;
    int runs = 0;
    bool inside = false;
    for (int y = f.y0; y < f.y0 + peak; ++y) {
        const bool has = labels[static_cast<std::size_t>(y) * stride + x] == piece.label;
        if (has && !inside) ++runs;
        inside = has;
    }
    return runs < 2 ? 0x0E27 : 0;
}

std::uint16_t ResolveLoSo(const std::uint16_t* labels, const ComponentRecord* c, const GlyphPiece& piece) {
    const Frame f = shape::frameOf(piece);
    Profile T(PieceEdgeProfile(labels, c, piece, kTopSide));
    if (!T) return 0;
    const int d = f.H >= 80 ? f.H / 20 : 3;
    const int peak = shape::extremeIndex(T.get(), 6 * f.W / 10 + 1, f.W - 1, Extreme::kSmallest, Tie::kLast);
    if (peak < 0) return 0;
    const int dip = shape::extremeIndex(T.get(), f.W / 2 + 1, peak - 1, Extreme::kLargest, Tie::kLast);
    return dip >= 0 && T[dip] - T[peak] >= d ? 0x0E2A : 0;
}

std::uint16_t ResolveChoSo(const std::uint16_t* labels, const ComponentRecord* c, const GlyphPiece& piece) {
    const Frame f = shape::frameOf(piece);
    const int m = shape::holeSize(f.H);
    // A head loop below the upper-left quadrant: only a left side that rounds out low down is the letter's.
    // A loopless face's head (a hook for cho chang, a zigzag for so so) has no loop at all above its foot,
    // and its straight left side is the letter's own, so the head alone decides.
    const int headRows = kHeadLoopRowsNumerator * f.H / kHeadLoopRowsDenominator;
    if (!hole(c, f.x0, f.y0, f.mx, f.my, m) && hole(c, f.x0, f.y0, f.mx, f.y0 + headRows, m)) {
        Profile L(PieceEdgeProfile(labels, c, piece, kLeftSide));
        if (!L) return 0;
        if (10 * shape::sum(L.get(), f.H / 2, 9 * f.H / 10) < f.H * f.W) return 0;
    }
    Profile T(PieceRunProfile(labels, c, piece, kTopSide, 1));
    if (!T) return 0;
    const std::int16_t *s = T.at(0), *e = T.at(f.W);
    const int step = f.H < 60 ? 5 : f.H / 10;
    int limit = -1, tallest = 0, tallestColumn = -1;
    bool stopped = false;
    for (int x = f.W / 3; x < f.W / 2 && !stopped; ++x) {
        if (3 * (s[x] - f.y0) > f.H || s[x + 1] - s[x] > step) {
            limit = x;
            stopped = true;
        } else if (100 * (e[x] - s[x] + 1) > 55 * f.H && e[x] - s[x] + 1 > tallest) {
            tallest = e[x] - s[x] + 1;
            tallestColumn = x;
        }
    }
    if (!stopped) limit = tallestColumn;
    const int notch = FindProfileNotch(labels, c, piece, kTopSide, f.W / 10, limit < 1 ? f.W / 2 : limit, m);
    if (notch < 0) return 0;
    return notch > 0 && 3 * (s[notch] - f.y0) < f.H ? 0x0E0B : 0x0E0A;
}

std::uint16_t ResolveChoChan(const std::uint16_t* labels, const ComponentRecord* c, const GlyphPiece& piece) {
    const Frame f = shape::frameOf(piece);
    int box[4];
    if (!hole(c, f.x0, f.y0 + f.H / 5, f.x0 + 2 * f.W / 3, f.y0 + 6 * f.H / 10, shape::holeSize(f.H), box))
        return 0;
    if (f.W < 2) return 0;
    Profile B(PieceRunProfile(labels, c, piece, kBottomSide, 1));
    if (!B) return 0;
    const std::int16_t *s = B.at(0), *e = B.at(f.W);
    for (int x = 0; x < 2 * f.W / 3; ++x)
        if (10 * (e[x] - f.y0) >= 8 * f.H && 2 * (e[x] - s[x] + 1) >= f.H)
            return x < box[0] - f.x0 ? 0x0E2D : 0;
    return 0;
}

std::uint16_t ResolveSaraAi(const std::uint16_t* labels, const ComponentRecord* c, const GlyphPiece& piece) {
    const Frame f = shape::frameOf(piece);
    if (hole(c, f.x0, f.y0, f.x1, f.my, shape::holeSize(f.H))) return 0;
    Profile T(PieceEdgeProfile(labels, c, piece, kTopSide));
    if (!T) return 0;
    const int d = f.H >= 80 ? f.H / 20 : 3;
    int start = -1;
    for (int x = f.W - 1; x > 1; --x) {
        if (4 * T[x] > f.H) continue;
        if (start < 0) {
            if (T[x] < T[x - 1]) start = x;
        } else if (T[x - 1] < T[x] && T[x] - T[start] >= d) {
            return 0x0E44;
        }
    }
    return 0;
}

std::uint16_t ConsonantShapeRule(const std::uint16_t* labels, const ComponentRecord* c,
                                 const GlyphPiece& piece, std::uint16_t code, bool withSaraAi) {
    switch (code) {
        case 0x0E04:
        case 0x0E14:
        case 0x0E15:
            return ResolveKhoDoTo(labels, c, piece, code);
        case 0x0E19:
        case 0x0E1A:
        case 0x0E1B:
        case 0x0E21:
            return ResolveNoBoPoMo(labels, c, piece, code);
        case 0x0E1C:
        case 0x0E1D:
        case 0x0E1E:
        case 0x0E1F:
            return ResolvePhoFo(labels, c, piece, code);
        case 0x0E16:
        case 0x0E20:
            return ResolveThoPho(labels, c, piece, code);
        case 0x0E17:
        case 0x0E2B:
            return ResolveThoHo(labels, c, piece);
        case 0x0E23:
        case 0x0E27:
            return ResolveRoWo(labels, c, piece);
        case 0x0E25:
            return ResolveLoSo(labels, c, piece);
        case 0x0E0A:
        case 0x0E0B:
            return ResolveChoSo(labels, c, piece);
        case 0x0E08:
            return ResolveChoChan(labels, c, piece);
        case 0x0E43:
            return withSaraAi ? ResolveSaraAi(labels, c, piece) : 0;
        default:
            return 0;
    }
}

}  // namespace alphaline::thai
