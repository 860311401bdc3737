// The Turkish word check and letter case.
#include <gtest/gtest.h>

#include "alphaline_turkish/turkish_words.h"
#include "second_pass_fixture.h"

namespace alphaline {
namespace {

class TurkishWords : public testing::SecondPassTest {};

TEST_F(TurkishWords, GBreveMatchesOnlyItsOwnCase) {
    struct Case {
        const char* listed;
        const char* query;
        int answer;
    };
    const Case cases[] = {{"Ğab",
                           "\xD0"
                           "ab",
                           1},
                          {"Ğab",
                           "\xF0"
                           "ab",
                           -1},
                          {"ğab",
                           "\xD0"
                           "ab",
                           -1},
                          {"ğab",
                           "\xF0"
                           "ab",
                           1},
                          {"ğab",
                           "\xF0"
                           "AB",
                           1},
                          {"ğab", "\xF0", -2}};
    for (const Case& c : cases) {
        turkishBuild({c.listed});
        EXPECT_EQ(turkish::LookupLexiconWord(turkish::BuildWordList(), c.query), c.answer) << c.listed;
        turkish::ReleaseLineRecognizer();
    }
    EXPECT_EQ(turkish::FoldCase1254(0xD0), 0xD0);
    EXPECT_EQ(turkish::FoldCase1254(0xDD), 0xFD);
    EXPECT_EQ(turkish::FoldCase1254(0xDE), 0xFE);
}

TEST_F(TurkishWords, SCedillaTakesTheCaseOfItsNeighbours) {
    struct Case {
        const char* before;
        const char* after;
        char expect;
    };
    const Case cases[] = {{"a", "a", '\xFE'}, {"", "aa", '\xDE'}, {" ", "aa", '\xDE'}};
    for (const Case& c : cases) {
        resetLine();
        turkishBuild({});
        word(c.before[0] == ' ' ? "" : c.before);
        if (c.before[0] == ' ') add(' ', {});
        ComponentRecord* s = add('\xDE', {{'\xDE', 1800}, {'\xFE', 1500}});
        word(c.after);
        turkish::NormalizeTurkishLetterCase(args());
        EXPECT_EQ(static_cast<char>(context_.profile->classToCode[s->candidates[0]]), c.expect) << c.before;
        turkish::ReleaseLineRecognizer();
    }
}

TEST_F(TurkishWords, ListedWordsTakeTheirMajorityCase) {
    turkishBuild({"kılık"});
    // Mostly capitals after the first letter: the word is raised, its ı turning into İ.
    for (char c : {'K', '\xFD', 'L', '\xDD', 'K'})
        add(c, {});
    turkish::NormalizeTurkishLetterCase(args());
    EXPECT_EQ(text(), "K\xDDL\xDDK");
}

}  // namespace
}  // namespace alphaline
