// Joining of broken frame lines, and the filter of shapes and free groups against the text lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "analysis_fixture.h"
#include "docanalysis/frame_lines.h"

namespace docan_test {
namespace {

a::FrameLine Horizontal(int x1, int x2, int y, int stroke) {
    a::FrameLine l{};
    l.x1 = x1, l.x2 = x2, l.y1 = l.y2 = y, l.weight = 1, l.stroke = static_cast<int16_t>(stroke);
    return l;
}

a::FrameLine Vertical(int x, int y1, int y2, int stroke) {
    a::FrameLine l{};
    l.x1 = l.x2 = x, l.y1 = y1, l.y2 = y2, l.weight = 1, l.stroke = static_cast<int16_t>(stroke);
    return l;
}

// Lines of a page 1000 x 1000 with the page unit 5 (band 50, reach 25, far 200), grouped as the frame
// extraction's first grouping does before the open ends are closed.
struct Frame {
    OneStrokePage page{{{0, 0}, {1000, 1000}}, 1000, 1000};
    a::FrameLines h, v;
    a::LineGroupList groups;
    static constexpr int kUnit = 5;

    Frame(a::FrameLines hs, a::FrameLines vs) : h(std::move(hs)), v(std::move(vs)) {
        EXPECT_EQ(a::myPreSetupLineGroup(h, v, groups, false, kUnit), 0);
    }
    int16_t Fill() { return a::FillOpenLine(page.page.get(), h, v, groups, kUnit); }
};

TEST(FrameLinesTest, BrokenPiecesJoinWithinTheGap) {
    const int u = 10;  // gap 10u, or 80u with far set
    struct {
        int gap;
        bool far;
        size_t lines;
    } cases[] = {{8 * u, false, 1}, {12 * u, false, 2}, {70 * u, true, 1}, {90 * u, true, 2}};
    for (const auto& c : cases) {
        a::FrameLines h{Horizontal(0, 1000, 500, 0), Horizontal(1000 + c.gap, 3000, 520, 1)}, v;
        ASSERT_EQ(a::ConnectBrokenLine(h, v, u, c.far), 0);
        ASSERT_EQ(h.size(), c.lines) << c.gap;
        if (c.lines == 1) {
            EXPECT_EQ(h[0].x1, 0);
            EXPECT_EQ(h[0].x2, 3000);
            EXPECT_EQ(h[0].y1, 510);  // both at the mean height
            EXPECT_EQ(h[0].y2, 510);
        }
    }
}

TEST(FrameLinesTest, OpenEndsCloseOnlyInGroupsOfFiveLines) {
    // A rectangle whose bottom rule stops 150 short of the left post.
    const a::FrameLines rectangle{Horizontal(0, 1000, 0, 0), Horizontal(150, 1000, 600, 1)};
    const a::FrameLines posts{Vertical(0, 0, 600, 2), Vertical(1000, 0, 600, 3)};
    Frame four(rectangle, posts);
    ASSERT_EQ(four.groups.size(), 1u);
    ASSERT_EQ(four.Fill(), 0);
    EXPECT_EQ(four.h[1].x1, 150);  // four lines: not worked on

    a::FrameLines five = rectangle;
    five.insert(five.begin() + 1, Horizontal(0, 1000, 300, 4));
    Frame table(five, posts);
    ASSERT_EQ(table.groups.size(), 1u);
    ASSERT_EQ(table.Fill(), 0);
    ASSERT_EQ(table.h.size(), 3u);
    EXPECT_EQ(table.h[2].x1, 0);  // reaches the left post
    EXPECT_EQ(table.h[2].x2, 1000);
}

TEST(FrameLinesTest, OpenEndsLinkOrStay) {
    const a::FrameLines posts{Vertical(0, 0, 600, 2), Vertical(1000, 0, 600, 3)};
    // A middle rule drawn in two pieces 200 apart (beyond the joining gap, within a third of the page).
    Frame pieces({Horizontal(0, 1000, 0, 0), Horizontal(0, 400, 300, 4), Horizontal(600, 1000, 300, 5),
                  Horizontal(0, 1000, 600, 1)},
                 posts);
    ASSERT_EQ(pieces.Fill(), 0);
    ASSERT_EQ(pieces.h.size(), 3u);
    EXPECT_EQ(pieces.h[1].x1, 0);
    EXPECT_EQ(pieces.h[1].x2, 1000);
    EXPECT_EQ(pieces.h[1].y1, 300);

    // A rule below the posts' reach has no post to close on and keeps its length.
    Frame loose({Horizontal(0, 1000, 0, 0), Horizontal(0, 1000, 300, 4), Horizontal(0, 1000, 600, 1),
                 Horizontal(300, 700, 900, 5)},
                posts);
    loose.groups.assign(1, a::LineGroup{{0, 1, 2, 3}, {0, 1}});
    ASSERT_EQ(loose.Fill(), 0);
    ASSERT_EQ(loose.h.size(), 4u);
    EXPECT_EQ(loose.h[3].x1, 300);
    EXPECT_EQ(loose.h[3].x2, 700);
}

TEST(FrameLinesTest, FormWithoutItsLeftBorderGetsOne) {
    // Rules from x = 0, posts only at 500 and 1000.
    Frame form({Horizontal(0, 1000, 0, 0), Horizontal(0, 1000, 300, 1), Horizontal(0, 1000, 600, 2)},
               {Vertical(500, 0, 600, 3), Vertical(1000, 0, 600, 4)});
    form.groups.clear();
    ASSERT_EQ(a::myPreSetupLineGroup(form.h, form.v, form.groups, true, Frame::kUnit), 0);
    ASSERT_EQ(form.groups.size(), 1u);
    ASSERT_EQ(a::myOpenFormDetect(form.page.page.get(), form.h, form.v, form.groups, Frame::kUnit), 0);
    ASSERT_EQ(form.v.size(), 3u);
    const a::FrameLine& border = form.v[0];
    EXPECT_EQ(border.x1, 0);
    EXPECT_EQ(border.x2, 20 * Frame::kUnit);
    EXPECT_EQ(border.y1, 0);
    EXPECT_EQ(border.y2, 600);
    EXPECT_EQ(border.inserted, 1);
    EXPECT_EQ(border.stroke, form.page.page->strokeCount);
    // The group holds the border and the renumbered posts.
    std::vector<int> posts = form.groups[0].v;
    std::sort(posts.begin(), posts.end());
    EXPECT_EQ(posts, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(form.v[1].x1, 500);
}

TEST(FrameLinesTest, ChainsAndRectangles) {
    std::vector<a::LineChain> chains{{0, -1}, {1, -1}, {2, -1}, {3, -1}};
    a::MarkLine(2, 3, chains);
    a::MarkLine(0, 2, chains);
    a::MarkLine(3, 0, chains);  // already one chain: no cycle
    EXPECT_EQ(chains[0].next, 2);
    EXPECT_EQ(chains[2].next, 3);
    EXPECT_EQ(chains[3].next, -1);
    for (int k : {0, 2, 3})
        EXPECT_EQ(chains[static_cast<size_t>(k)].chain, 0);
    EXPECT_EQ(chains[1].chain, 1);

    const int32_t r[4] = {0, 0, 100, 100}, touching[4] = {100, 50, 200, 60}, apart[4] = {101, 0, 200, 10};
    int32_t out[4];
    EXPECT_EQ(a::myIntersectRect(r, touching, out), 1);
    EXPECT_EQ(std::vector<int32_t>(out, out + 4), (std::vector<int32_t>{100, 50, 100, 60}));
    EXPECT_EQ(a::myCheckIntersect(r, apart), 0);
    EXPECT_EQ(a::myIntersectRect(r, apart, out), 0);
    a::myUnionRect(r, apart, out);
    EXPECT_EQ(std::vector<int32_t>(out, out + 4), (std::vector<int32_t>{0, 0, 200, 100}));
}

TEST(FrameLinesTest, CollectorsOfTheStrokesInACell) {
    const Points one{{10, 10}, {20, 10}}, two{{30, 30}}, three{{50, 50}, {60, 60}, {70, 70}};
    const StrokeRef refs[3] = {{2, one.data()}, {1, two.data()}, {3, three.data()}};
    const AnalysisInk ink{{0, 0, 0, 0}, 3, refs};
    const int16_t attributes[3] = {3, 0, 3};
    point_type out[8];
    int16_t indexes[3];
    ASSERT_EQ(a::Make_Text_Stroke_in_Cell(out, &ink, attributes, 3, indexes), 7);
    EXPECT_EQ(out[2].x, -1);
    EXPECT_EQ(out[2].y, -1);
    EXPECT_EQ(out[6].x, -1);
    EXPECT_EQ(out[6].y, 0);
    EXPECT_EQ(indexes[0], 0);
    EXPECT_EQ(indexes[1], 2);

    // A line list of one block over both collected strokes, and one that names a stroke past the map.
    const int16_t map[2] = {0, 2};
    const std::vector<int16_t> lines{1, 4096, 10, 10, 70, 70, 2, 0, 1};
    SectionRecord* blocks = nullptr;
    int16_t count = 0;
    ASSERT_EQ(a::Make_Stroke_Sections_in_Cell(&ink, lines.data(), static_cast<int32_t>(lines.size()), &blocks,
                                              &count, map, 2),
              0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(blocks[0].strokeCount, 2);
    EXPECT_EQ(blocks[0].strokes[1].points, three.data());
    EXPECT_EQ(blocks[0].orientation, 0);
    EXPECT_EQ(blocks[0].lineFlag, 0);
    EXPECT_EQ(blocks[0].rect.right, 70);
    a::FreeSection(&blocks[0]);
    std::free(blocks);
    const std::vector<int16_t> bad{1, 4096, 10, 10, 70, 70, 2, 0, 5};
    ASSERT_EQ(a::Make_Stroke_Sections_in_Cell(&ink, bad.data(), static_cast<int32_t>(bad.size()), &blocks,
                                              &count, map, 2),
              0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(blocks, nullptr);
}

TEST(FrameLinesTest, SmallPagesAreNotFiltered) {
    OneStrokePage p({{0, 0}, {10, 10}}, 1000, 1000);
    AnalysisResult result{};
    int16_t attributes[1] = {0};
    // Four lines on a page of one stroke: below both limits, nothing is looked at.
    std::vector<int16_t> lines{4};
    for (int k = 0; k < 4; ++k)
        lines.insert(lines.end(), {4096, 0, int16_t(100 * k), 900, int16_t(100 * k + 50), 0});
    EXPECT_FALSE(a::Filter_ErrorShapeandFreeStroke(p.page.get(), &result, lines.data(),
                                                   static_cast<int32_t>(lines.size()), attributes));
}

}  // namespace
}  // namespace docan_test
