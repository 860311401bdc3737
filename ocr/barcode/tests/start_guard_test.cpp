// The start guard's vector search against the rule one candidate at a time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "start_guard.h"

namespace {

using ocr::barcode::Candidates;
using ocr::barcode::StartGuardShape;

// The EAN-13 and UPC-E guards: six bars and five spaces, five bars and four spaces.
constexpr StartGuardShape kSixBars{{0, 2, 28, 30, 56, 58}, 6, {1, 27, 29, 31, 57}, 5, 4.0};
constexpr StartGuardShape kFiveBars{{0, 2, 28, 30, 32}, 5, {1, 27, 29, 31}, 4, 2.0};

struct Search {
    int answer;
    int best;
    bool far;
};

Search ByVector(const std::vector<std::uint32_t>& runs, const Candidates& c, bool backward,
                const StartGuardShape& s) {
    Search r{0, -7, false};
    r.answer = ocr::barcode::VectorStartGuard(runs.data(), c, backward, s, &r.best, &r.far);
    return r;
}

Search ByCandidate(const std::vector<std::uint32_t>& runs, const Candidates& c, bool backward,
                   const StartGuardShape& s) {
    Search r{0, -7, false};
    r.answer = ocr::barcode::RealStartGuardByCandidate(runs.data(), c, backward, s, &r.best, &r.far);
    return r;
}

Search Dispatched(const std::vector<std::uint32_t>& runs, const Candidates& c, const StartGuardShape& s) {
    Search r{0, -7, false};
    r.answer = ocr::barcode::RealStartGuard(runs.data(), c, false, s, &r.best, &r.far);
    return r;
}

TEST(StartGuard, TheVectorSearchChoosesAsTheRule) {
    if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "the processor has no AVX2 units";
    std::mt19937 random(83);
    // Rows of guard-like widths (one module of 1 to 12 pixels, elements of 1 to 4 modules, jitter), of
    // widths 0 (sums of 0), and of a few widths past the vector's limit, which it leaves to the rule.
    int near = 0, far = 0, unsure = 0, left = 0, many = 0;
    for (int round = 0; round < 20000; ++round) {
        const StartGuardShape& shape = round % 2 ? kSixBars : kFiveBars;
        const int plain = shape.barCount == 6 ? 59 : 33;
        const int n = plain + static_cast<int>(random() % 40);
        const std::uint32_t module = 1 + random() % 12;
        std::vector<std::uint32_t> runs(420, 0);
        for (int i = 0; i < n; ++i) {
            const int kind = static_cast<int>(random() % 16);
            runs[static_cast<size_t>(i)] = static_cast<std::uint32_t>(
                kind == 0 ? 0 : module * (kind < 10 ? 1 : 1 + random() % 4) + random() % 3 - (module > 2));
        }
        if (round % 97 == 0) runs[static_cast<size_t>(random() % n)] = ocr::barcode::kVectorWidthsBelow;
        const bool backward = random() % 2;
        // Margins past 14 give more candidates than the eight a vector step weighs.
        const int margin = static_cast<int>(random() % 25);
        const Candidates c = backward ? ocr::barcode::BackwardStarts(n, plain, margin)
                                      : ocr::barcode::ForwardStarts(n, plain, margin);
        const Search rule = ByCandidate(runs, c, backward, shape);
        const Search vector = ByVector(runs, c, backward, shape);
        bool wideRead = false;
        for (int p = c.first;; p += c.step) {
            for (int i = 0; i < shape.barCount; ++i)
                wideRead |= runs[static_cast<size_t>(p + (backward ? -1 : 1) * shape.bars[i])] >=
                            ocr::barcode::kVectorWidthsBelow;
            for (int i = 0; i < shape.spaceCount; ++i)
                wideRead |= runs[static_cast<size_t>(p + (backward ? -1 : 1) * shape.spaces[i])] >=
                            ocr::barcode::kVectorWidthsBelow;
            if (c.step > 0 ? p + c.step > c.last : p + c.step < c.last) break;
        }
        if (wideRead) {
            ASSERT_EQ(vector.answer, -1) << round;
            ++left;
            continue;
        }
        ASSERT_EQ(vector.answer, rule.answer ? 1 : 0) << round;
        many += std::abs(c.last - c.first) / 2 + 1 > 8 && rule.answer;
        if (rule.answer) {
            ASSERT_EQ(vector.best, rule.best) << round;
            ASSERT_EQ(vector.far, rule.far) << round;
            ++(rule.far ? far : near);
        } else {
            ASSERT_EQ(vector.best, -7) << round;  // left as it was
            ++unsure;
        }
    }
    // Both answers, and far and near guards among the sure ones, came up.
    EXPECT_GT(near, 100);
    EXPECT_GT(far, 100);
    EXPECT_GT(unsure, 100);
    EXPECT_GT(left, 20);
    // And sure answers among more than eight candidates.
    EXPECT_GT(many, 100);
}

TEST(StartGuard, AGuardOfOneModuleEachIsChosenAndNear) {
    // EAN-13 guard elements of 3 pixels at run 4 (a candidate 0, 2, 4 forward), light noise before it.
    std::vector<std::uint32_t> runs(420, 9);
    const StartGuardShape& s = kSixBars;
    for (int i = 0; i < s.barCount; ++i)
        runs[static_cast<size_t>(4 + s.bars[i])] = 3;
    for (int i = 0; i < s.spaceCount; ++i)
        runs[static_cast<size_t>(4 + s.spaces[i])] = 3;
    runs[0] = 1;
    const Candidates c = ocr::barcode::ForwardStarts(80, 59, 12);
    for (const Search& r : {ByCandidate(runs, c, false, s), Dispatched(runs, c, s)}) {
        EXPECT_EQ(r.answer, 1);
        EXPECT_EQ(r.best, 4);
        EXPECT_FALSE(r.far);
    }
}

}  // namespace
