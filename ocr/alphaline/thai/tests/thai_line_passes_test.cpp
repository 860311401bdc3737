// The Thai pipeline's small passes over scripted records: noise removal and the spaces beside the digit
// one.
#include <gtest/gtest.h>

#include <vector>

#include "alphaline/components.h"
#include "alphaline_thai/thai_classes.h"
#include "alphaline_thai/thai_line_geometry.h"
#include "alphaline_thai/thai_line_passes.h"
#include "alphaline_thai/thai_word_spaces.h"
#include "thai_record_line.h"

namespace alphaline::thai {
namespace {

// Puts components of chosen size and class on a line and checks the passes that clean or measure
// it. add() appends behind last_, so components are created from left to right, and restart()
// gives a fresh line between cases. The noise and space passes remove records from the pool's
// line, which holds() and count() then reveal; the density and size checks only return figures.
// PeakWindowIndex is tested on plain arrays.
class ThaiLinePassesTest : public RecordLine {
  protected:
    // A component at x of the given size, resting on row 0.
    ComponentRecord* add(int x, int width, int height, std::uint16_t code = 0, bool space = false) {
        // The box is given as left, top, right, bottom with rows counted upwards, so the top is
        // height - 1 and the bottom 0.
        ComponentRecord* r =
            AddComponent(&pool_, group_, last_, nullptr,
                         Box{static_cast<std::int16_t>(x), static_cast<std::int16_t>(height - 1),
                             static_cast<std::int16_t>(x + width - 1), 0});
        r->candidateCount = 1;
        r->candidates[0] = code ? ThaiCodeToClass(code) : 0;
        r->distances[0] = 100;
        r->space = space ? 1 : 0;
        last_ = r;
        return r;
    }
};

TEST_F(ThaiLinePassesTest, RulesGoDashesStay) {
    // Mean height over the components at least 3 x 3: (6 x 37 + 2 x 36 + 3 + 3) / 10 = 30.
    for (int i = 0; i < 8; ++i)
        add(20 * i, 15, i < 6 ? 37 : 36);
    // Rule and dash are both 3 rows high, so width alone separates them: 200 columns against 60 at
    // a mean height of 30.
    ComponentRecord* rule = add(200, 200, 3);
    ComponentRecord* dash = add(420, 60, 3);
    std::uint32_t left = 0;
    RemoveNoiseComponents(&pool_, group_, &left);
    EXPECT_FALSE(holds(rule));
    EXPECT_TRUE(holds(dash));
    EXPECT_EQ(left, 9u);
}

TEST_F(ThaiLinePassesTest, ASmallSpeckSurvivesAloneAndGoesInACrowd) {
    ComponentRecord* speck = add(0, 2, 2);
    std::uint32_t left = 0;
    RemoveNoiseComponents(&pool_, group_, &left);
    EXPECT_TRUE(holds(speck));
    EXPECT_EQ(left, 1u);
    // With the speck from before, this makes 202 components, of which one remains. The counter is
    // set anew by each call, not added to.
    for (int i = 1; i <= 200; ++i)
        add(10 * i, 3, 3);
    add(3000, 8, 20);
    RemoveNoiseComponents(&pool_, group_, &left);
    EXPECT_EQ(left, 1u);
    EXPECT_EQ(count(), 1);
}

TEST_F(ThaiLinePassesTest, SpacesBesideTheDigitOne) {
    struct Case {
        std::uint16_t before, after;
        int spaceWidth;
        bool removed;
    };
    // The widths sit on the limits: between digits beside a one, 9 goes and 10 stays; beside a
    // dash, 19 goes and 20 stays. A one next to a Thai letter keeps even a narrow space.
    const Case cases[] = {
        {'2', '1', 3, true},  {'2', '1', 10, false}, {'1', '7', 9, true},  {'1', 0x0E01, 3, false},
        {'-', 'a', 19, true}, {'a', '-', 20, false}, {'a', 'b', 2, false},
    };
    for (const Case& c : cases) {
        restart();
        add(0, 8, 20, c.before);
        ComponentRecord* space = add(8, c.spaceWidth, 20, 0, true);
        add(8 + c.spaceWidth, 8, 20, c.after);
        RemoveSpacesBesideDigitOne(&pool_, group_, 10, 20);
        EXPECT_EQ(!holds(space), c.removed) << static_cast<char>(c.before) << " " << c.spaceWidth;
    }
    // A '.' after a digit, then the one.
    restart();
    add(0, 8, 20, '3');
    add(8, 3, 3, '.');
    ComponentRecord* space = add(11, 4, 20, 0, true);
    add(15, 8, 20, '1');
    RemoveSpacesBesideDigitOne(&pool_, group_, 10, 20);
    EXPECT_FALSE(holds(space));
}

TEST_F(ThaiLinePassesTest, ComponentCountTest) {
    for (int i = 0; i < 10; ++i)
        add(10 * i, 5, 5);
    group_->xMin = 0;
    group_->xMax = 99;
    // Not dense by the ratio used below: 5 x 100 = 500 is no less than 48 x 10 = 480. The width
    // comes from the group's box, which is set by hand here.
    EXPECT_EQ(CheckDenseComponentCount(group_), 0);
    for (int i = 10; i < 12; ++i)
        add(10 * i, 5, 5);
    group_->xMax = 109;
    EXPECT_EQ(CheckDenseComponentCount(group_), 1) << "5 x 110 < 48 x 12";
    group_->xMax = 119;
    EXPECT_EQ(CheckDenseComponentCount(group_), 0) << "5 x 120 >= 48 x 12";
    group_->xMax = 9;
    EXPECT_EQ(CheckDenseComponentCount(group_), 2) << "14 x 12 >= 15 x 10";
    group_->xMax = 999;
    EXPECT_EQ(CheckDenseComponentCount(group_), 0);
}

TEST(PeakWindowIndexTest, Windows) {
    const std::uint16_t h[] = {1, 3, 2, 0, 0, 0, 2, 2, 2, 0};
    // Ties between windows go to the last, but inside the window 5..9 the first of the equal peaks
    // at 6, 7 and 8 is returned.
    EXPECT_EQ(PeakWindowIndex(h, 10, 5), 6) << "windows 0..4, 4..8 and 5..9 sum 6: the last wins";
    const std::uint16_t later[] = {1, 3, 2, 0, 0, 0, 2, 2, 3, 0};
    EXPECT_EQ(PeakWindowIndex(later, 10, 5), 8);
    EXPECT_EQ(PeakWindowIndex(h, 3, 5), 1);
    EXPECT_EQ(PeakWindowIndex(h, 0, 5), 0);
}

TEST_F(ThaiLinePassesTest, CharacterSize) {
    int x = 0;
    for (int h : {20, 21, 21, 22, 60})
        add(x += 30, 25, h);
    std::uint16_t W = 0, H = 0;
    EstimateCharSize(group_, &W, &H);
    EXPECT_EQ(H, 22) << "the window from 20 peaks at 21, plus 1; one taller glyph makes no second peak";
    EXPECT_EQ(W, 25);
    // Nothing 11 or more high: the mean of the one- and two-row components.
    restart();
    for (int h : {1, 2, 2, 8})
        add(10 * h, 4, h);
    // (1 + 2 + 2) / 3 is cut down to 1; counting the 8 as well would give 13 / 4 = 3.
    EstimateCharSize(group_, &W, &H);
    EXPECT_EQ(H, 1);
}

}  // namespace
}  // namespace alphaline::thai
