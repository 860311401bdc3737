// The second dot of a slanted diaeresis, read as an apostrophe over its letter, is joined to the letter.
#include <cstdlib>

#include "alphaline_we/we_diaeresis.h"
#include "we_line_fixture.h"

namespace alphaline::we {
namespace {

constexpr std::uint16_t kSwedish = 7, kGerman = 3, kFrench = 2;

class SecondDiaeresisDot : public CodeLine {
  protected:
    // "v", the letter at columns 6-9, the mark at `markX` (4 columns) over rows `markFrom`-`markTo`, then
    // "ntat"; the mark reads as an apostrophe, the full stop `stopBehind` behind it.
    void read(char letter, int markX = 8, int markFrom = 23, int markTo = 27, int stopBehind = -300) {
        freshLine();
        line(std::string("v") + letter + "'ntat", 0, {0, 6, markX, 14, 20, 26, 32});
        ComponentRecord* mark = group_->firstChild->next->next;
        mark->yMin = static_cast<std::int16_t>(markFrom);
        mark->yMax = static_cast<std::int16_t>(markTo);
        mark->candidateCount = 2;
        mark->distances[0] = 1500;
        mark->candidates[1] = '.';
        mark->distances[1] = static_cast<std::uint16_t>(1500 + stopBehind);
    }
    ZoneLines lines_{40, 20, 0, -10};  // x-height 20 rows
};

TEST_F(SecondDiaeresisDot, ADotOverTheLetterJoinsIt) {
    struct Case {
        const char* why;
        char letter;
        std::uint16_t language;
        const char* expected;
    } cases[] = {
        {"a and a dot", 'a', kSwedish, "v\xE4ntat"},
        {"a read with a ring: the letter and the first dot", '\xE5', kSwedish, "v\xE4ntat"},
        {"o", 'o', kSwedish, "v\xF6ntat"},
        {"u in German", 'u', kGerman, "v\xFCntat"},
        {"u in Swedish, which writes no \xFC", 'u', kSwedish, "vu'ntat"},
        {"French writes no a with diaeresis", 'a', kFrench, "va'ntat"},
    };
    for (const Case& c : cases) {
        read(c.letter);
        JoinSecondDiaeresisDot(group_, &pool_, lines_, c.language);
        EXPECT_EQ(text(), c.expected) << c.why;
    }
}

TEST_F(SecondDiaeresisDot, AnApostropheStays) {
    struct Case {
        const char* why;
        int markX, markFrom, markTo, stopBehind;
    } cases[] = {
        {"comma-shaped: the full stop reads farther", 8, 23, 27, 100},
        {"after the letter, not over it", 11, 23, 27, -300},
        {"reaching the ascender line", 8, 27, 33, -300},
        {"below the x-line", 8, 17, 21, -300},
        {"taller than a dot", 8, 21, 28, -300},
    };
    for (const Case& c : cases) {
        read('a', c.markX, c.markFrom, c.markTo, c.stopBehind);
        JoinSecondDiaeresisDot(group_, &pool_, lines_, kSwedish);
        EXPECT_EQ(text(), "va'ntat") << c.why;
    }
}

TEST_F(SecondDiaeresisDot, TheLetterTakesTheDotsBoxAndInk) {
    read('a');
    ComponentRecord* letter = group_->firstChild->next;
    ComponentRecord* mark = letter->next;
    mark->bitmap = static_cast<std::uint8_t*>(std::malloc(4 * 5));
    for (int k = 0; k < 20; ++k)
        mark->bitmap[k] = k == 3 ? 0 : 0xFF;  // one pixel of ink: bottom row, last column
    JoinSecondDiaeresisDot(group_, &pool_, lines_, kSwedish);
    ASSERT_EQ(text(), "v\xE4ntat");
    EXPECT_EQ(letter->xMin, 6);
    EXPECT_EQ(letter->xMax, 11);
    EXPECT_EQ(letter->yMin, 0);
    EXPECT_EQ(letter->yMax, 27);
    ASSERT_NE(letter->bitmap, nullptr);
    const int w = letter->width();
    EXPECT_EQ(letter->bitmap[static_cast<std::size_t>(23) * w + 5], 0);  // the dot's pixel, rows from 0
    EXPECT_EQ(letter->bitmap[static_cast<std::size_t>(23) * w + 4], 0xFF);
}

}  // namespace
}  // namespace alphaline::we
