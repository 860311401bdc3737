// Rewriting a character's strokes to a list's stroke count.
#include <gtest/gtest.h>

#include "stroke_count.h"

namespace {

using hwrdata::Point;
using hwrdata::Stroke;
using hwrdata::Strokes;

TEST(StructgenStrokeCount, JoinsGoOnFromAStrokesEndToTheNextStart) {
    // A k: the stem down, then the arm and leg from the upper right. The leg's end lies nearer the stem's
    // end than the arm's start does, but the pen goes on to where the next stroke begins, in its direction.
    const Stroke stem = {{0, 0}, {0, 10}, {0, 20}};
    const Stroke armLeg = {{10, 0}, {0, 10}, {10, 20}};
    const Strokes joined = structgen::withStrokeCount({stem, armLeg}, 1);
    ASSERT_EQ(joined.size(), 1u);
    const Stroke want = {{0, 0}, {0, 10}, {0, 20}, {10, 0}, {0, 10}, {10, 20}};
    EXPECT_EQ(joined[0], want);
    // Of three strokes, the two with the shortest way from one's end to the next's start are joined.
    const Stroke a = {{0, 0}, {0, 10}}, b = {{50, 0}, {50, 10}}, c = {{52, 10}, {70, 10}};
    const Strokes two = structgen::withStrokeCount({a, b, c}, 2);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0], a);
    EXPECT_EQ(two[1], (Stroke{{50, 0}, {50, 10}, {52, 10}, {70, 10}}));
}

TEST(StructgenStrokeCount, SplitsAtTheSharpestTurnAndLeavesARightCountAlone) {
    Stroke corner;
    for (int y = 0; y <= 20; ++y)
        corner.push_back({0, static_cast<double>(y)});
    for (int x = 1; x <= 20; ++x)
        corner.push_back({static_cast<double>(x), 20});
    const Strokes split = structgen::withStrokeCount({corner}, 2);
    ASSERT_EQ(split.size(), 2u);
    EXPECT_EQ(split[0].back(), (Point{0, 20}));
    EXPECT_EQ(split[1].front(), (Point{0, 20}));
    EXPECT_EQ(split[1].back(), (Point{20, 20}));
    EXPECT_EQ(structgen::withStrokeCount({corner}, 1), Strokes{corner});
    EXPECT_TRUE(structgen::withStrokeCount({}, 2).empty());
}

}  // namespace
