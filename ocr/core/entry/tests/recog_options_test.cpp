#include "ocrcore/recog_options.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace ocr
