// The English build's last passes, on glyphs that carry codes: spaces at case changes and between
// run-together words, and symbols that stand for letters or digits.
#include <gtest/gtest.h>

#include "alphaline/classifier.h"
#include "alphaline/post_correction.h"
#include "pass_fixture.h"

namespace alphaline {
namespace {

using testing::PassTest;

// Checks the passes that run on a line after its class numbers have been turned into character
// codes. The fixture starts the English build over a small word list, line() lays out glyphs with
// chosen gaps and maps them to codes, a pass edits the group, and codes() reads the result back.
// The mapping has to come before the pass, and codes() takes the first candidate as a character
// without a class lookup. Each case starts from resetLine(), while the build and its words stay
// loaded.
class PostCorrection : public PassTest {
  protected:
    void SetUp() override {
        PassTest::SetUp();
        english({"hello", "world", "the", "of", "quick", "brown", "could", "cat", "at", "some", "thing"});
        english::State().wordGapThreshold = 10;
    }
    // Glyphs of `text` with the gaps after each (the next x-min minus this x-max; default 1), their classes
    // turned into codes.
    void line(const std::string& text, std::vector<int> gaps = {}) {
        // add() takes the number of blank columns, one less than the gap given here: a glyph
        // ending at column 7 and the next starting at 8 have gap 1 and no blank column.
        for (std::size_t i = 0; i < text.size(); ++i)
            add(text[i], {}, (i < gaps.size() ? gaps[i] : 1) - 1);
        MapClassesToCodes(*context_.profile, group_);
    }
    std::string codes() const {
        std::string s;
        for (const ComponentRecord* c = group_->firstChild; c; c = c->next)
            s += c->space ? ' ' : static_cast<char>(c->candidates[0]);
        return s;
    }
};

TEST_F(PostCorrection, ACaseChangeWithAWideGapStartsAWord) {
    struct Case {
        int gap;
        int italic;
        // With the word gap threshold at 10, upright text splits from a gap of 9 and italic text
        // already from 7.
        const char* result;
    } cases[] = {{9, 0, "hello World"}, {8, 0, "helloWorld"}, {7, 1, "hello World"}, {6, 1, "helloWorld"}};
    for (const Case& c : cases) {
        resetLine();
        line("helloWorld", {1, 1, 1, 1, c.gap});
        SplitWordsAtCaseChange(&context_, group_, &pool_, static_cast<std::uint8_t>(c.italic));
        EXPECT_EQ(codes(), c.result) << c.gap << " " << c.italic;
    }
}

TEST_F(PostCorrection, RunTogetherWordsAreSplitAtListedWords) {
    resetLine();
    line("ofthe", {1, 2});
    SplitRunTogetherWords(&context_, group_, &pool_, 1, 0);
    EXPECT_EQ(codes(), "of the");
    resetLine();
    // The same listed words with even gaps stay together: a dictionary match alone does not split,
    // the gap at the seam must also be wider than its neighbours.
    line("ofthe", {1, 1});
    SplitRunTogetherWords(&context_, group_, &pool_, 1, 0);
    EXPECT_EQ(codes(), "ofthe");
    resetLine();
    line("thequickbrown", {1, 1, 3, 1, 1, 1, 1, 3});  // 3 before quick and brown
    SplitRunTogetherWords(&context_, group_, &pool_, 1, 0);
    EXPECT_EQ(codes(), "the quick brown");
    resetLine();
    line("hello");  // listed: left whole
    SplitRunTogetherWords(&context_, group_, &pool_, 1, 0);
    EXPECT_EQ(codes(), "hello");
}

TEST_F(PostCorrection, BracketsThatStandForLetters) {
    struct Case {
        const char* read;
        const char* repaired;
    } cases[] = {{"(ould", "could"}, {"(at", "(at"}, {"Ehello", "[hello"}, {"(xyz", "(xyz"}};
    for (const Case& c : cases) {
        resetLine();
        line(c.read);
        // The pass returns 1 for unchanged lines such as "(at" too, so the result does not tell
        // whether anything was repaired. "(at" stays because "at" is listed, although "cat" is as
        // well.
        EXPECT_EQ(RepairSymbolMisreads(&context_, group_, &pool_, 1), 1);
        EXPECT_EQ(codes(), c.repaired) << c.read;
    }
}

TEST_F(PostCorrection, LettersInsideNumbersAreDigits) {
    struct Case {
        const char* read;
        const char* repaired;
    } cases[] = {{"$1O,5OO", "$10,500"}, {"1O-5O", "1O-5O"}, {"lO", "lO"},
                 {"SOS", "SOS"},         {"12Z", "122"},     {"2Z", "2Z"}};
    for (const Case& c : cases) {
        resetLine();
        line(c.read);
        RepairSymbolMisreads(&context_, group_, &pool_, 1);
        EXPECT_EQ(codes(), c.repaired) << c.read;
    }
}

TEST_F(PostCorrection, TwoRaisedApostrophesAreOneDoubleQuote) {
    ComponentRecord* a = add('\'', {}, 2, 3, 15, 19);
    ComponentRecord* b = add('\'', {}, 2, 3, 14, 19);
    // add() sets no zone flags, so the raised position is given by hand.
    a->zoneFlags = b->zoneFlags = 0x80;
    MapClassesToCodes(*context_.profile, group_);
    RepairSymbolMisreads(&context_, group_, &pool_, 1);
    ASSERT_EQ(count(), 1);
    EXPECT_EQ(a->candidates[0], '"');
    // The first record survives and takes in the second's box: columns 0 to 2 and 5 to 7 join to
    // end at 7, and the lower bound drops from 15 to 14.
    EXPECT_EQ(a->xMax, 7);
    EXPECT_EQ(a->yMin, 14);
}

}  // namespace
}  // namespace alphaline
