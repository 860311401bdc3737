// The shared decoder steps: guard candidates and the choice among them, and the two quantisers.
#include <gtest/gtest.h>

#include <vector>

#include "run_symbol.h"

namespace {

using namespace ocr::barcode;

std::vector<int> Positions(Candidates c) {
    std::vector<int> out;
    if (c.empty()) return out;
    for (int p = c.first;; p += c.step) {
        out.push_back(p);
        if (c.step > 0 ? p + c.step > c.last : p + c.step < c.last) break;
    }
    return out;
}

TEST(GuardCandidates, MarginBoundsEachEndOfTheRow) {
    // Code 128 limits: at least 43 runs, margin 12, a stop of 7 runs.
    EXPECT_EQ(Positions(ForwardStarts(43, 43, 12)), (std::vector<int>{0}));
    EXPECT_EQ(Positions(ForwardStops(43, 43, 7, 12)), (std::vector<int>{36}));
    EXPECT_EQ(Positions(BackwardStarts(43, 43, 12)), (std::vector<int>{42}));
    EXPECT_EQ(Positions(BackwardStops(43, 43, 7, 12)), (std::vector<int>{6}));
    EXPECT_EQ(Positions(ForwardStarts(99, 43, 12)), (std::vector<int>{0, 2, 4, 6, 8, 10, 12}));
    EXPECT_EQ(Positions(ForwardStops(99, 43, 7, 12)), (std::vector<int>{92, 90, 88, 86, 84, 82, 80}));
    EXPECT_EQ(Positions(BackwardStarts(99, 43, 12)), (std::vector<int>{98, 96, 94, 92, 90, 88, 86}));
    EXPECT_EQ(Positions(BackwardStops(99, 43, 7, 12)), (std::vector<int>{6, 8, 10, 12, 14, 16, 18}));
    // Margin 4: three positions a side.
    EXPECT_EQ(Positions(ForwardStarts(99, 59, 4)), (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(Positions(BackwardStops(99, 59, 9, 4)), (std::vector<int>{8, 10, 12}));
    EXPECT_TRUE(ForwardStarts(40, 43, 12).empty());
}

TEST(GuardChoice, ALaterCandidateWinsOnlyWhenCloserByMoreThanHalf) {
    // The first run's width is taken as a candidate's distance (in tenths).
    const std::uint32_t runs[] = {8, 0, 4, 0, 4, 0, 30};
    auto score = [](const double* w, int*) { return w[0] >= 30 ? kNoShape : w[0] / 10; };
    EXPECT_EQ(ChooseGuard(runs, {0, 2, 2}, 1, false, score).position, 0);  // 0.8 against 0.4: stays
    EXPECT_EQ(ChooseGuard(runs, {0, 4, 2}, 1, false, score).position, 0);
    const std::uint32_t better[] = {9, 0, 5, 0, 1};
    EXPECT_EQ(ChooseGuard(better, {0, 4, 2}, 1, false, score).position, 4);  // 0.5 is no gain on 0.9, 0.1 is
    // Backward: the right-most candidate is the first one; a failed shape test never becomes the best.
    const GuardChoice back = ChooseGuard(runs, {6, 2, -2}, 1, true, score);
    EXPECT_EQ(back.position, 4);
    EXPECT_EQ(ChooseGuard(runs, {6, 6, 2}, 1, false, score).distance, kNoGuard);
}

TEST(ModuleQuantiser, NearestReferenceWithinOneModule) {
    // Guards of one module each at 10 px; the data runs 2 to 5 modules wide at 10 px, then too wide.
    std::vector<std::uint32_t> symbol = {10, 10, 20, 30, 40, 10, 10};
    ASSERT_TRUE(QuantiseModules(symbol.data(), 7, -1, 13, {{0, 6}, 2, {1, 5}, 2}));
    EXPECT_EQ(symbol, (std::vector<std::uint32_t>{1, 1, 2, 3, 4, 1, 1}));

    // A bar of 6 modules lies two modules from the 4-module reference.
    symbol = {10, 10, 20, 30, 60, 10, 10};
    EXPECT_FALSE(QuantiseModules(symbol.data(), 7, -1, 15, {{0, 6}, 2, {1, 5}, 2}));
    // Guard bars half again as wide as the overall module fail at once.
    symbol = {20, 10, 20, 30, 40, 10, 20};
    EXPECT_FALSE(QuantiseModules(symbol.data(), 7, -1, 13, {{0, 6}, 2, {1, 5}, 2}));
    // The gap run is left out of the module and of the result.
    symbol = {10, 10, 10, 95, 10, 10, 10};
    ASSERT_TRUE(QuantiseModules(symbol.data(), 7, 3, 6, {{0, 2, 4, 6}, 4, {1, 5}, 2}));
    EXPECT_EQ(symbol[3], 95u);
    // Halfway between two references the lower is taken; past four modules (by at most one) the widest.
    symbol = {10, 10, 15, 25, 35, 45, 10, 10, 10};
    ASSERT_TRUE(QuantiseModules(symbol.data(), 9, -1, 17, {{0, 8}, 2, {1, 7}, 2}));
    EXPECT_EQ(symbol, (std::vector<std::uint32_t>{1, 1, 1, 2, 3, 4, 1, 1, 1}));
}

TEST(TwoWidthQuantiser, MeansToleranceAndTies) {
    struct Case {
        std::vector<std::uint32_t> values;
        TwoWidthRule rule;
        bool ok;
        std::vector<std::uint32_t> classes;
    };
    const Case cases[] = {
        {{4, 8, 4, 4, 8}, {3, 2, 0.5, false}, true, {1, 2, 1, 1, 2}},
        // 6 lies halfway between the means 4 and 8: narrow unless ties go wide
        {{4, 4, 4, 6, 10}, {3, 2, 0.5, false}, true, {1, 1, 1, 1, 2}},
        {{4, 4, 4, 6, 10}, {3, 2, 0.5, true}, true, {1, 1, 1, 2, 2}},
        // 3:1 symbol with a 0.5 tolerance: wide values far from the wide mean fail
        {{4, 12, 4, 4, 20}, {3, 2, 0.5, false}, false, {}},
        {{4, 12, 4, 4, 20}, {3, 2, 1.2, false}, true, {1, 2, 1, 1, 2}},
        {{4, 8}, {0, 2, 0.5, false}, false, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint32_t> v = c.values;
        EXPECT_EQ(QuantiseTwoWidths(v.data(), 0, 1, static_cast<int>(v.size()), c.rule), c.ok);
        if (c.ok) {
            EXPECT_EQ(v, c.classes);
        }
    }
}

}  // namespace
