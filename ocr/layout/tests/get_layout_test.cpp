// GetLayout and its entry tables: title marks by size, groups gathered into blocks, the 70-entry limit,
// the title between two entries, merging lines by their tops and the final chain of groups.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ocrlayout/doc_analysis.h"
#include "ocrlayout/layout_entries.h"
#include "tree_builder.h"

namespace ocr {
namespace {

using testing::TreeBuilder;

// Checks how text groups are marked as titles or text, gathered into sections and blocks, and
// linked back into the tree. The tests either run GetLayout on a whole tree or call its steps one
// at a time on hand-made entry tables. Those tables must be zeroed first and are counted from 1,
// so slot 0 is not an entry. Adding a group to an entry takes it out of the tree's own list, and
// RelinkGroups puts the result back. Rows grow upward in these boxes, so top is the larger number.
PackedRect B(int l, int t, int r, int b) {
    return TreeBuilder::Box(l, t, r, b);
}

// Owns the image that GetLayout takes beside the tree. Nothing is drawn on it, so the results come
// from the node boxes.
struct Page {
    Page() { OcrImageCreate(&image, 1000, 1000, 1, 300, 300); }
    ~Page() { OcrImageRelease(&image); }
    OcrImage image{};
};

// A group of `lines` text lines of `size`-pixel characters starting at (left, top).
OcrNode* TextGroup(TreeBuilder& t, int left, int top, int lines, int size, int chars = 8) {
    // Characters stand a quarter of their size apart and lines half their size apart. Three lines
    // of eight 20-pixel characters from (100, 900) give right = 100 + 8 * 25 - 5 - 1 = 294 and
    // bottom = 900 - 90 + 10 + 1 = 821, both inclusive, which is where the last character and the
    // last line end.
    const int gap = size / 4;
    const int right = left + chars * (size + gap) - gap - 1;
    const int bottom = top - lines * (size + size / 2) + size / 2 + 1;
    OcrNode* g = t.Group(B(left, top, right, bottom), static_cast<std::uint16_t>(size));
    for (int k = 0; k < lines; ++k)
        t.TextLine(g, left, top - k * (size + size / 2), chars, size, gap);
    return g;
}

TEST(GetLayout, OneGroupIsTextAndComesBackUnchanged) {
    TreeBuilder t;
    Page page;
    OcrNode* g = TextGroup(t, 100, 900, 3, 20);
    // Copied before the call, because GetLayout works on the same nodes and the box is compared
    // afterwards.
    const PackedRect box = g->box;
    ASSERT_EQ(GetLayout(t.tree(), 5, page.image), 0);
    ASSERT_EQ(t.Groups().size(), 1u);
    EXPECT_EQ(t.tree()->firstGroup, g);
    EXPECT_EQ(GroupTitleMark(g), kGroupText);
    EXPECT_EQ(g->box, box);
    EXPECT_EQ(ChildCount(g), 3u);
    EXPECT_EQ(GetLayout(nullptr, 5, page.image), -2);
}

// The first size is 20, so the second sizes give ratios of 1.4 and 1.8 around the CJK limit of
// 1.5, and 1.8 and 2.2 around the limit of 2. The size 36 case thus splits for code 2 and joins
// for code 5.
TEST(BuildBlocks, GroupsSideBySideShareABlockWhenTheirSizesAgree) {
    struct Case {
        std::int16_t code;
        int secondSize;
        std::size_t groups;
    } cases[] = {
        {2, 28, 1},  // within 1.5 times for the CJK codes
        {2, 36, 2},
        {5, 36, 1},  // within twice for the others
        {5, 44, 2},
    };
    for (const Case& c : cases) {
        TreeBuilder t;
        TextGroup(t, 100, 900, 1, 20, 6);
        TextGroup(t, 400, 900, 1, c.secondSize, 4);
        std::uint16_t a = 20, b = 20;
        // Marks the groups before BuildBlocks reads the tree, with both size limits starting at
        // 20.
        ClassifyTitles(t.tree(), &a, &b, c.code);
        LayoutEntry sections[kLayoutTableSlots];
        LayoutEntry blocks[kLayoutTableSlots];
        std::memset(sections, 0, sizeof(sections));
        std::memset(blocks, 0, sizeof(blocks));
        std::int32_t sectionCount = 0, blockCount = 0;
        ASSERT_EQ(BuildBlocks(t.tree(), sections, &sectionCount, blocks, &blockCount, c.code), 0);
        EXPECT_EQ(static_cast<std::size_t>(blockCount), c.groups)
            << "code " << c.code << " size " << c.secondSize;
        // A shared block must span both groups: from the first one's left at 100 to beyond 400,
        // where the second one starts.
        if (blockCount == 1) {
            EXPECT_EQ(blocks[1].box.left, 100);
            EXPECT_GT(blocks[1].box.right, 400);
        }
    }
}

TEST(ClassifyTitles, LargeGroupsAreTitlesUnlessTheyHaveTenLines) {
    TreeBuilder t;
    OcrNode* heading = TextGroup(t, 100, 900, 1, 40, 4);
    // Has the same character size as the heading, so its ten lines are what must keep it from
    // being a title.
    OcrNode* tall = TextGroup(t, 100, 800, 10, 40, 2);
    OcrNode* text = TextGroup(t, 100, 200, 8, 20, 30);
    TextGroup(t, 100, 500, 2, 20, 4);  // the title count stays at two, the tall group among them
    TextGroup(t, 300, 500, 2, 20, 4);
    std::uint16_t a = 20, b = 20;
    ClassifyTitles(t.tree(), &a, &b, 5);
    EXPECT_EQ(GroupTitleMark(heading), kGroupTitle);
    EXPECT_EQ(GroupTitleMark(tall), kGroupText);
    EXPECT_EQ(GroupTitleMark(text), kGroupText);
    EXPECT_EQ(a, 20);

    // Titles by size that cover more than the text: the limits rise by half and they count as text.
    TreeBuilder u;
    // Covers 1192 by 80 pixels against 70 by 20 for the small group, so the would-be title
    // outweighs the text by far.
    OcrNode* big = TextGroup(u, 100, 900, 2, 32, 30);
    OcrNode* small = TextGroup(u, 100, 200, 1, 20, 3);
    std::uint16_t c = 20, d = 20;
    ClassifyTitles(u.tree(), &c, &d, 5);
    EXPECT_EQ(c, 30);
    EXPECT_EQ(d, 30);
    // The size 32 is still above the raised limit of 30, yet the group must end up as text.
    EXPECT_EQ(GroupTitleMark(big), kGroupText);
    EXPECT_EQ(GroupTitleMark(small), kGroupText);
}

TEST(GetLayout, ATitleOverOneColumnIsPlacedInItsBlock) {
    // A title left out of the blocks by its size is placed into the one-block section it stands over
    // (the layout of a title over two columns keeps it apart: see the layout passes' tests).
    TreeBuilder t;
    Page page;
    TextGroup(t, 100, 800, 6, 20, 30);
    TextGroup(t, 100, 900, 1, 40, 6);
    ASSERT_EQ(GetLayout(t.tree(), 5, page.image), 0);
    // The groups are read afresh because GetLayout may have joined them. The six text lines and
    // the title line make seven, and the top rises from 800 to the title's 900.
    const std::vector<OcrNode*> groups = t.Groups();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(ChildCount(groups[0]), 7u);
    EXPECT_EQ(groups[0]->box.top, 900);
}

TEST(TitleBetween, ATitleInTheGapWiderThanBothEntries) {
    TreeBuilder t;
    // The two entries span columns 0 to 194, the upper one down to row 251 and the lower one up
    // from row 150, which leaves the gap that the titles are tried in.
    OcrNode* upper = TextGroup(t, 0, 300, 2, 20, 8);
    OcrNode* lower = TextGroup(t, 0, 150, 2, 20, 8);
    LayoutEntry blocks[kLayoutTableSlots];
    std::memset(blocks, 0, sizeof(blocks));
    std::int32_t count = 0;
    ASSERT_EQ(NewEntry(blocks, &count, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(NewEntry(blocks, &count, nullptr, &blocks[1], nullptr), 0);
    AddGroupToEntry(t.tree(), blocks, 1, upper);
    AddGroupToEntry(t.tree(), blocks, 2, lower);
    struct Case {
        PackedRect title;
        int expected;
    } cases[] = {
        {B(0, 220, 600, 190), 1},   // in the gap, overlapping both, fitting neither
        {B(20, 220, 150, 190), 0},  // fits the entries' width
        {B(0, 400, 600, 360), 0},   // above both
    };
    for (const Case& c : cases) {
        // The title stays in the tree and joins no entry, since TitleBetween is given the tree to
        // look for it.
        OcrNode* title = t.Group(c.title, 40);
        SetGroupTitleMark(title, kGroupTitle);
        EXPECT_EQ(TitleBetween(t.tree(), &blocks[1], &blocks[2], nullptr), c.expected)
            << c.title.left << "," << c.title.top;
        // Removed again so that the next case sees its own title alone.
        ReturnGroup(t.tree(), title);
    }
    // Without a second entry there is no gap, so the answer is 0.
    EXPECT_EQ(TitleBetween(t.tree(), &blocks[1], nullptr, nullptr), 0);
}

TEST(NewEntry, TheSeventyFirstEntryIsRefused) {
    // Needs at least 71 slots, as the entries use 1 to 70.
    LayoutEntry table[kLayoutTableSlots];
    std::memset(table, 0, sizeof(table));
    std::int32_t count = 0;
    for (int k = 1; k <= 70; ++k)
        ASSERT_EQ(NewEntry(table, &count, nullptr, k > 1 ? &table[k - 1] : nullptr, nullptr), 0);
    EXPECT_EQ(count, 70);
    EXPECT_EQ(table[70].index, 70u);
    EXPECT_EQ(table[69].next, &table[70]);
    // The previous entry passed is valid, so the full table is the reason for the refusal, and the
    // count must stay at 70.
    EXPECT_EQ(NewEntry(table, &count, nullptr, &table[70], nullptr), -2);
    EXPECT_EQ(count, 70);
}

TEST(MergeEntryInto, MovesGroupsAndDropsTheEmptiedSection) {
    TreeBuilder t;
    OcrNode* g1 = TextGroup(t, 0, 300, 1, 20);
    OcrNode* g2 = TextGroup(t, 0, 200, 1, 20);
    LayoutEntry sections[kLayoutTableSlots];
    LayoutEntry blocks[kLayoutTableSlots];
    std::memset(sections, 0, sizeof(sections));
    std::memset(blocks, 0, sizeof(blocks));
    std::int32_t ns = 0, nb = 0;
    NewEntry(sections, &ns, nullptr, nullptr, nullptr);
    NewEntry(sections, &ns, nullptr, &sections[1], nullptr);
    // Each block is the first of its own section and so has no previous entry. Moving the second
    // block's group away therefore leaves its section with nothing in it.
    NewEntry(blocks, &nb, &sections[1], nullptr, nullptr);
    NewEntry(blocks, &nb, &sections[2], nullptr, nullptr);
    AddGroupToEntry(t.tree(), blocks, 1, g1);
    AddGroupToEntry(t.tree(), blocks, 2, g2);
    EXPECT_EQ(t.tree()->firstGroup, nullptr);
    EXPECT_EQ(MergeEntryInto(&blocks[2], &blocks[1]), 1);
    // Merging an entry into itself is reported as 2 and must leave the lists as they are.
    EXPECT_EQ(MergeEntryInto(&blocks[1], &blocks[1]), 2);
    // The emptied section loses its child and is unlinked from the one before it.
    EXPECT_EQ(sections[2].firstChild, nullptr);
    EXPECT_EQ(sections[1].next, nullptr);
    EXPECT_EQ(blocks[1].firstGroup, g1);
    EXPECT_EQ(g1->next, g2);
    // The moved group must carry its new block's number as well as hang in that block's list.
    EXPECT_EQ(GroupBlockIndex(g2), 1);
    EXPECT_EQ(blocks[1].box.bottom, g2->box.bottom);
    // The count is still 2, as MergeEntryInto is not given it, so the emptied slot lies inside the
    // range passed here. The one remaining block comes back as a single group holding both lines.
    RelinkGroups(t.tree(), sections, ns);
    ASSERT_EQ(t.Groups().size(), 1u);
    EXPECT_EQ(ChildCount(t.tree()->firstGroup), 2u);
}

TEST(MergeLinesByTop, InsertsBeforeTheFirstLineItDoesNotPass) {
    TreeBuilder t;
    OcrNode* into = t.Group(B(0, 200, 50, 100));
    OcrNode* from = t.Group(B(0, 150, 50, 50));
    for (int top : {100, 200})
        t.Line(into, B(0, top, 50, top - 10));
    for (int top : {50, 150, 250})
        t.Line(from, B(0, top, 50, top - 10));
    // Both lists run by rising top. 50 goes before 100, 150 goes before 200, and 250 passes them
    // all and lands at the end.
    MergeLinesByTop(from, into);
    std::vector<int> tops;
    for (OcrNode* l = into->firstChild; l != nullptr; l = l->next) {
        tops.push_back(l->box.top);
        // Moved lines must point to their new parent, and the back links must match the forward
        // ones, or later removals would damage the list.
        EXPECT_EQ(l->parent, into);
        if (l->next != nullptr) {
            EXPECT_EQ(l->next->prev, l);
        }
    }
    EXPECT_EQ(tops, (std::vector<int>{50, 100, 150, 200, 250}));
    EXPECT_EQ(from->firstChild, nullptr);
}

}  // namespace
}  // namespace ocr
