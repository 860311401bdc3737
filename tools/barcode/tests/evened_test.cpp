// The picture with its lighting evened out, which `barcode read` reads after the picture as it stands: each
// pixel of a row over its paper's level, as the rule makes it one pixel at a time; the paper's level (and
// the ink's, for the locally stretched picture) from the brightest and darkest levels of the blocks around.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "prepare.h"

namespace {

using barcodetool::BlockLevelsAround;
using barcodetool::EvenRow;
using barcodetool::GrayPicture;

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

TEST(EvenLighting, BlockLevelsAreTheBrightestAndDarkestOfTheBlocksAround) {
    // Pictures whose sides end on a block's edge and inside a block, one block wide or high: each block's
    // levels as the brightest and darkest pixel of the 16-pixel blocks within one block of it, looked up
    // pixel by pixel.
    constexpr int kBlock = 16;
    std::mt19937 random(83);
    for (const auto& [width, height] : {std::pair{16, 16}, {1, 1}, {17, 5}, {40, 33}, {64, 48}, {95, 70}}) {
        GrayPicture gray{width, height, std::vector<std::uint8_t>(static_cast<size_t>(width) * height)};
        for (std::uint8_t& v : gray.gray)
            v = static_cast<std::uint8_t>(40 + random() % 170);
        // A few extreme pixels, so that blocks differ.
        for (int i = 0; i < width * height / 50 + 1; ++i)
            gray.gray[random() % gray.gray.size()] = static_cast<std::uint8_t>(random() % 2 == 0 ? 0 : 255);
        const int bw = (width + kBlock - 1) / kBlock, bh = (height + kBlock - 1) / kBlock;
        for (const bool withDarkest : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << width << " x " << height << (withDarkest ? " with darkest" : ""));
            const barcodetool::BlockLevels levels = BlockLevelsAround(gray, withDarkest);
            ASSERT_EQ(levels.bw, bw);
            ASSERT_EQ(levels.bh, bh);
            ASSERT_EQ(levels.brightest.size(), static_cast<size_t>(bw) * bh);
            ASSERT_EQ(levels.darkest.size(), withDarkest ? static_cast<size_t>(bw) * bh : 0u);
            for (int by = 0; by < bh; ++by)
                for (int bx = 0; bx < bw; ++bx) {
                    int most = 0, least = 255;
                    for (int y = std::max(0, (by - 1) * kBlock); y < std::min(height, (by + 2) * kBlock); ++y)
                        for (int x = std::max(0, (bx - 1) * kBlock); x < std::min(width, (bx + 2) * kBlock);
                             ++x) {
                            most = std::max<int>(most, gray.gray[static_cast<size_t>(y) * width + x]);
                            least = std::min<int>(least, gray.gray[static_cast<size_t>(y) * width + x]);
                        }
                    const size_t k = static_cast<size_t>(by) * bw + bx;
                    EXPECT_EQ(levels.brightest[k], most) << "block " << bx << ", " << by;
                    if (withDarkest) {
                        EXPECT_EQ(levels.darkest[k], least) << "block " << bx << ", " << by;
                    }
                }
        }
    }
}

}  // namespace
