// The Vietnamese context pass on scripted lines: zeros and ones among digits, the short dash outside an
// address, parentheses joined into a round letter, marked capitals among small letters, h before g, and a
// low apostrophe between letters.
#include <gtest/gtest.h>

#include <string>

#include "alphaline_vietnamese/viet_merging.h"
#include "viet_record_line.h"

namespace alphaline::vietnamese {
namespace {

class VietMergingTest : public VietRecordLine {
  protected:
    // A solid glyph over columns x0..x1 and rows y0..y1 reading `readings`.
    ComponentRecord* glyph(int x0, int x1, int y0, int y1, const Readings& readings) {
        ComponentRecord* c = append(x0, x1, y0, y1, readings);
        c->pixelCount = static_cast<std::uint32_t>((x1 - x0 + 1) * (y1 - y0 + 1));
        draw(c, std::vector<std::string>(static_cast<std::size_t>(y1 - y0 + 1),
                                         std::string(static_cast<std::size_t>(x1 - x0 + 1), '#')));
        return c;
    }
    // Letters 8 wide and 12 high, 3 columns apart; `readings[i]` for the i-th.
    void letters(const std::vector<Readings>& readings) {
        for (const Readings& r : readings) {
            const int x = last_ ? last_->xMax + 4 : 0;
            glyph(x, x + 7, 0, 11, r);
        }
    }
    bool run() {
        return MergeBrokenGlyphs(&context_, &pool_, group_, State().engine.classType, 20, 10,
                                 kVietClassMaskTable, nullptr);
    }
};

Readings one(char16_t c) {
    return {{c, 1000}};
}

TEST_F(VietMergingTest, ZerosAndOnesAmongDigits) {
    const struct {
        const char* what;
        std::vector<Readings> line;
        std::u16string expected;
    } cases[] = {
        {"O between digits", {one('1'), {{'O', 1000}, {'0', 1100}}, one('2')}, u"102"},
        {"o after a digit before m", {one('7'), {{'o', 1000}, {'0', 1100}}, one('m')}, u"70m"},
        {"o after a digit before a letter", {one('7'), {{'o', 1000}, {'0', 1100}}, one('k')}, u"7ok"},
        {"l between digits", {one('3'), {{'l', 1000}, {'1', 1050}}, one('2')}, u"312"},
        {"l between letters", {one('a'), {{'l', 1000}, {'1', 1050}}, one('b')}, u"alb"},
    };
    for (const auto& c : cases) {
        restart();
        letters(c.line);
        EXPECT_TRUE(run()) << c.what;
        EXPECT_EQ(text(), c.expected) << c.what;
    }
}

TEST_F(VietMergingTest, AShortDashIsAFullStopOutsideAnAddress) {
    for (const bool address : {false, true}) {
        restart();
        if (address) letters({one('w'), one('w'), one('w')});
        letters({one('a')});
        const int x = last_->xMax + 3;
        glyph(x, x + 3, 4, 7, {{'-', 900}, {'_', 1200}});
        letters({one('b')});
        EXPECT_TRUE(run());
        EXPECT_EQ(text(), address ? u"wwwa-b" : u"a.b");
        if (!address) {
            EXPECT_EQ(group_->firstChild->next->distances[0], 1);
        }
    }
}

TEST_F(VietMergingTest, ParenthesesCloseTogetherAreReadAsOne) {
    ScriptedVietReader reader([](const std::uint8_t*, int, int) {
        return Readings{{'O', 1500}, {'0', 1600}};
    });
    readWith(&reader);
    const struct {
        int gap;
        std::u16string expected;
    } cases[] = {{2, u"O"}, {4, u"O"}, {5, u"()"}};
    for (const auto& c : cases) {
        restart();
        glyph(0, 3, 0, 15, {{'(', 900}});
        glyph(3 + c.gap, 6 + c.gap, 0, 15, {{')', 900}});
        EXPECT_TRUE(run());
        EXPECT_EQ(text(), c.expected) << "gap " << c.gap;
    }
    EXPECT_GT(reader.reads, 0);
}

TEST_F(VietMergingTest, MarkedCapitalsAmongSmallLetters) {
    const struct {
        const char* what;
        std::vector<Readings> line;
        std::u16string expected;
    } cases[] = {
        // A capital whose two cases look alike takes its small letter, listed or not.
        {"Ơ with ơ listed", {one('n'), {{0x1A0, 1000}, {0x1A1, 1400}}, one('n')}, u"n\u01A1n"},
        {"Ơ without ơ", {one('n'), one(0x1A0), one('n')}, u"n\u01A1n"},
        {"Ó without ó", {one('n'), one(0xD3), one('n')}, u"n\u00F3n"},
        // Marked capitals after M or another vowel: lowered in the last pass when the small letter is a
        // candidate.
        {"Ờ after M", {one('M'), {{0x1EDC, 1000}, {0x1EDD, 1500}}, one('a')}, u"M\u1EDDa"},
        {"Ờ after N", {one('N'), {{0x1EDC, 1000}, {0x1EDD, 1500}}, one('a')}, u"N\u1EDCa"},
        {"Ờ before a capital", {one('M'), {{0x1EDC, 1000}, {0x1EDD, 1500}}, one('A')}, u"M\u1EDCA"},
    };
    for (const auto& c : cases) {
        restart();
        letters(c.line);
        EXPECT_TRUE(run()) << c.what;
        EXPECT_EQ(text(), c.expected) << c.what;
    }
}

TEST_F(VietMergingTest, LetterRules) {
    const struct {
        const char* what;
        std::vector<Readings> line;
        std::u16string expected;
    } cases[] = {
        // The hook of a g reaching up into an n: n is planted even when it is no candidate.
        {"h before g", {one('a'), one('h'), one('g')}, u"ang"},
        {"h before a", {one('a'), one('h'), one('a')}, u"aha"},
    };
    for (const auto& c : cases) {
        restart();
        letters(c.line);
        EXPECT_TRUE(run()) << c.what;
        EXPECT_EQ(text(), c.expected) << c.what;
    }
    // A low apostrophe between letters is the stroke of an r.
    restart();
    letters({one('a')});
    glyph(last_->xMax + 3, last_->xMax + 5, 2, 8, {{'\'', 900}, {'r', 1600}});
    letters({one('n')});
    group_->yMax = 19;
    EXPECT_TRUE(run());
    EXPECT_EQ(text(), u"arn");
}

TEST_F(VietMergingTest, AddressPunctuation) {
    const struct {
        const char* what;
        std::u16string line;
        std::u16string expected;
    } cases[] = {
        // Two strokes before www are its slashes; a letter outside the strokes leaves both.
        {"l l before www",
         u"ll"
         u"www.a",
         u"//www.a"},
        {"1 / before www", u"1/www", u"//www"},
        {"a letter before www", u"lawww", u"lawww"},
        // Beside a narrow at sign every comma of the address is a full stop and a narrow space beside a
        // full stop or the at sign goes.
        {"mail address", u"ab @c,d", u"ab@c.d"},
        {"no address", u"ab c,d", u"ab c,d"},
    };
    for (const auto& c : cases) {
        restart();
        for (char16_t ch : c.line) {
            const int x = last_ ? last_->xMax + 3 : 0;
            ComponentRecord* r = glyph(x, x + (ch == u' ' ? 3 : 7), 0, 11, {{ch == u' ' ? u'a' : ch, 1000}});
            if (ch == u' ') r->space = 1;
        }
        FixAddressPunctuation(&context_, group_, &pool_, 10);
        EXPECT_EQ(text(), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace alphaline::vietnamese
