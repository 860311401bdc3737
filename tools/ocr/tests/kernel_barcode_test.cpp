// The engine's barcode entry on a zint Code 128 picture given as 24 bits, with a recording decoder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "barcode/barcode_decode.h"
#include "ocrcore/hd_bitmap.h"
#include "ocrcore/image_tools.h"
#include "ocrcore/kernel_lists.h"
#include "pictures.h"
#include "testsupport/desktop_session.h"
#include "testsupport/temp_dir.h"

namespace {

std::vector<int> gRow;  // the middle row as the decoder saw it
int gBits = 0;

bool KeepingDecoder(ocr::OcrImage image, void* result, std::uint16_t) {
    gBits = image.header->biBitCount;
    ocr::CHDBitmap view(image, ocr::CHDBitmap::View{});
    gRow.clear();
    for (int x = 0; x < view.Width(); ++x)
        gRow.push_back(view.Pixel(x, view.Height() / 2));
    std::strcpy(static_cast<char*>(result), "Kernel-128");
    return true;
}

TEST(OcrRecogBarcode, AZintCode128AsTwentyFourBitsReachesTheReaderAsOneBit) {
    const std::string zint = testsupport::findProgram("zint");
    if (zint.empty()) GTEST_SKIP() << "zint is not installed";
    testsupport::TempDir dir("kernel-barcode");
    const std::string png = (dir.path() / "code128.png").string();
    const std::string command = "'" + zint + "' --quietzones -b 20 -d 'Kernel-128' -o '" + png + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    ocrtool::Picture picture, colour;
    std::string error;
    ASSERT_TRUE(ocrtool::LoadPicture(png, &picture, &error)) << error;
    ASSERT_TRUE(ocrtool::ConvertPicture(picture, 24, &colour, &error)) << error;

    std::vector<std::uint16_t> out(64, 0xAAAA);
    EXPECT_TRUE(ocr::OcrRecogBarcodeWith(KeepingDecoder, colour.image.header, 0x7FF, out.data()));

    EXPECT_EQ(gBits, 1);
    ASSERT_EQ(gRow.size(), static_cast<std::size_t>(colour.width()));
    const int middle = colour.height() / 2;  // the same memory row of the 24-bit picture
    int bars = 0;
    for (int x = 0; x < colour.width(); ++x) {
        const bool dark = ocrtool::IsInk(colour, x, colour.height() - 1 - middle);
        EXPECT_EQ(gRow[static_cast<std::size_t>(x)], dark ? 0 : 1) << x;
        bars += dark;
    }
    EXPECT_GT(bars, 20);
    const std::string expected = "Kernel-128";
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(out[i], static_cast<std::uint16_t>(expected[i]));
    EXPECT_EQ(out[expected.size()], 0);
    EXPECT_EQ(out[expected.size() + 1], 0xAAAA);
}

// Draws `data` with zint and loads it at `bits` per pixel.
ocrtool::Picture ZintPicture(const testsupport::TempDir& dir, const std::string& symbology,
                             const std::string& data, int bits) {
    const std::string zint = testsupport::findProgram("zint");
    const std::string png = (dir.path() / (symbology + ".png")).string();
    const std::string command =
        "'" + zint + "' --barcode=" + symbology + " --notext --quietzones -d '" + data + "' -o '" + png + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    ocrtool::Picture picture, converted;
    std::string error;
    EXPECT_TRUE(ocrtool::LoadPicture(png, &picture, &error)) << error;
    EXPECT_TRUE(ocrtool::ConvertPicture(picture, bits, &converted, &error)) << error;
    return converted;
}

std::string Units(const std::vector<std::uint16_t>& out) {
    std::string text;
    for (std::size_t i = 0; i < out.size() && out[i] != 0; ++i)
        text += static_cast<char>(out[i]);
    return text;
}

// Industrial 2 of 5 is mostly bar: the text-line binariser reads such a picture as light print on dark
// ground and loses the narrow spaces, so the entry reads a two-level picture from its own levels.
TEST(OcrRecogBarcode, ABarHeavySymbolReadsAtEveryDepth) {
    if (testsupport::findProgram("zint").empty()) GTEST_SKIP() << "zint is not installed";
    testsupport::TempDir dir("kernel-barcode-industrial");
    for (const int bits : {8, 24, 32}) {
        const ocrtool::Picture picture = ZintPicture(dir, "C25IND", "6271050", bits);
        std::vector<std::uint16_t> out(64, 0xAAAA);
        EXPECT_TRUE(ocr::OcrRecogBarcode(picture.image.header, 0x7FF, out.data())) << bits;
        EXPECT_EQ(Units(out), "6271050") << bits;
    }
}

TEST(KernelTwoLevelToOneBit, TakesOnlyTwoLevelPicturesWithTheDarkerAsInk) {
    if (testsupport::findProgram("zint").empty()) GTEST_SKIP() << "zint is not installed";
    testsupport::TempDir dir("kernel-two-level");
    const ocrtool::Picture picture = ZintPicture(dir, "C25IND", "12", 24);
    ocr::OcrImage oneBit;
    ASSERT_EQ(ocr::KernelTwoLevelToOneBit(picture.image.header, &oneBit), 1);
    {
        ocr::CHDBitmap view(oneBit, ocr::CHDBitmap::View{});
        ASSERT_EQ(view.Bits(), 1);
        const int middle = picture.height() / 2;
        for (int x = 0; x < picture.width(); ++x)
            ASSERT_EQ(view.Pixel(x, middle),
                      ocrtool::IsInk(picture, x, picture.height() - 1 - middle) ? 0 : 1)
                << x;
        view.Detach();
    }
    std::free(oneBit.header);

    // One pixel of a third gray: not a two-level picture, nothing made.
    ocrtool::Picture gray = ZintPicture(dir, "C25IND", "12", 8);
    ocr::CHDBitmap view(gray.image, ocr::CHDBitmap::View{});
    view.SetPixel(0, 0, 128);
    view.Detach();
    EXPECT_EQ(ocr::KernelTwoLevelToOneBit(gray.image.header, &oneBit), 0);
    EXPECT_EQ(oneBit.header, nullptr);
}

}  // namespace
