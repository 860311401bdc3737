// The consonant shape rules on letters drawn by the Thai fonts and on small drawn glyphs that isolate one
// test of a rule.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "alphaline_thai/thai_consonant_rules.h"
#include "thai_drawn_glyph.h"

namespace alphaline::thai {
namespace {

// What the class reads after the rule: the rule's letter, or the class's own when it keeps it.
std::uint16_t readAs(const Drawn& d, std::uint16_t code) {
    Labelled l(d);
    const std::uint16_t r = ConsonantShapeRule(l.buffer, &d.record, *l.largest(), code, true);
    return r ? r : code;
}

// A letter misread as its look-alike, and what the rules read it as.
struct Misreading {
    std::uint16_t letter, readAs, corrected;
};

const Misreading kMisreadings[] = {
    {0x0E14, 0x0E15, 0x0E14},  // no notch in the head
    {0x0E15, 0x0E14, 0x0E15},  // a notch in the head
    {0x0E04, 0x0E04, 0x0E04},  // neither: the class stays
    {0x0E19, 0x0E1A, 0x0E19},  // a loop at the foot of the right stem
    {0x0E21, 0x0E1A, 0x0E21},  // a loop at the foot of the left stem
    {0x0E21, 0x0E19, 0x0E21},  //
    {0x0E19, 0x0E21, 0x0E19},  //
    {0x0E1A, 0x0E19, 0x0E1A},  // no loop
    {0x0E1A, 0x0E21, 0x0E1A},  //
    {0x0E1B, 0x0E1A, 0x0E1B},  // the ascender
    {0x0E22, 0x0E1A, 0x0E22},  // a head loop with its tall stroke on the left
    {0x0E1E, 0x0E1F, 0x0E1E},  // no ascender
    {0x0E1F, 0x0E1E, 0x0E1F},  // an ascender
    {0x0E1C, 0x0E1D, 0x0E1C},  //
    {0x0E17, 0x0E1E, 0x0E17},  // a looped head with one dip
    {0x0E16, 0x0E20, 0x0E16},  // the foot loop's tall stroke on its left
    {0x0E20, 0x0E16, 0x0E20},  // on its right
    {0x0E01, 0x0E16, 0x0E01},  // no foot loop and a thin foot
    {0x0E01, 0x0E20, 0x0E01},  //
    {0x0E25, 0x0E16, 0x0E25},  // the stepped left edge
    {0x0E17, 0x0E2B, 0x0E17},  // one upper loop
    {0x0E2B, 0x0E17, 0x0E2B},  // two
    {0x0E23, 0x0E27, 0x0E23},  // the right edge steps in
    {0x0E27, 0x0E23, 0x0E27},  //
    {0x0E2A, 0x0E25, 0x0E2A},  // the head dips right of the middle
    {0x0E0A, 0x0E0B, 0x0E0A},  // no notch high in the head
    {0x0E0B, 0x0E0A, 0x0E0B},  //
    {0x0E2D, 0x0E08, 0x0E2D},  // a tall stroke left of the loop
    {0x0E08, 0x0E08, 0x0E08},  //
    {0x0E44, 0x0E43, 0x0E44},  // a head that rises twice
    {0x0E43, 0x0E43, 0x0E43},  // a loop in the upper half
};

// Fonts of three designs, at 48 pt (64-pixel letters): every misreading of the table is corrected.
TEST(ThaiConsonantRulesTest, RenderedLettersAreReadByTheirShape) {
    for (const char* font : {"Garuda", "Waree", "Umpush"})
        for (const Misreading& m : kMisreadings) {
            const Drawn d = renderGlyph(utf8(m.letter), font, 48);
            if (d.empty()) GTEST_SKIP() << font << " is not installed";
            EXPECT_EQ(readAs(d, m.readAs), m.corrected)
                << font << ": U+" << std::hex << m.letter << " read as U+" << m.readAs;
        }
}

// The glyph of `d` placed 7 columns right and 5 rows down in a wider, higher component with a speck at its
// top left corner: the letter's piece no longer starts at the buffer's first column and row.
Drawn shifted(const Drawn& d) {
    const int w = d.record.width(), h = d.record.height(), W = w + 7, H = h + 5;
    std::vector<bool> ink(static_cast<std::size_t>(W) * H);
    ink[0] = ink[1] = ink[W] = ink[W + 1] = true;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ink[static_cast<std::size_t>(y + 5) * W + x + 7] =
                d.bitmap[static_cast<std::size_t>(h - 1 - y) * w + x] == 0;
    Drawn out;
    out.set(W, H, ink);
    return out;
}

// The rules measure the letter's piece from its own box, wherever it lies in the glyph.
TEST(ThaiConsonantRulesTest, RulesMeasureThePieceWhereverItLies) {
    for (const char* font : {"Loma", "Garuda"})
        for (int points : {24, 48})
            for (const Misreading& m : kMisreadings) {
                const Drawn d = renderGlyph(utf8(m.letter), font, points);
                if (d.empty()) GTEST_SKIP() << font << " is not installed";
                EXPECT_EQ(readAs(shifted(d), m.readAs), readAs(d, m.readAs))
                    << font << " " << points << ": U+" << std::hex << m.letter << " read as U+" << m.readAs;
            }
}

// A U 20 x 24 whose left stem (columns 3..5) carries a solid ball on its left at the top, and whose foot
// has a notch 3 deep in its left half: the ball widens the stem's head (no loop-free stem), so the foot's
// notch is weighed between the foot's lowest columns, where it is too shallow for U+0E21.
Drawn ballHeadedU() {
    std::vector<std::string> rows(24, std::string(20, '.'));
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool stems = (x >= 3 && x <= 5) || x >= 17, ball = x <= 6 && y >= 2 && y <= 8;
            const bool foot = y >= 19 && !(x >= 7 && x <= 9 && y >= 21);
            if (stems || ball || foot) rows[y][x] = '#';
        }
    return Drawn(rows);
}

TEST(ThaiConsonantRulesTest, AStemHeadIsMeasuredFromThePiecesLeftEdge) {
    const Drawn d = ballHeadedU(), far = shifted(d);
    Labelled l(d), f(far);
    EXPECT_EQ(ResolveNoBoPoMo(l.buffer, &d.record, *l.largest(), 0x0E1A), 0x0E1A);
    EXPECT_EQ(ResolveNoBoPoMo(f.buffer, &far.record, *f.largest(), 0x0E1A), 0x0E1A)
        << "7 columns to the right";
}

// A U with stems 3 wide and a foot 3 high, 20 x 24, with a small closed loop inside one lower corner.
Drawn uWithFootLoop(bool left) {
    std::vector<std::string> rows(24, std::string(20, '.'));
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 20; ++x)
            if (x < 3 || x > 16 || y > 20) rows[y][x] = '#';
    for (int y = 14; y <= 20; ++y)
        for (int x = 3; x <= 8; ++x) {
            const bool ring = y == 14 || y == 20 || x == 3 || x == 8;
            if (ring) rows[y][left ? x : 19 - x] = '#';
        }
    return Drawn(rows);
}

TEST(ThaiConsonantRulesTest, FootLoopsTellNoAndMoFromBo) {
    struct Case {
        bool left;
        std::uint16_t code, read;
    };
    const Case cases[] = {
        {true, 0x0E1A, 0x0E21},
        {false, 0x0E1A, 0x0E19},
        {true, 0x0E19, 0x0E21},
        {false, 0x0E21, 0x0E19},
    };
    for (const Case& c : cases) {
        const Drawn d = uWithFootLoop(c.left);
        Labelled l(d);
        ASSERT_EQ(l.count, 1);
        EXPECT_EQ(ResolveNoBoPoMo(l.buffer, &d.record, *l.pieces, c.code), c.read)
            << (c.left ? "left" : "right") << " loop, U+" << std::hex << c.code;
    }
}

// A solid block 10 wide; `rows` high.
Drawn block(int rows) {
    return Drawn(std::vector<std::string>(static_cast<std::size_t>(rows), std::string(10, '#')));
}

TEST(ThaiConsonantRulesTest, PhoFoLooksOnlyAtPiecesAtMostOnePointEightTimesTheirWidth) {
    const Drawn low = block(18), high = block(19);
    Labelled l(low), h(high);
    EXPECT_NE(ResolvePhoFo(l.buffer, &low.record, *l.pieces, 0x0E1E), 0) << "18 high enters the tests";
    EXPECT_EQ(ResolvePhoFo(h.buffer, &high.record, *h.pieces, 0x0E1E), 0) << "19 high is no pho phan";
}

// A block 20 wide and `rows` high whose left edge steps right by `step` columns at row `at`.
Drawn steppedLeftEdge(int rows, int at, int step) {
    std::vector<std::string> r;
    for (int y = 0; y < rows; ++y)
        r.push_back(std::string(y < at ? 0 : step, '.') + std::string(20 - (y < at ? 0 : step), '#'));
    return Drawn(r);
}

TEST(ThaiConsonantRulesTest, AStepInTheLeftEdgeMakesThoThungLoLing) {
    struct Case {
        int rows, at, step;
        std::uint16_t read;
        const char* what;
    };
    const Case cases[] = {
        {30, 5, 5, 0x0E25, "a step of a quarter of the width within the band"},
        {30, 5, 4, 0x0E01, "a fifth of the width is not more than a fifth"},
        {30, 20, 5, 0x0E01, "a step below 6/10 of the height"},
        {6, 1, 5, 0x0E25, "a piece under 10 rows steps from its first row"},
    };
    for (const Case& c : cases) {
        const Drawn d = steppedLeftEdge(c.rows, c.at, c.step);
        Labelled l(d);
        ASSERT_EQ(l.count, 1);
        EXPECT_EQ(ResolveThoPho(l.buffer, &d.record, *l.pieces, 0x0E16), c.read) << c.what;
    }
}

// A block 12 wide and 40 high whose head rises at the right, dips and rises again, optionally with a
// closed loop in its upper half.
Drawn saraAiHead(bool loop) {
    const int tops[12] = {8, 8, 8, 8, 8, 8, 2, 5, 4, 0, 0, 2};
    std::vector<std::string> rows(40, std::string(12, '.'));
    for (int x = 0; x < 12; ++x)
        for (int y = tops[x]; y < 40; ++y)
            rows[y][x] = '#';
    if (loop)
        for (int y = 12; y <= 14; ++y)
            for (int x = 3; x <= 5; ++x)
                rows[y][x] = '.';
    return Drawn(rows);
}

TEST(ThaiConsonantRulesTest, SaraAiMaimuanWithALoopAtTheTopStays) {
    const Drawn open = saraAiHead(false), looped = saraAiHead(true);
    Labelled o(open), l(looped);
    EXPECT_EQ(ResolveSaraAi(o.buffer, &open.record, *o.pieces), 0x0E44);
    EXPECT_EQ(ResolveSaraAi(l.buffer, &looped.record, *l.pieces), 0);
    EXPECT_EQ(ConsonantShapeRule(o.buffer, &open.record, *o.pieces, 0x0E43, false), 0)
        << "U+0E43 has a rule only as a class of its own";
    EXPECT_EQ(ConsonantShapeRule(o.buffer, &open.record, *o.pieces, 0x0E01, true), 0) << "no rule for U+0E01";
}

// Cho chang and so so of a loopless face, 20 x 24 (the shapes of a sans face's 12 pt letters at half size):
// the head of cho chang is a hook, that of so so a zigzag; the left side of both runs straight down to the
// foot.
const std::vector<std::string> kLooplessChoChang = {
    "................####", "######.........#####", "########......#####.", "########.....#####..",
    "#########....####...", "....#####...#####...", "....####...#####....", "....####...######...",
    "...####.....######..", "..#####.......#####.", ".#####.........#####", ".####...........####",
    "#####...........####", "#####...........####", "#####...........####", "#####...........####",
    "#####...........####", "#####..........#####", ".#####.........#####", ".######......######.",
    "..################..", "...##############...", "....############....", "......########......",
};
const std::vector<std::string> kLooplessSoSo = {
    "................#####", "###...###......#####.", "####..####....#####..", "####..####....####...",
    "##########...#####...", ".#########..#####....", "..#..####..#####.....", ".....####..#######...",
    "...#####....#######..", "...####........#####.", "..#####.........####.", ".#####..........#####",
    ".####...........#####", "#####...........#####", "#####...........#####", "#####...........#####",
    "#####...........#####", ".####...........#####", ".#####.........#####.", "..#####.......######.",
    "..#################..", "...###############...", ".....###########.....", ".......#######.......",
};

// A one-piece letter drawn from rows, the class it is read as and what the rules must make of it.
struct ReadCase {
    const std::vector<std::string>& rows;
    std::uint16_t code, read;
    const char* what;
};

void expectRead(const ReadCase& c) {
    const Drawn d(c.rows);
    Labelled l(d);
    ASSERT_EQ(l.count, 1) << c.what;
    EXPECT_EQ(readAs(d, c.code), c.read) << c.what;
}

// Without a loop in the head the head alone tells the two apart, whichever the class read; a head loop
// below the upper-left quadrant (here 2 x 2 in the left stroke's rows 13 and 14) still needs a left side
// that rounds out low down, which this straight one is not, so the class stays.
TEST(ThaiConsonantRulesTest, ALooplessHeadTellsChoChangFromSoSo) {
    std::vector<std::string> lowLoop = kLooplessChoChang;
    for (int y : {13, 14})
        lowLoop[y][1] = lowLoop[y][2] = '.';
    const ReadCase cases[] = {
        {kLooplessChoChang, 0x0E0B, 0x0E0A, "a hook read as so so"},
        {kLooplessChoChang, 0x0E0A, 0x0E0A, "a hook read as cho chang"},
        {kLooplessSoSo, 0x0E0A, 0x0E0B, "a zigzag read as cho chang"},
        {kLooplessSoSo, 0x0E0B, 0x0E0B, "a zigzag read as so so"},
        {lowLoop, 0x0E0B, 0x0E0B, "a low head loop, read as so so"},
        {lowLoop, 0x0E0A, 0x0E0A, "a low head loop, read as cho chang"},
    };
    for (const ReadCase& c : cases)
        expectRead(c);
}

// Pho samphao of a loopless face, 28 x 28 (a sans face's 12 pt letter at half size): no loop at the foot,
// which is under twice the leg's width and reaches left of the leg by more than half of it. And a hand-drawn
// ko kai, 26 x 27, whose leg wavers one column right above a plain foot.
const std::vector<std::string> kLooplessPhoSamphao = {
    "...........#########........", "........##############......", "......##################....",
    ".....####################...", "....######################..", "...#######..........#######.",
    "..#######............######.", ".######...............######", "..#####...............######",
    "...#####..............######", "....#####.............######", ".....#####............######",
    ".....#####............######", ".....#####............######", ".....#####............######",
    ".....#####............######", ".....#####............######", ".....#####............######",
    ".....#####............######", ".....#####............######", ".....#####............######",
    ".....#####............######", ".....#####............######", "....######............######",
    ".#########............######", ".#########............######", ".########.............######",
    ".#######..............######",
};
const std::vector<std::string> kWaveringKoKai = {
    ".............########.....", "...........############...", ".........###############..",
    ".......######........###..", "......#####..........####.", "....#####.............###.",
    "...#####..............####", "..#####................###", "..######...............###",
    ".#######...............###", "####.###...............###", "###..###...............###",
    ".....####..............###", ".....####..............###", "......###..............###",
    ".......##..............###", ".......##..............###", ".......##..............###",
    ".......##..............###", "......###..............###", "......###..............###",
    "......###..............###", "......###..............###", "......###..............###",
    "......###..............###", "......###...............##", "......##..................",
};

// Without a foot loop, a thin foot makes ko kai of tho thung and pho samphao, but a foot flag drawn out to
// the left of the whole leg is the loopless letter's own; a leg that wavers is measured at its leftmost.
TEST(ThaiConsonantRulesTest, ALooplessFootFlagIsNoKoKai) {
    const ReadCase cases[] = {
        {kLooplessPhoSamphao, 0x0E20, 0x0E20, "a foot flag read as pho samphao"},
        {kLooplessPhoSamphao, 0x0E16, 0x0E16, "a foot flag read as tho thung"},
        {kWaveringKoKai, 0x0E20, 0x0E01, "a wavering leg read as pho samphao"},
        {kWaveringKoKai, 0x0E16, 0x0E01, "a wavering leg read as tho thung"},
    };
    for (const ReadCase& c : cases)
        expectRead(c);
}

}  // namespace
}  // namespace alphaline::thai
