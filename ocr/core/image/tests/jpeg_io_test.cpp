#include "ocrcore/jpeg_io.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace ocr {
namespace {

OcrImage Colour(int w, int h) {
    OcrImage image;
    EXPECT_TRUE(OcrImageCreate(&image, w, h, 24, 300, 300));
    const std::int64_t stride = DibStride(w, 24);
    for (int r = 0; r < h; ++r)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = image.bits + r * stride + 3 * x;
            p[0] = 200, p[1] = 40, p[2] = 10;  // blue-ish
        }
    return image;
}

std::vector<std::uint8_t> Encode(const OcrImage& image) {
    std::vector<std::uint8_t> bytes(1 << 20);
    bytes.resize(DibToJpegBytes(image.header, bytes.data(), bytes.size()));
    return bytes;
}

TEST(JpegRoundTrip, ColourGrayAndScale) {
    OcrImage image = Colour(33, 17);
    const std::vector<std::uint8_t> bytes = Encode(image);
    ASSERT_GT(bytes.size(), 100u);
    OcrImage* colour = JpegBytesToDib(bytes.data(), bytes.size(), 1, false);
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->header->biBitCount, 24);
    EXPECT_EQ(colour->header->biXPelsPerMeter, 2835);
    EXPECT_NEAR(colour->bits[0], 200, 8);  // first byte blue
    EXPECT_NEAR(colour->bits[2], 10, 8);
    OcrImageFree(colour);

    OcrImage* gray = JpegBytesToDib(bytes.data(), bytes.size(), 1, true);
    ASSERT_NE(gray, nullptr);
    EXPECT_EQ(gray->header->biBitCount, 8);
    EXPECT_EQ(gray->header->biClrUsed, 256u);
    EXPECT_EQ(gray->palette[77].rgbGreen, 77);
    OcrImageFree(gray);

    OcrImage* half = JpegBytesToDib(bytes.data(), bytes.size(), 2, false);
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->header->biWidth, 17);
    EXPECT_EQ(half->header->biHeight, 9);
    OcrImageFree(half);
    std::free(image.header);
}

TEST(JpegRoundTrip, GrayImageStaysGray) {
    OcrImage image;
    ASSERT_TRUE(OcrImageCreate(&image, 16, 8, 8, 300, 300));
    const std::vector<std::uint8_t> bytes = Encode(image);
    ASSERT_FALSE(bytes.empty());
    OcrImage* decoded = JpegBytesToDib(bytes.data(), bytes.size(), 1, false);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->header->biBitCount, 8);
    EXPECT_EQ(decoded->palette[255].rgbRed, 255);
    OcrImageFree(decoded);
    std::free(image.header);
}

TEST(JpegWriting, RefusesPalettesItCannotWriteAndStreamsThatDoNotFit) {
    OcrImage bw;
    ASSERT_TRUE(OcrImageCreate(&bw, 8, 8, 1, 300, 300));
    std::vector<std::uint8_t> buffer(4096);
    EXPECT_EQ(DibToJpegBytes(bw.header, buffer.data(), buffer.size()), 0u);
    std::free(bw.header);
    OcrImage image = Colour(64, 64);
    EXPECT_EQ(DibToJpegBytes(image.header, buffer.data(), 100), 0u);
    std::free(image.header);
}

TEST(JpegReading, BadAndCutStreams) {
    const std::uint8_t junk[] = {'n', 'o', 't', ' ', 'j', 'p', 'e', 'g'};
    EXPECT_EQ(JpegBytesToDib(junk, sizeof junk, 1, true), nullptr);
    OcrImage image = Colour(64, 64);
    for (std::uint32_t i = 0; i < image.header->biSizeImage; ++i)
        image.bits[i] = static_cast<std::uint8_t>(i * 7919 % 251);
    const std::vector<std::uint8_t> bytes = Encode(image);
    ASSERT_GT(bytes.size(), 2000u);
    EXPECT_EQ(JpegBytesToDib(bytes.data(), 40, 1, true), nullptr);  // inside the header
    OcrImage* partial = JpegBytesToDib(bytes.data(), bytes.size() * 2 / 3, 1, true);
    ASSERT_NE(partial, nullptr);  // decodes as far as it goes
    EXPECT_EQ(partial->header->biWidth, 64);
    OcrImageFree(partial);
    OcrImage record{};
    EXPECT_EQ(JpegBytesToImage(&record, junk, sizeof junk, 1, false), nullptr);
    EXPECT_EQ(record.header, nullptr);
    EXPECT_EQ(JpegFileToDib("/no/such/file.jpg", 1, true), nullptr);
    std::free(image.header);
}

// A header's size is checked before anything is allocated for it: a small gray stream whose frame header
// claims 31,000 x 31,000 pixels (961 megapixels) or 9,000 x 9,000 (under the page limit, but far more than
// a few hundred bytes can code) is refused with its reason, and the same stream as written still reads.
TEST(JpegReading, RefusesSizesTheBytesCannotHold) {
    OcrImage image;
    ASSERT_TRUE(OcrImageCreate(&image, 8, 8, 8, 300, 300));
    const std::vector<std::uint8_t> bytes = Encode(image);
    std::free(image.header);
    std::size_t sof = 0;
    for (std::size_t i = 0; i + 9 < bytes.size() && sof == 0; ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) sof = i;
    ASSERT_GT(sof, 0u);
    auto claiming = [&](int side) {
        std::vector<std::uint8_t> b = bytes;
        b[sof + 5] = b[sof + 7] = static_cast<std::uint8_t>(side >> 8);
        b[sof + 6] = b[sof + 8] = static_cast<std::uint8_t>(side & 0xFF);
        return b;
    };
    const struct {
        int side;
        const char* reason;
    } cases[] = {{31000, "31000 x 31000 pixels, more than the limit of 100 megapixels"},
                 {9000, "too few for a 9000 x 9000 image"}};
    for (const auto& c : cases) {
        const std::vector<std::uint8_t> b = claiming(c.side);
        OcrImage record{};
        std::string error;
        EXPECT_EQ(JpegBytesToImage(&record, b.data(), b.size(), 1, true, &error), nullptr);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(JpegBytesToDib(b.data(), b.size(), 1, true), nullptr);
    }
    OcrImage record{};
    void* block = JpegBytesToImage(&record, bytes.data(), bytes.size(), 1, true);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(record.header->biWidth, 8);
    std::free(block);
}

TEST(DibUtilities, DpiAndPalettes) {
    DibInfo info{};
    void* block = DibInfoInit(10, 4, 8, 1, &info);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(info.stride, 12);
    EXPECT_EQ(DibTotalBytes(info), 40u + 1024 + 48);
    DibSetXDpi(300, &info, &info.header);
    EXPECT_EQ(info.header.biXPelsPerMeter, 11811);
    DibSetYDpi(72, &info, &info.header);
    EXPECT_EQ(info.header.biYPelsPerMeter, 2835);
    DibSetGrayPalette(static_cast<std::uint8_t*>(block), info);
    EXPECT_TRUE(DibIsGrayPalette(static_cast<std::uint8_t*>(block), info));
    std::free(block);
    EXPECT_EQ(DibInfoInit(70000, 70000, 24, 1, &info), nullptr);  // above the size limit
}

}  // namespace
}  // namespace ocr
