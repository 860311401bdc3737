// The one reading of the OCR languages' names: every spelling a user knows leads to the engine's language,
// and a wrong one is refused with the names that are taken.
#include "toolcli/ocr_language.h"

#include <gtest/gtest.h>

#include <set>

namespace toolcli {
namespace {

TEST(OcrLanguage, EverySpellingNamesTheEnginesLanguage) {
    const struct {
        const char* text;
        int id;
        const char* frontKey;
    } cases[] = {
        {"English", 5, "MLS_English"},
        {"eng", 5, "MLS_English"},
        {"en", 5, "MLS_English"},
        {"MLS_English", 5, "MLS_English"},
        {"5", 5, "MLS_English"},
        {"ENGLISH", 5, "MLS_English"},
        {"Japanese", 3, "MLS_Japanese"},
        {"jpn", 3, "MLS_Japanese"},
        {"zh_CN", 2, "MLS_ChineseSimplified"},
        {"zh-Hans", 2, "MLS_ChineseSimplified"},
        {"chi_sim", 2, "MLS_ChineseSimplified"},
        {"Chinese (simplified)", 2, "MLS_ChineseSimplified"},
        {"chi_tra", 1, "MLS_ChineseTraditional"},
        {"zh_HK", 1, "MLS_ChineseHongKong"},
        {"kor", 4, "MLS_Korean"},
        {"MLS_Korean+Hanja", 4, "MLS_Korean+Hanja"},
        {"tha", 32, "MLS_Thai"},
        {"ara", 28, "MLS_Arabic"},
        {"vie", 30, "MLS_Vietnamese"},
        {"rus", 17, "MLS_Russian"},
        {"ell", 25, "MLS_Greek"},
        {"deu", 7, "MLS_German"},
        {"ces", 22, "MLS_Czech"},
        {"msa", 31, "MLS_Malay"},
        {"alnum", 26, ""},
        {"29", 29, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const OcrLanguage* l = findOcrLanguage(c.text);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->id, c.id);
        EXPECT_STREQ(l->frontKey, c.frontKey);
    }
}

TEST(OcrLanguage, EveryIdFromOneToThirtyTwoIsNamedAndEveryNameLeadsToItsOwnLanguage) {
    std::set<int> ids;
    for (const OcrLanguage& l : ocrLanguages()) {
        ids.insert(l.id);
        EXPECT_EQ(findOcrLanguage(l.name), &l) << l.name;
        if (*l.code) {
            EXPECT_EQ(findOcrLanguage(l.code), &l) << l.code;
        }
        for (const char* alias : l.aliases)
            EXPECT_EQ(findOcrLanguage(alias), &l) << alias;
    }
    const std::vector<int> all = ocrLanguageRange(1, 32);
    EXPECT_EQ(ids, std::set<int>(all.begin(), all.end()));
}

TEST(OcrLanguage, AWrongNameIsRefusedWithTheNamesTaken) {
    for (const char* text : {"klingon", "", "0", "33", "-5", "MLS_", "englis"}) {
        SCOPED_TRACE(text);
        std::string error;
        EXPECT_EQ(readOcrLanguage(text, &error), nullptr);
        EXPECT_NE(error.find(std::string("--lang ") + text + " names no OCR language"), std::string::npos)
            << error;
        EXPECT_NE(error.find("English (eng en)"), std::string::npos) << error;
        EXPECT_NE(error.find("ChineseSimplified (chi_sim zh_CN)"), std::string::npos) << error;
        EXPECT_NE(error.find("Thai (tha th)"), std::string::npos) << error;
    }
}

TEST(OcrLanguage, ALanguageOutsideTheCommandsSetIsRefusedWithItsSet) {
    std::string error;
    const OcrLanguage* l = readOcrLanguage("Japanese", &error, ocrLanguageRange(1, 4));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->id, 3);
    EXPECT_EQ(readOcrLanguage("French", &error, ocrLanguageRange(1, 4)), nullptr);
    EXPECT_NE(error.find("--lang French is not one this command reads"), std::string::npos) << error;
    EXPECT_NE(error.find("Korean (kor ko)"), std::string::npos) << error;
    EXPECT_EQ(error.find("English"), std::string::npos) << error;
}

}  // namespace
}  // namespace toolcli
