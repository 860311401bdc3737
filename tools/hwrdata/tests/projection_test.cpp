#include "hwrdata/projection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "hwrdata/augment.h"

namespace hwrdata {
namespace {

// Feature values from encoded tables, computed the way the matcher computes them.
std::vector<int> featureValues(const EncodedProjection& e, const std::vector<uint8_t>& counts) {
    std::vector<int64_t> y(e.bias.begin(), e.bias.end());
    for (int i = 0; i < kCountBytes; ++i) {
        const int b = static_cast<int8_t>(counts[static_cast<size_t>(i)]);
        if (b == 0) continue;
        for (int j = 0; j < kFeatureValues; ++j) {
            const uint8_t code =
                i < kCountRows0 ? e.codeTable0[static_cast<size_t>(i * kFeatureValues + j)]
                                : e.codeTable1[static_cast<size_t>((i - kCountRows0) * kFeatureValues + j)];
            y[static_cast<size_t>(j)] += e.weights[static_cast<size_t>((b - 1) * 256 + code)];
        }
    }
    std::vector<int> v;
    for (int64_t t : y)
        v.push_back(t > 32511 ? 255 : t < -32767 ? 0 : static_cast<int>(t / 256 + 128));
    return v;
}

// Classes that differ in a few of 64 counts, with noise on all of them.
constexpr int kInputs = 64;
std::vector<uint8_t> sampleOf(int label, Random& r) {
    std::vector<uint8_t> x(kInputs);
    for (int i = 0; i < kInputs; ++i)
        x[static_cast<size_t>(i)] = static_cast<uint8_t>(r.uniform(0, 3));
    for (int k = 0; k < 3; ++k)
        x[static_cast<size_t>((label * 7 + k * 19) % kInputs)] += 4;
    return x;
}

// 4-bit values of the trained projection.
std::vector<int> nibbles(const Projection& p, const std::vector<uint8_t>& x) {
    std::vector<int> v;
    for (int j = 0; j < p.outputs; ++j) {
        double y = p.offset[static_cast<size_t>(j)];
        for (int i = 0; i < p.inputs; ++i)
            y += p.matrix[static_cast<size_t>(j * p.inputs + i)] * x[static_cast<size_t>(i)];
        v.push_back(std::clamp(static_cast<int>(std::floor(y / 4096 + 8)), 0, 15));
    }
    return v;
}

TEST(Projection, SeparatesClassesInTheFourBitValues) {
    constexpr int kClasses = 12;
    LdaTrainer lda(kClasses, kInputs, 8);
    Random r(9);
    for (int n = 0; n < 40; ++n)
        for (int c = 0; c < kClasses; ++c)
            lda.add(sampleOf(c, r).data(), c);
    EXPECT_EQ(lda.samples(), 480u);
    const Projection p = lda.train();
    ASSERT_EQ(p.outputs, 8);
    // Class templates: the mean 4-bit values of fresh samples; new samples lie nearest their own class.
    std::vector<std::vector<double>> centre(kClasses, std::vector<double>(8, 0));
    for (int n = 0; n < 20; ++n)
        for (int c = 0; c < kClasses; ++c) {
            auto v = nibbles(p, sampleOf(c, r));
            for (int j = 0; j < 8; ++j)
                centre[static_cast<size_t>(c)][static_cast<size_t>(j)] += v[static_cast<size_t>(j)] / 20.0;
        }
    int right = 0, total = 0;
    for (int n = 0; n < 10; ++n)
        for (int c = 0; c < kClasses; ++c) {
            auto v = nibbles(p, sampleOf(c, r));
            int best = -1;
            double bestD = 1e18;
            for (int k = 0; k < kClasses; ++k) {
                double d = 0;
                for (int j = 0; j < 8; ++j)
                    d += std::abs(v[static_cast<size_t>(j)] -
                                  std::round(centre[static_cast<size_t>(k)][static_cast<size_t>(j)]));
                if (d < bestD) bestD = d, best = k;
            }
            right += best == c;
            ++total;
        }
    EXPECT_GE(right, total * 95 / 100);
    // The outputs use the 4-bit range: every value is seen somewhere between 2 and 13.
    int lo = 15, hi = 0;
    for (int c = 0; c < kClasses; ++c)
        for (int t : nibbles(p, sampleOf(c, r)))
            lo = std::min(lo, t), hi = std::max(hi, t);
    EXPECT_LE(lo, 2);
    EXPECT_GE(hi, 13);
}

TEST(Projection, EncodingFollowsTheMatrix) {
    Projection p;
    p.matrix.assign(static_cast<size_t>(kFeatureValues * kCountBytes), 0.0);
    p.offset.assign(kFeatureValues, 0.0);
    p.matrix[0 * kCountBytes + 3] = 1000;    // output 0: 1000 per count of byte 3
    p.matrix[1 * kCountBytes + 700] = -500;  // output 1: from the second code table
    p.offset[1] = 4096;
    const EncodedProjection e = encodeProjection(p);
    std::vector<uint8_t> x(kCountBytes, 0);
    x[3] = 5;
    x[700] = 2;
    const std::vector<int> v = featureValues(e, x);
    EXPECT_EQ(v[0], 5000 / 256 + 128);
    EXPECT_EQ(v[1], (4096 - 1000) / 256 + 128);
    EXPECT_EQ(v[2], 128);
    // Unused coefficients get code 0, which weighs nothing at any count.
    EXPECT_EQ(e.codeTable0[static_cast<size_t>(4 * kFeatureValues)], 0);
    for (int row = 0; row < kWeightRows; ++row)
        EXPECT_EQ(e.weights[static_cast<size_t>(row * 256)], 0);
}

}  // namespace
}  // namespace hwrdata
