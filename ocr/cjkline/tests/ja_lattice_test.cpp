// The Japanese build of the lattice: its statistics, cell scores, candidate insertion, merged cells, the
// restricted reading through bphrase1.jap, write-back and the recognizer's limits, over segment boxes whose
// cells read what a script says.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "ja_fixture.h"
#include "langres/langres_services.h"
#include "ocrcharrec/neighbour_lists.h"
#include "ocrcore/engine_entry.h"
#include "testsupport/temp_dir.h"

namespace ocr {
namespace {

using jatest::Box;
using jatest::Cand;
using jatest::InSetScript;
using jatest::JaLattice;
using jatest::LinePage;
using jatest::Read;
using jatest::Script;
using jatest::ScriptedJaReader;

constexpr EngineCharCode kNichi = Dbcs(0x93FA);  // 日
constexpr EngineCharCode kKuchi = Dbcs(0x8CFB);  // 口
constexpr EngineCharCode kChoon = Dbcs(0x815B);  // ー
constexpr EngineCharCode kRi = Dbcs(0x838A);     // リ
constexpr EngineCharCode kKagi = Dbcs(0x8175);   // 「
constexpr EngineCharCode kMaru = Dbcs(0x815A);   // 〇
constexpr EngineCharCode kNi = Dbcs(0x93F1);     // 二

// Full-height characters at 10..40 and 70..100 (rows 10..50) around a middle piece.
struct Between {
    LinePage page;
    explicit Between(PackedRect middle) {
        page.Add(Box(10, 50, 40, 10));
        page.Add(middle);
        page.Add(Box(70, 50, 100, 10));
    }
};

TEST(JaSegCellClassify, ScoreByCodeShapeAndPlaceInTheLine) {
    struct Row {
        const char* what;
        PackedRect box;
        std::vector<Cand> reading;
        int readingDirection;
        int expectedScore;
    };
    const Row rows[] = {
        {"square kanji at 1999", Box(45, 40, 64, 21), {{kNichi, 1999}}, 0, 1999},
        {"a score over 2000 is doubled past it", Box(45, 40, 64, 21), {{kNichi, 2100}}, 0, 2200},
        {"narrow kanji", Box(45, 40, 54, 21), {{kNichi, 800}}, 0, 800 + 20 * 150 / 10},
        {"narrow kanji just at 7:10", Box(45, 40, 58, 21), {{kNichi, 800}}, 0, 800},
        {"narrow katakana ri is exempt", Box(45, 40, 54, 21), {{kRi, 800}}, 0, 800},
        {"narrow corner bracket is exempt", Box(45, 40, 54, 21), {{kKagi, 800}}, 0, 800},
        {"plus", Box(45, 36, 60, 22), {{'+', 800}}, 0, 950},
        {"hyphen low in the line", Box(45, 31, 64, 28), {{'-', 800}}, 0, 800},
        {"hyphen high in the line", Box(45, 48, 64, 45), {{'-', 800}}, 0, 2 * (800 + 1300) - 2000},
        {"hyphen high in a vertically read line", Box(45, 48, 64, 45), {{'-', 800}}, 1, 800},
        {"flat dot high in the line", Box(50, 48, 53, 46), {{'.', 800}}, 0, 2 * (800 + 1300) - 2000},
        {"tall dot high in the line", Box(50, 48, 51, 40), {{'.', 800}}, 0, 800},
        {"other letters take no penalty", Box(45, 40, 50, 21), {{'A', 800}}, 0, 800},
    };
    for (const Row& r : rows) {
        ScriptedJaReader reader;
        Between line(r.box);
        Script::Get().Set(r.box.left, r.box.right, r.reading);
        JaLattice lattice(line.page, r.readingDirection);
        JaSegCellClassify(lattice.get(), 1, 41, 0, 1);
        EXPECT_EQ(lattice->cells[1].score, r.expectedScore) << r.what;
    }
}

TEST(JaSegCellClassify, LargeSquareDashIsReadAsItsFirstOtherCandidate) {
    struct Row {
        const char* what;
        PackedRect box;
        int sizeLimit;
        EngineCharCode expected;
    };
    // Candidates ー, '1', '>', 口: the scan passes over '>' too.
    const Row rows[] = {
        {"tall enough and square", Box(45, 40, 74, 9), 41, kKuchi},
        {"not taller than 3/4 of the limit", Box(45, 38, 74, 9), 41, kChoon},
        {"1.2 times as tall as wide", Box(45, 41, 71, 9), 41, kChoon},
        {"limit below 21", Box(45, 40, 74, 9), 20, kChoon},
    };
    for (const Row& r : rows) {
        ScriptedJaReader reader;
        Between line(r.box);
        Script::Get().Set(r.box.left, r.box.right, {{kChoon, 900}, {'1', 950}, {'>', 1000}, {kKuchi, 1100}});
        JaLattice lattice(line.page);
        JaSegCellClassify(lattice.get(), 1, r.sizeLimit, 0, 1);
        EXPECT_EQ(lattice->cells[1].cand.codes[0], r.expected) << r.what;
    }
}

TEST(JaSegCellClassify, ShapeCodeAndTheSecondBlockReachTheClassifier) {
    EXPECT_EQ(JaShapeCode(40, 40, 41), 0x000);
    EXPECT_EQ(JaShapeCode(40, 10, 41), 0x900);
    EXPECT_EQ(JaShapeCode(10, 40, 41), 0xA00);
    EXPECT_EQ(JaShapeCode(30, 15, 41), 0x100);
    EXPECT_EQ(JaShapeCode(15, 30, 41), 0x200);
    EXPECT_EQ(JaShapeCode(15, 15, 41), 0x400);  // small against the limit
    EXPECT_EQ(JaShapeCode(9, 9, 10), 0x400);    // under 10 x 10 whatever the limit
    for (int bit16 : {0, 1}) {
        ScriptedJaReader reader;
        LinePage page;
        page.Add(Box(10, 50, 40, 10));
        ASSERT_EQ(JocrRecogLine(page.list(), page.line(), 0, 0, 0xD0, bit16, page.image()), 1);
        EXPECT_EQ(InSetScript::Get().lastDesc.secondBlock, bit16);
        EXPECT_EQ(InSetScript::Get().lastDesc.modeWord, 0xD0);
    }
}

TEST(JaCandListInsert, MovesTheCodeAndKeepsTheDistancesSorted) {
    CharCandidates c{};
    for (int k = 0; k < 4; ++k) {
        c.codes[k] = static_cast<EngineCharCode>('a' + k);
        c.distances[k] = static_cast<std::uint16_t>(100 * (k + 1));
    }
    c.count = 4;
    JaCandListInsert(&c, 'c', 0);  // present at 2
    EXPECT_EQ(std::vector<int>(c.codes, c.codes + 4), (std::vector<int>{'c', 'a', 'b', 'd'}));
    EXPECT_EQ(std::vector<int>(c.distances, c.distances + 4), (std::vector<int>{100, 100, 200, 400}));
    JaCandListInsert(&c, 'z', 0);  // absent
    EXPECT_EQ(c.count, 5);
    EXPECT_EQ(std::vector<int>(c.codes, c.codes + 5), (std::vector<int>{'z', 'c', 'a', 'b', 'd'}));
    JaCandListInsert(&c, 'a', 3);  // present before the position: nothing
    EXPECT_EQ(c.codes[2], 'a');
    CharCandidates full{};
    for (int k = 0; k < kMaxCandidates; ++k)
        full.codes[k] = static_cast<EngineCharCode>('a' + k);
    full.count = kMaxCandidates;
    JaCandListInsert(&full, 'Z', 0);
    EXPECT_EQ(full.count, kMaxCandidates);
    EXPECT_EQ(full.codes[0], 'Z');
    EXPECT_EQ(full.codes[kMaxCandidates - 1], 'a' + kMaxCandidates - 2);
}

TEST(JaSegSizeStats, SmallValuesAndTwoPopulations) {
    float first = 0, second = 0;
    const std::int16_t one[] = {30, 31, 29, 30, 3};
    JaSegSizeStats(one, 5, &first, &second, 0);
    EXPECT_FLOAT_EQ(first, 30.0f);
    EXPECT_EQ(second, 0.0f);
    const std::int16_t two[] = {30, 30, 30, 12, 12, 12, 12};
    JaSegSizeStats(two, 7, &first, &second, 0);
    EXPECT_FLOAT_EQ(first, 12.0f);
    EXPECT_FLOAT_EQ(second, 30.0f);
    const std::int16_t gaps[] = {0, 0, 6, 6};
    JaSegSizeStats(gaps, 4, &first, &second, 1);
    EXPECT_FLOAT_EQ(first, 6.0f);
    JaSegSizeStats(gaps, 0, &first, &second, 1);
    EXPECT_EQ(first, 0.0f);
}

TEST(SegLatticeCellJapanese, ReadsTheCellBeforePuttingTheCodeFirst) {
    ScriptedJaReader reader;
    LinePage page;
    for (int k = 0; k < 7; ++k)
        page.Add(Box(10 + 12 * k, 50, 18 + 12 * k, 10));
    Script::Get().Set(10, 30, {{kNichi, 900}, {kKuchi, 1000}});
    Script::Get().Set(34, 66, {{'-', 1900}});
    JaLattice lattice(page);
    lattice.UseSingles(41);
    const int reads = Script::Get().reads();
    const int merged = SegPathMerge(lattice.get(), 0, 1, kKuchi);
    ASSERT_GE(merged, 0);
    EXPECT_EQ(Script::Get().reads(), reads + 1);
    EXPECT_EQ(lattice->cells[merged].cand.codes[0], kKuchi);
    EXPECT_EQ(lattice->cells[merged].cand.distances[0], 900);  // the reading's own best distance
    EXPECT_EQ(lattice->pathLength, 6);
    // An ellipsis put first is sure.
    const int dots = SegPathMerge(lattice.get(), 1, 3, Dbcs(0x8163));
    ASSERT_GE(dots, 0);
    EXPECT_EQ(lattice->cells[dots].cand.codes[0], Dbcs(0x8163));
    EXPECT_EQ(lattice->cells[dots].cand.distances[0], 1000);
    EXPECT_EQ(lattice->cells[dots].score, 1000);
    // Seven segments are no cell.
    JaLattice again(page);
    again.UseSingles(41);
    EXPECT_EQ(SegPathMerge(again.get(), 0, 6, 0), -1);
    EXPECT_EQ(again->pathLength, 7);
}

TEST(JaTallCellNumeralCheck, ANumeralReadingWinsWithItsDistance) {
    ScriptedJaReader reader;
    Between line(Box(45, 40, 55, 15));  // 11 x 26: tall, not three times as tall
    Read(Box(45, 40, 55, 15), 'I', 1500);
    InSetScript::Get().readings[{45, 55}] = {{kNi, 1200}};
    JaLattice lattice(line.page);
    lattice.UseSingles(41);
    SegmentCell& cell = lattice->cells[1];
    JaTallCellNumeralCheck(lattice.get(), &cell);
    EXPECT_EQ(cell.cand.codes[0], kNi);
    EXPECT_EQ(cell.cand.distances[0], 1200);
    EXPECT_EQ(cell.cand.distances[1], 1500);
    // A worse numeral reading changes nothing.
    InSetScript::Get().readings[{45, 55}] = {{kNi, 1600}};
    SegmentCell other = lattice->cells[1];
    other.cand.codes[0] = 'I';
    other.cand.distances[0] = 1500;
    JaTallCellNumeralCheck(lattice.get(), &other);
    EXPECT_EQ(other.cand.codes[0], 'I');
}

TEST(SegPathToNodesJapanese, CircleZeroAndMissingNodesAtTheFront) {
    ScriptedJaReader reader;
    LinePage page;
    page.Add(Box(10, 50, 40, 10));
    page.Add(Box(60, 50, 90, 10));
    Read(Box(10, 50, 40, 10), kMaru, 700);
    Read(Box(60, 50, 90, 10), kNichi, 800);
    JaLattice lattice(page);
    lattice.UseSingles(41);
    // A node fewer than cells: one is added at the front.
    ReturnCharacter(page.list(), page.line()->firstChild);
    SegPathToNodes(lattice.get());
    const std::vector<OcrNode*> nodes = page.Chars();
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0]->cand.codes[0], '0');
    EXPECT_EQ(nodes[0]->box.left, 10);
    EXPECT_EQ(nodes[1]->cand.codes[0], kNichi);
}

TEST(JocrRecogLine, SegmentLimitAndEmptyLine) {
    ScriptedJaReader reader;
    for (int count : {299, 300}) {
        LinePage page(2000, 120, 4096);
        for (int k = 0; k < count; ++k)
            page.Add(Box(2 + 6 * k, 50, 5 + 6 * k, 30));
        const int read = JocrRecogLine(page.list(), page.line(), 0, 0, 0xD0, 1, page.image());
        EXPECT_EQ(read, count == 299 ? 1 : 0) << count;
        if (count == 300) {
            const std::vector<OcrNode*> nodes = page.Chars();
            ASSERT_EQ(nodes.size(), 300u);
            EXPECT_EQ(nodes[299]->box.left, 2 + 6 * 299);
            EXPECT_EQ(nodes[0]->cand.count, 0);
        }
    }
    LinePage empty;
    EXPECT_EQ(JocrRecogLine(empty.list(), empty.line(), 0, 0, 0xD0, 0, empty.image()), 0);
}

class JaNeighbourList : public ::testing::Test {
  protected:
    void SetUp() override {
        langres::OcrInstallLangresServices();  // the file mapping
        OcrSetDataDirectory((dir_.path().string() + "/").c_str());
    }
    void TearDown() override { JaNeighbourListUnload(); }
    void Write(const std::vector<std::vector<EngineCharCode>>& records) {
        const std::vector<std::uint8_t> bytes = NeighbourListEncode(records);
        std::ofstream(dir_ / "bphrase1.jap", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    testsupport::TempDir dir_{"ja-neighbour"};
};

TEST_F(JaNeighbourList, TheLastLevelOneKanjiHasItsRecordCutToTheBuffer) {
    const EngineCharCode ude = Dbcs(0x9872);  // 腕, index 4397
    ASSERT_EQ(JaNeighbourIndex(ude), 4397);
    std::vector<std::vector<EngineCharCode>> records(4400);
    records[4397].assign(100, kNichi);  // 200 bytes
    records[4398] = {kKuchi};
    Write(records);
    CharBitmapDesc plain{};
    std::uint8_t buffer[kNeighbourCodeSetBytes];
    ASSERT_TRUE(JaNeighbourCodeSet(ude, plain, buffer));
    EXPECT_EQ(buffer[0], 0x93);
    EXPECT_EQ(buffer[1], 0xFA);
    EXPECT_EQ(buffer[kNeighbourRecordLimit - 1], 0xFA);
    EXPECT_EQ(buffer[kNeighbourRecordLimit], 0);
    EXPECT_EQ(buffer[kNeighbourRecordLimit + 1], 0);
    // Past level 1, a shaped cell, no neighbour: read without a list.
    EXPECT_FALSE(JaNeighbourCodeSet(Dbcs(0x9873), plain, buffer));
    CharBitmapDesc wide{};
    wide.hints = 0x100;
    EXPECT_FALSE(JaNeighbourCodeSet(ude, wide, buffer));
    EXPECT_FALSE(JaNeighbourCodeSet(0, plain, buffer));
}

TEST_F(JaNeighbourList, AMissingListLeavesTheCellUnrestricted) {
    CharBitmapDesc plain{};
    std::uint8_t buffer[kNeighbourCodeSetBytes];
    EXPECT_FALSE(JaNeighbourCodeSet(Dbcs(0x889F), plain, buffer));
}

}  // namespace
}  // namespace ocr
