// The Cyrillic word check, the look-alike pass, the special suggestions with the code-31 cut, and the
// letter case of letters whose cases differ only in size.
#include <gtest/gtest.h>

#include <cstring>

#include "alphaline/second_words.h"
#include "alphaline_cyrillic/cyrillic_words.h"
#include "second_pass_fixture.h"

namespace alphaline {
namespace {

class CyrillicWords : public testing::SecondPassTest {};

TEST_F(CyrillicWords, CapitalsMatchAListedSmallWord) {
    cyrillicBuild({"кот", std::string(22, 'a')});
    const langres::MappedSlot& list = cyrillic::BuildWordList();
    EXPECT_EQ(cyrillic::LookupLexiconWord(list, "\xCA\xCE\xD2"), 1);  // КОТ
    EXPECT_EQ(cyrillic::LookupLexiconWord(list, "\xEA\xEE\xF2"), 1);
    EXPECT_EQ(cyrillic::LookupLexiconWord(list, std::string(22, 'a').c_str()), 1);
    EXPECT_EQ(cyrillic::LookupSuggestionWord(list, std::string(22, 'a').c_str()), -2);  // 2 to 21 only
}

TEST_F(CyrillicWords, JAndLBecomeOneEl) {
    cyrillicBuild({});
    add('J', {}, 0);
    add('l', {{'l', 700}});
    cyrillic::ResolveCyrillicLookAlikes(args());
    ASSERT_EQ(count(), 1);
    const ComponentRecord* g = group_->firstChild;
    EXPECT_EQ(context_.profile->classToCode[g->candidates[0]], 0xCB);  // Л
    EXPECT_EQ(context_.profile->classToCode[g->candidates[1]], 0xEB);
    EXPECT_EQ(g->distances[0], 698);  // each reading one better than the best before it
    EXPECT_EQ(g->xMin, 0);
}

TEST_F(CyrillicWords, ADigitAmongCyrillicLettersTakesItsLetter) {
    // к0т: the 0 between letters that are not ASCII becomes О, which the case pass lowers.
    cyrillicBuild({});
    add('\xEA', {});
    add('0', {{'0', 900}, {'\xCE', 950}, {'\xEE', 960}});
    add('\xF2', {});
    cyrillic::ResolveCyrillicLookAlikes(args());
    EXPECT_EQ(text(), "\xEA\xCE\xF2");
    cyrillic::NormalizeCyrillicLetterCase(args());
    EXPECT_EQ(text(), "\xEA\xEE\xF2");
    // ab0: its letters take their Cyrillic look-alikes, the 0 beside ASCII stays a digit.
    resetLine();
    word("ab0");
    cyrillic::ResolveCyrillicLookAlikes(args());
    EXPECT_EQ(text(),
              "\xE0\xDC"
              "0");
}

TEST_F(CyrillicWords, SpecialSuggestionsAndTheThreeWayCut) {
    cyrillicBuild({"offi"});
    WordSuggestion list[kMaxSuggestions] = {};
    std::int32_t count = 0;
    EXPECT_EQ(SuggestSecondWords(&context_, cyrillic::WordSpec(), "\xEE\xE3", list, &count), 1);  // ог
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(list[0].text, "or");
    EXPECT_EQ(list[0].edits[0].position, 1);
    EXPECT_EQ(list[0].edits[0].operation, 11);
    // om read for offi: m cut into three equal parts.
    add('o', {});
    add('m', {}, 2, 9);
    CorrectWordsBySuggestions(&context_, cyrillic::WordSpec(), group_, &pool_);
    EXPECT_EQ(text(), "offi");
    ASSERT_EQ(this->count(), 4);
    const ComponentRecord* f = group_->firstChild->next;
    EXPECT_EQ(f->xMin, 10);
    EXPECT_EQ(f->next->xMin - f->xMin, 3);
    EXPECT_EQ(f->next->next->xMin - f->next->xMin, 3);
    EXPECT_EQ(f->next->next->xMax, 18);
}

// A small е misread as с comes to the suggestions as a capital С while the word's letter case is still
// open (the case pass lowers it later): ИЗМСНИТЬ is изменить, its С rewritten as е.
TEST_F(CyrillicWords, ACapitalEsReadForASmallIeIsSuggestedBack) {
    cyrillicBuild({"изменить", "сеть"});
    struct Case {
        const char* read;
        const char* corrected;
    } cases[] = {{"\xC8\xC7\xCC\xD1\xCD\xC8\xD2\xDC", "\xC8\xC7\xCC\xE5\xCD\xC8\xD2\xDC"},  // ИЗМСНИТЬ
                 {"\xC8\xC7\xCC\xF1\xCD\xC8\xD2\xDC", "\xC8\xC7\xCC\xE5\xCD\xC8\xD2\xDC"},  // ИЗМсНИТЬ
                 {"\xD1\xC5\xD2\xDC", "\xD1\xC5\xD2\xDC"}};  // СЕТЬ: listed, stays
    for (const Case& c : cases) {
        resetLine();
        word(c.read);
        CorrectWordsBySuggestions(&context_, cyrillic::WordSpec(), group_, &pool_);
        EXPECT_EQ(text(), c.corrected) << c.read;
    }
}

TEST_F(CyrillicWords, AShortCapitalKaBecomesSmall) {
    cyrillicBuild({});
    add('\xCA', {{'\xCA', 900}, {'\xEA', 1000}}, 2, 8, 0, 10);  // К, 11 rows
    add('\xE0', {}, 2, 8, 0, 9);                                // а, 10 rows: the x-height
    add('\xE0', {}, 2, 8, 0, 9);
    cyrillic::NormalizeCyrillicLetterCase(args());
    EXPECT_EQ(text(), "\xEA\xE0\xE0");
}

TEST_F(CyrillicWords, ALongWordOfTwoListedPartsIsSplit) {
    // 22 letters are past the suggestion lookup, so the word counts as unlisted though its list holds it.
    const std::string a(11, '\xE0'), b(11, '\xE1');
    cyrillicBuild({"ааааааааааа", "ббббббббббб", "аааааааааааббббббббббб"});
    for (int i = 0; i < 11; ++i)
        add('\xE0', {}, i == 10 ? 3 : 1);
    for (int i = 0; i < 11; ++i)
        add('\xE1', {}, 1);
    mapToCodes();
    cyrillic::SplitRunTogetherWords(args());
    EXPECT_EQ(codeText(), a + " " + b);
}

}  // namespace
}  // namespace alphaline
