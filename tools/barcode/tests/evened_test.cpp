// The picture with its lighting evened out, which `barcode read` reads after the picture as it stands: each
// pixel of a row over its paper's level, as the rule makes it one pixel at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "prepare.h"

namespace {

using barcodetool::EvenRow;

TEST(EvenLighting, EachPixelOfARowIsItsLevelOverThePapers) {
    // Rows of every width from 0 to 70 (the vector steps and what is left after them): each pixel as one at a
    // time in single precision, including levels above the paper's (held to 255), paper levels down to 1 and
    // pixels of 0 and 255.
    std::mt19937 random(83);
    std::uniform_real_distribution<float> paper(1.0f, 255.0f);
    int held = 0, below = 0;
    for (int width = 0; width <= 70; ++width) {
        std::vector<float> top(static_cast<size_t>(width)), bottom(top.size());
        std::vector<std::uint8_t> in(top.size()), out(top.size());
        for (int x = 0; x < width; ++x) {
            const bool dim = x % 7 == 0;
            top[static_cast<size_t>(x)] = dim ? 1.0f : paper(random);
            bottom[static_cast<size_t>(x)] = dim ? 1.5f : paper(random);
            in[static_cast<size_t>(x)] =
                static_cast<std::uint8_t>(x % 11 == 0 ? 255 * (x % 2) : random() % 256);
        }
        const float wy = paper(random) / 255.0f;
        EvenRow(top.data(), bottom.data(), wy, in.data(), out.data(), width);
        for (size_t x = 0; x < in.size(); ++x) {
            const float p = top[x] + (bottom[x] - top[x]) * wy;
            const float v = 255.0f * in[x] / p + 0.5f;
            ASSERT_EQ(out[x], static_cast<std::uint8_t>(std::min(255.0f, v))) << width << " at " << x;
            held += v >= 255.0f;
            below += v < 254.0f;
        }
    }
    // Both the held pixels and the divided ones were seen.
    EXPECT_GT(held, 100);
    EXPECT_GT(below, 100);
}

}  // namespace
