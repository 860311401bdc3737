// The Korean steps on the line's nodes: write-back, punctuation fixes, and the space thresholds and
// insertion.
#include <gtest/gtest.h>

#include "ko_fixture.h"
#include "lattice_fixture.h"

namespace ocr {
namespace {

using cjktest::Box;
using cjktest::Lattice;
using cjktest::LinePage;
using cjktest::Script;
using cjktest::ScriptedReader;
using kotest::Ks;

// Replaces the node's whole candidate list, so readings left from earlier do not survive. The
// order of the codes is the ranking: the first becomes the top reading with distance 900, the next
// gets 910, then 920. Tests that expect 900 afterwards rely on this to show that the top distance
// was kept.
void SetCands(OcrNode* node, std::initializer_list<EngineCharCode> codes) {
    node->cand = CharCandidates{};
    for (EngineCharCode c : codes) {
        node->cand.codes[node->cand.count] = c;
        node->cand.distances[node->cand.count] = static_cast<std::uint16_t>(900 + 10 * node->cand.count);
        // The count is raised last because the two lines above use it as the index of the free
        // slot.
        ++node->cand.count;
    }
}

// Runs the node repair over the page's line with a wide size of 30 x 30.
void RepairLine(LinePage& page, int charSize) {
    Lattice l(page, false, 0, 0, true);
    // Only the character size varies between callers. The wide size has to be set before the
    // repair runs, since a line whose hanziWidth is 0 is left untouched.
    l->charSize = static_cast<float>(charSize);
    l->hanziWidth = 30;
    l->hanziHeight = 30;
    kocr::KocrNodeRepair(l.get());
}

TEST(KoWriteBack, OneNodePerEntryAndUnreadCellsReadQuestionMark) {
    ScriptedReader reader;
    LinePage page;
    page.Add(Box(10, 40, 20, 11));
    page.Add(Box(23, 40, 39, 11));
    page.Add(Box(45, 40, 74, 11));
    // The reading covers columns 10 to 39, the joint span of the first two boxes. Nothing is
    // scripted for 45 to 74, which makes the third box the unread cell.
    Script::Get().Set(10, 39, {{Ks("가"), 900}});
    Lattice l(page, false, 0, 0, true);
    // Each entry is a first segment and a number of segments: {0, 2} takes segments 0 and 1, and
    // {2, 1} takes segment 2, so the three boxes become two nodes.
    l.UsePath({{0, 2}, {2, 1}}, 30);
    kocr::SegPathWriteBack(l.get());
    const std::vector<OcrNode*> nodes = page.Chars();
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0]->box.left, 10);
    EXPECT_EQ(nodes[0]->box.right, 39);
    EXPECT_EQ(nodes[0]->cand.codes[0], Ks("가"));
    ASSERT_EQ(nodes[1]->cand.count, 1);
    EXPECT_EQ(nodes[1]->cand.codes[0], '?');
    EXPECT_EQ(nodes[1]->cand.distances[0], 5000);
}

TEST(KoPunct, MarksByHeightAndPosition) {
    const EngineCharCode ga = Ks("가"), right = Dbcs(0xA1AF), left = Dbcs(0xA1AE), geu = Ks("그");
    struct Row {
        const char* what;
        EngineCharCode before;
        std::initializer_list<EngineCharCode> cands;
        PackedRect box;
        EngineCharCode expected;
    };
    // Boxes are left, top, right, bottom, with rows counted upward. The neighbour fills rows 11 to
    // 40, so the high mark (34 to 40) hangs from its top edge and the low one (11 to 16) stands on
    // its foot.
    const PackedRect high{42, 40, 44, 34}, low{42, 16, 44, 11};
    const Row rows[] = {
        {"high after Hangul", ga, {'\''}, high, right},
        {"high after Hangul, listed", ga, {'\'', left, right}, high, left},
        {"high after a letter", 'A', {'\'', right}, high, '\''},
        {"low quote", ga, {right}, low, ','},
        {"low comma stays", ga, {','}, low, ','},
        {"J wider than high", ga, {'J'}, PackedRect{42, 40, 71, 21}, geu},
        {"brace", ga, {'}'}, PackedRect{42, 40, 47, 11}, ')'},
    };
    for (const Row& r : rows) {
        LinePage page;
        // Both nodes get their candidates before the fix runs because the result depends on the
        // neighbour: the same high quote turns into a closing quote after 가 but stays as it is
        // after the letter A.
        SetCands(page.Add(Box(10, 40, 39, 11)), {r.before});
        SetCands(page.Add(r.box), r.cands);
        Lattice l(page, false, 0, 0, true);
        l->charSize = 30;
        kocr::NodePunctFix(l.get());
        EXPECT_EQ(page.Chars()[1]->cand.codes[0], r.expected) << r.what;
        EXPECT_EQ(page.Chars()[1]->cand.distances[0], 900) << r.what;  // the top distance stays
    }
}

TEST(KoSpaces, Thresholds) {
    const std::vector<kocr::SpaceGap> a = {{6, 0}, {6, 0}, {31, 0}, {6, 0}};
    // These are the values of the first list with 29 added to each. Both expected thresholds fall
    // between the common value and the one wide step: 14 lies between 6 and 31, 46 between 35 and
    // 60.
    const std::vector<kocr::SpaceGap> b = {{35, 0}, {35, 0}, {60, 0}, {35, 0}};
    EXPECT_EQ(kocr::SpaceGapThreshold(a.data(), 4), 14);
    EXPECT_EQ(kocr::SpaceCentreThreshold(b.data(), 4), 46);
    EXPECT_EQ(kocr::SpaceCentreThreshold(b.data(), 0), 4);
    // With a count of 0 the list must not be read, so a null pointer is a legal argument here.
    EXPECT_EQ(kocr::SpaceGapThreshold(nullptr, 0), 1);
    // Two gaps, one of them under 2: six more.
    const std::vector<kocr::SpaceGap> two = {{1, 0}, {9, 0}, {50, 1}};
    // The third entry has 1 in its second field and is not one of the two gaps. The sum is written
    // out to keep the extra six visible.
    EXPECT_EQ(kocr::SpaceGapThreshold(two.data(), 3), 4 + 6);
}

TEST(KoSpaces, LongLinesGetNone) {
    // The page has to be wide enough for the whole row: the last of the 129 boxes ends at column
    // 29 + 40 x 128 = 5149.
    LinePage page(6000);
    for (int k = 0; k < 129; ++k)
        SetCands(page.Add(Box(10 + 40 * k, 40, 29 + 40 * k, 11)), {Ks("가")});
    Lattice l(page, false, 0, 0, true);
    // The call still returns 1 when it inserts nothing, so the node count below is what shows that
    // no space was added.
    EXPECT_EQ(kocr::LineSpaceInsert(l.get()), 1);
    EXPECT_EQ(page.Chars().size(), 129u);
}

TEST(KoRepair, StrokeRightOfASyllableJoinsIt) {
    struct Row {
        int strokeLeft;
        bool joined;
    };
    // 5 columns or fewer: table A (가 to 개); 6 or more: only table B, which has no 가.
    for (const Row& r : {Row{44, true}, Row{45, false}}) {
        LinePage page;
        // The syllable ends at column 39, so a stroke starting at 44 is 44 - 39 = 5 columns away
        // and one starting at 45 is 6, one on each side of the limit.
        SetCands(page.Add(Box(10, 40, 39, 11)), {Ks("가"), Ks("기")});
        SetCands(page.Add(Box(r.strokeLeft, 40, r.strokeLeft + 2, 11)), {'|'});
        RepairLine(page, 40);
        const std::vector<OcrNode*> nodes = page.Chars();
        ASSERT_EQ(nodes.size(), r.joined ? 1u : 2u) << r.strokeLeft;
        if (!r.joined) continue;
        EXPECT_EQ(nodes[0]->cand.codes[0], Ks("개"));
        EXPECT_EQ(nodes[0]->cand.distances[0], 900);  // 가's
        EXPECT_EQ(nodes[0]->box.right, r.strokeLeft + 2);
    }
}

TEST(KoRepair, ThreeDotsOnOneBaselineMakeAnEllipsis) {
    LinePage page;
    SetCands(page.Add(Box(10, 40, 39, 11)), {Ks("가")});
    for (int left : {45, 52, 59})
        SetCands(page.Add(Box(left, 15, left + 3, left == 52 ? 13 : 11)), {'.'});
    // The middle dot ends two rows higher than the others (13 against 11), so the baseline test
    // has to tolerate a small difference. The merged node reaches the last dot's right edge, 59 +
    // 3 = 62.
    Lattice l(page, false, 0, 0, true);
    l->charSize = 30;
    l->hanziWidth = 30;
    kocr::KocrNodeRepair(l.get());
    const std::vector<OcrNode*> nodes = page.Chars();
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[1]->cand.codes[0], Dbcs(0xA1A6));
    EXPECT_EQ(nodes[1]->cand.count, 1);
    EXPECT_EQ(nodes[1]->box.right, 62);
}

TEST(KoRepair, VerticalLinesAndLinesWithoutAWideSizeAreLeft) {
    for (int direction : {0, 1}) {
        LinePage page;
        SetCands(page.Add(Box(10, 40, 39, 11)), {Ks("가")});
        // The stroke is 42 - 39 = 3 columns from the syllable, near enough to be joined in an
        // ordinary line. Two remaining nodes therefore mean that the repair did not act.
        SetCands(page.Add(Box(42, 40, 44, 11)), {'|'});
        Lattice l(page, false, direction, 0, true);
        l->charSize = 40;
        // Each round has one reason to be skipped: direction 0 lacks the wide size, while
        // direction 1 has it but is vertical.
        l->hanziWidth = direction == 0 ? 0 : 30;
        kocr::KocrNodeRepair(l.get());
        EXPECT_EQ(page.Chars().size(), 2u) << direction;
    }
}

TEST(KoPreClean, SpeckUnderACharacterLeavesItsNode) {
    for (int rows : {150, 151}) {
        LinePage page(400, rows);
        for (int k = 0; k < 4; ++k) {
            page.Paint(Box(10 + 40 * k, 49, 39 + 40 * k, 20));
            page.Add(Box(10 + 40 * k, 49, 39 + 40 * k, 20));
        }
        page.Paint(Box(170, 49, 199, 20));
        // The speck covers rows 5 to 7, with blank rows 8 to 19 between it and the character. The
        // node's box spans both, and the clean-up raises its bottom to 20 without removing the
        // node.
        page.Paint(Box(180, 7, 182, 5));
        OcrNode* tall = page.Add(Box(170, 49, 199, 5));
        kocr::KocrLinePreClean(page.image(), page.list(), page.line());
        EXPECT_EQ(tall->box.bottom, rows == 150 ? 20 : 5) << rows;  // a taller image is not pre-cleaned
        EXPECT_EQ(page.Chars().size(), 5u);
    }
}

TEST(KoPreClean, LowMarksLeaveTheLine) {
    LinePage page(400, 100);
    page.Paint(Box(10, 69, 39, 40));
    page.Add(Box(10, 69, 39, 40));
    // This mark's top is 40 - 13 = 27 rows under its neighbours' bottom edge, whereas the later
    // one at column 90 is only 40 - 39 = 1 row under. That distance decides which of them is
    // dropped.
    page.Paint(Box(45, 13, 48, 10));
    page.Add(Box(45, 13, 48, 10));  // wholly below both neighbours
    page.Paint(Box(55, 69, 84, 40));
    page.Add(Box(55, 69, 84, 40));
    page.Paint(Box(90, 39, 93, 36));
    page.Add(Box(90, 39, 93, 36));  // within G rows below its left neighbour, nearer to it
    page.Paint(Box(104, 69, 133, 40));
    page.Add(Box(104, 69, 133, 40));
    kocr::KocrLinePreClean(page.image(), page.list(), page.line());
    std::vector<int> lefts;
    for (const OcrNode* n : page.Chars())
        lefts.push_back(n->box.left);
    EXPECT_EQ(lefts, (std::vector<int>{10, 55, 90, 104}));
}

TEST(KoPreClean, InkPrimitives) {
    LinePage page(64, 32);
    page.Paint(Box(10, 20, 12, 15));
    PackedRect box = Box(5, 25, 30, 2);
    kocr::BoxShrinkToInk(page.image(), &box);
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.right, 12);
    EXPECT_EQ(box.top, 20);
    EXPECT_EQ(box.bottom, 15);
    PackedRect blank = Box(30, 30, 40, 25);
    kocr::BoxShrinkToInk(page.image(), &blank);
    EXPECT_EQ(blank.left, blank.right);  // no ink: one pixel, never inverted
    EXPECT_EQ(blank.top, blank.bottom);
    int counts[6] = {};
    // With a last argument of 1 the profile runs over rows: each of the six rows 15 to 20 holds 3
    // inked columns. Counting by column would give 6.
    kocr::BoxInkProfile(page.image(), Box(10, 20, 12, 15), counts, 1);
    EXPECT_EQ(counts[0], 3);
    // Three runs of four values, one value per column 9 to 12: the extent, then the top row, then
    // the bottom row. Index 1 in each run is column 10, the first with ink. Its extent, 20 - 15 +
    // 1 = 6, equals the blank column's, so the extent alone does not tell them apart.
    int ext[3 * 4] = {};
    kocr::BoxInkExtents(page.image(), Box(9, 20, 12, 15), ext, 0);
    EXPECT_EQ(ext[0], 6);  // a blank column reports the full height
    EXPECT_EQ(ext[1], 6);
    EXPECT_EQ(ext[4 + 1], 20);
    EXPECT_EQ(ext[8 + 1], 15);
    int w = 0, h = 0;
    EXPECT_FALSE(kocr::LineTypicalSize(nullptr, &w, &h));
}

TEST(KoRepair, BadlyReadNodeIsReadAgainOverItsPieces) {
    ScriptedReader reader;
    LinePage page;
    // Two blocks joined by a thin bridge, read as one bad character.
    page.Paint(Box(10, 40, 21, 11));
    page.Paint(Box(22, 26, 25, 25));
    page.Paint(Box(26, 40, 37, 11));
    SetCands(page.Add(Box(10, 40, 37, 11)), {'x'});
    // Overrides the 900 from SetCands, since a good distance would keep the node from being read
    // again.
    page.Chars()[0]->cand.distances[0] = 1900;
    Script::Get().Set(10, 21, {{Ks("가"), 800}});
    // The second piece starts at 22, not 26, because the cut falls before the bridge and leaves it
    // with the right block.
    Script::Get().Set(22, 37, {{Ks("나"), 800}});
    Script::Get().Set(10, 37, {{'x', 1900}});
    RepairLine(page, 30);
    const std::vector<OcrNode*> nodes = page.Chars();
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0]->cand.codes[0], Ks("가"));
    EXPECT_EQ(nodes[0]->box.right, 21);
    EXPECT_EQ(nodes[1]->cand.codes[0], Ks("나"));
    EXPECT_EQ(nodes[1]->box.left, 22);

    // Read well, the same node is left as it is.
    LinePage good;
    good.Paint(Box(10, 40, 21, 11));
    good.Paint(Box(22, 26, 25, 25));
    good.Paint(Box(26, 40, 37, 11));
    // The ink is the same and the distance stays at 900. The piece readings scripted above are not
    // cleared here, so a repair that wrongly read this node again could still split it.
    SetCands(good.Add(Box(10, 40, 37, 11)), {Ks("다")});
    RepairLine(good, 30);
    EXPECT_EQ(good.Chars().size(), 1u);
}

// A pen hand's 드: the bar of ㅡ reaches past ㄷ on the left, the cut of the pieces leaves it apart, and it
// reads as a dash, the rest as 로. The syllable reads badly as a whole (1900) but is not cut into a mark
// and a syllable; a bad reading of a letter over the same ink is.
TEST(KoRepair, WideCharacterIsNotCutIntoAMarkAndAWideCharacter) {
    for (const EngineCharCode whole : {Ks("드"), EngineCharCode{'x'}}) {
        ScriptedReader reader;
        LinePage page;
        page.Paint(Box(18, 40, 38, 38));  // ㄷ
        page.Paint(Box(18, 40, 20, 24));
        page.Paint(Box(18, 26, 38, 24));
        page.Paint(Box(10, 15, 40, 13));  // ㅡ, longer on the left
        SetCands(page.Add(Box(10, 40, 40, 13)), {whole});
        page.Chars()[0]->cand.distances[0] = 1900;
        // Left of column 18 there is only the bar, so the first piece is 10 to 17 and looks like a
        // dash. Both pieces read better (400 and 1000) than the whole (1900), so distance alone
        // would favour the cut in both rounds.
        Script::Get().Set(10, 17, {{'-', 400}});
        Script::Get().Set(18, 40, {{Ks("로"), 1000}});
        Script::Get().Set(10, 40, {{whole, 1900}});
        RepairLine(page, 30);
        const std::vector<OcrNode*> nodes = page.Chars();
        if (whole == 'x') {
            ASSERT_EQ(nodes.size(), 2u);
            EXPECT_EQ(nodes[0]->cand.codes[0], '-');
            EXPECT_EQ(nodes[0]->box.right, 17);
            EXPECT_EQ(nodes[1]->cand.codes[0], Ks("로"));
            continue;
        }
        // Ink and distances match the other round, so the kind of character read for the whole
        // decides: a syllable keeps its node and its full box.
        ASSERT_EQ(nodes.size(), 1u);
        EXPECT_EQ(nodes[0]->cand.codes[0], Ks("드"));
        EXPECT_EQ(nodes[0]->box.left, 10);
        EXPECT_EQ(nodes[0]->box.right, 40);
    }
}

}  // namespace
}  // namespace ocr
