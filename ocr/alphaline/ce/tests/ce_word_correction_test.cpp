// The engine's word correction with the Central European word hooks and numbers: the build's own word
// check (list and verb rules) decides, and words up to 30 letters are taken. The letters here are ASCII,
// whose classes the scripted lines share with the English build's tables.
#include <gtest/gtest.h>

#include <array>

#include "alphaline/word_passes.h"
#include "alphaline_ce/ce_word_check.h"
#include "pass_fixture.h"

namespace alphaline {
namespace {

class CentralCorrection : public testing::PassTest {
  protected:
    void TearDown() override {
        ce::UnmapWordList(&ce::BuildWordList());
        PassTest::TearDown();
    }
    // The English tables with this build's word hooks, tables and numbers, over the list of `subLanguage`.
    void central(std::uint16_t subLanguage, const std::vector<std::string>& words) {
        english({"unused"});
        profile_ = english::BuildProfile();
        passes_ = *profile_.passes;
        passes_.caseAlike = ce::CaseBySizeClasses();
        passes_.trailingSymbol = ce::JoinableMarkClasses();
        passes_.wordTextLimit = ce::kWordTextLimit;
        passes_.correctableLength = ce::kCorrectableLength;
        passes_.zoneDistanceBound = ce::kZoneDistanceBound;
        profile_.passes = &passes_;
        profile_.ambiguousShape = ce::RelaxedCorrectionClasses();
        profile_.words = &ce::kWordHooks;
        context_.profile = &profile_;
        ASSERT_TRUE(testing::WriteWordList(dir_, ce::WordListFileName(subLanguage), words));
        ASSERT_TRUE(ce::MapWordList(&ce::BuildWordList(), subLanguage));
    }
    void correct(std::uint8_t italic = 0) { CorrectWordsByLexicon(group_, &pool_, &context_, italic, 2); }

    Profile profile_;
    PassTables passes_;
};

TEST_F(CentralCorrection, TheVerbRulesAcceptTheCorrectedWord) {
    central(3, {"kert"});  // kertek is listed through its stem kert
    add('k', {});
    add('c', {{'c', 1000}, {'e', 1050}});
    word("rtek");
    correct();
    EXPECT_EQ(text(), "kertek");
}

TEST_F(CentralCorrection, WordsUpToThirtyLettersAreCorrected) {
    const std::string listed = "abcdefghijklmnopqrstuvwxyzabcd";  // 30 letters
    central(2, {listed});
    for (std::size_t i = 0; i < listed.size(); ++i) {
        if (i == 2)
            add('o', {{'o', 1000}, {'c', 1050}});
        else
            add(listed[i], {});
    }
    correct();
    EXPECT_EQ(text(), listed);
}

TEST_F(CentralCorrection, AMarkAfterTwentyNineLettersMayBeTheLast) {
    const std::string listed = "abcdefghijklmnopqrstuvwxyzabcl";
    central(2, {listed});
    word(listed.substr(0, 29).c_str());
    add('!', {{'!', 1000}, {'l', 1100}});
    correct();
    EXPECT_EQ(text(), listed);
}

TEST_F(CentralCorrection, NoListChangesNothing) {
    central(2, {"house"});
    ce::UnmapWordList(&ce::BuildWordList());
    add('h', {});
    add('c', {{'c', 1000}, {'o', 1010}});
    word("use");
    correct();
    EXPECT_EQ(text(), "hcuse");
}

TEST(CentralWordTables, MembersByCharacter) {
    // Classes: 2 'c', 10 'k', 52 '0', 74 '-', 87 ',', 89 '.', 91 '/', 94 0x8A, 145 0xDF, 175 0xFE.
    struct Case {
        int k;
        bool relaxed, caseBySize, joinable;
    } cases[] = {
        {2, true, true, false},     {10, false, true, false}, {52, true, false, false},
        {74, true, false, false},   {87, true, false, true},  {89, true, false, false},
        {91, false, false, true},   {94, true, true, false},  {145, false, false, false},
        {175, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ce::RelaxedCorrectionClasses()[c.k] != 0, c.relaxed) << c.k;
        EXPECT_EQ(ce::CaseBySizeClasses()[c.k] != 0, c.caseBySize) << c.k;
        EXPECT_EQ(ce::JoinableMarkClasses()[c.k] != 0, c.joinable) << c.k;
    }
    int relaxed = 0, bySize = 0, joinable = 0;
    for (int k = 0; k < ce::kWordClassCount; ++k) {
        relaxed += ce::RelaxedCorrectionClasses()[k] != 0;
        bySize += ce::CaseBySizeClasses()[k] != 0;
        joinable += ce::JoinableMarkClasses()[k] != 0;
    }
    EXPECT_EQ(relaxed, 28 + 25);
    EXPECT_EQ(bySize, 18 + 34);
    EXPECT_EQ(joinable, 20);
}

}  // namespace
}  // namespace alphaline
