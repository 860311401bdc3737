// The context pass: punctuation rules, the join of a parenthesis pair, re-ranking by the neighbours, and the
// repair of address punctuation.
#include <gtest/gtest.h>

#include "alphaline/glyph_merging.h"
#include "pass_fixture.h"

namespace alphaline {
namespace {

using testing::PassTest;

class Merging : public PassTest {
  protected:
    void SetUp() override {
        PassTest::SetUp();
        english({"cat"});
        context_.lines = ZoneLines{19, 11, 0, -5};
    }
    // Glyphs of a text, each 8 x 12 and read as itself at 500; a '_' is a narrow space entry, ' ' a wide one.
    void line(const char* text) {
        for (const char* c = text; *c; ++c) {
            if (*c == '_')
                add(' ', {}, 2, 3);
            else if (*c == ' ')
                add(' ', {}, 2, 12);
            else
                add(*c, {{*c, 500}, {'x', 900}, {'.', 950}}, 2, 8, 0, 11);
        }
    }
    void merge(int italic = 0) {
        MergeBrokenGlyphs(&context_, &pool_, group_, english::State().classType, 20, 10, italic);
    }
};

TEST_F(Merging, AShortHyphenIsAFullStopUnlessTheLineHoldsAnAddress) {
    struct Case {
        const char* before;
        const char* after;
    } cases[] = {{"ab", "ab."}, {"www", "www-"}, {"WWW", "WWW-"}, {"a@b", "a@b-"}, {"wwa", "wwa."}};
    for (const Case& c : cases) {
        resetLine();
        line(c.before);
        ComponentRecord* h = add('-', {{'-', 600}, {'x', 900}}, 2, 5, 4, 8);  // 5 x 5
        (void)h;
        merge();
        EXPECT_EQ(text(), c.after) << c.before;
    }
    resetLine();
    add('-', {{'-', 600}, {'.', 900}}, 2, 12, 4, 8);  // a long dash stays
    merge();
    EXPECT_EQ(text(), "-");
}

TEST_F(Merging, FullStopsAndCommasByTheirShape) {
    struct Case {
        char read;
        int w, h;
        std::uint16_t other;
        char result;
    } cases[] = {
        {'.', 4, 10, 3000, ','}, {'.', 4, 8, 3000, '.'}, {'.', 4, 8, 700, ','}, {'.', 4, 4, 600, '.'}};
    for (const Case& c : cases) {
        resetLine();
        const char other = c.read == '.' ? ',' : '.';
        add(c.read, {{c.read, 500}, {other, c.other}}, 2, c.w, 0, c.h - 1);
        merge();
        EXPECT_EQ(text(), std::string(1, c.result)) << c.w << "x" << c.h << " " << c.other;
    }
    // A solid 6 x 6 comma (26 of 36 pixels inked) reads as a full stop when that is close.
    resetLine();
    ComponentRecord* comma = add(',', {{',', 500}, {'.', 700}}, 2, 6, 0, 5);
    paint(comma, {{0, 0, 5, 3}, {0, 4, 1, 4}});
    ASSERT_EQ(comma->pixelCount, 26u);
    merge();
    EXPECT_EQ(text(), ".");
}

TEST_F(Merging, ParenthesesOnePixelApartBecomeOneRoundGlyph) {
    script([](const std::uint8_t*, int, int) -> std::vector<std::pair<char, std::uint16_t>> {
        return {{'Q', 2600}, {'o', 2700}, {'O', 2750}, {'0', 3000}};
    });
    ComponentRecord* open = add('(', {{'(', 800}}, 0, 4, 0, 15);  // the next x-min is this x-max + 1
    paint(open, {{0, 0, 3, 15}});
    ComponentRecord* close = add(')', {{')', 800}}, 2, 4, 0, 15);
    paint(close, {{0, 0, 3, 15}});
    merge();
    ASSERT_EQ(count(), 1);
    // The list's members are biased by 9/10: o (2430) leads Q (2600) even though the pair reads poorly.
    EXPECT_EQ(text(), "o");
    EXPECT_EQ(group_->firstChild->distances[0], 2430);
    EXPECT_EQ(group_->firstChild->width(), 8);
}

TEST_F(Merging, NeighboursReRankACandidateOfTheirType) {
    resetLine();
    word("a");
    add('0', {{'0', 1000}, {'o', 1050}});
    word("b");
    merge();
    EXPECT_EQ(text(), "aob");
    // Between digits the digit stays.
    resetLine();
    word("1");
    add('0', {{'0', 1000}, {'o', 1050}});
    word("2");
    merge();
    EXPECT_EQ(text(), "102");
}

TEST_F(Merging, ACapitalBetweenLowerCaseLettersWithoutACloseLowerCaseLosesItsCaseFit) {
    word("a");
    ComponentRecord* k = add('K', {{'K', 1000}, {'k', 1500}});
    word("b");
    merge();
    EXPECT_EQ(text(), "aKb");
    EXPECT_EQ(k->caseFit, 0);
    resetLine();
    word("a");
    k = add('K', {{'K', 1000}, {'k', 1100}});
    word("b");
    merge();
    EXPECT_EQ(text(), "akb");
}

TEST_F(Merging, StrokeGlyphsByTheirNeighbours) {
    // An I after f at the end of a word is the l of "fl".
    word("f");
    add('I', {{'I', 800}, {'l', 2000}});
    merge();
    EXPECT_EQ(text(), "fl");
    // An l between capitals is an I when I is within 15 (16 under 1400).
    resetLine();
    word("A");
    add('l', {{'l', 1000}, {'I', 1400}});
    word("B");
    merge();
    EXPECT_EQ(text(), "AIB");
    resetLine();
    word("A");
    add('l', {{'l', 1000}, {'I', 1700}});
    word("B");
    merge();
    EXPECT_EQ(text(), "AlB");
}

TEST_F(Merging, AVerticalLineAmongDigitsIsAOne) {
    word("3");
    ComponentRecord* bar = add('|', {{'|', 800}, {'x', 900}});
    word("2");
    merge();
    EXPECT_EQ(text(), "312");
    EXPECT_EQ(bar->distances[0], 1600);  // 1 was no candidate: it takes twice the distance
    resetLine();
    word("3");
    bar = add('|', {{'|', 800}, {'1', 1200}});
    word("2");
    merge();
    EXPECT_EQ(text(), "312");
    EXPECT_EQ(bar->distances[0], 1200);
}

TEST_F(Merging, ASevenWithAnUprightStemAndANarrowTopIsAOne) {
    // 4 x 30: a stem 3 wide in rows 0-19, a top 4 wide in rows 20-29 (M = 30, T = 40).
    ComponentRecord* seven = add('7', {{'7', 1000}, {'1', 1100}}, 2, 4, 0, 29);
    paint(seven, {{0, 0, 2, 19}, {0, 20, 3, 29}});
    merge();
    EXPECT_EQ(text(), "1");
    // A wide top bar keeps the 7.
    resetLine();
    seven = add('7', {{'7', 1000}, {'1', 1100}}, 2, 12, 0, 29);
    paint(seven, {{8, 0, 10, 23}, {0, 24, 11, 29}});
    merge();
    EXPECT_EQ(text(), "7");
}

TEST_F(Merging, AddressPunctuation) {
    struct Case {
        const char* read;
        const char* repaired;
    } cases[] = {
        {"see www,abc,com, then", "see www.abc.com, then"},  // commas outside the address keep
        {"1Iwww,a", "//www.a"},
        {"a_@_b,c x,y", "a@b.c x,y"},
        {"ab,c", "ab,c"},  // no address
    };
    for (const Case& c : cases) {
        resetLine();
        line(c.read);
        FixAddressPunctuation(&context_, group_, &pool_, 10);
        std::string s = text();
        EXPECT_EQ(s, std::string(c.repaired)) << c.read;
    }
}

}  // namespace
}  // namespace alphaline
