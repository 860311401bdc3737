// The kernel's parameter record and the conversion of its line output.
#include "ocrcore/kernel_entry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "ocrcore/engine_services.h"
#include "testsupport/ocr_box_reader.h"

namespace {

using ocr::BuildKernelParams;
using ocr::KernelParams;

TEST(BuildKernelParams, RecordsOfRequests) {
    struct Case {
        std::uint32_t option, input, output, flow;
        std::uint8_t direction;
        std::uint16_t languageWord, variantA, variantB;
    };
    const Case cases[] = {
        {15, 107, 107, 1032, 0x10, 0x4F0, 1, 0},  // Japanese, horizontal
        {14, 110, 110, 1032, 0x10, 0x6E0, 0, 0},  // English with the default option word
        {15, 110, 110, 1033, 0x20, 0x6E0, 0, 0},  // option bit 0 does not count above code page 109
        {1, 100, 102, 1031, 0x00, 0x210, 0, 0},   // Chinese traditional
        {1, 105, 105, 1032, 0x10, 0x210, 1, 1},
        {1, 109, 109, 1032, 0x10, 0x510, 0, 1},
        {2, 106, 106, 1032, 0x10, 0x440, 0, 0},
        {6, 107, 107, 1032, 0x10, 0x0C0, 1, 0},   // 107 without option bit 0 gives 0
        {8, 131, 131, 1032, 0x10, 0x1B40, 0, 0},  // (131 - 104) x 256 + 0x20 for bit 3 + 0x20 for 131
        {14, 131, 131, 999, 0x00, 0x1C00, 0, 0},  // an unknown flow leaves the direction 0
    };
    for (const Case& c : cases) {
        KernelParams p;
        BuildKernelParams(&p, c.option, c.input, c.output, c.flow);
        EXPECT_EQ(p.direction, c.direction) << c.input;
        EXPECT_EQ(p.inputCodePage, c.input);
        EXPECT_EQ(p.outputCodePage, c.output);
        EXPECT_EQ(p.languageWord, c.languageWord) << c.input << " option " << c.option;
        EXPECT_EQ(p.variantA, c.variantA) << c.input;
        EXPECT_EQ(p.variantB, c.variantB) << c.input;
        EXPECT_EQ(p.groupingFlags, 0);
    }
}

TEST(BuildKernelParams, JapaneseModeMaskThroughTheDecoder) {
    ocr::KernelOptionWord option = 0;
    ocr::KernelCodePageId in = 0, out = 0;
    ocr::OcrModeMaskToKernelCodes(0x10003, &option, &in, &out);
    KernelParams p;
    BuildKernelParams(&p, option, in, out, ocr::kFlowHorizontal);
    EXPECT_EQ(option, 15u);
    EXPECT_EQ(p.direction, 0x10);
    EXPECT_EQ(p.inputCodePage, 107);
    EXPECT_EQ(p.outputCodePage, 107);
    EXPECT_EQ(p.languageWord, 0x4F0);
    EXPECT_EQ(p.variantA, 1);
    EXPECT_EQ(p.variantB, 0);
}

TEST(KernelLinesToCharRecords, BoxesByOrientation) {
    // One record of two candidates, one of one, then the end.
    const std::vector<std::uint16_t> source = {10, 20, 30, 40, 2, 'a', 'b', 50, 5, 60, 15, 1, 'c', 0xFFFF};
    const int w = 100, h = 80;
    struct Case {
        int orientation;
        std::vector<std::uint16_t> first;
    };
    const Case cases[] = {
        {1, {'a', 10, 20, 30, 40}},
        {2, {'a', w - 1 - 40, 10, w - 1 - 20, 30}},
        {3, {'a', w - 1 - 30, h - 1 - 40, w - 1 - 10, h - 1 - 20}},
        {4, {'a', 20, h - 1 - 30, 40, h - 1 - 10}},
        {7, {'a', 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint16_t> source16k(source);
        source16k.resize(ocr::kKernelOutputUnits, 0);
        std::vector<std::uint16_t> target(16384, 0xAAAA);
        ocr::KernelLinesToCharRecords(source16k.data(), target.data(), w, h, c.orientation);
        EXPECT_EQ(std::vector<std::uint16_t>(target.begin(), target.begin() + 5), c.first) << c.orientation;
        EXPECT_EQ(target[5], 'c');
        EXPECT_EQ(target[10], 0);
    }
    std::vector<std::uint16_t> empty(ocr::kKernelOutputUnits, 0);
    empty[0] = 0xFFFF;
    std::vector<std::uint16_t> target(16384, 0xAAAA);
    ocr::KernelLinesToCharRecords(empty.data(), target.data(), w, h, 1);
    EXPECT_EQ(target[0], 0);
}

TEST(KernelLinesToCharRecords, StopsAtTheCapacityOfTheRecordArray) {
    std::vector<std::uint16_t> source(ocr::kKernelOutputUnits, 0);
    std::size_t i = 0;
    while (i + 7 < source.size()) {
        const std::uint16_t unit[6] = {1, 2, 3, 4, 1, 'x'};
        std::copy(unit, unit + 6, source.begin() + static_cast<std::ptrdiff_t>(i));
        i += 6;
    }
    source[i] = 0xFFFF;  // 2,730 records: more than fit
    std::vector<std::uint16_t> target(16384, 0xAAAA);
    ocr::KernelLinesToCharRecords(source.data(), target.data(), 10, 10, 1);
    EXPECT_EQ(target[5 * 2729], 'x');
    EXPECT_EQ(target[5 * 2730], 0);
}

TEST(KernelResultFree, NullAndZeroing) {
    EXPECT_EQ(ocr::KernelResultFree(nullptr), -1);
    ocr::KernelResult r{};
    r.records = static_cast<std::uint16_t*>(std::malloc(10));
    r.orientation = 3;
    EXPECT_EQ(ocr::KernelResultFree(&r), 0);
    EXPECT_EQ(r.records, nullptr);
    EXPECT_EQ(r.orientation, 0u);
}

TEST(OcrRecogSinglePhraseBmp, BmpsAreCheckedAgainstTheirLength) {
    // A 1-bit 8 x 2 BMP: 54 header bytes, 8 palette bytes, 2 rows of 4 bytes.
    std::vector<std::uint8_t> bmp(54 + 8 + 8, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    const std::int32_t w = 8, h = 2;
    const std::uint16_t bits = 1;
    std::memcpy(bmp.data() + 18, &w, 4);
    std::memcpy(bmp.data() + 22, &h, 4);
    std::memcpy(bmp.data() + 28, &bits, 2);
    std::vector<std::uint16_t> result(100, 0);
    for (std::size_t cut : {std::size_t{0}, std::size_t{20}, bmp.size() - 1})
        EXPECT_EQ(ocr::OcrRecogSinglePhraseBmp(bmp.data(), cut, 0x1005, ocr::kFlowHorizontal, 0,
                                               result.data(), 100, nullptr, nullptr, 0),
                  -100)
            << cut;
    EXPECT_EQ(ocr::OcrRecogSinglePhraseBmp(nullptr, 100, 0x1005, ocr::kFlowHorizontal, 0, result.data(), 100,
                                           nullptr, nullptr, 0),
              -100);
    std::vector<std::uint8_t> zeroWidth(bmp);
    std::memset(zeroWidth.data() + 18, 0, 4);
    EXPECT_EQ(ocr::OcrRecogSinglePhraseBmp(zeroWidth.data(), zeroWidth.size(), 0x1005, ocr::kFlowHorizontal,
                                           0, result.data(), 100, nullptr, nullptr, 0),
              -100);
    // The whole file is read: an all-black picture is one component too small for text.
    EXPECT_NE(ocr::OcrRecogSinglePhraseBmp(bmp.data(), bmp.size(), 0x1005, ocr::kFlowHorizontal, 0,
                                           result.data(), 100, nullptr, nullptr, 0),
              -100);
}

}  // namespace

namespace {

TEST(TextLineBoxReader, WritesTheFirstLinesBoxesFromTheTopAsReplacementCharacters) {
    ocr::OcrResetServices();
    testsupport::InstallOcrBoxReader();
    ocr::OcrNodeList list{};
    ASSERT_TRUE(ocr::grouping::NodePoolCreate(&list, 10, 10));
    std::uint16_t out[32];
    std::uint8_t direction = 34;
    ocr::OcrImage image{};
    std::vector<std::uint8_t> block(40, 0);
    image.header = reinterpret_cast<foundation::tagBITMAPINFOHEADER*>(block.data());
    image.header->biHeight = 50;
    EXPECT_EQ(ocr::OcrLineReading().OcrRecogTextLine(image, &list, nullptr, &direction, 0, out, 32), -3);
    ocr::OcrNode* group = ocr::grouping::RequestGroup(&list, nullptr, nullptr, ocr::PackedRect{}, 0);
    ocr::OcrNode* line = ocr::grouping::RequestLine(&list, group, nullptr, nullptr, ocr::PackedRect{}, 0);
    ocr::grouping::RequestCharacter(&list, line, nullptr, nullptr, ocr::PackedRect{3, 40, 9, 30}, 0);
    EXPECT_EQ(ocr::OcrLineReading().OcrRecogTextLine(image, &list, nullptr, &direction, 0, out, 32), 0);
    EXPECT_EQ(direction, 0);
    EXPECT_EQ(std::vector<std::uint16_t>(out, out + 7),
              (std::vector<std::uint16_t>{3, 50 - 1 - 40, 9, 50 - 1 - 30, 1, 0xFFFD, 0xFFFF}));
    ocr::grouping::NodePoolFree(&list);
    ocr::OcrResetServices();
}

}  // namespace
