// The sharpening along rows that `barcode read` tries on blurred pictures: each pixel as the rule makes it,
// one pixel at a time, at every row width (the sums are made sixteen pixels at a time, then one at a time;
// the sharpened levels eight at a time where the processor has the wider vector units, then one at a time).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "barcodetool/picture.h"
#include "prepare.h"

namespace {

using barcodetool::GrayPicture;

// The rule pixel by pixel: the Gaussian of `sigma` along the row (its end pixels repeated beyond it, the
// taps summed in order from 0 in single precision), and the pixel plus `amount` times its difference from
// it, rounded and held to 0..255.
std::uint8_t SharpenedPixel(const GrayPicture& g, int x, int y, double sigma, double amount) {
    const int radius = static_cast<int>(std::ceil(3 * sigma));
    std::vector<float> kernel;
    float total = 0;
    for (int i = -radius; i <= radius; ++i) {
        kernel.push_back(static_cast<float>(std::exp(-0.5 * i * i / (sigma * sigma))));
        total += kernel.back();
    }
    const std::uint8_t* row = g.gray.data() + static_cast<size_t>(y) * g.width;
    float blur = 0.0f;
    for (int i = -radius; i <= radius; ++i)
        blur += kernel[static_cast<size_t>(i + radius)] / total *
                static_cast<float>(row[std::clamp(x + i, 0, g.width - 1)]);
    const float v = row[x] + static_cast<float>(amount) * (row[x] - blur);
    return static_cast<std::uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f));
}

TEST(Sharpened, EveryPixelAsTheRuleMakesItAtEveryWidth) {
    std::uint32_t seed = 7;
    for (int width = 1; width <= 70; ++width) {
        GrayPicture g;
        g.width = width;
        g.height = 3;
        g.gray.resize(static_cast<size_t>(width) * g.height);
        // Bars of a few pixels with noise on them, so that the sharpening both steepens and clips.
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < width; ++x) {
                seed = seed * 1103515245u + 12345u;
                const int noise = static_cast<int>((seed >> 16) % 41) - 20;
                g.gray[static_cast<size_t>(y) * width + x] =
                    static_cast<std::uint8_t>(std::clamp(((x / 3 + y) % 2 ? 220 : 40) + noise, 0, 255));
            }
        for (const auto& [sigma, amount] : {std::pair{2.0, 1.5}, std::pair{4.0, 1.0}}) {
            const GrayPicture out = barcodetool::Sharpened(g, sigma, amount);
            ASSERT_EQ(out.width, width);
            ASSERT_EQ(out.height, g.height);
            int changed = 0;
            for (int y = 0; y < g.height; ++y) {
                for (int x = 0; x < width; ++x) {
                    const size_t at = static_cast<size_t>(y) * width + x;
                    ASSERT_EQ(out.gray[at], SharpenedPixel(g, x, y, sigma, amount))
                        << "width " << width << " sigma " << sigma << " at " << x << ", " << y;
                    changed += out.gray[at] != g.gray[at];
                }
            }
            if (width >= 8) {
                EXPECT_GT(changed, 0) << "width " << width;
            }
        }
    }
}

}  // namespace
