// Tables of cases for the length and direction primitives.
#include <gtest/gtest.h>
#include <hwrfeature/geometry.h>

namespace hwr {
namespace {

struct SegmentCase {
    int x1, y1, x2, y2;
    int expected;
};

TEST(Geometry, LengthFamily) {
    const SegmentCase shortLength[] = {
        {0, 0, 0, 0, 0},      {0, 0, 2, 2, 2},       {0, 0, 255, 0, 255}, {0, 0, 200, 200, 255},
        {0, 0, 100, 10, 100}, {0, 0, 100, 100, 141}, {0, 0, 30, 40, 50},
    };
    for (const auto& c : shortLength)
        EXPECT_EQ(length(c.x1, c.y1, c.x2, c.y2), c.expected) << c.x2 << "," << c.y2;
    EXPECT_EQ(long_length(0, 0, 200, 200), 282);
    EXPECT_EQ(long_length(0, 0, 30, 40), 50);
    EXPECT_EQ(rounded_length(0, 0, 30, 40), 50);
    EXPECT_EQ(rounded_length(0, 0, 1000, 1000), 1410);
    EXPECT_EQ(rounded_length(5, 5, 6, 5), 1);
}

TEST(Geometry, Dir64) {
    const SegmentCase cases[] = {
        {0, 0, 0, 0, 48},   {0, 10, 0, 0, 16},  {0, 0, -10, 0, 32},   {0, 0, 10, 10, 56},
        {0, 0, 1000, 0, 0}, {0, 0, 10, -10, 8}, {0, 0, -10, -10, 24}, {0, 0, -10, 10, 40},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dir_64(c.x1, c.y1, c.x2, c.y2), c.expected) << c.x2 << "," << c.y2;
}

TEST(Geometry, Dir8AsymmetricBounds) {
    EXPECT_EQ(dir0_8(0, 0, 150, -62), 1);  // t = 62
    EXPECT_EQ(dir0_8(0, 0, 150, 62), 0);   // t = -62
    EXPECT_EQ(dir0_8(0, 0, 0, 0), 6);
    EXPECT_EQ(dir0_8(0, 0, -10, 0), 4);
    EXPECT_EQ(dir0_8(0, 0, -10, -10), 3);
}

TEST(Geometry, VectorDirections) {
    EXPECT_EQ(ndir0_32(0, 0), 24);
    EXPECT_EQ(ndir0_32(10, 0), 0);
    EXPECT_EQ(ndir0_32(0, 5), 8);
    EXPECT_EQ(ndir0_32(10, 10), 4);
    EXPECT_EQ(ndir0_32(-10, 10), 12);
    EXPECT_EQ(ndir1_32(10, 100), 7);  // only dx = 0 gives 8
    EXPECT_EQ(ndir1_32(0, 100), 8);
    EXPECT_EQ(ndir2_8(10, 10), 1);
    EXPECT_EQ(ndir2_8(-10, -10), 5);
    EXPECT_EQ(ndir1_8(0, 0), 6);
    EXPECT_EQ(ndir1_8(5, -20), 6);
    EXPECT_EQ(ndir1_8(-5, 20), 2);
}

TEST(Geometry, DirectionArithmetic) {
    EXPECT_EQ(diff_dir(1, 63), 2);
    EXPECT_EQ(diff_dir(0, 32), 32);
    EXPECT_EQ(combine(1, 62, 1, 2), 0);
    EXPECT_EQ(combine(0, 10, 1, 20), 20);
    EXPECT_EQ(combine(1, 10, 1, 20), 15);
    uint8_t start = 0, rest = 0;
    EXPECT_EQ(corord(0, &start, &rest), 0);
    EXPECT_EQ(start, 4);
    EXPECT_EQ(rest, 4);
    EXPECT_EQ(corord(8, &start, &rest), 1);
    EXPECT_EQ(start, 5);
    EXPECT_EQ(rest, 5);
    EXPECT_EQ(corord(62, &start, &rest), 0);
    EXPECT_EQ(start + rest, 8);
    EXPECT_EQ(corord(56, &start, &rest), 7);
    EXPECT_EQ(start + rest, 10);
}

}  // namespace
}  // namespace hwr
