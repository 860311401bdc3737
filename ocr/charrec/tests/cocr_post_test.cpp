#include "ocrcharrec/cocr_post_ops.h"

#include <gtest/gtest.h>

#include "line_fixture.h"
#include "ocrcharrec/post_process.h"

namespace ocr {
namespace {

using testing::Glyph;
using testing::Page;

PackedRect Box(int left, int bottom, int width, int height) {
    return PackedRect{static_cast<std::int16_t>(left), static_cast<std::int16_t>(bottom + height - 1),
                      static_cast<std::int16_t>(left + width - 1), static_cast<std::int16_t>(bottom)};
}

std::uint64_t Pack(std::uint32_t low, std::uint32_t high) {
    return static_cast<std::uint64_t>(low) | (static_cast<std::uint64_t>(high) << 32);
}

// ---- the Chinese build of the shared passes
// ----------------------------------------------------------------

TEST(PostPassChineseBuild, LookAlikeChangesCarryTheirDistances) {
    // 'l' between digits reads '1': the driver's build moves only codes, the Chinese build moves each
    // code with its distance.
    for (const bool chinese : {false, true}) {
        Page page;
        page.AddText(u"2l3");
        OcrNode* l = page.line()->firstChild->next;
        l->cand.count = 2;
        l->cand.codes[1] = 'I';
        l->cand.distances[0] = 100;
        l->cand.distances[1] = 300;
        l->cand.distances[2] = 900;
        const PostPassBuild build = chinese ? PostPassChineseBuild(false) : PostPassDriverBuild(1);
        OcrLookAlikePass(build, page.line(), 0, 0);
        EXPECT_EQ(page.Codes(), u"213");
        EXPECT_EQ(l->cand.count, 3);
        EXPECT_EQ(l->cand.codes[1], 'l');
        EXPECT_EQ(l->cand.distances[0], 100);
        EXPECT_EQ(l->cand.distances[1], chinese ? 100 : 300) << chinese;
        EXPECT_EQ(l->cand.distances[2], chinese ? 300 : 900) << chinese;
    }
}

TEST(PostPassChineseBuild, CommaPassTakesHeightsAsMagnitudes) {
    // An 'l' before a space whose box stands upside down (top below bottom): the driver's height is negative
    // and always under half the line's, the Chinese build's is the box's true 31 rows.
    for (const bool chinese : {false, true}) {
        Page page;
        OcrNode* l = page.Add({'l', PackedRect{10, 10, 19, 40}});
        page.Add({' ', Box(22, 10, 4, 31)});
        page.line()->box = PackedRect{10, 40, 25, 10};
        l->cand.count = 2;
        l->cand.codes[1] = ',';
        OcrFixCommas(chinese ? PostPassChineseBuild(true) : PostPassDriverBuild(2), page.line());
        EXPECT_EQ(l->cand.codes[0], chinese ? 'l' : ',') << chinese;
    }
}

TEST(PostPassChineseBuild, MeanGapCountsInsertedNodesAndLinesSortByRightEdge) {
    Page page;
    page.Add({'a', Box(10, 10, 10, 20)});
    OcrNode* space = page.Add({' ', Box(20, 10, 10, 20)});
    space->level = NODE_INSERTED;
    page.Add({'b', Box(30, 10, 10, 20)});
    // Covered columns are [left, right): the driver skips the space and sees one blank run of 11 and the
    // last column, the Chinese build only single columns.
    EXPECT_EQ(DaNodeMeanGapWidth(page.line(), 10, 39, PostPassDriverBuild(1)), 6);
    EXPECT_EQ(DaNodeMeanGapWidth(page.line(), 10, 39, PostPassChineseBuild(false)), 1);

    Page sorted;
    sorted.Add({'A', Box(10, 10, 41, 20)});  // right edge 50
    sorted.Add({'B', Box(20, 10, 11, 20)});  // right edge 30
    DaDocSortLines(sorted.list(), 0, PostPassDriverBuild(1));
    EXPECT_EQ(sorted.Codes(), u"AB");
    DaDocSortLines(sorted.list(), 0, PostPassChineseBuild(false));
    EXPECT_EQ(sorted.Codes(), u"BA");
}

TEST(PostPassChineseBuild, QuarterTurnedStrokeCutKeepsTheCharacter) {
    // A tall thin '-' is cut to be split; on a blank page the upright cut gives no piece and the character
    // goes, the Chinese build's quarter-turned cut is never split and the character stays.
    for (const int rotation : {0, 1}) {
        Page page;
        page.AddText(u"中");
        page.Add({'-', Box(30, 10, 3, 30)});
        page.line()->firstChild->cand.codes[0] = 0xA4A4;
        RecogOptions options{};
        options.language = 1;
        PostPassBuild build = PostPassChineseBuild(false);
        build.strokeRotation = rotation;
        OcrResegmentVerticalStrokes(page.image(), &options, build, page.list(), page.line());
        EXPECT_EQ(page.Codes().size(), rotation == 0 ? 1u : 2u) << rotation;
    }
}

// ---- the letter-shape case pass
// ----------------------------------------------------------------------------

TEST(CocrLetterShape, ClassesOfTheTable) {
    struct Row {
        char letter;
        int cls;
    };
    for (const Row& r : {Row{'C', 0}, Row{'z', 0}, Row{'a', 2}, Row{'r', 2}, Row{'t', 4}, Row{'A', 8},
                         Row{'Y', 8}, Row{'q', 8}, Row{'g', 16}, Row{'Q', 32}, Row{'j', 32}, Row{'J', 8}})
        EXPECT_EQ(CocrLetterShapeClass(static_cast<std::uint16_t>(r.letter)), r.cls) << r.letter;
    EXPECT_EQ(CocrLetterShapeClass('5'), -1);
    EXPECT_EQ(CocrLetterShapeClass(0xA4A4), -1);
}

TEST(CocrLetterShape, OffersAtTheirThresholds) {
    // Reference height 20: upper-case twins below 1.1 x 20 = 22 rows go lower case, lower-case twins above
    // 1.2 x 20 = 24 rows upper case; 'p' and 'y' by a drop of more than a fifth of their height.
    struct Row {
        char letter;
        int height;
        int drop;  // how far the letter's bottom lies below its neighbour's
        std::uint16_t distance;
        char offer;  // 0: none
    };
    const Row rows[] = {
        {'O', 21, 0, 10, 'o'}, {'O', 22, 0, 10, 0},   {'o', 24, 0, 10, 0},     {'o', 25, 0, 10, 'O'},
        {'I', 10, 0, 10, 0},   {'l', 30, 0, 10, 0},   {'S', 21, 0, 7499, 's'}, {'S', 21, 0, 7500, 0},
        {'p', 20, 5, 10, 'p'}, {'p', 20, 4, 10, 'P'}, {'Y', 20, 5, 10, 'y'},   {'a', 10, 0, 10, 0},
    };
    for (const Row& r : rows) {
        Page page;
        page.Add({'x', Box(10, 20, 10, 20)});
        page.Add({static_cast<std::uint16_t>(r.letter), Box(22, 20 - r.drop, 10, r.height), r.distance});
        const OcrNode* node = page.line()->firstChild->next;
        EXPECT_EQ(CocrLetterShapeOffer(node, 20), static_cast<std::uint16_t>(r.offer))
            << r.letter << " " << r.height << " " << r.drop << " " << r.distance;
    }
    Page rejected;
    OcrNode* o = rejected.Add({'O', Box(10, 10, 10, 10)});
    o->cand.rejected = 1;
    EXPECT_EQ(CocrLetterShapeOffer(o, 20), 0);
    EXPECT_EQ(CocrLetterShapeOffer(o, 0), 0);
}

TEST(CocrLetterShape, PassOffersButTheClassFilterAdmitsNoLetter) {
    Page page;
    page.Add({'O', Box(10, 10, 10, 12)});
    page.Add({'o', Box(22, 10, 10, 30)});
    page.Add({'5', Box(34, 10, 10, 30)});
    EXPECT_EQ(CocrLetterShapeCasePass(PostPassChineseBuild(false), page.line(), 20), 2);
    EXPECT_EQ(page.Codes(), u"Oo5");
    EXPECT_EQ(page.line()->firstChild->cand.count, 1);
    EXPECT_EQ(CocrLetterShapeCasePass(PostPassChineseBuild(false), page.line(), 0), 0);
}

// ---- ink runs and ratio word spaces
// ------------------------------------------------------------------------

TEST(CocrInkRuns, MeanWidthOfCoveredRunsSkipsSpacesAndNarrowLetters) {
    struct Row {
        const char16_t* text;
        int width, gap, mean;
    };
    // Touching characters make one run; narrow letters and inserted nodes are not counted.
    for (const Row& r :
         {Row{u"abc", 10, 2, 10}, Row{u"ab", 10, 0, 20}, Row{u"alb", 10, 2, 10}, Row{u"ll", 10, 2, 0}}) {
        Page page;
        page.AddText(r.text, r.width, r.gap);
        EXPECT_EQ(CocrMeanInkRunWidth(page.line(), page.line()->box.left, page.line()->box.right), r.mean)
            << std::string(r.text, r.text + std::char_traits<char16_t>::length(r.text));
    }
    Page spaced;
    spaced.AddText(u"ab", 10, 2);
    spaced.line()->firstChild->level = NODE_INSERTED;
    EXPECT_EQ(CocrMeanInkRunWidth(spaced.line(), 10, 31), 10);
    EXPECT_EQ(CocrMeanInkRunWidth(spaced.line(), 10, 20), 0);  // the second letter lies past the range
}

TEST(CocrRatioWordSpaces, SpaceWhereTheGapOutgrowsTheMeans) {
    // A B C D, 10 wide, gaps of 3, 21 and 3 columns: mean blank run G = 7, mean ink run K = 10; only the
    // gap of 21 passes 10g / G >= 13.
    Page page;
    for (const auto& [code, left] :
         {std::pair{'A', 10}, std::pair{'B', 22}, std::pair{'C', 52}, std::pair{'D', 64}})
        page.Add({static_cast<std::uint16_t>(code), Box(left, 10, 10, 20)});
    ASSERT_EQ(DaNodeMeanGapWidth(page.line(), 10, 73, PostPassChineseBuild(false)), 7);
    EXPECT_EQ(CocrInsertRatioWordSpaces(page.list(), page.line(), PostPassChineseBuild(false)), 1);
    EXPECT_EQ(page.Codes(), u"AB CD");
    const OcrNode* space = page.line()->firstChild->next->next;
    EXPECT_EQ(space->level, NODE_INSERTED);
    EXPECT_EQ(space->cand.count, 1);
    EXPECT_EQ(space->cand.distances[0], 0);
    EXPECT_EQ(space->box, (PackedRect{31, 29, 31, 10}));

    // Digits are no letters; a line without blank columns has no gap measure.
    Page digits;
    for (const auto& [code, left] : {std::pair{'1', 10}, std::pair{'2', 22}, std::pair{'3', 52}})
        digits.Add({static_cast<std::uint16_t>(code), Box(left, 10, 10, 20)});
    EXPECT_EQ(CocrInsertRatioWordSpaces(digits.list(), digits.line(), PostPassChineseBuild(false)), 0);
    Page solid;
    solid.AddText(u"ab", 10, 0);
    EXPECT_EQ(CocrInsertRatioWordSpaces(solid.list(), solid.line(), PostPassChineseBuild(false)), 0);
}

// ---- gaps and sizes of a node's children
// -------------------------------------------------------------------

TEST(CocrGaps, AroundACharacterAndAfterA) {
    Page page;
    page.Add({'x', Box(10, 10, 10, 20)});  // 10..19
    page.Add({'a', Box(23, 10, 10, 20)});  // 23..32, gap 4 before
    page.Add({'b', Box(41, 10, 6, 20)});   // 41..46, gap 9 before
    page.Add({'c', Box(46, 10, 6, 20)});   // touching: gap 0
    const OcrNode* x = page.line()->firstChild;
    const OcrNode* a = x->next;
    const OcrNode* b = a->next;
    const OcrNode* c = b->next;
    EXPECT_EQ(CocrGapAround(x), 4);     // only the gap after
    EXPECT_EQ(CocrGapAround(a), 6);     // (4 + 9) / 2
    EXPECT_EQ(CocrGapAround(b), 9);     // the touching side is left out
    EXPECT_EQ(CocrGapAround(c), 6);     // neither side: its width
    EXPECT_TRUE(CocrGapAfterA(a, 6));   // 9 >= 1.5 x 6
    EXPECT_FALSE(CocrGapAfterA(a, 7));  // 9 < 10.5
    EXPECT_TRUE(CocrGapAfterA(x, 2));   // its successor is 'a'
    EXPECT_FALSE(CocrGapAfterA(b, 0));  // neither is 'a'
    EXPECT_FALSE(CocrGapAfterA(c, 0));  // no successor
}

TEST(CocrGaps, WidestGapAndMeanSizeInARange) {
    Page page;
    page.Add({'a', Box(10, 10, 10, 20)});  // 10..19
    page.Add({'b', Box(25, 10, 6, 40)});   // 25..30
    page.Add({'c', Box(50, 10, 11, 10)});  // 50..60
    page.line()->box = PackedRect{10, 49, 60, 10};
    EXPECT_EQ(CocrWidestGap(page.line(), 0, 100), Pack(30, 50));
    EXPECT_EQ(CocrWidestGap(page.line(), 0, 20), Pack(19, 25));    // only 'a' overlaps
    EXPECT_EQ(CocrWidestGap(page.line(), 55, 100), Pack(10, 10));  // 'c' has nothing to its right
    // Widths capped at the node's height (40 rows): (10 + 6 + 11) / 3 and (20 + 40 + 10) / 3.
    EXPECT_EQ(CocrMeanSizeInRange(page.line(), 0, 100), Pack(9, 23));
    EXPECT_EQ(CocrMeanSizeInRange(page.line(), 26, 26), Pack(6, 40));
    EXPECT_EQ(CocrMeanSizeInRange(page.line(), 200, 300), 0u);
}

}  // namespace
}  // namespace ocr
