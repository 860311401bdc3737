// Normalisation, simple-stroke offers and the feature vector over the standard tables.
#include <gtest/gtest.h>
#include <hwrfeature/feature_tables.h>
#include <hwrfeature/features.h>
#include <hwrfeature/point_list.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace hwr {
namespace {

struct Offered {
    std::vector<uint16_t> codes;
};

void record_offer(void* ctx, uint16_t code, uint32_t, int16_t) {
    static_cast<Offered*>(ctx)->codes.push_back(code);
}

// Pen input reports points densely; interpolate the corner points every 10 units as a pad would.
std::vector<point_type> dense(const std::vector<point_type>& corners) {
    std::vector<point_type> out;
    for (size_t i = 0; i < corners.size(); ++i) {
        const point_type p = corners[i];
        if (p.x >= 0 && !out.empty() && out.back().x >= 0) {
            const point_type q = out.back();
            const int steps = std::max(std::abs(p.x - q.x), std::abs(p.y - q.y)) / 10;
            for (int s = 1; s < steps; ++s)
                out.push_back({static_cast<int16_t>(q.x + (p.x - q.x) * s / steps),
                               static_cast<int16_t>(q.y + (p.y - q.y) * s / steps)});
        }
        out.push_back(p);
    }
    return out;
}

struct FeatureRun {
    std::unique_ptr<FeatureWork> fw = std::make_unique<FeatureWork>();
    Offered offered;
    StrokeRange range;
    int16_t result = 0;
    explicit FeatureRun(const std::vector<point_type>& ink) {
        bind_feature_tables(*fw, standard_feature_tables());
        fw->sink.context = &offered;
        fw->sink.offer = record_offer;
        const std::vector<point_type> pen = dense(ink);
        EXPECT_EQ(insert_rawdata(*fw, pen.data()), 0);
        result = compute_character_features(*fw, range);
    }
    int distance(const FeatureRun& other) const {
        int d = 0;
        for (int i = 0; i < kFeatureDims; ++i)
            d += std::abs(fw->featureVector96[i] - other.fw->featureVector96[i]);
        return d;
    }
};

const std::vector<point_type> kCross = {{100, 500}, {900, 500}, {-1, -1}, {500, 100}, {500, 900}, {-1, 0}};
const std::vector<point_type> kBox = {{200, 200}, {200, 800}, {-1, -1},   {200, 200}, {800, 200},
                                      {800, 800}, {-1, -1},   {200, 800}, {800, 800}, {-1, 0}};

TEST(Features, SameInkSameFeaturesDifferentShapesDiffer) {
    FeatureRun a(kCross), b(kCross), c(kBox);
    ASSERT_EQ(a.result, 1);
    ASSERT_EQ(c.result, 1);
    EXPECT_EQ(a.distance(b), 0);
    EXPECT_GT(a.distance(c), 300);
    EXPECT_EQ(a.range.strokeCount, 2);
    EXPECT_EQ(c.range.strokeCount, 3);
    EXPECT_LE(c.range.minStrokes, 3);
    EXPECT_GE(c.range.maxStrokes, 3);
}

TEST(Features, ShiftedAndScaledInkKeepsItsFeatures) {
    std::vector<point_type> small;
    for (const auto& p : kBox)
        small.push_back(
            p.x < 0 ? p
                    : point_type{static_cast<int16_t>(p.x / 2 + 300), static_cast<int16_t>(p.y / 2 + 50)});
    FeatureRun a(kBox), b(small), c(kCross);
    EXPECT_LT(a.distance(b), a.distance(c) / 4);
}

TEST(Features, DotIsDegenerateAndOffersFullStop) {
    FeatureRun dot({{500, 500}, {503, 502}, {-1, 0}});
    EXPECT_EQ(dot.result, 0);
    ASSERT_FALSE(dot.offered.codes.empty());
    EXPECT_EQ(dot.offered.codes[0], 0x2E);
}

TEST(Features, HorizontalBarOffersOneAndMinus) {
    FeatureRun bar({{100, 500}, {500, 502}, {900, 501}, {-1, 0}});
    ASSERT_GE(bar.offered.codes.size(), 2u);
    EXPECT_EQ(bar.offered.codes[0], 0x4E00);
    EXPECT_EQ(bar.offered.codes[1], 0x2D);
}

TEST(Features, CostRow) {
    uint8_t row[256];
    compute_cost(row, 0x5A);
    EXPECT_EQ(row[0x5A], 0);
    EXPECT_EQ(row[0x00], 15);
    EXPECT_EQ(row[0xFF], 15);
}

// A data file's projection bias near a 32-bit limit and weights near the 16-bit limits of the same sign
// saturate the feature values instead of overflowing the sums.
TEST(Features, ProjectionSumsAtTheLimitsOfADataFileSaturate) {
    struct Case {
        int32_t bias;
        int16_t weight;
        uint8_t expected;
    } cases[] = {{INT32_MIN + 1, INT16_MIN, 0}, {INT32_MAX - 1, INT16_MAX, 255}};
    for (const Case& c : cases) {
        FeatureTables tables = standard_feature_tables();
        std::vector<uint8_t>& h = tables.templateHead;
        for (int j = 0; j < kFeatureDims; ++j)
            std::memcpy(&h[tmpl::kProjectionBias + 4 * j], &c.bias, 4);
        for (size_t at = tmpl::kProjectionWeights; at + 2 <= h.size(); at += 2)
            std::memcpy(&h[at], &c.weight, 2);
        for (auto* codes : {&tables.codeTable0, &tables.codeTable1})
            std::fill(codes->begin(), codes->end(), uint8_t{1});
        auto fw = std::make_unique<FeatureWork>();
        bind_feature_tables(*fw, tables);
        StrokeRange range;
        const std::vector<point_type> pen = dense(kBox);
        ASSERT_EQ(insert_rawdata(*fw, pen.data()), 0);
        ASSERT_EQ(compute_character_features(*fw, range), 1) << c.bias;
        for (int j = 0; j < kFeatureDims; ++j)
            ASSERT_EQ(fw->featureVector96[j], c.expected) << c.bias << " dimension " << j;
    }
}

}  // namespace
}  // namespace hwr
