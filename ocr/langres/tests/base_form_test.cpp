// Base forms through the language resources and the ending, kana and compound rules, on the fixture data.
#include <gtest/gtest.h>

#include "fixture_data.h"
#include "langres/base_form.h"
#include "langres/language_resources.h"

using namespace langres;
using langres_test::str;
using langres_test::units;

namespace {

struct Case {
    std::uint32_t mask;
    std::u16string word;
    int result;
    std::u16string base;
};

void expectBaseForms(std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        U16 out[1024] = {};
        std::string shown(c.word.begin(), c.word.end());
        ASSERT_EQ(OcrPrototypeWord(c.mask, units(c.word), out), c.result) << c.mask << " " << shown;
        if (c.result == 1) {
            EXPECT_EQ(str(out), c.base) << shown;
        }
    }
}

class BaseFormTest : public ::testing::Test {
  protected:
    void SetUp() override { langres_test::useFixtureData(); }
};

TEST_F(BaseFormTest, EnglishEndingsWithWordClasses) {
    expectBaseForms({
        {0x1005, u"cities", 1, u"city"},
        {0x1005, u"stopped", 1, u"stop"},
        {0x1005, u"unhappy", 1, u"happy"},
        {0x1005, u"John's", 1, u"John"},
        {0x1005, u"making", 1, u"make"},
        {0x1005, u"city", 1, u"city"},
        {0x1005, u"happily", 0, u""},  // happi is no word
        {0x1005, u"cityly", 0, u""},   // -ly asks for an adjective; city is a noun
        {0x1005, u"ab", 0, u""},
    });
}

TEST_F(BaseFormTest, WesternEuropeanRules) {
    expectBaseForms({
        {6, u"parlons", 1, u"parler"},
        {6, u"l'homme", 1, u"homme"},
        {7, u"machte", 1, u"machen"},
        {7, u"schönen", 1, u"schöne"},
        {7, u"Kinderhaus", 1, u"Kinderhaus"},  // listed head, root tail
        {8, u"maakt", 1, u"maken"},
        {9, u"parlavamo", 1, u"parlare"},
        {10, u"hablamos", 1, u"hablar"},
        {10, u"casas", 1, u"casa"},
        {11, u"flickor", 1, u"flicka"},
        {12, u"falando", 1, u"falar"},
    });
}

TEST_F(BaseFormTest, JapaneseKanaEndings) {
    expectBaseForms({
        {0x10003, u"書かない", 1, u"書く"},
        {0x10003, u"書きます", 1, u"書く"},
        {0x10003, u"書けば", 1, u"書く"},
        {0x10003, u"書こう", 1, u"書く"},
        {0x10003, u"高くない", 1, u"高い"},
        {0x10003, u"食べます", 1, u"食べる"},
        {0x10003, u"見る", 1, u"見る"},
        {0x10003, u"日本語", 1, u"日本語"},  // a listed phrase is its own base
        {0x10003, u"かく", 0, u""},
    });
}

TEST_F(BaseFormTest, KoreanGrammarAndChinesePhrases) {
    expectBaseForms({
        {4, u"학교에", 1, u"학교"},
        {4, u"사람은", 1, u"사람"},
        {4, u"없는말", 0, u""},
        {1, u"中國人", 1, u"中國人"},
        {2, u"中文字", 0, u""},
    });
}

TEST_F(BaseFormTest, ListedWordsAndMissingLists) {
    expectBaseForms({
        {17, u"Дома", 1, u"Дома"},  // Cyrillic letters back, not code-page bytes
        {20, u"hiša", -1, u""},     // no Slovenian list
        {24, u"kuća", -1, u""},
        {0, u"word", -2, u""},
    });
    langres_test::DataCopy copy;
    copy.remove("dict_fr.dat");
    expectBaseForms({{6, u"parlons", -2, u""}});
}

TEST_F(BaseFormTest, InflectionNeedsALoadedList) {
    char out[128];
    EXPECT_EQ(InflectionBaseForm(5, "cities", out), -1);
    ASSERT_EQ(OcrLoadLanguage(5), 1);
    EXPECT_EQ(InflectionBaseForm(5, "cities", out), 0);
    EXPECT_STREQ(out, "city");
    EXPECT_EQ(InflectionBaseForm(20, "cities", out), -1);
    OcrUnloadLanguage();
}

}  // namespace
