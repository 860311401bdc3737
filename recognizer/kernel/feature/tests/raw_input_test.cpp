// Appending strokes to the raw point buffer and selecting box ranges.
#include <gtest/gtest.h>
#include <hwrfeature/raw_input.h>

#include <memory>
#include <vector>

namespace hwr {
namespace {

std::unique_ptr<FeatureWork> fresh(uint32_t type = 0xC6FF) {
    auto fw = std::make_unique<FeatureWork>();
    fw->recogType = type;
    fw->segQuarter = 10;
    return fw;
}

TEST(RawInput, StoresStrokesWithCanonicalEnds) {
    auto a = fresh(), b = fresh();
    const point_type sentence[] = {{1, 1}, {1, 1}, {4, 2}, {-1, -1}, {9, 9}, {10, 12}, {-1, 0}};
    const point_type page[] = {{1, 1}, {4, 2}, {-1, -1}, {9, 9}, {10, 12}, {-1, -1}, {-2, -2}};
    append_strokes(*a, sentence);
    append_strokes(*b, page);
    ASSERT_EQ(a->lastPoint, 6);
    ASSERT_EQ(b->lastPoint, 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(a->rawPoints[i].x, b->rawPoints[i].x);
        EXPECT_EQ(a->rawPoints[i].y, b->rawPoints[i].y);
    }
    EXPECT_EQ(a->rawPoints[5].y, -1);
    EXPECT_EQ(a->rawStrokeCount, 2);
    EXPECT_EQ(a->boxCount, 2);
    EXPECT_EQ(a->boxes[1].strokeTotal, 2);
    EXPECT_EQ(a->boxes[0].endPoint, 3);
}

TEST(RawInput, StrokeLimitsByType) {
    std::vector<point_type> list;
    for (int s = 0; s < 70; ++s) {
        list.push_back({static_cast<int16_t>(s * 3), 0});
        list.push_back({static_cast<int16_t>(s * 3 + 1), 1});
        list.push_back({-1, -1});
    }
    list.push_back({-2, -2});
    auto letters = fresh(0x3), chinese = fresh(0x600);
    append_strokes(*letters, list.data());
    append_strokes(*chinese, list.data());
    EXPECT_EQ(letters->rawStrokeCount, 60);
    EXPECT_EQ(chinese->rawStrokeCount, 70);
    EXPECT_EQ(chinese->boxCount, 59);
}

TEST(RawInput, FullBufferDropsTheStrokeWhole) {
    auto fw = fresh();
    fw->lastPoint = 2045;
    const point_type one[] = {{1, 1}, {2, 2}, {-1, 0}};
    append_strokes(*fw, one);
    EXPECT_EQ(fw->lastPoint, 2045);
    fw->lastPoint = 2044;
    const point_type four[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {-1, 0}};
    append_strokes(*fw, four);
    EXPECT_EQ(fw->lastPoint, 2044);
    EXPECT_EQ(fw->rawStrokeCount, 0);
}

TEST(RawInput, BoxRelationsAndRanges) {
    auto fw = fresh();
    const point_type list[] = {{0, 0},   {10, 10}, {-1, -1}, {12, 0}, {20, 10},
                               {-1, -1}, {0, 40},  {3, 42},  {-1, 0}};
    append_strokes(*fw, list);
    ASSERT_EQ(fw->boxCount, 3);
    EXPECT_EQ(fw->boxes[0].gapX, 5);  // a gap of 2 counts as 5
    EXPECT_EQ(fw->boxes[0].relation, 0);
    EXPECT_EQ(fw->boxes[1].relation, 5);  // the third stroke lies left and below
    get_box_data(*fw, 1, 1);
    EXPECT_EQ(fw->charLeft, 12);
    EXPECT_EQ(fw->workPoints[0].x, 12);
    EXPECT_EQ(fw->workPoints[2].x, -1);
    EXPECT_EQ(fw->workPoints[2].y, 0);
    get_box_pointer(*fw, 7, 1);  // past the last box: the last box
    EXPECT_EQ(fw->charFirstStroke, 2);
    EXPECT_EQ(fw->charEndStroke, 3);
}

}  // namespace
}  // namespace hwr
