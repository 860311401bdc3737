// Write-back of the path into the nodes and the spaces of Latin and digit runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lattice_fixture.h"

namespace ocr {
namespace {

using cjktest::Box;
using cjktest::Lattice;
using cjktest::LinePage;
using cjktest::ScriptedReader;

// Characters 10 wide whose gaps (left minus the previous right) are given, read as their codes.
std::string Spaced(const std::string& text, const std::vector<int>& gaps, bool simplified = false,
                   std::vector<std::uint16_t>* spaceDistances = nullptr) {
    ScriptedReader reader;
    LinePage page;
    int left = 10;
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (k > 0) left += gaps[k - 1] - 1;
        OcrNode* n = page.Add(Box(left, 40, left + 9, 10));
        n->cand.count = 1;
        n->cand.codes[0] = static_cast<unsigned char>(text[k]);
        n->cand.distances[0] = 100;
        left += 10;
    }
    Lattice t(page, simplified);
    EXPECT_EQ(LineInsertSpaces(t.get()), 1);
    std::string out;
    for (OcrNode* n : page.Chars()) {
        out.push_back(static_cast<char>(n->cand.codes[0]));
        if (n->cand.codes[0] == ' ' && spaceDistances != nullptr)
            spaceDistances->push_back(n->cand.distances[0]);
    }
    return out;
}

TEST(LineInsertSpaces, SpacesByTheLineGaps) {
    struct Row {
        std::string text;
        std::vector<int> gaps;
        std::string expected;
    };
    const Row rows[] = {
        {"ABCD", {2, 20, 2}, "AB CD"},
        {"ABC", {2, 20}, "ABC"},
        {"A123", {2, 30, 30}, "A1 23"},
        {"ABCD", {2, 2, 2}, "ABCD"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(Spaced(r.text, r.gaps), r.expected) << r.text;
    std::vector<std::uint16_t> distances;
    Spaced("ABCD", {2, 20, 2}, false, &distances);
    EXPECT_EQ(distances, std::vector<std::uint16_t>{1999});
}

TEST(SpaceGapThreshold, ThresholdAndWideSums) {
    const SpaceGapRecord abcd[] = {{2, 0}, {20, 0}, {2, 0}};
    EXPECT_EQ(SpaceGapThreshold(abcd, 3, 4), 19);
    // Five gaps of 20000 would wrap a 16-bit sum; the mean stays 20000.
    const SpaceGapRecord wide[] = {{20000, 0}, {20000, 0}, {20000, 0}, {20000, 0}, {20000, 0}, {5, 1}};
    EXPECT_EQ(SpaceGapThreshold(wide, 6, 5), 20003);
}

TEST(CharClassOf, ClassesByCodePage) {
    EXPECT_EQ(cocr::CharClassOf(Dbcs(0xA4A4), false), 0);
    EXPECT_EQ(cocr::CharClassOf(Dbcs(0xD6D0), true), 1);
    EXPECT_EQ(cocr::CharClassOf(Dbcs(0xA440), true), 5);  // a Big5 trail byte GB lacks
    EXPECT_EQ(cocr::CharClassOf('q', false), 4);
    EXPECT_EQ(cocr::CharClassOf('7', false), 2);
    EXPECT_EQ(cocr::CharClassOf('~', false), 3);
    EXPECT_EQ(cocr::CharClassOf(' ', false), 5);
}

TEST(SegPathToNodes, CellsGoIntoTheNodesAndTheRestReturn) {
    ScriptedReader reader;
    LinePage page;
    for (int k = 0; k < 4; ++k)
        page.Add(Box(10 + 12 * k, 40, 19 + 12 * k, 10));
    Lattice t(page, false);
    t.UsePath({{0, 2}, {2, 1}, {3, 1}}, 30);
    t->cells[t->path[0]].cand.count = 2;
    t->cells[t->path[0]].cand.codes[0] = Dbcs(0xA4A4);
    t->cells[t->path[0]].cand.distances[0] = 300;
    SegPathToNodes(t.get());
    const std::vector<OcrNode*> nodes = page.Chars();
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes[0]->box, Box(10, 40, 31, 10));
    EXPECT_EQ(nodes[0]->cand.count, 2);
    EXPECT_EQ(nodes[0]->cand.codes[0], Dbcs(0xA4A4));
    EXPECT_EQ(nodes[1]->box, Box(34, 40, 43, 10));
}

TEST(CocrPostModule, CaseHarmonisationAndPrintableShare) {
    struct Row {
        std::string text;
        std::string expected;
    };
    for (const Row& r : {Row{"aOb", "aob"}, Row{"AoB", "AOB"}, Row{"AOb", "AOb"}, Row{"a1b", "a1b"}}) {
        cjktest::LinePage page;
        int x = 10;
        for (char ch : r.text) {
            OcrNode* n = page.Add(cjktest::Box(x, 40, x + 9, 10));
            n->cand.count = 1;
            n->cand.codes[0] = static_cast<unsigned char>(ch);
            x += 12;
        }
        CocrHarmoniseCase(page.line());
        std::string out;
        for (OcrNode* n : page.Chars())
            out.push_back(static_cast<char>(n->cand.codes[0]));
        EXPECT_EQ(out, r.expected);
        EXPECT_DOUBLE_EQ(CocrPrintableShare(page.line()), 1.0);
    }
    cjktest::LinePage empty;
    EXPECT_DOUBLE_EQ(CocrPrintableShare(empty.line()), 0.0);
}

TEST(CocrPostModule, DriverSortsByRightEdgeAndKeepsTheSettings) {
    cjktest::ScriptedReader reader;
    cjktest::LinePage page;
    for (int x : {60, 10, 35}) {
        OcrNode* n = page.Add(cjktest::Box(x, 40, x + 19, 10));
        n->cand.count = 1;
        n->cand.codes[0] = Dbcs(0xD6D0);
    }
    cjktest::Lattice t(page, true);
    CocrPostProcessLine(t.get());
    std::vector<int> lefts;
    for (OcrNode* n : page.Chars())
        lefts.push_back(n->box.left);
    EXPECT_EQ(lefts, (std::vector<int>{10, 35, 60}));
    EXPECT_TRUE(CocrPostProcessSettings().simplified);
    EXPECT_TRUE(IsZeroLike(0xA3A1));
    EXPECT_FALSE(IsZeroLike(0x43A1));
}

TEST(CocrPostModule, RunCaseLowersTwinsBesideAnUnambiguousLetter) {
    struct Row {
        std::string text;
        std::string expected;
    };
    for (const Row& r : {Row{"xCat", "xcat"}, Row{"Cat", "Cat"}, Row{"xCO", "xCO"}, Row{"xC a", "xC a"}}) {
        cjktest::LinePage page;
        int x = 10;
        for (char ch : r.text) {
            OcrNode* n = page.Add(cjktest::Box(x, 40, x + 9, 10));
            n->cand.count = 1;
            n->cand.codes[0] = static_cast<unsigned char>(ch);
            x += 12;
        }
        CocrRunCasePass(page.line());
        std::string out;
        for (OcrNode* n : page.Chars())
            out.push_back(static_cast<char>(n->cand.codes[0]));
        EXPECT_EQ(out, r.expected) << r.text;
    }
}
}  // namespace
}  // namespace ocr
