// The Japanese passes: brackets, strokes, small fragments, the look-alike pass, the voiced-mark check on
// rendered kana, the kana script check, spaces and the pass switches, over cell lists whose readings a
// script gives, each row one rule firing or not at its threshold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ja_fixture.h"
#include "page_render.h"

namespace ocr {
namespace {

using jatest::Box;
using jatest::Cand;
using jatest::JaLattice;
using jatest::LinePage;
using jatest::Read;
using jatest::Script;
using jatest::ScriptedJaReader;

// Character codes are Shift-JIS byte pairs wrapped by Dbcs, lead byte first. Plain ASCII codes
// such as 'A' or '(' are used beside them as they are, so one list of codes can hold both kinds.
constexpr EngineCharCode kKa = Dbcs(0x82A9);       // か
constexpr EngineCharCode kGa = Dbcs(0x82AA);       // が
constexpr EngineCharCode kBa = Dbcs(0x82CE);       // ば
constexpr EngineCharCode kPa = Dbcs(0x82CF);       // ぱ
constexpr EngineCharCode kHa = Dbcs(0x82CD);       // は
constexpr EngineCharCode kDe = Dbcs(0x82C5);       // で
constexpr EngineCharCode kSu = Dbcs(0x82B7);       // す
constexpr EngineCharCode kSun = Dbcs(0x90A1);      // 寸
constexpr EngineCharCode kCho = Dbcs(0x929A);      // 丁
constexpr EngineCharCode kYa = Dbcs(0x82E2);       // や
constexpr EngineCharCode kSmallYa = Dbcs(0x82E1);  // ゃ
constexpr EngineCharCode kKaKata = Dbcs(0x834A);   // カ
constexpr EngineCharCode kChikara = Dbcs(0x97CD);  // 力
constexpr EngineCharCode kNo = Dbcs(0x82CC);       // の
constexpr EngineCharCode kNiKata = Dbcs(0x836A);   // ニ
constexpr EngineCharCode kNiHira = Dbcs(0x82C9);   // に
constexpr EngineCharCode kSe = Dbcs(0x835A);       // セ
constexpr EngineCharCode kNichi = Dbcs(0x93FA);    // 日
constexpr EngineCharCode kEllipsis = Dbcs(0x8163);

// A line of cells side by side, each given as (left, right, top, bottom) and a reading.
struct Cell {
    // The order here is left, right, top, bottom, while Box takes left, top, right, bottom. Top is
    // the larger number because rows count up from the bottom of the bitmap. Both edges belong to
    // the cell: 10 to 40 is 31 wide, and 50 to 10 is 41 high.
    int left, right, top, bottom;
    EngineCharCode code;
    // A smaller distance is a better reading. The rows below use 300 for a good one, 2500 for a
    // doubtful one.
    std::uint16_t distance = 800;
};
struct CellLine {
    LinePage page;
    // Each cell goes in twice under the same box: as a piece of the page, and as a reading in the
    // shared script that the scripted reader answers from. The tests create their ScriptedJaReader
    // before the line, and a new one for each row, so that the readings belong to the row being
    // run.
    explicit CellLine(const std::vector<Cell>& cells) {
        for (const Cell& c : cells) {
            page.Add(Box(c.left, c.top, c.right, c.bottom));
            Read(Box(c.left, c.top, c.right, c.bottom), c.code, c.distance);
        }
    }
};

// Gives the best candidate of each character node on the page, with 0 standing for a node that has
// no candidates. It looks at the page's nodes, unlike lattice.Codes(), which follows the path.
std::vector<EngineCharCode> NodeCodes(const LinePage& page) {
    std::vector<EngineCharCode> out;
    for (const OcrNode* n : page.Chars())
        out.push_back(n->cand.count > 0 ? n->cand.codes[0] : 0);
    return out;
}

TEST(JaPathResegmentPass, AMergedLetterBetweenKanjiIsReadAgain) {
    struct Row {
        const char* what;
        int pieceTop;
        // Each pair is a path entry: its first segment and how many segments it covers. {0, 3} is
        // one cell over segments 0, 1 and 2.
        std::vector<std::pair<int, int>> expected;
    };
    // 日, a two-segment cell read 'A', 日; the first kanji with both pieces reads best of all.
    const Row rows[] = {
        {"level with the kanji: read with both neighbours", 50, {{0, 3}, {3, 1}}},
        {"below the kanji's middle: read alone", 25, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}},
    };
    for (const Row& r : rows) {
        ScriptedJaReader reader;
        LinePage page;
        for (PackedRect b : {Box(10, 50, 40, 10), Box(44, r.pieceTop, 50, 10), Box(52, r.pieceTop, 58, 10),
                             Box(62, 50, 92, 10)})
            page.Add(b);
        Read(Box(10, 50, 40, 10), kNichi);
        // Each piece alone reads at 300 and the two together at 900, so once the cell is read
        // again without its neighbours, two separate 'l' cells win.
        Read(Box(44, r.pieceTop, 50, 10), 'l', 300);
        Read(Box(52, r.pieceTop, 58, 10), 'l', 300);
        Read(Box(44, r.pieceTop, 58, 10), 'A', 900);
        Read(Box(62, 50, 92, 10), kNichi);
        // The union of the kanji and both pieces has the same box in both rows, since the kanji is
        // the taller part. At distance 100 it would win wherever it is tried, so only the height
        // of the pieces decides whether the pass tries it.
        Read(Box(10, 50, 58, 10), kNichi, 100);
        JaLattice lattice(page);
        lattice.UsePath({{0, 1}, {1, 2}, {3, 1}}, 41);
        JaPathResegmentPass(lattice.get());
        EXPECT_EQ(lattice.Entries(), r.expected) << r.what;
        // The earlier form reads such a cell with its neighbours wherever it sits.
        JaLattice earlier(page);
        earlier.UsePath({{0, 1}, {1, 2}, {3, 1}}, 41);
        JaPathResegmentPassAlt(earlier.get());
        EXPECT_EQ(earlier.Entries(), (std::vector<std::pair<int, int>>{{0, 3}, {3, 1}})) << r.what;
    }
}

// The three calls share one lattice and depend on their order. No segment reads '(', so the first
// call returns 0 and leaves the path whole. The second finds ')' in the right segment and splits
// the cell, even though that reading is a poor 1900. The third then meets an entry of one segment.
TEST(SegPathSplit, ACellFallsApartWhenOneSegmentReadsTheCode) {
    ScriptedJaReader reader;
    LinePage page;
    for (PackedRect b : {Box(10, 50, 30, 10), Box(33, 50, 38, 10)})
        page.Add(b);
    Read(Box(10, 50, 38, 10), kNichi);
    Read(Box(10, 50, 30, 10), kNichi);
    Read(Box(33, 50, 38, 10), ')', 1900);
    JaLattice lattice(page);
    lattice.UsePath({{0, 2}}, 41);
    EXPECT_EQ(SegPathSplit(lattice.get(), 0, '(', 0), 0);
    EXPECT_EQ(SegPathSplit(lattice.get(), 0, ')', 0), 1);
    EXPECT_EQ(lattice.Codes(), (std::vector<EngineCharCode>{kNichi, ')'}));
    EXPECT_EQ(SegPathSplit(lattice.get(), 0, 0xFFFF, 0), 0);  // one segment: nothing to split
}

// The pieces are 15, 14, 15 and 14 wide. Taken in pairs they span 10 to 39 and 44 to 73, each
// exactly the 30 asked for, so two cells come out. The read counter must stay at zero, which shows
// that the grouping goes by size alone.
TEST(SegRangeBestPathBySize, PiecesGroupedToTheSizeWithoutReading) {
    ScriptedJaReader reader;
    LinePage page;
    for (PackedRect b : {Box(10, 50, 24, 10), Box(26, 50, 39, 10), Box(44, 50, 58, 10), Box(60, 50, 73, 10)})
        page.Add(b);
    JaLattice lattice(page);
    // One slot for each segment is enough, because a path cannot have more cells than segments.
    std::int16_t path[4] = {};
    std::uint16_t count = 0;
    EXPECT_EQ(SegRangeBestPathBySize(lattice.get(), 30, path, &count, 0, 3), 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(path[0], CellIndex(lattice.get(), 2, 2));  // the last cell first
    EXPECT_EQ(path[1], CellIndex(lattice.get(), 0, 2));
    EXPECT_EQ(Script::Get().reads(), 0);
}

// The pair in the first row spans 50 to 72, 23 wide and 41 high, which suits a zero. In the second
// row it spans 50 to 86, 37 wide and only 21 high, so both brackets stay. The third row repeats
// the first row's boxes and differs only in the reading direction.
TEST(JaRuleBrackets, RoundPairAroundNothingIsZero) {
    struct Row {
        const char* what;
        std::vector<Cell> cells;
        int readingDirection;
        std::vector<EngineCharCode> expected;
    };
    const Row rows[] = {
        {"square pair",
         {{10, 40, 50, 10, kNichi}, {50, 60, 50, 10, '('}, {62, 72, 50, 10, ')'}, {80, 110, 50, 10, kNichi}},
         0,
         {kNichi, '0', kNichi}},
        {"too wide a pair",
         {{10, 40, 50, 10, kNichi}, {50, 66, 40, 20, '('}, {70, 86, 40, 20, ')'}, {90, 120, 50, 10, kNichi}},
         0,
         {kNichi, '(', ')', kNichi}},
        {"vertically read line",
         {{10, 40, 50, 10, kNichi}, {50, 60, 50, 10, '('}, {62, 72, 50, 10, ')'}, {80, 110, 50, 10, kNichi}},
         2,
         {kNichi, '(', ')', kNichi}},
    };
    for (const Row& r : rows) {
        ScriptedJaReader reader;
        CellLine line(r.cells);
        // The joined box reads as the letter O, yet the expected code is the digit zero, so the
        // digit comes from the rule. The script finds the reading by the left and right edges, so
        // it answers for 50 to 72 and not for the wide pair.
        Script::Get().Set(50, 72, {{'O', 1300}});
        JaLattice lattice(line.page, r.readingDirection);
        lattice.UseSingles(41);
        JaRuleBrackets(lattice.get());
        EXPECT_EQ(lattice.Codes(), r.expected) << r.what;
    }
}

// Distance is the difference between facing edges. A speck starting at 43 is 3 from a kanji ending
// at 40 and joins it; one starting at 44 is 4 away and stays. With 3 on both sides (43 - 40 and 49
// - 46) there is no nearer kanji, and the speck stays alone.
TEST(JaRuleMergeSmallCells, ASpeckJoinsTheNearerKanji) {
    struct Row {
        const char* what;
        int speckLeft, speckRight, secondLeft;
        std::vector<std::pair<int, int>> expected;
    };
    // A kanji at 10..40, a speck at most 4 wide and 3 high, a kanji 31 wide after it.
    const Row rows[] = {
        {"within 3 of the first kanji", 43, 45, 70, {{0, 2}, {2, 1}}},
        {"within 3 of the second kanji", 65, 67, 70, {{0, 1}, {1, 2}}},
        {"as near to both", 43, 46, 49, {{0, 1}, {1, 1}, {2, 1}}},
        {"4 from the nearer", 44, 46, 70, {{0, 1}, {1, 1}, {2, 1}}},
    };
    for (const Row& r : rows) {
        ScriptedJaReader reader;
        CellLine line({{10, 40, 50, 10, kNichi},
                       {r.speckLeft, r.speckRight, 32, 30, '.'},
                       {r.secondLeft, r.secondLeft + 30, 50, 10, kNichi}});
        JaLattice lattice(line.page);
        lattice.UseSingles(41);
        // The rule measures against the usual kanji size of the line. It runs alone here, without
        // the line statistics that would supply the size, so the test sets it by hand. The same is
        // done in the other tests that set hanziWidth or hanziHeight.
        lattice->hanziWidth = 31;
        lattice->hanziHeight = 41;
        JaRuleMergeSmallCells(lattice.get());
        EXPECT_EQ(lattice.Entries(), r.expected) << r.what;
    }
}

// Directions 0 and 1 expect the parts in one order, 2 and 3 in the reverse order, so the same two
// cells merge or stay depending on the direction. The joined shape matters too: 10 to 50 is 41
// wide and 41 high and passes, while 10 to 69 is 60 wide, and 10/14 of 60 is about 43, more than
// the height of 41.
TEST(JaRuleMergeParts, PartPairsAndTriplesByDirection) {
    const EngineCharCode ta = Dbcs(0x9363), cho = kCho, machi = Dbcs(0x92AC);
    const EngineCharCode mu = Dbcs(0x8380), kuchi = Dbcs(0x8CFB), dai = Dbcs(0x91E4);
    const EngineCharCode ten = Dbcs(0x98A4), no = Dbcs(0x836D), tsu = Dbcs(0x8363);
    struct Row {
        const char* what;
        std::vector<Cell> cells;
        int readingDirection;
        std::vector<EngineCharCode> expected;
    };
    const Row rows[] = {
        {"ta then cho, taller than 10/14 of the width",
         {{10, 30, 50, 10, ta}, {33, 50, 50, 10, cho}},
         0,
         {machi}},
        {"ta then cho, too wide", {{10, 30, 50, 10, ta}, {33, 69, 50, 10, cho}}, 0, {ta, cho}},
        {"cho then ta in direction 2", {{10, 27, 50, 10, cho}, {30, 50, 50, 10, ta}}, 2, {machi}},
        {"ta then cho in direction 2", {{10, 30, 50, 10, ta}, {33, 50, 50, 10, cho}}, 2, {ta, cho}},
        {"the merged cell is not tried again",
         {{10, 30, 50, 10, ta}, {33, 50, 50, 10, cho}, {53, 70, 50, 10, cho}},
         0,
         {machi, cho}},
        {"mu then kuchi in direction 1", {{10, 40, 50, 10, mu}, {44, 74, 50, 10, kuchi}}, 1, {dai}},
        {"kuchi then mu in direction 3", {{10, 40, 50, 10, kuchi}, {44, 74, 50, 10, mu}}, 3, {dai}},
        {"mu then kuchi in direction 3", {{10, 40, 50, 10, mu}, {44, 74, 50, 10, kuchi}}, 3, {mu, kuchi}},
        {"two marks at the top of a stroke",
         {{10, 15, 50, 45, ten}, {18, 23, 50, 45, ten}, {26, 40, 50, 10, no}},
         0,
         {tsu}},
        {"marks low beside the stroke",
         {{10, 15, 20, 15, ten}, {18, 23, 20, 15, ten}, {26, 40, 50, 10, no}},
         0,
         {ten, ten, no}},
    };
    // No merged code is scripted for any box, so machi, dai and tsu can come only from the rule's
    // own table of parts and not from reading the joined cell.
    for (const Row& r : rows) {
        ScriptedJaReader reader;
        CellLine line(r.cells);
        JaLattice lattice(line.page, r.readingDirection);
        lattice.UseSingles(41);
        JaRuleMergeParts(lattice.get());
        EXPECT_EQ(lattice.Codes(), r.expected) << r.what;
    }
}

// Two separate reasons to refuse a pair that would otherwise merge: four and three segments
// together make seven, which is already too many, and a turned line does not use this pair at all.
TEST(JaRuleMergeParts, NoMergeOverSevenSegmentsOrOnTurnedLines) {
    ScriptedJaReader reader;
    // 田 of four segments, 丁 of three.
    LinePage page;
    // The pieces are 4 wide at a pitch of 5. The first four span 10 to 28 and the last three 30 to
    // 43, the edges scripted below. Together they are 34 wide and 41 high, so the shape would
    // allow the merge and only the number of segments prevents it.
    for (int k = 0; k < 7; ++k)
        page.Add(Box(10 + 5 * k, 50, 13 + 5 * k, 10));
    Script::Get().Set(10, 28, {{Dbcs(0x9363), 800}});
    Script::Get().Set(30, 43, {{kCho, 800}});
    JaLattice lattice(page);
    lattice.UsePath({{0, 4}, {4, 3}}, 41);
    JaRuleMergeParts(lattice.get());
    EXPECT_EQ(lattice.Entries(), (std::vector<std::pair<int, int>>{{0, 4}, {4, 3}}));
    CellLine turned({{10, 30, 50, 10, Dbcs(0x9363)}, {33, 50, 50, 10, kCho}});
    JaLattice vertical(turned.page, 0, 1);
    vertical.UseSingles(41);
    // The codes as a turned line's cells would read them.
    const EngineCharCode codes[] = {Dbcs(0x9363), kCho};
    for (int k = 0; k < 2; ++k) {
        // The path holds indexes into the cell array, so a cell is reached through path[k] and not
        // through k. Writing the candidates directly makes sure the pair is ta and cho whatever
        // the reader gave, which leaves the turn of the line as the only reason not to merge.
        CharCandidates& cand = vertical->cells[vertical->path[k]].cand;
        cand = CharCandidates{};
        cand.count = 1;
        cand.codes[0] = codes[k];
    }
    JaRuleMergeParts(vertical.get());
    EXPECT_EQ(vertical->pathLength, 2);
}

// With a keyword 41 high, a cell 7 wide and 36 high is more than four times as tall as wide and
// becomes '1'. At 20 wide it is below 10:13 and is read among the digits. At 30 wide it is above
// that ratio and stays. A cell 20 high is under two thirds of 41, about 27, and is left alone.
TEST(JaRulePostalCode, CharactersAfterTheKeywordAreReadAsDigits) {
    const EngineCharCode postal = Dbcs(0x81A7), to = Dbcs(0x8367), ro = Dbcs(0x82EB);
    struct Row {
        const char* what;
        Cell cell;
        EngineCharCode expected;
    };
    // The keyword is 41 rows high; the cell follows it at once.
    const Row rows[] = {
        {"four times as tall as wide", {44, 50, 45, 10, to}, '1'},
        {"narrow: read among the digits", {44, 63, 45, 10, ro}, '3'},
        {"not narrower than 10:13", {44, 73, 45, 10, ro}, ro},
        {"under 2/3 of the keyword's height", {44, 50, 29, 10, to}, to},
        {"a digit already", {44, 63, 45, 10, '7'}, '7'},
    };
    for (const Row& r : rows) {
        ScriptedJaReader reader;
        CellLine line({{10, 40, 50, 10, postal}, r.cell});
        // Every row offers '3' at a good distance when the cell is read among the digits. A '1'
        // therefore comes from the shape alone, and an unchanged code means the rule never took
        // the digit reading.
        jatest::InSetScript::Get().readings[{r.cell.left, r.cell.right}] = {{'3', 900}};
        JaLattice lattice(line.page);
        lattice.UseSingles(41);
        JaRulePostalCode(lattice.get());
        EXPECT_EQ(lattice.Codes()[1], r.expected) << r.what;
    }
    // Vertical lines are left to the number-field rule.
    ScriptedJaReader reader;
    // The same boxes as the first row, which gave '1' there; with reading direction 1 the code
    // stays as read.
    CellLine line({{10, 40, 50, 10, postal}, {44, 50, 45, 10, to}});
    JaLattice vertical(line.page, 1);
    vertical.UseSingles(41);
    JaRulePostalCode(vertical.get());
    EXPECT_EQ(vertical.Codes()[1], to);
}

// The bars are 3 wide and 20, 26 and 32 high. They join when the heights grow along the reading
// order, which runs left to right for direction 1 and right to left for direction 3. Equal heights
// do not count as growing, and direction 0 leaves even a growing run alone.
TEST(JaRuleVerticalStrokes, StrokeRunsOfATurnedLine) {
    struct Row {
        const char* what;
        std::vector<Cell> cells;
        int readingDirection;
        std::vector<std::pair<int, int>> expected;
    };
    const Row rows[] = {
        {"bars growing in reading order",
         {{10, 12, 29, 10, '-'}, {16, 18, 35, 10, '-'}, {22, 24, 41, 10, '-'}},
         1,
         {{0, 3}}},
        {"bars growing towards the start, read the other way",
         {{10, 12, 41, 10, '-'}, {16, 18, 35, 10, '-'}, {22, 24, 29, 10, '-'}},
         3,
         {{0, 3}}},
        {"two bars of one height", {{10, 12, 35, 10, '-'}, {16, 18, 35, 10, '-'}}, 1, {{0, 1}, {1, 1}}},
        {"a horizontal line",
         {{10, 12, 29, 10, '-'}, {16, 18, 35, 10, '-'}, {22, 24, 41, 10, '-'}},
         0,
         {{0, 1}, {1, 1}, {2, 1}}},
    };
    for (const Row& r : rows) {
        ScriptedJaReader reader;
        CellLine line(r.cells);
        JaLattice lattice(line.page, r.readingDirection);
        lattice.UseSingles(41);
        lattice->hanziWidth = 30;
        lattice->hanziHeight = 40;
        JaRuleVerticalStrokes(lattice.get());
        EXPECT_EQ(lattice.Entries(), r.expected) << r.what;
    }
    // A wave: a stroke when taller than two thirds of the kanji height, else a hyphen.
    ScriptedJaReader reader;
    // Two thirds of the kanji height of 40 is about 27. The first wave is 30 high and becomes the
    // stroke, the second is 20 high and becomes a hyphen.
    CellLine waves({{10, 29, 39, 10, '~'}, {40, 59, 29, 10, '~'}});
    JaLattice lattice(waves.page, 1);
    lattice.UseSingles(41);
    lattice->hanziWidth = 30;
    lattice->hanziHeight = 40;
    JaRuleVerticalStrokes(lattice.get());
    EXPECT_EQ(lattice.Codes(), (std::vector<EngineCharCode>{Dbcs(0x88EA), '-'}));
}

TEST(JaBoundaryRules, DashRunsVoicedMarksAndTheLastPair) {
    {
        ScriptedJaReader reader;
        // Three flat dots, each 6 wide and 3 high with one empty column between them, lie on one
        // level and become a single dash from 44 to 63. The kanji on either side keep their own
        // cells.
        CellLine line({{10, 40, 50, 10, kNichi},
                       {44, 49, 31, 29, '.'},
                       {51, 56, 31, 29, '.'},
                       {58, 63, 31, 29, '.'},
                       {70, 100, 50, 10, kNichi}});
        JaLattice lattice(line.page);
        lattice.UseSingles(41);
        JaRuleDashRuns(lattice.get());
        EXPECT_EQ(lattice.Codes(), (std::vector<EngineCharCode>{kNichi, '-', kNichi}));
        EXPECT_EQ(lattice->cells[lattice->path[1]].cand.codes[1], Dbcs(0x88EA));  // 20 wide: 一 second
    }
    // The base ends at 40. A mark starting at 43 is near enough and one starting at 47 is not. The
    // low mark has the same columns as the first and fails only by its height on the line.
    struct Row {
        const char* what;
        Cell mark;
        std::vector<std::pair<int, int>> expected;
    };
    const Row rows[] = {
        {"a mark at the upper right joins", {43, 46, 50, 44, '\''}, {{0, 2}}},
        {"a mark low beside it stays", {43, 46, 16, 10, '\''}, {{0, 1}, {1, 1}}},
        {"a mark too far away stays", {47, 50, 50, 44, '\''}, {{0, 1}, {1, 1}}},
    };
    for (const Row& r : rows) {
        ScriptedJaReader reader;
        CellLine line({{10, 40, 50, 10, kKa}, r.mark});
        JaLattice lattice(line.page);
        lattice.UseSingles(41);
        JaRuleVoicedMarkJoin(lattice.get());
        EXPECT_EQ(lattice.Entries(), r.expected) << r.what;
    }
    // The last two cells are 10 wide with one column between them, 21 together, so they fit within
    // a kanji width of 30. The pair is the same for both lengths; only the number of cells on the
    // path differs. Eight cells end as seven, while seven are too few for the rule to act.
    for (int cells : {7, 8}) {
        ScriptedJaReader reader;
        std::vector<Cell> list;
        for (int k = 0; k < cells - 2; ++k)
            list.push_back({10 + 40 * k, 40 + 40 * k, 50, 10, kNichi});
        const int x = 10 + 40 * (cells - 2);
        list.push_back({x, x + 9, 50, 10, kNichi});
        list.push_back({x + 11, x + 20, 50, 10, kNichi});
        CellLine line(list);
        JaLattice lattice(line.page, 1);
        lattice.UseSingles(41);
        lattice->hanziWidth = 30;
        JaRuleJoinLastPair(lattice.get());
        EXPECT_EQ(lattice->pathLength, cells == 8 ? cells - 1 : cells) << cells;
    }
}

TEST(JaKanjiWidthRules, JoinsRegroupingAndWholeCells) {
    // Three narrow pieces one kanji wide and high join when the first and last read double-byte codes.
    struct Row {
        const char* what;
        EngineCharCode first, last;
        std::vector<std::pair<int, int>> expected;
    };
    const Row rows[] = {
        {"double-byte ends", kNo, kNo, {{0, 3}}},
        {"a letter at one end", 'l', kNo, {{0, 1}, {1, 1}, {2, 1}}},
    };
    for (const Row& r : rows) {
        ScriptedJaReader reader;
        // The three pieces span 10 to 39, exactly the kanji width of 30, and are 41 high like a
        // kanji. Both rows use the same boxes, so the codes at the two ends decide. The middle
        // piece reads a double-byte code in both rows.
        CellLine line({{10, 18, 50, 10, r.first}, {20, 28, 50, 10, kNo}, {30, 39, 50, 10, r.last}});
        JaLattice lattice(line.page);
        lattice.UseSingles(41);
        lattice->hanziWidth = 30;
        lattice->hanziHeight = 41;
        JaRuleKanjiWidthJoin(lattice.get());
        EXPECT_EQ(lattice.Entries(), r.expected) << r.what;
    }
    {
        // Four doubtful cells over about two kanji widths become two cells a kanji wide.
        ScriptedJaReader reader;
        // Distance 2500 makes all four cells doubtful, which lets the rule group them anew. The
        // pairs span 10 to 39 and 42 to 70, 30 and 29 wide, close to the kanji width.
        CellLine line({{10, 24, 50, 10, kNichi, 2500},
                       {25, 39, 50, 10, kNichi, 2500},
                       {42, 56, 50, 10, kNichi, 2500},
                       {57, 70, 50, 10, kNichi, 2500}});
        JaLattice lattice(line.page);
        lattice.UseSingles(41);
        lattice->hanziWidth = 30;
        lattice->hanziHeight = 41;
        JaRuleRegroupByKanjiWidth(lattice.get());
        EXPECT_EQ(lattice.Entries(), (std::vector<std::pair<int, int>>{{0, 2}, {2, 2}}));
    }
    {
        ScriptedJaReader reader;
        CellLine line({{10, 60, 50, 10, kNichi, 2500}, {70, 72, 50, 40, 'l'}});
        JaLattice lattice(line.page);
        lattice.UseSingles(41);
        // The first cell is 51 wide against a kanji width of 30 and consists of one segment, so it
        // counts as whole even with a doubtful reading. The second is a sliver 3 wide and does
        // not.
        EXPECT_TRUE(JaCellIsWhole(lattice->cells, lattice->path[0], 30, lattice->segCount,
                                  false));  // wide, one segment
        EXPECT_FALSE(JaCellIsWhole(lattice->cells, lattice->path[1], 30, lattice->segCount, false));
        lattice->hanziWidth = 0;
        JaRuleRegroupByKanjiWidth(lattice.get());  // no kanji width: nothing
        EXPECT_EQ(lattice->pathLength, 2);
    }
}

TEST(JaSpareRules, WholeLineAndLoneDoubleByteCells) {
    struct Row {
        const char* what;
        std::vector<Cell> cells;
        int expectedLength;
    };
    // The line node's box is the union of the cells.
    const Row rows[] = {
        {"two cells of a square line", {{10, 25, 50, 10, kNichi}, {27, 45, 50, 10, kNichi}}, 1},
        {"a line wider than 1.2 times its height", {{10, 25, 50, 10, kNichi}, {27, 70, 50, 10, kNichi}}, 2},
    };
    for (const Row& r : rows) {
        ScriptedJaReader reader;
        CellLine line(r.cells);
        JaLattice lattice(line.page);
        lattice.UseSingles(41);
        JaRuleWholeLineJoin(lattice.get());
        EXPECT_EQ(lattice->pathLength, r.expectedLength) << r.what;
    }
    // A merged cell read as a full-width letter between letters falls apart when a segment reads well.
    ScriptedJaReader reader;
    LinePage page;
    for (PackedRect b : {Box(10, 40, 20, 10), Box(30, 40, 34, 10), Box(37, 40, 45, 10), Box(55, 40, 65, 10)})
        page.Add(b);
    Read(Box(10, 40, 20, 10), 'a');
    Read(Box(30, 40, 34, 10), 'l', 900);
    Read(Box(37, 40, 45, 10), 'o', 900);
    Script::Get().Set(30, 45, {{Dbcs(0x8260), 1500}});  // Ａ
    Read(Box(55, 40, 65, 10), 'b');
    JaLattice lattice(page);
    // The middle entry covers segments 1 and 2 and reads the full-width letter at 1500, while each
    // of its segments reads a letter at 900. The neighbours 'a' and 'b' are single-byte, so the
    // double-byte code stands alone among letters and the cell is split again.
    lattice.UsePath({{0, 1}, {1, 2}, {3, 1}}, 41);
    JaRuleSplitLoneDoubleByte(lattice.get());
    EXPECT_EQ(lattice.Codes(), (std::vector<EngineCharCode>{'a', 'l', 'o', 'b'}));
}

TEST(JaRuleSplitWidePrimitive, TwoKanjiOnAThinBridgeBecomeTwoSegments) {
    ScriptedJaReader reader;
    LinePage page;
    // The page gets one box 70 wide, so both kanji start as a single segment. The ink painted
    // inside it is two solid blocks, 33 columns each, joined by a bridge 4 columns wide and 3 rows
    // high; the cut has to be found in that ink.
    page.Add(Box(10, 40, 79, 10));
    page.Paint(Box(10, 40, 42, 10));
    page.Paint(Box(43, 26, 46, 24));
    page.Paint(Box(47, 40, 79, 10));
    // The two readings fix where the cut must fall: the bridge goes with the left kanji, 10 to 46,
    // and the right one starts at 47. A cut at another column would give boxes with no scripted
    // reading.
    Read(Box(10, 40, 46, 10), kNichi);
    Read(Box(47, 40, 79, 10), kNichi);
    // A lattice the pass may give up and rebuild, as the recognizer holds it.
    JocrLineContext c{};
    // The arrays have room for the largest number of segments, not just the one collected, because
    // the pass raises the count and writes the new segment into them. They belong to the test, and
    // the context only points to them.
    SegSize sizes[kSegMaxSegments];
    std::int16_t gaps[kSegMaxSegments] = {};
    std::uint16_t shapes[kSegMaxSegments] = {};
    // Collecting must come before the allocation, which needs the segment count, and before the
    // arrays are attached to the context.
    c.segCount =
        JaSegCollectPrimitives(page.line(), 0, sizes, gaps, shapes, &c.widthStat, &c.heightStat, &c.gapStat);
    ASSERT_TRUE(SegLatticeAlloc(&c, page.line(), c.segCount));
    c.sizes = sizes;
    c.gaps = gaps;
    c.shapes = shapes;
    c.page = page.image();
    c.list = page.list();
    c.line = page.line();
    c.charsetFlags = 0xD0;
    c.build = &kJocrLatticeBuild;
    c.charSize = 35;
    // The cell is 70 wide and 1.7 times 35 is 59.5, so it is wide enough to be split. With the
    // width of 50 set further down, the limit is 85 and the same span stays whole.
    c.hanziWidth = 35;
    c.path[0] = 0;
    c.pathLength = 1;
    // The mark has to agree with the path, which holds the first segment as its only entry.
    c.marks[0] = SEG_MARK_ON_PATH;
    JaRuleSplitWidePrimitive(&c);
    EXPECT_EQ(c.segCount, 2);
    ASSERT_EQ(c.pathLength, 2);
    // The cells are looked up through the path again, since the split has changed the lattice and
    // index 0 need not mean the same cell as before.
    EXPECT_EQ(c.cells[c.path[0]].box.right, 46);
    EXPECT_EQ(c.cells[c.path[1]].box.left, 47);
    EXPECT_EQ(PathCode(&c, 0), kNichi);
    EXPECT_EQ(c.sizes[1].width, 33);
    // Not wider than 1.7 kanji: left whole.
    c.hanziWidth = 50;
    // The path is set back to the one cell over both segments, which again spans 10 to 79. The
    // segment count stays at 2 because the first split remains in the lattice.
    c.path[0] = CellIndex(&c, 0, 2);
    c.pathLength = 1;
    JaRuleSplitWidePrimitive(&c);
    EXPECT_EQ(c.segCount, 2);
    SegFreeBuffers(&c);
}

// With reading direction 1, hachi at one end and the closing curl at the other are taken as a pair
// of brackets, so hachi becomes the opening arc and the kanji between them is kept. For direction
// 0 the rule answers -1.
TEST(JaOfferedRules, BracketRepairAndCodeHelpers) {
    ScriptedJaReader reader;
    const EngineCharCode hachi = Dbcs(0x94AA), arc = Dbcs(0x81DC), curl = Dbcs(0x81DD);
    CellLine line({{10, 20, 50, 10, hachi}, {30, 60, 50, 10, kNichi}, {70, 80, 50, 10, curl}});
    JaLattice lattice(line.page, 1);
    lattice.UseSingles(41);
    EXPECT_EQ(JaRuleVerticalBracketRepair(lattice.get()), 2);
    EXPECT_EQ(lattice.Codes(), (std::vector<EngineCharCode>{arc, kNichi, curl}));
    JaLattice horizontal(line.page, 0);
    horizontal.UseSingles(41);
    EXPECT_EQ(JaRuleVerticalBracketRepair(horizontal.get()), -1);
    // Only letters whose two cases share a shape are exchanged: c and C differ in size alone,
    // while a and A look different, so 'a' comes back unchanged.
    EXPECT_EQ(JaUpperLook('c'), 'C');
    EXPECT_EQ(JaUpperLook('a'), 'a');
    EXPECT_EQ(JaLowerLook('K'), 'k');
    EXPECT_EQ(JaIndexToCode(0), Dbcs(0x8157));
    EXPECT_EQ(JaIndexToCode(3), Dbcs(0x8240));
    // Indexes advance by 189 for each lead byte, the number of values from 0x40 to 0xFC, with the
    // unused 0x7F counted. Index 3 is 0x8240, so index 192 is 0x8340, the same trail byte under
    // the next lead byte.
    EXPECT_EQ(JaIndexToCode(3 + 189), Dbcs(0x8340));
    EXPECT_TRUE(JaIsNarrowExemptCode(Dbcs(0x8175)));
    EXPECT_FALSE(JaIsNarrowExemptCode(kNichi));
    // The kinds combine as bits: 1 for hiragana and 2 for katakana, so a letter shared by both
    // scripts gives 3. Latin letters have a value of their own, 8.
    EXPECT_EQ(JaCodeKind(kNo), 1);
    EXPECT_EQ(JaCodeKind(Dbcs(0x82D6)), 3);  // へ, shared by both scripts
    EXPECT_EQ(JaCodeKind(kSe), 2);
    EXPECT_EQ(JaCodeKind('a'), 8);
    EngineCharCode partner = 0;
    EXPECT_EQ(JaSmallKanaPartner(Dbcs(0x8345), &partner), 7);  // ウ makes ゥ small, never the other way
    EXPECT_EQ(partner, Dbcs(0x8344));
    EXPECT_EQ(JaSmallKanaPartner(Dbcs(0x8344), &partner), 0);
}

// Neighbours, size and direction decide between codes that look alike. For the small kana, ka is
// 42 rows high: ya at 34 rows is 81 percent and turns small, at 35 rows it is 83 percent and stays
// full size. Three dots become one cell on a horizontal line, while a vertically read line keeps
// three cells with a new code in each.
TEST(JaLookalikePass, ContextSizeEllipsisAndSmallKana) {
    struct Row {
        const char* what;
        std::vector<Cell> cells;
        int readingDirection;
        std::vector<EngineCharCode> expected;
    };
    const Row rows[] = {
        {"ellipsis on a horizontal line",
         {{10, 40, 50, 10, kNichi}, {44, 47, 13, 10, '.'}, {51, 54, 13, 10, '.'}, {58, 61, 13, 10, '.'}},
         0,
         {kNichi, kEllipsis}},
        {"three dots of a vertically read line",
         {{10, 40, 50, 10, kNichi}, {44, 47, 13, 10, '.'}, {51, 54, 13, 10, '.'}, {58, 61, 13, 10, '.'}},
         1,
         {kNichi, Dbcs(0x8145), Dbcs(0x8145), Dbcs(0x8145)}},
        {"cho next to a Latin letter",
         {{10, 30, 50, 10, 'A'}, {34, 64, 50, 10, kCho}, {70, 100, 50, 10, kNichi}},
         0,
         {'A', 'T', kNichi}},
        {"sun after de", {{10, 40, 50, 10, kDe}, {44, 74, 50, 10, kSun}}, 0, {kDe, kSu}},
        {"sun after a kanji stays", {{10, 40, 50, 10, kNichi}, {44, 74, 50, 10, kSun}}, 0, {kNichi, kSun}},
        {"ya at 81 percent of ka", {{10, 40, 51, 10, kKa}, {44, 70, 43, 10, kYa}}, 0, {kKa, kSmallYa}},
        {"ya at 83 percent of ka", {{10, 40, 51, 10, kKa}, {44, 70, 44, 10, kYa}}, 0, {kKa, kYa}},
        {"katakana ka between kanji",
         {{10, 40, 50, 10, kNichi}, {44, 74, 50, 10, kKaKata}, {80, 110, 50, 10, kNichi}},
         0,
         {kNichi, kChikara, kNichi}},
        {"katakana ni between katakana stays",
         {{10, 40, 50, 10, kSe}, {44, 74, 50, 10, kNiKata}, {80, 110, 50, 10, kSe}},
         0,
         {kSe, kNiKata, kSe}},
    };
    for (const Row& r : rows) {
        ScriptedJaReader reader;
        CellLine line(r.cells);
        JaLattice lattice(line.page, r.readingDirection);
        lattice.UseSingles(41);
        lattice->hanziHeight = 41;  // as the line statistics give it
        JaLookalikePass(lattice.get());
        EXPECT_EQ(lattice.Codes(), r.expected) << r.what;
    }
}

// A katakana ka among hiragana turns into the kanji it resembles, while a hiragana ka among
// katakana turns into its katakana form. The two forms of ni are left as they are. A node needs a
// neighbour on both sides to be judged, so the ends of the line keep their codes.
TEST(JaKanaScriptPass, AKanaBetweenTwoOfTheOtherScript) {
    struct Row {
        const char* what;
        std::vector<EngineCharCode> codes;
        int orientation;
        std::vector<EngineCharCode> expected;
    };
    const EngineCharCode hira = kNo, kata = kSe;
    const Row rows[] = {
        {"katakana ka between hiragana", {hira, kKaKata, hira}, 0, {hira, kChikara, hira}},
        {"hiragana ka between katakana", {kata, kKa, kata}, 0, {kata, kKaKata, kata}},
        {"hiragana ni is left", {kata, kNiHira, kata}, 0, {kata, kNiHira, kata}},
        {"katakana ni is left", {hira, kNiKata, hira}, 0, {hira, kNiKata, hira}},
        {"first and last nodes never change", {kKaKata, hira, kKaKata}, 0, {kKaKata, hira, kKaKata}},
        {"vertical lines are not checked", {hira, kKaKata, hira}, 1, {hira, kKaKata, hira}},
    };
    for (const Row& r : rows) {
        LinePage page;
        for (std::size_t k = 0; k < r.codes.size(); ++k) {
            OcrNode* n = page.Add(Box(10 + 40 * static_cast<int>(k), 50, 40 + 40 * static_cast<int>(k), 10));
            // The candidates go straight onto the nodes, since this pass takes its codes from the
            // page's nodes and changes them there. No path is set up and no reader is needed.
            n->cand = CharCandidates{};
            n->cand.count = 1;
            n->cand.codes[0] = r.codes[k];
        }
        JaLattice lattice(page);
        JaKanaScriptPass(lattice.get(), static_cast<std::uint32_t>(r.orientation));
        EXPECT_EQ(NodeCodes(page), r.expected) << r.what;
    }
}

// Kana drawn in Noto Sans CJK JP onto the page, one node a glyph, and a reader that reads each mark
// component (any cell under a third of a glyph wide) as one code.
class RenderedKana : public ::testing::Test {
  protected:
    static int Reader(const CellReadRequest& r, CharCandidates* out) {
        // The glyphs are about 50 wide, as the charSize in Check has it, and a third of that is
        // between 16 and 17. A narrower cell is taken for a mark component and gets the test's
        // chosen code; wider ones go on to the script.
        if (BoxWidth(r.cellBox) < 16) {
            *out = CharCandidates{};
            out->count = 1;
            out->codes[0] = markReading;
            out->distances[0] = 900;
            return 1;
        }
        return Script::Reader(r, out);
    }
    // Static because the reader is installed as a plain function pointer and has no fixture object
    // to ask. The value carries over from one test to the next, so a test that needs a certain
    // mark reading sets it before calling Check.
    static inline EngineCharCode markReading = '\'';

    void SetUp() override {
        // The script is shared by all tests, and no ScriptedJaReader is created here, so old
        // readings are cleared by hand before this fixture's reader is installed.
        Script::Get().Clear();
        SetJocrCellReader(&Reader);
    }
    void TearDown() override { SetJocrCellReader(nullptr); }

    // Draws `text` and puts one node a glyph with the candidates given; false when the font is missing.
    bool Draw(const std::string& text, const std::vector<std::vector<Cand>>& readings) {
        ocrrender::RenderOptions o;
        o.text = text;
        o.family = "Noto Sans CJK JP";
        o.sizePoints = 12;
        ocrrender::RenderedPage rendered;
        std::string error;
        if (!ocrrender::RenderPage(o, &rendered, &error)) return false;
        OcrImage image = page_.image();
        const int height = image.header->biHeight;
        // The page bitmap has one bit a pixel and its rows are padded, so the length of a row must
        // come from DibStride and not from the width divided by 8.
        const std::int64_t stride = DibStride(image.header->biWidth, 1);
        for (int y = 0; y < rendered.height && y < height; ++y)
            for (int x = 0; x < rendered.width && x < image.header->biWidth; ++x)
                if (rendered.gray[static_cast<std::size_t>(y) * rendered.width + x] < 128) {
                    // The rendered page runs from the top down and the bitmap from the bottom up,
                    // so rows are mirrored: in a bitmap 200 high, y 0 goes to row 199. Ink is a
                    // cleared bit, with the leftmost pixel in the highest bit: x 10 clears 0x20 in
                    // byte 1 of the row.
                    const int row = height - 1 - y;
                    image.bits[row * stride + (x >> 3)] &= static_cast<std::uint8_t>(~(0x80 >> (x & 7)));
                }
        std::size_t k = 0;
        for (const ocrrender::BoxRow& b : rendered.boxes) {
            // Only rows of level 6 are used, one for each glyph, and they are matched to the
            // readings in order. Glyphs beyond the given readings get no node.
            if (b.level != 6 || k >= readings.size()) continue;
            OcrNode* n =
                page_.Add(Box(b.left, height - 1 - b.top, b.left + b.width - 1, height - b.top - b.height));
            n->cand = CharCandidates{};
            for (const Cand& c : readings[k]) {
                n->cand.codes[n->cand.count] = c.code;
                n->cand.distances[n->cand.count] = c.distance;
                ++n->cand.count;
            }
            ++k;
        }
        // Fewer glyphs than readings also counts as failure, so a test cannot go on with nodes
        // missing.
        return k == readings.size();
    }
    // Runs the voiced-mark pass over the drawn nodes and returns their codes afterwards. The pass
    // compares the candidates with the ink on the page, so Draw must have succeeded first.
    std::vector<EngineCharCode> Check() {
        JaLattice lattice(page_);
        lattice->charSize = 50;
        JaVoicedMarkPass(lattice.get(), 0);
        return NodeCodes(page_);
    }
    LinePage page_{600, 200};
};

// The drawing shows pa while the only candidate is ba, so the correction has to come from the mark
// itself: one component whose reading is not punctuation is taken for the circle.
TEST_F(RenderedKana, OneMarkNotReadAsPunctuationMakesBaIntoPa) {
    markReading = 'o';
    ASSERT_TRUE(Draw("ぱ", {{{kBa, 900}}}));
    EXPECT_EQ(Check(), std::vector<EngineCharCode>{kPa});
}

TEST_F(RenderedKana, TwoDotsSideBySideKeepBaAndMakePaIntoBa) {
    markReading = '\'';
    // The ink is the same in both glyphs and only the candidates differ. The first node checks
    // that a right reading is kept, the second that a wrong pa is corrected by the two dots.
    ASSERT_TRUE(Draw("ばば", {{{kBa, 900}}, {{kPa, 900}}}));
    EXPECT_EQ(Check(), (std::vector<EngineCharCode>{kBa, kBa}));
}

TEST_F(RenderedKana, VoicedAndPlainKaBySecondCandidate) {
    markReading = '\'';
    // か without marks read が with か as an equal second; が with marks read か with が close behind.
    ASSERT_TRUE(Draw("かが", {{{kGa, 900}, {kKa, 900}}, {{kKa, 900}, {kGa, 1100}}}));
    EXPECT_EQ(Check(), (std::vector<EngineCharCode>{kKa, kGa}));
}

// Both candidates have distance 900, so the distances cannot choose between them. The drawn glyph
// has no marks, and that moves the plain kana to the front.
TEST_F(RenderedKana, BaWithoutMarksTakesHaAtTheSameDistance) {
    ASSERT_TRUE(Draw("は", {{{kBa, 900}, {kHa, 900}}}));
    EXPECT_EQ(Check(), std::vector<EngineCharCode>{kHa});
}

// A wide gap alone is not enough. The first row has two of them but only three characters, and the
// third has a single digit after the gap; neither gets a space. Four digits split two and two also
// stay together, while a digit after a kana is parted from the three digits that follow.
TEST(LineInsertSpaces, SpacesBetweenAlphanumericWords) {
    struct Row {
        const char* what;
        std::vector<Cell> cells;
        std::vector<EngineCharCode> expected;
    };
    // Characters 10 wide, 2 apart; a wide gap is 20.
    const Row rows[] = {
        {"three alphanumerics",
         {{10, 19, 40, 20, 'A'}, {40, 49, 40, 20, 'B'}, {70, 79, 40, 20, 'C'}},
         {'A', 'B', 'C'}},
        {"letters, a wide gap, digits",
         {{10, 19, 40, 20, 'A'},
          {22, 31, 40, 20, 'B'},
          {34, 43, 40, 20, 'C'},
          {64, 73, 40, 20, '2'},
          {76, 85, 40, 20, '3'}},
         {'A', 'B', 'C', ' ', '2', '3'}},
        {"letters, a wide gap, one final digit",
         {{10, 19, 40, 20, 'A'}, {22, 31, 40, 20, 'B'}, {34, 43, 40, 20, 'C'}, {64, 73, 40, 20, '2'}},
         {'A', 'B', 'C', '2'}},
        {"two numbers",
         {{10, 19, 40, 20, '2'}, {22, 31, 40, 20, '3'}, {52, 61, 40, 20, '4'}, {64, 73, 40, 20, '5'}},
         {'2', '3', '4', '5'}},
        {"kana, a digit, a wide gap, digits",
         {{10, 40, 50, 10, kNo},
          {42, 51, 40, 20, '2'},
          {72, 81, 40, 20, '3'},
          {84, 93, 40, 20, '4'},
          {96, 105, 40, 20, '5'}},
         {kNo, '2', ' ', '3', '4', '5'}},
    };
    for (const Row& r : rows) {
        ScriptedJaReader reader;
        CellLine line(r.cells);
        JaLattice lattice(line.page);
        lattice.UseSingles(41);
        // The path has to be written out as page nodes first, because the spaces are inserted
        // among those nodes and the result is read back from them. The call returns 1 whether or
        // not a space was added.
        SegPathToNodes(lattice.get());
        ASSERT_EQ(LineInsertSpaces(lattice.get()), 1);
        EXPECT_EQ(NodeCodes(line.page), r.expected) << r.what;
        // An inserted space was never read from ink, so it carries the fixed distance 1999 instead
        // of a measured one.
        for (const OcrNode* n : line.page.Chars())
            if (n->cand.codes[0] == ' ') {
                EXPECT_EQ(n->cand.distances[0], 1999);
            }
    }
}

TEST(JocrPasses, SwitchOffByNameAndRefuseUnknownNames) {
    std::string unknown;
    EXPECT_TRUE(JocrSetPassesOff({"JaLookalikePass", "Ph30Apply"}, &unknown));
    // One unknown name refuses the whole list and is handed back in `unknown`. The passes switched
    // off by the call before stay off.
    EXPECT_FALSE(JocrSetPassesOff({"JaLookalikePass", "NoSuchPass"}, &unknown));
    EXPECT_EQ(unknown, "NoSuchPass");
    std::vector<std::string> seen;
    // The observer is a lambda without captures, so it can reach the local list only through a
    // static pointer. That pointer must be set before the line is recognized, and the observer
    // removed before `seen` goes out of scope.
    static std::vector<std::string>* sink = nullptr;
    sink = &seen;
    SetJocrPassObserver([](JocrPass p) { sink->push_back(JocrPassName(p)); });
    ScriptedJaReader reader;
    CellLine line({{10, 40, 50, 10, kNichi}});
    ASSERT_EQ(JocrRecogLine(line.page.list(), line.page.line(), 0, 0, 0xD0, 0, line.page.image()), 1);
    // Still off from the first call; the rest run in their order.
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "PathResegmentPass",     "JaRuleAddressDigits",     "JaRuleBrackets",
                        "LineStatsPass",         "JaRuleWideMergedCells",   "JaRuleSplitDoubleWidth",
                        "JaRuleMergeStrokes",    "JaRuleMergeParts",        "JaRuleMergeSmallCells",
                        "JaRuleMergeTallCells",  "JaRuleSplitWideNumerals", "JaRuleShiftBoundary",
                        "JaRulePostalCode",      "JaRuleJoinLastPair",      "JaRuleNumberField",
                        "JaRuleVerticalStrokes", "JaRuleDashRuns",          "JaRuleKanjiWidthJoin",
                        "JaRuleNarrowPieces",    "JaRuleVoicedMarkJoin",    "JaRuleRegroupByKanjiWidth",
                        "JaRuleSymbolRuns",      "JaVoicedMarkPass",        "JaKanaScriptPass",
                        "LineInsertSpaces"}));
    SetJocrPassObserver(nullptr);
    // The switches outlive this test, so an empty list turns all passes on again for whatever runs
    // next.
    EXPECT_TRUE(JocrSetPassesOff({}, &unknown));
}

}  // namespace
}  // namespace ocr
