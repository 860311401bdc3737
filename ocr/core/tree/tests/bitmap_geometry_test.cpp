#include "ocrcore/bitmap_geometry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

namespace ocr {
namespace {

// A 1-bit image 20 x 10 with ink (clear bits) at the given pixels, rows counted from the bottom.
OcrImage Ink(const std::vector<std::pair<int, int>>& pixels) {
    OcrImage image;
    EXPECT_TRUE(OcrImageCreate(&image, 20, 10, 1, 300, 300));
    for (auto [x, y] : pixels)
        image.bits[y * 4 + (x >> 3)] &= static_cast<std::uint8_t>(~(0x80 >> (x & 7)));
    return image;
}

TEST(BitmapProjectionProfile, AddsInkPerColumnOrRow) {
    OcrImage image = Ink({{3, 2}, {3, 5}, {4, 5}, {19, 9}});
    std::vector<std::uint16_t> columns(20, 1);
    BitmapProjectionProfile(20, 10, image.bits, 0, 0, 19, 9, columns.data(), 0);
    EXPECT_EQ(columns[3], 3);
    EXPECT_EQ(columns[4], 2);
    EXPECT_EQ(columns[19], 2);
    EXPECT_EQ(columns[0], 1);
    std::vector<std::uint16_t> rows(4, 0);
    BitmapProjectionProfile(20, 10, image.bits, 2, 2, 5, 5, rows.data(), 1);
    EXPECT_EQ(rows[0], 1);
    EXPECT_EQ(rows[3], 2);
    BitmapProjectionProfile(20, 10, image.bits, 0, 5, 19, 4, rows.data(), 1);  // y0 > y1: nothing
    EXPECT_EQ(rows[3], 2);
    std::free(image.header);
}

TEST(BitmapTrimBox, ShrinksToInkOrCrossesWithoutInk) {
    OcrImage image = Ink({{5, 4}, {9, 6}});
    PackedRect box{2, 9, 15, 0};
    BitmapTrimBox(image, &box);
    EXPECT_EQ(box, (PackedRect{5, 6, 9, 4}));
    PackedRect blank{10, 3, 14, 1};
    BitmapTrimBox(image, &blank);
    EXPECT_EQ(blank, (PackedRect{14, 1, 10, 3}));
    std::free(image.header);
}

}  // namespace
}  // namespace ocr
