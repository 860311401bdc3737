// The gutter splits of the layout: cutting a block at a level and undoing it, a horizontal block cut at
// the gutter under its heading, and a vertical section whose spanning group is cut at the gutter, kept
// whole, or split off into a section of its own.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ocrlayout/layout_entries.h"
#include "ocrlayout/layout_nodes.h"
#include "ocrlayout/layout_passes.h"
#include "tree_builder.h"

namespace ocr {
namespace {

using testing::TreeBuilder;

PackedRect B(int l, int t, int r, int b) {
    return TreeBuilder::Box(l, t, r, b);
}

struct Tables {
    Tables() {
        std::memset(sections, 0, sizeof(sections));
        std::memset(blocks, 0, sizeof(blocks));
        NewEntry(sections, &sectionCount, nullptr, nullptr, nullptr);
        NewEntry(blocks, &blockCount, &sections[1], nullptr, nullptr);
    }
    // Puts groups into block 1 of section 1 in the given order.
    void Fill(OcrNodeList* tree, const std::vector<OcrNode*>& groups) {
        for (auto it = groups.rbegin(); it != groups.rend(); ++it)
            AddGroupToEntry(tree, blocks, 1, *it);
        EntryBoxFromChildren(&sections[1]);
    }
    LayoutEntry sections[kLayoutTableSlots];
    LayoutEntry blocks[kLayoutTableSlots];
    std::int32_t sectionCount = 0, blockCount = 0;
};

std::vector<const OcrNode*> GroupsOf(const LayoutEntry* block) {
    std::vector<const OcrNode*> out;
    for (const OcrNode* g = block->firstGroup; g != nullptr; g = g->next)
        out.push_back(g);
    return out;
}

int LinesOf(const OcrNode* g) {
    int n = 0;
    for (const OcrNode* l = g->firstChild; l != nullptr; l = l->next)
        ++n;
    return n;
}

// A group of `lines` lines of characters 20 pixels high, 30 pixels apart, each line made of runs
// {left, count} of characters 20 wide and 5 apart.
OcrNode* Group(TreeBuilder& t, int top, int lines, std::vector<std::pair<int, int>> runs,
               std::uint16_t orient = 0) {
    OcrNode* g = t.Group(B(runs[0].first, top, runs[0].first, top), 20, orient);
    for (int k = 0; k < lines; ++k) {
        const int y = top - 30 * k;
        OcrNode* line = t.Line(g, B(runs[0].first, y, runs[0].first, y - 19));
        for (auto [left, count] : runs)
            for (int c = 0; c < count; ++c)
                t.Char(line, B(left + 25 * c, y, left + 25 * c + 19, y - 19));
        UpdateLineRange(line, 1);
    }
    UpdateGroupRange(g);
    SetGroupTitleMark(g, kGroupText);
    return g;
}

TEST(LayoutGutters, ABlockCutAtALevelIsMergedBackInOrder) {
    struct Case {
        int level;
        bool byBottom;
        int moved;  // groups in the new block; 0: nothing cut
    };
    const Case cases[] = {
        {560, true, 2},   // bottoms 551 and 251 lie below
        {560, false, 1},  // only the top 300 lies below
        {200, true, 0},   // nothing below
        {1000, true, 0},  // everything below: the block would be emptied, so nothing is cut
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        TreeBuilder t;
        Tables tb;
        std::vector<OcrNode*> groups;
        for (int top : {900, 600, 300})
            groups.push_back(Group(t, top, 2, {{100, 10}}));
        tb.Fill(t.tree(), groups);
        LayoutEntry* e = &tb.blocks[1];
        const int r = SplitBlockAtLevel(t.tree(), e, tb.blocks, &tb.blockCount, c.level, c.byBottom);
        if (c.moved == 0) {
            EXPECT_EQ(r, 0);
            EXPECT_EQ(tb.blockCount, 1);
            EXPECT_EQ(MergeBlocksUpTo(e, nullptr, &tb.blockCount), 0);
            continue;
        }
        ASSERT_EQ(r, 1);
        ASSERT_EQ(tb.blockCount, 2);
        const LayoutEntry* made = &tb.blocks[2];
        EXPECT_EQ(e->next, made);
        EXPECT_EQ(made->parent, &tb.sections[1]);
        EXPECT_EQ(made->state, 2);
        const auto low = GroupsOf(made);
        ASSERT_EQ(static_cast<int>(low.size()), c.moved);
        EXPECT_EQ(low.back(), groups.back());
        EXPECT_EQ(e->box.bottom, groups[3 - c.moved - 1]->box.bottom);
        EXPECT_EQ(MergeBlocksUpTo(e, nullptr, &tb.blockCount), 1);
        EXPECT_EQ(tb.blockCount, 1);
        EXPECT_EQ(e->next, nullptr);
        EXPECT_EQ(GroupsOf(e), (std::vector<const OcrNode*>{groups[0], groups[1], groups[2]}));
    }
}

TEST(LayoutGutters, AHorizontalBlockIsCutUnderItsHeadingAtANarrowGutter) {
    struct Case {
        int rightColumn;  // left edge of the right column; the left one ends at 344
        int blocks;
    };
    // Gutters of 47 pixels (between 0.8 and 5 character sizes) and of 121 (over 5).
    for (const Case c : {Case{390, 3}, Case{464, 1}}) {
        SCOPED_TRACE(c.rightColumn);
        TreeBuilder t;
        Tables tb;
        OcrNode* heading = Group(t, 1000, 1, {{100, 28}});
        OcrNode* left = Group(t, 900, 3, {{100, 10}});
        OcrNode* right = Group(t, 900, 3, {{c.rightColumn, 10}});
        tb.Fill(t.tree(), {heading, left, right});
        const int r = SplitBlocksAtGutter(t.tree(), 1, tb.sections, tb.blocks, &tb.blockCount);
        ASSERT_EQ(tb.blockCount, c.blocks);
        if (c.blocks == 1) {
            EXPECT_EQ(r, 2);
            EXPECT_EQ(GroupsOf(&tb.blocks[1]).size(), 3u);
            continue;
        }
        EXPECT_EQ(r, 1);
        std::vector<std::vector<const OcrNode*>> seen;
        for (const LayoutEntry* b = tb.sections[1].firstChild; b != nullptr; b = b->next)
            seen.push_back(GroupsOf(b));
        EXPECT_EQ(seen, (std::vector<std::vector<const OcrNode*>>{{heading}, {left}, {right}}));
    }
}

// A vertical section: a spanning group over two side-by-side columns 66 pixels apart (the left one ends
// at 394, the right one starts at 460).
struct VerticalPage {
    explicit VerticalPage(std::vector<std::vector<std::pair<int, int>>> spanLines) {
        span = t.Group(B(100, 1000, 100, 1000), 20, 1);
        for (std::size_t k = 0; k < spanLines.size(); ++k) {
            const int y = 1000 - 30 * static_cast<int>(k);
            OcrNode* line = t.Line(span, B(100, y, 100, y - 19));
            for (auto [left, count] : spanLines[k])
                for (int c = 0; c < count; ++c)
                    t.Char(line, B(left + 25 * c, y, left + 25 * c + 19, y - 19));
            UpdateLineRange(line, 1);
        }
        UpdateGroupRange(span);
        SetGroupTitleMark(span, kGroupTitle);
        left = Group(t, 800, 3, {{100, 12}}, 1);
        right = Group(t, 800, 3, {{460, 12}}, 1);
        tb.Fill(t.tree(), {span, left, right});
    }
    int Split() {
        return SplitVerticalSectionAtGap(t.tree(), 1, tb.sections, &tb.sectionCount, tb.blocks,
                                         &tb.blockCount);
    }
    TreeBuilder t;
    Tables tb;
    OcrNode* span;
    OcrNode* left;
    OcrNode* right;
};

TEST(LayoutGutters, AVerticalSpanningGroupWideOpenAtTheCutIsCutInTwo) {
    VerticalPage page({{{100, 12}, {460, 12}}, {{100, 12}, {460, 12}}});
    ASSERT_EQ(page.Split(), 1);
    // Each column's section holds its column and its half of the spanning group, which keeps its title mark.
    ASSERT_EQ(page.tb.sectionCount, 2);
    for (int s = 1; s <= 2; ++s) {
        const LayoutEntry* block = page.tb.sections[s].firstChild;
        ASSERT_NE(block, nullptr);
        const auto groups = GroupsOf(block);
        ASSERT_EQ(groups.size(), 2u);
        const bool leftSide = groups[0]->box.right < 420;
        for (const OcrNode* g : groups) {
            EXPECT_EQ(g->box.right < 420, leftSide);
            if (g != page.left && g != page.right) {
                EXPECT_EQ(GroupTitleMark(g), kGroupTitle);
                EXPECT_EQ(LinesOf(g), 2);
            }
        }
    }
}

TEST(LayoutGutters, AVerticalSpanningGroupWithALineAcrossTheCutIsRestored) {
    // The second line's first character lies across x = 394.
    VerticalPage page({{{100, 12}, {460, 12}}, {{385, 1}, {460, 12}}});
    const PackedRect box = page.span->box;
    EXPECT_EQ(page.Split(), 2);
    EXPECT_EQ(page.tb.sectionCount, 1);
    const auto groups = GroupsOf(&page.tb.blocks[1]);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0], page.span);
    // The first line, cut before the second stopped the cutting, comes back as its two pieces.
    EXPECT_EQ(LinesOf(page.span), 3);
    EXPECT_EQ(page.span->box, box);
    int characters = 0;
    for (const OcrNode* l = page.span->firstChild; l != nullptr; l = l->next)
        for (const OcrNode* c = l->firstChild; c != nullptr; c = c->next)
            ++characters;
    EXPECT_EQ(characters, 37);
    EXPECT_EQ(page.span->firstChild->firstChild->box.left, 100);
}

TEST(LayoutGutters, AVerticalSectionWhoseSpanningGroupCannotBeCutIsSplitAtTheGutter) {
    // Character gaps of 6 pixels at the cut, far under 0.9 of the columns' 66.
    VerticalPage page({{{100, 27}}, {{100, 27}}});
    EXPECT_EQ(page.Split(), 2);
    // The spanning group lies above the gutter: it goes to a section of its own, and the columns, side by
    // side in the first block, are parted into two more; every piece is an upper part (state 1).
    ASSERT_EQ(page.tb.sectionCount, 3);
    std::vector<std::vector<const OcrNode*>> chain;
    for (const LayoutEntry* s = &page.tb.sections[1]; s != nullptr; s = s->next) {
        chain.push_back(GroupsOf(s->firstChild));
        EXPECT_EQ(s->state, 1);
        EXPECT_EQ(s->firstChild->state, 1);
    }
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_EQ(chain[1], (std::vector<const OcrNode*>{page.span}));
    EXPECT_EQ(chain[0].size() + chain[2].size(), 2u);
}

}  // namespace
}  // namespace ocr
