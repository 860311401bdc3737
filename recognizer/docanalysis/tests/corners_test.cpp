// Corner finding, the straight-part and polyline tests, and the removal of corners where strokes meet.
#include <gtest/gtest.h>

#include "analysis_fixture.h"

namespace docan_test {
namespace {

// Strokes with known geometry are built in memory and passed to the corner functions, whose
// counts, positions and flags are compared with fixed expectations. OneStrokePage appends the end
// mark and owns the buffers the page points to, so it has to outlive each call. The later tests
// skip corner finding and feed hand-made corner lists or direction codes, which pins down the
// cleanup steps on their own.
struct CornerCase {
    const char* name;
    Points stroke;
    int corners;  // -1: not checked
    int polyline;
};

TEST(CornersTest, CornersAndPolylinesOfStrokes) {
    // The polyline column separates shape from corner count: the V has three corners like the L
    // but slanted legs, so it expects 0. A staircase of three segments is accepted, one of four is
    // not. The row of two entries has one point plus the end mark.
    const CornerCase cases[] = {
        {"long straight", Polyline({{0, 0}, {900, 40}}), 2, 0},
        {"two entries", {{5, 5}}, 0, 0},
        {"no window lengths", {{0, 0}, {40, 30}, {80, 0}, {120, 40}, {160, 0}, {200, 40}}, 2, 0},
        {"L shape", Polyline({{0, 0}, {0, 400}, {300, 400}}), 3, 1},
        {"step of three segments", Polyline({{0, 0}, {300, 0}, {300, 300}, {600, 300}}), 4, 1},
        {"V shape", Polyline({{0, 0}, {200, 400}, {400, 0}}), 3, 0},
        {"zig-zag of four segments", Polyline({{0, 0}, {300, 0}, {300, 300}, {600, 300}, {600, 600}}), 5, 0},
    };
    for (const CornerCase& c : cases) {
        OneStrokePage p(c.stroke);
        a::Corner corners[a::kMaxCorners];
        const int count = a::GetCorners(p.page.get(), 0, p.points.data(), corners, p.n(), false);
        if (c.corners >= 0) {
            EXPECT_EQ(count, c.corners) << c.name;
        }
        // Rows without corners leave the array unfilled, so it is read only from two corners on.
        // The last corner must sit on the last real point, n() - 2, because n() counts the end
        // mark.
        if (count >= 2) {
            EXPECT_EQ(corners[0].index, 0) << c.name;
            EXPECT_EQ(corners[count - 1].index, p.n() - 2) << c.name;
        }
        EXPECT_EQ(a::DetectPolyLine(p.page.get(), 0, p.points.data(), p.n()), c.polyline) << c.name;
    }
}

// The square ends where it began, so its fifth corner would repeat the first and four are
// expected.
TEST(CornersTest, ClosedStrokeLosesItsLastCorner) {
    OneStrokePage p(Polyline({{0, 0}, {400, 0}, {400, 400}, {0, 400}, {0, 0}}));
    a::Corner corners[a::kMaxCorners];
    const int count = a::GetCorners(p.page.get(), 0, p.points.data(), corners, p.n(), false);
    // Must stop the test on a wrong count, since the loop below reads four entries.
    ASSERT_EQ(count, 4);
    const point_type expected[] = {{0, 0}, {400, 0}, {400, 400}, {0, 400}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(corners[i].x, expected[i].x, 10) << i;
        EXPECT_NEAR(corners[i].y, expected[i].y, 10) << i;
    }
}

TEST(CornersTest, RefinementStaysWithinTheCornerList) {
    // A dense tight zig-zag asks for more corners than the list holds.
    Points stroke;
    // Each inner point is a turn, as y jumps between 0 and 40 while x advances by 3, so there are
    // far more turns than slots. The largest x is 5997, within the ink width of 6000.
    for (int i = 0; i < 2000; ++i)
        stroke.push_back(point_type{static_cast<int16_t>(i * 3), static_cast<int16_t>((i % 2) * 40)});
    OneStrokePage p(stroke, 6000, 40);
    a::Corner corners[a::kMaxCorners];
    const int count = a::GetCorners(p.page.get(), 0, p.points.data(), corners, p.n(), false);
    EXPECT_GT(count, 1);
    EXPECT_LE(count, a::kMaxCorners);
}

// With points every 10 units the bend has index 20 and the last point index 40. Up to the bend,
// chord and path are both 200; over the whole stroke the chord is about 283 against a path of 400,
// so it is no line.
TEST(CornersTest, IsLineComparesChordAndPath) {
    OneStrokePage p(Polyline({{0, 0}, {200, 0}, {200, 200}}), 200, 200);
    const a::Corner first{0, 0, 0}, bend{20, 200, 0}, last{static_cast<int16_t>(p.n() - 2), 200, 200};
    EXPECT_EQ(a::IsLine(p.page.get(), p.points.data(), first, bend), 1);
    EXPECT_EQ(a::IsLine(p.page.get(), p.points.data(), first, last), 0);
}

// Entries with index -1 are dropped, the one with index 5 moves up to slot 1, and the freed slots
// at the end are zeroed.
TEST(CornersTest, RemoveCornerCompactsTheList) {
    a::Corner corners[4] = {{0, 1, 1}, {-1, 2, 2}, {5, 3, 3}, {-1, 4, 4}};
    ASSERT_EQ(a::RemoveCorner(corners, 4), 2);
    EXPECT_EQ(corners[1].index, 5);
    EXPECT_EQ(corners[2].x, 0);
    EXPECT_EQ(corners[3].x, 0);
}

// The corners at (0, 400) and (3, 402) nearly coincide. The earlier one is marked with -1 and the
// later one stays, so the joint counts once; the list is not compacted here.
TEST(CornersTest, MeetingCornersOfTwoStrokesKeepOneOfEachPair) {
    // Two strokes of an L drawn apart: the end of the first meets the start of the second.
    a::GroupCorner corners[] = {{0, 0, 0, 0}, {0, 40, 0, 400}, {1, 0, 3, 402}, {1, 30, 300, 400}};
    hwr::bListNode group{};
    group.left = 0, group.top = 0, group.right = 300, group.bottom = 402;
    a::Remove_Stk_End_Corners(corners, 4, &group, 2);
    EXPECT_EQ(corners[0].stroke, 0);
    EXPECT_EQ(corners[1].stroke, -1);
    EXPECT_EQ(corners[1].x, -1);
    EXPECT_EQ(corners[2].stroke, 1);
    EXPECT_EQ(corners[3].stroke, 1);
}

// The order of the arguments matters: 3 then 50 expects 0, while 50 then 3 expects 1. Equal
// directions expect 1.
TEST(CornersTest, DirectionRotation) {
    struct {
        int a, b, expected;
    } cases[] = {{3, 3, 1},  {3, 10, 0}, {3, 20, 1}, {3, 40, 1},
                 {3, 50, 0}, {50, 3, 1}, {40, 3, 1}, {20, 3, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(a::Check_DirRotation(c.a, c.b), c.expected) << c.a << " " << c.b;
}

}  // namespace
}  // namespace docan_test
