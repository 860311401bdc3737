#include "ocrcore/jpeg_io.h"

#include <gtest/gtest.h>
#include <jpeglib.h>

#include <cstdio>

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
    // Cut after two thirds of its data: refused, with where it ends; without only its end marker: read.
    OcrImage cut{};
    std::string why;
    EXPECT_EQ(JpegBytesToImage(&cut, bytes.data(), bytes.size() * 2 / 3, 1, true, &why), nullptr);
    EXPECT_NE(why.find("the JPEG data ends after"), std::string::npos) << why;
    EXPECT_NE(why.find("of its 64 rows"), std::string::npos) << why;
    OcrImage* nearlyWhole = JpegBytesToDib(bytes.data(), bytes.size() - 2, 1, true);
    ASSERT_NE(nearlyWhole, nullptr);
    EXPECT_EQ(nearlyWhole->header->biWidth, 64);
    OcrImageFree(nearlyWhole);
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

// 126 bytes of arithmetic-coded data for 64 x 64 grey pixels under a frame header that claims 10000 x 10000:
// the data ends in the first row of blocks, and the library would make the other 99.9 million pixels from
// nothing, without a warning. Refused there, before the rows past it are decoded. An arithmetic-coded white
// page, whose data ends as early by right, still reads when it is of a page's size.
const std::uint8_t kArithmeticClaims10000[] = {
    0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 0x4a, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01,
    0x00, 0x01, 0x00, 0x00, 0xff, 0xdb, 0x00, 0x43, 0x00, 0x08, 0x06, 0x06, 0x07, 0x06, 0x05, 0x08,
    0x07, 0x07, 0x07, 0x09, 0x09, 0x08, 0x0a, 0x0c, 0x14, 0x0d, 0x0c, 0x0b, 0x0b, 0x0c, 0x19, 0x12,
    0x13, 0x0f, 0x14, 0x1d, 0x1a, 0x1f, 0x1e, 0x1d, 0x1a, 0x1c, 0x1c, 0x20, 0x24, 0x2e, 0x27, 0x20,
    0x22, 0x2c, 0x23, 0x1c, 0x1c, 0x28, 0x37, 0x29, 0x2c, 0x30, 0x31, 0x34, 0x34, 0x34, 0x1f, 0x27,
    0x39, 0x3d, 0x38, 0x32, 0x3c, 0x2e, 0x33, 0x34, 0x32, 0xff, 0xc9, 0x00, 0x0b, 0x08, 0x27, 0x10,
    0x27, 0x10, 0x01, 0x01, 0x11, 0x00, 0xff, 0xcc, 0x00, 0x06, 0x00, 0x10, 0x10, 0x05, 0xff, 0xda,
    0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3f, 0x00, 0xd2, 0xb7, 0xfd, 0xaa, 0xff, 0xd9};

// A white grey page of `side` x `side` pixels, arithmetic-coded.
std::vector<std::uint8_t> ArithmeticWhitePage(int side) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr error;
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = cinfo.image_height = static_cast<JDIMENSION>(side);
    cinfo.input_components = 1;
    cinfo.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&cinfo);
    cinfo.arith_code = TRUE;
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(side), 255);
    JSAMPROW rows[1] = {row.data()};
    while (cinfo.next_scanline < cinfo.image_height)
        jpeg_write_scanlines(&cinfo, rows, 1);
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<std::uint8_t> bytes(out, out + size);
    std::free(out);
    return bytes;
}

TEST(JpegReading, ASmallArithmeticStreamClaimingAHugeImageIsRefusedWhereItsDataEnds) {
    OcrImage record{};
    std::string why;
    EXPECT_EQ(JpegBytesToImage(&record, kArithmeticClaims10000, sizeof kArithmeticClaims10000, 1, true, &why),
              nullptr);
    EXPECT_EQ(record.header, nullptr);
    // Refused within its first rows of blocks: 16 of the 10000 rows, 0.16 % at most.
    const std::string lead = "the arithmetic-coded data ends after ";
    ASSERT_EQ(why.rfind(lead, 0), 0u) << why;
    EXPECT_LE(std::stod(why.substr(lead.size())), 0.16) << why;
    EXPECT_NE(why.find("of the 10000 x 10000 pixels it claims"), std::string::npos) << why;

    const std::vector<std::uint8_t> white = ArithmeticWhitePage(2500);
    ASSERT_LT(white.size(), 1000u);
    OcrImage* page = JpegBytesToDib(white.data(), white.size(), 1, true);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->header->biWidth, 2500);
    EXPECT_EQ(page->bits[0], 255);
    EXPECT_EQ(page->bits[static_cast<std::size_t>(2499) * DibStride(2500, 8) + 2499], 255);
    OcrImageFree(page);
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
