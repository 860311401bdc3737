// Joining of broken frame lines, and the filter of shapes and free groups against the text lines.
#include <gtest/gtest.h>

#include "analysis_fixture.h"
#include "docanalysis/frame_lines.h"

namespace docan_test {
namespace {

a::FrameLine Horizontal(int x1, int x2, int y, int stroke) {
    a::FrameLine l{};
    l.x1 = x1, l.x2 = x2, l.y1 = l.y2 = y, l.weight = 1, l.stroke = static_cast<int16_t>(stroke);
    return l;
}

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
