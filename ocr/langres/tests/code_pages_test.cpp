// Engine codes, code pages and text conversions.
#include <gtest/gtest.h>

#include <cstring>

#include "fixture_data.h"
#include "langres/code_pages.h"
#include "langres/language_resources.h"

using namespace langres;

TEST(CodePages, SingleByteCodesTable) {
    struct Case {
        U16 code;
        int id;
        U16 unicode;
    } cases[] = {{0x5C, 3, 0x00A5}, {0x5C, 5, 0x005C}, {0xA8, 17, 0x0401}, {0xC0, 17, 0x0410},
                 {0xB0, 25, 0},     {0x81, 19, 0},     {153, 9, 0x2122},   {0xDD, 16, 0x0130},
                 {0xE9, 6, 0x00E9}, {0xB3, 19, 0x0142}};
    for (const Case& c : cases)
        EXPECT_EQ(EngineCodeToUnicode(c.code, c.id, 0), c.unicode) << c.code << " " << c.id;
    struct Back {
        U16 unicode;
        int id;
        U16 code;
    } back[] = {{0x0451, 17, 184},   {0x03AC, 25, 0xDC}, {0x0142, 19, 0xB3},
                {0x4E00, 1, 0x4E00}, {0x2122, 5, 153},   {0x015E, 16, 222}};
    for (const Back& b : back)
        EXPECT_EQ(UnicodeToEngineCode(b.unicode, b.id), b.code) << b.unicode;
}

TEST(CodePages, DoubleByteCodesNeedTheTable) {
    OcrUnloadLanguage();
    EXPECT_EQ(Big5ToUnicode(0x40A4, 0), 0x25A1);
    EXPECT_EQ(ShiftJisToUnicode(0xA082), 0x25A1);
    EXPECT_EQ(KscToUnicode(0xA2A1), 0x3001);  // the fixed KS X 1001 symbols convert without a table
    EXPECT_EQ(KscToUnicode(0xDBA1), 0x25CB);
    EXPECT_EQ(KscToUnicode(0xA1B0), 0x25A1);

    langres_test::useFixtureData();
    ASSERT_EQ(OcrLoadLanguage(1), 1);
    EXPECT_EQ(Big5ToUnicode(0x40A4, 0), 0x4E00);   // 一 at index 4,239
    EXPECT_EQ(Big5ToUnicode(0x80A4, 0), 0x25A1);   // trail 0x80
    EXPECT_EQ(Big5ToUnicode(0xA4A4, 32), 0x4E2D);  // 中, read from the second table
    EXPECT_EQ(Big5ToUnicode(0xEAB0, 0), 0x570B);   // 國
    EXPECT_EQ(Big5ToUnicode(0xEAB0, 32), 0x56FD);  // 国 in the simplified table
    OcrUnloadLanguage();
    ASSERT_EQ(OcrLoadLanguage(2), 1);
    EXPECT_EQ(GbToUnicode(0xFAB9, 0), 0x56FD);  // 国
    EXPECT_EQ(GbToUnicode(0xFAB9, 16), 0x570B);
    OcrUnloadLanguage();
    ASSERT_EQ(OcrLoadLanguage(3), 1);
    EXPECT_EQ(ShiftJisToUnicode(0xA082), 0x3042);  // あ
    OcrUnloadLanguage();
    ASSERT_EQ(OcrLoadLanguage(4), 1);
    EXPECT_EQ(KscToUnicode(0xA1B0), 0xAC00);  // 가
    OcrUnloadLanguage();
}

TEST(CodePages, Utf8ToUtf16) {
    U16 out[8];
    const std::uint8_t smile[] = {0xF0, 0x9F, 0x98, 0x80};
    Utf8ToUtf16(out, smile, 4);
    EXPECT_EQ(out[0], 0xD83D);
    EXPECT_EQ(out[1], 0xDE00);
    EXPECT_EQ(out[2], 0);
    const std::uint8_t broken[] = {0xC3, 0x28};
    Utf8ToUtf16(out, broken, 2);
    EXPECT_EQ(out[0], 0x03);
    EXPECT_EQ(out[1], 0);
    Utf8ToUtf16(out, broken, 0);
    EXPECT_EQ(out[0], 0);
}

TEST(CodePages, TextToUtf8) {
    char out[32];
    auto convert = [&](const char* in, int codePage, int capacity = 32) {
        std::memset(out, 'x', sizeof out);
        return CodePageTextToUtf8(out, capacity, reinterpret_cast<const std::uint8_t*>(in),
                                  static_cast<int>(std::strlen(in)), codePage);
    };
    EXPECT_EQ(convert("\x82\xA0\xB1z", 932), 0);
    EXPECT_STREQ(out, "\xE3\x81\x82\xEF\xBD\xB1z");  // あ, half-width ｱ, z
    EXPECT_EQ(convert("\xA4\xA4", 950), 0);
    EXPECT_STREQ(out, "\xE4\xB8\xAD");
    EXPECT_EQ(convert("\xD6\xD0", 936), 0);
    EXPECT_STREQ(out, "\xE4\xB8\xAD");
    EXPECT_EQ(convert("\xE9t\xE9", 28591), 0);
    EXPECT_STREQ(out, "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(convert("\x81\x40", 936), 1);  // outside the table's range
    EXPECT_EQ(convert("a\x82", 932), 0);     // a lead byte at the end ends the text normally
    EXPECT_EQ(convert("\x82\xA0\x82\xA0\x82\xA0", 932, 8), 1);  // cut short, as the other workers report it
    EXPECT_STREQ(out, "\xE3\x81\x82\xE3\x81\x82");
    EXPECT_EQ(convert("abc", 65001, 3), 1);
    EXPECT_EQ(out[0], 'x');
    EXPECT_EQ(convert("abc", 65001, 4), 0);
    EXPECT_STREQ(out, "abc");
    EXPECT_EQ(convert("abc", 1252), 1);
}
