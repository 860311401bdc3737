#include "ocrcore/gray_convert.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace ocr {
namespace {

int GrayOf(int bits, const std::uint8_t* pixel, bool is565 = false) {
    OcrImage source;
    EXPECT_TRUE(OcrImageCreate(&source, 1, 1, bits, 300, 300));
    std::copy(pixel, pixel + bits / 8, source.bits);
    OcrImage gray;
    const int ok = is565 ? OcrImageCropToGray565(&source, &gray, PackedRect{0, 0, 0, 0}, 1)
                         : OcrImageCropToGray(&source, &gray, PackedRect{0, 0, 0, 0}, 1);
    EXPECT_EQ(ok, 1);
    const int value = gray.bits[0];
    EXPECT_EQ(gray.header->biBitCount, 8);
    std::free(gray.header);
    std::free(source.header);
    return value;
}

TEST(GrayConversion, FixedWeightsPerLayout) {
    struct Case {
        int bits;
        std::uint8_t pixel[4];
        bool is565;
        int want;
    };
    const Case cases[] = {
        {24, {255, 255, 255}, false, 255}, {24, {0, 0, 255}, false, 79},  {24, {255, 0, 0}, false, 31},
        {32, {255, 0, 0, 9}, false, 79},   {32, {0, 0, 255, 0}, false, 31}, {16, {0xFF, 0x7F}, false, 248},
        {16, {0xFF, 0xFF}, true, 250},     {16, {0x1F, 0x00}, false, 31},
    };
    for (const Case& c : cases) EXPECT_EQ(GrayOf(c.bits, c.pixel, c.is565), c.want) << c.bits;
}

TEST(GrayConversion, UnconvertedDepthsAndExistingBlocks) {
    OcrImage source;
    ASSERT_TRUE(OcrImageCreate(&source, 4, 4, 8, 300, 300));
    source.bits[0] = 3;
    OcrImage gray;
    ASSERT_EQ(OcrImageCropToGray(&source, &gray, PackedRect{0, 3, 3, 0}, 1), 1);
    EXPECT_EQ(gray.bits[0], 255);  // white: 8-bit sources are not converted
    EXPECT_EQ(OcrImageCropToGray565(&source, &gray, PackedRect{0, 3, 3, 0}, 0), 0);
    std::free(gray.header);
    std::free(source.header);

    ASSERT_TRUE(OcrImageCreate(&source, 4, 2, 24, 300, 300));
    std::fill(source.bits, source.bits + source.header->biSizeImage, 0);
    OcrImage reuse;
    ASSERT_TRUE(OcrImageCreate(&reuse, 8, 8, 8, 300, 300));  // large enough block
    ASSERT_EQ(OcrImageToGray(&source, &reuse, 0), 1);
    EXPECT_EQ(reuse.header->biWidth, 4);
    EXPECT_EQ(reuse.header->biHeight, 2);
    EXPECT_EQ(reuse.bits[0], 0);
    std::free(reuse.header);
    std::free(source.header);
}

}  // namespace
}  // namespace ocr
