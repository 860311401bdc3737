// Joint splitting at thin baseline strokes, gap markers, and marks moved in front of their bodies.
#include <gtest/gtest.h>

#include <string>

#include "alphaline_arabic/script_passes.h"
#include "arabic_fixture.h"

namespace alphaline::arabic::testing {
namespace {

using JointSplittingTest = ArabicLineTest;

// Blocks 6 columns wide and 11 rows high joined at the bottom row by 3-column one-row connections.
std::vector<std::string> joinedBlocks(int blocks) {
    // The first string is the top row of the image, so index 10 is row 0, the baseline the
    // connections run on.
    std::vector<std::string> rows(11, "");
    for (int i = 0; i < blocks; ++i) {
        for (int r = 0; r < 11; ++r)
            rows[static_cast<std::size_t>(r)] += "######";
        // The last block has no connection after it; three blocks give 6 + 3 + 6 + 3 + 6 = 24
        // columns.
        if (i + 1 == blocks) break;
        for (int r = 0; r < 10; ++r)
            rows[static_cast<std::size_t>(r)] += "...";
        rows[10] += "###";
    }
    return rows;
}

// Bodies with their profiles, on baseline row 0.
void prepare(ComponentRecord* line, const LabelMap& labels) {
    // Sets the kind by hand instead of running the pass that separates bodies from marks, so what
    // is drawn counts as a body whatever its shape.
    for (ComponentRecord* r = line->firstChild; r; r = r->next)
        Ar(r).kind = 1;
    std::int32_t sw = 0;
    // A failed ASSERT in a helper returns from the helper only; the test that called it goes on.
    // The measured width is dropped, as the tests pass their own stroke width of 3.
    ASSERT_TRUE(EstimateStrokeWidth(line, labels, &sw));
    for (ComponentRecord* r = line->firstChild; r; r = r->next)
        ASSERT_TRUE(EnsureColumnArrays(r, true));
}

std::vector<std::pair<int, int>> spans(const std::vector<ComponentRecord*>& records) {
    std::vector<std::pair<int, int>> out;
    for (const ComponentRecord* r : records)
        out.emplace_back(r->xMin, r->xMax);
    return out;
}

TEST_F(JointSplittingTest, WordPartIsCutAtEachThinBaselineJoint) {
    draw(joinedBlocks(3));
    prepare(line_, labels_);
    ASSERT_TRUE(SplitAtBaselineJoints(&pool_, line_, labels_, 3));
    // The connections cover columns 6 to 8 and 15 to 17. The first column of each, 6 and 15, falls
    // out, and the other two stay with the piece on the right, which is why that piece starts at 7
    // and not at the block's edge at 9.
    const std::vector<std::pair<int, int>> expected = {{0, 5}, {7, 14}, {16, 23}};
    EXPECT_EQ(spans(bodies()), expected);
    std::vector<ComponentRecord*> b = bodies();
    EXPECT_EQ(b[1]->yMax, 10);
    EXPECT_EQ(b[1]->yMin, 0);
    // A profile is indexed from the piece's own left edge but holds rows of the line: index 2 is
    // column 9, the first of the block, with its top at row 10.
    EXPECT_EQ(Ar(b[1]).topProfile[0], 0);  // the connection's column 7
    EXPECT_EQ(Ar(b[1]).topProfile[2], 10);
    // Cutting does not relabel the pixels. The pieces share one label, so only their column ranges
    // tell them apart in the label map.
    EXPECT_EQ(b[1]->label, b[0]->label);
}

// The bottom row is as thin as a joint and has uprights on both sides, so only the width keeps it
// whole: from column 0 to column 6 is 6, twice the stroke width of 3.
TEST_F(JointSplittingTest, BodyNoWiderThanTwoStrokesIsNeverCut) {
    draw({"#.....#", "#######"});
    prepare(line_, labels_);
    ASSERT_TRUE(SplitAtBaselineJoints(&pool_, line_, labels_, 3));
    ASSERT_EQ(bodies().size(), 1u);
    EXPECT_EQ(bodies()[0]->xMax, 6);
}

TEST_F(JointSplittingTest, SplittingFailsWhenThePoolRunsOut) {
    draw(joinedBlocks(2));
    prepare(line_, labels_);
    // Uses up the pool with one-column boxes far right of the drawing. The single cut between the
    // two blocks needs one more record, and the pass must report that it got none.
    while (RequestCharacter(&pool_, line_, nullptr, line_->firstChild, Box{100, 1, 100, 0})) {
    }
    EXPECT_FALSE(SplitAtBaselineJoints(&pool_, line_, labels_, 3));
}

TEST_F(JointSplittingTest, GapMarkersGoBetweenBodiesAndPastOverlaps) {
    // Four bodies and two markers make six members. A marker spans from the right edge of one body
    // to the left edge of the next, both included, here 9 to 15.
    emptyLine(60, 20);
    place(0, 10, 9, 0);
    place(15, 12, 24, 2);
    place(20, 11, 40, 1);  // overlaps and reaches 16 columns further
    place(40, 9, 44, 0);   // touches and reaches only 4 further
    ASSERT_TRUE(InsertGapMarkers(&pool_, line_));
    std::vector<ComponentRecord*> m = members();
    ASSERT_EQ(m.size(), 6u);
    ASSERT_TRUE(IsGapMarker(m[1]));
    EXPECT_EQ(m[1]->xMin, 9);
    EXPECT_EQ(m[1]->xMax, 15);
    EXPECT_EQ(m[1]->yMax, 12);
    EXPECT_EQ(m[1]->yMin, 2);
    EXPECT_EQ(Ar(m[1]).kind, 0);
    ASSERT_TRUE(IsGapMarker(m[3]));
    // The bodies overlap, so there is no gap to span, and the marker shrinks to the left body's
    // last column, 24. The last body reaches only from 40 to 44 and gets none.
    EXPECT_EQ(m[3]->xMin, 24);
    EXPECT_EQ(m[3]->xMax, 24);
    EXPECT_FALSE(IsGapMarker(m[5]));
}

TEST_F(JointSplittingTest, MarksMoveInFrontOfTheBodyTheyBelongTo) {
    emptyLine(60, 20);
    ComponentRecord* early = place(0, 18, 1, 17, 0);  // before the first body: stays
    ComponentRecord* a = place(2, 10, 9, 0);
    ComponentRecord* b = place(10, 10, 19, 0);
    ComponentRecord* dot = place(4, 14, 5, 13, 0);  // over a, listed after b
    ComponentRecord* c = place(20, 10, 29, 0);
    ComponentRecord* d = place(30, 10, 39, 0);
    ComponentRecord* late = place(25, 14, 26, 13, 0);  // over c, listed after d
    OrderMarksAmongBodies(line_);
    // The dot lies over columns 4 and 5 of a, so it moves ahead of b and ends up right behind a;
    // late does the same between c and d. The comparison is by pointer: records are relinked, not
    // copied.
    const std::vector<ComponentRecord*> expected = {early, a, dot, b, c, late, d};
    EXPECT_EQ(members(), expected);
}

}  // namespace
}  // namespace alphaline::arabic::testing
