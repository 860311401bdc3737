// The Greek word check, the maps between the scripts, the script of each run and the Greek letter case.
#include <gtest/gtest.h>

#include <cstring>

#include "alphaline/word_passes.h"
#include "alphaline_greek/greek_words.h"
#include "second_pass_fixture.h"

namespace alphaline {
namespace {

class GreekWords : public testing::SecondPassTest {};

TEST_F(GreekWords, CapitalsMatchAListedSmallWord) {
    greekBuild({"και"});
    const langres::MappedSlot& list = greek::BuildWordList();
    EXPECT_EQ(greek::LookupLexiconWord(list, "\xCA\xC1\xC9"), 1);  // ΚΑΙ
    EXPECT_EQ(greek::LookupLexiconWord(list, "\xEA\xE1\xE9"), 1);  // και
    EXPECT_EQ(greek::LookupLexiconWord(list, "\xEA\xE1\xE8"), -1);
    EXPECT_EQ(greek::LookupLexiconWord(list, "\xEA\xE1\xE9\xE9"), -2);  // no words of four letters
    greek::ReleaseLineRecognizer();
    EXPECT_EQ(greek::LookupLexiconWord(list, "\xEA\xE1\xE9"), -2);
}

TEST_F(GreekWords, GreekToLatinReadsLettersByTheirNeighbours) {
    struct Case {
        const char* greek;
        const char* latin;
    };
    const Case cases[] = {
        {"\xC1\xC3\xC1", "ATA"}, {"\xE1\xC9", "al"}, {"\xC1\xC9", "AI"}, {"\xE1\xD4", "ar"}};
    for (const Case& c : cases) {
        char out[8];
        greek::MapGreekToLatin(c.greek, out);
        EXPECT_STREQ(out, c.latin) << c.latin;
    }
    char out[8];
    greek::MapLatinToGreek("KAIw", out);
    EXPECT_STREQ(out, "\xCA\xC1\xC9\xF9");
}

TEST_F(GreekWords, ARunWithOnlyLookAlikesKeepsItsScript) {
    for (const char* run : {"KAI", "\xCA\xC1\xC9"}) {
        resetLine();
        greekBuild({});
        for (const char* c = run; *c; ++c)
            add(*c, {});
        greek::ResolveMixedScriptWords(args());
        EXPECT_EQ(text(), run);
        greek::ReleaseLineRecognizer();
    }
}

TEST_F(GreekWords, TheListedFormDecides) {
    greekBuild({"και"});
    word("KAI");
    greek::ResolveMixedScriptWords(args());
    EXPECT_EQ(text(), "\xCA\xC1\xC9");
}

TEST_F(GreekWords, ALatinWInAGreekRunIsCutInTwo) {
    greekBuild({});
    add('\xEB', {});  // λ, only Greek
    ComponentRecord* w = add('w', {{'w', 900}}, 2, 12);
    paint(w, {{0, 0, 11, 19}});
    add('\xEB', {});
    script([](const std::uint8_t*, int, int) {
        return std::vector<std::pair<char, std::uint16_t>>{{'v', 800}};
    });
    greek::ResolveMixedScriptWords(args());
    EXPECT_EQ(text(), "\xEB\xED\xED\xEB");  // λννλ
    ASSERT_EQ(count(), 4);
    const ComponentRecord* left = group_->firstChild->next;
    EXPECT_EQ(left->xMax + 1, left->next->xMin);
}

TEST_F(GreekWords, SharedShapeLettersTakeTheirWordsCase) {
    struct Case {
        const char* read;
        const char* after;
    };
    // ΚΥΡιΟΣ is raised; Κύριος keeps its case.
    const Case cases[] = {{"\xCA\xD5\xD1\xE9\xCF\xD3", "\xCA\xD5\xD1\xC9\xCF\xD3"},
                          {"\xCA\xFD\xF1\xE9\xEF\xF2", "\xCA\xFD\xF1\xE9\xEF\xF2"}};
    for (const Case& c : cases) {
        resetLine();
        greekBuild({});
        for (const char* p = c.read; *p; ++p) {
            const auto b = static_cast<std::uint8_t>(*p);
            const bool small = b >= 0xE1 && b != 0xF2 && b != 0xFD;
            const bool capital = b >= 0xC1 && b <= 0xDA;
            const char other = static_cast<char>(small ? b - 0x20 : capital ? b + 0x20 : b);
            add(*p, {{*p, 900}, {other, 1000}});
        }
        greek::NormalizeGreekLetterCase(args());
        EXPECT_EQ(text(), c.after);
        greek::ReleaseLineRecognizer();
    }
}

TEST_F(GreekWords, TheGreekFormIsSearchedBeforeTheLatinForm) {
    // "vo" read in Latin letters: its Greek form νο is one change (ο for σ) from νσ, its Latin form one (o
    // for a) from "va". Only the edited position changes; the script of the rest is left to the run pass.
    struct Case {
        std::vector<std::string> listed;
        const char* after;
    };
    const Case cases[] = {{{"νσ", "va"}, "v\xF3"}, {{"va"}, "va"}};
    for (const Case& c : cases) {
        resetLine();
        greekBuild(c.listed);
        word("vo");
        CorrectWordsBySuggestions(&context_, greek::WordSpec(), group_, &pool_);
        EXPECT_EQ(text(), c.after) << c.after;
        greek::ReleaseLineRecognizer();
    }
}

TEST_F(GreekWords, AListedGreekWordIsStillSearchedInItsLatinForm) {
    // την read right: its Greek form is listed (answer 0), so its Latin form tnv is searched too, and one
    // rewrite (n as ri, v as o) makes the English trio. The Greek list takes no English word that short.
    struct Case {
        std::vector<std::string> listed;
        const char* after;
    };
    const Case cases[] = {{{"την", "trio"}, "\xF4rio"}, {{"την"}, "\xF4\xE7\xED"}};
    for (const Case& c : cases) {
        resetLine();
        greekBuild(c.listed);
        word("\xF4\xE7\xED");
        CorrectWordsBySuggestions(&context_, greek::WordSpec(), group_, &pool_);
        EXPECT_EQ(text(), c.after) << c.listed.size();
        greek::ReleaseLineRecognizer();
    }
}

TEST_F(GreekWords, AWordOfALengthWithoutEntriesIsNotCorrected) {
    // The list has three-letter words only: a four-letter word answers -2 and keeps its reading.
    greekBuild({"και"});
    add('\xEA', {});
    add('\xEF', {{'\xEF', 1000}, {'\xE1', 1010}});
    add('\xE9', {});
    word("\xE9");
    CorrectWordsByLexicon(group_, &pool_, &context_, 0, 2);
    EXPECT_EQ(text(), "\xEA\xEF\xE9\xE9");
    resetLine();
    add('\xEA', {});
    add('\xEF', {{'\xEF', 1000}, {'\xE1', 1010}});
    add('\xE9', {});
    CorrectWordsByLexicon(group_, &pool_, &context_, 0, 2);
    EXPECT_EQ(text(), "\xEA\xE1\xE9");
}

}  // namespace
}  // namespace alphaline
