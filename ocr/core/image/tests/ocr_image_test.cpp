#include "ocrcore/ocr_image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace ocr {
namespace {

TEST(OcrImageCreate, LaysOutHeaderPaletteAndWhiteRows) {
    OcrImage image;
    ASSERT_TRUE(OcrImageCreate(&image, 100, 10, 1, 300, 300));
    EXPECT_EQ(image.header->biSizeImage, 160u);
    EXPECT_EQ(image.header->biClrUsed, 2u);
    EXPECT_EQ(reinterpret_cast<std::uint8_t*>(image.palette),
              reinterpret_cast<std::uint8_t*>(image.header) + 40);
    EXPECT_EQ(image.bits, reinterpret_cast<std::uint8_t*>(image.header) + 48);
    EXPECT_EQ(image.palette[1].rgbRed, 255);
    for (int i = 0; i < 160; ++i)
        ASSERT_EQ(image.bits[i], 0xFF);
    std::free(image.header);

    ASSERT_TRUE(OcrImageCreate(&image, 5, 3, 24, 72, 96));
    EXPECT_EQ(image.header->biClrUsed, 0u);
    EXPECT_EQ(image.bits, reinterpret_cast<std::uint8_t*>(image.header) + 40);
    EXPECT_EQ(image.header->biSizeImage, 16u * 3);
    EXPECT_EQ(image.header->biYPelsPerMeter, 96);
    std::free(image.header);
}

TEST(OcrImageFill, CopiesTheClipOfBottomUpRows) {
    // A 1-bit source 40 wide, 3 rows, with distinct bytes.
    const int stride = static_cast<int>(DibStride(40, 1));
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(stride) * 3);
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = static_cast<std::uint8_t>(i * 37 + 11);
    OcrImage image;
    ASSERT_TRUE(OcrImageFill(40, 3, 1, rows.data(), &image, ImageRect{13, 0, 39, 0}));
    EXPECT_EQ(image.header->biWidth, 27);
    EXPECT_EQ(image.header->biHeight, 1);
    EXPECT_EQ(image.header->biXPelsPerMeter, 300);
    const std::uint8_t* top = rows.data() + 2 * stride;  // clip row 0 is the last memory row
    for (int k = 0; k < 4; ++k) {
        const std::uint8_t next = k + 2 < stride ? top[k + 2] : 0;
        EXPECT_EQ(image.bits[k], static_cast<std::uint8_t>((top[k + 1] << 5) | (next >> 3))) << k;
    }
    std::free(image.header);

    std::vector<std::uint8_t> colour(static_cast<std::size_t>(DibStride(4, 32)) * 2, 7);
    EXPECT_FALSE(OcrImageFill(4, 2, 32, colour.data(), &image, ImageRect{0, 0, 3, 1}));
    EXPECT_NE(image.header, nullptr);  // made before the depth was refused
    std::free(image.header);
}

TEST(OcrImageCrop, OneRowBoxAndDepthRefusal) {
    OcrImage source;
    ASSERT_TRUE(OcrImageCreate(&source, 6, 4, 8, 11, 12));
    for (int r = 0; r < 4; ++r)
        for (int x = 0; x < 6; ++x)
            source.bits[r * 8 + x] = static_cast<std::uint8_t>(r * 10 + x);
    OcrImage crop;
    ASSERT_EQ(OcrImageCrop(&source, &crop, PackedRect{1, 2, 4, 2}, 1), 1);
    EXPECT_EQ(crop.header->biHeight, 1);
    EXPECT_EQ(crop.header->biXPelsPerMeter, 11);
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(crop.bits[x], 21 + x);
    std::free(crop.header);
    std::free(source.header);
    ASSERT_TRUE(OcrImageCreate(&source, 6, 4, 16, 300, 300));
    EXPECT_EQ(OcrImageCrop(&source, &crop, PackedRect{0, 1, 1, 0}, 1), 0);
    std::free(crop.header);
    std::free(source.header);
}

TEST(DibBlocks, CopyAndDuplicateUseTheImageSize) {
    OcrImage image;
    ASSERT_TRUE(OcrImageCreate(&image, 3, 2, 8, 300, 300));
    image.bits[0] = 42;
    void* copy = nullptr;
    ASSERT_EQ(DibBlockCopy(&copy, image.header, 0), 1);
    EXPECT_EQ(static_cast<std::uint8_t*>(copy)[40 + 1024], 42);
    std::free(copy);
    EXPECT_EQ(DibBlockCopy(&copy, image.header, 1), 0);
    EXPECT_EQ(copy, nullptr);
    image.header->biSizeImage = 1;  // wrong: the duplicate rewrites it first
    int status = 9;
    void* dup = DibBlockDuplicate(image.header, 0, &status);
    ASSERT_NE(dup, nullptr);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(static_cast<foundation::tagBITMAPINFOHEADER*>(dup)->biSizeImage, 8u);
    std::free(dup);
    std::free(image.header);
}

}  // namespace
}  // namespace ocr
