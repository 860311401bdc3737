// Line regrouping by character alignment: lines split by the rows their characters' centres stand in,
// and lines of a group merged when their boxes mostly overlap.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "cjk_steps.h"
#include "tree_builder.h"

namespace ocr {
namespace {

using testing::TreeBuilder;

constexpr std::uint32_t kNeverMergedForTest = 9999;

PackedRect B(int l, int t, int r, int b) {
    return TreeBuilder::Box(l, t, r, b);
}

std::vector<PackedRect> LineBoxes(const OcrNode* group) {
    std::vector<PackedRect> out;
    for (const OcrNode* l = group->firstChild; l != nullptr; l = l->next)
        out.push_back(l->box);
    return out;
}

TEST(CjkRegroup, ALineOfTwoRowsIsSplitIntoTwoLines) {
    TreeBuilder t;
    OcrNode* g = t.Group(B(0, 1000, 1000, 0));
    OcrNode* line = t.Line(g, B(100, 239, 219, 100));
    for (int x : {100, 130, 160, 190}) {
        t.Char(line, B(x, 239, x + 19, 220));  // upper row
        t.Char(line, B(x, 119, x + 19, 100));  // lower row
    }
    ASSERT_EQ(cjk::RegroupLinesByAlignment(t.context()), 1);
    std::vector<PackedRect> boxes = LineBoxes(g);
    ASSERT_EQ(boxes.size(), 2u);
    std::sort(boxes.begin(), boxes.end(), [](PackedRect a, PackedRect b) { return a.top > b.top; });
    EXPECT_EQ(boxes[0], B(100, 239, 209, 220));
    EXPECT_EQ(boxes[1], B(100, 119, 209, 100));
    for (const OcrNode* l = g->firstChild; l != nullptr; l = l->next) {
        EXPECT_EQ(ChildCount(l), 4u);
        for (const OcrNode* c = l->firstChild; c != nullptr && c->next != nullptr; c = c->next)
            EXPECT_LT(c->box.left, c->next->box.left);
    }
}

TEST(CjkRegroup, CharactersFarApartAlongTheRowGoToDifferentLines) {
    struct Case {
        int second;  // left of the second 20-pixel character; the first stands at 100
        std::size_t lines;
    };
    // Centres 79 apart (under 4 heights of 20) stay together, 80 apart part.
    for (const Case c : {Case{179, 1}, Case{180, 2}}) {
        TreeBuilder t;
        OcrNode* g = t.Group(B(0, 1000, 1000, 0));
        OcrNode* line = t.Line(g, B(100, 119, 200, 100));
        t.Char(line, B(100, 119, 119, 100));
        t.Char(line, B(c.second, 119, c.second + 19, 100));
        ASSERT_EQ(cjk::RegroupLinesByAlignment(t.context()), 1);
        EXPECT_EQ(LineBoxes(g).size(), c.lines);
    }
}

TEST(CjkRegroup, LinesMergeOverMoreThanEightyPercentOfTheSmallerArea) {
    struct Case {
        int rows;  // rows the two 100 by 100 lines share
        std::uint32_t value;
        int merged;
    };
    const Case cases[] = {{80, 0, 0}, {81, 0, 1}, {100, kNeverMergedForTest, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        TreeBuilder t;
        OcrNode* g = t.Group(B(0, 1000, 1000, 0));
        OcrNode* a = t.Line(g, B(0, 100, 100, 0));
        t.Char(a, B(0, 100, 100, 0));
        const PackedRect shifted = B(0, 200 - c.rows, 100, 100 - c.rows);
        OcrNode* b = t.Line(g, shifted);
        t.Char(b, shifted);
        b->weight = c.value;
        EXPECT_EQ(cjk::MergeOverlappingLines(t.context(), g), c.merged);
        EXPECT_EQ(LineBoxes(g).size(), c.merged == 1 ? 1u : 2u);
    }
}

}  // namespace
}  // namespace ocr
