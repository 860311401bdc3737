// The gradients that find areas of upright bars: each column's sums of one row's differences across (left
// and right) and along (above and below), as the rule makes them one column at a time.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "symbol_regions.h"

namespace {

TEST(RowGradients, EachColumnAddsItsDifferencesAtEveryWidth) {
    // Rows of every width from 0 to 100 (steps of 32 columns and what is left after them), levels anywhere
    // from 0 to 255 and sums already near the top of sixteen bits, which wrap as the sums do one at a time.
    std::mt19937 random(83);
    int wrapped = 0;
    for (int width = 0; width <= 100; ++width) {
        std::vector<std::uint8_t> up(static_cast<size_t>(width)), row(up.size()), down(up.size());
        std::vector<std::uint16_t> across(up.size()), along(up.size());
        for (size_t x = 0; x < up.size(); ++x) {
            up[x] = static_cast<std::uint8_t>(x % 9 == 0 ? 255 : random() % 256);
            row[x] = static_cast<std::uint8_t>(x % 7 == 0 ? 0 : random() % 256);
            down[x] = static_cast<std::uint8_t>(random() % 256);
            across[x] = static_cast<std::uint16_t>(x % 5 == 0 ? 65535 - random() % 200 : random() % 60000);
            along[x] = static_cast<std::uint16_t>(x % 3 == 0 ? 65535 - random() % 200 : random() % 60000);
        }
        std::vector<std::uint16_t> acrossBefore = across, alongBefore = along;
        barcodetool::AddRowGradients(up.data(), row.data(), down.data(), across.data(), along.data(), width);
        for (int x = 0; x < width; ++x) {
            const size_t i = static_cast<size_t>(x);
            const bool inside = x >= 1 && x + 1 < width;
            const int addAcross = inside ? std::abs(row[i + 1] - row[i - 1]) : 0;
            const int addAlong = inside ? std::abs(down[i] - up[i]) : 0;
            ASSERT_EQ(across[i], static_cast<std::uint16_t>(acrossBefore[i] + addAcross))
                << width << " at " << x;
            ASSERT_EQ(along[i], static_cast<std::uint16_t>(alongBefore[i] + addAlong))
                << width << " at " << x;
            wrapped += acrossBefore[i] + addAcross > 65535;
        }
    }
    EXPECT_GT(wrapped, 10);
}

}  // namespace
