// The skew path's offered operations: nearest neighbours, merging pieces that cross a component, merging
// a neighbour across a small gap, the stacked-below test and the coverage vote.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "skew_offered.h"
#include "skew_test_page.h"

namespace ocr::skew {
namespace {

// A page record with a chain of components given by their boxes (rows from the top), sorted by top.
struct Page : SkewTestPage {
    Page() : SkewTestPage(2000, 2000) {
        page.charWidth = 30;
        page.charHeight = 30;
        page.maxCompHeight = 40;
    }
};

TEST(SkewOffered, UpdateNearestTakesOnlyComponentsSharingOneRange) {
    Page p;
    SkewComp* above = p.Add(100, 50, 129, 79);
    SkewComp* comp = p.Add(100, 100, 129, 129);
    SkewComp* inside = p.Add(110, 110, 120, 120);
    SkewComp* apart = p.Add(300, 300, 320, 320);
    SkewComp* right = p.Add(150, 105, 170, 125);
    CompNeighbours n;
    EXPECT_EQ(UpdateNearest(comp, inside, &n), 0);
    EXPECT_EQ(UpdateNearest(comp, apart, &n), 0);
    EXPECT_EQ(UpdateNearest(comp, above, &n), 1);
    EXPECT_EQ(UpdateNearest(comp, right, &n), 1);
    EXPECT_EQ(n.comp[kAbove], above);
    EXPECT_EQ(n.gap[kAbove], 21);
    EXPECT_EQ(n.comp[kRight], right);
    EXPECT_EQ(n.gap[kRight], 21);
    EXPECT_EQ(n.comp[kBelow], nullptr);
    EXPECT_EQ(n.gap[kBelow], 999);
    CompNeighbours found;
    EXPECT_EQ(FindCompNeighbours(&p.page, comp, &found, false), 1);
    EXPECT_EQ(found.comp[kAbove], above);
    EXPECT_EQ(found.comp[kRight], right);
}

TEST(SkewOffered, PiecesCrossingAComponentMergeUnlessThereAreMoreThanTen) {
    for (int dots : {1, 10, 11}) {
        SCOPED_TRACE(dots);
        Page p;
        SkewComp* comp = p.Add(100, 100, 139, 139);
        for (int k = 0; k < dots; ++k)
            p.Add(102 + 3 * k, 110 + 2 * k, 103 + 3 * k, 111 + 2 * k);
        SkewComp* head = p.page.components;
        EXPECT_EQ(MergeOverlapComponents(&p.page, comp, &head), dots <= 10 ? 1 : 0);
        EXPECT_EQ(p.Count(), dots <= 10 ? 1 : dots + 1);
    }
}

TEST(SkewOffered, TryMergeNeighbourStopsAtAFifthOfTheCharacterWidth) {
    // Two halves of a character, 30 high and 14 wide, 6 or 7 pixels apart (a fifth of 30 is 6).
    for (int gap : {6, 7}) {
        SCOPED_TRACE(gap);
        Page p;
        SkewComp* left = p.Add(100, 100, 113, 129);
        SkewComp* right = p.Add(113 + gap, 100, 126 + gap, 129);
        CompNeighbours n;
        FindCompNeighbours(&p.page, left, &n, false);
        ASSERT_EQ(n.comp[kRight], right);
        SkewComp* head = p.page.components;
        const int merged = TryMergeNeighbour(left, kRight, &n, true, &p.page, 0, 30, 30, 1000, &head);
        EXPECT_EQ(merged, gap <= 6 ? 1 : 0);
        EXPECT_EQ(p.Count(), gap <= 6 ? 1 : 2);
    }
}

TEST(SkewOffered, StackedBelowNeedsAClosePieceOfSize) {
    const SkewBox a{100, 100, 130, 130};
    const SkewBox close{105, 140, 125, 180};
    const SkewBox far{105, 200, 125, 240};
    EXPECT_EQ(StackedBelow(a, close, nullptr, 15, -1), 1);
    EXPECT_EQ(StackedBelow(a, far, nullptr, 15, -1), 0);
    EXPECT_EQ(StackedBelow(a, close, nullptr, 15, 100), 1);
    EXPECT_EQ(StackedBelow(a, close, nullptr, 15, 120), 0);
    const SkewBox beside{300, 150, 320, 170};
    EXPECT_EQ(StackedBelow(a, close, &beside, 15, 100), 1);
}

TEST(SkewOffered, APageWithoutLinesVotesOne) {
    Page p;
    EXPECT_EQ(LineCoverageVote(&p.page), 1);
}

}  // namespace
}  // namespace ocr::skew
