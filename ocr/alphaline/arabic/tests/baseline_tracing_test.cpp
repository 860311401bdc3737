// Baseline tracing: points on flat stretches joined into a line, and the densest ink band without them.
#include <gtest/gtest.h>

#include <string>

#include "alphaline_arabic/script_passes.h"
#include "arabic_fixture.h"

namespace alphaline::arabic::testing {
namespace {

using BaselineTracingTest = ArabicLineTest;

// A baseline stroke of rows 5-7 over `width` columns with upright strokes up to row 16 at `strokes`.
std::vector<std::string> wordPart(int width, std::initializer_list<int> strokes) {
    std::vector<std::string> rows(20, std::string(static_cast<std::size_t>(width), '.'));
    for (int y = 5; y <= 7; ++y)
        for (int x = 0; x < width; ++x)
            rows[static_cast<std::size_t>(19 - y)][static_cast<std::size_t>(x)] = '#';
    for (int s : strokes)
        for (int y = 5; y <= 16; ++y)
            for (int x = s; x < s + 3; ++x)
                rows[static_cast<std::size_t>(19 - y)][static_cast<std::size_t>(x)] = '#';
    return rows;
}

void measure(ComponentRecord* line, const LabelMap& labels, std::int32_t* sw) {
    SeparateBodiesAndMarks(line);
    ASSERT_TRUE(EstimateStrokeWidth(line, labels, sw));
    ASSERT_TRUE(TraceBodyBaselines(line, labels, *sw));
}

TEST_F(BaselineTracingTest, FlatStretchesBetweenLettersGiveOneStraightBaseline) {
    draw(wordPart(60, {0, 20, 40, 57}));
    std::int32_t sw = 0;
    measure(line_, labels_, &sw);
    ASSERT_EQ(sw, 3);
    ComponentRecord* body = line_->firstChild;
    ASSERT_NE(Ar(body).baselineRow, nullptr);
    for (int k = 0; k < Width(body); ++k)
        EXPECT_EQ(Ar(body).baselineRow[k], 7) << k;
}

TEST_F(BaselineTracingTest, ALetterWithoutAFlatStretchBeforeARiseFallsBackToTheDensestBand) {
    // An upright stroke at the left end and a flat stroke: no stretch is followed by a rise.
    draw(wordPart(40, {0}));
    std::int32_t sw = 0;
    measure(line_, labels_, &sw);
    ComponentRecord* body = line_->firstChild;
    for (int k = 0; k < Width(body); ++k)
        EXPECT_EQ(Ar(body).baselineRow[k], 7) << k;
}

TEST_F(BaselineTracingTest, ALineWithoutBodiesLeavesNothingToTrace) {
    emptyLine(30, 10);
    ComponentRecord* mark = place(3, 8, 4, 7, 0);
    EXPECT_TRUE(TraceBodyBaselines(line_, labels_, 2));
    EXPECT_EQ(Ar(mark).baselineRow, nullptr);
}

TEST_F(BaselineTracingTest, ANarrowBodyTakesNoPointsButGetsTheLineOnItsColumns) {
    std::vector<std::string> rows = wordPart(60, {0, 20, 40, 57});
    for (auto& r : rows)
        r += "....";
    for (int y = 5; y <= 17; ++y)
        rows[static_cast<std::size_t>(19 - y)].replace(62, 2, "##");
    draw(rows);
    std::int32_t sw = 0;
    measure(line_, labels_, &sw);
    std::vector<ComponentRecord*> b = bodies();
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(Ar(b[1]).baselineRow[0], 7);
    EXPECT_EQ(Ar(b[1]).baselineRow[1], 7);
}

}  // namespace
}  // namespace alphaline::arabic::testing
