// Line extraction: quarter turns, the first cut by distance, the one-line mode, the 100-line limit, and
// line distances that cannot be measured.
#include <gtest/gtest.h>

#include "lines_fixture.h"

namespace hwrtest {
namespace {

TEST(LineExtract, QuarterTurns) {
    struct {
        int orientation;
        TreeRect want;
    } const cases[] = {
        {0, {10, 40, 30, 20}}, {1, {20, 89, 40, 69}}, {2, {69, 29, 89, 9}}, {3, {9, 30, 29, 10}}};
    for (const auto& c : cases) {
        TreeRect r{10, 40, 30, 20};
        p::deRotationRECT(&r, c.orientation, 100, 50);
        EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}),
                  (std::vector<int>{c.want.left, c.want.top, c.want.right, c.want.bottom}))
            << c.orientation;
    }
    const uint64_t packed = 10u | (40ull << 16) | (30ull << 32) | (20ull << 48);
    EXPECT_EQ(p::deRotationNODE(packed, 3, 100, 50), 9u | (30ull << 16) | (29ull << 32) | (10ull << 48));
}

int lines_of(LinesHandle& h, const std::vector<Stroke>& strokes, uint32_t mode) {
    std::vector<point_type> list = page_list(strokes);
    p::PageParam page{};
    EXPECT_EQ(p::SetParamPage(&page, h.get(), mode, list.data(), 3), 1);
    EXPECT_EQ(p::InitGroup(&page), 1);
    EXPECT_EQ(p::GetLine(&page), 1);
    int n = 0;
    for (const bListNode* g = page.tree.firstGroup; g; g = g->next)
        n += p::ChildCount(g);
    EXPECT_EQ(page.lineCount, n);
    p::FreeMemPage(&page);
    return n;
}

TEST(LineExtract, DistanceCutsLinesUnlessThePageHoldsOne) {
    LinesHandle h;
    const std::vector<Stroke> stacked = {line_stroke(0, 0, 100, 0), line_stroke(0, 400, 100, 400)};
    EXPECT_EQ(lines_of(h, stacked, 1), 2);
    EXPECT_EQ(lines_of(h, stacked, 0x80001), 1);
    // Characters of one line written with ordinary gaps stay one line.
    EXPECT_EQ(lines_of(h, concat(char_strokes(0x5341, 0, 0, 40), char_strokes(0x53E3, 500, 0, 40)), 1), 1);
}

TEST(LineExtract, APageKeepsItsFirstHundredLines) {
    LinesHandle h;
    std::vector<Stroke> strokes;
    for (int i = 0; i < 120; ++i)
        strokes.push_back(line_stroke(0, 250 * i, 100, 250 * i, 20));
    EXPECT_EQ(lines_of(h, strokes, 1), 100);
}

TEST(LineExtract, LinesThatCannotBeMeasuredStayApart) {
    // The narrower line B has a character beside the columns of A (stale rectangles, as during merges),
    // so A is measured against B too: none of A's characters shares B's columns.
    bListNode a0{}, a1{}, A{}, b0{}, b1{}, B{};
    auto rect = [](bListNode& n, int l, int t, int r, int b) {
        n.set_rect(TreeRect{int16_t(l), int16_t(t), int16_t(r), int16_t(b)});
    };
    rect(A, 0, 300, 100, 200);
    rect(a0, 0, 300, 10, 200);
    rect(a1, 90, 300, 100, 200);
    A.firstChild = &a0;
    a0.next = &a1;
    a1.prev = &a0;
    rect(B, 20, 100, 80, 90);
    rect(b0, 40, 100, 50, 90);
    rect(b1, 150, 100, 160, 90);
    B.firstChild = &b0;
    b0.next = &b1;
    b1.prev = &b0;
    int gap = 0, overlap = 0;
    const int d = p::GetLineDist(&A, &B, &gap, &overlap);
    EXPECT_EQ(gap, 0);
    EXPECT_EQ(d, overlap);
    EXPECT_GT(d, 0);
    EXPECT_LT(d, 32767);  // the measure of B against A stands
}

}  // namespace
}  // namespace hwrtest
