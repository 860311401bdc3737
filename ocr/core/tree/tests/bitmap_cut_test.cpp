#include "ocrcore/bitmap_cut.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "testsupport/temp_dir.h"

namespace ocr {
namespace {

bool Bit(const OcrImage& image, int x, int y) {
    const std::uint8_t* row = image.bits + y * DibStride(image.header->biWidth, 1);
    return (row[x >> 3] >> (7 - (x & 7))) & 1;
}

// A 1-bit image whose set pixels follow a pattern.
OcrImage Pattern(int w, int h) {
    OcrImage image;
    EXPECT_TRUE(OcrImageCreate(&image, w, h, 1, 300, 300));
    const std::int64_t stride = DibStride(w, 1);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if ((x * 7 + y * 3) % 5 == 0) image.bits[y * stride + (x >> 3)] &= static_cast<std::uint8_t>(~(0x80 >> (x & 7)));
        }
    }
    return image;
}

std::vector<bool> Bits(const OcrImage& image) {
    std::vector<bool> out;
    for (int y = 0; y < image.header->biHeight; ++y)
        for (int x = 0; x < image.header->biWidth; ++x) out.push_back(Bit(image, x, y));
    return out;
}

TEST(BitmapRotate, QuarterTurnsInvertEachOtherAndMatchTheBoxTurn) {
    OcrImage image = Pattern(33, 10);
    const std::vector<bool> before = Bits(image);
    ASSERT_EQ(BitmapRotate(&image, 90), 1);
    EXPECT_EQ(image.header->biWidth, 10);
    EXPECT_EQ(image.header->biHeight, 33);
    EXPECT_EQ(image.header->biSizeImage, 4u * 33);
    // (x, y) goes to (y, W - 1 - x), as deRotationRECT orientation 1 moves points.
    OcrImage again = Pattern(33, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 33; ++x) ASSERT_EQ(Bit(image, y, 32 - x), Bit(again, x, y));
    ASSERT_EQ(BitmapRotate(&image, 270), 1);
    EXPECT_EQ(Bits(image), before);
    ASSERT_EQ(BitmapRotate(&image, 180), 1);
    ASSERT_EQ(BitmapRotate(&image, 180), 1);
    EXPECT_EQ(Bits(image), before);
    EXPECT_EQ(BitmapRotate(&image, 45), -1);
    std::free(image.header);
    std::free(again.header);

    OcrImage gray;
    ASSERT_TRUE(OcrImageCreate(&gray, 4, 4, 8, 300, 300));
    EXPECT_EQ(BitmapRotate(&gray, 90), -1);
    EXPECT_EQ(gray.header->biBitCount, 8);
    std::free(gray.header);
}

TEST(CharBitmapCut, CutsAColumnAndTurnsByOrientation) {
    OcrImage page = Pattern(40, 20);
    OcrImage cut;
    ASSERT_EQ(CharBitmapCut(PackedRect{13, 19, 13, 0}, 0, &cut, &page), 1);
    EXPECT_EQ(cut.header->biWidth, 1);
    EXPECT_EQ(cut.header->biHeight, 20);
    for (int y = 0; y < 20; ++y) EXPECT_EQ(Bit(cut, 0, y), Bit(page, 13, y));
    std::free(cut.header);

    ASSERT_EQ(CharBitmapCut(PackedRect{5, 15, 24, 3}, 1, &cut, &page), 1);
    EXPECT_EQ(cut.header->biWidth, 13);
    EXPECT_EQ(cut.header->biHeight, 20);
    for (int y = 3; y <= 15; ++y)
        for (int x = 5; x <= 24; ++x) ASSERT_EQ(Bit(cut, y - 3, 19 - (x - 5)), Bit(page, x, y));
    std::free(cut.header);
    EXPECT_EQ(CharBitmapCut(PackedRect{0, 1, 1, 0}, 4, &cut, &page), -1);
    EXPECT_EQ(cut.header, nullptr);
    std::free(page.header);
}

TEST(NodeBitmapCut, ShowsThePageOnlyInsideChildren) {
    OcrImage page = Pattern(40, 20);
    OcrNode node{};
    node.box = PackedRect{0, 19, 39, 0};
    OcrImage cut;
    ASSERT_EQ(NodeBitmapCut(&node, 0, &cut, &page), 1);
    for (bool b : Bits(cut)) ASSERT_TRUE(b);
    std::free(cut.header);
    OcrNode child{};
    child.box = PackedRect{2, 5, 6, 1};
    node.firstChild = &child;
    ASSERT_EQ(NodeBitmapCut(&node, 0, &cut, &page), 1);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool inside = x >= 2 && x <= 6 && y >= 1 && y <= 5;
            ASSERT_EQ(Bit(cut, x, y), inside ? Bit(page, x, y) : true);
        }
    std::free(cut.header);
    std::free(page.header);
}

TEST(OcrImageWriteBmp, WritesHeaderPaletteAndRows) {
    testsupport::TempDir dir;
    const std::string path = dir.path().string() + "/a.bmp";
    OcrImage image = Pattern(8, 8);
    ASSERT_EQ(OcrImageWriteBmp(path.c_str(), &image), 0);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<unsigned char> bytes(200);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    ASSERT_EQ(bytes.size(), 94u);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[2], 94);
    EXPECT_EQ(bytes[10], 62);
    EXPECT_EQ(OcrImageWriteBmp((dir.path().string() + "/no/such/dir.bmp").c_str(), &image), -2);
    OcrImage empty;
    EXPECT_EQ(OcrImageWriteBmp(path.c_str(), &empty), -1);
    std::free(image.header);
}

}  // namespace
}  // namespace ocr
