// Block masking: byte fills with edge masks, erase and keep masks on a block image, halving entries and
// cutting a block out of a page.
#include "ocrcore/block_mask.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace ocr {
namespace {

// A 1-bit image, every pixel ink (bit 0).
struct InkImage {
    InkImage(int w, int h) {
        OcrImageCreate(&image, w, h, 1, 300, 300);
        std::memset(image.bits, 0, image.header->biSizeImage);
    }
    ~InkImage() { OcrImageRelease(&image); }
    int Stride() const { return static_cast<int>(DibStride(image.header->biWidth, 1)); }
    std::uint8_t Byte(int memoryRow, int b) const { return image.bits[memoryRow * Stride() + b]; }
    OcrImage image{};
};

TEST(FillBoxWhite, SetsTheBoxBitsWithEdgeMasks) {
    struct Case {
        ByteBox box;
        std::vector<std::uint8_t> row;  // bytes 0..2 of each row in the box
    } cases[] = {
        {{3, 0, 5, 1}, {0x1C, 0x00, 0x00}},
        {{3, 0, 20, 1}, {0x1F, 0xFF, 0xF8}},
        {{8, 1, 15, 1}, {0x00, 0xFF, 0x00}},
        {{0, 0, 0, 0}, {0x80, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> rows(4 * 3, 0);
        FillBoxWhite(rows.data(), 4, c.box);
        for (int r = 0; r < 3; ++r) {
            const bool inside = r >= c.box.r0 && r <= c.box.r1;
            for (int b = 0; b < 3; ++b)
                EXPECT_EQ(rows[r * 4 + b], inside ? c.row[b] : 0) << "x " << c.box.x0 << "-" << c.box.x1;
        }
    }
    std::vector<std::uint8_t> rows(4, 0);
    FillBoxWhite(rows.data(), 4, ByteBox{0, 2, 31, 1});
    EXPECT_EQ(rows, std::vector<std::uint8_t>(4, 0));
}

TEST(BlockEntryHalve, HalvesBoxSizeAndMasksTowardZero) {
    DaMaskRect masks[2] = {{-3, 7, 9, 11, 0}, {1, 1, 1, 1, 1}};
    DaBlockEntry entry{0, 0, 101, 50, 201, 75, 0, 1, 45};
    EXPECT_EQ(BlockEntryHalve(1, &entry, masks), 0);
    EXPECT_EQ(entry.left, 50);
    EXPECT_EQ(entry.top, 25);
    EXPECT_EQ(entry.right, 100);
    EXPECT_EQ(entry.bottom, 37);
    EXPECT_EQ(entry.charSize, 22);
    EXPECT_EQ(masks[0].left, -1);
    EXPECT_EQ(masks[0].top, 3);
    EXPECT_EQ(masks[0].bottom, 5);
    EXPECT_EQ(masks[1].left, 1);  // outside the entry's range

    DaBlockEntry same{0, 0, 101, 50, 201, 75, -1, -1, 45};
    EXPECT_EQ(BlockEntryHalve(0, &same, masks), 0);
    EXPECT_EQ(same.left, 101);
    EXPECT_EQ(same.charSize, 45);
}

TEST(BlockImageApplyMasks, ErasesThenRestoresKeptBytes) {
    // Block 40 x 10: one erase mask over all of it, one keep mask at columns 12..13, rows 2..3 from the top.
    const DaBlockEntry entry{0, 0, 100, 200, 139, 209, 0, 2, 20};
    const DaMaskRect masks[] = {{0, 0, 39, 9, 0}, {12, 2, 13, 3, 1}};
    InkImage block(40, 10);
    ASSERT_EQ(BlockImageApplyMasks(block.image, 0, &entry, masks), 0);
    for (int r = 0; r < 10; ++r) {
        const bool kept = r == 10 - 1 - 2 || r == 10 - 1 - 3;  // memory rows count from the bottom
        for (int b = 0; b < 5; ++b) {
            const std::uint8_t expected = b == 1 && kept ? 0x00 : 0xFF;
            EXPECT_EQ(block.Byte(r, b), expected) << "row " << r << " byte " << b;
        }
    }

    // Without masks, or with an empty range, nothing changes.
    InkImage untouched(40, 10);
    for (const DaBlockEntry& e : {DaBlockEntry{0, 0, 100, 200, 139, 209, -1, -1, 20},
                                  DaBlockEntry{0, 0, 100, 200, 139, 209, 1, 1, 20}}) {
        EXPECT_EQ(BlockImageApplyMasks(untouched.image, 0, &e, masks), 0);
        for (int r = 0; r < 10; ++r)
            EXPECT_EQ(untouched.Byte(r, 0), 0);
    }

    OcrImage gray;
    ASSERT_TRUE(OcrImageCreate(&gray, 40, 10, 8, 300, 300));
    EXPECT_EQ(BlockImageApplyMasks(gray, 0, &entry, masks), -12);
    OcrImageRelease(&gray);
}

TEST(BlockImageApplyMasks, DoubledMasksCoverTwiceTheirBox) {
    const DaBlockEntry entry{0, 0, 0, 0, 19, 4, 0, 1, 20};  // 20 x 5, recognised at 40 x 9
    const DaMaskRect masks[] = {{4, 0, 7, 0, 0}};
    InkImage block(40, 9);
    ASSERT_EQ(BlockImageApplyMasks(block.image, 1, &entry, masks), 0);
    // Columns 8..14, memory row h1 - 0 = 8 (the top row).
    EXPECT_EQ(block.Byte(8, 1), 0xFE);
    EXPECT_EQ(block.Byte(8, 0), 0x00);
    EXPECT_EQ(block.Byte(7, 1), 0x00);
}

TEST(BlockImageExtract, CopiesTheBlockOutOfThePageAndMasksIt) {
    // Page 64 x 20, white, with ink on the page's top row at columns 8..15 and at row 5, column 20.
    OcrImage page;
    ASSERT_TRUE(OcrImageCreate(&page, 64, 20, 1, 300, 300));
    const int stride = static_cast<int>(DibStride(64, 1));
    page.bits[19 * stride + 1] = 0x00;
    page.bits[(19 - 5) * stride + 2] = 0xF7;  // column 20
    const DaBlockEntry entry{0, 0, 8, 0, 23, 5, 0, 1, 20};
    const DaMaskRect masks[] = {{0, 5, 15, 5, 0}};
    OcrImage* block = nullptr;
    ASSERT_EQ(BlockImageExtract(page, &block, &entry, nullptr), 0);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->header->biWidth, 16);
    EXPECT_EQ(block->header->biHeight, 6);
    EXPECT_EQ(block->bits[5 * 4 + 0], 0x00);  // the page's top row is the block's top row
    EXPECT_EQ(block->bits[5 * 4 + 1], 0xFF);
    EXPECT_EQ(block->bits[0 * 4 + 1], 0xF7);  // column 20 is block column 12
    EXPECT_EQ(block->palette[1].rgbRed, 255);
    OcrImageFree(block);

    ASSERT_EQ(BlockImageExtract(page, &block, &entry, masks), 0);
    EXPECT_EQ(block->bits[0 * 4 + 1], 0xFF);  // the erase mask took the bottom row's ink
    EXPECT_EQ(block->bits[5 * 4 + 0], 0x00);
    OcrImageFree(block);

    const DaBlockEntry outside{0, 0, 8, 0, 80, 5, -1, -1, 20};
    EXPECT_EQ(BlockImageExtract(page, &block, &outside, nullptr), -1);
    OcrImageRelease(&page);
}

TEST(EraseBoxExceptKeep, SparesKeepBoxesInsideTheBox) {
    std::vector<std::uint8_t> rows(4 * 4, 0);
    DaKeepNode outside{{0, 0, 31, 3}, nullptr};  // not inside the erase box: ignored
    DaKeepNode inside{{2, 1, 5, 2}, &outside};   // rows 1..2 of byte 0 kept
    EraseBoxExceptKeep(rows.data(), 4, DaBox16{0, 0, 7, 3}, &inside);
    EXPECT_EQ(rows[0], 0xFF);
    EXPECT_EQ(rows[4], 0x00);
    EXPECT_EQ(rows[8], 0x00);
    EXPECT_EQ(rows[12], 0xFF);
    EXPECT_EQ(rows[1], 0x00);
}

TEST(EraseListExceptKeep, MovesPageBoxesIntoTheBlockFrame) {
    // Block at page (100, 50)-(131, 57): 32 x 8. The erase box covers page columns 108..115, rows 52..53.
    std::vector<std::uint8_t> rows(4 * 8, 0);
    foundation::tagBITMAPINFOHEADER header{};
    header.biWidth = 32;
    header.biHeight = 8;
    header.biBitCount = 1;
    DaEraseNode far{{0, 0, 10, 10}, {}, nullptr};  // does not overlap the block: skipped, still counted
    DaEraseNode erase{{108, 52, 115, 53}, {}, &far};
    const DaBox16 reference{100, 50, 131, 57};
    EXPECT_EQ(EraseListExceptKeep(&header, rows.data(), &erase, nullptr, &reference, 0), 2);
    // hr = 7: page rows 52..53 are block memory rows 7 - 3 = 4 .. 7 - 2 = 5.
    for (int r = 0; r < 8; ++r)
        EXPECT_EQ(rows[r * 4 + 1], r == 4 || r == 5 ? 0xFF : 0x00) << r;
    EXPECT_EQ(EraseListExceptKeep(&header, rows.data(), nullptr, nullptr, nullptr, 0), 0);
}

}  // namespace
}  // namespace ocr
