// The lattice: segment statistics, cell scores, candidate insertion, the path search and the recognizer's
// limits and pass order, over segment boxes whose cells read what a script says.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lattice_fixture.h"

namespace ocr {
namespace {

using cjktest::Box;
using cjktest::Cand;
using cjktest::Lattice;
using cjktest::LinePage;
using cjktest::Script;
using cjktest::ScriptedReader;

constexpr EngineCharCode kLu = Dbcs(0xB8F4);     // 路, an address-label character on Big5 lines
constexpr EngineCharCode kZhong = Dbcs(0xA4A4);  // 中

// Full-height hanzi at 10..40 and 70..100 (rows 10..50) around a middle piece.
struct Between {
    LinePage page;
    explicit Between(PackedRect middle) {
        page.Add(Box(10, 50, 40, 10));
        page.Add(middle);
        page.Add(Box(70, 50, 100, 10));
    }
};

TEST(SegCellClassify, PenaltyByReadingAndShape) {
    struct Row {
        const char* what;
        PackedRect box;
        EngineCharCode code;
        std::uint16_t distance;
        int expected;  // score
    };
    const Row rows[] = {
        {"dash between full-height neighbours", Box(45, 31, 64, 28), '-', 800, 800 - 700},
        {"raised dash", Box(45, 48, 64, 45), '-', 800, 800 + 5000},
        {"plus", Box(45, 36, 60, 22), '+', 800, 950},
        {"tall digit 3", Box(48, 40, 54, 20), '3', 800, 5800},
        {"digit 3 under three times as tall", Box(46, 40, 54, 20), '3', 800, 800},
        {"one is never penalised", Box(50, 40, 52, 10), '1', 800, 800},
        {"address label at 1999", Box(45, 50, 65, 30), kLu, 1999, 1999 - 700},
        {"address label at 2000", Box(45, 50, 65, 30), kLu, 2000, 2000},
        {"other hanzi at 1999", Box(45, 50, 65, 30), kZhong, 1999, 1999},
        {"tall hanzi", Box(45, 50, 54, 11), kZhong, 900, 900 + 150 * 40 / 10},
    };
    for (const Row& r : rows) {
        ScriptedReader reader;
        Between line(r.box);
        Script::Get().Set(r.box.left, r.box.right, {{r.code, r.distance}});
        Lattice lattice(line.page, false);
        SegCellClassify(lattice.get(), 1, 41, 0, 1);
        EXPECT_EQ(lattice->cells[1].score, r.expected) << r.what;
    }
}

TEST(SegCellClassify, UnreadCellIsNoCharacterAndScoreFlagKeepsScore) {
    ScriptedReader reader;
    Between line(Box(45, 50, 65, 30));
    Lattice lattice(line.page, false);
    lattice->cells[1].score = 123;
    SegCellClassify(lattice.get(), 1, 41, 0, 0);
    EXPECT_EQ(lattice->cells[1].cand.count, 0);
    EXPECT_EQ(lattice->cells[1].score, 123);
    SegCellClassify(lattice.get(), 1, 41, 0, 1);
    EXPECT_EQ(lattice->cells[1].score, kCellScoreImpossible);
}

TEST(CandListInsert, MovesCodesNotDistances) {
    CharCandidates c{};
    for (int k = 0; k < 10; ++k) {
        c.codes[k] = static_cast<EngineCharCode>('a' + k);
        c.distances[k] = static_cast<std::uint16_t>(100 * k);
    }
    c.count = 10;
    CharCandidates same = c;
    EXPECT_EQ(CandListInsert(&same, 'a', 0), 0);
    EXPECT_EQ(std::vector<EngineCharCode>(same.codes, same.codes + 10),
              std::vector<EngineCharCode>(c.codes, c.codes + 10));
    CharCandidates swapped = c;
    EXPECT_EQ(CandListInsert(&swapped, 'd', 0), 0);
    EXPECT_EQ(swapped.codes[0], 'd');
    EXPECT_EQ(swapped.codes[3], 'a');
    EXPECT_EQ(swapped.distances[0], 0);
    CharCandidates full = c;
    EXPECT_EQ(CandListInsert(&full, 'z', 0), 10);
    EXPECT_EQ(full.codes[0], 'z');
    EXPECT_EQ(full.codes[9], 'i');  // 'j' fell off
    // The new code keeps the distance that stood at its place; the others move with their codes.
    EXPECT_EQ(full.distances[0], 0);
    EXPECT_EQ(full.distances[1], 0);
    EXPECT_EQ(full.distances[2], 100);
}

TEST(SegCollectPrimitives, OneSegmentAndTheSegmentLimit) {
    LinePage one;
    one.Add(Box(10, 40, 30, 10));
    SegSize sizes[kSegMaxSegments];
    std::int16_t gaps[kSegMaxSegments];
    std::uint16_t shapes[kSegMaxSegments];
    SegSizeStat w{}, h{}, g{1, 1};
    EXPECT_EQ(SegCollectPrimitives(one.line(), 0, sizes, gaps, shapes, &w, &h, &g), 1);
    EXPECT_EQ(g.main, 0.0f);
    EXPECT_EQ(g.second, 0.0f);
    EXPECT_EQ(sizes[0].width, 21);
    EXPECT_EQ(sizes[0].height, 31);

    LinePage many(2000, 60, 1024);
    for (int i = 0; i < 300; ++i)
        many.Add(Box(2 + 6 * i, 40, 4 + 6 * i, 20));
    EXPECT_EQ(SegCollectPrimitives(many.line(), 0, sizes, gaps, shapes, &w, &h, &g), 300);
}

TEST(SegSizeStats, SplitsTwoModes) {
    // Narrow pieces of 12 and full characters of 30: the main value is the narrow mode, the second the full.
    const std::int16_t values[] = {12, 12, 12, 12, 30, 30, 30};
    const std::uint16_t shapes[7] = {};
    float main = 0, second = 0;
    SegSizeStats(values, shapes, 7, &main, &second, 0);
    EXPECT_FLOAT_EQ(main, 12.0f);
    EXPECT_FLOAT_EQ(second, 30.0f);
    const std::int16_t even[] = {30, 31, 29, 30};
    SegSizeStats(even, shapes, 4, &main, &second, 1);
    EXPECT_FLOAT_EQ(main, 30.0f);
    EXPECT_FLOAT_EQ(second, 0.0f);
}

TEST(SegShapeOf, PositionAgainstNeighbours) {
    const PackedRect boxes[] = {Box(0, 40, 30, 10), Box(35, 30, 40, 20), Box(45, 40, 50, 36),
                                Box(55, 14, 60, 10)};
    EXPECT_EQ(SegShapeOf(boxes, 4, 0, 0) & 0xFF, 0);
    EXPECT_EQ(SegShapeOf(boxes, 4, 1, 0) & 0x0F00, SEG_SHAPE_MIDDLE_A);
    EXPECT_EQ(SegShapeOf(boxes, 4, 2, 0) & 0x0F00, SEG_SHAPE_HIGH_A);
    EXPECT_EQ(SegShapeOf(boxes, 4, 3, 0) & 0x0F00, SEG_SHAPE_LOW_A);
    // On a vertical line neighbour A is the next segment: the last one has none.
    EXPECT_EQ(SegShapeOf(boxes, 4, 3, 1) & 0x0F00, 0);
    EXPECT_EQ(SegShapeOf(boxes, 4, 3, 1) & 0xF000, SEG_SHAPE_LOW_B);
}

TEST(SegBestPath, OneModeTakesTheFirstRunWithoutScoring) {
    ScriptedReader reader;
    LinePage page;
    for (int i = 0; i < 5; ++i)
        page.Add(Box(10 + 40 * i, 40, 39 + 40 * i, 10));
    Lattice lattice(page, false);
    ASSERT_EQ(SegBestPath(lattice.get()), 1);
    EXPECT_EQ(lattice->bestPathLength, 5);
    EXPECT_FLOAT_EQ(lattice->charSize, 31.0f);
    EXPECT_EQ(Script::Get().reads(), 0);
}

TEST(SegLatticeCell, ForcedCodeAndTooLongStretch) {
    ScriptedReader reader;
    LinePage page;
    for (int i = 0; i < 8; ++i)
        page.Add(Box(10 + 10 * i, 40, 17 + 10 * i, 10));
    Lattice lattice(page, false);
    lattice.UsePath({{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}}, 30);
    EXPECT_EQ(SegPathMerge(lattice.get(), 0, 6, 0), -1);
    EXPECT_EQ(lattice->pathLength, 8);
    const int cell = SegPathMerge(lattice.get(), 2, 3, 'x');
    ASSERT_GE(cell, 0);
    EXPECT_EQ(lattice->pathLength, 7);
    EXPECT_EQ(lattice->cells[cell].cand.codes[0], 'x');
    EXPECT_EQ(lattice->cells[cell].score, kCellScoreForced);
    EXPECT_EQ(lattice->cells[cell].box, Box(30, 40, 47, 10));
    EXPECT_EQ(lattice.Entries()[2], (std::pair<int, int>{2, 2}));
}

TEST(SegRangeBestPath, MergedCellWinsWhenItReadsWell) {
    ScriptedReader reader;
    LinePage page;
    page.Add(Box(10, 40, 22, 10));
    page.Add(Box(25, 40, 38, 10));
    Script::Get().Set(10, 22, {{'a', 1500}});
    Script::Get().Set(25, 38, {{'b', 1500}});
    Script::Get().Set(10, 38, {{kZhong, 1000}});
    Lattice lattice(page, false);
    std::int16_t path[2];
    std::uint16_t count = 0;
    // 2 x 1000 against 1500 + 1500.
    EXPECT_EQ(SegRangeBestPath(lattice.get(), 30, path, &count, 0, 1, 0), 2000);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(path[0], CellIndex(lattice.get(), 0, 2));
    // Equal costs keep the single cells.
    Script::Get().Set(10, 38, {{kZhong, 1500}});
    LinePage again;
    again.Add(Box(10, 40, 22, 10));
    again.Add(Box(25, 40, 38, 10));
    Lattice second(again, false);
    EXPECT_EQ(SegRangeBestPath(second.get(), 30, path, &count, 0, 1, 0), 3000);
    EXPECT_EQ(count, 2);
}

TEST(SegRangeBestPath, TypeMaskPenalisesMergedLetters) {
    for (auto [code, cost] : {std::pair<EngineCharCode, int>{'O', 2000}, {'A', 3000}}) {
        ScriptedReader reader;
        LinePage page;
        page.Add(Box(10, 40, 22, 10));
        page.Add(Box(25, 40, 38, 10));
        Script::Get().Set(10, 22, {{kZhong, 1600}});
        Script::Get().Set(25, 38, {{kZhong, 1600}});
        Script::Get().Set(10, 38, {{code, 1000}});
        Lattice lattice(page, false);
        std::int16_t path[2];
        std::uint16_t count = 0;
        EXPECT_EQ(SegRangeBestPath(lattice.get(), 30, path, &count, 0, 1, 0x200), cost) << char(code);
    }
}

TEST(CharTypes, TypesAndMultiPieceCharacters) {
    EXPECT_EQ(CharTypeOf(0, false), 0);
    EXPECT_EQ(CharTypeOf(Dbcs(0xB8B9), false), 0x101);
    EXPECT_EQ(CharTypeOf(Dbcs(0xBAC5), true), 0x101);
    EXPECT_EQ(CharTypeOf(Dbcs(0xC2E0), false), 0x102);
    EXPECT_EQ(CharTypeOf(kZhong, false), 0x100);
    EXPECT_EQ(CharTypeOf('1', false), 0x401);
    EXPECT_EQ(CharTypeOf('7', false), 0x400);
    EXPECT_EQ(CharTypeOf('O', false), 0x201);
    EXPECT_EQ(CharTypeOf('A', false), 0x200);
    EXPECT_TRUE(IsMultiPieceChar(0xA44B, false));
    EXPECT_TRUE(IsMultiPieceChar(0xB0CB, true));
    EXPECT_FALSE(IsMultiPieceChar(0xA4A4, false));
}

// ---- the recognizer ----------------------------------------------------------------------------------

std::vector<CocrPass> gSeen;
void Observe(CocrPass pass) {
    gSeen.push_back(pass);
}

class Recognizer : public ::testing::Test {
  protected:
    void SetUp() override {
        gSeen.clear();
        SetCocrPassObserver(Observe);
        ASSERT_TRUE(CocrSetPassesOff({}, nullptr));
    }
    void TearDown() override {
        SetCocrPassObserver(nullptr);
        CocrSetPassesOff({}, nullptr);
    }
    ScriptedReader reader_;
};

int Recognise(LinePage& page, bool simplified) {
    return CocrRecogLine(page.list(), page.line(), 0, 0, simplified ? 0xE0 : 0xD0, 0, page.image(), 0,
                         simplified, 0);
}

TEST_F(Recognizer, SegmentLimit) {
    for (int count : {299, 300}) {
        LinePage page(2000, 60, 1024);
        for (int i = 0; i < count; ++i)
            page.Add(Box(2 + 6 * i, 40, 4 + 6 * i, 20));
        const std::vector<OcrNode*> before = page.Chars();
        EXPECT_EQ(Recognise(page, false), count == 299 ? 1 : 0) << count;
        if (count == 300) {
            EXPECT_EQ(page.Chars(), before);
            EXPECT_EQ(page.Chars()[299]->box, Box(2 + 6 * 299, 40, 4 + 6 * 299, 20));
        }
    }
}

TEST_F(Recognizer, EmptyLineIsLeftAlone) {
    LinePage page;
    EXPECT_EQ(Recognise(page, false), 0);
    EXPECT_EQ(CocrRecogLine(page.list(), nullptr, 0, 0, 0xD0, 0, page.image(), 0, 0, 0), 0);
}

TEST_F(Recognizer, PassOrderAndPhraseMatchOnlyOnTraditionalLines) {
    for (bool simplified : {false, true}) {
        gSeen.clear();
        LinePage page;
        page.Add(Box(10, 40, 39, 10));
        page.Add(Box(50, 40, 79, 10));
        Script::Get().Set(10, 39, {{kZhong, 500}});
        Script::Get().Set(50, 79, {{kZhong, 500}});
        ASSERT_EQ(Recognise(page, simplified), 1);
        std::vector<CocrPass> expected;
        for (int p = 0; p < PASS_COUNT; ++p)
            if (!(simplified && p == PASS_PHRASE_MATCH)) expected.push_back(static_cast<CocrPass>(p));
        EXPECT_EQ(gSeen, expected) << simplified;
        ASSERT_EQ(page.Chars().size(), 2u);
        EXPECT_EQ(page.Chars()[0]->cand.codes[0], kZhong);
        EXPECT_EQ(page.Chars()[0]->cand.distances[0], 500);
    }
}

TEST_F(Recognizer, PassesSwitchOffByName) {
    std::string unknown;
    EXPECT_FALSE(CocrSetPassesOff({"PhraseMatchPass", "NoSuchPass"}, &unknown));
    EXPECT_EQ(unknown, "NoSuchPass");
    EXPECT_TRUE(CocrPassEnabled(PASS_PHRASE_MATCH));
    ASSERT_TRUE(CocrSetPassesOff({"PhraseMatchPass", "Ph30Apply", "DashRunPass"}, &unknown));
    LinePage page;
    page.Add(Box(10, 40, 39, 10));
    Script::Get().Set(10, 39, {{kZhong, 500}});
    ASSERT_EQ(Recognise(page, false), 1);
    for (CocrPass p : {PASS_PHRASE_MATCH, PASS_PH30_APPLY, PASS_DASH_RUN})
        EXPECT_EQ(std::count(gSeen.begin(), gSeen.end(), p), 0) << CocrPassName(p);
    EXPECT_EQ(gSeen.size(), static_cast<std::size_t>(PASS_COUNT) - 3);
}

TEST_F(Recognizer, UnreadCellsLeaveNodesWithoutCandidates) {
    LinePage page;
    page.Add(Box(10, 40, 39, 10));
    page.Add(Box(50, 40, 79, 10));
    ASSERT_EQ(Recognise(page, false), 1);
    for (OcrNode* n : page.Chars())
        EXPECT_EQ(n->cand.count, 0);
}

}  // namespace
}  // namespace ocr
