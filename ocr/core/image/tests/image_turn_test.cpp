#include "ocrcore/image_turn.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace ocr {
namespace {

bool Bit(const OcrImage& image, int x, int row) {
    return (image.bits[row * DibStride(image.header->biWidth, 1) + (x >> 3)] >> (7 - (x & 7))) & 1;
}

OcrImage OneBit(int w, int h) {
    OcrImage image;
    EXPECT_TRUE(OcrImageCreate(&image, w, h, 1, 300, 300));
    std::memset(image.bits, 0, image.header->biSizeImage);
    for (int r = 0; r < h; ++r)
        for (int x = 0; x < w; ++x)
            if ((x + 2 * r) % 3 == 0)
                image.bits[r * DibStride(w, 1) + (x >> 3)] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
    return image;
}

std::vector<std::uint8_t> Rows(const OcrImage& image) {
    return std::vector<std::uint8_t>(image.bits, image.bits + image.header->biSizeImage);
}

TEST(OcrImageTurn, QuarterTurnMovesTopLeftToTopRightAndInverts) {
    OcrImage image = OneBit(100, 30);
    const std::vector<std::uint8_t> before = Rows(image);
    OcrImage turned;
    ASSERT_EQ(OcrImageTurn(&image, &turned, 90), 1);
    EXPECT_EQ(turned.header->biWidth, 30);
    EXPECT_EQ(turned.header->biHeight, 100);
    EXPECT_EQ(DibStride(30, 1), 4);
    // Top-left source pixel (memory row 29, column 0) to the top-right (memory row 99, column 29).
    EXPECT_EQ(Bit(turned, 29, 99), Bit(image, 0, 29));
    for (int r = 0; r < 30; ++r)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(Bit(turned, r, 99 - x), Bit(image, x, r));
    ASSERT_EQ(OcrImageTurnInPlace(&turned, 270), 1);
    EXPECT_EQ(Rows(turned), before);
    std::free(turned.header);

    OcrImage copy;
    ASSERT_EQ(OcrImageTurn(&image, &copy, 45), 1);
    EXPECT_EQ(Rows(copy), before);
    std::free(copy.header);
    std::free(image.header);
}

TEST(OcrImageTurn, TrueColourDepths) {
    OcrImage image;
    ASSERT_TRUE(OcrImageCreate(&image, 2, 1, 32, 300, 300));
    const std::uint8_t px[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    std::memcpy(image.bits, px, 8);
    OcrImage turned;
    EXPECT_EQ(OcrImageTurn(&image, &turned, 180), 0);
    std::free(turned.header);
    ASSERT_EQ(OcrImageTurnZeroed(&image, &turned, 180), 1);
    const std::uint8_t want[8] = {5, 6, 7, 0, 1, 2, 3, 0};
    EXPECT_EQ(std::memcmp(turned.bits, want, 8), 0);
    std::free(turned.header);
    std::free(image.header);

    ASSERT_TRUE(OcrImageCreate(&image, 3, 2, 24, 300, 300));
    for (int i = 0; i < 24; ++i)
        image.bits[i] = static_cast<std::uint8_t>(i);
    ASSERT_EQ(OcrImageTurnZeroed(&image, &turned, 270), 1);
    EXPECT_EQ(turned.header->biWidth, 2);
    // 270: memory row r, column x goes to memory row x, column H - 1 - r.
    EXPECT_EQ(turned.bits[0 * 8 + 3 * 1], image.bits[0]);
    EXPECT_EQ(turned.bits[2 * 8 + 3 * 0], image.bits[12 + 6]);
    std::free(turned.header);
    std::free(image.header);
}

TEST(OcrImageTurnedCopy, CodesNameTheTurn) {
    OcrImage image = OneBit(5, 3);
    OcrImage out;
    ASSERT_EQ(OcrImageTurnedCopy(&out, 3, &image), 1);
    for (int r = 0; r < 3; ++r)
        for (int x = 0; x < 5; ++x)
            ASSERT_EQ(Bit(out, 4 - x, 2 - r), Bit(image, x, r));
    std::free(out.header);
    OcrImage untouched{};
    EXPECT_EQ(OcrImageTurnedCopy(&untouched, 5, &image), 0);
    EXPECT_EQ(untouched.header, nullptr);
    void* block = nullptr;
    ASSERT_EQ(DibBlockTurnedCopy(&block, 2, image.header), 1);
    EXPECT_EQ(static_cast<foundation::tagBITMAPINFOHEADER*>(block)->biWidth, 3);
    std::free(block);
    std::free(image.header);
}

}  // namespace
}  // namespace ocr
