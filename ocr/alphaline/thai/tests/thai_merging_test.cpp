// The context pass over a classified Thai line: punctuation rules, re-ranking by the kind of the
// neighbours, the case rules, and the join of a parenthesis pair.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "alphaline/glyph_merging.h"
#include "thai_pass_fixture.h"

namespace alphaline::thai {
namespace {

// Runs MergeBrokenGlyphs over short scripted lines and checks what it leaves in the records. Each
// case resets the line, appends glyphs with ranked readings, in some tests paints their ink, then
// calls merge() once and reads the first candidate back. Readings, ink and masks must be in place
// before merge(), because the pass changes the records themselves. Rows count upward, so a mark on
// rows 14 to 19 sits high and one on rows 0 to 5 sits low.
class ThaiMergingTest : public ThaiPassTest {
  protected:
    bool merge(int italic = 0) {
        return MergeBrokenGlyphs(&context_, &pool_, group_, State().classType, 20, 10, italic);
    }
    // Records hold class numbers, not character codes, so an expected character is converted
    // before it is compared.
    static std::uint16_t k(char16_t code) { return ThaiCodeToClass(code); }
};

TEST_F(ThaiMergingTest, CommaRules) {
    struct Case {
        const char* name;
        int w, h;
        bool solid;
        std::uint16_t mask;
        std::vector<Reading> readings;
        char16_t best;
        std::uint16_t distance;
    };
    // Both dense dots start as a comma at 1000: a full stop 400 behind takes over with its own
    // 1400, one 600 behind does not. The raised comma turns into an apostrophe missing from its
    // readings, and gets distance 1.
    const Case cases[] = {
        {"a dense dot with a close full stop", 6, 6, true, 2, {{u",", 1000}, {u".", 1400}}, u'.', 1400},
        {"a dense dot with a far full stop", 6, 6, true, 2, {{u",", 1000}, {u".", 1600}}, u',', 1000},
        {"a thin raised comma", 3, 8, false, 0x80, {{u",", 500}, {u"x", 900}}, u'\'', 1},
        {"a thin comma on the line", 3, 8, false, 2, {{u",", 500}, {u"'", 900}}, u',', 500},
    };
    for (const Case& c : cases) {
        resetLine();
        ComponentRecord* r = add(c.readings, 2, c.w, 0, c.h - 1);
        r->zoneFlags = c.mask;
        // Box corners are inclusive and relative to the glyph: the solid dot fills all 36 cells,
        // the thin one inks only the middle of its three columns.
        if (c.solid)
            paint(r, {{0, 0, c.w - 1, c.h - 1}});
        else
            paint(r, {{1, 0, 1, c.h - 1}});
        ASSERT_TRUE(merge());
        EXPECT_EQ(best(r), k(c.best)) << c.name;
        EXPECT_EQ(r->distances[0], c.distance) << c.name;
    }
}

TEST_F(ThaiMergingTest, AShortDashIsAFullStopOutsideAddresses) {
    struct Case {
        std::u16string before;
        bool stop;
    };
    // Three w's or an at sign earlier in the word keep the dash; two w's are not enough.
    const Case cases[] = {{u"ab", true}, {u"www", false}, {u"a@b", false}, {u"ww", true}};
    for (const Case& c : cases) {
        resetLine();
        word(c.before);
        ComponentRecord* dash = add({{u"-", 500}, {u"x", 900}}, 2, 4, 0, 3);
        ASSERT_TRUE(merge());
        EXPECT_EQ(best(dash), k(c.stop ? u'.' : u'-')) << std::string(c.before.begin(), c.before.end());
        if (c.stop) {
            EXPECT_EQ(dash->distances[0], 1);
        }
    }
}

TEST_F(ThaiMergingTest, AParenthesisPairJoinsAndReadsAsZero) {
    struct Case {
        int gap;  // paper columns between the two
        bool joined;
    };
    // The joint glyph reads poorly: only a forced join (a gap of at most one column) takes it.
    const Case cases[] = {{0, true}, {2, false}};
    for (const Case& c : cases) {
        resetLine();
        // The reader gives this same answer for whatever trial image it is shown, so the gap alone
        // separates the two cases.
        script([](const std::uint8_t*, int, int) {
            return std::vector<Reading>{{u"D", 2500}, {u"0", 2600}, {u"O", 2900}};
        });
        // The gap comes after the glyph: with 0 the closing one starts at column 4, touching
        // columns 0 to 3; with 2 it starts at column 6.
        ComponentRecord* open = add({{u"(", 500}}, c.gap, 4);
        ComponentRecord* close = add({{u")", 500}}, 2, 4);
        paint(open, {{0, 0, 1, 19}});
        paint(close, {{2, 0, 3, 19}});
        const int right = close->xMax;
        ASSERT_TRUE(merge());
        EXPECT_EQ(count(), c.joined ? 1 : 2) << c.gap;
        if (!c.joined) continue;
        EXPECT_EQ(best(open), k('0')) << "the zero favoured by a tenth";
        // 2600 less a tenth is 2340, which passes the D at 2500; unfavoured, the zero would come
        // second.
        EXPECT_EQ(open->distances[0], 2340);
        EXPECT_EQ(open->xMax, right) << "the union box";
        EXPECT_EQ(open->skip, 1) << "joined";
    }
}

TEST_F(ThaiMergingTest, AColonOfFlatPiecesIsSaraA) {
    struct Case {
        int w;
        std::vector<std::array<int, 4>> dots;
        char16_t best;
    };
    // Sara a is 700 behind in both rows, so the shape decides: pieces 12 columns by 3 rows are
    // flat, pieces 4 by 3 remain dots.
    const Case cases[] = {
        {12, {{0, 0, 11, 2}, {0, 7, 11, 9}}, 0x0E30},
        {4, {{0, 0, 3, 2}, {0, 7, 3, 9}}, u':'},
    };
    for (const Case& c : cases) {
        resetLine();
        ComponentRecord* colon = add({{u":", 800}, {u"\u0E30", 1500}}, 2, c.w, 0, 9);
        paint(colon, {c.dots[0], c.dots[1]});
        ASSERT_TRUE(merge());
        EXPECT_EQ(best(colon), k(c.best)) << c.w;
    }
}

TEST_F(ThaiMergingTest, ALowApostropheAfterALetterIsAStroke) {
    struct Case {
        int yMin, yMax;
        std::vector<Reading> readings;
        char16_t best;
    };
    const Case cases[] = {
        {0, 5, {{u"'", 500}, {u"r", 900}}, u'r'},
        {0, 5, {{u"'", 500}, {u"x", 900}}, u'I'},
        {14, 19, {{u"'", 500}, {u"r", 900}}, u'\''},
    };
    for (const Case& c : cases) {
        resetLine();
        group_->yMin = 0;
        group_->yMax = 19;
        word(u"a");
        ComponentRecord* mark = add(c.readings, 2, 3, c.yMin, c.yMax);
        word(u"b");
        ASSERT_TRUE(merge());
        EXPECT_EQ(best(mark), k(c.best)) << c.yMin;
    }
}

TEST_F(ThaiMergingTest, AnUprightSlashAfterASpaceIsAnL) {
    for (bool afterSpace : {true, false}) {
        resetLine();
        // The l is listed at 900 in both runs, so only what stands before the slash differs.
        ComponentRecord* slash = afterSpaceOrLetter(afterSpace, {{u"/", 500}, {u"l", 900}}, 3);
        ASSERT_TRUE(merge());
        EXPECT_EQ(best(slash), k(afterSpace ? u'l' : u'/'));
    }
}

TEST_F(ThaiMergingTest, ReRankingByTheKindOfTheNeighbours) {
    struct Case {
        const char* name;
        std::u16string before, after;
        std::vector<Reading> readings;
        int yMin, yMax;
        char16_t best;
    };
    // In both quote rows the n is 200 behind, so the height of the glyph decides.
    const Case cases[] = {
        // Among digits the Thai digits are looked past: the ASCII zero is taken.
        {"e among digits", u"5", u"7", {{u"e", 1000}, {u"\u0E50", 1050}, {u"0", 1080}}, 0, 19, u'0'},
        {"e among digits, no ASCII digit", u"5", u"7", {{u"e", 1000}, {u"\u0E50", 1050}}, 0, 19, u'e'},
        // Only weak digits around: the looser context keeps the digits' raised factor.
        {"e between a zero and a one", u"0", u"1", {{u"e", 1000}, {u"2", 1120}}, 0, 19, u'2'},
        // A double quote sitting low between letters gives way to a letter more readily.
        {"a low double quote", u"a", u"b", {{u"\"", 1000}, {u"n", 1200}}, 2, 6, u'n'},
        {"a raised double quote", u"a", u"b", {{u"\"", 1000}, {u"n", 1200}}, 14, 19, u'"'},
    };
    for (const Case& c : cases) {
        resetLine();
        word(c.before);
        ComponentRecord* r = add(c.readings, 2, 8, c.yMin, c.yMax);
        word(c.after);
        ASSERT_TRUE(merge());
        EXPECT_EQ(best(r), k(c.best)) << c.name;
    }
}

TEST_F(ThaiMergingTest, ACapitalBetweenSmallLettersTakesItsSmallTwin) {
    struct Case {
        const char* name;
        std::vector<Reading> readings;
        char16_t best;
        std::uint16_t distance;
        std::uint8_t contextFlag;
    };
    // The listed k wins at five times the distance and keeps its 2500, while the unlisted c
    // inherits the 500 of its capital. A K with no listed twin stays, with caseFit at 0.
    const Case cases[] = {
        {"its twin listed far behind", {{u"K", 500}, {u"k", 2500}}, u'k', 2500, 1},
        {"both cases alike, no twin listed", {{u"C", 500}, {u"x", 900}}, u'c', 500, 1},
        {"no twin, cases unlike", {{u"K", 500}, {u"x", 900}}, u'K', 500, 0},
    };
    for (const Case& c : cases) {
        resetLine();
        word(u"a");
        ComponentRecord* r = add(c.readings);
        word(u"b");
        ASSERT_TRUE(merge());
        EXPECT_EQ(best(r), k(c.best)) << c.name;
        EXPECT_EQ(r->distances[0], c.distance) << c.name;
        EXPECT_EQ(r->caseFit, c.contextFlag) << c.name;
    }
}

}  // namespace
}  // namespace alphaline::thai
