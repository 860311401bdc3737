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

void SetCands(OcrNode* node, std::initializer_list<EngineCharCode> codes) {
    node->cand = CharCandidates{};
    for (EngineCharCode c : codes) {
        node->cand.codes[node->cand.count] = c;
        node->cand.distances[node->cand.count] = static_cast<std::uint16_t>(900 + 10 * node->cand.count);
        ++node->cand.count;
    }
}

TEST(KoWriteBack, OneNodePerEntryAndUnreadCellsReadQuestionMark) {
    ScriptedReader reader;
    LinePage page;
    page.Add(Box(10, 40, 20, 11));
    page.Add(Box(23, 40, 39, 11));
    page.Add(Box(45, 40, 74, 11));
    Script::Get().Set(10, 39, {{Ks("가"), 900}});
    Lattice l(page, false, 0, 0, true);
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
    const std::vector<kocr::SpaceGap> b = {{35, 0}, {35, 0}, {60, 0}, {35, 0}};
    EXPECT_EQ(kocr::SpaceGapThreshold(a.data(), 4), 14);
    EXPECT_EQ(kocr::SpaceCentreThreshold(b.data(), 4), 46);
    EXPECT_EQ(kocr::SpaceCentreThreshold(b.data(), 0), 4);
    EXPECT_EQ(kocr::SpaceGapThreshold(nullptr, 0), 1);
    // Two gaps, one of them under 2: six more.
    const std::vector<kocr::SpaceGap> two = {{1, 0}, {9, 0}, {50, 1}};
    EXPECT_EQ(kocr::SpaceGapThreshold(two.data(), 3), 4 + 6);
}

TEST(KoSpaces, LongLinesGetNone) {
    LinePage page(6000);
    for (int k = 0; k < 129; ++k)
        SetCands(page.Add(Box(10 + 40 * k, 40, 29 + 40 * k, 11)), {Ks("가")});
    Lattice l(page, false, 0, 0, true);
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
        SetCands(page.Add(Box(10, 40, 39, 11)), {Ks("가"), Ks("기")});
        SetCands(page.Add(Box(r.strokeLeft, 40, r.strokeLeft + 2, 11)), {'|'});
        Lattice l(page, false, 0, 0, true);
        l->charSize = 40;
        l->hanziWidth = 30;
        l->hanziHeight = 30;
        kocr::KocrNodeRepair(l.get());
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
        SetCands(page.Add(Box(42, 40, 44, 11)), {'|'});
        Lattice l(page, false, direction, 0, true);
        l->charSize = 40;
        l->hanziWidth = direction == 0 ? 0 : 30;
        kocr::KocrNodeRepair(l.get());
        EXPECT_EQ(page.Chars().size(), 2u) << direction;
    }
}

}  // namespace
}  // namespace ocr
