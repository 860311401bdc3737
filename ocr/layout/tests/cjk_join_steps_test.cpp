// The joining, column and mixed-direction steps of CJK line finding on hand-built trees.
#include <gtest/gtest.h>

#include <vector>

#include "cjk_steps.h"
#include "ocrlayout/layout_nodes.h"
#include "tree_builder.h"

namespace ocr {
namespace {

using testing::TreeBuilder;

PackedRect B(int l, int t, int r, int b) {
    return TreeBuilder::Box(l, t, r, b);
}

int Lines(const OcrNode* group) {
    int n = 0;
    for (const OcrNode* l = group->firstChild; l != nullptr; l = l->next)
        ++n;
    return n;
}

// A line of `count` characters `w` wide and `h` high, 2 pixels apart, with its bottom row at `bottom`.
OcrNode* Row(TreeBuilder& t, OcrNode* g, int left, int bottom, int count, int w, int h) {
    OcrNode* line = t.Line(g, B(left, bottom + h - 1, left + count * (w + 2) - 3, bottom));
    for (int k = 0; k < count; ++k)
        t.Char(line, B(left + k * (w + 2), bottom + h - 1, left + k * (w + 2) + w - 1, bottom));
    return line;
}

TEST(JoinLinesByNeighbourSearch, DirectTestsJoinPiecesOfOneRowAndKeepTheirLimits) {
    struct Case {
        const char* what;
        int bottomA, hA, bottomB, hB, gap;
        bool joined;
    };
    // Rows overlap by min(top) - max(bottom); s = 30.
    for (const Case c : {
             Case{"equal heights 30, rows overlap 20, 25 apart", 100, 30, 109, 30, 25, true},
             Case{"the same 31 apart", 100, 30, 109, 30, 31, false},
             Case{"heights 39 and 10 (difference 29), overlap 8", 100, 39, 130, 10, 8, true},
             Case{"heights 40 and 10 (difference 30), overlap 8", 100, 40, 131, 10, 8, false},
         }) {
        SCOPED_TRACE(c.what);
        TreeBuilder t;
        OcrNode* g = t.Group(B(0, 500, 500, 0));
        OcrNode* a = Row(t, g, 10, c.bottomA, 3, c.hA, c.hA);
        Row(t, g, a->box.right + 1 + c.gap, c.bottomB, 3, c.hB, c.hB);
        cjk::JoinLinesByNeighbourSearch(t.context(), g, 30, 16, 500, 500);
        EXPECT_EQ(Lines(g), c.joined ? 1 : 2);
        if (c.joined) {
            EXPECT_EQ(ChildCount(g->firstChild), 6u);
        }
    }
}

TEST(AbsorbLinesIntoWider, APunctuationMarkNearTheCentreLineJoinsIt) {
    struct Case {
        const char* what;
        int bottom, top;  // the mark's rows; the text line holds rows 100..129
        bool absorbed;
    };
    for (const Case c : {
             Case{"inside the line's box", 112, 119, true},
             Case{"rows 8 of 10 shared, centre 12 off the fitted line", 122, 131, true},
             Case{"rows shared by less than half the mark", 125, 134, false},
         }) {
        SCOPED_TRACE(c.what);
        TreeBuilder t;
        OcrNode* g = t.Group(B(0, 500, 500, 0));
        Row(t, g, 10, 100, 10, 30, 30);
        OcrNode* mark = t.Line(g, B(100, c.top, 107, c.bottom));
        t.Char(mark, B(100, c.top, 107, c.bottom));
        cjk::AbsorbLinesIntoWider(t.context(), g);
        EXPECT_EQ(Lines(g), c.absorbed ? 1 : 2);
    }
}

TEST(JoinShortLines, StackedHalvesJoinUnlessTheUnionIsTallerThanWide) {
    struct Case {
        int w, h;  // each half; the halves stand 3 rows apart
        bool joined;
    };
    // 30 x 14 halves make a 30 x 31 character (not taller than 1.3 widths); 20 x 14 halves a 20 x 31 one.
    for (const Case c : {Case{30, 14, true}, Case{20, 14, false}}) {
        TreeBuilder t;
        OcrNode* g = t.Group(B(0, 500, 500, 0));
        const int upper = 100 + c.h + 3;
        OcrNode* a = t.Line(g, B(50, upper + c.h - 1, 50 + c.w - 1, upper));
        t.Char(a, a->box);
        OcrNode* b = t.Line(g, B(50, 100 + c.h - 1, 50 + c.w - 1, 100));
        t.Char(b, b->box);
        EXPECT_EQ(cjk::JoinShortLines(t.context(), g), c.joined ? 1 : 0);
        EXPECT_EQ(Lines(g), c.joined ? 1 : 2);
    }
}

TEST(JoinLinesByLabelTest, AMarkBesideALineJoinsItWhenClose) {
    struct Case {
        int gap;  // columns between the line's end and the 8 x 8 mark
        int joined;
    };
    // A 30-high line takes a mark beside it while 2 * gap < 3 * 30.
    for (const Case c : {Case{10, 1}, Case{44, 1}, Case{46, 0}}) {
        SCOPED_TRACE(c.gap);
        TreeBuilder t;
        OcrNode* g = t.Group(B(0, 500, 999, 0));
        OcrNode* line = Row(t, g, 10, 100, 8, 30, 30);
        const int x = line->box.right + c.gap;
        OcrNode* mark = t.Line(g, B(x, 107, x + 7, 100));
        t.Char(mark, mark->box);
        EXPECT_EQ(cjk::JoinLinesByLabelTest(t.context(), g), c.joined);
        EXPECT_EQ(Lines(g), c.joined ? 1 : 2);
    }
}

TEST(EstimateLineHeight, TakesTheCommonHeightAndNeverLessThan24) {
    struct Case {
        int h;
        int expected;
    };
    for (const Case c : {Case{10, 24}, Case{40, 40}}) {
        TreeBuilder t;
        OcrNode* g = t.Group(B(0, 1000, 1000, 0));
        for (int k = 0; k < 4; ++k)
            Row(t, g, 10, 100 + k * 2 * c.h, 8, c.h, c.h);
        EXPECT_EQ(cjk::EstimateLineHeight(t.context(), g), c.expected);
    }
}

TEST(SplitAtColumnGutters, SplitsLinesAtAGutterNearThePageEdge) {
    // Six lines from the left margin to the right one, each with a blank run of 50 columns at 880..929.
    TreeBuilder t;
    OcrNode* g = t.Group(B(0, 1000, 999, 0));
    for (int k = 0; k < 6; ++k) {
        const int bottom = 100 + 60 * k;
        OcrNode* line = t.Line(g, B(5, bottom + 29, 994, bottom));
        for (int x = 5; x + 29 < 880; x += 35)
            t.Char(line, B(x, bottom + 29, x + 29, bottom));
        for (int x = 930; x + 29 <= 994; x += 32)
            t.Char(line, B(x, bottom + 29, x + 29, bottom));
        UpdateLineRange(line, 1);
    }
    EXPECT_EQ(cjk::SplitAtColumnGutters(t.context(), g, 1000, 1000), 1);
    EXPECT_EQ(Lines(g), 12);
    for (const OcrNode* l = g->firstChild; l != nullptr; l = l->next)
        EXPECT_TRUE(l->box.right < 880 || l->box.left >= 930);

    // Lines that keep inside the 20-pixel page margins do not take part.
    TreeBuilder inner;
    OcrNode* g2 = inner.Group(B(0, 1000, 999, 0));
    for (int k = 0; k < 6; ++k) {
        OcrNode* line = inner.Line(g2, B(30, 129 + 60 * k, 970, 100 + 60 * k));
        inner.Char(line, B(30, 129 + 60 * k, 59, 100 + 60 * k));
        inner.Char(line, B(941, 129 + 60 * k, 970, 100 + 60 * k));
    }
    EXPECT_EQ(cjk::SplitAtColumnGutters(inner.context(), g2, 1000, 1000), 0);
    EXPECT_EQ(Lines(g2), 6);
}

TEST(AlignColumnMargins, NeedsAWideLineOverMoreThanThreeStackedLines) {
    struct Case {
        int below;  // lines stacked under the first
        int firstCount;
    };
    // Three lines under a wide line form a block too small for margins; a first line of 4 characters is
    // shorter than five times its height and starts no block.
    for (const Case c : {Case{3, 10}, Case{5, 4}}) {
        TreeBuilder t;
        OcrNode* g = t.Group(B(0, 1000, 999, 0));
        Row(t, g, 20, 800, c.firstCount, 30, 30);
        for (int k = 1; k <= c.below; ++k)
            Row(t, g, 20, 800 - 36 * k, 10, 30, 30);
        EXPECT_EQ(cjk::AlignColumnMargins(t.context(), g, 1000, 1000), 0);
        EXPECT_EQ(Lines(g), c.below + 1);
    }
}

TEST(ResolveMixedDirections, AHorizontalPageIsLeftAsItIs) {
    TreeBuilder t;
    OcrNode* g = t.Group(B(0, 1000, 999, 0));
    for (int k = 0; k < 5; ++k)
        Row(t, g, 20, 800 - 40 * k, 12, 30, 30);
    std::vector<PackedRect> before;
    for (const OcrNode* l = g->firstChild; l != nullptr; l = l->next)
        before.push_back(l->box);
    foundation::tagBITMAPINFOHEADER header{};
    header.biWidth = 1000;
    header.biHeight = 1000;
    header.biBitCount = 1;
    OcrImage image{&header, nullptr, nullptr};
    EXPECT_EQ(cjk::ResolveMixedDirections(t.context(), 30, 30, 30, image), 0);
    std::vector<PackedRect> after;
    for (const OcrNode* l = g->firstChild; l != nullptr; l = l->next) {
        after.push_back(l->box);
        EXPECT_EQ(l->orient, 0);
    }
    EXPECT_EQ(after, before);
}

TEST(ResolveMixedDirections, AVerticalCharacterAtTheEndOfAHorizontalLineJoinsIt) {
    // A line of eight 30-pixel characters and, 5 pixels after it, one character that line finding took as
    // vertical (held in the turned frame): it ends in the horizontal line, in the page frame.
    TreeBuilder t;
    OcrNode* g = t.Group(B(0, 999, 999, 0));
    Row(t, g, 10, 100, 8, 30, 30);
    PackedRect turned = B(270, 129, 299, 100);
    deRotationRECT(&turned, 3, 1000, 1000);
    OcrNode* lone = t.Line(g, turned);
    lone->orient = 1;
    t.Char(lone, turned)->orient = 1;
    foundation::tagBITMAPINFOHEADER header{};
    header.biWidth = 1000;
    header.biHeight = 1000;
    header.biBitCount = 1;
    EXPECT_EQ(cjk::ResolveMixedDirections(t.context(), 30, 30, 30, OcrImage{&header, nullptr, nullptr}), 1);
    ASSERT_EQ(Lines(g), 1);
    const OcrNode* line = g->firstChild;
    EXPECT_EQ(line->orient, 0);
    EXPECT_EQ(ChildCount(line), 9u);
    EXPECT_EQ(line->box, B(10, 129, 299, 100));
    for (const OcrNode* c = line->firstChild; c != nullptr; c = c->next)
        EXPECT_EQ(c->orient, 0);
}

TEST(LongestGapRun, CountsOnlyRunsFollowedByInk) {
    TreeBuilder t;
    OcrNode* g = t.Group(B(0, 500, 500, 0));
    OcrNode* line = t.Line(g, B(0, 10, 99, 0));
    t.Char(line, B(0, 10, 10, 0));   // marks 0..9
    t.Char(line, B(15, 10, 20, 0));  // gap 10..14, marks 15..19
    t.Char(line, B(40, 10, 50, 0));  // gap 20..39; 50..99 blank to the end
    int run = 0, start = 0;
    ASSERT_EQ(cjk::LongestGapRun(line->firstChild, 0, 100, &run, &start, true), 1);
    EXPECT_EQ(run, 20);
    EXPECT_EQ(start, 20);
    EXPECT_EQ(cjk::LongestGapRun(line->firstChild, 0, 0, &run, &start, true), 0);
}

TEST(ClassifyLineShape, LongLinesAreFixed) {
    struct Case {
        const char* what;
        int count, w, h;
        int result;
    };
    for (const Case c : {
             Case{"four times wider than high", 4, 30, 30, 0},
             Case{"a third of the page long, 340 x 100", 2, 0, 0, 0},
             Case{"one square character", 1, 30, 30, 1},
         }) {
        SCOPED_TRACE(c.what);
        TreeBuilder t;
        OcrNode* g = t.Group(B(0, 1000, 999, 0));
        OcrNode* line = c.count == 2 ? t.Line(g, B(0, 99, 339, 0)) : Row(t, g, 0, 0, c.count, c.w, c.h);
        if (c.count == 2) {
            t.Char(line, B(0, 99, 99, 0));
            t.Char(line, B(240, 99, 339, 0));
        }
        EXPECT_EQ(cjk::ClassifyLineShape(line, 1000, 300), c.result);
        if (c.result == 0) {
            EXPECT_EQ(line->weight, 2u);
        }
    }
}

}  // namespace
}  // namespace ocr
