// Resampling of the page's strokes and access to one stroke of the resampled page.
#include <gtest/gtest.h>

#include "analysis_fixture.h"

namespace docan_test {
namespace {

Points List(const std::vector<Points>& strokes) {
    Points out;
    for (const Points& s : strokes) {
        out.insert(out.end(), s.begin(), s.end());
        out.push_back(point_type{-1, -1});
    }
    out.back() = point_type{-1, 0};
    return out;
}

bool Same(point_type a, point_type b) {
    return a.x == b.x && a.y == b.y;
}

TEST(ResampleTest, StrokeOfDiagonalTwoHundredIsCopiedPointForPoint) {
    const Points stroke{{0, 0}, {50, 70}, {51, 71}, {120, 160}};  // box 120 x 160: diagonal 200
    const Points in = List({stroke});
    Points out(100);
    ASSERT_EQ(a::ReSample_Ink(in.data(), out.data(), 100), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(Same(out[i], in[i])) << i;
}

TEST(ResampleTest, LongStrokeIsResampledAtAFortiethOfItsDiagonal) {
    // 400 long: a step of 10 gives 41 points from 0 to 400, and the end mark.
    const Points in = List({{{0, 5}, {400, 5}}, {{0, 100}, {3, 100}}});
    Points out(200);
    const int32_t n = a::ReSample_Ink(in.data(), out.data(), 200);
    ASSERT_EQ(n, 42 + 3);
    for (int i = 0; i <= 40; ++i)
        EXPECT_TRUE(Same(out[i], point_type{static_cast<int16_t>(10 * i), 5})) << i;
    EXPECT_TRUE(Same(out[41], point_type{-1, -1}));
    EXPECT_TRUE(Same(out[44], point_type{-1, 0}));
    EXPECT_EQ(a::ReSampledSize(in.data()), n);
}

TEST(ResampleTest, SizeMatchesWhatIsWrittenForSparseInk) {
    // A long line of few points resamples to far more points than ten per input point.
    const Points in = List({{{0, 0}, {9000, 30}}, {{100, 500}, {3000, 2900}, {10, 4000}}, {{5, 5}}});
    const int32_t size = a::ReSampledSize(in.data());
    Points out(static_cast<size_t>(size) + 1);
    EXPECT_EQ(a::ReSample_Ink(in.data(), out.data(), size + 1), size);
    EXPECT_GT(size, 10 * static_cast<int32_t>(in.size()));
    EXPECT_EQ(a::ReSample_Ink(in.data(), out.data(), size),
              -1);  // the capacity must stay ahead of the output
}

TEST(ResampleTest, RefusesAStrokeLongerThanTheScratchBuffer) {
    for (const int count : {2047, 2048}) {
        Points stroke;
        for (int i = 0; i < count; ++i)
            stroke.push_back(point_type{static_cast<int16_t>(i % 100), 0});
        const Points in = List({stroke});
        Points out(3000);
        EXPECT_EQ(a::ReSample_Ink(in.data(), out.data(), 3000) < 0, count == 2048) << count;
        EXPECT_EQ(a::ReSampledSize(in.data()) < 0, count == 2048) << count;
    }
}

TEST(ResampleTest, GetStrokeInfoCopiesOneStrokeWithItsEndMark) {
    const Points in = List({{{1, 1}, {2, 2}}, {{7, 7}, {8, 8}, {9, 9}}});
    auto page = std::make_unique<a::AnalysisPage>();
    std::vector<int32_t> ends{3, 7};
    page->points = const_cast<point_type*>(in.data());
    page->strokeEnd = ends.data();
    page->strokeCount = 2;
    ASSERT_EQ(a::GetStrokeInfo(page.get(), 1), 0);
    EXPECT_TRUE(Same(page->current[0], point_type{7, 7}));
    EXPECT_TRUE(Same(page->current[2], point_type{9, 9}));
    EXPECT_TRUE(Same(page->current[3], point_type{-1, 0}));
    EXPECT_EQ(a::GetStrokeInfo(page.get(), 2), -1);
}

}  // namespace
}  // namespace docan_test
