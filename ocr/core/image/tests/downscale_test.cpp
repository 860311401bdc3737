#include "ocrcore/downscale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace ocr {
namespace {

void SetBlack(OcrImage& image, int x, int row) {
    image.bits[row * DibStride(image.header->biWidth, 1) + (x >> 3)] &= static_cast<std::uint8_t>(~(0x80 >> (x & 7)));
}
bool White(const OcrImage& image, int x, int row) {
    return (image.bits[row * DibStride(image.header->biWidth, 1) + (x >> 3)] >> (7 - (x & 7))) & 1;
}

TEST(OcrImageDownscale, ChoosesTheFactorFromThePixelCount) {
    struct Case {
        int w, h;
        std::uint16_t factor;
        int dw, dh;
    };
    for (const Case& c : {Case{500, 500, 1, 500, 500}, Case{1200, 1000, 4, 300, 250}, Case{600, 600, 2, 300, 300}}) {
        OcrImage page;
        ASSERT_TRUE(OcrImageCreate(&page, c.w, c.h, 1, 300, 300));
        OcrImage small;
        std::uint16_t factor = 0;
        ASSERT_EQ(OcrImageDownscale(&page, &small, &factor, 0), 1);
        EXPECT_EQ(factor, c.factor);
        EXPECT_EQ(small.header->biWidth, c.dw);
        EXPECT_EQ(small.header->biHeight, c.dh);
        EXPECT_TRUE(White(small, 0, 0));
        std::free(small.header);
        std::free(page.header);
    }
}

TEST(OcrImageDownscale, CellsWithEnoughBlackAndPartialEdges) {
    OcrImage page;
    ASSERT_TRUE(OcrImageCreate(&page, 13, 5, 1, 300, 300));
    std::memset(page.bits, 0xFF, page.header->biSizeImage);
    SetBlack(page, 3, 0);   // one black pixel in cell (1, 0)
    SetBlack(page, 12, 4);  // the last column alone, the last row alone
    page.bits[1] &= 0xF8;   // row 0: padding bits past width 13 are black
    OcrImage small;
    std::uint16_t factor = 2;
    ASSERT_EQ(OcrImageDownscale(&page, &small, &factor, 0), 1);
    EXPECT_EQ(small.header->biWidth, 7);
    EXPECT_EQ(small.header->biHeight, 3);
    EXPECT_FALSE(White(small, 1, 0));
    EXPECT_TRUE(White(small, 0, 0));
    EXPECT_TRUE(White(small, 6, 0));  // padding counts as white
    EXPECT_FALSE(White(small, 6, 2));
    EXPECT_TRUE(White(small, 5, 2));
    std::free(small.header);

    factor = 4;  // weight 1: threshold 2 black pixels in a 4 x 4 cell
    ASSERT_EQ(OcrImageDownscale(&page, &small, &factor, 1), 1);
    EXPECT_TRUE(White(small, 0, 0));
    std::free(small.header);
    std::free(page.header);
}

}  // namespace
}  // namespace ocr
