// The Western European word passes on codes over scripted lines: the word-break test, the suggestions
// (fiir, the first word of a line, a closing hyphen), the split at a change of case and the split of
// run-together words.
#include <cstring>

#include "alphaline/line_geometry.h"
#include "alphaline_we/we_post_correction.h"
#include "we_line_fixture.h"

namespace alphaline::we {
namespace {

TEST(IsWordBreakChar, LettersDigitsAndOpeningMarksStayInAWord) {
    struct Case {
        std::uint16_t s, p, c, n;
        int breaks;
    } cases[] = {
        {3, 'a', 'b', 'c', 0},  {3, 0, '7', 0, 0},      {3, 'a', 0xE9, 'b', 0},   {3, 'a', '(', 'b', 0},
        {3, 'a', '/', 'b', 0},  {3, 'a', '\\', 'b', 0}, {3, 'a', ')', 'b', 1},    {3, 'a', '-', 'b', 1},
        {3, 'a', ' ', 'b', 1},  {3, 'l', '\'', 'h', 1}, {2, 'l', '\'', 'h', 0},   {2, ' ', '\'', 'h', 1},
        {2, 'l', '\'', ' ', 1}, {2, 'l', '\'', 0, 1},   {2, 0xC9, '\'', 0xE9, 0}, {2, '9', '\'', 'h', 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsWordBreakChar(c.s, c.p, c.c, c.n), c.breaks) << char(c.p) << char(c.c) << char(c.n);
}

class WordPasses : public CodeLine {};

TEST_F(WordPasses, FiirBecomesFuerWithTheTwoIJoined) {
    lists(3, {"haus"});
    WordSuggestion list[kMaxSuggestions];
    std::int32_t n = 0;
    for (const char* w : {"fiir", "Fiir"}) {
        ASSERT_EQ(SuggestWords(3, w, list, &n), 1) << w;
        ASSERT_EQ(n, 1);
        EXPECT_STREQ(list[0].text, "f\xFCr");
        ASSERT_EQ(list[0].editCount, 1);
        EXPECT_EQ(list[0].edits[0].position, 1);
        EXPECT_EQ(list[0].edits[0].operation, 12);
    }
    EXPECT_EQ(SuggestFuer(2, "fiir", list, &n), 0);
    EXPECT_EQ(SuggestWords(3, "haus", list, &n), 0);
    EXPECT_EQ(SuggestWords(3, std::string(41, 'q').c_str(), list, &n), -1);

    line("fiir");
    CorrectWordsBySuggestions(group_, &pool_, 3);
    EXPECT_EQ(text(), "f\xFCr");
    EXPECT_EQ(count(), 3);
    EXPECT_EQ(group_->firstChild->next->xMax, 15);  // the joint glyph spans both i
}

TEST_F(WordPasses, NoListNoSuggestion) {
    WordSuggestion list[kMaxSuggestions];
    std::int32_t count = 5;
    EXPECT_EQ(SuggestWords(3, "fiir", list, &count), -1);
    EXPECT_EQ(count, 0);
}

TEST_F(WordPasses, SuggestionsSkipTheLineFirstShortWordAndAClosingHyphen) {
    struct Case {
        std::uint16_t s;
        const char* read;
        const char* expected;
    } cases[] = {
        {3, "rct rct", "rct ret"},    // the first word of 3 letters is never corrected
        {3, "rcts rct", "rets ret"},  // from 4 letters on it is
        {3, "rct", "ret"},            // a word that ends the line is corrected from 2 letters on
        {3, "rcts rct-", "rets rct-"},
        {2, "I'homme", "l'homme"},  // French: I before an apostrophe reads as l
        {3, "I'homme", "I'homme"},
    };
    for (const Case& c : cases) {
        freshLine();
        lists(c.s, {"ret", "rets", "homme"});
        line(c.read);
        secondCandidate('c', 'e');  // a misread e
        CorrectWordsBySuggestions(group_, &pool_, c.s);
        EXPECT_EQ(text(), c.expected) << c.read;
    }
}

// A suggestion rewrites a glyph only as far as the glyph allows: one read well changes into a letter among
// its own candidates only, and is cut into two letters only where it stands for a ligature the tables
// teach as one letter (fi read h). An unlisted word (a name, a word the list lacks) stays as read where the
// glyphs say so, rather than turning into a listed look-alike (mens into meris).
TEST_F(WordPasses, SuggestionsRewriteOnlyWhatTheGlyphsAllow) {
    struct Case {
        const char* read;
        std::vector<std::string> listed;
        char glyph;              // the glyph the case sets up
        char second;             // its second candidate (0: none)
        std::uint16_t distance;  // its best distance (0: read well, as the line draws it)
        const char* expected;
    } cases[] = {
        {"mens", {"meris"}, 'n', 0, 0, "mens"},      // n read well: not cut into r and i
        {"mens", {"meris"}, 'n', 0, 2500, "meris"},  // n read poorly: two letters that touch
        {"hle", {"file"}, 'h', 0, 0, "file"},        // the fi ligature, taught as h
        {"Helena", {"Heleria"}, 'n', 0, 0, "Helena"},
        {"rost", {"rast"}, 'o', 0, 0, "rost"},            // o read well without a among its candidates
        {"rost", {"rast"}, 'o', 'a', 0, "rast"},          // a is its second reading
        {"rost", {"rast"}, 'o', 0, 2500, "rast"},         // o read poorly
        {"rost", {"rast", "rust"}, 'o', 'u', 0, "rust"},  // the first listed spelling the glyph allows
    };
    for (const Case& c : cases) {
        freshLine();
        lists(3, c.listed);
        line(c.read);
        if (c.second) secondCandidate(c.glyph, c.second);
        if (c.distance) readPoorly(c.glyph, c.distance);
        CorrectWordsBySuggestions(group_, &pool_, 3);
        EXPECT_EQ(text(), c.expected) << c.read << " " << c.glyph << " " << c.distance;
    }
}

// A well-read plain letter takes an accent only when it has ink above the x-height, where the accent
// would stand (clusters read clústers).
TEST_F(WordPasses, SuggestionsGiveAnAccentOnlyToAGlyphWithInkAbove) {
    struct Case {
        std::uint16_t zoneFlags;  // the u's
        std::uint16_t distance;   // its best distance (0: read well)
        const char* expected;
    } cases[] = {
        {kXHeight, 0, "clusters"},
        {kXHeight | kTopZone, 0, "cl\xFAsters"},
        {kXHeight, 2500, "cl\xFAsters"},  // read poorly: the accent may have been lost
    };
    for (const Case& c : cases) {
        freshLine();
        lists(6, {"clústers"});
        line("clusters");
        secondCandidate('u', '\xFA');
        if (c.distance) readPoorly('u', c.distance);
        for (ComponentRecord* g = group_->firstChild; g; g = g->next)
            if (g->candidates[0] == 'u') g->zoneFlags = c.zoneFlags;
        CorrectWordsBySuggestions(group_, &pool_, 6);
        EXPECT_EQ(text(), c.expected) << c.zoneFlags << " " << c.distance;
    }
}

TEST_F(WordPasses, CaseChangeSplitsAtAWordGap) {
    lists(3, {"zz"});
    struct Case {
        const char* read;
        int gap;  // before the capital
        std::uint8_t italic;
        const char* expected;
    } cases[] = {
        {"wordAb", 9, 0, "word Ab"},     {"wordAb", 8, 0, "wordAb"}, {"wordAb", 7, 1, "word Ab"},
        {"wordAb", 6, 1, "wordAb"},      {"wordA", 20, 0, "wordA"},  // the line's last glyph is never split
        {"wordAb,x", 9, 0, "word Ab,x"},
    };
    for (const Case& c : cases) {
        freshLine();
        std::vector<int> gaps(std::strlen(c.read), 1);
        gaps[3] = c.gap;
        lineWithGaps(c.read, gaps);
        SplitWordsAtCaseChange(group_, &pool_, c.italic, 3, 10);
        EXPECT_EQ(text(), c.expected) << c.read << " " << c.gap;
    }
}

TEST_F(WordPasses, RunTogetherWordsSplitIntoListedOnes) {
    struct Case {
        std::uint16_t s;
        std::vector<std::string> listed;
        const char* read;
        std::vector<int> gaps;
        std::uint8_t italic;
        const char* expected;
    } cases[] = {
        {6, {"casa"}, "ycasa", {2, 1, 1, 1}, 0, "y casa"},
        {6, {"casa"}, "ycasa", {1, 1, 1, 1}, 0, "ycasa"},
        {6, {"casa"}, "ycasa", {1, 1, 1, 1}, 1, "y casa"},
        {9, {"huset"}, "huseti", {1, 1, 1, 1, 1}, 0, "huset i"},
        {6,
         {"casa", "grande", "bonita"},
         "casagrandebonita",
         {1, 1, 1, 3, 1, 1, 1, 1, 1, 3, 1, 1, 1, 1, 1},
         0,
         "casa grande bonita"},
        // The widest gap: refused unless it is above 0.8 of the word gap.
        {6, {"casa", "grande"}, "casagrande", {1, 1, 1, 9, 1, 1, 1, 1, 1}, 0, "casa grande"},
        {6, {"casa", "grande"}, "casagrande", {1, 1, 1, 8, 1, 1, 1, 1, 1}, 0, "casagrande"},
        {2, {"homme"}, "l'homme", {9, 9, 1, 1, 1, 1}, 0, "l'homme"},
        // Danish af apart from the rest by a column, and i by two, as the Norwegian i.
        {10, {"plugin"}, "afplugin", {1, 1, 1, 1, 1, 1, 1}, 0, "af plugin"},
        {10, {"plugin"}, "afplugin", {1, 0, 1, 1, 1, 1, 1}, 0, "afplugin"},
        {10, {"plugin"}, "Afplugin", {1, 1, 1, 1, 1, 1, 1}, 0, "Af plugin"},
        {10, {"forhold"}, "iforhold", {2, 1, 1, 1, 1, 1, 1}, 0, "i forhold"},
        {10, {"forhold"}, "iforhold", {1, 1, 1, 1, 1, 1, 1}, 0, "iforhold"},
    };
    for (const Case& c : cases) {
        freshLine();
        lists(c.s, c.listed);
        lineWithGaps(c.read, c.gaps);
        SplitRunTogetherWords(group_, &pool_, c.italic, c.s, 10);
        EXPECT_EQ(text(), c.expected) << c.read;
    }
}

// A word read only as a compound is parted at a word gap (10 columns here), not at a narrower one.
TEST_F(WordPasses, RunTogetherCompoundsPartAtAWordGap) {
    for (const int gap : {10, 9}) {
        freshLine();
        lists(10, {"ikke", "forbundet"}, {"forbundet"});
        lineWithGaps("ikkeforbundet", {1, 1, 1, gap, 1, 1, 1, 1, 1, 1, 1, 1});
        SplitRunTogetherWords(group_, &pool_, 0, 10, 10);
        EXPECT_EQ(text(), gap == 10 ? "ikke forbundet" : "ikkeforbundet") << gap;
    }
}

// A Danish, Norwegian or Dutch compound stays whole; unread as one, it is cut where its gaps are wider.
TEST_F(WordPasses, RunTogetherCompoundsStayWhole) {
    struct Case {
        std::uint16_t s;
        std::vector<std::string> listed, roots;
        const char* read;
        std::vector<int> wider;  // the gaps of 2 columns (after these characters); the others 1
        const char* expected;
    } cases[] = {
        {10,
         {"system", "pakke", "arkiverne"},
         {"pakke", "arkiverne"},
         "systempakkearkiverne",
         {5, 10},
         "systempakkearkiverne"},
        {10,
         {"system", "pakke", "arkiverne"},
         {"zzzz"},
         "systempakkearkiverne",
         {5, 10},
         "system pakke arkiverne"},
        {9, {"konfigurasjon", "data"}, {"data"}, "konfigurasjonsdata", {6, 13}, "konfigurasjonsdata"},
        {4,
         {"systeem", "pakket", "archief"},
         {"pakket", "archief"},
         "systeempakketarchief",
         {6, 12},
         "systeempakketarchief"},
        {4,
         {"systeem", "pakket", "archief"},
         {"zzzz"},
         "systeempakketarchief",
         {6, 12},
         "systeem pakket archief"},
    };
    for (const Case& c : cases) {
        freshLine();
        lists(c.s, c.listed, c.roots);
        std::vector<int> gaps(std::strlen(c.read) - 1, 1);
        for (int at : c.wider)
            gaps[static_cast<std::size_t>(at)] = 2;
        lineWithGaps(c.read, gaps);
        SplitRunTogetherWords(group_, &pool_, 0, c.s, 10);
        EXPECT_EQ(text(), c.expected) << c.s << " " << c.read;
    }
}

}  // namespace
}  // namespace alphaline::we
