// Character lists of the DIB entries, and the barcode entry with a recording decoder.
#include "ocrcore/kernel_lists.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "ocrcore/engine_services.h"
#include "ocrcore/hd_bitmap.h"

namespace {

using ocr::CHDBitmap;

TEST(CSDKList, NodesComeFromBlocksAndElementsAreDeleted) {
    ocr::COCRCharList list(10);
    const std::uint16_t codes[2] = {'a', 'b'};
    for (int i = 0; i < 25; ++i)
        ASSERT_NE(list.AddTail(new ocr::COCRChar(2, codes, i, 0, i + 1, 5)), nullptr);
    EXPECT_EQ(list.count(), 25u);
    EXPECT_EQ(list.head()->element->left, 0);
    EXPECT_EQ(list.tail()->element->left, 24);
    EXPECT_EQ(list.tail()->prev->element->left, 23);
    EXPECT_EQ(list.head()->element->firstCode, 'a');
    list.DeleteAll();  // under the leak checker: every element deleted, every block freed
    EXPECT_EQ(list.count(), 0u);
    EXPECT_EQ(list.head(), nullptr);
}

TEST(KernelRecordsToCharList, ZeroWidthRecordsAreSkippedAndCodesWidenedOnRequest) {
    std::vector<std::uint16_t> records(ocr::kKernelOutputUnits, 0);
    const std::uint16_t units[] = {10,    5, 9,  20, 1, 'x',       // right + 1 = left: skipped
                                   10,    5, 19, 20, 2, 'A', '1',  // kept
                                   0xFFFF};
    std::copy(std::begin(units), std::end(units), records.begin());
    ocr::COCRCharList list;
    ocr::KernelRecordsToCharList(&list, records.data(), false, nullptr);
    ASSERT_EQ(list.count(), 1u);
    EXPECT_EQ(list.head()->element->codes[0], 'A');
    EXPECT_EQ(list.head()->element->count, 2);
    ocr::KernelDibRequest gb{1, 0, 102, 102, 1032, nullptr};
    ocr::KernelRecordsToCharList(&list, records.data(), true, &gb);
    ASSERT_EQ(list.count(), 1u);
    EXPECT_EQ(list.head()->element->codes[0], 0xC1A3);
    EXPECT_EQ(list.head()->element->codes[1], 0xB1A3);
    list.DeleteAll();
}

TEST(KernelRecognizeDib, RequestChecksLeaveTheResultAlone) {
    CHDBitmap bitmap;
    ASSERT_TRUE(bitmap.Create(20, 10, 1));
    ocr::KernelListResult result;
    std::memset(&result, 0x5A, sizeof(result));
    ocr::KernelDibRequest request{0, 0, 110, 110, 1032, bitmap.header()};
    EXPECT_EQ(ocr::KernelRecognizeDib(&request, &result), -102);
    request.option = 14;
    request.dib = nullptr;
    EXPECT_EQ(ocr::KernelRecognizeDib(&request, &result), -100);
    EXPECT_EQ(result.width, 0x5A5A5A5Au);

    ocr::KernelListResult empty{};
    EXPECT_EQ(ocr::KernelListResultFree(&empty), 0);
    EXPECT_EQ(ocr::KernelListResultFree(nullptr), -1);
    empty.list = new ocr::COCRCharList;
    empty.width = 7;
    EXPECT_EQ(ocr::KernelListResultFree(&empty), 0);
    EXPECT_EQ(empty.list, nullptr);
    EXPECT_EQ(empty.width, 0u);
}

// A decoder that keeps a copy of the image it was handed and answers a text.
struct Seen {
    int bits = 0, width = 0, height = 0;
    std::vector<int> row;  // the middle row's pixels, 0 or 1
    std::uint16_t mode = 0;
    const void* header = nullptr;
};
Seen gSeen;
bool gAnswer = true;
bool RecordingDecoder(ocr::OcrImage image, void* result, std::uint16_t mode) {
    gSeen = Seen{};
    gSeen.bits = image.header->biBitCount;
    gSeen.width = image.header->biWidth;
    gSeen.height = image.header->biHeight;
    gSeen.mode = mode;
    gSeen.header = image.header;
    CHDBitmap view(image, CHDBitmap::View{});
    for (int x = 0; x < gSeen.width; ++x)
        gSeen.row.push_back(view.Pixel(x, gSeen.height / 2));
    if (gAnswer) std::strcpy(static_cast<char*>(result), "AB\xE9");
    return gAnswer;
}

class Barcode : public ::testing::Test {
  protected:
    void SetUp() override { gAnswer = true; }
};

TEST_F(Barcode, ColourIsMadeOneBitWithBarsAsZeroBits) {
    CHDBitmap colour;
    ASSERT_TRUE(colour.Create(60, 20, 24));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x) {
            const bool bar = x >= 10 && x < 50 && (x / 4) % 2 == 0;
            for (int k = 0; k < 3; ++k)
                colour.SetPixel(3 * x + k, y, bar ? 20 : 235);
        }
    std::vector<std::uint16_t> out(20, 0xAAAA);
    EXPECT_TRUE(ocr::OcrRecogBarcodeWith(RecordingDecoder, colour.header(), 0x107FF, out.data()));
    EXPECT_EQ(gSeen.bits, 1);
    EXPECT_EQ(gSeen.mode, 0x07FF);
    for (int x = 0; x < 60; ++x) {
        const bool bar = x >= 10 && x < 50 && (x / 4) % 2 == 0;
        EXPECT_EQ(gSeen.row[static_cast<std::size_t>(x)], bar ? 0 : 1) << x;
    }
    EXPECT_EQ(out[0], 'A');
    EXPECT_EQ(out[1], 'B');
    EXPECT_EQ(out[2], 0xFFE9);  // bytes are sign-extended
    EXPECT_EQ(out[3], 0);
    EXPECT_EQ(out[4], 0xAAAA);
}

TEST_F(Barcode, OneBitIsHandedOverAsItIsAndNothingIsWrittenWhenNothingIsRead) {
    CHDBitmap oneBit;
    ASSERT_TRUE(oneBit.Create(16, 4, 1));
    gAnswer = false;
    std::vector<std::uint16_t> out(4, 0xAAAA);
    EXPECT_FALSE(ocr::OcrRecogBarcodeWith(RecordingDecoder, oneBit.header(), 0x7FF, out.data()));
    EXPECT_EQ(gSeen.header, oneBit.header());
    EXPECT_EQ(out[0], 0xAAAA);
    EXPECT_FALSE(ocr::OcrRecogBarcodeWith(RecordingDecoder, nullptr, 0x7FF, out.data()));
}

}  // namespace
