// Block merging of the line set-ups: overlap merges, the stroke-shape rules, the gap merge's limits and
// the on-line-time pass.
#include <gtest/gtest.h>

#include "lines_fixture.h"

namespace hwrtest {
namespace {

// A line of one character per rectangle (tree frame), strokes keyed in order.
struct Boxes {
    explicit Boxes(LinesHandle& h, std::vector<TreeRect> rects, uint32_t mode = 1)
        : t(h, std::vector<Stroke>(rects.size(), line_stroke(0, 0, 10, 0)), mode) {
        bListNode* c = t.rec().line->firstChild;
        for (const TreeRect& r : rects) {
            c->set_rect(r);
            c->firstChild->set_rect(r);
            c = c->next;
        }
    }
    int count() { return p::ChildCount(t.rec().line); }
    LineUnderTest t;
};

TEST(BlockMerge, OverlapByArea) {
    LinesHandle h;
    // 10 x 10 boxes sharing 5 columns and all 10 rows: half the smaller box.
    Boxes half(h, {{0, 9, 9, 0}, {5, 9, 14, 0}});
    EXPECT_EQ(p::MergeBlockByOverlapArea(half.t.rec()), 1);
    EXPECT_EQ(half.count(), 1);
    Boxes less(h, {{0, 9, 9, 0}, {6, 9, 15, 0}});
    EXPECT_EQ(p::MergeBlockByOverlapArea(less.t.rec()), 0);
    EXPECT_EQ(less.count(), 2);
    // Two boxes over the whole coordinate range (the diagonals of the page): twice the shared area is 2^31,
    // past a 32-bit integer, and the pair still merges.
    Boxes whole(h, {{0, 32767, 32767, 0}, {0, 32767, 32767, 0}});
    EXPECT_EQ(p::MergeBlockByOverlapArea(whole.t.rec()), 1);
    EXPECT_EQ(whole.count(), 1);
}

TEST(BlockMerge, OverlapInColumnsDependsOnThePageAndType) {
    LinesHandle chinese;
    Boxes one(chinese, {{0, 9, 9, 0}, {9, 9, 18, 0}});
    EXPECT_EQ(p::MergeBlockByOverlapX(one.t.rec()), 0);  // one shared column is not half the narrower box
    Boxes wordPage(chinese, {{0, 9, 9, 0}, {9, 9, 18, 0}}, 5);
    EXPECT_EQ(p::MergeBlockByOverlapX(wordPage.t.rec()), 1);
    LinesHandle letters(0x7);
    Boxes noChinese(letters, {{0, 9, 9, 0}, {9, 9, 18, 0}});
    EXPECT_EQ(p::MergeBlockByOverlapX(noChinese.t.rec()), 1);
}

TEST(BlockMerge, GapMergeLeavesLongLinesAlone) {
    LinesHandle h;
    std::vector<TreeRect> seven;
    for (int i = 0; i < 7; ++i)
        seven.push_back({static_cast<int16_t>(100 * i), 80, static_cast<int16_t>(100 * i + 4), 70});
    Boxes b(h, seven);
    b.t.rec().charSize = 100;
    EXPECT_EQ(p::MergeBlockByGap(b.t.rec()), 0);
    EXPECT_EQ(b.count(), 7);
}

TEST(BlockMerge, ThreeStrokesWrittenMiddleFirstBecomeOneCharacter) {
    const std::vector<Stroke> strokes = {line_stroke(100, 0, 110, 300), line_stroke(60, 180, 40, 280),
                                         line_stroke(150, 180, 170, 280)};
    for (const bool vertical : {false, true}) {
        LinesHandle h;
        LineUnderTest t(h, strokes);
        p::LineParam& rec = t.rec();
        p::SortChar(rec.tree, rec.line, 1);
        if (vertical) rec.line->parent->key = 0x3E90000;
        EXPECT_EQ(p::MergeBlockBySpecailCase(rec), vertical ? 0 : 1);
        EXPECT_EQ(p::ChildCount(rec.line), vertical ? 3 : 1);
    }
}

TEST(BlockMerge, OnLineTimeJoinsADotBelowATallStrokeAndKeepsANewRunApart) {
    LinesHandle h;
    {
        // A character, a tall narrow stroke, then a dot below and to the left of it.
        LineUnderTest t(
            h, {line_stroke(0, 0, 200, 300), line_stroke(400, 0, 410, 300), line_stroke(360, 330, 380, 345)});
        EXPECT_EQ(p::MergeBlockByOverlapX_OnLineTime(t.rec()), 1);
        ASSERT_EQ(p::ChildCount(t.rec().line), 2);
        EXPECT_EQ(p::ChildCount(t.rec().line->firstChild->next), 2);
    }
    {
        // Two pieces written one above the other merge; written far back to the left they stay apart.
        LineUnderTest t(h, {line_stroke(1000, 0, 1200, 100), line_stroke(1000, 140, 1200, 240),
                            line_stroke(0, 0, 200, 240)});
        p::MergeBlockByOverlapX_OnLineTime(t.rec());
        ASSERT_EQ(p::ChildCount(t.rec().line), 2);
        EXPECT_EQ(p::ChildCount(t.rec().line->firstChild), 2);
    }
}

}  // namespace
}  // namespace hwrtest
