// Input normalisation and resampling of character point lists.
#include <gtest/gtest.h>
#include <hwrfeature/point_list.h>

#include <memory>
#include <vector>

namespace hwr {
namespace {

std::vector<point_type> work_list(const FeatureWork& fw) {
    std::vector<point_type> out;
    for (int i = 0; i < kWorkPointCapacity; ++i) {
        out.push_back(fw.workPoints[i]);
        if (fw.workPoints[i].x < 0 && fw.workPoints[i].y == 0) break;
    }
    return out;
}

bool same(const std::vector<point_type>& a, const std::vector<point_type>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y) return false;
    return true;
}

TEST(InsertRawdata, NormalFormCases) {
    struct Case {
        const char* name;
        std::vector<point_type> in;
        std::vector<point_type> out;
    };
    const Case cases[] = {
        {"page end alone gives the default stroke", {{-2, -2}}, {{1, 1}, {2, 2}, {-1, 0}}},
        {"one point becomes two", {{5, 5}, {-1, 0}}, {{5, 5}, {6, 6}, {-1, 0}}},
        {"repeats count once", {{5, 5}, {5, 5}, {9, 9}, {-1, 0}}, {{5, 5}, {9, 9}, {-1, 0}}},
        {"empty strokes vanish",
         {{-1, -1}, {1, 1}, {3, 3}, {-1, -1}, {-1, -1}, {-2, -2}},
         {{1, 1}, {3, 3}, {-1, 0}}},
        {"page list closes its last stroke",
         {{1, 1}, {3, 3}, {-1, -1}, {7, 7}, {8, 9}, {-1, -1}, {-2, -2}},
         {{1, 1}, {3, 3}, {-1, -1}, {7, 7}, {8, 9}, {-1, 0}}},
        {"sentence end stops the copy",
         {{1, 1}, {3, 3}, {-1, 0}, {7, 7}, {-1, 0}},
         {{1, 1}, {3, 3}, {-1, 0}}},
    };
    auto fw = std::make_unique<FeatureWork>();
    for (const auto& c : cases) {
        ASSERT_EQ(insert_rawdata(*fw, c.in.data()), 0) << c.name;
        EXPECT_TRUE(same(work_list(*fw), c.out)) << c.name;
    }
    const point_type nothing[] = {{-1, -1}, {-1, 0}};
    EXPECT_EQ(insert_rawdata(*fw, nothing), -1);
}

TEST(InsertRawdata, LongListIsCutAndClosed) {
    std::vector<point_type> in;
    for (int i = 0; i < 1500; ++i)
        in.push_back({static_cast<int16_t>(i % 500), static_cast<int16_t>(i / 500)});
    in.push_back({-1, 0});
    auto fw = std::make_unique<FeatureWork>();
    ASSERT_EQ(insert_rawdata(*fw, in.data()), 0);
    auto out = work_list(*fw);
    EXPECT_LE(out.size(), 999u);
    EXPECT_EQ(out.back().x, -1);
    EXPECT_EQ(out.back().y, 0);
}

TEST(ResamplePoint2, LengthensLongStrokesByIndex) {
    // One stroke of 3 points and length 80: m = min(2p, L/4) = 6 points.
    const point_type src[] = {{0, 0}, {40, 0}, {80, 0}, {-1, 0}};
    point_type dst[kWorkPointCapacity];
    EXPECT_EQ(ResamplePoint2(src, dst), 7);
    EXPECT_EQ(dst[0].x, 0);
    EXPECT_EQ(dst[5].x, 80);
    EXPECT_EQ(dst[6].x, -1);
    EXPECT_EQ(dst[6].y, 0);
    for (int i = 1; i < 6; ++i)
        EXPECT_GT(dst[i].x, dst[i - 1].x);
}

TEST(ResamplePoint2, ShortStrokesAndMarkersStay) {
    const point_type src[] = {{0, 0}, {2, 2}, {-1, -1}, {5, 5}, {6, 6}, {-1, 0}};
    point_type dst[kWorkPointCapacity];
    EXPECT_EQ(ResamplePoint2(src, dst), 6);
    EXPECT_EQ(dst[2].x, -1);
    EXPECT_EQ(dst[2].y, -1);
    EXPECT_EQ(dst[4].x, 6);
}

}  // namespace
}  // namespace hwr
