// The line tests of CJK line finding: stacked and side-by-side pieces, span coverage, the widest gap, the
// plateau and heaviest span of a profile, and splitting a line at its gap.
#include <gtest/gtest.h>

#include <vector>

#include "cjk_steps.h"
#include "ocrlayout/layout_nodes.h"
#include "tree_builder.h"

namespace ocr {
namespace {

using testing::TreeBuilder;

// Checks single steps of CJK line finding on small hand-built trees. The line tests put lines of
// characters under a group, call one step and check its answer and, where it alters something, the
// tree, label table or break records; the two profile tests pass plain arrays of bins. Boxes are
// left, top, right, bottom with rows counted upwards, so top is the larger number, and both edges
// belong to the box.
PackedRect B(int l, int t, int r, int b) {
    return TreeBuilder::Box(l, t, r, b);
}

// Holds the page image and releases it on every way out of a test, a failed ASSERT included.
struct Page {
    Page() { OcrImageCreate(&image, 2000, 2000, 1, 300, 300); }
    ~Page() { OcrImageRelease(&image); }
    OcrImage image{};
};

// A line of characters given by their lefts and widths, all `height` high from `bottom`.
OcrNode* LineOf(TreeBuilder& t, OcrNode* group, const std::vector<std::pair<int, int>>& chars,
                int bottom = 100, int height = 20, std::uint16_t size = 20) {
    // The box starts with its right edge on its left one and is fitted after the characters are
    // in. chars must not be empty, since front() of an empty vector is undefined.
    OcrNode* line = t.Line(group, B(chars.front().first, bottom + height - 1, chars.front().first, bottom));
    for (auto [left, width] : chars)
        t.Char(line, B(left, bottom + height - 1, left + width - 1, bottom));
    UpdateLineRange(line, 1);
    line->charSize = size;
    return line;
}

TEST(CjkLineTests, StackedOverlapTellsStackedFromSideBySide) {
    struct Case {
        const char* name;
        PackedRect a, b;
        std::uint16_t size;
        int w, expected;
    };
    // In the fourth case columns 0 to 29 and 25 to 54 share 5 of 30, which gets the third answer,
    // -1, rather than 0 or 1.
    const Case cases[] = {
        {"side by side in one row", B(0, 50, 29, 30), B(40, 50, 69, 30), 20, 30, 0},
        {"directly below, same x range, 3 pixels wide", B(10, 50, 12, 30), B(10, 20, 12, 0), 20, 3, 1},
        {"below but without a size", B(10, 50, 12, 30), B(10, 20, 12, 0), 0, 3, 0},
        {"below, overlapping a little in x", B(0, 50, 29, 30), B(25, 20, 54, 0), 20, 30, -1},
        {"below and apart in x", B(0, 50, 29, 30), B(40, 20, 69, 0), 20, 30, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TreeBuilder t;
        OcrNode* g = t.Group(B(0, 100, 100, 0));
        OcrNode* a = t.Line(g, c.a);
        OcrNode* b = t.Line(g, c.b);
        b->charSize = c.size;
        EXPECT_EQ(cjk::StackedOverlap(a, b, c.w), c.expected);
    }
}

TEST(CjkLineTests, SideLinesJoinWhenTheirFacingTallCharactersShareRows) {
    TreeBuilder t;
    OcrNode* g = t.Group(B(0, 500, 1000, 0));
    OcrNode* a = LineOf(t, g, {{100, 20}, {125, 20}});
    OcrNode* beside = LineOf(t, g, {{200, 20}, {225, 20}}, 105);
    OcrNode* above = LineOf(t, g, {{200, 20}, {225, 20}}, 300);
    EXPECT_EQ(cjk::SideLinesJoinable(a, beside, 0, 20, 20), 1);
    EXPECT_EQ(cjk::SideLinesJoinable(a, above, 0, 20, 20), 0);
    // A line far taller than its size loses the size and is refused.
    beside->box.top = static_cast<std::int16_t>(beside->box.bottom + 99);
    // The height is now 100, five times the size. The call itself clears charSize, so this check
    // must stay last.
    EXPECT_EQ(cjk::SideLinesJoinable(a, beside, 0, 20, 20), 0);
    EXPECT_EQ(beside->charSize, 0);
}

TEST(CjkLineTests, LineCoversSpanNeedsASize) {
    TreeBuilder t;
    OcrNode* g = t.Group(B(0, 500, 1000, 0));
    OcrNode* line = LineOf(t, g, {{100, 200}});
    EXPECT_EQ(cjk::LineCoversSpan(line, 100, 300, 200, 100, 10), 1);
    line->charSize = 0;
    EXPECT_EQ(cjk::LineCoversSpan(line, 100, 300, 200, 100, 10), 0);
}

TEST(CjkLineTests, LineWideGapReadsTheHighestBin) {
    struct Case {
        std::vector<int> gaps;
        int expected;
    };
    const Case cases[] = {{{4, 10, 13}, 999}, {{10, 11}, 9}, {{}, 0}, {{300, 400}, 0}};
    for (const Case& c : cases) {
        TreeBuilder t;
        OcrNode* g = t.Group(B(0, 500, 3000, 0));
        // Each gap is the distance between facing edges: after a character ending at 119 a gap of
        // 10 puts the next left at 129, with nine blank columns between.
        std::vector<std::pair<int, int>> chars = {{100, 20}};
        for (int gap : c.gaps)
            chars.push_back({chars.back().first + 19 + gap, 20});
        EXPECT_EQ(cjk::LineWideGap(LineOf(t, g, chars)), c.expected);
    }
    EXPECT_EQ(cjk::LineWideGap(nullptr), 999);
}

TEST(CjkLineTests, ProfilePlateauRecordsTheLongestClosedRun) {
    struct Case {
        std::vector<std::int32_t> bins;
        int found, start, length, level;
    };
    // In the second case 4 + 9 + 5 + 5 is 23 over four bins, which integer division takes down to
    // 5.
    const Case cases[] = {
        {{0, 5, 6, 6, 0}, 1, 1, 3, 6},        // every bin reached the running maximum
        {{0, 4, 9, 5, 5, 0}, 1, 1, 4, 5},     // the maximum is rare: the mean
        {{0, 5, 6, 6}, 0, 0, 0, 0},           // still open at the last bin
        {{0, 3, 0, 7, 7, 7, 0}, 1, 3, 3, 7},  // a longer later run replaces the first
    };
    for (const Case& c : cases) {
        // Preset to -1, so the zeros expected when no run is found show that the outputs are
        // written then too.
        std::int32_t length = -1, start = -1, level = -1;
        EXPECT_EQ(cjk::ProfilePlateau(c.bins.data(), static_cast<int>(c.bins.size()), 1, 1, &length, &start,
                                      &level),
                  c.found);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(length, c.length);
        EXPECT_EQ(level, c.level);
    }
}

TEST(CjkLineTests, ProfileHeaviestSpanBreaksTiesByDirection) {
    const std::int32_t bins[] = {0, 3, 0, 0, 0, 3, 0};
    struct Case {
        int from, to, g, start, sum, end;
    };
    // Bins 1 and 5 hold 3 each with three empty bins between; g of 4 bridges them into one span of
    // sum 6, g of 1 does not.
    const Case cases[] = {
        {0, 6, 1, 5, 3, 5},    // upwards the later of two equal spans
        {6, 0, 1, 1, 3, 1},    // downwards the earlier
        {0, 6, 4, 1, 6, 5},    // bridged into one span
        {3, 3, 1, -1, 0, -1},  // nothing recorded
    };
    for (const Case& c : cases) {
        // These have no starting value, so the step must write all three even when it records
        // nothing, as with the empty bin 3.
        std::int32_t start, sum, end;
        cjk::ProfileHeaviestSpan(bins, c.from, c.to, &start, &sum, &end, c.g);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(sum, c.sum);
        EXPECT_EQ(end, c.end);
    }
}

TEST(CjkLineTests, SplitLineAtGapCutsAtTheWidestGapInRange) {
    TreeBuilder t;
    OcrNode* g = t.Group(B(0, 500, 3000, 0));
    // Characters 20 wide, 4 apart, a 60-pixel gap after the third and a 40-pixel gap after the sixth.
    OcrNode* line = LineOf(
        t, g, {{100, 20}, {124, 20}, {148, 20}, {228, 20}, {252, 20}, {276, 20}, {336, 20}, {360, 20}});
    // The blank columns 168 to 227 are wider than 296 to 335, so three characters stay in line,
    // ending at 148 + 19 = 167, and the other five move to the new piece.
    ASSERT_EQ(cjk::SplitLineAtGap(t.tree(), g, line, 100, 400, 200), 1);
    OcrNode* piece = line->next;
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(line->box.right, 167);
    EXPECT_EQ(piece->box.left, 228);
    EXPECT_EQ(piece->box.right, 379);
    EXPECT_EQ(piece->tag, 200);
    // Gaps under the threshold leave the line whole.
    OcrNode* tight = LineOf(t, g, {{100, 20}, {124, 20}, {148, 20}}, 300);
    EXPECT_EQ(cjk::SplitLineAtGap(t.tree(), g, tight, 100, 400, 200), 0);
    EXPECT_EQ(tight->next, nullptr);
}

TEST(CjkLineTests, SplitLineInSpanNeedsAWideGapInsideTheSpan) {
    struct Case {
        int x0, x1, expected;
    };
    // The only wide gap covers columns 168 to 227. The span 150 to 240 holds it; 300 to 400 begins
    // after the line's last column, 295.
    for (const Case c : {Case{150, 240, 1}, Case{300, 400, 0}}) {
        TreeBuilder t;
        OcrNode* g = t.Group(B(0, 500, 3000, 0));
        OcrNode* line = LineOf(t, g, {{100, 20}, {124, 20}, {148, 20}, {228, 20}, {252, 20}, {276, 20}});
        EXPECT_EQ(cjk::SplitLineInSpan(t.tree(), g, line, c.x0, c.x1, 0, 20), c.expected);
    }
}

TEST(CjkLineTests, LineContinuesAtFollowsTheFittedBaseLine) {
    struct Case {
        const char* name;
        int bottom;  // of the second line; the first stands at 100
        std::uint16_t entry;
        int expected;
    };
    // The lines are 24 high, so a bottom of 116 leaves only rows 116 to 123 in common, 8 of 24.
    const Case cases[] = {
        {"same rows", 100, 0xFFFF, 1},
        {"rows overlapping too little", 116, 0xFFFF, 0},
        {"already labelled", 100, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TreeBuilder t;
        OcrNode* g = t.Group(B(0, 500, 3000, 0));
        OcrNode* a = LineOf(t, g, {{100, 20}, {124, 20}}, 100, 24);
        OcrNode* b = LineOf(t, g, {{170, 20}, {194, 20}, {218, 20}}, c.bottom, 24);
        a->weight = 1;
        b->weight = 2;
        // Entries are indexed by a line's label, kept in weight: slot 1 belongs to a and slot 2 to
        // b. 0xFFFF marks a free slot, and a taken slot 2 refuses the join.
        std::uint16_t entries[4] = {0xFFFF, 0xFFFF, c.entry, 0xFFFF};
        EXPECT_EQ(cjk::LineContinuesAt(a, b, 20, 20, 122, 111, cjk::LabelTable{entries, 4}, 300, false),
                  c.expected);
        // A join is recorded by writing b's label into a's slot; a refusal must leave that slot
        // free.
        EXPECT_EQ(entries[1], c.expected == 1 ? 2 : 0xFFFF);
    }
}

TEST(CjkLineTests, FindHostLineTakesTheLineADotSitsBeside) {
    TreeBuilder t;
    OcrNode* g = t.Group(B(0, 500, 3000, 0));
    OcrNode* text = LineOf(t, g, {{100, 30}, {134, 30}, {168, 30}}, 100, 30);
    // The text ends at column 197 and the dot starts at 205 on the same base row, so seven blank
    // columns part them.
    OcrNode* dot = LineOf(t, g, {{205, 8}}, 100, 8);
    LineOf(t, g, {{600, 30}}, 100, 30);  // too far away
    EXPECT_EQ(cjk::FindHostLine(g, dot, false), text);
    // A wide line has no host mode.
    OcrNode* wide = LineOf(t, g, {{300, 60}}, 300, 8);
    EXPECT_EQ(cjk::FindHostLine(g, wide, false), nullptr);
    // Only marked lines count when asked.
    EXPECT_EQ(cjk::FindHostLine(g, dot, true), nullptr);
}

TEST(CjkLineTests, JoinAcrossBreakJoinsALineCutAtItsBreakColumn) {
    TreeBuilder t;
    OcrNode* g = t.Group(B(0, 500, 3000, 0));
    OcrNode* l = LineOf(t, g, {{100, 20}, {124, 20}});
    LineOf(t, g, {{160, 20}, {184, 20}});  // the piece after the break
    OcrNode* o = LineOf(t, g, {{100, 20}}, 300);
    // Label 1 selects records[1], whose first field, 7, matches the last argument of the call.
    l->weight = 1;
    cjk::BreakRecord records[2] = {{0, 0, 0, 0}, {7, 1, 120, 0}};
    ASSERT_EQ(cjk::JoinAcrossBreak(t.tree(), l, cjk::BreakTable{records, 2}, o, 5, 2, 7), 1);
    EXPECT_EQ(l->box.right, 203);
    EXPECT_EQ(ChildCount(l), 4u);
    EXPECT_EQ(l->next, o);
    // The join uses up the record, which is why the same call repeated below returns 0.
    EXPECT_EQ(records[1].breakLeft, 0);
    EXPECT_EQ(records[1].flag, 0);
    // A label without its flag joins nothing.
    EXPECT_EQ(cjk::JoinAcrossBreak(t.tree(), l, cjk::BreakTable{records, 2}, o, 5, 2, 7), 0);
}

TEST(CjkLineTests, DropEdgeStacksRemovesAStackOfShortLinesAtThePageEdge) {
    struct Case {
        int stacked, left;  // lines stacked at the edge, lines left afterwards
    };
    // Five stacked lines go and leave only the inner one; four are too few, so all five lines of
    // the group stay.
    for (const Case c : {Case{5, 1}, Case{4, 5}}) {
        SCOPED_TRACE(c.stacked);
        TreeBuilder t;
        OcrNode* g = t.Group(B(0, 2000, 2000, 0));
        for (int k = 0; k < c.stacked; ++k)
            LineOf(t, g, {{5, 20}}, 1900 - 40 * k);
        LineOf(t, g, {{500, 20}, {524, 20}}, 1000);  // inside the page
        // The return value is 0 in both cases and says nothing of removals, so the remaining lines
        // are counted.
        EXPECT_EQ(cjk::DropEdgeStacks(t.tree(), g, 2000, 2000), 0);
        EXPECT_EQ(static_cast<int>(ChildCount(g)), c.left);
    }
}

TEST(CjkLineTests, NearestSideLineAnswersOnlyAMarkedLine) {
    TreeBuilder t;
    Page page;
    OcrNode* g = t.Group(B(0, 2000, 2000, 0));
    OcrNode* line = LineOf(t, g, {{300, 20}});
    OcrNode* near = LineOf(t, g, {{250, 20}});
    LineOf(t, g, {{200, 20}});
    EXPECT_EQ(cjk::NearestSideLine(page.image, g, line, 0, true, false), nullptr);
    // This line and the one at 200 both lie left of the asked line; until one is marked, neither
    // is answered, however close.
    near->state = 1;
    EXPECT_EQ(cjk::NearestSideLine(page.image, g, line, 0, true, false), near);
    EXPECT_EQ(cjk::NearestSideLine(page.image, g, line, 0, false, false), nullptr);
}

}  // namespace
}  // namespace ocr
