// Stroke crossing and touching: the bitmap of two strokes, the meeting cells and the arm directions that
// tell a crossing from a touch, over the kernel's stored strokes and over normalised lists.
#include <hwrfeature/raw_input.h>

#include "word_fixture.h"
#include "words/stroke_cross.h"

namespace hwrtest {
namespace {

namespace p = hwr::plain;

// Stores the strokes in a freshly set-up handle's stroke store.
class CrossTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(k_.setUp(3), 0); }
    void store(const std::vector<Stroke>& strokes) {
        p::EngineState& st = *p::state_of(k_.get());
        p::ResetRecognitionForZorvik(k_.get());
        const std::vector<point_type> ink = ink_list(strokes);
        hwr::append_strokes(st.f, ink.data());
        ASSERT_EQ(st.f.rawStrokeCount, static_cast<int>(strokes.size()));
    }
    MappedFile file_{letter_data()};
    Handle k_{file_.base()};
};

TEST_F(CrossTest, WholeStrokesCrossTouchOrStayApart) {
    store({pen_stroke({{100, 200}, {300, 200}}), pen_stroke({{200, 100}, {200, 300}}),
           pen_stroke({{100, 500}, {300, 500}}), pen_stroke({{100, 700}, {300, 700}})});
    EXPECT_EQ(p::DetectStrokesCross(k_.get(), 0, 1), 64);  // a plus sign
    EXPECT_EQ(p::DetectStrokesCross(k_.get(), 2, 3), 16);  // parallel and far apart
    EXPECT_EQ(p::DetectStrokesCross(k_.get(), 0, 0), 0);
    EXPECT_EQ(p::DetectStrokesCross(k_.get(), 0, 4), 0);
    EXPECT_EQ(p::DetectStrokesCross(k_.get(), -1, 1), 0);
    EXPECT_EQ(p::DetectStrokesCross(nullptr, 0, 1), 0);
}

TEST_F(CrossTest, TwoLongStrokesAreComparedWhole) {
    // 999 points each: together more than the kernel's scratch list holds.
    store({pen_stroke({{0, 500}, {998, 500}}, 1), pen_stroke({{499, 0}, {499, 998}}, 1)});
    EXPECT_EQ(p::DetectStrokesCross(k_.get(), 0, 1), 64);
}

TEST_F(CrossTest, AFirstStrokeEndingOnTheOtherTouchesIt) {
    // A T: the stem starts on the bar and does not pass through it. Only the first stroke's ends count
    // as merely touching.
    store({pen_stroke({{100, 100}, {300, 100}}), pen_stroke({{200, 100}, {200, 300}})});
    EXPECT_EQ(p::DetectStrokesCross(k_.get(), 1, 0), 32);
}

TEST(StrokeCross, EndOfStrokeBNearStrokeAWithoutSharedCellsTouches) {
    // Stroke B ends at (30, 30); stroke A passes diagonally next to that end, never in a cell beside B.
    const std::vector<point_type> list = {{31, 31}, {31, 63}, {-1, -1}, {0, 30}, {30, 30}, {-1, 0}};
    uint32_t bitmap[64 * 64];
    ASSERT_EQ(p::BuildBitmap2(list.data(), bitmap), 0);
    EXPECT_EQ(p::ScanBitmapForTouchAndCross2(bitmap, 0, {}, {}, 1, {0, 30}, {30, 30}, list.data(),
                                             list.data() + 3, 0, 0, 0, 0),
              32);
    // Moved three cells away, the strokes are apart.
    const std::vector<point_type> apart = {{34, 31}, {34, 63}, {-1, -1}, {0, 30}, {30, 30}, {-1, 0}};
    ASSERT_EQ(p::BuildBitmap2(apart.data(), bitmap), 0);
    EXPECT_EQ(p::ScanBitmapForTouchAndCross2(bitmap, 0, {}, {}, 1, {0, 30}, {30, 30}, apart.data(),
                                             apart.data() + 3, 0, 0, 0, 0),
              16);
}

TEST(StrokeCross, NormalisationBitmapAndRectTests) {
    std::vector<point_type> list = {{100, 100}, {300, 200}, {-1, -1}, {200, 100}, {-1, 0}};
    p::SimpleNormalization(list.data(), 63);
    EXPECT_EQ(list[0].x, 0);
    EXPECT_EQ(list[1].x, 63);  // the wider side spans the size
    EXPECT_EQ(list[1].y, 31);
    EXPECT_EQ(list[2].x, -1);
    EXPECT_EQ(list[3].x, 31);

    uint32_t bitmap[64 * 64];
    const std::vector<point_type> outside = {{0, 0}, {10, 10}, {-1, -1}, {0, 0}, {64, 3}, {-1, 0}};
    EXPECT_EQ(p::BuildBitmap2(outside.data(), bitmap), -1);
    EXPECT_EQ(bitmap[5 * 64 + 5], 1u);  // the stroke before the bad point stays drawn

    struct {
        int px, py, expected;
    } const rect[] = {{5, 5, 4}, {0, 10, 1}, {0, 5, 2}, {11, 5, 8}};
    for (const auto& c : rect)
        EXPECT_EQ(p::TestIfInRect(0, 0, 10, 10, c.px, c.py), c.expected) << c.px << "," << c.py;
}

TEST(StrokeCross, CrossPointsMergeAroundAStrongPoint) {
    p::CrossPoint list[p::kMaxCrossPoints];
    int n = p::AddCrossPoint(list, 0, 10, 10, 1);
    n = p::AddCrossPoint(list, n, 15, 12, 2);  // within 9 of a kind-1 point: ignored
    n = p::AddCrossPoint(list, n, 14, 10, 1);
    EXPECT_EQ(n, 1);
    n = p::AddCrossPoint(list, n, 40, 40, 2);
    n = p::AddCrossPoint(list, n, 42, 40, 4);  // merged into its neighbour, which moves to the mean
    ASSERT_EQ(n, 2);
    EXPECT_EQ(list[1].x, 41);
    EXPECT_EQ(list[1].count, 2);
    n = p::AddCrossPoint(list, n, 44, 40, 1);  // a kind-1 point replaces a weaker one nearby
    ASSERT_EQ(n, 2);
    EXPECT_EQ(list[1].kind, 1);
    EXPECT_EQ(list[1].x, 44);
}

}  // namespace
}  // namespace hwrtest
