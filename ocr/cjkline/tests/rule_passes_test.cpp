// The rule passes over scripted lattices: each case a rule that fires or stays at its threshold.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "langres/langres_services.h"
#include "lattice_fixture.h"
#include "ocrcharrec/neighbour_lists.h"
#include "ocrcore/engine_entry.h"
#include "testsupport/temp_dir.h"

namespace ocr {
namespace {

using cjktest::Box;
using cjktest::Cand;
using cjktest::Lattice;
using cjktest::LinePage;
using cjktest::Script;
using cjktest::ScriptedReader;
using Entries = std::vector<std::pair<int, int>>;

// This code is for Big5 lines; the lookalike tests below use 0xD6D0 in its place on simplified
// ones.
constexpr EngineCharCode kZhong = Dbcs(0xA4A4);  // 中 (Big5)

// A line of boxes, each read as scripted, with a path of single segments.
struct ScriptedLine {
    // The member order matters. The reader comes first so that the script is empty and installed
    // before anything is read, and it is destroyed last. The lattice comes after the page because
    // its context points into the page's node list and line, so it must go first on destruction.
    ScriptedReader reader;
    LinePage page;
    std::unique_ptr<Lattice> lattice;

    // Boxes become segments in the order they are added, so call this from left to right; segment
    // numbers in a path count from that order.
    void Add(PackedRect box, std::vector<Cand> cands) {
        page.Add(box);
        // Readings are found by the left and right edges alone, so two boxes with the same columns
        // would share one reading whatever their rows. An empty candidate list leaves the cell
        // unscripted, and it then reads nothing.
        if (!cands.empty()) Script::Get().Set(box.left, box.right, std::move(cands));
    }
    // Call this after the last Add: the lattice measures the segments and copies their boxes when
    // it is built, so later boxes would be missing from it. The cells of the path are read here
    // too, so their readings must already be scripted. A second call replaces the lattice and
    // leaves earlier references dangling.
    Lattice& Singles(bool simplified, float charSize = 30, int direction = 0, int orientation = 0) {
        lattice = std::make_unique<Lattice>(page, simplified, direction, orientation);
        Entries e;
        // The count comes from the segment collector and not from the number of Add calls, so the
        // path covers exactly the segments the lattice holds.
        for (int k = 0; k < (*lattice)->segCount; ++k)
            e.emplace_back(k, 1);
        lattice->UsePath(e, charSize);
        return *lattice;
    }
};

// A full-size hanzi at x (30 wide, rows 10..39).
PackedRect Hanzi(int x) {
    // Rows count from the bottom, so top is the larger number, and both edges belong to the box: x
    // = 10 gives columns 10..39, which is 30 wide.
    return Box(x, 39, x + 29, 10);
}

// The joined cell 45..58 has no scripted reading, so the '0' can only come from the pass itself.
// Segments 1 and 2 become one entry of span 2, and the path shrinks from four entries to three.
TEST(BracketPairPass, ParenthesesDirectlyTogetherReadZero) {
    ScriptedLine l;
    l.Add(Hanzi(10), {{kZhong, 500}});
    l.Add(Box(45, 39, 50, 10), {{'(', 600}});
    l.Add(Box(53, 39, 58, 10), {{')', 600}});
    l.Add(Hanzi(65), {{kZhong, 500}});
    Lattice& t = l.Singles(false);
    BracketPairPass(t.get());
    EXPECT_EQ(t.Entries(), (Entries{{0, 1}, {1, 2}, {3, 1}}));
    EXPECT_EQ(t.Codes()[1], '0');
}

TEST(BracketPairPass, ClosingBracketSplitsTheHanziThatSwallowedItsOpening) {
    ScriptedLine l;
    l.Add(Hanzi(10), {{kZhong, 500}});
    l.Add(Box(45, 39, 50, 10), {{Dbcs(0xA175), 600}});  // 「 alone, as the cell of one segment
    l.Add(Box(53, 39, 80, 10), {{kZhong, 600}});
    l.Add(Box(85, 39, 90, 10), {{Dbcs(0xA176), 600}});  // 」
    // The key is the union of segments 1 and 2, from the left edge of the first (45) to the right
    // edge of the second (80).
    Script::Get().Set(45, 80, {{Dbcs(0xA4A5), 900}});   // the two-segment cell read as one hanzi
    Lattice& t = l.Singles(false);
    // Singles has already read each segment alone; this second path puts segments 1 and 2 back
    // together as one cell, the state the pass has to undo when it meets the closing bracket in
    // segment 3.
    t.UsePath({{0, 1}, {1, 2}, {3, 1}}, 30);
    BracketPairPass(t.get());
    EXPECT_EQ(t.Entries(), (Entries{{0, 1}, {1, 1}, {2, 1}, {3, 1}}));
}

// Only the gap decides between the rows. With a gap of 2 the union is 50..78, 29 wide and 30 tall,
// and the halves merge; with 5 it is 50..81, 32 wide, and all four entries stay.
TEST(NarrowPairMergePass, TallHalvesOfASquareCharacter) {
    struct Row {
        int gap;
        int entries;
    };
    for (const Row r : {Row{2, 3}, Row{5, 4}}) {
        ScriptedLine l;
        l.Add(Hanzi(10), {{kZhong, 500}});
        const int right = 63 + r.gap + 13;
        l.Add(Box(50, 39, 63, 10), {{Dbcs(0xA4A5), 1500}});
        l.Add(Box(63 + r.gap, 39, right, 10), {{Dbcs(0xA4A6), 1500}});
        l.Add(Hanzi(100), {{kZhong, 500}});
        // The joined reading is scripted in both rows and is much closer (700 against 1500 for
        // each half), so the row that stays apart does so in spite of a good reading.
        Script::Get().Set(50, right, {{Dbcs(0xA6E6), 700}});
        Lattice& t = l.Singles(false);
        NarrowPairMergePass(t.get());
        EXPECT_EQ(t->pathLength, r.entries) << r.gap;
        if (r.entries == 3) {
            EXPECT_EQ(t.Codes()[1], Dbcs(0xA6E6));
        }
    }
}

// The joined cell 45..74 is left unscripted, so a merged code must come from the pair rule and not
// from the reader. Five entries become four when a rule fires.
TEST(PiecePairRulesPass, HalvesOfKnownCharacters) {
    struct Row {
        bool simplified;
        EngineCharCode a, b;
        int entries;
        EngineCharCode merged;
    };
    // A merged code of 0 means that no rule may fire, and only the path length is checked. The
    // first two rows differ in nothing but the simplified flag.
    const Row rows[] = {
        {false, Dbcs(0xA8A5), Dbcs(0xA6DE), 4, Dbcs(0xB8DC)},  // 言 舌 → 話
        {true, Dbcs(0xA8A5), Dbcs(0xA6DE), 5, 0},              // only on Big5 lines
        {false, Dbcs(0xA8A5), Dbcs(0xA5E8), 4, Dbcs(0xB8D3)},  // 言 亥 → 該
        {false, Dbcs(0xA8A5), kZhong, 5, 0},
        {false, 'v', 'V', 4, 'w'},
    };
    for (const Row& r : rows) {
        ScriptedLine l;
        l.Add(Hanzi(10), {{kZhong, 500}});
        l.Add(Box(45, 39, 58, 10), {{r.a, 800}});
        l.Add(Box(61, 39, 74, 10), {{r.b, 800}});
        l.Add(Hanzi(80), {{kZhong, 500}});
        l.Add(Hanzi(115), {{kZhong, 500}});
        Lattice& t = l.Singles(r.simplified);
        PiecePairRulesPass(t.get());
        EXPECT_EQ(t->pathLength, r.entries) << r.a << " " << r.b;
        if (r.merged != 0) {
            EXPECT_EQ(t.Codes()[1], r.merged);
        }
    }
}

// Three flat pieces between two neighbours must become one entry, so the path goes from five to
// three. The joined cell is unscripted, which leaves the choice of dash to the pass: it depends on
// the neighbours and on the width of the run.
TEST(DashRunPass, FlatPiecesInTheMiddleBecomeADash) {
    struct Row {
        const char* what;
        std::vector<PackedRect> pieces;
        EngineCharCode neighbour;
        int entries;
        EngineCharCode reads;
    };
    // The first run covers 44..60, 17 wide and 3 tall, and gives the full-width dash between
    // hanzi; the 11 wide run covers 44..54 and gives '-' even there. The last run is 44..57 by
    // 20..29, so 14 to 10 is 1.4, just under the limit, and it stays as three pieces.
    const Row rows[] = {
        {"between hanzi, 17 wide",
         {Box(44, 26, 48, 24), Box(50, 26, 54, 24), Box(56, 26, 60, 24)},
         kZhong,
         3,
         Dbcs(0xA440)},
        {"between letters", {Box(44, 26, 48, 24), Box(50, 26, 54, 24), Box(56, 26, 60, 24)}, 'A', 3, '-'},
        {"11 wide", {Box(44, 26, 46, 24), Box(48, 26, 50, 24), Box(52, 26, 54, 24)}, kZhong, 3, '-'},
        {"not 1.5 times as wide as tall",
         {Box(44, 29, 47, 20), Box(49, 29, 52, 20), Box(54, 29, 57, 20)},
         kZhong,
         5,
         0},
    };
    for (const Row& r : rows) {
        ScriptedLine l;
        l.Add(Hanzi(10), {{r.neighbour, 500}});
        for (const PackedRect& p : r.pieces)
            l.Add(p, {{'.', 900}});
        l.Add(Hanzi(70), {{r.neighbour, 500}});
        Lattice& t = l.Singles(false);
        // The fixture does not fill in the hanzi size, so a test that runs one pass alone has to
        // set it before the call. The value matches the boxes made by Hanzi.
        t->hanziWidth = 30;
        t->hanziHeight = 30;
        DashRunPass(t.get());
        ASSERT_EQ(t->pathLength, r.entries) << r.what;
        if (r.reads != 0) {
            EXPECT_EQ(t.Codes()[1], r.reads) << r.what;
        }
    }
}

// These rules replace codes in place, so the whole code list is compared: the neighbours must come
// through unchanged and no entry may be added or lost.
TEST(LookalikeRulesPass, CornerBracketsAndHanziPairs) {
    struct Row {
        bool simplified;
        std::vector<EngineCharCode> codes;
        std::vector<EngineCharCode> expected;
    };
    const EngineCharCode open = Dbcs(0xA175), close = Dbcs(0xA176);
    const EngineCharCode shi = Dbcs(0xCAB1), wen = Dbcs(0xCECA), jian = Dbcs(0xBCE4), ti = Dbcs(0xCCE2);
    const EngineCharCode gbHan = Dbcs(0xD6D0);
    // The first two rows show that 'r' and 'J' turn into corner brackets on a Big5 line but stay
    // letters on a simplified one. The others show that wen becomes jian after shi, that jian
    // becomes wen before ti, and that wen between unrelated hanzi stays.
    const Row rows[] = {
        {false, {kZhong, 'r', kZhong, kZhong, 'J', kZhong}, {kZhong, open, kZhong, kZhong, close, kZhong}},
        {true, {gbHan, 'r', gbHan, gbHan, 'J', gbHan}, {gbHan, 'r', gbHan, gbHan, 'J', gbHan}},
        {true, {shi, wen, gbHan}, {shi, jian, gbHan}},
        {true, {gbHan, jian, ti}, {gbHan, wen, ti}},
        {true, {gbHan, wen, gbHan}, {gbHan, wen, gbHan}},
    };
    for (const Row& r : rows) {
        ScriptedLine l;
        int x = 10;
        for (EngineCharCode code : r.codes) {
            l.Add(Hanzi(x), {{code, 800}});
            // Each box is 30 wide, so a step of 35 leaves five blank columns between neighbours.
            x += 35;
        }
        Lattice& t = l.Singles(r.simplified);
        LookalikeRulesPass(t.get());
        EXPECT_EQ(t.Codes(), r.expected);
    }
}

// 申 with 中 as a runner-up is 中 unless a 申 word holds it; with no 中 among its candidates it stays.
TEST(LookalikeRulesPass, ShenWithZhongAsRunnerUpIsZhong) {
    struct Row {
        const char* what;
        bool simplified;
        EngineCharCode before, after;
        bool zhongCandidate;
        bool zhong;
    };
    const EngineCharCode jian = Dbcs(0xB6A1), qing = Dbcs(0xBDD0), chong = Dbcs(0xADAB);
    const EngineCharCode gbJian = Dbcs(0xBCE4), gbQing = Dbcs(0xC7EB);
    // Each row names the characters on both sides of the middle one, because the word that
    // protects it can reach to the right (second row) or to the left (third row).
    const Row rows[] = {
        {"間申執", false, jian, Dbcs(0xB0F5), true, true},
        {"申請", false, jian, qing, true, false},
        {"重申", false, chong, jian, true, false},
        {"no 中 candidate", false, jian, jian, false, false},
        {"simplified 间申间", true, gbJian, gbJian, true, true},
        {"simplified 申请", true, gbJian, gbQing, true, false},
    };
    for (const Row& r : rows) {
        // The same characters have different codes in the two character sets, so the code for each
        // role is picked by the line's flag.
        const EngineCharCode shen = r.simplified ? Dbcs(0xC9EA) : Dbcs(0xA5D3);
        const EngineCharCode zhong = r.simplified ? Dbcs(0xD6D0) : kZhong;
        const EngineCharCode other = r.simplified ? Dbcs(0xCCEC) : Dbcs(0xA4D1);
        ScriptedLine l;
        l.Add(Hanzi(10), {{r.before, 800}});
        // The alternative is placed third, behind an unrelated runner-up, so the rule has to
        // search past the second candidate. Without it, the unrelated code fills both places and
        // the list keeps its length.
        l.Add(Hanzi(45), {{shen, 800}, {other, 850}, {r.zhongCandidate ? zhong : other, 900}});
        l.Add(Hanzi(80), {{r.after, 800}});
        Lattice& t = l.Singles(r.simplified);
        LookalikeRulesPass(t.get());
        EXPECT_EQ(t.Codes()[1], r.zhong ? zhong : shen) << r.what;
    }
}

// A colon, an exclamation or a question mark read as ASCII beside hanzi: full width when it fills a hanzi's
// cell (two hanzi 30 wide and 5 apart give a full cell 40 of room) or ends the line, ASCII when the room
// is that of an ASCII mark (20) or of one and a space (28), or when no hanzi stands beside it.
TEST(LookalikeRulesPass, SentenceMarksThatFillAHanziCellAreFullWidth) {
    struct Row {
        const char* what;
        bool simplified;
        EngineCharCode mark;
        int room;  // from the second character's right edge to the next one's left edge; 0: the line ends
        bool latin;
        EngineCharCode expected;
    };
    const EngineCharCode gbHan = Dbcs(0xD6D0);
    // Room is the count of blank and mark columns between the neighbours' edges. With 40, the next
    // character starts at 115, since 115 - 74 - 1 = 40; with 20 it starts at 95. The last row has
    // the room of a full cell but letters on both sides, so the mark must stay ASCII.
    const Row rows[] = {
        {"full colon", false, ':', 40, false, Dbcs(0xA147)},
        {"colon at 88 percent", false, ':', 36, false, Dbcs(0xA147)},
        {"colon and a space", false, ':', 28, false, ':'},
        {"ASCII colon", false, ':', 20, false, ':'},
        {"exclamation ends the line", false, '!', 0, false, Dbcs(0xA149)},
        {"simplified question mark", true, '?', 40, false, Dbcs(0xA3BF)},
        {"simplified semicolon", true, ';', 40, false, Dbcs(0xA3BB)},
        {"between letters", false, ':', 40, true, ':'},
    };
    for (const Row& r : rows) {
        ScriptedLine l;
        const EngineCharCode han = r.simplified ? gbHan : kZhong;
        const EngineCharCode side = r.latin ? 'a' : han;
        l.Add(Hanzi(10), {{side, 800}});
        l.Add(Hanzi(45), {{side, 800}});
        l.Add(Box(80, 30, 84, 12), {{r.mark, 800}});
        // The second character ends at column 74, so the next one starts one column after the
        // room. With a room of 0 no box is added, and the mark is the last of three entries.
        if (r.room > 0) l.Add(Hanzi(74 + r.room + 1), {{side, 800}});
        Lattice& t = l.Singles(r.simplified);
        LookalikeRulesPass(t.get());
        ASSERT_EQ(t->pathLength, r.room > 0 ? 4 : 3) << r.what;
        EXPECT_EQ(t.Codes()[2], r.expected) << r.what;
    }
}

// ---- neighbour lists ---------------------------------------------------------------------------------

class PhraseMatch : public ::testing::Test {
  protected:
    void SetUp() override { langres::OcrInstallLangresServices(); }
    // The loaded lists and the data directory are set through global calls and would otherwise
    // carry over into later tests. This runs before dir_ is destroyed, so the lists are unloaded
    // while their directory still exists.
    void TearDown() override {
        PhraseFileUnloadAll();
        OcrSetDataDirectory("");
    }
    // A forward list in which the record of 丁 (A443) names the given characters as its predecessors.
    void WriteForward(std::vector<EngineCharCode> beforeDing) {
        // A record's place is its character's offset from 0xA440: 0xA443 - 0xA440 = 3, so four
        // records are needed and the first three stay empty.
        std::vector<std::vector<EngineCharCode>> records(4);
        records[3] = std::move(beforeDing);
        const std::vector<std::uint8_t> bytes = NeighbourListEncode(records);
        // Opening for writing truncates the file, so each row of a test replaces the list of the
        // row before.
        FILE* f = std::fopen((dir_ / "fphrase1.big").c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        // A list loaded for an earlier row has to be dropped, or the pass could go on using it
        // after the file has changed.
        PhraseFileUnloadAll();
        OcrSetDataDirectory((dir_.path().string() + "/").c_str());
    }
    testsupport::TempDir dir_;
};

TEST_F(PhraseMatch, RunnerUpThatPairsWithTheNextCharacter) {
    const EngineCharCode yi = Dbcs(0xA441), two = Dbcs(0xA442), ding = Dbcs(0xA443), other = Dbcs(0xA4A5);
    struct Row {
        std::vector<EngineCharCode> forward;
        std::uint16_t runnerUp;
        EngineCharCode first;
    };
    // With the best candidate at 900, a runner-up at 1001 is still taken and one at 1002 is not,
    // which pins the limit to a single step. In the last row the list names a character that is
    // not among the candidates, so there is nothing to switch to.
    const Row rows[] = {
        {{two}, 1001, two},
        {{two}, 1002, yi},
        {{yi, two}, 1001, yi},  // the best code already pairs
        {{other}, 1001, yi},
    };
    for (const Row& r : rows) {
        WriteForward(r.forward);
        ScriptedLine l;
        l.Add(Hanzi(10), {{yi, 900}, {two, r.runnerUp}});
        // The second character also gets a runner-up at the same distance as its best, so a pass
        // that wrongly touched the last character would have an easy swap to make.
        l.Add(Hanzi(45), {{ding, 900}, {two, 900}});
        Lattice& t = l.Singles(false);
        PhraseMatchPass(t.get());
        EXPECT_EQ(t.Codes()[0], r.first) << r.runnerUp;
        EXPECT_EQ(t.Codes()[1], ding);  // the last character is never changed
    }
}

// ---- wide nodes --------------------------------------------------------------------------------------

TEST(WideNodeSplitPass, SplitsTouchingCharactersIntoTheirInkPieces) {
    struct Row {
        const char* what;
        std::vector<PackedRect> ink;
        int direction;
        std::size_t nodes;
    };
    // Ink at 110..140 has no blank column inside, yet it must give two nodes, so a cut may run
    // through ink. Ink at 130..145 alone must leave one node, since the parts without ink add
    // none. The vertical row has the same ink as the first but must not be split.
    const Row rows[] = {
        {"three pieces", {Box(102, 39, 120, 10), Box(130, 39, 145, 10), Box(155, 39, 172, 10)}, 0, 3},
        {"ink in one column range", {Box(130, 39, 145, 10)}, 0, 1},
        {"ink across a cut", {Box(110, 39, 140, 10)}, 0, 2},
        {"read vertically", {Box(102, 39, 120, 10), Box(130, 39, 145, 10), Box(155, 39, 172, 10)}, 1, 1},
    };
    for (const Row& r : rows) {
        ScriptedReader reader;
        LinePage page;
        page.Add(Box(100, 39, 174, 10));  // 2.5 hanzi widths
        for (const PackedRect& p : r.ink)
            page.Paint(p);
        // The keys are the edges of the painted ink and not of the wide node (100..174), so a
        // piece is only read as scripted if its box has been shrunk to its ink.
        Script::Get().Set(102, 120, {{kZhong, 700}});
        Script::Get().Set(130, 145, {{Dbcs(0xA4A5), 700}});
        Script::Get().Set(155, 172, {{Dbcs(0xA4A6), 700}});
        Lattice t(page, false, r.direction);
        t->hanziWidth = 30;
        t->hanziHeight = 30;
        // UsePath normally sets the character size; without it the size has to be given by hand,
        // like the hanzi size.
        t->charSize = 30;
        WideNodeSplitPass(t.get());
        // The list is walked again after the pass, because splitting changes which nodes hang from
        // the line.
        const std::vector<OcrNode*> nodes = page.Chars();
        ASSERT_EQ(nodes.size(), r.nodes) << r.what;
        if (r.nodes == 3) {
            EXPECT_EQ(nodes[0]->box, Box(102, 39, 120, 10));
            EXPECT_EQ(nodes[1]->cand.codes[0], Dbcs(0xA4A5));
            EXPECT_EQ(nodes[2]->cand.codes[0], Dbcs(0xA4A6));
            EXPECT_EQ(nodes[2]->tag, 0);
        }
    }
}

// The nodes are 72 and 450 columns wide, which against a hanzi width of 30 gives 2.4 and 15.
TEST(WideNodePieces, CutsByTheHanziWidth) {
    ScriptedReader reader;
    LinePage page;
    page.Add(Box(0, 39, 71, 10));     // 2.4 hanzi widths: one cut, at the middle
    page.Add(Box(100, 39, 549, 10));  // 15 hanzi widths: ten cuts
    // Solid ink under both nodes keeps the pieces from shrinking, so their edges show where the
    // cuts fall.
    page.Paint(Box(0, 39, 549, 10));
    Lattice t(page, false);
    t->hanziWidth = 30;
    // The array holds as many pieces as the largest limit passed below, which is 12.
    NodePiece pieces[12];
    const std::vector<OcrNode*> nodes = page.Chars();
    // The last argument limits the pieces returned. One cut splits 0..71 into 0..36 and 37..71,
    // with no column lost or shared.
    ASSERT_EQ(WideNodePieces(nodes[0], t.get(), pieces, 10), 2);
    EXPECT_EQ(pieces[0].box.right, 36);
    EXPECT_EQ(pieces[1].box.left, 37);
    EXPECT_EQ(WideNodePieces(nodes[1], t.get(), pieces, 12), 11);
    // The same node gives 11 pieces when there is room for 12, but no more than the 10 it is
    // allowed here.
    EXPECT_EQ(WideNodePieces(nodes[1], t.get(), pieces, 10), 10);
}

using cjktest::Cand;
using cjktest::Lattice;
using cjktest::LinePage;
using cjktest::Script;
using cjktest::ScriptedReader;

// Both halves start from a path set by hand and compare only the number of entries: a split adds
// one and a merge removes one.
TEST(PathResegmentPass, WideMergedCellsAndNarrowPiecesAfterTerminalWords) {
    struct Row {
        const char* what;
        EngineCharCode merged;
        std::size_t entries;
        bool earlier;
    };
    // A cell of two flat pieces four times as wide as tall: 一 is one character, 工 is read again, except by
    // the earlier form of the pass, which keeps 工 whatever its width.
    for (const Row r : {Row{"one", Dbcs(0xA440), 3, false}, Row{"work", Dbcs(0xA475), 4, false},
                        Row{"work, earlier form", Dbcs(0xA475), 3, true}}) {
        ScriptedReader reader;
        LinePage page;
        page.Add(Box(10, 39, 39, 10));
        page.Add(Box(45, 32, 74, 18));
        page.Add(Box(76, 32, 104, 18));
        page.Add(Box(110, 39, 139, 10));
        Script::Get().Set(10, 39, {{Dbcs(0xA4A4), 500}});
        Script::Get().Set(45, 74, {{Dbcs(0xA440), 500}});
        Script::Get().Set(76, 104, {{Dbcs(0xA440), 500}});
        Script::Get().Set(45, 104, {{r.merged, 800}});
        Script::Get().Set(110, 139, {{Dbcs(0xA4A4), 500}});
        Lattice t(page, false);
        // Segments 1 and 2 start as one cell, 45..104 by 18..32, which is 60 wide and 15 tall.
        // Three entries afterwards mean that it was kept, four that it was split.
        t.UsePath({{0, 1}, {1, 2}, {3, 1}}, 30);
        if (r.earlier)
            AltResegmentPass(t.get());
        else
            PathResegmentPass(t.get());
        EXPECT_EQ(t.Entries().size(), r.entries) << r.what;
    }
    // A narrow letter before 號 stays, unless it follows 電.
    for (const auto& [before, entries] :
         {std::pair<EngineCharCode, std::size_t>{Dbcs(0xA4A4), 3}, {Dbcs(0xB971), 2}}) {
        ScriptedReader reader;
        LinePage page;
        page.Add(Box(10, 39, 39, 10));
        page.Add(Box(45, 39, 54, 10));
        page.Add(Box(57, 39, 86, 10));
        Script::Get().Set(10, 39, {{before, 500}});
        Script::Get().Set(45, 54, {{'1', 500}});
        Script::Get().Set(57, 86, {{Dbcs(0xB8B9), 500}});
        // The joined cell reads the same code as its right part and far closer (100 against 500)
        // in both rows, so only the preceding character can explain why one row merges and the
        // other does not.
        Script::Get().Set(45, 86, {{Dbcs(0xB8B9), 100}});
        Lattice t(page, false);
        t.UsePath({{0, 1}, {1, 1}, {2, 1}}, 30);
        PathResegmentPass(t.get());
        EXPECT_EQ(t.Entries().size(), entries) << before;
    }
}

// In the first row all letters are 20 tall, and the letter height must come out larger, as 26,
// while the width stays at the measured 20 and no digit height is set. In the second the digits
// are 30 tall against letters of 20, and the letter sizes must be left at 0.
TEST(LineStatsPass, LetterSizes) {
    struct Row {
        const char* what;
        std::vector<std::pair<EngineCharCode, PackedRect>> cells;
        int letterHeight, letterWidth, digitHeight;
    };
    const Row rows[] = {
        {"short letters only",
         {{'a', Box(10, 29, 29, 10)},
          {'e', Box(35, 29, 54, 10)},
          {'m', Box(60, 29, 79, 10)},
          {'n', Box(85, 29, 104, 10)}},
         26,
         20,
         0},
        {"letters below the digits",
         {{'A', Box(10, 29, 29, 10)},
          {'B', Box(35, 29, 54, 10)},
          {'5', Box(60, 39, 79, 10)},
          {'6', Box(85, 39, 104, 10)}},
         0,
         0,
         30},
    };
    for (const Row& r : rows) {
        ScriptedReader reader;
        LinePage page;
        std::vector<std::pair<int, int>> path;
        for (const auto& [code, box] : r.cells) {
            page.Add(box);
            Script::Get().Set(box.left, box.right, {{code, 500}});
            // The size is taken before the entry is added, so entry k names segment k with a span
            // of one.
            path.emplace_back(static_cast<int>(path.size()), 1);
        }
        Lattice t(page, false);
        t.UsePath(path, 30);
        LineStatsPass(t.get());
        EXPECT_EQ(t->letterHeight, r.letterHeight) << r.what;
        EXPECT_EQ(t->letterWidth, r.letterWidth) << r.what;
        EXPECT_EQ(t->digitHeight, r.digitHeight) << r.what;
    }
}

// The dash is 30 wide and 26 tall, far too tall for a real one. The reader gives '-' in both rows,
// so the change of code comes from the pass and depends on the reading direction alone.
TEST(TurnedNumeralPass, TallDashReadsOneOnlyOnATurnedLine) {
    for (const auto& [direction, expected] : {std::pair<int, EngineCharCode>{1, Dbcs(0xA440)}, {0, '-'}}) {
        ScriptedReader reader;
        LinePage page;
        page.Add(Box(10, 39, 39, 10));
        page.Add(Box(45, 39, 74, 14));
        Script::Get().Set(10, 39, {{Dbcs(0xA4A4), 500}});
        Script::Get().Set(45, 74, {{'-', 500}});
        Lattice t(page, false, direction);
        t.UsePath({{0, 1}, {1, 1}}, 30);
        t->hanziHeight = 30;
        t->hanziWidth = 30;
        TurnedNumeralPass(t.get());
        EXPECT_EQ(t.Codes()[1], expected) << direction;
    }
}

// The pieces are 12 and 16 wide and together cover 45..74, a square of 30 by 30. That matches a
// hanzi height of 30 and merges; against a height of 40 the same union falls short, although its
// reading (500 against 1500) is just as good.
TEST(SquareUnionMergePass, TallPiecesOfASquareHanzi) {
    for (const auto& [hanziHeight, entries] : {std::pair<int, int>{30, 3}, {40, 4}}) {
        ScriptedLine l;
        l.Add(Hanzi(10), {{kZhong, 500}});
        l.Add(Box(45, 39, 56, 10), {{Dbcs(0xA4A5), 1500}});
        l.Add(Box(59, 39, 74, 10), {{Dbcs(0xA4A6), 1500}});
        l.Add(Hanzi(80), {{kZhong, 500}});
        Script::Get().Set(45, 74, {{Dbcs(0xA66E), 500}});
        Lattice& t = l.Singles(false);
        t->hanziWidth = 30;
        t->hanziHeight = static_cast<std::int16_t>(hanziHeight);
        SquareUnionMergePass(t.get());
        EXPECT_EQ(t->pathLength, entries) << hanziHeight;
    }
}

// Pieces are 15 wide with two blank columns between them. Two cover 10..41, 32 by 30, which counts
// as square; three cover 10..58, 49 by 30, and stay apart. The joined cell has no reading, so the
// shape of the line decides.
TEST(SquareLineMergePass, OnlyASquareLineBecomesOneCharacter) {
    for (const auto& [pieces, entries] : {std::pair<int, int>{2, 1}, {3, 3}}) {
        ScriptedLine l;
        for (int k = 0; k < pieces; ++k)
            l.Add(Box(10 + 17 * k, 39, 24 + 17 * k, 10), {{'l', 900}});
        Lattice& t = l.Singles(false);
        SquareLineMergePass(t.get());
        EXPECT_EQ(t->pathLength, entries) << pieces;
    }
}

TEST(SplitHookPass, HookHidingABracketAndAComma) {
    struct Row {
        const char* what;
        EngineCharCode hook, bracket;
        int orientation;
        int entries;
    };
    // Four entries mean that the hook was split into its two segments, three that it was kept. The
    // last two rows differ only in the line's orientation.
    const Row rows[] = {
        {"勺 as 」 after a comma", Dbcs(0xA463), Dbcs(0xA176), 0, 4},
        {"勺 as J after a comma", Dbcs(0xA463), 'J', 0, 4},
        {"丫 on a horizontal line", Dbcs(0xA458), Dbcs(0xA160), 0, 3},
        {"丫 on a vertical line", Dbcs(0xA458), Dbcs(0xA160), 1, 4},
    };
    for (const Row& r : rows) {
        ScriptedLine l;
        l.Add(Hanzi(10), {{kZhong, 500}});
        // 勺 looks for the comma before its bracket, 丫 for the comma after it.
        const bool ya = r.hook == Dbcs(0xA458);
        const EngineCharCode comma = ya ? EngineCharCode{','} : Dbcs(0xA141);
        // The left segment holds the bracket for one hook and the comma for the other, so each
        // hook gets its parts in the order its rule expects.
        l.Add(Box(45, 39, 51, 10), {{ya ? r.bracket : comma, 600}});
        l.Add(Box(54, 39, 60, 10), {{ya ? comma : r.bracket, 600}});
        l.Add(Hanzi(70), {{kZhong, 500}});
        Script::Get().Set(45, 60, {{r.hook, 900}});
        Lattice& t = l.Singles(false, 30, 0, r.orientation);
        // The path of singles is replaced by one in which the two parts are hidden in a single
        // cell that reads as the hook.
        t.UsePath({{0, 1}, {1, 2}, {3, 1}}, 30);
        SplitHookPass(t.get());
        EXPECT_EQ(t->pathLength, r.entries) << r.what;
    }
}

TEST(PiecePairRulesPass, JAndTBecomeNorthWithoutLatinNeighbours) {
    struct Row {
        const char* what;
        EngineCharCode before;
        EngineCharCode joined;
        int entries;
    };
    const EngineCharCode north = Dbcs(0xA55F);
    // The first row must give north although the joined cell reads something else, so the rule
    // supplies the code. After a letter the rule holds back, unless the reader itself gives north
    // for the joined cell. The joined distance (900) is worse than that of the parts (800), so
    // closeness is not what merges them.
    const Row rows[] = {
        {"between hanzi", kZhong, Dbcs(0xA4A5), 4},
        {"after a letter", 'a', Dbcs(0xA4A5), 5},
        {"after a letter, the pair read 北", 'a', north, 4},
    };
    for (const Row& r : rows) {
        ScriptedLine l;
        l.Add(Hanzi(10), {{r.before, 500}});
        l.Add(Box(45, 39, 55, 10), {{'J', 800}});
        l.Add(Box(58, 39, 74, 10), {{'t', 800}});
        l.Add(Hanzi(80), {{kZhong, 500}});
        l.Add(Hanzi(115), {{kZhong, 500}});
        Script::Get().Set(45, 74, {{r.joined, 900}});
        Lattice& t = l.Singles(false);
        PiecePairRulesPass(t.get());
        ASSERT_EQ(t->pathLength, r.entries) << r.what;
        if (r.entries == 4) {
            EXPECT_EQ(t.Codes()[1], north) << r.what;
        }
    }
}

TEST(SmallAndNarrowPieces, MergeWithTheCloserNeighbour) {
    // A speck 2 pixels after a hanzi joins it; 5 pixels away it stays.
    for (const auto& [gap, entries] : {std::pair<int, int>{2, 2}, {5, 3}}) {
        ScriptedLine l;
        l.Add(Hanzi(10), {{kZhong, 500}});
        // The speck is 4 by 4. With a gap of 2 it covers 41..44, one blank column from the hanzi
        // on its left and far from the one at 70.
        l.Add(Box(39 + gap, 14, 42 + gap, 11), {{'.', 500}});
        l.Add(Hanzi(70), {{kZhong, 500}});
        Lattice& t = l.Singles(false);
        t->hanziWidth = 30;
        t->hanziHeight = 30;
        SmallPieceMergePass(t.get());
        EXPECT_EQ(t->pathLength, entries) << gap;
    }
    // A narrow letter beside a narrow hanzi piece, together a hanzi wide, is one character.
    for (const auto& [gap, entries] : {std::pair<int, int>{2, 2}, {4, 3}}) {
        ScriptedLine l;
        l.Add(Box(10, 39, 25, 10), {{Dbcs(0xA4A5), 900}});
        // The right edge stays at 39, so the union is 30 wide in both rows, and a wider gap only
        // makes the letter narrower: 13 columns at 2, 11 at 4.
        l.Add(Box(25 + gap, 39, 39, 10), {{'l', 900}});
        l.Add(Hanzi(50), {{kZhong, 500}});
        Lattice& t = l.Singles(false);
        t->hanziWidth = 30;
        t->hanziHeight = 30;
        RuleMergeNarrowPairs(t.get());
        EXPECT_EQ(t->pathLength, entries) << gap;
    }
}

// The joined reading (900) is worse than both single readings (500) in each row, yet only the pair
// of letters is split. A letter with a digit stays one cell, so the distances alone must not
// trigger the split.
TEST(AlnumPairSplit, TwoSegmentHanziReadAgainAsLetters) {
    for (const auto& [second, entries] : {std::pair<EngineCharCode, int>{'B', 4}, {'1', 3}}) {
        ScriptedLine l;
        l.Add(Hanzi(10), {{kZhong, 500}});
        l.Add(Box(45, 39, 58, 10), {{'A', 500}});
        l.Add(Box(61, 39, 74, 10), {{second, 500}});
        l.Add(Hanzi(80), {{kZhong, 500}});
        Script::Get().Set(45, 74, {{Dbcs(0xA4A5), 900}});
        Lattice& t = l.Singles(false);
        t.UsePath({{0, 1}, {1, 2}, {3, 1}}, 30);
        AlnumPairSplit(t.get());
        EXPECT_EQ(t->pathLength, entries) << char(second);
    }
}

TEST(NarrowRunMergePass, NarrowPiecesAddingUpToAHanzi) {
    struct Row {
        const char* what;
        std::vector<PackedRect> pieces;
        int entries;
    };
    // Both runs cover 45..74, a full hanzi width. The first leaves one blank column between
    // pieces, the second leaves five and then three, so only the gaps keep the second run at five
    // entries.
    const Row rows[] = {
        {"close pieces", {Box(45, 39, 52, 10), Box(54, 39, 62, 10), Box(64, 39, 74, 10)}, 3},
        {"a gap too wide inside", {Box(45, 39, 51, 10), Box(57, 39, 63, 10), Box(67, 39, 74, 10)}, 5},
    };
    for (const Row& r : rows) {
        ScriptedLine l;
        l.Add(Hanzi(10), {{kZhong, 500}});
        for (const PackedRect& p : r.pieces)
            l.Add(p, {{'l', 900}});
        l.Add(Hanzi(80), {{kZhong, 500}});
        Lattice& t = l.Singles(false);
        t->hanziWidth = 30;
        t->hanziHeight = 30;
        NarrowRunMergePass(t.get());
        EXPECT_EQ(t->pathLength, r.entries) << r.what;
    }
}

// The pieces and the joined reading are the same in both rows, and only the character before the
// run differs: after a hanzi the three pieces become one entry with the reader's code, after a
// letter they are left alone.
TEST(WidthRegroupPass, DoubtfulRunRegroupedByTheHanziWidth) {
    for (const auto& [before, entries] : {std::pair<EngineCharCode, int>{kZhong, 3}, {'A', 5}}) {
        ScriptedLine l;
        l.Add(Hanzi(10), {{before, 500}});
        l.Add(Box(45, 39, 52, 10), {{'l', 900}});
        l.Add(Box(54, 39, 62, 10), {{'l', 900}});
        l.Add(Box(64, 39, 74, 10), {{'l', 900}});
        l.Add(Hanzi(80), {{kZhong, 500}});
        Script::Get().Set(45, 74, {{Dbcs(0xA6E6), 700}});
        Lattice& t = l.Singles(false);
        t->hanziWidth = 30;
        t->hanziHeight = 30;
        WidthRegroupPass(t.get());
        ASSERT_EQ(t->pathLength, entries) << before;
        if (entries == 3) {
            EXPECT_EQ(t.Codes()[1], Dbcs(0xA6E6));
        }
    }
}

// The two dots cover rows 20..29 on either side of a stroke of full height, and together they span
// 45..66. Shape alone is not enough: the joined cell must also read the expected code, and another
// code at the same distance of 700 leaves all five entries in place.
TEST(TallStrokeRunPass, StrokeBetweenTwoDotsReadsSmall) {
    for (const auto& [reads, entries] :
         {std::pair<EngineCharCode, int>{Dbcs(0xA470), 3}, {Dbcs(0xA4A5), 5}}) {
        ScriptedLine l;
        l.Add(Hanzi(10), {{kZhong, 500}});
        l.Add(Box(45, 29, 50, 20), {{'.', 900}});
        l.Add(Box(53, 39, 58, 10), {{'l', 900}});
        l.Add(Box(61, 29, 66, 20), {{'.', 900}});
        l.Add(Hanzi(75), {{kZhong, 500}});
        Script::Get().Set(45, 66, {{reads, 700}});
        Lattice& t = l.Singles(false);
        t->hanziWidth = 30;
        t->hanziHeight = 30;
        TallStrokeRunPass(t.get());
        EXPECT_EQ(t->pathLength, entries) << reads;
    }
}
}  // namespace
}  // namespace ocr
