// Loading the resources of a language and the look-ups over them, on the fixture data.
#include <gtest/gtest.h>

#include "fixture_data.h"
#include "langres/language_resources.h"
#include "langres/line_recognizer_builds.h"

using namespace langres;
using langres_test::DataCopy;
using langres_test::units;

namespace {

// Builds that count their starts and stops and keep the last argument of each.
class CountingBuilds final : public LineRecognizerBuilds {
  public:
    mutable int acquired[kBuildCount] = {};
    mutable int released[kBuildCount] = {};
    mutable int argument[kBuildCount] = {};

    int acquire(LineRecognizerBuildId build, int a) const override {
        ++acquired[build];
        argument[build] = a;
        return 1;
    }
    int release(LineRecognizerBuildId build) const override {
        ++released[build];
        return 1;
    }
    int lookupLexiconWordWideArabic(const U16*) const override { return -2; }
    int lookupLexiconWordWideThai(const U16*) const override { return -2; }
    int lookupLexiconWordWideViet(const U16*) const override { return -2; }
    int findArabicPrototypeWord(int, const U16*, U16*) const override { return 0; }
};

class LanguageResourcesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        langres_test::useFixtureData();
        useLineRecognizerBuilds(&builds_);
    }
    void TearDown() override {
        OcrUnloadLanguage();
        useLineRecognizerBuilds(nullptr);
    }
    CountingBuilds builds_;

    static bool nothingMapped() {
        const LanguageResources& r = languageResources();
        return !r.dictionary.mapped() && !r.rootList.mapped() && !r.phrases.file.mapped() &&
               !r.grammar.mapped() && !r.codeTable.mapped();
    }
};

TEST_F(LanguageResourcesTest, LoadsTheFilesOfEachLanguage) {
    ASSERT_EQ(OcrLoadLanguage(0x1007), 1);
    EXPECT_TRUE(languageResources().dictionary.mapped());
    EXPECT_TRUE(languageResources().rootList.mapped());
    EXPECT_EQ(languageResources().loadedLanguage, 7);
    OcrUnloadLanguage();
    EXPECT_TRUE(nothingMapped());

    ASSERT_EQ(OcrLoadLanguage(4), 1);
    const LanguageResources& r = languageResources();
    EXPECT_TRUE(r.dictionary.mapped() && r.rootList.mapped() && r.phrases.file.mapped() &&
                r.grammar.mapped() && r.codeTable.mapped());
}

TEST_F(LanguageResourcesTest, LanguagesWithoutAListLoadEmpty) {
    for (std::uint32_t id : {20u, 24u, 26u, 29u}) {
        ASSERT_EQ(OcrLoadLanguage(id), 1) << id;
        EXPECT_EQ(IsDictionaryWord(static_cast<int>(id), "word", 65535), -2);
        OcrUnloadLanguage();
    }
    for (std::uint32_t id : {0u, 33u}) {
        EXPECT_EQ(OcrLoadLanguage(id), 0) << id;
        EXPECT_TRUE(nothingMapped());
    }
    EXPECT_EQ(builds_.acquired[kBuildA], 0);
    EXPECT_EQ(builds_.acquired[kBuildF], 2);  // 26 and 29
}

TEST_F(LanguageResourcesTest, MissingSecondListsFailWithNothingMapped) {
    struct Case {
        std::uint32_t mask;
        const char* missing;
    } cases[] = {
        {7, "rootword_ger.dat"}, {4, "ksc_grammar.dat"}, {4, "ksc_rootword.dat"}, {3, "phjis30.dat"}};
    for (const Case& c : cases) {
        DataCopy copy;
        copy.remove(c.missing);
        EXPECT_EQ(OcrLoadLanguage(c.mask), 0) << c.missing;
        EXPECT_TRUE(nothingMapped()) << c.missing;
        OcrUnloadLanguage();
    }
}

TEST_F(LanguageResourcesTest, TruncatedFilesReadAsMissing) {
    DataCopy copy;
    copy.truncate("dict_fr.dat", 40);    // header cut
    copy.truncate("phbig30.dat", 4000);  // offset table cut
    copy.truncate("dict_ru.dat", 140);   // words cut: the header points past the end
    copy.truncate("tab_gb.dat", 100);    // code table cut
    EXPECT_EQ(OcrLoadLanguage(6), 0);
    EXPECT_EQ(OcrLoadLanguage(1), 0);
    ASSERT_EQ(OcrLoadLanguage(17), 1);
    EXPECT_EQ(IsDictionaryWord(17, "\xEC\xE0\xEC\xE0", 65535), -1);  // мама lies past the end
    OcrUnloadLanguage();
}

TEST_F(LanguageResourcesTest, BuildsStartOnceAndStopTogether) {
    ASSERT_EQ(OcrLoadLanguage(28), 1);
    ASSERT_EQ(OcrLoadLanguage(28), 1);
    EXPECT_EQ(builds_.acquired[kBuildA], 1);
    EXPECT_EQ(builds_.acquired[kBuildB], 1);
    EXPECT_EQ(builds_.argument[kBuildB], 2);
    OcrUnloadLanguage();
    EXPECT_EQ(builds_.released[kBuildA], 1);
    EXPECT_EQ(builds_.released[kBuildB], 1);
    ASSERT_EQ(OcrLoadLanguage(0x1008), 1);
    EXPECT_EQ(builds_.argument[kBuildE], 4);
}

TEST_F(LanguageResourcesTest, WordListLookups) {
    ASSERT_EQ(OcrLoadLanguage(5), 1);
    EXPECT_EQ(IsDictionaryWord(5, "City", 1), 0);
    EXPECT_EQ(IsDictionaryWord(5, "city", 4), -1);  // listed, but not with that flag
    EXPECT_EQ(IsDictionaryWord(5, "john", 65535), 0);
    EXPECT_EQ(IsDictionaryWord(5, "c", 65535), -1);
    EXPECT_EQ(IsDictionaryWord(5, "abcdefghijklmnopqrstuvwxyz", 65535), -1);
    OcrUnloadLanguage();
    ASSERT_EQ(OcrLoadLanguage(7), 1);
    EXPECT_EQ(IsDictionaryWord(7, "Sch\xD6N", 65535), 0);  // Ö lowered as the code page does
    EXPECT_EQ(IsRootWord(7, "HAUS", 65535), 0);
    EXPECT_EQ(IsRootWord(7, "hof", 65535), -2);
    EXPECT_EQ(IsRootWord(7, "dach", 65535), -1);
}

TEST_F(LanguageResourcesTest, PhraseAndKoreanLookups) {
    ASSERT_EQ(OcrLoadLanguage(1), 1);
    EXPECT_EQ(PhraseLookup(units(u"中國人")), 0);
    EXPECT_NE(PhraseLookup(units(u"中國話")), 0);
    EXPECT_EQ(PhraseLookup(units(u"中")), -1);
    EXPECT_EQ(PhraseLookup(units(u"ab")), -1);
    OcrUnloadLanguage();
    ASSERT_EQ(OcrLoadLanguage(4), 1);
    EXPECT_EQ(GrammarWordLookup(units(u"은")), 0);
    EXPECT_EQ(GrammarWordLookup(units(u"에서")), 0);
    EXPECT_EQ(GrammarWordLookup(units(u"없다")), -1);
    EXPECT_EQ(RootWordLookupWide(units(u"학교")), 0);
    EXPECT_EQ(GrammarWordLookup(units(u"")), -2);
}

TEST(CodePageToLower, Table) {
    struct Case {
        int id;
        std::uint8_t in, out;
    } cases[] = {{25, 0xD3, 0xF3}, {25, 0xD2, 0xF2}, {17, 0xA8, 0xB8}, {19, 0xA3, 0xB3}, {19, 0xA5, 0xB9},
                 {19, 0xBC, 0xBE}, {6, 0xC9, 0xE9},  {6, 0xDF, 0xDF},  {5, 'Q', 'q'},    {25, 0xA2, 0xDC}};
    for (const Case& c : cases)
        EXPECT_EQ(CodePageToLower(c.id, c.in), c.out) << c.id << " " << int(c.in);
}

}  // namespace
