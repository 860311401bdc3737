// Point reading and stroke features of the structure recogniser.
#include <gtest/gtest.h>

#include <string>

#include "struct_ink.h"
#include "structrecog/struct_features.h"
#include "structrecog/struct_recog.h"

namespace sr = hwr::structure;
using structtest::line;
using structtest::points;

namespace {

// The point reader leaves its results in variables of the recogniser's namespace, and the tests
// read them there. Installing before each test comes first because reading depends on it.
class StructPreprocess : public ::testing::Test {
  protected:
    void SetUp() override { sr::install_recognition_struct(); }
    // No length is passed, so the list must end with {-2, -2}; points() adds that mark, and lists
    // written by hand have to carry it.
    void read(const std::vector<point_type>& p) { sr::compute_stroke_struct(p.data()); }
};

TEST_F(StructPreprocess, EmptyListHasNoStrokes) {
    read({{-2, -2}});
    EXPECT_EQ(sr::tab_chr_ptr, 0);
    EXPECT_EQ(sr::no_stroke, 0);
    EXPECT_EQ(sr::cursive_ptr, 0);
}

TEST_F(StructPreprocess, ListWithoutStrokeEndIsOneStroke) {
    read({{10, 10}, {20, 10}, {30, 10}, {40, 12}, {-2, -2}});
    EXPECT_EQ(sr::tab_stroke_no, 1);
    EXPECT_EQ(sr::no_stroke, 1);
    // The last point became the stroke's end.
    EXPECT_EQ(sr::cursive_ptr, 3);
}

// Six points with three different positions leave three entries. The movement to the right is 10 +
// 10 = 20, so repeats add nothing to it either.
TEST_F(StructPreprocess, RepeatedPointsCountOnce) {
    read({{10, 10}, {10, 10}, {20, 10}, {20, 10}, {20, 10}, {30, 10}, {-1, -1}, {-2, -2}});
    EXPECT_EQ(sr::cursive_ptr, 3);
    EXPECT_EQ(sr::d_raw_stroke[0].moveRight, 20);
}

// Seven strokes are still counted and reduced, but none of their points reach the cursive buffer.
TEST_F(StructPreprocess, SevenStrokesFillTheReducedCharacterOnly) {
    std::vector<structtest::Stroke> s;
    for (int i = 0; i < 7; ++i)
        s.push_back(line(10 * i, 0, 10 * i, 40));
    read(points(s));
    EXPECT_EQ(sr::no_stroke, 7);
    EXPECT_EQ(sr::cursive_ptr, 0);
    // More than two entries per stroke shows that points were stored, not just end marks.
    EXPECT_GT(sr::tab_chr_ptr, 7 * 2);
}

// Both inputs become a start point, an end lowered by 4 and the stroke mark. The dot at (50, 50)
// ends at (50, 54), and the short stroke to (52, 51) ends at (52, 55).
TEST_F(StructPreprocess, DotsAndShortStrokesBecomeTicks) {
    for (const auto& stroke : {structtest::Stroke{{50, 50}}, line(50, 50, 52, 51, 1)}) {
        read(points({stroke}));
        ASSERT_EQ(sr::tab_chr_ptr, 3);
        EXPECT_EQ(sr::xy[0].x, 50);
        EXPECT_EQ(sr::xy[1].x, stroke.back().x);
        EXPECT_EQ(sr::xy[1].y, stroke.back().y + 4);
        EXPECT_EQ(sr::xy[2].x, -1);
    }
}

TEST_F(StructPreprocess, OverlongStrokeKeepsItsEnd) {
    // 500 points, far more than a stroke may hold, then a second stroke.
    structtest::Stroke longStroke;
    // Neighbouring points always differ, so none is dropped as a repeat and the stroke really is
    // too long. Its y stays within 0 to 6, well away from the second stroke at 60.
    for (int i = 0; i < 500; ++i)
        longStroke.push_back(
            {static_cast<int16_t>(i % 2 == 0 ? i / 5 : i / 5 + 1), static_cast<int16_t>(i % 7)});
    read(points({longStroke, line(0, 60, 80, 60)}));
    EXPECT_EQ(sr::tab_stroke_no, 2);
    EXPECT_EQ(sr::no_stroke, 2);
    // The second stroke's end takes the very last entry, and its y of 60 proves that it was not
    // lost to the long stroke before it.
    EXPECT_EQ(sr::stroke_index[1], sr::kStrokeEntries - 1);
    EXPECT_EQ(sr::point_xy[sr::stroke_index[1]].y, 60);
}

TEST_F(StructPreprocess, CursiveOverflowDropsTheWholeStroke) {
    // Each wave has 390 points, all with a different x, so none is merged. Two waves make 780
    // entries; the third does not fit and leaves neither points nor a stroke count behind.
    const auto wave = [](int y) {
        structtest::Stroke s;
        for (int i = 0; i < 390; ++i)
            s.push_back({static_cast<int16_t>(i), static_cast<int16_t>(y + i % 3)});
        return s;
    };
    read(points({wave(0), wave(20), wave(40)}));
    EXPECT_EQ(sr::no_stroke, 2);
    EXPECT_EQ(sr::cursive_ptr, 780);
}

// The class is highest for a square box and falls to 0 for a flat or upright line, whichever side
// is the longer.
TEST_F(StructPreprocess, AspectClassOfStrokeBoxes) {
    struct Case {
        structtest::Stroke stroke;
        int scale;
    } cases[] = {
        {line(0, 0, 60, 60), 7},   // square box
        {line(0, 30, 90, 30), 0},  // horizontal
        {line(30, 0, 30, 90), 0},  // vertical
        {line(0, 0, 80, 40), 4},   // twice as wide as tall
    };
    for (const Case& c : cases) {
        read(points({c.stroke}));
        EXPECT_EQ(sr::stroke_scale[0], c.scale);
    }
}

// The features are computed from what the read left behind, so the two calls must stay in this
// order. The box is 60 by 90; the longer side is stretched to 120, a factor of 4/3, which takes
// the width from 60 to 80.
TEST_F(StructPreprocess, FeaturesScaleIntoTheFrameAndSetTheSizeClass) {
    read(points({line(100, 100, 100, 190), line(100, 100, 160, 100)}));
    sr::compute_features_struct();
    EXPECT_EQ(sr::real_width_x, 60);
    EXPECT_EQ(sr::real_width_y, 90);
    EXPECT_EQ(sr::mid_size, 2);        // taller than 70 % of the box
    EXPECT_EQ(sr::char_vert_hort, 1);  // taller than wide
    EXPECT_EQ(sr::char_ratio, 5);
    const sr::NormStroke& down = sr::normalize_stroke[0];
    EXPECT_EQ(down.firstY, 0);
    EXPECT_EQ(down.maxY, 120);
    // Directions divide the full turn into 64 steps, counter-clockwise from the right: 0 is right,
    // 16 up and 48 down.
    EXPECT_EQ(down.dir, 48);
    const sr::NormStroke& across = sr::normalize_stroke[1];
    EXPECT_EQ(across.maxX, 80);
    EXPECT_EQ(across.dir, 0);
    // The second stroke starts back at the top: its entry runs up from the first stroke's end.
    EXPECT_EQ(across.entryDir, 16);
    // One segment each, labelled down and right.
    ASSERT_EQ(sr::dark_index[1], 1);
    // Entry i + 1 is where the segments of stroke i end, so the values 1 and 2 mean one segment
    // for each stroke.
    ASSERT_EQ(sr::dark_index[2], 2);
    EXPECT_EQ(sr::segment_label[0], 6);
    EXPECT_EQ(sr::segment_label[1], 0);
    // Across, the bar reaches far past the stem; down, the bar lies inside the stem's range.
    EXPECT_EQ(sr::input_relation[0], 0x02);
    EXPECT_EQ(sr::input_relation[1], 0x08);
    // Attribute bytes: the ratio's bit, then the stem's first x 0 and first y 0.
    EXPECT_EQ(sr::input_attribute[0], 1 << 5);
    EXPECT_EQ(sr::input_attribute[1], 1);
    EXPECT_EQ(sr::input_attribute[2], 1);
}

// The bit tells how the first range lies against the second: 0x80 wholly after, 0x01 wholly
// before, 0x40 inside, 0x08 around it. Partial overlaps are split by their amount: 10 to 30
// against 25 to 40 shares 5 and gives 0x04, against 12 to 40 it shares 18 and gives 0x02.
TEST(StructRelations, RangeRelationBits) {
    struct Case {
        int i0, i1, j0, j1;
        uint8_t bit;
    } cases[] = {
        {50, 60, 10, 20, 0x80}, {20, 30, 10, 40, 0x40}, {30, 60, 10, 40, 0x20}, {15, 60, 10, 40, 0x10},
        {10, 20, 30, 40, 0x01}, {10, 50, 20, 40, 0x08}, {10, 30, 25, 40, 0x04}, {10, 30, 12, 40, 0x02},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sr::range_relation_struct(c.i0, c.i1, c.j0, c.j1), c.bit) << c.i0 << " " << c.j0;
}

// The costs are distances to the two edges of the label's sector. Direction 62 lies 2 past the
// edge at 60 and 6 before the one at 68, which is 4 after wrapping round. In these cases they add
// up to 8 for right, up and down, and to 10 for the diagonals.
TEST(StructLabels, DirectionLabelsAndEdgeDistances) {
    struct Case {
        int d, label, cost0, cost1;
    } cases[] = {{0, 0, 4, 4}, {62, 0, 2, 6}, {4, 1, 1, 9}, {16, 2, 4, 4}, {48, 6, 4, 4}, {60, 7, 9, 1}};
    for (const Case& c : cases) {
        const sr::Corord r = sr::corord_struct(c.d);
        EXPECT_EQ(r.label, c.label) << c.d;
        EXPECT_EQ(r.cost0, c.cost0) << c.d;
        EXPECT_EQ(r.cost1, c.cost1) << c.d;
    }
}

}  // namespace

namespace {

TEST(StructSettingsFile, NameStaysInTheHomeFolderAndFitsTheDestination) {
    char dst[512];
    ASSERT_EQ(sr::GetUserIniFileName_struct(dst, sizeof dst, "structrc"), 0);
    // Copied because the calls below write to dst again.
    const std::string path = dst;
    EXPECT_EQ(path.substr(path.size() - 10), "/.structrc");
    for (const char* bad : {"../x", "a/b", ".."})
        EXPECT_EQ(sr::GetUserIniFileName_struct(dst, sizeof dst, bad), -1) << bad;
    // A buffer of exactly the path's length has no room for the closing zero and is refused; one
    // byte more is enough.
    EXPECT_EQ(sr::GetUserIniFileName_struct(dst, static_cast<int>(path.size()), "structrc"), -1);
    EXPECT_EQ(sr::GetUserIniFileName_struct(dst, static_cast<int>(path.size()) + 1, "structrc"), 0);
}

}  // namespace
