// The shape tests of the Vietnamese mark rules: the mark traced from the glyph's top and its box, the
// slant of an accent, the symmetry of a breve or a tone mark, the walk of a mark's edge, and the blank
// rows of a detached dot.
#include <cstdlib>

#include "alphaline_vietnamese/viet_mark_rules.h"

namespace alphaline::vietnamese {

namespace {

constexpr std::uint8_t kInk = 0, kTraced = 1, kPaper = 255;

// The glyph's pixels, row 0 at the bottom.
struct Pixels {
    std::uint8_t* bits;
    int W, H;
    std::uint8_t& at(int x, int y) const { return bits[static_cast<std::size_t>(y) * W + x]; }
    bool ink(int x, int y) const { return at(x, y) == kInk; }
    bool paper(int x, int y) const { return at(x, y) == kPaper; }
};

Pixels pixelsOf(const ComponentRecord* g) {
    return Pixels{g->bitmap, g->width(), g->height()};
}

bool usable(const ComponentRecord* g) {
    return g && g->bitmap && g->width() > 0 && g->height() > 0;
}

// The first row from the top down to 3H/4 that holds ink, and in it the leftmost (or, scanning from the
// right edge down to column 1, the rightmost) ink pixel. False when there is none.
bool topStart(const Pixels& p, bool rightmost, int* x, int* y) {
    for (int r = p.H - 1; r >= 3 * p.H / 4; --r) {
        if (rightmost) {
            for (int c = p.W - 1; c >= 1; --c)
                if (p.ink(c, r)) return *x = c, *y = r, true;
        } else {
            for (int c = 0; c < p.W; ++c)
                if (p.ink(c, r)) return *x = c, *y = r, true;
        }
    }
    return false;
}

// The box of the traced pixels; the traced pixels inside it become ink again.
MarkBox takeTracedBox(const Pixels& p) {
    MarkBox b;
    b.left = p.W;
    b.bottom = p.H;
    for (int y = 0; y < p.H; ++y)
        for (int x = 0; x < p.W; ++x)
            if (p.at(x, y) == kTraced) {
                if (x < b.left) b.left = x;
                if (x > b.right) b.right = x;
                if (y < b.bottom) b.bottom = y;
                if (y > b.top) b.top = y;
            }
    if (b.empty()) return MarkBox{};
    for (int y = b.bottom; y <= b.top; ++y)
        for (int x = b.left; x <= b.right; ++x)
            if (p.at(x, y) < kPaper) p.at(x, y) = kInk;
    return b;
}

// The mark traced from the top: from the leftmost ink pixel of the topmost ink row leftwards, or from the
// rightmost rightwards.
MarkBox traceTopMark(ComponentRecord* g, bool fromRight) {
    const Pixels p = pixelsOf(g);
    int x = 0, y = 0;
    if (topStart(p, fromRight, &x, &y)) TraceInkChain(g, y, x, fromRight ? 0 : 4);
    return takeTracedBox(p);
}

// Equal pixel pairs mirrored about the box's middle column, over its rows.
struct Mirror {
    int equal = 0, pairs = 0;
};
Mirror mirrorPairs(const Pixels& p, int lo, int hi, int bottom, int top) {
    Mirror m;
    const int c = (lo + hi) / 2;
    for (int y = bottom; y <= top; ++y)
        for (int x = lo; x < c; ++x) {
            ++m.pairs;
            m.equal += p.at(x, y) == p.at(hi - (x - lo), y);
        }
    return m;
}

int width(const MarkBox& b) {
    return b.right - b.left + 1;
}
int height(const MarkBox& b) {
    return b.top - b.bottom + 1;
}

// Paper pixels from the mark's bottom up (or its top down) before the first ink in column x.
int gapBelow(const Pixels& p, const MarkBox& b, int x) {
    int n = 0;
    for (int y = b.bottom; y <= b.top && !p.ink(x, y); ++y)
        ++n;
    return n;
}
int gapAbove(const Pixels& p, const MarkBox& b, int x) {
    int n = 0;
    for (int y = b.top; y >= b.bottom && !p.ink(x, y); --y)
        ++n;
    return n;
}

// Walks the columns from the mark's right edge down to s + 1: true as soon as a column's gap grows past
// the one before (the first compared with the mark's height + 1).
template <typename Gap>
bool gapGrowsLeftward(const Pixels& p, const MarkBox& b, int s, Gap gap) {
    int before = height(b) + 1;
    for (int x = b.right; x > s; --x) {
        const int now = gap(p, b, x);
        if (now > before) return true;
        before = now;
    }
    return false;
}

// Background run from one edge of the box, summed over rows from `y0` in steps of `dy` until a row whose
// run is 0.
int cornerRun(const Pixels& p, const MarkBox& b, bool fromLeft, int y0, int dy) {
    int sum = 0;
    for (int y = y0; y >= b.bottom && y <= b.top; y += dy) {
        int run = 0;
        if (fromLeft) {
            for (int x = b.left; x <= b.right && !p.ink(x, y); ++x)
                ++run;
        } else {
            for (int x = b.right; x >= b.left && !p.ink(x, y); --x)
                ++run;
        }
        if (run == 0) break;
        sum += run;
    }
    return sum;
}

// Pixels of the box inside a region, and the paper ones among them.
struct Share {
    long count = 0, paper = 0;
};
template <typename Inside>
Share shareOf(const Pixels& p, const MarkBox& b, Inside inside) {
    Share s;
    for (int y = b.bottom; y <= b.top; ++y)
        for (int x = b.left; x <= b.right; ++x)
            if (inside(x, y)) {
                ++s.count;
                s.paper += p.paper(x, y);
            }
    return s;
}

int rowGapIn(const ComponentRecord* g, int from, int to) {
    const Pixels p = pixelsOf(g);
    auto* counts = static_cast<int*>(std::calloc(static_cast<std::size_t>(p.H), sizeof(int)));
    if (!counts) return 0;
    for (int y = 0; y < p.H; ++y)
        for (int x = 0; x < p.W; ++x)
            counts[y] += p.ink(x, y);
    int result = 2;
    for (int y = from; y <= to && y < p.H; ++y)
        if (counts[y] == 0) result = 1;
    std::free(counts);
    return result;
}

}  // namespace

void TraceInkChain(ComponentRecord* g, int row, int column, int direction) {
    static constexpr int kColumnStep[8] = {1, 1, 0, -1, -1, -1, 0, 1};
    static constexpr int kRowStep[8] = {0, -1, -1, -1, 0, 1, 1, 1};
    if (!usable(g)) return;
    const Pixels p = pixelsOf(g);
    int x = column, y = row, d = direction & 7;
    if (x < 0 || y < 0 || x >= p.W || y >= p.H) return;
    for (;;) {
        p.at(x, y) = kTraced;
        int taken = -1;
        for (int i = 0; i < 8 && taken < 0; ++i) {
            const int e = (d + i) & 7;
            const int nx = x + kColumnStep[e], ny = y + kRowStep[e];
            if (nx >= 0 && ny >= 0 && nx < p.W && ny < p.H && p.ink(nx, ny)) taken = e;
        }
        if (taken < 0) return;
        x += kColumnStep[taken];
        y += kRowStep[taken];
        d = (taken + 4) & 7;
    }
}

bool HasDetachedTopPart(const ComponentRecord* g) {
    if (!usable(g)) return false;
    const Pixels p = pixelsOf(g);
    for (int y = p.H - 1; y >= 0; --y) {
        bool any = false;
        for (int x = 0; x < p.W && !any; ++x)
            any = p.ink(x, y);
        if (!any) return y > p.H / 2;
    }
    return false;
}

int ClassifyAccentSlant(ComponentRecord* g) {
    if (!usable(g)) return 0;
    const Pixels p = pixelsOf(g);
    const MarkBox b = traceTopMark(g, false);
    if (b.empty()) return 0;
    const int mw = width(b), mh = height(b);
    int rising = 0, falling = 0;
    for (int x = b.left; x <= b.right; ++x) {
        const int t = (x - b.left) * mh / mw;
        rising += b.bottom + t <= b.top && p.ink(x, b.bottom + t);
        falling += b.top - t >= b.bottom && p.ink(x, b.top - t);
    }
    if (falling == 0) return 0;
    if (std::abs(100 - 100 * rising / falling) < 35) return 0;
    const long A = static_cast<long>(mw) * mh;
    const long BL = cornerRun(p, b, true, b.bottom, 1), TL = cornerRun(p, b, true, b.top, -1);
    const long TR = cornerRun(p, b, false, b.top, -1), BR = cornerRun(p, b, false, b.bottom, 1);
    const bool clear = ((8 * TR > A || 8 * BL > A) && TR + BL > 2 * (TL + BR) && 8 * TL < A && 8 * BR < A) ||
                       ((8 * TL > A || 8 * BR > A) && TL + BR > 2 * (TR + BL) && 8 * TR < A && 8 * BL < A);
    if (!clear && std::abs(rising - falling) < 3) return 0;
    const long L = b.left, B = b.bottom, T = b.top;
    const Share topRight =
        shareOf(p, b, [&](int x, int y) { return 2L * mw * y + 2L * mh * (x - L) > (3 * T + 1 - B) * mw; });
    const Share bottomLeft =
        shareOf(p, b, [&](int x, int y) { return 2L * mw * y + 2L * mh * (x - L) < (T + B + 1) * mw; });
    if (topRight.count == 0 || bottomLeft.count == 0) return 0;
    if (topRight.paper * 10 > topRight.count * 9) return 1;
    if (bottomLeft.paper * 10 > bottomLeft.count * 9) return 1;
    const Share bottomRight =
        shareOf(p, b, [&](int x, int y) { return 2L * mw * y < mw * (2 * B - mh) + 2L * mh * (x - L); });
    if (bottomRight.count == 0) return 0;
    return bottomRight.paper * 100 < bottomRight.count * 91 ? 3 : 2;
}

int IsBreveMark(const ComponentRecord* g) {
    if (!usable(g)) return 2;
    const Pixels p = pixelsOf(g);
    auto* margin = static_cast<int*>(std::malloc(sizeof(int) * static_cast<std::size_t>(p.H)));
    if (!margin) return 0;
    for (int y = p.H / 2; y < p.H; ++y) {
        int m = 0;
        while (m < p.W && !p.ink(m, y))
            ++m;
        margin[y] = m;
    }
    int r = -1;
    for (int y = 3 * p.H / 4; y <= p.H - 2 && r < 0; ++y)
        if (margin[y + 1] < margin[y]) r = y;
    std::free(margin);
    if (r < 0) return 2;
    int lo = p.W, hi = -1;
    for (int y = r + 1; y < p.H; ++y)
        for (int x = 0; x < p.W; ++x)
            if (p.ink(x, y)) {
                if (x < lo) lo = x;
                if (x > hi) hi = x;
            }
    if (hi < lo) return 2;
    const Mirror m = mirrorPairs(p, lo, hi, r, p.H - 1);
    if (m.pairs == 0) return 2;
    return m.equal * 100 / m.pairs >= 80 ? 1 : 2;
}

int IsOffCentreToneMark(ComponentRecord* g) {
    if (!usable(g)) return 1;
    const Pixels p = pixelsOf(g);
    int x = 0, y = 0;
    if (topStart(p, false, &x, &y)) TraceInkChain(g, y, x, 4);
    // The second trace starts at the first ink of the upper quarter, from the right edge leftwards.
    bool found = false;
    for (int c = p.W - 1; c >= 0 && !found; --c)
        for (int r = 3 * p.H / 4; r < p.H && !found; ++r)
            if (p.ink(c, r)) {
                TraceInkChain(g, r, c, 2);
                found = true;
            }
    const MarkBox b = takeTracedBox(p);
    if (b.empty()) return 1;
    const int c = (b.left + b.right) / 2;
    const Mirror m = mirrorPairs(p, b.left, b.right, b.bottom, b.top);
    if (std::abs(c - (p.W - 1) / 2) > p.W / 5 || m.pairs == 0) return 1;
    return m.equal * 100 / m.pairs > 64 ? 2 : 1;
}

void FindMarkBand(const ComponentRecord* g, MarkBox* b) {
    const Pixels p = pixelsOf(g);
    int bottom = p.H / 2;
    for (int y = p.H / 2; y <= b->top; ++y) {
        int ink = 0;
        for (int x = 0; x < p.W; ++x)
            ink += p.ink(x, y);
        if (ink <= p.W / 7) {
            bottom = y;
            break;
        }
    }
    b->bottom = bottom;
    int lo = b->right + 1, hi = b->left - 1;
    for (int y = bottom; y <= b->top; ++y)
        for (int x = b->left; x <= b->right; ++x)
            if (p.ink(x, y)) {
                if (x < lo) lo = x;
                if (x > hi) hi = x;
            }
    if (hi >= lo) {
        b->left = lo;
        b->right = hi;
    }
}

int TestMarkShape(ComponentRecord* g, int mode) {
    if (mode < 1 || mode > 4 || !usable(g)) return 2;
    const Pixels p = pixelsOf(g);
    MarkBox b = traceTopMark(g, true);
    // Nothing traced: no mark to judge, and nothing changes.
    if (b.empty()) return 2;
    int mw = width(b), mh = height(b);
    const int H = p.H, middle = (p.W - 1) / 2;
    if (mode == 1) {
        if (10 * mw > 15 * mh || b.top - b.bottom >= H / 2) return 2;
        const Share below = shareOf(p, b, [&](int x, int y) {
            return 2L * mw * (y - b.bottom) < 2L * mh * (x - b.left) - static_cast<long>(mw) * mh;
        });
        return below.paper * 100 > below.count * 90 ? 1 : 2;
    }
    if (mode == 2 || mode == 3) {
        const int yes = mode == 2 ? 1 : 2, no = mode == 2 ? 2 : 1;
        if (middle < b.left || 45 * mh < 10 * H || 2 * mh > H) return no;
        const int s = b.left + mw / 6;
        if (b.right <= s) return yes;
        return gapGrowsLeftward(p, b, s, gapBelow) ? no : yes;
    }
    if (!(middle >= b.left && 2 * mh <= H)) {
        FindMarkBand(g, &b);
        if (b.top - b.bottom < 3 || b.bottom == H / 2) return 1;
        mw = width(b);
        mh = height(b);
    }
    const int s = (b.left + b.right) / 2 + mw / 6;
    if (b.right <= s) return 1;
    return gapGrowsLeftward(p, b, s, gapAbove) ? 2 : 1;
}

int HasGapInLowerHalf(const ComponentRecord* g) {
    if (!usable(g)) return 2;
    return rowGapIn(g, 0, g->height() / 2);
}

int HasGapInUpperHalf(const ComponentRecord* g) {
    if (!usable(g)) return 2;
    return rowGapIn(g, g->height() / 2, g->height() - 1);
}

}  // namespace alphaline::vietnamese
