// The skew path's pieces: component tracing and the count limit, box relations, the size estimate, line
// growing, metrics and the final filter.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "skew_page.h"
#include "skew_test_page.h"

namespace ocr::skew {
namespace {

// A page record over a byte image of background, with room for components.
struct Page : SkewTestPage {
    Page(int w, int h) : SkewTestPage(w, h) {
        page.pixels = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(w) * h));
        std::memset(page.pixels, kBackground, static_cast<std::size_t>(w) * h);
    }
    void Ink(int x0, int y0, int x1, int y1) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                page.pixels[y * page.width + x] = kInkUntouched;
    }
};

TEST(TraceComponents, KeepsCharacterShapesAndLabelsTheRest) {
    struct Case {
        const char* what;
        int x0, y0, x1, y1;
        int components;
        std::uint8_t label;
    } cases[] = {
        {"a letter-sized block", 20, 20, 35, 45, 1, kInkAccepted},
        {"a letter touching the left edge", 0, 20, 15, 45, 1, kInkAccepted},
        {"a speck of a few pixels", 20, 20, 21, 20, 0, kInkRejected},
        {"a rule 11 times longer than thick", 20, 20, 130, 29, 0, kInkRejected},
        {"a bar 10 times longer than thick", 20, 20, 119, 29, 1, kInkAccepted},
    };
    for (const Case& c : cases) {
        Page p(200, 100);
        p.Ink(c.x0, c.y0, c.x1, c.y1);
        TraceComponents(&p.page);
        EXPECT_EQ(p.Count(), c.components) << c.what;
        EXPECT_EQ(p.page.pixels[c.y0 * 200 + c.x0], c.label) << c.what;
        if (c.components == 1) {
            const SkewComp* k = p.page.components;
            EXPECT_EQ(k->left, c.x0);
            EXPECT_EQ(k->top, c.y0);
            EXPECT_EQ(k->right, c.x1);
            EXPECT_EQ(k->bottom, c.y1);
            EXPECT_EQ(p.page.maxCompHeight, c.y1 - c.y0 + 1);
        }
    }
    Page flat(200, 2);
    flat.Ink(0, 0, 199, 1);
    EXPECT_EQ(TraceComponents(&flat.page), 1);
    EXPECT_EQ(flat.Count(), 0);
}

TEST(TraceComponents, OnlyWidePagesRejectHugeShapes) {
    for (int width : {999, 1000}) {
        Page p(width, 1000);
        p.Ink(10, 10, 400, 400);  // wider than W / 3.5 and taller than H / 3.5
        TraceComponents(&p.page);
        EXPECT_EQ(p.Count(), width < 1000 ? 1 : 0) << width;
    }
}

// The contour walk step by step as the tracer's rules give it, stopped only at the step cap of
// 16 (W + H) + 64: what TraceContour must return and leave on the page however it finds the end.
int CappedTrace(SkewPage* page, TraceRecord* trace, std::uint8_t mark) {
    static constexpr int kColumn[8] = {1, 1, 0, -1, -1, -1, 0, 1};
    static constexpr int kRow[8] = {0, -1, -1, -1, 0, 1, 1, 1};
    static constexpr int kFirst[8] = {7, 7, 1, 1, 3, 3, 5, 5};
    const int w = page->width, h = page->height, sx = trace->startX, sy = trace->startY;
    std::uint8_t* px = page->pixels;
    px[sy * w + sx] = mark;
    int steps = 1, minX = sx, maxX = sx, minY = sy, maxY = sy;
    int list[7];
    for (int i = 0; i < 7; ++i)
        list[i] = (kFirst[trace->startDir & 7] + i) & 7;
    int at = 0, x = sx, y = sy, prev = trace->startDir & 7;
    for (const long long cap = 16LL * (w + h) + 64; steps < cap;) {
        const bool start = x == sx && y == sy;
        int move = -1, index = start ? at : 0, dir = start ? list[std::min(index, 6)] : kFirst[prev];
        for (; index < 7; ++index) {
            if (start) dir = list[index];
            const int nx = x + kColumn[dir], ny = y + kRow[dir];
            if (nx >= 0 && ny >= 0 && nx < w && ny < h) {
                std::uint8_t& v = px[ny * w + nx];
                if (v < kBackground) {
                    move = dir;
                    break;
                }
                v = kBackgroundSeen;
            }
            if (!start) dir = (dir + 1) & 7;
        }
        if (move < 0) break;
        if (start) at = index;
        x += kColumn[move], y += kRow[move];
        px[y * w + x] = mark;
        ++steps;
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y),
        maxY = std::max(maxY, y);
        if (x == sx && y == sy) {
            list[at] = (move + 4) & 7;
            if (++at >= 7) break;
        }
        prev = move;
    }
    trace->width = maxX - minX + 1, trace->height = maxY - minY + 1;
    trace->minX = minX, trace->minY = minY, trace->maxX = maxX, trace->maxY = maxY;
    return steps;
}

// A walk that circles for good ends when the circle closes, with the steps, box and labels of the walk to
// the cap: from every start the scan would take, on noise and on blobs with holes.
TEST(TraceContour, EndsACircleWithTheCappedWalksResult) {
    int circling = 0, traces = 0;
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        Page page(120, 50);
        std::uint32_t r = seed;
        for (int i = 0; i < 120 * 50; ++i) {
            r = (r * 1103515245u + 12345u) & 0x7FFFFFFFu;
            if (((r >> 16) % 5) < (seed % 3) + 1) page.page.pixels[i] = kInkUntouched;
        }
        Page reference(120, 50);
        for (int y = 1; y < 49; ++y)
            for (int x = 0; x + 1 < 120; ++x) {
                if (page.page.pixels[y * 120 + x] < kBackground ||
                    page.page.pixels[y * 120 + x + 1] != kInkUntouched)
                    continue;
                std::memcpy(reference.page.pixels, page.page.pixels, 120 * 50);
                TraceRecord got{x + 1, y, 7, 0, 0, 0, 0, 0, 0}, want = got;
                const int steps = TraceContour(&page.page, &got, kInkAccepted);
                const int wanted = CappedTrace(&reference.page, &want, kInkAccepted);
                ++traces;
                circling += wanted == 16 * (120 + 50) + 64;
                ASSERT_EQ(steps, wanted) << seed << " at " << x + 1 << "," << y;
                ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0) << seed << " at " << x + 1 << "," << y;
                ASSERT_EQ(std::memcmp(page.page.pixels, reference.page.pixels, 120 * 50), 0) << seed;
            }
    }
    EXPECT_GT(traces, 500);
    EXPECT_GT(circling, 10);  // the case the early end is for does come up
}

// Noise is one maze of ink with many holes: each of its components is traced once and labelled whole, so no
// ink the scan passes over is left untouched, and a ring's hole keeps the block inside it as a component of
// its own.
TEST(TraceComponents, LabelsEveryComponentWholeInNoiseAndInsideHoles) {
    Page noise(600, 60);
    std::uint32_t seed = 12345;
    for (int i = 0; i < 600 * 60; ++i) {
        seed = (seed * 1103515245u + 12345u) & 0x7FFFFFFFu;
        if ((seed >> 16) & 1) noise.page.pixels[i] = kInkUntouched;
    }
    ASSERT_EQ(TraceComponents(&noise.page), 1);
    int untouched = 0;
    for (int i = 600; i < 600 * 59; ++i)
        untouched += noise.page.pixels[i] == kInkUntouched;
    EXPECT_EQ(untouched, 0);

    Page ring(200, 100);
    ring.Ink(20, 10, 80, 90);
    for (int y = 16; y <= 84; ++y)
        for (int x = 26; x <= 74; ++x)
            ring.page.pixels[y * 200 + x] = kBackground;
    ring.Ink(40, 40, 55, 60);
    TraceComponents(&ring.page);
    ASSERT_EQ(ring.Count(), 2);
    EXPECT_EQ(ring.page.components->next->left, 40);
    EXPECT_EQ(ring.page.components->next->bottom, 60);
    for (int y = 10; y <= 90; ++y)
        for (int x = 20; x <= 80; ++x)
            ASSERT_NE(ring.page.pixels[y * 200 + x], kInkUntouched) << x << "," << y;
}

TEST(LimitComponentCount, DropsTheSmallestUntil12000RemainAndRelinksTheShrunkArray) {
    Page p(3000, 3000);
    p.Add(0, 0, 10, 10);   // under 12 both ways: dropped
    p.Add(20, 0, 30, 40);  // under 12 in one direction only: kept
    for (int k = 0; k < 11999; ++k)
        p.Add(k % 200 * 14, k / 200 * 14, k % 200 * 14 + 11, k / 200 * 14 + 11);
    ASSERT_EQ(p.Count(), 12001);
    ASSERT_EQ(LimitComponentCount(&p.page), 0);
    EXPECT_EQ(p.page.compCount, 12000);
    ASSERT_EQ(p.Count(), 12000);
    const SkewComp* first = p.page.components;
    EXPECT_EQ(first, p.page.compPool);
    EXPECT_EQ(first->left, 20);
    EXPECT_EQ(first->prev, nullptr);
    int n = 0;
    for (const SkewComp* c = first; c != nullptr; c = c->next, ++n) {
        ASSERT_EQ(c, p.page.compPool + n);
        if (c->next != nullptr) {
            ASSERT_EQ(c->next->prev, c);
        }
    }
}

TEST(LimitComponentCount, EndsOnPagesNarrowerThan900Pixels) {
    Page p(800, 800);
    for (int k = 0; k < 12001; ++k)
        p.Add(k % 400 * 2, k / 400 * 2, k % 400 * 2, k / 400 * 2 + (k < 100 ? 1 : 0));
    ASSERT_EQ(LimitComponentCount(&p.page), 0);
    EXPECT_EQ(p.page.compCount, 100);
}

SkewBox B(int l, int t, int r, int b) {
    return SkewBox{static_cast<std::int16_t>(l), static_cast<std::int16_t>(t), static_cast<std::int16_t>(r),
                   static_cast<std::int16_t>(b)};
}

TEST(BoxRelations, OverlapClassesAndGaps) {
    EXPECT_EQ(BoxesIntersect(B(0, 0, 10, 10), B(10, 10, 20, 20)), 1);
    EXPECT_EQ(BoxesIntersect(B(0, 0, 10, 10), B(11, 0, 20, 10)), 0);
    EXPECT_EQ(XOverlapBelow(B(0, 0, 10, 10), B(11, 0, 20, 10), 50), 2);  // touching: length 0
    EXPECT_EQ(XOverlapBelow(B(0, 0, 10, 10), B(12, 0, 20, 10), 50), 1);  // one pixel apart
    EXPECT_EQ(XOverlapBelow(B(0, 0, 10, 10), B(5, 0, 14, 10), 50), 0);
    // 80 % of b's area overlaps: enough at the default 78, not at 90.
    EXPECT_EQ(AreaOverlapBelow(B(0, 0, 7, 9), B(0, 0, 9, 9), 0, 0), 0);
    EXPECT_EQ(AreaOverlapBelow(B(0, 0, 7, 9), B(0, 0, 9, 9), 90, 0), 2);
    EXPECT_EQ(AxisGap(B(0, 0, 10, 10), B(20, 20, 30, 30), 0), 999);
    EXPECT_EQ(AxisGap(B(0, 0, 10, 10), B(20, 5, 30, 30), 0), 10);
    EXPECT_EQ(AxisGap(B(0, 0, 10, 10), B(5, 30, 30, 40), 1), 20);
    int kind = -1;
    EXPECT_EQ(AxisGapKind(B(0, 0, 10, 10), B(5, 5, 30, 30), 0, &kind), -1);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(RowDifference(B(0, 0, 5, 10), 0x00140000), 10);
}

TEST(SortLinesByTop, OrdersByTopAndKeepsALeftLineFirstOnOneRow) {
    Page p(500, 500);
    const int tops[] = {300, 100, 100, 50, 200};
    const int lefts[] = {0, 10, 200, 0, 0};
    for (int k = 0; k < 5; ++k) {
        SkewLine* l = SkewLineAppend(&p.page);
        l->top = static_cast<std::int16_t>(tops[k]);
        l->left = static_cast<std::int16_t>(lefts[k]);
    }
    SortLinesByTop(&p.page, 0);
    std::vector<std::pair<int, int>> order;
    for (SkewLine* l = p.page.lines; l != nullptr; l = l->next)
        order.emplace_back(l->top, l->left);
    const std::vector<std::pair<int, int>> want = {{50, 0}, {100, 10}, {100, 200}, {200, 0}, {300, 0}};
    EXPECT_EQ(order, want);
}

TEST(SkewEstimateCharSize, PeaksSingleComponentsAndLargeShapes) {
    std::int32_t total, small, peaks[2];
    SizeStats stats;
    {
        Page p(900, 900);
        p.Add(0, 0, 1, 1);
        EXPECT_EQ(SkewEstimateCharSize(&p.page, &stats, &total, &small, peaks), 1);
        EXPECT_EQ(p.page.charWidth, 2);
        EXPECT_EQ(p.page.charHeight, 2);
    }
    {
        Page p(900, 1800);
        p.Add(0, 0, 299, 299);
        p.Add(0, 400, 399, 799);
        EXPECT_EQ(SkewEstimateCharSize(&p.page, &stats, &total, &small, peaks), 1);
        EXPECT_EQ(p.page.charWidth, 2);
        EXPECT_EQ(p.page.charHeight, 4);
    }
    {
        // Two bins of two components each: the larger sizes win.
        Page p(900, 900);
        p.Add(0, 0, 9, 9);
        p.Add(20, 0, 29, 9);
        p.Add(40, 0, 60, 20);
        p.Add(80, 0, 100, 20);
        EXPECT_EQ(SkewEstimateCharSize(&p.page, &stats, &total, &small, peaks), 1);
        EXPECT_EQ(p.page.charHeight, 21);
        EXPECT_EQ(peaks[1], 2);
    }
}

TEST(GrowLinesLtr, RejectsMarksEndsAtWideGapsAndMarksBuriedSeeds) {
    Page p(1000, 200);
    p.page.charHeight = 30;
    // A row of 20-high letters 4 apart, a mark of 12 rows (0.6 of the seed), then a gap wider than 20.
    for (int k = 0; k < 5; ++k)
        p.Add(10 + k * 18, 50, 23 + k * 18, 69);
    p.Add(100, 58, 105, 69);
    p.Add(140, 50, 153, 69);
    for (SkewComp* c = p.page.components; c != nullptr; c = c->next)
        c->orientation = 0;
    GrowLinesLtr(&p.page, 15);
    EXPECT_EQ(p.page.lines->pieceCount, 5);
    EXPECT_NE(p.page.compPool[5].owner, p.page.lines);
    EXPECT_NE(p.page.compPool[6].owner, p.page.lines);

    // A lone seed (big against the page's small characters) before a neighbour more than twice its height.
    Page q(1000, 200);
    q.page.charHeight = 4;
    q.Add(400, 100, 405, 105);
    q.Add(410, 90, 425, 120);
    GrowLinesLtr(&q.page, 15);
    EXPECT_EQ(q.page.compPool[0].owner->state, 1);
    EXPECT_EQ(q.page.compPool[0].owner->pieceCount, 1);
}

TEST(GrowLinesLtr, TakesTallSignsButNoComponentOverTwoLines) {
    // Two lines of tight leading on a page whose character height is 36: x-height letters 24 high, and a
    // second line that an accented capital 39 high begins, so that its body would allow 78 rows. Between
    // its letters stands either a parenthesis 43 high or a descender of the line above that touches a
    // letter of this one (75 rows from the first line's x-height to the second line's base).
    struct Case {
        const char* what;
        int top, bottom;
        bool taken;
    } cases[] = {
        {"a parenthesis of the line", 150, 192, true},
        {"a descender joined to the letter below", 112, 186, false},
    };
    for (const Case& c : cases) {
        Page p(1000, 300);
        p.page.charHeight = 36;
        SkewComp* middle = nullptr;
        for (int k = 0; k < 10; ++k) {
            const int x = 10 + k * 20;
            if (c.top == 112 && k == 5) {
                middle = p.Add(x, c.top, x + 13, c.bottom);
            } else {
                p.Add(x, 112, x + 13, 135);
            }
        }
        SkewComp* capital = p.Add(10, 147, 25, 185);
        if (c.top == 150) middle = p.Add(110, c.top, 123, c.bottom);
        for (int k = 0; k < 10; ++k) {
            const int x = 30 + k * 20;
            if (x + 13 >= 110 && x <= 123) continue;
            p.Add(x, 162, x + 13, 185);
        }
        for (SkewComp* k = p.page.components; k != nullptr; k = k->next)
            k->orientation = 0;
        GrowLinesLtr(&p.page, 15);
        const SkewLine* second = capital->owner;
        ASSERT_NE(second, nullptr) << c.what;
        EXPECT_EQ(middle->owner == second, c.taken) << c.what;
        EXPECT_EQ(second->top, 147) << c.what;
        EXPECT_EQ(second->bottom, c.taken ? 192 : 185) << c.what;
        EXPECT_GE(second->pieceCount, 9) << c.what;
    }
}

TEST(MeasureLineMetrics, OneComponentLineHasNoAnchor) {
    Page p(300, 300);
    SkewComp* c = p.Add(10, 10, 30, 39);
    SkewLine* l = SkewLineAppend(&p.page);
    static_cast<SkewBox&>(*l) = *c;
    l->firstChar = c;
    l->pieceCount = 1;
    EXPECT_EQ(MeasureLineMetrics(l, 299, 1), 2);
    EXPECT_EQ(l->bodyHeight, 30);  // 3 x (29 / 3) + 3
    EXPECT_EQ(l->ascent, 6);
    EXPECT_EQ(l->descent, 6);
}

TEST(FilterLines, KeepsALoneLineAndDropsSingleComponentsAndTallNarrowLines) {
    SizeStats stats{};
    {
        Page p(500, 500);
        p.page.charHeight = 20;
        SkewComp* c = p.Add(10, 10, 15, 100);
        SkewLine* l = SkewLineAppend(&p.page);
        static_cast<SkewBox&>(*l) = *c;
        l->firstChar = c;
        l->pieceCount = 1;
        FilterLines(&p.page, &stats, 499);
        EXPECT_NE(p.page.lines, nullptr);
    }
    Page p(1000, 500);
    p.page.charHeight = 20;
    auto line = [&](int left, int top, int pieces, int w, int h) {
        SkewLine* l = SkewLineAppend(&p.page);
        SkewComp* prev = nullptr;
        for (int k = 0; k < pieces; ++k) {
            SkewComp* c = p.Add(left + k * (w + 4), top, left + k * (w + 4) + w - 1, top + h - 1);
            c->owner = l;
            c->prevInLine = prev;
            if (prev != nullptr) {
                prev->nextInLine = c;
            } else {
                l->firstChar = c;
            }
            prev = c;
        }
        *static_cast<SkewBox*>(l) = B(left, top, left + pieces * (w + 4) - 5, top + h - 1);
        l->pieceCount = static_cast<std::int16_t>(pieces);
        l->bodyHeight = static_cast<std::int16_t>(h);
        return l;
    };
    line(10, 50, 20, 14, 20);
    line(10, 100, 20, 14, 20);
    line(10, 150, 1, 40, 20);   // one component
    line(600, 200, 2, 10, 40);  // taller than 1.2 times its width
    FilterLines(&p.page, &stats, 499);
    std::vector<int> tops;
    for (SkewLine* l = p.page.lines; l != nullptr; l = l->next)
        tops.push_back(l->top);
    EXPECT_EQ(tops, (std::vector<int>{50, 100}));
}

}  // namespace
}  // namespace ocr::skew
