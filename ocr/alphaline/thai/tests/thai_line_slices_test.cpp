// The text row of a Thai line over scripted records: what the neighbouring lines leave above and below
// the row is removed, the row's own tall glyphs and marks stay.
#include <gtest/gtest.h>

#include <vector>

#include "alphaline/components.h"
#include "alphaline/line_passes.h"
#include "alphaline_thai/thai_line_slices.h"
#include "thai_record_line.h"

namespace alphaline::thai {
namespace {

class ThaiLineSlicesTest : public RecordLine {
  protected:
    // A component with columns x0..x1 and rows y0..y1 (rows from the bottom), appended in line order; the
    // line's box grows over it.
    ComponentRecord* add(int x0, int y0, int x1, int y1) {
        ComponentRecord* r = append(Box{static_cast<std::int16_t>(x0), static_cast<std::int16_t>(y1),
                                        static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y0)});
        if (count() == 1) {
            group_->xMin = r->xMin;
            group_->xMax = r->xMax;
            group_->yMin = r->yMin;
            group_->yMax = r->yMax;
        }
        group_->xMin = std::min(group_->xMin, r->xMin);
        group_->xMax = std::max(group_->xMax, r->xMax);
        group_->yMin = std::min(group_->yMin, r->yMin);
        group_->yMax = std::max(group_->yMax, r->yMax);
        return r;
    }
    // Ten glyphs 20 wide and 30 high (rows 20..49) every 30 columns from x: a row of text of height 30.
    std::vector<ComponentRecord*> textRow(int x, int glyphs = 10) {
        std::vector<ComponentRecord*> row;
        for (int i = 0; i < glyphs; ++i)
            row.push_back(add(x + 30 * i, 20, x + 30 * i + 19, 49));
        return row;
    }
    // The pipeline hands the pass a line sorted by left column.
    bool slice(int pass) {
        SortComponentsByX(&pool_, group_);
        return SliceLineZones(&pool_, group_, pass, 30);
    }
    bool allHeld(const std::vector<ComponentRecord*>& rs) const {
        for (const ComponentRecord* r : rs)
            if (!holds(r)) return false;
        return true;
    }
};

TEST(ThaiMeanComponentHeightTest, MeansOverSaneHeights) {
    struct Case {
        std::vector<int> heights;
        std::uint16_t mean;
    } const cases[] = {
        {{}, 1},
        {{4, 3}, 1},             // nothing 5 high: the first mean is 1, and nothing lies within 0.5..3
        {{20, 21, 22, 3}, 21},   // the low mark is left out of both means
        {{6, 30}, 30},           // first mean 18: only 30 lies strictly between 9 and 54
        {{10, 10, 10, 40}, 17},  // first mean 17: every height lies between 8.5 and 51
        {{10, 10, 10, 60}, 60},  // first mean 22: the three 10s are not above 11
    };
    for (const Case& c : cases) {
        ComponentPool pool;
        ASSERT_TRUE(InitComponentPool(&pool, 100, 50));
        ComponentRecord* row =
            AddGroup(&pool, AddLine(&pool, nullptr, nullptr, Box{}), nullptr, nullptr, Box{});
        ComponentRecord* last = nullptr;
        for (int h : c.heights)
            last = AddComponent(&pool, row, last, nullptr, Box{0, static_cast<std::int16_t>(h - 1), 5, 0});
        std::uint16_t mean = 0;
        MeanComponentHeight(row, &mean);
        EXPECT_EQ(mean, c.mean) << c.heights.size();
        FreeComponentPool(&pool);
    }
}

TEST_F(ThaiLineSlicesTest, PiecesOfTheLinesAboveAndBelowGo) {
    // Descenders of the line above (rows 80..94) and tops of the line below (rows 0..8) reach into the
    // image over the row of text; a tone mark sits just above the text (rows 53..58). In the second pass
    // the pieces between the glyphs' columns have no neighbour, so only the slices' limits remove them.
    for (int pass = 0; pass < 2; ++pass) {
        restart();
        std::vector<ComponentRecord*> text = textRow(0);
        ComponentRecord* above = add(40, 80, 55, 94);
        ComponentRecord* below = add(21, 0, 28, 8);
        ComponentRecord* mark = add(185, 53, 190, 58);
        const ComponentRecord* aboveRight = add(261, 80, 268, 94);
        ASSERT_TRUE(slice(pass)) << pass;
        EXPECT_TRUE(allHeld(text)) << pass;
        EXPECT_FALSE(holds(above)) << pass;
        EXPECT_FALSE(holds(aboveRight)) << pass;
        EXPECT_FALSE(holds(below)) << "its top row is ink too, though the profile leaves it out; " << pass;
        EXPECT_TRUE(holds(mark)) << pass;
    }
}

TEST_F(ThaiLineSlicesTest, AGlyphReachingFarAboveTheRowStays) {
    // A stroke from the baseline up to row 100 is one with the text, however high it reaches: only what
    // starts above the limit is off the row.
    std::vector<ComponentRecord*> text = textRow(0);
    ComponentRecord* tall = add(305, 20, 307, 100);
    ASSERT_TRUE(slice(0));
    EXPECT_TRUE(allHeld(text));
    EXPECT_TRUE(holds(tall));
}

TEST_F(ThaiLineSlicesTest, ALineWithoutABandIsLeftAlone) {
    // Nothing is 0.6 H high: no band, nothing removed, false.
    for (int i = 0; i < 6; ++i)
        add(30 * i, 20, 30 * i + 20, 35);
    add(50, 80, 60, 85);
    ASSERT_FALSE(slice(0));
    EXPECT_EQ(count(), 7);
}

TEST_F(ThaiLineSlicesTest, AFarSpeckGoesInTheFirstPassOnly) {
    // A 2 x 2 speck whose lower row lies H above the band's top (row 48) and that overlaps nothing in its
    // columns: too small for the profile, so only the final sweep judges it.
    for (int pass = 0; pass < 2; ++pass) {
        restart();
        std::vector<ComponentRecord*> text = textRow(0);
        ComponentRecord* speck = add(293, 78, 294, 79);
        ASSERT_TRUE(slice(pass)) << pass;
        EXPECT_TRUE(allHeld(text));
        EXPECT_EQ(holds(speck), pass == 1) << pass;
    }
}

TEST_F(ThaiLineSlicesTest, TheWidestRowOfTextIsKept) {
    // A whole second row of text (rows 70..99) over the left 100 columns only: the full-width row is the
    // line's, the short one goes.
    std::vector<ComponentRecord*> text = textRow(0, 12);
    std::vector<ComponentRecord*> other;
    for (int i = 0; i < 4; ++i)
        other.push_back(add(5 + 25 * i, 70, 5 + 25 * i + 19, 99));
    ASSERT_TRUE(slice(0));
    EXPECT_TRUE(allHeld(text));
    for (const ComponentRecord* r : other)
        EXPECT_FALSE(holds(r));
}

}  // namespace
}  // namespace alphaline::thai
