// The bar height table against the trace of each bar, on drawn bars and on random pictures.
#include <gtest/gtest.h>

#include <random>

#include "bar_heights.h"
#include "test_runs.h"

namespace {

using barcode_test::TestImage;
using ocr::barcode::BarHeights;
using ocr::barcode::TraceBar;

std::uint32_t HeightAt(BarHeights& heights, std::int32_t x, std::int32_t y) {
    std::uint32_t h = 0;
    heights.Heights(&x, 1, y, &h);
    return h;
}

TEST(BarHeights, ABarLeaningAColumnARowCoversAllItsRows) {
    // Ten rows, the bar one column further right on each; beside it a bar of three rows broken by a gap.
    for (int bits : {1, 8}) {
        TestImage image(40, 14, bits);
        for (int r = 2; r < 12; ++r)
            image.set(5 + (r - 2), r, true);
        for (int r : {3, 4, 5, 7})
            image.set(30, r, true);
        const ocr::barcode::RowImage view = image.view();
        BarHeights heights(view);
        EXPECT_EQ(HeightAt(heights, 5, 2), 10u) << bits;
        EXPECT_EQ(HeightAt(heights, 10, 7), 10u) << bits;
        EXPECT_EQ(HeightAt(heights, 30, 4), 3u) << bits;
        EXPECT_EQ(HeightAt(heights, 30, 7), 1u) << bits;
        EXPECT_TRUE(heights.tabled());
    }
}

TEST(BarHeights, TheTableGivesEachDarkPixelItsTracedHeight) {
    // Widths around the sixteen-pixel steps and the bytes of a 1-bit row; rows whose bits past the width are
    // dark (they must count as light); bars that lean, break and touch, and specks between them.
    std::mt19937 random(83);
    int checked = 0;
    for (int bits : {1, 8})
        for (int width : {1, 2, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64, 65, 100, 129})
            for (int height : {1, 2, 3, 17, 40}) {
                TestImage image(width, height, bits, 0x00);
                std::vector<bool> dark(static_cast<size_t>(width) * height, false);
                std::uniform_int_distribution<int> column(0, width - 1), row(0, height - 1), lean(-1, 1);
                for (int bar = 0; bar < width / 3 + 1; ++bar) {
                    int x = column(random);
                    const int top = row(random), bottom = std::min(height, top + 1 + row(random));
                    for (int r = top; r < bottom; ++r) {
                        if (random() % 8 == 0) x = std::clamp(x + lean(random), 0, width - 1);
                        if (random() % 16 != 0) dark[static_cast<size_t>(r) * width + x] = true;
                    }
                }
                for (size_t i = 0; i < dark.size(); ++i)
                    if (random() % 10 == 0) dark[i] = true;
                for (int r = 0; r < height; ++r)
                    for (int x = 0; x < width; ++x)
                        image.set(x, r, dark[static_cast<size_t>(r) * width + x]);
                const ocr::barcode::RowImage view = image.view();
                BarHeights heights(view);
                bool asked = false;
                for (int r = 0; r < height; ++r)
                    for (int x = 0; x < width; ++x) {
                        if (!dark[static_cast<size_t>(r) * width + x]) continue;
                        const std::uint32_t traced = TraceBar(view, x, r, 1) + TraceBar(view, x, r, -1) + 1;
                        ASSERT_EQ(HeightAt(heights, x, r), traced)
                            << bits << "-bit " << width << " x " << height << " at " << x << ", " << r;
                        ++checked;
                        asked = true;
                    }
                EXPECT_EQ(heights.tabled(), asked);
            }
    EXPECT_GT(checked, 10000);
}

}  // namespace
