// OCR language identifiers and mode masks.
#include <gtest/gtest.h>

#include "ocrfront/ocr_languages.h"

using namespace ocrfront;

TEST(OcrLanguages, StringsToMasks) {
    EXPECT_EQ(modeMaskFromString(std::string("MLS_English")), 0x1005u);
    EXPECT_EQ(modeMaskFromLanguageID("MLS_English"), 5u);
    EXPECT_EQ(modeMaskFromString(std::string("MLS_Korean+Hanja")), 0x21004u);
    EXPECT_EQ(modeMaskFromString(std::string("MLS_Hebrew")), 0u);
    EXPECT_EQ(modeMaskFromString(std::nullopt), 0u);
    EXPECT_EQ(modeMaskFromLanguageID("MLS_ChineseHongKong"), 5u);
}

TEST(OcrLanguages, MasksToStringsTable) {
    struct Case {
        OcrModeMask mask;
        std::optional<std::string> name;
    } cases[] = {
        {0x1018, "MLS_Croatian"},
        {0x101F, "MLS_Malay"},
        {0x1019, "MLS_Greek"},
        {0x1014, "MLS_Slovenian"},
        {0x101E, "MLS_Vietnamese"},
        {0x2001, "MLS_ChineseTraditional(Portrait)"},
        {0x1001, "MLS_ChineseTraditional"},
        {0x31001, "MLS_ChineseHongKong(Landscape)"},
        {0x21004, "MLS_Korean+Hanja"},
        {26, std::nullopt},
        {0, std::nullopt},
        {33, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stringFromModeMask(c.mask), c.name) << std::hex << c.mask;
}

TEST(OcrLanguages, TheSortedList) {
    const auto& list = arrayOfAvailableOCRLanguages();
    ASSERT_EQ(list.size(), 36u);
    EXPECT_EQ(list.front(), "MLS_Arabic");
    EXPECT_EQ(list.back(), "MLS_Vietnamese");
    auto at = [&](const char* k) { return std::find(list.begin(), list.end(), k) - list.begin(); };
    EXPECT_LT(at("MLS_Japanese"), at("MLS_Japanese(Landscape)"));
    EXPECT_EQ(&list, &arrayOfAvailableOCRLanguages());
}
