// Strokes to point lists in both formats, and stray-point removal over a finished list.
#include <gtest/gtest.h>

#include "fake_kernel.h"
#include "qzrecognizer/point_list.h"

namespace {

using namespace recognizer;

using recognizer::getPointCount;
using recognizer::getPointCountUsingNewFormat;
using recognizer::pageFormatList;
using recognizer::sentenceFormatList;

using List = std::vector<std::pair<int, int>>;
List pairs(const std::vector<point_type>& points) {
    List out;
    for (const point_type& p : points)
        out.emplace_back(p.x, p.y);
    return out;
}

TEST(PointListTest, EmptyStrokeList) {
    EXPECT_EQ(getPointCount({}), 1);
    EXPECT_EQ(pairs(pageFormatList({})), (List{{-2, -2}}));
    EXPECT_EQ(getPointCountUsingNewFormat({}), 0);
    EXPECT_TRUE(sentenceFormatList({}).empty());
}

TEST(PointListTest, RepeatedPointIsDroppedBeforeTruncation) {
    const StrokeList strokes{{{10.7, 20.2}, {10.7, 20.2}, {10.9, 20.2}}};
    EXPECT_EQ(getPointCount(strokes), 4);
    EXPECT_EQ(pairs(pageFormatList(strokes)), (List{{10, 20}, {10, 20}, {-1, -1}, {-2, -2}}));
}

TEST(PointListTest, SentenceFormatEndsLastStrokeWithListEnd) {
    const StrokeList strokes{{{1, 2}, {3, 4}}, {{5, 6}}};
    EXPECT_EQ(getPointCountUsingNewFormat(strokes), 5);
    EXPECT_EQ(pairs(sentenceFormatList(strokes)), (List{{1, 2}, {3, 4}, {-1, -1}, {5, 6}, {-1, 0}}));
    EXPECT_EQ(pairs(pageFormatList(strokes)), (List{{1, 2}, {3, 4}, {-1, -1}, {5, 6}, {-1, -1}, {-2, -2}}));
}

TEST(PointListTest, StrokeWithoutPointsGivesItsEndMarkerAlone) {
    const StrokeList strokes{{}, {{7, 8}}, {}};
    EXPECT_EQ(pairs(pageFormatList(strokes)), (List{{-1, -1}, {7, 8}, {-1, -1}, {-1, -1}, {-2, -2}}));
    EXPECT_EQ(pairs(sentenceFormatList(strokes)), (List{{-1, -1}, {7, 8}, {-1, -1}, {-1, 0}}));
}

TEST(PointListTest, CoordinatesTruncateTowardZeroAndWrapInto16Bits) {
    const StrokeList strokes{{{-1.7, 65536 + 5.9}, {40000, -40000}, {1e300, 0}}};
    EXPECT_EQ(pairs(pageFormatList(strokes)), (List{{-1, 5}, {-25536, 25536}, {0, 0}, {-1, -1}, {-2, -2}}));
}

TEST(PointListTest, StrayPointRemovalLendsPageListToKernelAsListEnd) {
    FakeKernel fake;
    auto list = pageFormatList({{{1, 1}, {2, 2}}});
    recognizer::removeFlyPoints(*fake.builds().plain, list.data(), static_cast<std::int32_t>(list.size()));
    const auto calls = fake.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args, (std::vector<std::int64_t>{1}));  // method 1
    EXPECT_EQ(pairs(calls[0].points), (List{{1, 1}, {2, 2}, {-1, -1}, {-1, 0}}));
    EXPECT_EQ(pairs(list), (List{{1, 1}, {2, 2}, {-1, -1}, {-2, -2}}));

    auto sentence = sentenceFormatList({{{3, 3}}});
    recognizer::removeFlyPoints(*fake.builds().plain, sentence.data(),
                                static_cast<std::int32_t>(sentence.size()));
    EXPECT_EQ(pairs(sentence), (List{{3, 3}, {-1, 0}}));
    EXPECT_EQ(fake.count("QZHWRRemoveFlyPointM"), 2);
}

}  // namespace
