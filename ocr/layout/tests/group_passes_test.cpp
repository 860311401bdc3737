// The group passes: joining one row, absorbing and merging groups, turning by shape, splitting at gaps,
// cutting lines and pruning.
#include <gtest/gtest.h>

#include <vector>

#include "ocrlayout/doc_analysis.h"
#include "ocrlayout/group_passes.h"
#include "ocrlayout/layout_nodes.h"
#include "ocrlayout/line_grouping.h"
#include "tree_builder.h"

namespace ocr {
namespace {

using testing::TreeBuilder;

// Exercises the passes that join, absorb, merge, turn, split and prune groups, each called alone
// on a small hand-built tree. Because no earlier stage has run, a test must first fit the boxes
// and set the measures that the pass reads: cand.codes[0] holds the gap between lines and
// cand.codes[1] the gap between characters. Boxes are inclusive and rows grow upward. The passes
// change the tree in place, so the tests list its groups again afterwards.
PackedRect B(int l, int t, int r, int b) {
    return TreeBuilder::Box(l, t, r, b);
}

// Owns the image some passes take beside the tree; the size matters to tests whose groups reach
// beyond column 1000.
struct Page {
    explicit Page(int w = 1000, int h = 1000) { OcrImageCreate(&image, w, h, 1, 300, 300); }
    ~Page() { OcrImageRelease(&image); }
    OcrImage image{};
};

// A group of `lines` lines `size` high, `gap` apart, of `chars` characters from (left, top); its box
// fitted and its measures set as GroupLines leaves them.
OcrNode* Paragraph(TreeBuilder& t, int left, int top, int lines, int size, int gap, int chars = 8) {
    // Starts as a single point, since the real box is fitted from the lines once they have been
    // added.
    OcrNode* g = t.Group(B(left, top, left, top), static_cast<std::uint16_t>(size));
    for (int k = 0; k < lines; ++k)
        t.TextLine(g, left, top - k * (size + gap), chars, size, size / 4);
    UpdateGroupRange(g);
    // A single line has no gap below it, so its line gap is 0.
    g->cand.codes[0] = static_cast<std::uint16_t>(lines > 1 ? gap : 0);
    g->cand.codes[1] = static_cast<std::uint16_t>(size / 4);
    return g;
}

TEST(GroupPasses, GapLimitBySizeSteps) {
    // The factor falls as the gap grows: 15 * 17 = 255, 24 * 16 = 384, 40 * 14 = 560 and 60 * 12 =
    // 720. In the last case the gap 3 is raised to the second argument, 10, and 10 * 17 = 170.
    struct Case {
        int gap, limit;
    } cases[] = {{15, 255}, {24, 384}, {40, 560}, {60, 720}, {3, 170}};
    for (const Case& c : cases)
        EXPECT_EQ(GapLimitBySize(c.gap, 10), c.limit) << c.gap;
}

TEST(GroupPasses, TurnByShapeTurnsATallOneLineGroup) {
    struct Case {
        int height;
        bool turned;
    } cases[] = {{200, true}, {30, false}};
    for (const Case& c : cases) {
        TreeBuilder t;
        Page page;
        // The box is 20 columns wide, so the two cases are ten times and one and a half times as
        // tall as wide. With height 200 it runs from row 800 down to 601.
        OcrNode* g = t.Group(B(100, 800, 119, 800 - c.height + 1));
        OcrNode* l = t.Line(g, g->box);
        t.Char(l, g->box);
        EXPECT_EQ(TurnByShape(t.tree(), page.image), c.turned ? 1 : 0) << c.height;
        EXPECT_EQ(g->orient, c.turned ? 1 : 0) << c.height;
        // The line must turn together with its group, or the two would be read in different
        // directions.
        EXPECT_EQ(l->orient, g->orient);
    }
}

TEST(GroupPasses, JoinOneRowGroupLinesMakesOneLine) {
    TreeBuilder t;
    OcrNode* g = t.Group(B(0, 500, 299, 481), 20);
    // The pieces are added out of order, at 200, 0 and 100, so joining has to sort the characters
    // by column and not just chain the lists.
    t.TextLine(g, 200, 500, 4, 20, 5);
    t.TextLine(g, 0, 500, 4, 20, 5);
    t.TextLine(g, 100, 500, 3, 20, 5);
    ASSERT_EQ(JoinOneRowGroupLines(t.tree(), 20), 1);
    ASSERT_EQ(ChildCount(g), 1u);
    OcrNode* line = g->firstChild;
    EXPECT_EQ(ChildCount(line), 11u);
    // The right edge is that of the last character, 200 + 4 * 25 - 5 - 1 = 294, and not the
    // group's original 299.
    EXPECT_EQ(line->box, B(0, 500, 294, 481));
    // Starts below the first column, 0, so that the strict comparison also holds for the first
    // character.
    int left = -1;
    for (const OcrNode* c = line->firstChild; c != nullptr; c = c->next) {
        EXPECT_GT(c->box.left, left);
        left = c->box.left;
    }
}

TEST(GroupPasses, AbsorbGroupsTakesALineFragmentButNeverALargerGroup) {
    {
        TreeBuilder t;
        Page page;
        // G's first line is short, so a fragment 10 pixels right of it lies inside G's box.
        OcrNode* g = t.Group(B(100, 800, 100, 800), 20);
        t.TextLine(g, 100, 800, 6, 20, 5);
        t.TextLine(g, 100, 770, 12, 20, 5);
        t.TextLine(g, 100, 740, 12, 20, 5);
        UpdateGroupRange(g);
        g->cand.codes[0] = 10;
        // One line on the first row, 18 of its 20 rows shared, no column shared.
        OcrNode* h = t.Group(B(254, 798, 303, 779), 20);
        t.TextLine(h, 254, 798, 2, 20, 10);
        ASSERT_EQ(RectGap(g->firstChild->box, h->firstChild->box, 0), 10);
        ASSERT_EQ(AbsorbGroups(t.tree(), 20, page.image), 1);
        ASSERT_EQ(t.Groups().size(), 1u);
        // The fragment becomes a fourth line of the group; it is not joined to the line it stands
        // beside.
        EXPECT_EQ(ChildCount(g), 4u);
    }
    {
        TreeBuilder t;
        Page page;
        // Lies wholly inside the large group and is created first, so the result must depend on
        // size and not on which group came first.
        OcrNode* small = Paragraph(t, 100, 800, 2, 20, 10);
        OcrNode* large = Paragraph(t, 90, 810, 3, 20, 10, 12);
        ASSERT_GT((large->box.right - large->box.left) * (large->box.top - large->box.bottom),
                  (small->box.right - small->box.left) * (small->box.top - small->box.bottom));
        // The large group may take the small one, never the other way round.
        AbsorbGroups(t.tree(), 20, page.image);
        ASSERT_EQ(t.Groups().size(), 1u);
        EXPECT_EQ(t.tree()->firstGroup, large);
    }
}

// The line gaps are 12 and 14. A distance of 20 is under twice the smaller one, 24, so the
// paragraphs merge. A distance of 28 is over 24 and only equals twice the larger one, and they
// stay apart.
TEST(GroupPasses, StackedParagraphsMergeWithinTwiceTheLineGap) {
    struct Case {
        int gap;
        std::size_t groups;
    } cases[] = {{20, 1}, {28, 2}};
    for (const Case& c : cases) {
        TreeBuilder t;
        Page page;
        OcrNode* upper = Paragraph(t, 100, 900, 3, 30, 12, 10);
        upper->cand.codes[0] = 12;
        const int top = upper->box.bottom - c.gap;
        OcrNode* lower = Paragraph(t, 120, top, 3, 30, 14, 10);
        lower->cand.codes[0] = 14;
        // With 1 as the last argument RectGap measures between rows, with 0 between columns. It is
        // the difference of the facing edges, so 787 to 767 counts as 20.
        ASSERT_EQ(RectGap(upper->box, lower->box, 1), c.gap);
        MergeNeighbourGroups(t.tree(), 20, page.image);
        EXPECT_EQ(t.Groups().size(), c.groups) << c.gap;
    }
}

TEST(GroupPasses, SplitGroupAtGapCutsTwoColumnsApart) {
    TreeBuilder t;
    OcrNode* g = t.Group(B(0, 0, 0, 0), 30);
    for (int k = 0; k < 4; ++k) {
        const int top = 900 - k * 40;
        // Each row is already two lines, one per column, so the cut separates whole lines and
        // divides none.
        OcrNode* left = t.Line(g, B(100, top, 399, top - 29));
        OcrNode* right = t.Line(g, B(600, top, 899, top - 29));
        for (int x = 0; x < 10; ++x) {
            t.Char(left, B(100 + x * 30, top, 121 + x * 30, top - 29));
            t.Char(right, B(600 + x * 30, top, 621 + x * 30, top - 29));
        }
        UpdateLineRange(left, 1);
        UpdateLineRange(right, 1);
    }
    // Must follow the line updates, because the group's box is built from the boxes of its lines.
    UpdateGroupRange(g);
    // These match the drawing: rows 40 apart and 30 high leave 10, and characters 30 apart and 22
    // wide leave 8.
    g->cand.codes[0] = 10;
    g->cand.codes[1] = 8;
    ASSERT_EQ(SplitGroupAtGap(t.tree(), g, 10), 1);
    std::vector<OcrNode*> groups = t.Groups();
    ASSERT_EQ(groups.size(), 2u);
    for (OcrNode* part : groups) {
        EXPECT_EQ(ChildCount(part), 4u);
        // Column 500 lies in the empty strip between 399 and 600, so a part that crosses it would
        // hold lines of both columns.
        EXPECT_TRUE(part->box.right < 500 || part->box.left > 500);
    }
}

TEST(GroupPasses, SplitLineAtRefusesALineItCannotCut) {
    TreeBuilder t;
    OcrNode* g = t.Group(B(0, 100, 300, 81));
    OcrNode* line = t.Line(g, B(90, 100, 300, 81));
    t.Char(line, B(90, 100, 130, 81));
    t.Char(line, B(140, 100, 300, 81));
    OcrNode* a = nullptr;
    OcrNode* b = nullptr;
    // Column 100 runs through the first character, 90 to 130, and no character lies wholly left of
    // it. The refusal is 2, with both outputs still null and the line still whole in its group.
    EXPECT_EQ(SplitLineAt(t.tree(), &a, &b, line, 100, 0), 2);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(b, nullptr);
    EXPECT_EQ(ChildCount(line), 2u);
    EXPECT_EQ(line->box, B(90, 100, 300, 81));
    EXPECT_EQ(ChildCount(g), 1u);
}

TEST(GroupPasses, PruneGroupsKeepsTheSeventyLargest) {
    TreeBuilder t;
    // The last group ends at column 7494, so the default page would be too narrow.
    Page page(8000, 1000);
    for (int i = 0; i < 75; ++i) {
        OcrNode* g = t.Group(B(i * 100, 900, i * 100 + 20 + i, 826), 10);
        for (int k = 0; k < 5; ++k)
            t.Line(g, B(i * 100, 900 - k * 15, i * 100 + 20 + i, 891 - k * 15));
    }
    ASSERT_EQ(PruneGroups(t.tree(), 5, 10, 10, page.image), 1);
    std::vector<OcrNode*> groups = t.Groups();
    ASSERT_EQ(groups.size(), 70u);
    for (const OcrNode* g : groups) {
        // The groups differ in width alone, by 20 + i. Dropping the five narrowest, 20 to 24,
        // leaves 25 as the smallest. Seventy is also the number of entries a layout table accepts.
        EXPECT_GE(g->box.right - g->box.left, 25);
        EXPECT_EQ(g->weight, 5u);
    }
}

TEST(GroupPasses, PruneGroupsKeepsOneLargeCharacterAndDropsSpecks) {
    TreeBuilder t;
    Page page;
    OcrNode* text = Paragraph(t, 100, 900, 5, 20, 10);
    // One character of 40 by 40 pixels, twice the text size, is enough to keep a group that has a
    // single line.
    OcrNode* big = t.Group(B(500, 300, 539, 261), 40);
    t.Char(t.Line(big, big->box), big->box);
    // Two marks of 3 by 3 pixels, far below the text size of 20.
    OcrNode* specks = t.Group(B(700, 300, 709, 297), 4);
    OcrNode* speckLine = t.Line(specks, specks->box);
    t.Char(speckLine, B(700, 300, 702, 298));
    t.Char(speckLine, B(707, 299, 709, 297));
    PruneGroups(t.tree(), 5, 20, 20, page.image);
    std::vector<OcrNode*> groups = t.Groups();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0], text);
    EXPECT_EQ(groups[1], big);

    TreeBuilder single;
    // The same small box as the specks above, but as the tree's sole group it must survive, so
    // pruning does not empty the page.
    OcrNode* only = single.Group(B(700, 300, 709, 297), 4);
    single.Char(single.Line(only, only->box), B(700, 300, 702, 298));
    PruneGroups(single.tree(), 5, 20, 20, page.image);
    EXPECT_EQ(single.Groups().size(), 1u);
}

}  // namespace
}  // namespace ocr
