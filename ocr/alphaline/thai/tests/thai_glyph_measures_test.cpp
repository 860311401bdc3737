// The Thai measuring kit on small drawn glyphs: pieces, holes, edge profiles, notches and the ascender
// twins.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "alphaline_thai/thai_glyph_measures.h"
#include "thai_drawn_glyph.h"

namespace alphaline::thai {
namespace {

// Draws small glyphs as rows of '#', numbers their connected pieces and checks what is measured on
// them. Drawn turns the rows into a record; Labelled writes piece numbers into a buffer and links
// the pieces in a list. The profile, notch and ascender functions then take buffer, record and one
// piece, so the three must come from the same glyph, while the hole search needs the record alone.
// Profiles come back as bare arrays without a length, which the caller releases with std::free.
TEST(ThaiGlyphPiecesTest, PiecesAreEightConnected) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        int pieces;
    };
    const Case cases[] = {
        {"strokes touching at a corner", {"##...", "##...", "..##.", "..##."}, 1},
        {"a U whose arms meet lower down", {"#...#", "#...#", "#...#", "#####"}, 1},
        {"two strokes apart", {"#..#", "#..#"}, 2},
        {"a dot over a bar", {"..#..", ".....", "#####"}, 2},
    };
    for (const Case& c : cases) {
        Drawn d(c.rows);
        Labelled l(d);
        EXPECT_EQ(l.count, c.pieces) << c.what;
    }
    // The arms meet only in the last row, so two strokes have to be merged into one list entry: 2
    // + 2 + 5 = 9 pixels, with a box that ends at column 4 and row 2.
    Drawn u({"#...#", "#...#", "#####"});
    Labelled l(u);
    ASSERT_NE(l.pieces, nullptr);
    EXPECT_EQ(l.pieces->label, 1) << "the survivor keeps the first label";
    EXPECT_EQ(l.pieces->next, nullptr);
    EXPECT_EQ(l.pieces->pixels, 9);
    EXPECT_EQ(l.pieces->right, 4);
    EXPECT_EQ(l.pieces->bottom, 2);
    for (int i = 0; i < 15; ++i)
        EXPECT_TRUE(l.buffer[i] == 0 || l.buffer[i] == 1) << "every ink unit holds the first label";
}

TEST(ThaiGlyphPiecesTest, ManyPiecesKeepTheirOwnLabels) {
    // 300 dots: labels past 255 stay apart because the buffer holds 16 bits.
    std::string row;
    for (int i = 0; i < 300; ++i)
        row += "#.";
    Drawn d({row});
    Labelled l(d);
    EXPECT_EQ(l.count, 300);
    const GlyphPiece* last = l.pieces;
    while (last->next)
        last = last->next;
    // Cut to 8 bits, 300 would become 44 and the last dot would share its number with another
    // piece.
    EXPECT_EQ(last->label, 300);
    std::int16_t* profile = PieceEdgeProfile(l.buffer, &d.record, *last, kTopSide);
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile[0], 0);
    std::free(profile);
}

TEST(ThaiGlyphPiecesTest, Holes) {
    Drawn ring({"#####", "#...#", "#...#", "#####"});
    int box[4] = {};
    // The region is given as left, top, right and bottom, all inclusive, then the least hole size.
    // The box is filled in the same order: columns 1 to 3, rows 1 to 2.
    EXPECT_EQ(FindHoleInRegion(&ring.record, 0, 0, 4, 3, 2, box), 1);
    EXPECT_EQ(box[0], 1);
    EXPECT_EQ(box[1], 1);
    EXPECT_EQ(box[2], 3);
    EXPECT_EQ(box[3], 2);
    EXPECT_EQ(FindHoleInRegion(&ring.record, 0, 0, 4, 3, 3, nullptr), 0) << "two rows high only";
    Drawn open({"#...#", "#...#", "#####"});
    EXPECT_EQ(FindHoleInRegion(&open.record, 0, 0, 4, 2, 1, nullptr), 0) << "the background reaches the edge";
}

TEST(ThaiGlyphPiecesTest, RunProfilesListTheRunsMetFromEachSide) {
    // Columns 0 and 2 cross the piece twice, column 1 three times; rows 0, 2 and 4 are bars.
    Drawn d({"###", "#.#", "###", "..#", "###"});
    Labelled l(d);
    ASSERT_EQ(l.count, 1);
    struct Case {
        int side, runs;
        std::vector<int> values;
        const char* what;
    };
    // Run by run, the array holds the starts of all lines and then their ends, with -1 where a
    // line has no such run: 2 x 3 runs x 3 columns = 18 values in the first case. Column 1 there
    // gives 0..0, 2..2 and 4..4. Coming from the bottom changes only the order of the runs; a
    // start stays the smaller coordinate, so column 0 gives 4..4 and then 0..2.
    const Case cases[] = {
        {kTopSide,
         3,
         {0, 0, 0, 2, 0, 4, 4, 2, -1, 4, 2, -1, -1, 4, -1, -1, 4, -1},
         "top down: starts, then ends"},
        {kBottomSide, 2, {4, 4, 0, 4, 4, 4, 0, 2, -1, 2, 2, -1}, "bottom up: the lowest run first"},
        {kLeftSide,
         2,
         {0, 0, 0, 2, 0, 2, 0, 2, 2, 2, -1, 2, -1, -1, -1, -1, 2, -1, -1, -1},
         "a row's second run"},
        {kRightSide, 1, {0, 2, 0, 2, 0, 2, 2, 2, 2, 2}, "from the right, one run"},
    };
    for (const Case& c : cases) {
        std::int16_t* runs = PieceRunProfile(l.buffer, &d.record, *l.pieces, c.side, c.runs);
        ASSERT_NE(runs, nullptr);
        EXPECT_EQ(std::vector<int>(runs, runs + c.values.size()), c.values) << c.what;
        std::free(runs);
    }
}

TEST(ThaiGlyphPiecesTest, RunProfilesUseBufferCoordinatesAndIgnoreOtherPieces) {
    // The right piece's runs are given in the buffer's columns and rows; the dot beside it is not its run.
    Drawn d({"#...##", "....#.", "#...##"});
    Labelled l(d);
    ASSERT_EQ(l.count, 3);
    const GlyphPiece* right = l.largest();
    ASSERT_EQ(right->left, 4);
    std::int16_t* rows = PieceRunProfile(l.buffer, &d.record, *right, kLeftSide, 2);
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(std::vector<int>(rows, rows + 12),
              (std::vector<int>{4, 4, 4, 5, 4, 5, -1, -1, -1, -1, -1, -1}));
    std::free(rows);
    std::int16_t* columns = PieceRunProfile(l.buffer, &d.record, *right, kTopSide, 1);
    ASSERT_NE(columns, nullptr);
    // Only the values are buffer coordinates; the index counts from the piece's box, so entry 0
    // belongs to buffer column 4.
    EXPECT_EQ(std::vector<int>(columns, columns + 4), (std::vector<int>{0, 0, 2, 0}))
        << "column 4 runs to the box's bottom, column 5's first run is its top row";
    std::free(columns);
}

// A glyph of six rows whose columns have ink from the given row down.
Drawn edge(const std::vector<int>& tops) {
    std::vector<std::string> rows(6, std::string(tops.size(), '.'));
    for (std::size_t x = 0; x < tops.size(); ++x)
        for (int y = tops[x]; y < 6; ++y)
            rows[y][x] = '#';
    return Drawn(rows);
}

TEST(ThaiGlyphPiecesTest, EdgeProfilesAndNotches) {
    Drawn d({"#..", "#..", "###"});
    Labelled l(d);
    std::int16_t* top = PieceEdgeProfile(l.buffer, &d.record, *l.pieces, kTopSide);
    std::int16_t* right = PieceEdgeProfile(l.buffer, &d.record, *l.pieces, kRightSide);
    // An edge profile holds distances inward from the named side, unlike the coordinates of a run
    // profile: row 0 has ink in column 0 only, which is 2 from the right.
    EXPECT_EQ(top[1], 2);
    EXPECT_EQ(right[0], 2);
    EXPECT_EQ(right[2], 0);
    std::free(top);
    std::free(right);

    struct Case {
        std::vector<int> tops;
        int depth, notch;
        const char* what;
    };
    // The answer is a column index, and 0 stands for no notch. In the first case the dip in column
    // 3 no longer splits the notch and its far column 4 is returned; where the dip stays, the
    // answer is column 2, in front of it. A depth of 4 satisfies a limit of 3 but not one of 5.
    const Case cases[] = {
        {{0, 0, 4, 2, 4, 0}, 3, 4, "a dip of exactly 2 is smoothed away"},
        {{0, 0, 4, 3, 4, 0}, 3, 2, "a dip of 1 stays"},
        {{0, 0, 4, 1, 4, 0}, 3, 2, "a dip of 3 stays"},
        {{0, 0, 4, 4, 4, 0}, 5, 0, "not deep enough"},
        {{0, 4, 4, 0, 0, 0}, 3, 0, "a rise from the first index"},
    };
    for (const Case& c : cases) {
        Drawn g = edge(c.tops);
        Labelled gl(g);
        ASSERT_EQ(gl.count, 1);
        EXPECT_EQ(FindProfileNotch(gl.buffer, &g.record, *gl.pieces, kTopSide, 0, 6, c.depth), c.notch)
            << c.what;
    }
}

// An U+0E1B-like glyph 40 rows high: a body with a left and a right stroke, the right one rising `rise` rows.
Drawn withAscender(int rise) {
    std::vector<std::string> rows;
    for (int y = 0; y < 40; ++y) {
        std::string r(10, '.');
        if (y >= rise) r[0] = r[1] = '#';
        r[8] = r[9] = '#';
        // The full bottom row ties the two strokes together; without it the glyph would be two
        // pieces.
        if (y == 39) r = std::string(10, '#');
        rows.push_back(r);
    }
    return Drawn(rows);
}

TEST(ThaiGlyphPiecesTest, AscenderTwins) {
    struct Case {
        int rise;
        std::uint16_t code, read;
    };
    // The shape overrules the class in both directions: a rise of 5 rows in 40 turns U+0E1B into
    // U+0E1A, and a rise of 8 turns U+0E1A into U+0E1B. U+0E01 has no twin and comes back
    // unchanged.
    const Case cases[] = {
        {5, 0x0E1B, 0x0E1A}, {8, 0x0E1B, 0x0E1B}, {8, 0x0E1A, 0x0E1B},
        {3, 0x0E1F, 0x0E1E}, {8, 0x0E1C, 0x0E1D}, {8, 0x0E01, 0x0E01},
    };
    for (const Case& c : cases) {
        Drawn g = withAscender(c.rise);
        Labelled l(g);
        ASSERT_EQ(l.count, 1);
        EXPECT_EQ(DecideAscenderVariant(l.buffer, &g.record, *l.pieces, c.code), c.read)
            << std::hex << c.code << " rising " << std::dec << c.rise;
    }
}

}  // namespace
}  // namespace alphaline::thai
