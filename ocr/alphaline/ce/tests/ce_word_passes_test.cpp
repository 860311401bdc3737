// The Central European word passes: suggestions from the build's confusion tables and their edits on the
// glyphs, the letter case of listed words, and the splits and joins after the code mapping.
#include <gtest/gtest.h>

#include <cstring>

#include "alphaline/second_words.h"
#include "alphaline_ce/ce_word_check.h"
#include "alphaline_ce/ce_word_passes.h"
#include "second_pass_fixture.h"

namespace alphaline {
namespace {

class CentralWordPasses : public testing::SecondPassTest {
  protected:
    std::int32_t suggest(const char* word) {
        std::memset(list_, 0, sizeof list_);
        count_ = 0;
        return SuggestSecondWords(&context_, ce::WordSpec(), word, list_, &count_);
    }
    WordSuggestion list_[kMaxSuggestions];
    std::int32_t count_ = 0;
};

TEST_F(CentralWordPasses, SuggestionsFromTheConfusionTables) {
    central(2, {"man", "mary"});
    EXPECT_EQ(suggest("rnan"), 1);
    ASSERT_EQ(count_, 1);
    EXPECT_STREQ(list_[0].text, "man");
    EXPECT_EQ(list_[0].score, 0u);
    ASSERT_EQ(list_[0].editCount, 1);
    EXPECT_EQ(list_[0].edits[0].position, 0);
    EXPECT_EQ(list_[0].edits[0].operation, 12);

    EXPECT_EQ(suggest("Marv"), 2);
    ASSERT_GE(count_, 1);
    EXPECT_STREQ(list_[0].text, "Mary");
    EXPECT_EQ(list_[0].score, 3u);
    ASSERT_EQ(list_[0].editCount, 1);
    EXPECT_EQ(list_[0].edits[0].position, 3);
    EXPECT_EQ(list_[0].edits[0].operation, 11);

    EXPECT_EQ(suggest("man"), 0);
    EXPECT_EQ(suggest("qqqq"), -3);
    EXPECT_EQ(suggest(std::string(37, 'o').c_str()), -2);
}

TEST_F(CentralWordPasses, OneSubstitutionPerFourLettersUpToThree) {
    // o stands for a in the one-for-one table: the listed word needs as many changes as it has o's.
    struct Case {
        const char* read;
        const char* listed;
        bool found;
    };
    const Case cases[] = {
        {"ooaaaaa", "aaaaaaa", false},            // 7 letters: one change
        {"ooaaaaaa", "aaaaaaaa", true},           // 8 letters: two
        {"oooaaaaaaaa", "aaaaaaaaaaa", false},    // 11 letters: two
        {"oooaaaaaaaaa", "aaaaaaaaaaaa", true},   // 12 letters: three
        {"ooooaaaaaaaa", "aaaaaaaaaaaa", false},  // never more than three
    };
    for (const Case& c : cases) {
        central(2, {c.listed});
        suggest(c.read);
        bool found = false;
        for (int i = 0; i < count_; ++i)
            found |= std::strcmp(list_[i].text, c.listed) == 0;
        EXPECT_EQ(found, c.found) << c.read;
        ce::ReleaseLineRecognizer();
    }
}

TEST_F(CentralWordPasses, NoListGivesNoSuggestion) {
    central(2, {"man"});
    ce::ReleaseLineRecognizer();
    EXPECT_EQ(suggest("rnan"), -1);
}

TEST_F(CentralWordPasses, ATwoForOneRewriteJoinsTheGlyphs) {
    central(2, {"man"});
    add('r', {}, 0, 5);
    add('n', {}, 2, 7);
    add('a', {});
    add('n', {});
    CorrectWordsBySuggestions(&context_, ce::WordSpec(), group_, &pool_);
    EXPECT_EQ(text(), "man");
    ASSERT_EQ(count(), 3);
    EXPECT_EQ(group_->firstChild->xMin, 0);
    EXPECT_EQ(group_->firstChild->xMax, 11);  // both boxes
}

// An option name after its two dashes ("--rnan") is not rewritten into a listed word; after one dash or a
// space it is.
TEST_F(CentralWordPasses, AnOptionNameTakesNoSuggestion) {
    central(2, {"man"});
    struct Case {
        const char* before;
        const char* read;
    } cases[] = {{"a --", "a --rnan"}, {"--", "--rnan"}, {"a -", "a -man"}, {"e-", "e-man"}, {"a ", "a man"}};
    for (const Case& c : cases) {
        resetLine();
        for (const char* b = c.before; *b; ++b)
            add(*b, {});
        word("rnan");
        CorrectWordsBySuggestions(&context_, ce::WordSpec(), group_, &pool_);
        EXPECT_EQ(text(), c.read) << '"' << c.before << '"';
    }
}

// The tables reach the listed maori from Moon (o read for a, n for ri). A well-read glyph changes only into
// a letter among its candidates, and is not cut into two letters: a well-read Moon stays.
TEST_F(CentralWordPasses, AWellReadGlyphChangesOnlyIntoItsCandidates) {
    central(2, {"maori"});
    const std::uint16_t well = 500, poorly = 3000;
    struct Case {
        std::uint16_t o, n;
        bool aAmongCandidates;
        const char* read;
    } cases[] = {{well, well, false, "Moon"},
                 {poorly, well, false, "Moon"},
                 {well, poorly, false, "Moon"},
                 {poorly, poorly, false, "Maori"},
                 {well, poorly, true, "Maori"}};
    for (const Case& c : cases) {
        resetLine();
        add('M', {});
        if (c.aAmongCandidates)
            add('o', {{'o', c.o}, {'a', static_cast<std::uint16_t>(c.o + 300)}});
        else
            add('o', {{'o', c.o}});
        add('o', {{'o', well}});
        add('n', {{'n', c.n}});
        CorrectWordsBySuggestions(&context_, ce::WordSpec(), group_, &pool_);
        EXPECT_EQ(text(), c.read) << c.o << " " << c.n << " " << c.aAmongCandidates;
    }
}

TEST_F(CentralWordPasses, EditsStopWhereTheStoredSuggestionEnds) {
    central(2, {"man"});
    for (int i = 0; i < 36; ++i)
        add('o', {});
    WordSuggestion s{};
    std::memset(s.text, 'a', 31);
    s.edits[0] = {30, 21};  // would write s[30] and s[31]
    s.edits[1] = {33, 11};
    s.editCount = 2;
    ApplySuggestionEdits(&context_, &pool_, group_->firstChild, 36, s);
    EXPECT_EQ(text(), std::string(36, 'o'));
    s.edits[0] = {30, 11};
    s.editCount = 1;
    ApplySuggestionEdits(&context_, &pool_, group_->firstChild, 36, s);
    EXPECT_EQ(text(), std::string(30, 'o') + "a" + std::string(5, 'o'));
}

TEST_F(CentralWordPasses, ListedWordsTakeTheCaseOfMostLetters) {
    struct Case {
        const char* read;
        const char* after;
    };
    const Case cases[] = {
        {"ABcD", "ABCD"}, {"HeLlo", "Hello"}, {"hELLo", "HELLO"}, {"aBcDe", "aBcDe"}, {"ABc", "ABc"}};
    for (const Case& c : cases) {
        resetLine();
        central(2, {"abcd", "hello", "abc", "abcde"});
        for (const char* p = c.read; *p; ++p) {
            const char other = static_cast<char>(*p ^ 0x20);
            add(*p, {{*p, 500}, {other, 600}});
        }
        ce::NormalizeLetterCase(args());
        EXPECT_EQ(text(), c.after) << c.read;
        ce::ReleaseLineRecognizer();
    }
}

TEST_F(CentralWordPasses, ALetterWhoseCasesDifferBySizeTakesTheCaseOfItsHeight) {
    // Hungarian "vagy" read with a capital V at the x-height (10 rows) beside a capital's height (14 rows).
    struct Case {
        char read;
        int height;
        char after;
    };
    // A tall v stays small beside the small a, whose shape shows its case.
    const Case cases[] = {{'V', 10, 'v'}, {'V', 14, 'V'}, {'v', 14, 'v'}, {'v', 10, 'v'}};
    for (const Case& c : cases) {
        resetLine();
        central(3, {});
        ComponentRecord* g =
            add(c.read, {{c.read, 900}, {static_cast<char>(c.read ^ 0x20), 950}}, 2, 8, 0, c.height - 1);
        for (const char* r = "agy Az"; *r; ++r)
            add(*r, {}, 2, 8, *r == 'g' || *r == 'y' ? -4 : 0, *r == 'A' ? 13 : 9);
        ce::NormalizeLetterCase(args());
        EXPECT_EQ(static_cast<char>(context_.profile->classToCode[g->candidates[0]]), c.after)
            << c.read << " " << c.height;
        ce::ReleaseLineRecognizer();
    }
}

TEST_F(CentralWordPasses, ACircumflexIWhoseStemStandsAtTheXHeightIsSmall) {
    // Romanian "\xEEn" read with a capital: n stands 10 rows high, A 14 rows; the glyph's bitmap holds a stem
    // and, above an empty row, a circumflex (rows count from the bottom).
    struct Case {
        const char* what;
        int stem;    // rows of the stem
        int accent;  // rows of the circumflex above one empty row (0: none)
        bool painted;
        char after;
    };
    const Case cases[] = {
        {"a stem at the x-height", 10, 3, true, '\xEE'},
        {"a stem at the capitals' height", 14, 3, true, '\xCE'},
        {"a circumflex that touches the stem", 13, 0, true, '\xCE'},
        {"no bitmap", 10, 3, false, '\xCE'},
    };
    for (const Case& c : cases) {
        resetLine();
        central(5, {});
        const int height = c.stem + (c.accent ? c.accent + 1 : 0);
        ComponentRecord* g = add('\xCE', {{'\xCE', 900}}, 2, 6, 0, height - 1);
        if (c.painted && c.accent)
            paint(g, {{{2, 0, 3, c.stem - 1}}, {{1, c.stem + 1, 4, height - 1}}});
        else if (c.painted)
            paint(g, {{{2, 0, 3, c.stem - 1}}});
        for (const char* r = "n Am"; *r; ++r)
            add(*r, {}, 2, 8, 0, *r == 'A' ? 13 : 9);
        ce::NormalizeLetterCase(args());
        EXPECT_EQ(static_cast<char>(context_.profile->classToCode[g->candidates[0]]), c.after) << c.what;
        ce::ReleaseLineRecognizer();
    }
}

TEST_F(CentralWordPasses, ACaronLetterTakesTheCaseOfItsBody) {
    // Slovak: n stands 10 rows high, A 14 rows; the glyph's bitmap holds a body and, above an empty row, a
    // caron. Č š ž and their small letters share their shapes.
    struct Case {
        char read;
        int body;
        char after;
    };
    const Case cases[] = {{'\xE8', 14, '\xC8'}, {'\xE8', 10, '\xE8'}, {'\xC8', 10, '\xE8'},
                          {'\xC8', 14, '\xC8'}, {'\x9A', 14, '\x8A'}, {'\x8E', 10, '\x9E'}};
    for (const Case& c : cases) {
        resetLine();
        central(7, {});
        const int height = c.body + 4;
        ComponentRecord* g = add(c.read, {{c.read, 900}}, 2, 6, 0, height - 1);
        paint(g, {{{1, 0, 4, c.body - 1}}, {{1, c.body + 1, 4, height - 1}}});
        for (const char* r = "n Am"; *r; ++r)
            add(*r, {}, 2, 8, 0, *r == 'A' ? 13 : 9);
        ce::NormalizeLetterCase(args());
        EXPECT_EQ(static_cast<char>(context_.profile->classToCode[g->candidates[0]]), c.after)
            << static_cast<int>(static_cast<unsigned char>(c.read)) << " " << c.body;
        ce::ReleaseLineRecognizer();
    }
}

TEST_F(CentralWordPasses, ALigatureReadAsHIsSpeltOut) {
    // Glyphs drawn at 24 pt and read as h, beside a drawn n and d that give the line's x-height and
    // ascenders; the faces join f to the i or l after it.
    struct Case {
        const char* drawn;
        const char* family;
        int italic;
        const char* after;
    };
    const Case cases[] = {
        {"fi", "EB Garamond", 0, "fi"}, {"fl", "EB Garamond", 0, "fl"},   {"fi", "TeX Gyre Termes", 0, "fi"},
        {"h", "EB Garamond", 0, "h"},   {"h", "TeX Gyre Termes", 0, "h"}, {"h", "Open Sans", 0, "h"},
        {"fi", "EB Garamond", 1, "h"},  // a slanted line is left as read
    };
    for (const Case& c : cases) {
        resetLine();
        central(5, {});
        ASSERT_NE(addDrawn("n", c.family, 24, {{'n', 500}}), nullptr);
        add(' ', {});
        ASSERT_NE(addDrawn(c.drawn, c.family, 24, {{'h', 900}}), nullptr);
        add(' ', {});
        ASSERT_NE(addDrawn("d", c.family, 24, {{'d', 500}}), nullptr);
        ce::SpellOutLigatures(args(static_cast<std::uint8_t>(c.italic)));
        EXPECT_EQ(text(), std::string("n ") + c.after + " d") << c.drawn << " in " << c.family;
        ce::ReleaseLineRecognizer();
    }
}

TEST_F(CentralWordPasses, ACapitalBeyondAsciiBetweenSmallLettersIsLowered) {
    central(2, {});
    add('a', {});
    add('\x8C', {{'\x8C', 1000}, {'\x9C', 1100}});  // Ś, ś second
    add('a', {});
    ce::NormalizeLetterCase(args());
    EXPECT_EQ(text(),
              "a\x9C"
              "a");
}

TEST_F(CentralWordPasses, ACaseChangeWithAWideGapGetsASpace) {
    // Gaps of 3 and 4 columns between the boxes (the add gap counts the empty columns).
    for (int gap : {2, 3}) {
        resetLine();
        central(2, {});
        ce::State().wordGapThreshold = 4;
        add('a', {}, gap);
        add('B', {});
        mapToCodes();
        ce::SplitWordsAfterMapping(args());
        EXPECT_EQ(codeText(), gap == 2 ? "aB" : "a B") << gap;
        ce::ReleaseLineRecognizer();
    }
}

TEST_F(CentralWordPasses, PolishLinesSplitALeadingI) {
    for (std::uint16_t sub : {2, 6}) {
        resetLine();
        central(sub, {"kot"});
        word("ikot");
        mapToCodes();
        ce::SplitWordsAfterMapping(args());
        EXPECT_EQ(codeText(), sub == 2 ? "i kot" : "ikot") << sub;
        ce::ReleaseLineRecognizer();
    }
}

TEST_F(CentralWordPasses, QuotationMarkPiecesBecomeTheCodePagesMarks) {
    // The classifier reads the low mark as two commas and the closing one as two apostrophes; the page
    // took them for four characters. `|` is a space, `:` a blank of 10 columns after a piece 3 wide.
    struct Case {
        std::uint16_t sub;
        const char* read;
        const char* after;
    };
    const Case cases[] = {
        {2, ",,tak''", "\x84tak\x94"},  // Polish closes with the right mark
        {6, ",,tak''", "\x84tak\x93"},  // Czech with the left one
        {7, ",,tak``", "\x84tak\x93"},  // grave accents closing a mark opened
        {7, ",,tak\"", "\x84tak\x93"},  // a closing mark read whole
        {2, "tak''", "tak\""},          // nothing opened: the ASCII double quote
        {2, "tak``", "tak``"},          // grave accents alone stay
        {2, "tak\"", "tak\""},          // and so does a double quote
        {2, "a,|,b", "a, ,b"},          // a space between: two commas
        {2, "a,:,b", "a,,b"},           // too far apart
        {2, ",,a'' ,,b''",
         "\x84"
         "a\x94 \x84"
         "b\x94"},  // each mark closes once
    };
    for (const Case& c : cases) {
        resetLine();
        central(c.sub, {});
        for (const char* p = c.read; *p; ++p) {
            if (*p == ':') continue;
            const bool piece = *p == ',' || *p == '\'' || *p == '`';
            const int gapAfter = p[1] == ':' ? 10 : 1;  // blank columns; 10 > 3 x 3
            add(*p == '|' ? ' ' : *p, {}, gapAfter, piece ? 3 : 8);
        }
        mapToCodes();
        ce::JoinDoubleQuotationMarks(group_, &pool_, c.sub);
        EXPECT_EQ(codeText(), c.after) << c.read << " in " << c.sub;
        ce::ReleaseLineRecognizer();
    }
}

TEST_F(CentralWordPasses, CaronsReadAsApostrophesJoinTheirLetters) {
    // Letters 8 x 20, the mark 3 wide on the letter's top 7 rows; `:` widens the blank after a letter from
    // 1 to 5 columns (5 > 20 / 12), `,` stands for a mark set down by the letter's middle.
    struct Case {
        std::uint16_t sub;
        const char* read;
        const char* after;
    };
    const Case cases[] = {
        {7, "vel'ko", "ve\xBEko"},   // Slovak l with caron
        {7, "L'ubo", "\xBCubo"},     // and its capital
        {7, "byt'", "by\x9D"},       // t with caron at the word's end
        {6, "chut'", "chu\x9D"},     // Czech t with caron
        {6, "ked'", "ke\xEF"},       // d with caron
        {6, "vel'ko", "vel'ko"},     // Czech has no l with caron
        {2, "byt'", "byt'"},         // nor Polish a t with caron
        {7, "format:'", "format'"},  // an apostrophe a side bearing away
        {7, "byt,", "byt'"},         // a mark down by the letter's middle
        {7, "solid''", "solid\""},   // the pieces of a double quotation mark
    };
    for (const Case& c : cases) {
        resetLine();
        central(c.sub, {});
        for (const char* p = c.read; *p; ++p) {
            if (*p == ':') continue;
            const int gap = p[1] == ':' ? 5 : 1;
            if (*p == '\'')
                add('\'', {}, gap, 3, 13, 19);
            else if (*p == ',')
                add('\'', {}, gap, 3, 6, 12);
            else
                add(*p, {}, gap);
        }
        mapToCodes();
        ce::JoinCaronsReadAsApostrophes(group_, &pool_, c.sub);
        ce::JoinDoubleQuotationMarks(group_, &pool_, c.sub);
        EXPECT_EQ(codeText(), c.after) << c.read << " in " << c.sub;
        ce::ReleaseLineRecognizer();
    }
}

TEST_F(CentralWordPasses, TheWordCorrectionTablesAreTheProfiles) {
    const Profile& p = ce::BuildTables().profile;
    ASSERT_NE(p.passes, nullptr);
    EXPECT_EQ(p.passes->relaxedCorrection, ce::RelaxedCorrectionClasses());
    EXPECT_EQ(p.passes->caseAlike, ce::CaseBySizeClasses());
    EXPECT_EQ(p.passes->trailingSymbol, ce::JoinableMarkClasses());
    EXPECT_EQ(p.passes->wordTextLimit, 31);
    EXPECT_EQ(p.passes->correctableLength, 30);
    EXPECT_EQ(p.passes->zoneDistanceBound, 2100);
}

}  // namespace
}  // namespace alphaline
