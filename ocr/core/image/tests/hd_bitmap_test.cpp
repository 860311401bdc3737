// The kernel bitmap.
#include "ocrcore/hd_bitmap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include "testsupport/temp_dir.h"

namespace {

using ocr::CHDBitmap;

TEST(CHDBitmap, CreateLaysOutTheBlock) {
    CHDBitmap b;
    ASSERT_TRUE(b.Create(33, 2, 1));
    EXPECT_EQ(b.Stride(), 8);
    EXPECT_EQ(b.ImageSize(), 16u);
    EXPECT_EQ(b.header()->biXPelsPerMeter, 101600);
    EXPECT_EQ(b.header()->biYPelsPerMeter, 101600);
    EXPECT_EQ(b.palette()[0].rgbRed, 0);
    EXPECT_EQ(b.palette()[1].rgbGreen, 255);
    EXPECT_EQ(b.bits(), b.block() + 48);
    EXPECT_EQ(b.Pixel(0, 0), 0);   // zero rows are black
    EXPECT_EQ(b.Pixel(33, 0), 1);  // outside reads white
    b.SetPixel(40, 0, 1);          // dropped
    EXPECT_EQ(b.bits()[5], 0);
}

TEST(CHDBitmap, WithoutABlockItActsAsEmpty) {
    CHDBitmap empty;
    EXPECT_EQ(empty.Width(), 0);
    EXPECT_EQ(empty.Pixel(0, 0), 0);
    empty.SetPixel(0, 0, 1);
    CHDBitmap* crop = empty.Crop(ocr::PackedRect{0, 0, 0, 0});
    delete crop;
    ocr::OcrImage out;
    EXPECT_FALSE(empty.ExportCopy(&out));
    EXPECT_FALSE(empty.SaveBmp("/dev/null"));
}

TEST(CHDBitmap, SetFromByteMapThresholdsAtTwo) {
    CHDBitmap b;
    ASSERT_TRUE(b.Create(4, 1, 8));
    const std::uint8_t bytes[4] = {0, 1, 2, 255};
    ASSERT_TRUE(b.SetFromByteMap(bytes));
    EXPECT_TRUE(b.IsOneBit());
    EXPECT_EQ(b.ImageSize(), 4u);
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(b.Pixel(x, 0), x >= 2 ? 1 : 0) << x;
}

TEST(CHDBitmap, SetFromByteMapPacksWideRowsAlike) {
    // Rows packed many pixels at a time and their last part bytes: every byte value, every row width
    // around the multiples of eight and sixteen.
    std::mt19937 random(83);
    for (int width : {7, 8, 15, 16, 17, 31, 32, 33, 47, 64, 100}) {
        CHDBitmap b;
        ASSERT_TRUE(b.Create(width, 3, 8));
        const std::size_t stride = static_cast<std::size_t>(b.Stride());
        std::vector<std::uint8_t> bytes(stride * 3);
        for (std::uint8_t& v : bytes)
            v = static_cast<std::uint8_t>(random() % 4 == 0 ? random() % 3 : random() % 256);
        ASSERT_TRUE(b.SetFromByteMap(bytes.data()));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(b.Pixel(x, y), bytes[stride * y + x] >= 2 ? 1 : 0)
                    << width << ": " << x << ", " << y;
    }
}

TEST(CHDBitmap, CropAddWhiteBorderAndGray) {
    CHDBitmap b;
    ASSERT_TRUE(b.Create(10, 4, 1));
    std::memset(b.bits(), 0xFF, b.ImageSize());
    b.SetPixel(3, 1, 0);
    CHDBitmap* crop = b.Crop(ocr::PackedRect{3, 2, 6, 1});
    ASSERT_EQ(crop->Width(), 4);
    ASSERT_EQ(crop->Height(), 2);
    EXPECT_EQ(crop->Pixel(0, 0), 0);
    EXPECT_EQ(crop->Pixel(1, 0), 1);
    delete crop;

    CHDBitmap dot;
    ASSERT_TRUE(dot.Create(1, 1, 1));  // one black pixel
    CHDBitmap framed;
    EXPECT_EQ(dot.AddWhiteBorder(&framed), 0);
    ASSERT_EQ(framed.Width(), 11);
    ASSERT_EQ(framed.Height(), 11);
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 11; ++x)
            EXPECT_EQ(framed.Pixel(x, y), x == 5 && y == 5 ? 0 : 1);

    for (int depth : {24, 32}) {
        CHDBitmap colour;
        ASSERT_TRUE(colour.Create(1, 1, depth));
        // 24 bits hold blue, green, red; 32 bits red, green, blue: both pixels are red 10, green 20, blue 30.
        const std::uint8_t pixel24[3] = {30, 20, 10}, pixel32[3] = {10, 20, 30};
        std::memcpy(colour.bits(), depth == 24 ? pixel24 : pixel32, 3);
        CHDBitmap gray;
        ASSERT_TRUE(gray.Create(1, 1, 8));
        ASSERT_TRUE(colour.ToGray8(&gray));
        EXPECT_EQ(gray.bits()[0], 18) << depth;  // 0.299 x 10 + 0.587 x 20 + 0.114 x 30 + 0.5 = 18.65
    }
}

TEST(CHDBitmap, CopiesOwnAndViewsBorrow) {
    CHDBitmap b;
    ASSERT_TRUE(b.Create(8, 2, 1));
    std::memset(b.bits(), 0xFF, b.ImageSize());
    CHDBitmap deep(b.AsImage());
    EXPECT_TRUE(deep.ownsBlock());
    EXPECT_NE(deep.bits(), b.bits());
    EXPECT_EQ(deep.Pixel(3, 1), 1);
    CHDBitmap blank(b);  // header and palette, rows black
    EXPECT_EQ(blank.Pixel(3, 1), 0);
    {
        CHDBitmap view(b.AsImage(), CHDBitmap::View{});
        EXPECT_FALSE(view.ownsBlock());
        view.SetPixel(3, 1, 0);
    }  // the view frees nothing
    EXPECT_EQ(b.Pixel(3, 1), 0);
    ocr::OcrImage binary;
    ASSERT_TRUE(b.ToOcrImage(&binary, true));
    EXPECT_EQ(binary.header->biBitCount, 1);
    CHDBitmap check(binary, CHDBitmap::View{});
    EXPECT_EQ(check.Pixel(3, 1), 0);
    EXPECT_EQ(check.Pixel(4, 1), 1);
    std::free(binary.header);
}

TEST(CHDBitmap, SaveBmpWritesTheFileAndReportsFailures) {
    testsupport::TempDir dir("hd-bitmap");
    CHDBitmap b;
    ASSERT_TRUE(b.Create(8, 8, 1));
    const std::string path = (dir.path() / "b.bmp").string();
    ASSERT_TRUE(b.SaveBmp(path.c_str()));
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 14u + 40 + 8 + 32);
    std::uint32_t offset;
    std::memcpy(&offset, bytes.data() + 10, 4);
    EXPECT_EQ(offset, 62u);
    EXPECT_FALSE(b.SaveBmp((dir.path() / "missing" / "b.bmp").string().c_str()));
    if (std::ifstream("/dev/full").good()) {
        EXPECT_FALSE(b.SaveBmp("/dev/full"));  // a failed write is reported
    }
}

}  // namespace
