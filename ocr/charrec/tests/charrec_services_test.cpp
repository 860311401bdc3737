#include "ocrcharrec/charrec_services.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "ocrcharrec/kernel_line_entry.h"
#include "ocrcharrec/line_driver.h"
#include "ocrcore/engine_services.h"

namespace ocr {
namespace {

TEST(OcrDecodeRecogOptions, LanguageScriptAndCharsets) {
    struct Case {
        OcrModeMask mode;
        std::uint16_t language, script, charset;
        std::uint8_t vertical, reading;
    };
    const Case cases[] = {
        {0x1001, 1, 0x10, 0xD0, 0, 0},   {0x2002, 2, 0x20, 0xE0, 1, 0}, {0x2082, 2, 0x10, 0xE0, 1, 0},
        {0x40201, 1, 0x10, 0x140, 0, 0}, {0x201, 1, 0x10, 0x40, 0, 0},  {0x40000, 0, 0, 0xD0, 0, 0},
        {0x0C05, 5, 0, 6, 0, 0},         {0x5, 5, 0, 7, 0, 0},          {0x45, 69, 0, 7, 0, 0},
        {0xC103, 3, 0, 0x10, 0, 3},      {0x102, 2, 0x20, 0x20, 0, 0},
    };
    for (const Case& c : cases) {
        RecogOptions o{};
        OcrDecodeRecogOptions(c.mode, &o);
        EXPECT_EQ(o.language, c.language) << std::hex << c.mode;
        EXPECT_EQ(o.outputScript, c.script) << std::hex << c.mode;
        EXPECT_EQ(o.charsetFlags, c.charset) << std::hex << c.mode;
        EXPECT_EQ(o.verticalText, c.vertical) << std::hex << c.mode;
        EXPECT_EQ(o.readingDirection, c.reading) << std::hex << c.mode;
        EXPECT_EQ(o.constant1, 1);
    }
    RecogOptions v{};
    OcrDecodeRecogOptions(0x30004, &v);
    EXPECT_EQ(v.variantA, 1);
    EXPECT_EQ(v.variantB, 1);
}

TEST(OcrFindLine, CountsLinesAcrossGroups) {
    std::vector<OcrNode> nodes(32);
    OcrNodeList list{};
    bListConstructor(nodes.data(), &list, 32, 32, 10);
    EXPECT_EQ(OcrFindLine(&list, 0), nullptr);
    OcrNode* g1 = RequestGroup(&list, nullptr, nullptr, PackedRect{}, 0);
    OcrNode* a = RequestLine(&list, g1, nullptr, nullptr, PackedRect{}, 0);
    OcrNode* b = RequestLine(&list, g1, a, nullptr, PackedRect{}, 0);
    OcrNode* g2 = RequestGroup(&list, g1, nullptr, PackedRect{}, 0);
    OcrNode* c = RequestLine(&list, g2, nullptr, nullptr, PackedRect{}, 0);
    EXPECT_EQ(OcrFindLine(&list, 0), a);
    EXPECT_EQ(OcrFindLine(&list, 1), b);
    EXPECT_EQ(OcrFindLine(&list, 2), c);
    EXPECT_EQ(OcrFindLine(&list, 3), nullptr);
}

// A 1-bit image 20 x 10 with ink (clear bits) at the given pixels, rows counted from the bottom.
OcrImage Ink(const std::vector<std::pair<int, int>>& pixels) {
    OcrImage image;
    EXPECT_TRUE(OcrImageCreate(&image, 20, 10, 1, 300, 300));
    for (auto [x, y] : pixels)
        image.bits[y * 4 + (x >> 3)] &= static_cast<std::uint8_t>(~(0x80 >> (x & 7)));
    return image;
}

TEST(BitmapProjectionProfile, AddsInkPerColumnOrRow) {
    OcrImage image = Ink({{3, 2}, {3, 5}, {4, 5}, {19, 9}});
    std::vector<std::uint16_t> columns(20, 1);
    BitmapProjectionProfile(20, 10, image.bits, 0, 0, 19, 9, columns.data(), 0);
    EXPECT_EQ(columns[3], 3);
    EXPECT_EQ(columns[4], 2);
    EXPECT_EQ(columns[19], 2);
    EXPECT_EQ(columns[0], 1);
    std::vector<std::uint16_t> rows(4, 0);
    BitmapProjectionProfile(20, 10, image.bits, 2, 2, 5, 5, rows.data(), 1);
    EXPECT_EQ(rows[0], 1);
    EXPECT_EQ(rows[3], 2);
    BitmapProjectionProfile(20, 10, image.bits, 0, 5, 19, 4, rows.data(), 1);  // y0 > y1: nothing
    EXPECT_EQ(rows[3], 2);
    std::free(image.header);
}

TEST(BitmapTrimBox, ShrinksToInkOrCrossesWithoutInk) {
    OcrImage image = Ink({{5, 4}, {9, 6}});
    PackedRect box{2, 9, 15, 0};
    BitmapTrimBox(image, &box);
    EXPECT_EQ(box, (PackedRect{5, 6, 9, 4}));
    PackedRect blank{10, 3, 14, 1};
    BitmapTrimBox(image, &blank);
    EXPECT_EQ(blank, (PackedRect{14, 1, 10, 3}));
    std::free(image.header);
}

TEST(OcrInstallCharrecServices, FillsTheEngineTable) {
    OcrResetServices();
    OcrInstallCharrecServices();
    RecogOptions o{};
    OcrServiceTable().OcrDecodeRecogOptions(0x1001, &o);
    EXPECT_EQ(o.charsetFlags, 0xD0);
    EXPECT_EQ(OcrServiceTable().OcrFindLine, &OcrFindLine);
    EXPECT_EQ(OcrServiceTable().OcrRecogLineChars, &OcrRecogLineChars);
    EXPECT_EQ(OcrServiceTable().OcrCloneLine, &OcrCloneLine);
    EXPECT_EQ(OcrServiceTable().OcrPostProcessLine, &OcrPostProcessLine);
    EXPECT_EQ(OcrServiceTable().OcrRecogTextLine, &OcrRecogTextLine);
    OcrResetServices();
}

}  // namespace
}  // namespace ocr
