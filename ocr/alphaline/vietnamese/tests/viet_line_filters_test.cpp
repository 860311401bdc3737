// The Vietnamese line filters on lines of boxes: stray marks in a band below or above the text (the dot
// below a letter spared), specks on the bottom edge, components outside the band most members share, and
// narrow hyphens turned into spaces.
#include <gtest/gtest.h>

#include <string>

#include "alphaline_vietnamese/viet_line_filters.h"
#include "viet_record_line.h"

namespace alphaline::vietnamese {
namespace {

class VietLineFiltersTest : public VietRecordLine {
  protected:
    ComponentRecord* box(int x0, int x1, int y0, int y1, char16_t reading = u'n') {
        return append(x0, x1, y0, y1, {{reading, 1000}});
    }
    // The x-min of every member, left to right.
    std::vector<int> lefts() const {
        std::vector<int> out;
        for (const ComponentRecord* c = group_->firstChild; c; c = c->next)
            out.push_back(c->xMin);
        return out;
    }
};

TEST_F(VietLineFiltersTest, DotBelowALetterSurvivesTheBottomBand) {
    const struct {
        int shift;
        bool kept;
    } cases[] = {{0, true}, {1, true}, {2, false}};
    for (const auto& c : cases) {
        restart();
        box(0, 11, 9, 29);
        box(4 + c.shift, 7 + c.shift, 1, 4);  // a square dot under the letter's centre, shifted right
        box(14, 25, 9, 29);
        EXPECT_TRUE(RemoveOffLineMarks(&pool_, group_, 6));
        EXPECT_EQ(lefts().size(), c.kept ? 3u : 2u) << "shift " << c.shift;
    }
    // A speck in the band with no letter before it goes.
    restart();
    box(0, 3, 1, 4);
    box(2, 13, 9, 29);
    box(16, 27, 9, 29);
    EXPECT_TRUE(RemoveOffLineMarks(&pool_, group_, 6));
    EXPECT_EQ(lefts(), (std::vector<int>{2, 16}));
}

TEST_F(VietLineFiltersTest, DotBelowAnIWhoseDotAboveSortsBetween) {
    // The stem of an i, its dot above starting at the same column as the dot below and placed before it:
    // the dot below still sits under its letter and stays; a speck in the band elsewhere goes.
    box(0, 11, 9, 29);
    box(14, 23, 9, 22);   // the stem
    box(17, 20, 25, 28);  // its dot above
    box(17, 20, 1, 4);    // the dot below
    box(40, 43, 1, 4);    // a speck under nothing
    box(26, 37, 9, 29);
    EXPECT_TRUE(RemoveOffLineMarks(&pool_, group_, 6));
    EXPECT_EQ(lefts(), (std::vector<int>{0, 14, 17, 17, 26}));
}

TEST_F(VietLineFiltersTest, DotsBelowJoinTheirLetters) {
    // H = 24; the letter (columns 14 to its right edge) stands on row 13. Each case places a dot of its
    // size: its bottom row, the shift of its centre from under the letter's, and whether a dot above (an
    // i's) comes between letter and dot.
    const struct {
        int letterRight, dotWidth, dotHeight, bottom, shift;
        bool markBetween, joined;
        const char* what;
    } cases[] = {
        {25, 4, 4, 6, 0, false, true, "3 empty rows under the letter"},
        {25, 4, 4, 3, 0, false, true, "6 empty rows, under a third of H"},
        {25, 4, 4, 1, 0, false, false, "8 empty rows: too far below"},
        {25, 4, 4, 6, 3, false, false, "off the letter's centre by more than a fifth of its width"},
        {25, 4, 4, 6, 0, true, true, "the i's dot above sorted between letter and dot"},
        {25, 4, 4, 13, 6, false, false, "a full stop after the letter on its baseline"},
        {25, 3, 2, 6, 0, false, true, "a dot of 3 x 2 pixels (150 dpi)"},
        {25, 4, 2, 6, 0, false, false, "a flat bar, no dot"},
        {20, 4, 4, 6, -2, false, true, "under the narrow stem of an i"},
        {20, 6, 6, 6, -3, false, false, "wider than two thirds of the stem"},
    };
    std::vector<std::uint16_t> labels(64 * 48, 0);
    for (const auto& c : cases) {
        restart();
        box(0, 11, 13, 40);
        ComponentRecord* letter = box(14, c.letterRight, 13, 36);
        const int x0 = 18 + c.shift;
        if (c.markBetween) box(x0, x0 + c.dotWidth - 1, 38, 41);
        box(x0, x0 + c.dotWidth - 1, c.bottom, c.bottom + c.dotHeight - 1);
        box(28, 39, 13, 36);
        const std::size_t before = lefts().size();
        JoinDotsBelow(&pool_, group_, labels.data(), 64, 24);
        EXPECT_EQ(lefts().size(), c.joined ? before - 1 : before) << c.what;
        EXPECT_EQ(letter->yMin, c.joined ? c.bottom : 13) << c.what;
    }
}

TEST_F(VietLineFiltersTest, MarksAboveTheTextGoWhenTheGapIsWide) {
    const struct {
        int D;
        int specks;  // the members left of the three
    } cases[] = {{6, 2}, {8, 3}};
    for (const auto& c : cases) {
        restart();
        box(0, 11, 0, 19);
        box(13, 16, 26, 29);
        box(18, 29, 0, 19);
        EXPECT_TRUE(RemoveOffLineMarks(&pool_, group_, c.D));
        EXPECT_EQ(static_cast<int>(lefts().size()), c.specks) << "D " << c.D;
    }
    // A band that reaches the text is no band of marks.
    restart();
    box(0, 11, 0, 19);
    box(13, 16, 15, 29);
    box(18, 29, 0, 19);
    EXPECT_TRUE(RemoveOffLineMarks(&pool_, group_, 2));
    EXPECT_EQ(lefts().size(), 3u);
}

TEST_F(VietLineFiltersTest, SpecksOnTheBottomEdge) {
    box(0, 11, 0, 29);
    box(13, 15, 0, 8);   // on row 0, below a third of 30 rows: gone
    box(17, 19, 0, 10);  // reaches a third: kept
    box(21, 23, 1, 5);   // off the edge: kept
    DropBottomEdgeSpecks(&pool_, group_);
    EXPECT_EQ(lefts(), (std::vector<int>{0, 17, 21}));
}

TEST_F(VietLineFiltersTest, ComponentsOutsideTheLinesBand) {
    std::uint32_t count = 0;
    // Five letters standing on row 8 of 40 and a speck below them: the speck goes.
    auto below = [&](int letters, int top) {
        restart();
        for (int i = 0; i < letters; ++i)
            box(14 * i, 14 * i + 11, 8, top);
        box(100, 103, 0, 3);
    };
    below(5, 39);
    DropComponentsBelowBaseline(&pool_, group_, &count);
    EXPECT_EQ(count, 6u);
    EXPECT_EQ(lefts().size(), 5u);
    // 29 rows, or fewer than five members: nothing.
    below(5, 28);
    count = 0;
    DropComponentsBelowBaseline(&pool_, group_, &count);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(lefts().size(), 6u);
    below(3, 39);
    DropComponentsBelowBaseline(&pool_, group_, &count);
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(lefts().size(), 4u);
    // Five letters ending on row 30 of 40 and a speck above them.
    restart();
    for (int i = 0; i < 5; ++i)
        box(14 * i, 14 * i + 11, 8, 30);
    box(100, 103, 37, 39);
    DropComponentsAboveTopLine(&pool_, group_, &count);
    EXPECT_EQ(count, 6u);
    EXPECT_EQ(lefts().size(), 5u);
    // No band holds more than half the members: nothing goes.
    restart();
    for (int i = 0; i < 6; ++i)
        box(14 * i, 14 * i + 11, 6 * i, 6 * i + 3);
    DropComponentsBelowBaseline(&pool_, group_, &count);
    DropComponentsAboveTopLine(&pool_, group_, &count);
    EXPECT_EQ(lefts().size(), 6u);
}

TEST_F(VietLineFiltersTest, NarrowHyphens) {
    // Letters 12 wide and a hyphen 2 wide: a third of the mean width is above 2.
    box(0, 11, 0, 19);
    ComponentRecord* h = box(14, 15, 8, 10, u'-');
    box(18, 29, 0, 19);
    box(32, 43, 0, 19);
    NarrowHyphensToSpaces(&pool_, group_);
    ASSERT_EQ(text(), u"n nn");
    EXPECT_TRUE(h->space);
    EXPECT_EQ(h->candidateCount, 0);
    EXPECT_EQ(h->xMin, 12);
    EXPECT_EQ(h->xMax, 17);
    const struct {
        const char* what;
        std::u16string line;
        std::u16string expected;
    } cases[] = {
        {"opening the line", u"-nnn", u"nnn"},
        {"after a space", u"n -nn", u"n nn"},
        {"ending the line", u"nnn-", u"nnn "},
        {"wide", u"nWn", u"nWn"},
    };
    for (const auto& c : cases) {
        restart();
        int x = 0;
        for (char16_t ch : c.line) {
            const bool narrow = ch == u'-';
            const char16_t reading = ch == u'W' ? u'-' : ch;
            ComponentRecord* r = box(x, x + (narrow ? 1 : 11), 0, 19, reading == u' ' ? u'n' : reading);
            if (ch == u' ') r->space = 1;
            x = r->xMax + 3;
        }
        NarrowHyphensToSpaces(&pool_, group_);
        std::u16string expected = c.expected;
        for (char16_t& e : expected)
            if (e == u'W') e = u'-';
        EXPECT_EQ(text(), expected) << c.what;
    }
}

}  // namespace
}  // namespace alphaline::vietnamese
