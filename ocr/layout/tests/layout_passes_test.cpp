// The block and section passes of the layout: merging a row and splitting it by columns, the reading
// order inside a section, dropping noise and loose groups, merging and placing loose groups, and the whole
// layout of a heading over two columns.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ocrlayout/doc_analysis.h"
#include "ocrlayout/layout_entries.h"
#include "ocrlayout/layout_nodes.h"
#include "ocrlayout/layout_passes.h"
#include "ocrlayout/line_grouping.h"
#include "tree_builder.h"

namespace ocr {
namespace {

using testing::TreeBuilder;

PackedRect B(int l, int t, int r, int b) {
    return TreeBuilder::Box(l, t, r, b);
}

struct Page {
    Page() { OcrImageCreate(&image, 2000, 2000, 1, 300, 300); }
    ~Page() { OcrImageRelease(&image); }
    OcrImage image{};
};

struct Tables {
    Tables() {
        std::memset(sections, 0, sizeof(sections));
        std::memset(blocks, 0, sizeof(blocks));
    }
    LayoutEntry sections[kLayoutTableSlots];
    LayoutEntry blocks[kLayoutTableSlots];
    std::int32_t sectionCount = 0, blockCount = 0;
    int LiveSections() const {
        int n = 0;
        for (int i = 1; i <= sectionCount; ++i)
            if (sections[i].firstChild != nullptr) ++n;
        return n;
    }
};

OcrNode* Paragraph(TreeBuilder& t, int left, int top, int lines, int size, int chars = 8) {
    OcrNode* g = t.Group(B(left, top, left, top), static_cast<std::uint16_t>(size));
    for (int k = 0; k < lines; ++k)
        t.TextLine(g, left, top - k * (size * 3 / 2), chars, size, size / 4);
    UpdateGroupRange(g);
    g->cand.codes[0] = static_cast<std::uint16_t>(lines > 1 ? size / 2 : 0);
    SetGroupTitleMark(g, kGroupText);
    return g;
}

TEST(LayoutPasses, ARowIsMergedThenSplitIntoColumnsOfOneSection) {
    TreeBuilder t;
    Tables tb;
    Paragraph(t, 100, 900, 4, 20);
    Paragraph(t, 900, 900, 4, 20);
    ASSERT_EQ(BuildBlocks(t.tree(), tb.sections, &tb.sectionCount, tb.blocks, &tb.blockCount, 5), 0);
    ASSERT_EQ(tb.LiveSections(), 2);
    MergeNearBlocks(t.tree(), 20, tb.sections, tb.blocks, &tb.blockCount, nullptr);
    ASSERT_EQ(tb.LiveSections(), 1);
    LayoutEntry* section = tb.sections[1].firstChild != nullptr ? &tb.sections[1] : &tb.sections[2];
    EXPECT_EQ(EntryBlockCount(section), 1);
    EXPECT_EQ(SplitBlocksByColumn(t.tree(), section, nullptr, tb.blocks, &tb.blockCount), 0);
    ASSERT_EQ(EntryBlockCount(section), 2);
    for (const LayoutEntry* b = section->firstChild; b != nullptr; b = b->next)
        EXPECT_EQ(EntryGroupCount(b), 1);
}

TEST(LayoutPasses, ANarrowOneLineBlockIsNotMerged) {
    TreeBuilder t;
    Tables tb;
    Paragraph(t, 100, 900, 4, 20);
    Paragraph(t, 900, 900, 1, 20, 1);  // 20 wide, 20 high
    BuildBlocks(t.tree(), tb.sections, &tb.sectionCount, tb.blocks, &tb.blockCount, 5);
    ASSERT_EQ(tb.LiveSections(), 2);
    MergeNearBlocks(t.tree(), 20, tb.sections, tb.blocks, &tb.blockCount, nullptr);
    EXPECT_EQ(tb.LiveSections(), 2);
}

TEST(LayoutPasses, BlocksSharingARowAreReadInTheDirectionOfTheLines) {
    Tables tb;
    Page page;
    NewEntry(tb.sections, &tb.sectionCount, nullptr, nullptr, nullptr);
    LayoutEntry* s = &tb.sections[1];
    for (int k = 0; k < 3; ++k)
        NewEntry(tb.blocks, &tb.blockCount, s, k > 0 ? &tb.blocks[k] : nullptr, nullptr);
    tb.blocks[1].box = B(600, 900, 900, 800);  // right, highest
    tb.blocks[2].box = B(100, 895, 400, 801);  // left, on the same row, a little lower
    tb.blocks[3].box = B(100, 700, 900, 600);  // below both
    SortEntryList(s, s->firstChild, page.image);
    std::vector<std::uint32_t> order;
    for (const LayoutEntry* b = s->firstChild; b != nullptr; b = b->next)
        order.push_back(b->index);
    EXPECT_EQ(order, (std::vector<std::uint32_t>{2, 1, 3}));
    // A right-to-left page reads the row right first.
    SortEntryList(s, s->firstChild, page.image, true);
    order.clear();
    for (const LayoutEntry* b = s->firstChild; b != nullptr; b = b->next)
        order.push_back(b->index);
    EXPECT_EQ(order, (std::vector<std::uint32_t>{1, 2, 3}));
}

TEST(LayoutPasses, NoiseSectionsAndLooseGroupsAreDropped) {
    TreeBuilder t;
    Tables tb;
    OcrNode* lone = t.Group(B(100, 900, 119, 881), 20);
    t.Char(t.Line(lone, lone->box), lone->box);
    Paragraph(t, 100, 700, 2, 20);
    SetGroupTitleMark(lone, kGroupText);
    BuildBlocks(t.tree(), tb.sections, &tb.sectionCount, tb.blocks, &tb.blockCount, 5);
    ASSERT_EQ(tb.LiveSections(), 2);
    DropNoiseSections(t.tree(), tb.sections, tb.sectionCount, 20);
    EXPECT_EQ(tb.LiveSections(), 1);

    TreeBuilder loose;
    OcrNode* tall = loose.Group(B(100, 900, 129, 700), 20);
    OcrNode* tallLine = loose.Line(tall, tall->box);
    for (int k = 0; k < 3; ++k)
        loose.Char(tallLine, B(100 + k * 10, 900, 108 + k * 10, 700));
    OcrNode* two = Paragraph(loose, 400, 900, 2, 20);
    PruneLooseGroups(loose.tree(), 20);
    std::vector<OcrNode*> left = loose.Groups();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0], two);
}

TEST(LayoutPasses, LooseGroupsCloserThanTheirSizeMerge) {
    struct Case {
        bool sectionBetween;
        std::size_t groups;
    } cases[] = {{false, 1}, {true, 2}};
    for (const Case& c : cases) {
        TreeBuilder t;
        Tables tb;
        OcrNode* upper = Paragraph(t, 100, 900, 1, 20);
        Paragraph(t, 100, 870, 1, 20);  // 10 pixels below
        if (c.sectionBetween) {
            NewEntry(tb.sections, &tb.sectionCount, nullptr, nullptr, nullptr);
            NewEntry(tb.blocks, &tb.blockCount, &tb.sections[1], nullptr, nullptr);
            OcrNode* other = t.Group(B(150, 885, 160, 875), 20);
            t.Line(other, other->box);
            AddGroupToEntry(t.tree(), tb.blocks, 1, other);
            tb.sections[1].box = other->box;
        }
        MergeLooseGroups(t.tree(), tb.sections, tb.sectionCount);
        EXPECT_EQ(t.Groups().size(), c.groups) << c.sectionBetween;
        EXPECT_EQ(t.tree()->firstGroup, upper);
    }
}

TEST(LayoutPasses, ACaptionInsideAOneBlockSectionJoinsIt) {
    TreeBuilder t;
    Tables tb;
    Paragraph(t, 100, 900, 6, 20, 20);
    BuildBlocks(t.tree(), tb.sections, &tb.sectionCount, tb.blocks, &tb.blockCount, 5);
    OcrNode* caption = t.Group(B(200, 850, 260, 841), 10);
    t.TextLine(caption, 200, 850, 4, 10, 5);
    ASSERT_EQ(PlaceLooseGroups(t.tree(), tb.sections, tb.sectionCount, tb.blocks), 1);
    EXPECT_EQ(t.tree()->firstGroup, nullptr);
    EXPECT_EQ(EntryGroupCount(&tb.blocks[1]), 2);
}

TEST(LayoutPasses, AHeadingOverTwoColumnsReadsHeadingLeftRight) {
    TreeBuilder t;
    Page page;
    OcrNode* left = Paragraph(t, 100, 1500, 8, 30, 14);
    OcrNode* right = Paragraph(t, 800, 1500, 8, 30, 14);
    OcrNode* heading = Paragraph(t, 100, 1700, 1, 60, 16);
    ASSERT_EQ(GetLayout(t.tree(), 5, page.image), 0);
    std::vector<OcrNode*> groups = t.Groups();
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0], heading);
    EXPECT_EQ(groups[1], left);
    EXPECT_EQ(groups[2], right);
}

TEST(LayoutPasses, AHeadingLeftAcrossTwoColumnsSplitsTheSection) {
    TreeBuilder t;
    Tables tb;
    NewEntry(tb.sections, &tb.sectionCount, nullptr, nullptr, nullptr);
    LayoutEntry* a = &tb.sections[1];
    const int lefts[2] = {100, 700};
    const int tops[2] = {900, 600};
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col) {
            OcrNode* g = Paragraph(t, lefts[col], tops[row], 4, 30, 12);
            NewEntry(tb.blocks, &tb.blockCount, a, tb.blockCount > 0 ? &tb.blocks[tb.blockCount] : nullptr,
                     nullptr);
            AddGroupToEntry(t.tree(), tb.blocks, tb.blockCount, g);
        }
    EntryBoxFromChildren(a);
    OcrNode* heading = Paragraph(t, 100, 680, 1, 30, 24);
    SetGroupTitleMark(heading, kGroupTitle);
    ASSERT_EQ(FindCuttingGroup(t.tree(), a), heading);
    ASSERT_EQ(SplitSectionAtCutter(t.tree(), 1, tb.sections, &tb.sectionCount, tb.blocks, &tb.blockCount), 1);
    ASSERT_EQ(tb.LiveSections(), 2);
    EXPECT_EQ(a->state, 1);
    EXPECT_EQ(EntryBlockCount(a), 2);
    const LayoutEntry* below = &tb.sections[2];
    EXPECT_EQ(below->state, 2);
    EXPECT_EQ(EntryBlockCount(below), 2);
    for (const LayoutEntry* b = below->firstChild; b != nullptr; b = b->next)
        EXPECT_LT(b->box.top, heading->box.bottom);
    // With no blocks below the heading there is nothing to cut.
    EXPECT_EQ(SplitSectionAtCutter(t.tree(), 2, tb.sections, &tb.sectionCount, tb.blocks, &tb.blockCount), 2);
}

}  // namespace
}  // namespace ocr
