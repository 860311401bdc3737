// Wide character cells of CJK lines cut at the valleys of the page bitmap.
#include <gtest/gtest.h>

#include <vector>

#include "cjk_steps.h"
#include "test_pages.h"
#include "tree_builder.h"

namespace ocr {
namespace {

using testing::TestPage;
using testing::TreeBuilder;

constexpr int kPageH = 100;

// A character of the page in node rows (from the bottom) with its ink, rows 40..59 from the top.
OcrNode* Glyph(TreeBuilder& t, TestPage& page, OcrNode* line, int left, int right) {
    page.Ink(left, 40, right, 59);
    return t.Char(line, TreeBuilder::Box(left, kPageH - 1 - 40, right, kPageH - 1 - 59));
}

std::vector<int> Lefts(const OcrNode* line) {
    std::vector<int> out;
    for (const OcrNode* c = line->firstChild; c != nullptr; c = c->next)
        out.push_back(c->box.left);
    return out;
}

class SplitWideCellsTest : public ::testing::Test {};

TEST_F(SplitWideCellsTest, ATwoCharacterCellIsCutAtItsValleyInReadingOrder) {
    struct Case {
        bool neighbours;
        std::vector<int> lefts;
    };
    // Two 20-pixel glyphs joined by a one-row bar at columns 120..121; neighbours 3 pixels away on both
    // sides. Without neighbours (the line holds the cell alone) nothing is cut.
    for (const Case& c : {Case{true, {77, 100, 120, 144}}, Case{false, {100}}}) {
        TestPage page(300, kPageH);
        TreeBuilder t;
        OcrNode* g = t.Group(TreeBuilder::Box(0, kPageH - 1, 299, 0));
        OcrNode* line = t.Line(g, TreeBuilder::Box(77, 59, 163, 40));
        if (c.neighbours) Glyph(t, page, line, 77, 96);
        page.Ink(100, 40, 119, 59);
        page.Ink(120, 50, 121, 50);
        page.Ink(122, 40, 141, 59);
        t.Char(line, TreeBuilder::Box(100, kPageH - 1 - 40, 141, kPageH - 1 - 59));
        if (c.neighbours) Glyph(t, page, line, 144, 163);
        ASSERT_EQ(cjk::SplitWideCells(t.context(), page.image()), 1);
        EXPECT_EQ(Lefts(line), c.lefts);
        if (c.neighbours) {
            const OcrNode* left = line->firstChild->next;
            EXPECT_EQ(left->box.right, 120);
            EXPECT_EQ(left->next->box.right, 141);
        }
    }
}

TEST(ColumnInkExtent, MeasuresFromLowestToHighestInkAndFullHeightWhenBlank) {
    TestPage page(64, 20);
    page.Ink(2, 5, 2, 9);  // rows 10..14 from the bottom
    page.Ink(3, 0, 3, 0);  // the top row only
    std::vector<std::uint16_t> extent(3);
    cjk::ColumnInkExtent(64, page.image().bits, 2, 0, 4, 19, extent.data(), false);
    EXPECT_EQ(extent, (std::vector<std::uint16_t>{5, 1, 20}));
}

}  // namespace
}  // namespace ocr
