// The line measures: bodies apart from marks, stroke width, ascender and tooth heights, dot size and the
// tall-letter height.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "alphaline_arabic/script_passes.h"
#include "arabic_fixture.h"

namespace alphaline::arabic::testing {
namespace {

using LineMeasuresTest = ArabicLineTest;

TEST_F(LineMeasuresTest, DotUnderALetterStaysAMarkAndAPeriodBetweenWordsIsABody) {
    emptyLine(60, 12);
    ComponentRecord* first = place(0, 9, 19, 2);
    ComponentRecord* dot = place(9, 1, 10, 0);
    ComponentRecord* period = place(25, 3, 26, 2);
    ComponentRecord* second = place(35, 9, 54, 2);
    SeparateBodiesAndMarks(line_);
    EXPECT_EQ(Ar(first).kind, 1);
    EXPECT_EQ(Ar(dot).kind, 0);
    EXPECT_EQ(Ar(period).kind, 1);
    EXPECT_EQ(Ar(second).kind, 1);
}

TEST_F(LineMeasuresTest, SmallRecordsAfterTheLastBodyAreBodies) {
    emptyLine(60, 12);
    place(0, 9, 19, 2);
    ComponentRecord* over = place(5, 11, 6, 11);
    ComponentRecord* after = place(30, 2, 31, 2);
    ComponentRecord* later = place(40, 2, 41, 2);
    SeparateBodiesAndMarks(line_);
    EXPECT_EQ(Ar(over).kind, 0);
    EXPECT_EQ(Ar(after).kind, 1);
    EXPECT_EQ(Ar(later).kind, 1);
}

TEST_F(LineMeasuresTest, OverlappingBodiesLoseTheOneThatLooksLikeAMark) {
    emptyLine(60, 24);
    ComponentRecord* hamza = place(9, 20, 13, 16);    // 5 x 5 over the carrier
    ComponentRecord* carrier = place(10, 13, 12, 0);  // 3 x 14
    ComponentRecord* wide = place(30, 7, 49, 0);      // 20 x 8
    SeparateBodiesAndMarks(line_);
    EXPECT_EQ(Ar(hamza).kind, 0);
    EXPECT_EQ(Ar(carrier).kind, 1);
    EXPECT_EQ(Ar(wide).kind, 1);
}

TEST_F(LineMeasuresTest, StrokeWidthIsTheCommonestBodyThickness) {
    draw({
        "..............................###",
        "..............................###",
        "..............................###",
        "..............................###",
        "..............................###",
        "..............................###",
        "..............................###",
        "..............................###",
        "..............................###",
        "#################################",
        "#################################",
        "#################################",
    });
    SeparateBodiesAndMarks(line_);
    std::int32_t sw = 0;
    ASSERT_TRUE(EstimateStrokeWidth(line_, labels_, &sw));
    EXPECT_EQ(sw, 3);
    ComponentRecord* body = line_->firstChild;
    EXPECT_EQ(Ar(body).topProfile[0], 2);
    EXPECT_EQ(Ar(body).bottomProfile[0], 0);
    EXPECT_EQ(Ar(body).topProfile[31], 11);
}

TEST_F(LineMeasuresTest, StrokeWidthWithoutVotesOrRows) {
    draw({
        "#..#..#",
        "#..#..#",
        "#..#..#",
        "#..#..#",
        "#..#..#",
    });
    SeparateBodiesAndMarks(line_);
    std::int32_t sw = 0;
    ASSERT_TRUE(EstimateStrokeWidth(line_, labels_, &sw));
    EXPECT_EQ(sw, 4);  // narrow uprights, no column thinner than half its body: line height - 1
    draw({"####...####"});
    SeparateBodiesAndMarks(line_);
    sw = 0;
    ASSERT_TRUE(EstimateStrokeWidth(line_, labels_, &sw));
    EXPECT_EQ(sw, 0);  // a line one row high keeps its value
}

// A one-word line whose only body is narrower than 0.7 of its height (a stem rising from a short base, as
// in seen-lam-meem drawn as one body) measures its stroke on that body, not as the line's height.
TEST_F(LineMeasuresTest, StrokeWidthOfALineOfOneNarrowBody) {
    std::vector<std::string> rows(17, "......##");
    for (int i = 0; i < 3; ++i)
        rows.push_back("########");
    draw(rows);
    SeparateBodiesAndMarks(line_);
    ASSERT_EQ(bodies().size(), 1u);
    std::int32_t sw = 0;
    ASSERT_TRUE(EstimateStrokeWidth(line_, labels_, &sw));
    EXPECT_EQ(sw, 3);
}

// A body 30 wide on baseline row 5 whose outline sits at row 8 with one peak of `peak` at columns 10-12.
ComponentRecord* bodyWithPeak(ArabicLineTest* test, ComponentRecord* r, int peak) {
    EXPECT_TRUE(EnsureColumnArrays(r, true));
    for (int k = 0; k < Width(r); ++k) {
        Ar(r).baselineRow[k] = 5;
        Ar(r).topProfile[k] = static_cast<std::uint16_t>(k >= 10 && k <= 12 ? peak : 8);
        Ar(r).bottomProfile[k] = 4;
    }
    (void)test;
    return r;
}

TEST_F(LineMeasuresTest, AscenderAndToothHeightsFromTheOutlinePeaks) {
    emptyLine(100, 30);
    std::int32_t ascender = 0, tooth = 0;
    ASSERT_TRUE(EstimateAscenderHeights(line_, labels_, 2, &ascender, &tooth));
    EXPECT_EQ(tooth, 6);  // no body: 2H / 10 and 8H / 10
    EXPECT_EQ(ascender, 24);
    bodyWithPeak(this, place(0, 18, 29, 3), 18);
    ASSERT_TRUE(EstimateAscenderHeights(line_, labels_, 2, &ascender, &tooth));
    EXPECT_EQ(tooth, 5);  // one peak of 13 rows: 4 x 13 / 10
    EXPECT_EQ(ascender, 17);
    bodyWithPeak(this, place(40, 11, 69, 3), 11);
    ASSERT_TRUE(EstimateAscenderHeights(line_, labels_, 2, &ascender, &tooth));
    EXPECT_EQ(tooth, 3);  // peaks 13 and 6
    EXPECT_EQ(ascender, 10);
}

TEST_F(LineMeasuresTest, DotSizeIsTheMeanOfTheRoundMarks) {
    emptyLine(200, 20);
    std::int32_t dw = 0, dh = 0;
    EstimateDotSize(line_, &dw, &dh, 2);
    EXPECT_EQ(dw, 2);
    EXPECT_EQ(dh, 2);
    for (int i = 0; i < 5; ++i)
        place(10 * i, 12, 10 * i + 2, 10, 0);
    place(60, 12, 71, 11, 0);
    place(80, 12, 91, 11, 0);
    place(100, 9, 140, 0, 1);
    EstimateDotSize(line_, &dw, &dh, 2);
    EXPECT_EQ(dw, 3);
    EXPECT_EQ(dh, 3);
}

// Rows of `height` (top first) and `width` with ink in the given boxes (left, top, right, bottom; rows
// counted from the bottom).
std::vector<std::string> boxRows(int width, int height, const std::vector<Box>& boxes) {
    std::vector<std::string> rows(static_cast<std::size_t>(height), std::string(width, '.'));
    for (const Box& b : boxes)
        for (int y = b.yMin; y <= b.yMax; ++y)
            for (int x = b.xMin; x <= b.xMax; ++x)
                rows[static_cast<std::size_t>(height - 1 - y)][static_cast<std::size_t>(x)] = '#';
    return rows;
}

// At a stroke width of 10, a component no side of which passes 6 pixels is a speck and goes with its
// pixels in the label map; one 7 across stays, and so does every component of a line under four stroke
// widths high.
TEST_F(LineMeasuresTest, SpecksUpToThreeFifthsOfTheStrokeWidthAreDropped) {
    struct Case {
        Box speck;
        bool dropped;
    } cases[] = {
        {{45, 30, 50, 25}, true},   // 6 x 6
        {{45, 30, 50, 28}, true},   // 6 x 3
        {{45, 30, 51, 24}, false},  // 7 x 7
        {{45, 30, 46, 24}, false},  // 2 x 7
    };
    for (const Case& c : cases) {
        draw(boxRows(70, 48, {{0, 9, 39, 0}, c.speck, {60, 44, 64, 0}}));
        ComponentRecord* speck = line_->firstChild->next;
        ASSERT_NE(speck, nullptr);
        const std::uint16_t label = static_cast<std::uint16_t>(speck->label);
        EXPECT_EQ(DropSpecks(&pool_, line_, labels_, 10), c.dropped) << c.speck.xMax - c.speck.xMin + 1;
        EXPECT_EQ(members().size(), c.dropped ? 2u : 3u);
        EXPECT_EQ(labels_.at(c.speck.xMin, c.speck.yMin), c.dropped ? 0 : label);
        EXPECT_NE(labels_.at(0, 0), 0);
    }
    draw(boxRows(70, 48, {{0, 9, 39, 0}, {45, 30, 50, 25}, {60, 38, 64, 0}}));  // 39 rows high
    EXPECT_FALSE(DropSpecks(&pool_, line_, labels_, 10));
    EXPECT_EQ(members().size(), 3u);
}

TEST_F(LineMeasuresTest, TallLetterHeightIsTheRoundedMeanOfTheTallBodies) {
    emptyLine(200, 40);
    EXPECT_EQ(EstimateTallLetterHeight(line_, 15, 3), 18);  // none: 12 x A / 10
    const int heights[] = {20, 21, 20, 22, 20};
    for (int i = 0; i < 5; ++i) {
        ComponentRecord* r = place(10 * i, heights[i] - 1, 10 * i + 3, 0);
        Ar(r).shapeClass = 2;
    }
    EXPECT_EQ(EstimateTallLetterHeight(line_, 15, 3), 21);  // 20.6
    EXPECT_EQ(EstimateTallLetterHeight(line_, 25, 3), 30);  // below the ascender height
}

}  // namespace
}  // namespace alphaline::arabic::testing
