// The Latin look-alikes of a Thai line settled by their neighbours: strokes, round glyphs, a few digits
// and letters, and the joins a stroke starts with the glyph after it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "alphaline/glyph_merging.h"
#include "thai_pass_fixture.h"

namespace alphaline::thai {
namespace {

class ThaiGlyphContextTest : public ThaiPassTest {
  protected:
    bool merge(int italic = 0) {
        return MergeBrokenGlyphs(&context_, &pool_, group_, State().classType, 20, 10, italic);
    }
    static std::uint16_t k(char16_t code) { return ThaiCodeToClass(code); }
    // Appends the text's glyphs, '_' a space entry, each read as itself at 500; `at` (its index) takes
    // `readings` instead. Returns that glyph.
    ComponentRecord* line(const std::u16string& text, std::size_t at, std::vector<Reading> readings) {
        ComponentRecord* chosen = nullptr;
        for (std::size_t i = 0; i < text.size(); ++i) {
            ComponentRecord* r = text[i] == u'_' ? space() : add({{std::u16string(1, text[i]), 500}});
            if (i != at) continue;
            chosen = r;
            r->candidateCount = static_cast<std::uint16_t>(readings.size());
            for (std::size_t j = 0; j < readings.size(); ++j) {
                r->candidates[j] = ClassOf(readings[j].first);
                r->distances[j] = readings[j].second;
            }
        }
        return chosen;
    }
};

TEST_F(ThaiGlyphContextTest, ASlantedStrokeIsASlashOnUprightLinesOnly) {
    for (int italic : {0, 1}) {
        resetLine();
        ComponentRecord* stroke = line(u"_l_", 1, {{u"l", 1000}, {u"/", 1100}});
        // A stroke two pixels thick rising from the lower left to the upper right.
        paint(stroke, {});
        for (int y = 0; y < 20; ++y)
            for (int x = y * 8 / 20; x < y * 8 / 20 + 2 && x < 8; ++x)
                stroke->bitmap[static_cast<std::size_t>(y) * 8 + x] = 0;
        ASSERT_TRUE(merge(italic));
        EXPECT_EQ(best(stroke), k(italic ? u'l' : u'/')) << italic;
    }
}

TEST_F(ThaiGlyphContextTest, StrokesAndRoundGlyphsAmongDigits) {
    struct Case {
        const char* name;
        std::u16string line;
        std::size_t at;
        std::vector<Reading> readings;
        char16_t best;
    };
    const Case cases[] = {
        {"a word-initial l before an O that ends the word", u"_lO_", 1, {{u"l", 500}, {u"1", 900}}, u'1'},
        {"... before the Thai zero and a per cent sign", u"_l\u0E50%", 1, {{u"l", 500}, {u"1", 900}}, u'1'},
        {"... before o and a letter", u"_lob", 1, {{u"l", 500}, {u"1", 900}}, u'l'},
        {"O between a digit and a space", u"5O_", 1, {{u"O", 500}, {u"0", 1500}}, u'0'},
        {"the Thai zero between two digits", u"5\u0E507", 1, {{u"\u0E50", 500}, {u"0", 1500}}, u'0'},
        {"O between capitals", u"AOB", 1, {{u"O", 500}, {u"0", 1500}}, u'O'},
        {"o after a digit's full stop", u"5.o7", 2, {{u"o", 500}, {u"0", 1500}}, u'0'},
        {"9 after a letter", u"a95", 1, {{u"9", 1000}, {u"g", 1400}}, u'g'},
        {"9 after a space", u"_9a", 1, {{u"9", 1000}, {u"g", 1400}}, u'9'},
        {"an l between a letter and a small letter of its height",
         u"kla",
         1,
         {{u"l", 800}, {u"i", 1500}},
         u'i'},
        {"... before b", u"klb", 1, {{u"l", 800}, {u"i", 1500}}, u'l'},
    };
    for (const Case& c : cases) {
        resetLine();
        ComponentRecord* r = line(c.line, c.at, c.readings);
        ASSERT_TRUE(merge());
        EXPECT_EQ(best(r), k(c.best)) << c.name;
    }
}

TEST_F(ThaiGlyphContextTest, HBeforeGIsAnN) {
    ComponentRecord* h = line(u"hg", 0, {{u"h", 500}, {u"b", 900}});
    ASSERT_TRUE(merge());
    EXPECT_EQ(best(h), k('n'));
    EXPECT_EQ(h->distances[0], 1) << "in place of the last candidate";
    EXPECT_EQ(h->candidateCount, 2);
}

TEST_F(ThaiGlyphContextTest, ATallBackslashAfterASpaceIsAnL) {
    for (bool afterSpace : {true, false}) {
        resetLine();
        ComponentRecord* r = afterSpaceOrLetter(afterSpace, {{u"\\", 500}, {u"l", 900}}, 4);
        ASSERT_TRUE(merge());
        EXPECT_EQ(best(r), k(afterSpace ? u'l' : u'\\'));
    }
}

TEST_F(ThaiGlyphContextTest, AOneWithASlantedStemAndAWideBarIsASeven) {
    struct Case {
        const char* name;
        char16_t before;
        bool thinTop;  // a row of 4 pixels above the bar
        char16_t best;
    };
    const Case cases[] = {
        {"between digits", u'5', false, u'7'},
        {"after a Thai letter", u'\u0E01', false, u'7'},
        {"after a Latin letter", u'a', false, u'1'},
        // The bar starts at the thin top row: its mean ink is too low for a seven's bar.
        {"a thin row above the bar", u'5', true, u'1'},
    };
    for (const Case& c : cases) {
        resetLine();
        add({{std::u16string(1, c.before), 500}});
        // 40 x 36: a stem 5 wide rising one column a row, a bar 25 wide on top.
        ComponentRecord* one = add({{u"1", 1000}, {u"7", 1100}}, 2, 40, 0, 35);
        add({{u"2", 500}});
        paint(one, {{15, 34, 39, 34}});
        for (int y = 0; y < 34; ++y)
            for (int x = y; x < y + 5; ++x)
                one->bitmap[static_cast<std::size_t>(y) * 40 + x] = 0;
        if (c.thinTop)
            for (int x = 36; x < 40; ++x)
                one->bitmap[static_cast<std::size_t>(35) * 40 + x] = 0;
        ASSERT_TRUE(merge());
        EXPECT_EQ(best(one), k(c.best)) << c.name;
    }
}

TEST_F(ThaiGlyphContextTest, APoorFiveWithAnOpenLeftSideIsAThree) {
    // 10 x 15, rows from the bottom: a five's top bar reaches its left edge, a three's does not.
    const std::initializer_list<std::array<int, 4>> five = {
        {0, 12, 9, 14}, {0, 8, 1, 14}, {0, 7, 9, 8}, {8, 1, 9, 7}, {0, 0, 9, 1}};
    const std::initializer_list<std::array<int, 4>> three = {
        {2, 13, 9, 14}, {8, 1, 9, 14}, {4, 7, 9, 7}, {2, 0, 9, 1}};
    struct Case {
        const char* name;
        bool threeShaped;
        std::uint16_t d0;
        char16_t best;
    };
    const Case cases[] = {
        {"a three's shape", true, 2200, u'3'},
        {"a five's flat top", false, 2200, u'5'},
        {"read well enough", true, 2000, u'5'},
    };
    for (const Case& c : cases) {
        resetLine();
        ComponentRecord* r = add({{u"5", c.d0}, {u"3", 2300}}, 2, 10, 0, 14);
        paint(r, c.threeShaped ? three : five);
        ASSERT_TRUE(merge());
        EXPECT_EQ(best(r), k(c.best)) << c.name;
    }
}

TEST_F(ThaiGlyphContextTest, AStrokeJoinsALessThanSignCloseBehindIt) {
    struct Case {
        char16_t stroke;
        std::vector<Reading> readings;
        int gap;  // paper columns between the two
        bool joined;
    };
    // The joint glyph reads poorly, so only a forced join takes it: a gap below 4 pixels (or H / 14).
    const Case cases[] = {
        {u'l', {{u"l", 500}}, 0, true},
        {u'l', {{u"l", 500}}, 2, true},
        {u'l', {{u"l", 500}}, 3, false},
        {u'1', {{u"1", 500}}, 0, false},                // no 7 among its readings: no join tried
        {u'1', {{u"1", 500}, {u"7", 2000}}, 0, false},  // a 7 far behind: neither
    };
    for (const Case& c : cases) {
        resetLine();
        script([](const std::uint8_t*, int, int) {
            return std::vector<Reading>{{u"R", 2500}, {u"K", 2600}};
        });
        ComponentRecord* stroke = add(c.readings, c.gap, 3);
        ComponentRecord* less = add({{u"<", 500}}, 2, 5);
        paint(stroke, {{1, 0, 1, 19}});
        paint(less, {{0, 5, 4, 10}});
        ASSERT_TRUE(merge());
        EXPECT_EQ(count(), c.joined ? 1 : 2) << static_cast<char>(c.stroke) << " " << c.gap;
        if (c.joined) {
            EXPECT_EQ(best(stroke), k('K')) << "K favoured by a tenth";
        }
    }
}

}  // namespace
}  // namespace alphaline::thai
