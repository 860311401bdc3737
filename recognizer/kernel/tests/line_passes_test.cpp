// The rule passes after a line's best path, on lines laid out from tables: the merge primitives, the
// radical-pair tests, the code-sequence merges, the pass order and the code lists they search.
#include <gtest/gtest.h>

#include <hwrkernel/line_trace.h>

#include <string>
#include <vector>

#include "kernel/common/line_code_tables.h"
#include "line_pass_differences.h"

namespace hwrtest::plain {
namespace {

namespace lt = hwr::linetables;

// Places blocks with chosen boxes, candidates and costs on a line, runs one pass or primitive, and
// reads the resulting string back. A path position names a block run by a single index: row times
// `kMaxBlocks` plus first block, where the row is the number of blocks less one. `answer` gives
// the reading a run gets when it is recognised, while `entry` puts a finished one in place. Merges
// shorten the path and splits lengthen it, so later positions shift. The final tests check the
// result written to the line's node and the sorted code lists.
std::vector<BlockSpec> row_of(const std::u16string& codes, int width = 100, int step = 120) {
    std::vector<BlockSpec> out;
    for (size_t i = 0; i < codes.size(); ++i)
        out.push_back({box(static_cast<int>(i) * step, width, 100), {codes[i], u'乙', u'丁'}});
    return out;
}

TEST(MergeBlock, MergingTwoOfSixLeavesFiveAndLaterPositionsKeepTheirChoices) {
    PathFixture f(row_of(u"一二三四五六"));
    // Each block also has 乙 and 丁 as second and third candidates, which is what choices 1 and 2
    // pick.
    f.choose(4, 1);
    f.choose(5, 2);
    f.answer(2, 2, {u'罪'});
    const int r = k::MergeBlock(f.rec, 2, 3, 0);
    // Row 1 holds runs of two blocks, so the run starting at block 2 has index `kMaxBlocks + 2`.
    EXPECT_EQ(r, k::kMaxBlocks + 2);
    const k::LinePath& p = f.rec.linePath[0];
    ASSERT_EQ(p.count, 5);
    EXPECT_EQ(p.indices[2], r);
    // The new character starts with its first candidate, while blocks 4 and 5 move one position
    // down and keep their choices 1 and 2.
    EXPECT_EQ(p.choices[2], 0);
    EXPECT_EQ(p.indices[3], 4);
    EXPECT_EQ(p.choices[3], 1);
    EXPECT_EQ(p.indices[4], 5);
    EXPECT_EQ(p.choices[4], 2);
    EXPECT_EQ(f.path(), u"一二罪乙丁");
    EXPECT_EQ(f.rec.blockStatus[1][2], 2);
}

TEST(MergeBlock, ImposedCodeStandsUntilTheTestRecognisesTheRunAfresh) {
    PathFixture f(row_of(u"木木"));
    f.answer(0, 2, {u'林', u'材'});
    // Imposing a code on a run not yet recognised does not bring in the supplied readings: the
    // entry gets that one code at 250.
    ASSERT_EQ(k::RecogMergeBlock(f.rec, 0, 1, u'相'), k::kMaxBlocks);
    const k::BlockEntry& e = f.rec.blocks[1][0];
    EXPECT_EQ(e.candCount, 1);
    EXPECT_EQ(e.candCode[0], u'相');
    EXPECT_EQ(e.candScore[0], 250);
    EXPECT_EQ(e.cost, 250);
    EXPECT_EQ(f.rec.blockStatus[1][0], 0);
    EXPECT_EQ(e.right, 219);  // the union of the two blocks

    // Status 0 makes the test recognise the run, which replaces 相 by 林 and 材; the test then fails
    // because 相 is not among the readings. `e` is a reference and shows the new content.
    EXPECT_EQ(k::MergeBlockTest(f.rec, 0, 1, u'相'), -1);
    EXPECT_EQ(e.candCount, 2);
    EXPECT_EQ(e.candCode[0], u'林');
    EXPECT_EQ(f.rec.blockStatus[1][0], 2);
    EXPECT_EQ(k::MergeBlockTest(f.rec, 0, 1, u'林'), k::kMaxBlocks);
    EXPECT_EQ(f.rec.linePath[0].count, 2);  // tests never change the path

    // A recognised entry takes an imposed code in front of its candidates.
    EXPECT_EQ(k::RecogMergeBlock(f.rec, 0, 1, u'材'), k::kMaxBlocks);
    // 材 was second; it is moved to the front and 林 drops one place instead of being lost.
    EXPECT_EQ(e.candCode[0], u'材');
    EXPECT_EQ(e.candCode[1], u'林');
}

TEST(MergeBlock, RunsOfMoreThanFourBlocksAndBadPositionsAreRefused) {
    PathFixture f(row_of(u"一二三四五"));
    // Positions 0 to 4 make five blocks; then follow a reversed range, an end past the last
    // position and a negative start. None of them alters the path.
    EXPECT_EQ(k::MergeBlock(f.rec, 0, 4, 0), -1);
    EXPECT_EQ(k::MergeBlock(f.rec, 3, 2, 0), -1);
    EXPECT_EQ(k::MergeBlock(f.rec, 4, 5, 0), -1);
    EXPECT_EQ(k::MergeBlockTest(f.rec, -1, 0, u'一'), -1);
    EXPECT_EQ(f.rec.linePath[0].count, 5);
    // Four blocks merge; a merged character then counts all its blocks.
    ASSERT_GE(k::MergeBlock(f.rec, 1, 4, u'龍'), 0);
    EXPECT_EQ(f.path(), u"一龍");
    // Two positions are left, yet the second already covers four blocks, so joining them would
    // make five.
    EXPECT_EQ(k::MergeBlock(f.rec, 0, 1, 0), -1);
}

// `table` is a flat list of triples: first part, second part, whole. The field `whole` is 0 in the
// rows where no pair is expected.
struct PairRow {
    const char* name;
    std::vector<BlockSpec> blocks;
    std::vector<uint16_t> table;  // composition records
    int relaxed;
    int expect;
    uint16_t whole;
};

TEST(RadMergePair, HorizontalPairsAreFoundByTheirCodesAndBoxes) {
    // The boxes decide as much as the codes. 讠 and 工 span x = 0 to 94 in the narrow row and 0 to
    // 149 in the wide one; the rows with parts far apart have a gap of 25, from 40 to 64. The last
    // pair is 205 wide and 100 high.
    const std::vector<PairRow> rows = {
        {"narrow 讠 工 is looked up as 讠 then 氵",
         {{box(0, 40, 100), {u'讠'}}, {box(45, 50, 100), {u'工'}}},
         {u'氵', u'工', u'江'},
         0,
         1,
         u'江'},
        {"a wide 讠 工 is looked up as written",
         {{box(0, 60, 100), {u'讠'}}, {box(90, 60, 100), {u'工'}}},
         {u'氵', u'工', u'江'},
         0,
         0,
         0},
        {"另 and a 7 are looked up as 另 刂",
         {{box(0, 70, 100), {u'另'}}, {box(75, 30, 100), {u'7'}}},
         {u'另', u'刂', u'別'},
         0,
         1,
         u'別'},
        {"parts far apart merge when the whole may stand apart",
         {{box(0, 40, 100), {u'亻'}}, {box(65, 50, 100), {u'卜'}}},
         {u'亻', u'卜', u'仆'},
         0,
         1,
         u'仆'},
        {"parts far apart stay apart otherwise",
         {{box(0, 40, 100), {u'木'}}, {box(65, 50, 100), {u'土'}}},
         {u'木', u'土', u'杜'},
         0,
         0,
         0},
        {"a rare radical merges over a gap",
         {{box(0, 40, 100), {u'扌'}}, {box(65, 50, 100), {u'丁'}}},
         {u'扌', u'丁', u'打'},
         0,
         1,
         u'打'},
        {"the relaxed test takes a wider gap",
         {{box(0, 40, 100), {u'木'}}, {box(65, 50, 100), {u'土'}}},
         {u'木', u'土', u'杜'},
         1,
         1,
         u'杜'},
        {"a Latin letter never starts a pair",
         {{box(0, 40, 100), {u'A'}}, {box(45, 50, 100), {u'工'}}},
         {u'A', u'工', u'江'},
         0,
         0,
         0},
        {"a pair twice as wide as high is no character",
         {{box(0, 100, 100), {u'木'}}, {box(105, 100, 100), {u'土'}}},
         {u'木', u'土', u'杜'},
         0,
         0,
         0},
    };
    for (const PairRow& row : rows) {
        SCOPED_TRACE(row.name);
        PathFixture f(row.blocks);
        f.compositions(row.table);
        uint16_t whole = 7;
        EXPECT_EQ(k::isRadMergePair(f.rec, 0, static_cast<int16_t>(row.relaxed), &whole), row.expect);
        EXPECT_EQ(whole, row.whole);
        EXPECT_EQ(k::isRadMergePair(f.rec, 1, 0, &whole), 0);  // the last position has no pair
    }
}

TEST(RadMergePair, SmallPartsAfterACharacterAreJudgedByTheMergedReading) {
    // A low dot after 心's first strokes: merged, it must read as the first character and be in the list.
    PathFixture dot({{box(0, 70, 100), {u'必'}}, {box(72, 20, 20, 100), {u'、'}}});
    // Recognition returns 必 for the merged run, the same code as the first block, so it is the
    // missing list entry that makes the pair fail.
    dot.answer(0, 2, {u'必'});
    uint16_t whole = 1;
    EXPECT_EQ(k::isRadMergePair(dot.rec, 0, 0, &whole), 0) << "必 is not in the low-dot list";
    PathFixture heart({{box(0, 70, 100), {u'心'}}, {box(72, 20, 20, 100), {u'、'}}});
    heart.answer(0, 2, {u'心'});
    EXPECT_EQ(k::isRadMergePair(heart.rec, 0, 0, &whole), 1);
    // The pair is accepted by reading the merged run, so there is no composed code to report, and
    // the entry is left recognised with status 2.
    EXPECT_EQ(whole, 0);
    EXPECT_EQ(heart.rec.blockStatus[1][0], 2);
}

TEST(RadMergePair, StackedPairsOfAVerticalLine) {
    struct Row {
        int charSize, gapLeft, expect;
    };
    // 不 over 口 (in the rotated frame, along the line from left to right): W = 150, H = 100; the gap is
    // the second box's left less 94.
    for (const Row& r :
         std::vector<Row>{{100, 100, 1}, {100, 110, 1}, {90, 100, 1}, {90, 110, 0}, {70, 100, 0}}) {
        SCOPED_TRACE(testing::Message() << "S " << r.charSize << " second box at " << r.gapLeft);
        // The second box ends at 149 whatever its start, so just the gap changes: 100 - 94 = 6 or
        // 110 - 94 = 16. At character size 100 both pass, at 90 only 6 does, and at 70 even 6 is
        // too much.
        PathFixture f({{box(0, 95, 100), {u'不'}}, {box(r.gapLeft, 150 - r.gapLeft, 100), {u'口'}}},
                      r.charSize, true);
        uint16_t whole = 0;
        EXPECT_EQ(k::isRadMergePairVer(f.rec, 0, 0, &whole), r.expect);
        EXPECT_EQ(whole, r.expect ? u'否' : 0);
    }
}

TEST(SimilarChar, KatakanaAndIdeographsBothWays) {
    // The second argument picks the direction: 1 from katakana to ideograph, 0 the other way. The
    // result is 0 when the code has no twin in that direction.
    EXPECT_EQ(k::IS_SimilarChar(u'ロ', 1), u'口');
    EXPECT_EQ(k::IS_SimilarChar(u'口', 0), u'ロ');
    EXPECT_EQ(k::IS_SimilarChar(u'口', 1), 0);
    EXPECT_EQ(k::IS_SimilarChar(u'ア', 1), 0);
}

struct SeqRow {
    const char* name;
    std::vector<BlockSpec> blocks;
    std::vector<std::pair<std::pair<int, int>, uint16_t>> answers;  // (first block, count) -> reading
    std::u16string expect;
    int pageType = 0;
    uint32_t mode = 0;
    bool vertical = false;
};

TEST(CodeSequences, RulesMergeTheSequencesTheyName) {
    // Where a row merges with an empty answer list, the new code comes from the rule itself, such
    // as 几 for 1 and 乙. In the last row 十 and 一 first become 士 through the supplied answer, and 士
    // with 口 then becomes 吉 by a further rule.
    const std::vector<SeqRow> rows = {
        {"1 乙 is 几 when apart", {{box(0, 20, 100), {u'1'}}, {box(400, 80, 60), {u'乙'}}}, {}, u"几"},
        {"l 乙 is 几 when overlapping", {{box(0, 60, 100), {u'l'}}, {box(20, 80, 100), {u'乙'}}}, {}, u"几"},
        {"口口口 stays apart without on-line-time recognition",
         row_of(u"口口口", 100, 105),
         {{{0, 3}, u'品'}},
         u"口口口"},
        {"口口口 is 品 while writing", row_of(u"口口口", 100, 105), {{{0, 3}, u'品'}}, u"品", 0, 0x100000},
        {"rule 57 tests three and joins two",
         {{box(0, 60, 100), {u'ナ'}}, {box(50, 50, 100), {u'こ'}}, {box(110, 30, 100), {u'口'}}},
         {{{0, 3}, u'た'}},
         u"た口",
         3},
        {"rule 57 is a Japanese rule",
         {{box(0, 60, 100), {u'ナ'}}, {box(50, 50, 100), {u'こ'}}, {box(110, 30, 100), {u'口'}}},
         {{{0, 3}, u'た'}},
         u"ナこ口"},
        {"a single character stays", {{box(0, 20, 100), {u'1'}}}, {}, u"1"},
        {"t 也 is 地 after a non-letter",
         {{box(0, 80, 100), {u'中'}}, {box(100, 40, 100), {u't'}}, {box(145, 60, 100), {u'也'}}},
         {},
         u"中地"},
        {"t 也 stays after a letter",
         {{box(0, 40, 100), {u'a'}}, {box(50, 40, 100), {u't'}}, {box(95, 60, 100), {u'也'}}},
         {},
         u"at也"},
        {"a failed test leaves the pair",
         {{box(0, 40, 100), {u'人'}}, {box(45, 60, 100), {u'故'}}},
         {{{0, 2}, u'敬'}},
         u"人故"},
        {"a passed test keeps the merged reading",
         {{box(0, 40, 100), {u'人'}}, {box(45, 60, 100), {u'故'}}},
         {{{0, 2}, u'做'}},
         u"做"},
        {"vertical 十 over 一 becomes 士 and meets the rules again",
         {{box(0, 40, 100), {u'十'}}, {box(45, 45, 80, 110), {u'一'}}, {box(95, 40, 100), {u'口'}}},
         {{{0, 2}, u'士'}},
         u"吉",
         0,
         0,
         true},
    };
    for (const SeqRow& row : rows) {
        SCOPED_TRACE(row.name);
        PathFixture f(row.blocks, 100, row.vertical);
        // Page type and mode gate some rules: ナこ口 gives た口 on page type 3 and stays apart on 0,
        // and 口口口 needs the 0x100000 bit.
        f.rec.pageType = static_cast<int16_t>(row.pageType);
        f.rec.mode = row.mode;
        for (const auto& [run, code] : row.answers)
            f.answer(run.first, run.second, {code});
        k::MergeBySpcCodeSeq(f.rec);
        EXPECT_EQ(f.path(), row.expect);
    }
}

TEST(CodeSequences, BothBuildsReadTheirOwnRules) {
    check_build_differences();
}

TEST(PostProcess, TheTraceShowsThePassesInOrder) {
    struct Seen {
        std::vector<std::string> passes;
        std::vector<std::u16string> paths;
    } seen;
    hwr::SetLineTrace(
        [](void* ctx, const char* pass, const uint16_t* codes, int n) {
            auto* s = static_cast<Seen*>(ctx);
            s->passes.emplace_back(pass);
            // The codes are copied at once. The first snapshot, checked below, already shows 几口,
            // so a pass is reported after it has changed the path.
            s->paths.emplace_back(codes, codes + n);
        },
        &seen);
    PathFixture f({{box(0, 20, 100), {u'1'}}, {box(30, 80, 100), {u'乙'}}, {box(120, 80, 100), {u'口'}}});
    EXPECT_EQ(k::PostProcess(f.rec), 1);
    hwr::SetLineTrace(nullptr, nullptr);
    EXPECT_EQ(seen.passes, pass_order(0, false));
    ASSERT_FALSE(seen.paths.empty());
    EXPECT_EQ(seen.paths.front(), u"几口");
}

TEST(PostProcess, JapanesePassesRunOnHorizontalLinesOfJapanesePages) {
    check_pass_order();
}

struct StrokeRow {
    const char* name;
    std::u16string codes;    // previous, single stroke, next
    int prevJoin, nextJoin;  // costs of the merged entries, -1 when never recognised
    std::u16string expect;
};

TEST(SingleStroke, TheCheaperSideTakesTheStroke) {
    // At 250 before and 200 after, the 1 joins the next character; at 250 on both sides neither is
    // cheaper and it stays. The dot ignores the 100 on its right because a Chinese character
    // precedes it.
    const std::vector<StrokeRow> rows = {
        {"a dot whose merges were never recognised stays", u"中、国", -1, -1, u"中、国"},
        {"a dot joins the character before it when that is cheaper", u"中、国", 200, -1, u"合国"},
        {"a dot is never joined to the next when a Chinese one precedes", u"中、国", -1, 100, u"中、国"},
        {"a 1 joins the cheaper side", u"中1国", 250, 200, u"中合"},
        {"a 1 with equal costs stays", u"中1国", 250, 250, u"中1国"},
        {"a 1 after 路 is a house number", u"路1国", 100, 100, u"路1国"},
        {"a 1 after 號 is a house number", u"號1国", 100, 100, u"號1国"},
        {"a 1 before 號 as well", u"中1號", 100, 100, u"中1號"},
    };
    for (const StrokeRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Just the middle block is written in one stroke; its neighbours have two, so the pass has
        // a single block to place.
        PathFixture f({{box(0, 100, 100), {row.codes[0]}, 2, {300}},
                       {box(110, 15, 60, 120), {row.codes[1]}, 1, {300}},
                       {box(140, 100, 100), {row.codes[2]}, 2, {300}}});
        if (row.prevJoin >= 0) f.entry(0, 2, {u'合'}, {static_cast<uint16_t>(row.prevJoin)});
        if (row.nextJoin >= 0) f.entry(1, 2, {u'合'}, {static_cast<uint16_t>(row.nextJoin)});
        k::MergeBySingleStroke(f.rec);
        EXPECT_EQ(f.path(), row.expect);
    }
}

TEST(SingleStroke, A1ThatReadsAs回WithTheNextJoinsItWhenCompact) {
    // With 25 the 1 and 口 together span x = 110 to 214, 105 wide and 100 high; with 60 they reach
    // 249, 140 wide, and stay apart.
    for (const int gapLeft : {25, 60}) {
        SCOPED_TRACE(gapLeft);
        PathFixture f({{box(0, 100, 100), {u'中'}, 2, {300}},
                       {box(110, 10, 100), {u'1'}, 1, {300}},
                       {box(110 + gapLeft, 80, 100), {u'口'}, 2, {300}}});
        f.entry(1, 2, {u'回'}, {280}, 700);
        k::MergeBySingleStroke(f.rec);
        EXPECT_EQ(f.path(), gapLeft == 25 ? u"中回" : u"中1口");
    }
}

TEST(SplitNumber, AChineseReadingBetweenDigitsIsCutAtEachGap) {
    PathFixture f({{box(0, 40, 100), {u'3'}},
                   {box(50, 40, 100), {u'1'}},
                   {box(100, 40, 100), {u'2'}},
                   {box(150, 40, 100), {u'4'}},
                   {box(200, 40, 100), {u'5'}}});
    f.entry(1, 3, {u'品'});
    // Once block 1 is cut off, blocks 2 and 3 would read together as 卄, again no digit, so a
    // further cut is needed to reach 2 and 4.
    f.answer(2, 2, {u'卄'});
    // `2 * kMaxBlocks + 1` is the run of blocks 1 to 3, standing between the digits 3 and 5.
    f.set_path({0, 2 * k::kMaxBlocks + 1, 4});
    k::SplitNumber(f.rec);
    EXPECT_EQ(f.path(), u"31245");
    // Between two words the same reading stays whole.
    PathFixture words({{box(0, 40, 100), {u'中'}},
                       {box(50, 40, 100), {u'1'}},
                       {box(100, 40, 100), {u'2'}},
                       {box(150, 40, 100), {u'国'}}});
    words.entry(1, 2, {u'品'});
    words.set_path({0, k::kMaxBlocks + 1, 3});
    k::SplitNumber(words.rec);
    EXPECT_EQ(words.path(), u"中品国");
}

TEST(SplitBlock, RefusesSingleBlocksAndCutsOutsideTheCharacter) {
    PathFixture f(row_of(u"一二三"));
    f.entry(0, 2, {u'王'});
    f.set_path({k::kMaxBlocks, 2});
    EXPECT_EQ(k::SplitBlock(f.rec, 1, 2), -1);
    // The last argument is the block after which to cut: 1 would leave nothing on the right, -1
    // nothing on the left, and 0 separates the two.
    EXPECT_EQ(k::SplitBlock(f.rec, 0, 1), -1);
    EXPECT_EQ(k::SplitBlock(f.rec, 0, -1), -1);
    EXPECT_EQ(k::SplitBlock(f.rec, 0, 0), 1);
    EXPECT_EQ(f.path(), u"一二三");
}

TEST(SplitSymbol, ASmallLastStrokeAtTheRightIsSplitOffUnlessTheCharacterIs小) {
    for (const char16_t whole : {u'寸', u'小'}) {
        SCOPED_TRACE(static_cast<int>(whole));
        PathFixture f({{box(0, 70, 100), {u'刁'}, 2, {300}}, {box(75, 20, 20, 100), {u'.'}, 1, {300}}});
        // The whole has 400 against 300 for either part, the same for both codes, so the different
        // outcome is due to the code alone.
        f.entry(0, 2, {whole}, {400});
        f.set_path({k::kMaxBlocks});
        k::SplitSymbol(f.rec);
        EXPECT_EQ(f.path(), whole == u'小' ? u"小" : u"刁.");
    }
}

TEST(ConfuseCode, TwoWrittenInOneStroke) {
    for (const int strokes : {1, 2}) {
        PathFixture f({{box(0, 100, 60), {u'二'}, strokes}});
        EXPECT_EQ(k::isConfuseCodeL(f.rec, 0, u'二'), strokes == 1 ? 1 : 0);
        EXPECT_EQ(k::isConfuseCodeL(f.rec, 0, u'三'), 0);
    }
}

// `codes` is smaller than `count` for tables padded with zeros. `unreachable` names codes that are
// in the table but that the search is expected to miss.
struct ListRow {
    const char* name;
    const uint16_t* table;
    int count, codes;  // searched entries, of which codes before the trailing zeros
    std::vector<uint16_t> unreachable;
};

// A path choice one point behind its other-script twin (门 250, 門 251) leaves the twin first when the phrase
// lookup reads the words of both scripts (mode class 2 on a Chinese page), and is put first otherwise.
TEST(DumpResultLine, AChoiceBehindItsOtherScriptTwinStaysBehindWhenTheScriptsAreMixed) {
    struct Case {
        uint32_t modeClass;
        int16_t pageType;
        std::vector<uint16_t> codes, scores;
        char16_t first;
    };
    const Case cases[] = {
        {2, 1, {u'门', u'門', u'冂'}, {250, 251, 300}, u'门'},  // mixed scripts: the twin stays behind
        {2, 0, {u'门', u'門', u'冂'}, {250, 251, 300}, u'门'},  // page type 0 reads both as well
        {1, 2, {u'门', u'門', u'冂'}, {250, 251, 300}, u'門'},  // one dictionary: its script wins
        {2, 1, {u'门', u'門', u'冂'}, {250, 252, 300}, u'門'},  // two points behind is another reading
        {2, 1, {u'门', u'冂', u'門'}, {250, 251, 300}, u'冂'},  // not a twin
        {2, 3, {u'门', u'門', u'冂'}, {250, 251, 300}, u'門'},  // Japanese page: one dictionary
    };
    for (const Case& c : cases) {
        PathFixture f({{box(0, 100, 100), c.codes, 3, c.scores}});
        f.state().modeClass = c.modeClass;
        f.rec.pageType = c.pageType;
        f.rec.mode = 1;
        f.rec.pathCount = 1;
        // Choice 1 selects the second candidate, and the rows differ in whether it ends up first:
        // with both scripts in use, 門 one point behind 门 stays second, but two points behind it
        // moves ahead.
        f.choose(0, 1);
        k::DumpResultLine(f.rec);
        const hwr::bListNode* n = f.rec.line->firstChild;
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(static_cast<char16_t>(n->candCode[0]), c.first)
            << "mode class " << c.modeClass << ", page type " << c.pageType << ", choice " << c.codes[1];
    }
}

TEST(LineCodeTables, CountsOrderAndWhatTheSearchReaches) {
    const std::vector<ListRow> rows = {
        {"RareRadicalTable", lt::RareRadicalTable, lt::kRareRadicalTableCount, 38, {}},
        {"RightKoCode", lt::RightKoCode, lt::kRightKoCodeCount, 25, {}},
        {"LastStrokeDotLowCode", lt::LastStrokeDotLowCode, lt::kLastStrokeDotLowCodeCount, 627, {}},
        {"LastStrokeDotHighCode",
         lt::LastStrokeDotHighCode,
         lt::kLastStrokeDotHighCodeCount,
         705,
         {0xF45C, 0xF4E6, 0xF4F2, 0xF500}},
        {"FirstStrokeTopDotCode", lt::FirstStrokeTopDotCode, lt::kFirstStrokeTopDotCodeCount, 363, {}},
        {"FirstStrokeTopOneCode", lt::FirstStrokeTopOneCode, lt::kFirstStrokeTopOneCodeCount, 173, {}},
        {"LastStrokeBottomOneCode",
         lt::LastStrokeBottomOneCode,
         lt::kLastStrokeBottomOneCodeCount,
         384,
         {u'鹽'}},
    };
    // Paired with `rows` by position, so both lists must keep the same order. Comparing the two
    // gives the padding: `LastStrokeDotHighCode` has 712 entries and 705 codes, thus 7 zeros.
    const std::vector<std::pair<const char*, int>> counts = {
        {"RareRadicalTable", 38},        {"RightKoCode", 25},
        {"LastStrokeDotLowCode", 627},   {"LastStrokeDotHighCode", 712},
        {"FirstStrokeTopDotCode", 364},  {"FirstStrokeTopOneCode", 173},
        {"LastStrokeBottomOneCode", 386}};
    for (size_t r = 0; r < rows.size(); ++r) {
        const ListRow& row = rows[r];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.count, counts[r].second);
        // Strictly rising order also rules out duplicates; the zeros at the end are left out,
        // since they would break it.
        for (int i = 1; i < row.codes; ++i)
            ASSERT_LT(row.table[i - 1], row.table[i]) << "at " << i;
        for (int i = row.codes; i < row.count; ++i)
            EXPECT_EQ(row.table[i], 0);
        for (int i = 0; i < row.codes; ++i) {
            const uint16_t code = row.table[i];
            const bool reachable =
                std::find(row.unreachable.begin(), row.unreachable.end(), code) == row.unreachable.end();
            // The search gets `count` and so covers the padding too; this pins both the codes it
            // finds and those it misses.
            EXPECT_EQ(k::BiSearch(row.table, row.count, 1, &code) >= 0, reachable) << std::hex << code;
        }
    }
    EXPECT_EQ(lt::RightKoCode[24], 0xED3B);
    EXPECT_EQ(lt::RareRadicalTable[0], u'丨');
}

}  // namespace
}  // namespace hwrtest::plain
