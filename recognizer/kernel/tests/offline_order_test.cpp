// The ordering of the off-line template candidates: the first places as the exchange passes over all
// candidates leave them, ties and the places after them included.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "single/single.h"

namespace hwrtest {
namespace {

using hwr::plain::OfflineCandidate;

// The exchange passes themselves, for places 0 .. first - 1.
void exchangePasses(std::vector<OfflineCandidate>& c, int first) {
    for (int i = 0; i < first; ++i)
        for (size_t j = i + 1; j < c.size(); ++j)
            if (c[j].cost < c[static_cast<size_t>(i)].cost) std::swap(c[static_cast<size_t>(i)], c[j]);
}

TEST(OfflineOrder, FirstPlacesAreThoseOfTheExchangePasses) {
    std::mt19937 random(7);
    const struct {
        int count, first, costs;  // candidates, places asked for, costs drawn from 0 .. costs - 1
    } cases[] = {{0, 0, 10},      {1, 1, 10},      {2, 2, 1},        {5, 5, 3},
                 {60, 60, 40},    {61, 60, 2},     {100, 60, 500},   {1700, 60, 12},
                 {1700, 60, 900}, {2048, 60, 240}, {2048, 2048, 30}, {300, 0, 10}};
    for (const auto& c : cases)
        for (int round = 0; round < 3; ++round) {
            std::vector<OfflineCandidate> a(static_cast<size_t>(c.count));
            for (size_t i = 0; i < a.size(); ++i)
                a[i] = {static_cast<uint16_t>(random() % static_cast<unsigned>(c.costs)),
                        static_cast<uint16_t>(i)};
            std::vector<OfflineCandidate> want = a;
            exchangePasses(want, c.first);
            hwr::plain::OrderFirstCandidates(a.data(), c.count, c.first);
            for (size_t i = 0; i < a.size(); ++i) {
                ASSERT_EQ(a[i].cost, want[i].cost) << c.count << " candidates, place " << i;
                ASSERT_EQ(a[i].index, want[i].index) << c.count << " candidates, place " << i;
            }
        }
}

}  // namespace
}  // namespace hwrtest
