#include "ocrcore/engine_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "ocrcore/engine_services.h"
#include "ocrcore/ocr_image.h"
#include "testsupport/ocr_box_reader.h"

namespace ocr {
namespace {

TEST(OcrDataDirectory, AppendsOneSeparatorAndIgnoresWhatDoesNotFit) {
    OcrSetDataDirectory("/x/res");
    EXPECT_STREQ(OcrDataDirectory(), "/x/res/");
    OcrSetDataDirectory("/y/res/");
    EXPECT_STREQ(OcrDataDirectory(), "/y/res/");
    OcrSetDataDirectory("C:\\res\\");
    EXPECT_STREQ(OcrDataDirectory(), "C:\\res\\");

    OcrSetDataDirectory("");
    EXPECT_STREQ(OcrDataDirectory(), "C:\\res\\");
    const std::string longest(262, 'a');
    OcrSetDataDirectory(longest.c_str());
    EXPECT_EQ(std::string(OcrDataDirectory()), longest + "/");
    OcrSetDataDirectory(std::string(263, 'b').c_str());  // no room for the separator
    EXPECT_EQ(std::string(OcrDataDirectory()), longest + "/");
    OcrSetDataDirectory((std::string(262, 'c') + "/").c_str());  // already ends in one: fits
    EXPECT_EQ(std::string(OcrDataDirectory()), std::string(262, 'c') + "/");
}

TEST(OcrGetVersion, ReadsTheBuildDate) {
    char buffer[kOcrVersionSize] = {};
    OcrGetVersion(buffer);
    EXPECT_STREQ(buffer, "OcrEngine Version : Oct 25 2016");
}

TEST(OcrCancel, OneRequestIsTakenOnce) {
    EXPECT_EQ(OcrTakeCancel(), 0);
    EXPECT_EQ(OcrRequestCancel(), 1);
    EXPECT_EQ(OcrRequestCancel(), 1);
    EXPECT_EQ(OcrTakeCancel(), 1);
    EXPECT_EQ(OcrTakeCancel(), 0);
    std::thread other([] { OcrRequestCancel(); });
    other.join();
    EXPECT_EQ(OcrTakeCancel(), 1);
}

TEST(OcrModeMaskToKernelCodes, DecodesLanguageVariantsAndOptions) {
    struct Case {
        OcrModeMask mode;
        KernelOptionWord option;
        KernelCodePageId in, out;
    };
    const Case cases[] = {
        {0x10003, 15, 107, 107}, {0x21004, 15, 109, 109}, {0x30001, 15, 105, 105}, {0x81, 15, 100, 102},
        {0x1005, 14, 110, 110},  {0x2A05, 10, 110, 110},  {0x82, 15, 102, 100},    {0x10002, 15, 103, 103},
        {0x20, 14, 137, 137},    {0x201, 3, 100, 100},    {0x801, 9, 100, 100},
    };
    for (const Case& c : cases) {
        KernelOptionWord option = 0;
        KernelCodePageId in = 0, out = 0;
        OcrModeMaskToKernelCodes(c.mode, &option, &in, &out);
        EXPECT_EQ(option, c.option) << std::hex << c.mode;
        EXPECT_EQ(in, c.in) << std::hex << c.mode;
        EXPECT_EQ(out, c.out) << std::hex << c.mode;
    }
    KernelOptionWord option = 0;
    KernelCodePageId in = 7, out = 8;
    OcrModeMaskToKernelCodes(0x200, &option, &in, &out);
    EXPECT_EQ(option, 3u);
    EXPECT_EQ(in, 7);  // language 0 leaves the code pages as they were
    EXPECT_EQ(out, 8);
}

TEST(KernelParamsToModeMask, BuildsLanguageOptionsVariantsAndScriptBit) {
    struct Case {
        std::uint16_t languageWord, in, out, variantA, variantB;
        OcrModeMask mode;
    };
    const Case cases[] = {
        {0x0210, 100, 102, 0, 0, 0x1181},
        {0x0310, 102, 102, 0, 0, 0x1102},
        {0x0440, 106, 106, 1, 0, 0x11000 | 0x3 | 0x200 | 0x40000},
        {0x06A0, 110, 110, 0, 1, 0x1005 | 0x400 | 0x800 | 0x20000},
        {0x0010, 102, 100, 0, 0, 0x1180},  // high byte 0: no language
    };
    for (const Case& c : cases) {
        KernelParams params{};
        params.languageWord = c.languageWord;
        params.inputCodePage = c.in;
        params.outputCodePage = c.out;
        params.variantA = c.variantA;
        params.variantB = c.variantB;
        EXPECT_EQ(KernelParamsToModeMask(&params), c.mode) << std::hex << c.languageWord;
    }
}

TEST(AsciiToU16Str, WidensBytesAsSigned) {
    std::uint16_t out[4] = {1, 1, 1, 1};
    AsciiToU16Str("a\x80\xff", out);
    EXPECT_EQ(out[0], 'a');
    EXPECT_EQ(out[1], 0xFF80);
    EXPECT_EQ(out[2], 0xFFFF);
    EXPECT_EQ(out[3], 0);
}

TEST(OcrServices, StandInsAnswerNotAvailableAndInstallsCanBeUndone) {
    OcrResetServices();
    EXPECT_EQ(OcrLanguage().OcrLoadLanguage(1), 0);
    // Without character recognition a line is not read: only the end record, and -4.
    OcrImage image;
    ASSERT_TRUE(OcrImageCreate(&image, 100, 50, 1, 300, 300));
    OcrNode chars[2] = {};
    OcrNode line = {};
    chars[0].box = PackedRect{10, 40, 19, 30};
    chars[1].box = PackedRect{25, 41, 30, 31};
    chars[0].next = &chars[1];
    line.firstChild = &chars[0];
    OcrCharResult records[3];
    EXPECT_EQ(OcrLineReading().OcrRecogLineChars(nullptr, &line, 1, records, 3, image), -4);
    EXPECT_EQ(records[0].count, 0xFFFF);
    std::uint16_t text[4] = {1, 2, 3, 4};
    EXPECT_EQ(OcrLineReading().OcrRecogTextLine(image, nullptr, nullptr, nullptr, 0, text, 4), -4);
    EXPECT_EQ(text[0], 0xFFFF);
    // The box reader that tests install: one U+FFFD record per character node, rows from the image's top.
    testsupport::InstallOcrBoxReader();
    EXPECT_EQ(OcrLineReading().OcrRecogLineChars(nullptr, &line, 1, records, 3, image), 0);
    EXPECT_EQ(records[0].left, 10);
    EXPECT_EQ(records[0].top, 9);
    EXPECT_EQ(records[0].bottom, 19);
    EXPECT_EQ(records[0].count, 1);
    EXPECT_EQ(records[0].candidates[0], 0xFFFD);
    EXPECT_EQ(records[1].right, 30);
    EXPECT_EQ(records[2].count, 0xFFFF);
    // A record is kept for the end: two places hold one character.
    EXPECT_EQ(OcrLineReading().OcrRecogLineChars(nullptr, &line, 1, records, 2, image), 0);
    EXPECT_EQ(records[1].count, 0xFFFF);
    OcrRequestCancel();
    EXPECT_EQ(OcrLineReading().OcrRecogLineChars(nullptr, &line, 1, records, 3, image), -6);
    OcrImageRelease(&image);

    testsupport::UseTestServices();
    testsupport::Language().load = [](OcrModeMask) { return 1; };
    EXPECT_EQ(OcrLanguage().OcrLoadLanguage(5), 1);
    OcrResetServices();
    EXPECT_EQ(OcrLanguage().OcrLoadLanguage(5), 0);
    EXPECT_EQ(OcrLineReading().OcrRecogTextLine(OcrImage{}, nullptr, nullptr, nullptr, 0, text, 4), -4);
}

}  // namespace
}  // namespace ocr
