// Word correction from the glyphs' own candidates, and the case unification of listed words.
#include <gtest/gtest.h>

#include "alphaline/line_geometry.h"
#include "alphaline/word_passes.h"
#include "pass_fixture.h"

namespace alphaline {
namespace {

using testing::PassTest;

class WordCorrection : public PassTest {
  protected:
    // The italic flag decides whether a solidus belongs to the word, so the tests leave it at 0
    // unless they are about that.
    void correct(std::uint8_t italic = 0) { CorrectWordsByLexicon(group_, &pool_, &context_, italic, 1); }
};

TEST_F(WordCorrection, OneDoubtfulGlyphTakesTheCandidateThatMakesAListedWord) {
    english({"house", "cat"});
    add('h', {});
    // The listed word needs the third candidate: the capital in second place gives no other word,
    // so the search must go on past it to the o, 100 above the best.
    add('c', {{'c', 1000}, {'C', 1010}, {'o', 1100}});
    word("use");
    add(' ', {});
    word("cat");
    correct();
    EXPECT_EQ(text(), "house cat");
}

TEST_F(WordCorrection, OnlyOneGlyphOfAWordChanges) {
    // "house" is two changes away, c to o and c to e. Neither change alone gives a listed word, so
    // both glyphs stay, although each margin is the 100 that is accepted elsewhere.
    english({"house"});
    add('h', {});
    add('c', {{'c', 1000}, {'o', 1100}});
    word("us");
    add('c', {{'c', 1000}, {'e', 1100}});
    correct();
    EXPECT_EQ(text(), "hcusc");
}

TEST_F(WordCorrection, WordsOutsideItsRangeAreLeftAlone) {
    english({"aibz", "abcdefghijklmnopqrstuvwxy"});
    struct Case {
        const char* word;
        char doubtful;
        char alternative;
    } cases[] = {{"a1b2", '1', 'i'}, {"abcdefghijklmnopqrstuvwxc", 'c', 'y'}};
    // The alternatives lie only 50 above the best, so a wide margin is not what keeps these words.
    // In the 25-letter one, changing the last c to y alone would give the listed word.
    for (const Case& c : cases) {
        resetLine();
        const std::string w = c.word;
        for (std::size_t i = 0; i < w.size(); ++i) {
            if (w[i] == c.doubtful)
                add(w[i], {{w[i], 1000}, {c.alternative, 1050}});
            else
                add(w[i], {});
        }
        correct();
        EXPECT_EQ(text(), w);
    }
}

TEST_F(WordCorrection, ATrailingSymbolMayBeTheLastLetter) {
    english({"hall"});
    word("hal");
    // The l is 100 above the mark and is taken; the next test puts it 300 above, and the mark
    // stays.
    add('!', {{'!', 1000}, {'l', 1100}});
    correct();
    EXPECT_EQ(text(), "hall");
}

TEST_F(WordCorrection, ATrailingSymbolWithAWideMarginStays) {
    english({"hall"});
    word("hal");
    add('!', {{'!', 1000}, {'l', 1300}});
    correct();
    EXPECT_EQ(text(), "hal!");
}

// A trailing mark whose letter candidate misfits its zones: a punctuation reading lets the letter be tried
// unless the build's tables say otherwise.
TEST_F(WordCorrection, APunctuationReadingMayTryAMisfittingLetter) {
    for (bool tries : {true, false}) {
        SCOPED_TRACE(tries);
        resetLine();
        english({"hall"});
        // Profile and pass tables are both copied, so the changed switch does not reach the
        // build's shared tables.
        Profile profile = *context_.profile;
        PassTables passes = *profile.passes;
        passes.punctuationTriesMisfits = tries;
        profile.passes = &passes;
        context_.profile = &profile;
        word("hal");
        ComponentRecord* mark = add('!', {{'!', 1000}, {'l', 1100}});
        mark->zoneFlags = kTinyMark | kLow;  // a dot's zones: no "l" fits them
        mark->zoneState = 2;
        correct();
        EXPECT_EQ(text(), tries ? "hall" : "hal!");
        // The context points at a profile that lives only for this turn of the loop, so it must be
        // set back before the turn ends.
        context_.profile = &english::BuildProfile();
    }
}

TEST_F(WordCorrection, ASolidusOnAnItalicLineJoinsTheWord) {
    // "and" and "or" are listed as well, so the result shows that the italic line treats "and/or"
    // as one word and does not stop at a listed part.
    english({"and", "or", "andior"});
    word("and");
    add('/', {{'/', 1000}, {'i', 1500}});
    word("or");
    ComponentRecord *first = nullptr, *next = nullptr;
    char text[32];
    // The last argument is the italic flag. With 1 the word runs through the solidus to the end of
    // the line, which leaves next null; with 0 it stops before the solidus.
    ExtractNextWord(&context_, group_->firstChild, &first, &next, text, 1);
    EXPECT_STREQ(text, "and/or");
    EXPECT_EQ(next, nullptr);
    ExtractNextWord(&context_, group_->firstChild, &first, &next, text, 0);
    EXPECT_STREQ(text, "and");
    // On the italic line the solidus is corrected as any letter below 2300.
    correct(1);
    // The i lies 500 above the solidus, farther than the 300 that kept the exclamation mark in its
    // place, and is still taken. The local buffer hides the fixture's text(), hence this->.
    EXPECT_EQ(this->text(), "andior");
}

// A word after two dashes is an option name, which no list holds: it stays as read. After one dash (inside a
// word, or a compound's end after a space) or a space the word is corrected.
TEST_F(WordCorrection, AnOptionNameAfterItsDashesStaysAsRead) {
    english({"dara"});
    struct Case {
        const char* before;
        const char* read;
    } cases[] = {{"a --", "a --data"}, {"--", "--data"}, {"e--", "e--data"}, {"a -", "a -dara"},
                 {"-", "-dara"},       {"e-", "e-dara"}, {"a ", "a dara"},   {"", "dara"}};
    for (const Case& c : cases) {
        resetLine();
        for (const char* b = c.before; *b; ++b)
            add(*b, {});
        add('d', {});
        add('a', {});
        // The r is only 50 above the t and "dara" is listed, so what stands before the word is the
        // only thing that decides between the rows.
        add('t', {{'t', 1000}, {'r', 1050}});
        add('a', {});
        correct();
        EXPECT_EQ(text(), c.read) << '"' << c.before << '"';
    }
}

TEST_F(WordCorrection, TheAlphanumericBuildLooksWordsUpInItsPlainList) {
    alphanumeric({"house"});
    add('h', {});
    add('c', {{'c', 1000}, {'o', 1100}});
    word("use");
    correct();
    EXPECT_EQ(text(), "house");
}

TEST_F(WordCorrection, NoWordListCorrectsNothing) {
    // Set by hand, because english(), which the other tests call, brings a word list with it. The
    // glyphs are those that become "house" when there is one.
    context_.profile = &english::BuildProfile();
    context_.state = &english::State();
    add('h', {});
    add('c', {{'c', 1000}, {'o', 1100}});
    word("use");
    correct();
    EXPECT_EQ(text(), "hcuse");
}

TEST_F(WordCorrection, ListedWordsGetOneCase) {
    english({"hello"});
    struct Case {
        const char* read;
        const char* unified;
    } cases[] = {{"HeLLO", "HELLO"}, {"HEllo", "Hello"}, {"HeLLo", "HeLLo"}, {"xYzW", "xYzW"}};
    for (const Case& c : cases) {
        resetLine();
        word(c.read);
        UnifyWordCase(&context_, group_, &pool_, 0, 1);
        EXPECT_EQ(text(), c.unified) << c.read;
    }
}

TEST_F(WordCorrection, TheOtherCaseIsPromotedWhenACandidate) {
    english({"hello"});
    add('H', {});
    // The E stands third, behind an unrelated x, so the other case has to be searched for among
    // all candidates and not just in second place.
    add('e', {{'e', 500}, {'x', 900}, {'E', 700}});
    word("LLO");
    UnifyWordCase(&context_, group_, &pool_, 0, 1);
    EXPECT_EQ(text(), "HELLO");
    ComponentRecord* e = group_->firstChild->next;
    // The promoted candidate brings its own distance along, 700 and not the e's 500, and none is
    // added or dropped.
    EXPECT_EQ(e->distances[0], 700);
    EXPECT_EQ(e->candidateCount, 3);
}

}  // namespace
}  // namespace alphaline
