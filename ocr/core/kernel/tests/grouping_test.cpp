// Component grouping: measures, part merging, chaining, joining, splitting, selection and final filters.
#include "ocrcore/grouping_glimmet.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "kernel_fixtures.h"
#include "ocrcore/kernel_entry.h"
#include "testsupport/temp_dir.h"

namespace {

using kerneltest::Boxes;
using kerneltest::DrawBoxes;
using kerneltest::Lines;
using kerneltest::Pool;
using ocr::CGroupingGlimmet;
using ocr::CHDBitmap;
using ocr::OcrNode;
using ocr::PackedRect;

// A grouping object over a white bitmap of the given size, for a language word (0 general).
struct Grouping {
    CHDBitmap bitmap;
    ocr::KernelParams params{};
    CGroupingGlimmet* g = nullptr;
    Grouping(int w, int h, std::uint16_t language = 0, std::uint32_t modeCode = 34) {
        DrawBoxes(&bitmap, w, h, {});
        params.languageWord = static_cast<std::uint16_t>(language | 0xE0);
        params.direction = 16;
        g = new CGroupingGlimmet(&bitmap);
        g->SetParams(&params);
        g->SetModeCode(modeCode);
        g->SetLanguageWord(language);
    }
    ~Grouping() { delete g; }
};

PackedRect Box(int left, int top, int right, int bottom) {
    return PackedRect{static_cast<std::int16_t>(left), static_cast<std::int16_t>(top),
                      static_cast<std::int16_t>(right), static_cast<std::int16_t>(bottom)};
}

// A row of `n` letters `w` x `h` from x, `step` apart, with their bottom at `bottom`.
std::vector<PackedRect> Letters(int x, int n, int w, int h, int step, int bottom) {
    std::vector<PackedRect> out;
    for (int i = 0; i < n; ++i)
        out.push_back(Box(x + i * step, bottom + h - 1, x + i * step + w - 1, bottom));
    return out;
}

TEST(GroupingMeasures, BoxDistanceAndHeightEstimates) {
    Pool pool;
    OcrNode* line = pool.Line(pool.Group(), {Box(0, 19, 9, 0), Box(20, 19, 29, 0), Box(40, 24, 49, 5)});
    OcrNode* a = line->firstChild;
    EXPECT_EQ(CGroupingGlimmet::BoxDistance(a, a->next), 20);
    EXPECT_EQ(CGroupingGlimmet::BoxDistance(a->next, a->next->next), 5 * 5 + 20);
    Grouping g(200, 40);
    EXPECT_EQ(g.g->EstimateCharHeight(line), 21);  // the peak bin 20, answered one more
    Pool wide;
    OcrNode* flat = wide.Line(wide.Group(), {Box(0, 9, 49, 0), Box(60, 9, 99, 0)});
    EXPECT_EQ(g.g->EstimateCharHeight(flat), 1);
    EXPECT_EQ(g.g->EstimateFirstLineCharHeight(&wide.list), 10);  // no counted character: the line's height
    int centre = -1, height = -1, count = -1;
    Pool empty;
    OcrNode* none = empty.Line(empty.Group(), {});
    g.g->LineCentreAndHeight(none, &centre, &height, &count);
    EXPECT_EQ(centre, 0);
    EXPECT_EQ(height, 0);
    EXPECT_EQ(count, 0);
}

TEST(GroupingMeasures, FirstLineEstimateStartsWhereElevenAreCountedFromTheTop) {
    Grouping g(2000, 100);
    // Twelve letters of height 30 and three of height 12: the top range already holds 11 letters.
    std::vector<PackedRect> boxes = Letters(0, 12, 20, 30, 30, 10);
    for (const PackedRect& b : Letters(400, 3, 8, 12, 20, 10))
        boxes.push_back(b);
    Pool pool;
    pool.Line(pool.Group(), boxes);
    EXPECT_EQ(g.g->EstimateFirstLineCharHeight(&pool.list), 31);
}

TEST(PartMerging, OverlapsByLanguage) {
    struct Case {
        std::uint16_t language;
        PackedRect a, b;
        std::size_t left;
    };
    const Case cases[] = {
        {0, Box(0, 20, 10, 0), Box(10, 20, 20, 0), 2},   // sharing one column: no overlap
        {0, Box(0, 20, 10, 0), Box(9, 20, 20, 0), 1},    // two columns
        {0, Box(0, 40, 40, 0), Box(39, 41, 48, 30), 1},  // Chinese merges two columns of an 11-row part
        {ocr::kLangKorean, Box(0, 40, 40, 0), Box(39, 41, 48, 30),
         2},  // under a fifth of its area: Korean keeps it
        {ocr::kLangKorean, Box(0, 40, 40, 0), Box(20, 30, 30, 20), 1},
    };
    for (const Case& c : cases) {
        Grouping g(200, 60, c.language);
        Pool pool;
        pool.Line(pool.Group(), {c.a, c.b});
        g.g->MergeOverlappingParts(&pool.list);
        EXPECT_EQ(Boxes(pool.list.firstGroup->firstChild).size(), c.left) << c.language;
        EXPECT_EQ(pool.list.firstGroup->weight, ocr::kGroupHorizontal);
    }
}

TEST(PartMerging, ColumnRunsAndSmallLines) {
    Grouping g(200, 60);
    Pool pool;
    // An accent above a letter whose centre falls inside the letter's run; a letter apart.
    OcrNode* line = pool.Line(pool.Group(), {Box(10, 30, 25, 10), Box(15, 38, 19, 34), Box(40, 30, 55, 10)});
    g.g->MergeOverlappingChars(&pool.list, line);
    const auto boxes = Boxes(line);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(std::find(boxes.begin(), boxes.end(), Box(10, 38, 25, 10)), boxes.end());
    for (int h : {9, 10}) {
        Pool lines;
        lines.Line(lines.Group(), {Box(0, h - 1, 30, 0)});
        g.g->DropSmallLines(&lines.list);
        EXPECT_EQ(Lines(lines.list), h == 9 ? 0 : 1) << h;
    }
}

TEST(LineChaining, NeighboursChainAndAFarOneStartsItsOwnLine) {
    Grouping g(400, 200);
    Pool pool;
    // Two letters side by side with a gap under three heights, a third far below them.
    pool.Line(pool.Group(), {Box(10, 150, 29, 121), Box(50, 150, 69, 121), Box(30, 40, 49, 11)});
    g.g->ChainCharsIntoLines(&pool.list);
    ASSERT_EQ(Lines(pool.list), 2);
    std::vector<std::size_t> sizes;
    for (OcrNode* l = pool.list.firstGroup->firstChild; l != nullptr; l = l->next)
        sizes.push_back(Boxes(l).size());
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<std::size_t>{1, 2}));

    Pool one;
    one.Line(one.Group(), {Box(10, 50, 29, 21)});
    g.g->ChainCharsIntoLines(&one.list);
    EXPECT_EQ(Lines(one.list), 1);
}

TEST(LineChaining, KoreanKeepsATallPartInTheRightEighth) {
    for (std::uint16_t language : {std::uint16_t{0}, ocr::kLangKorean}) {
        Grouping g(400, 60, language);
        Pool pool;
        std::vector<PackedRect> boxes = Letters(10, 8, 30, 30, 40, 15);
        boxes.push_back(Box(370, 55, 385, 15));  // 41 high in the right eighth
        pool.Line(pool.Group(), boxes);
        g.g->TrimLineImageEdge(&pool.list);
        EXPECT_EQ(Boxes(pool.list.firstGroup->firstChild).size(), language == 0 ? 8u : 9u) << language;
    }
}

TEST(LineJoining, HalvesOfALineJoinBelowThreeAndAHalfHeights) {
    for (int gap : {60, 120}) {  // character height about 30: 2 and 4 heights
        Grouping g(600, 80);
        Pool pool;
        OcrNode* group = pool.Group();
        pool.Line(group, Letters(10, 5, 25, 30, 30, 20));
        const int start = 10 + 4 * 30 + 25 + gap;
        pool.Line(group, Letters(start, 5, 25, 30, 30, 20));
        while (g.g->JoinLinePass(&pool.list) == 1) {
        }
        EXPECT_EQ(Lines(pool.list), gap == 60 ? 1 : 2) << gap;
    }
}

TEST(LineJoining, AMarkedLineIsNeverJoined) {
    Grouping g(600, 80);
    Pool pool;
    OcrNode* group = pool.Group();
    pool.Line(group, Letters(10, 5, 25, 30, 30, 20));
    OcrNode* marked = pool.Line(group, Letters(175, 5, 25, 30, 30, 20));
    marked->weight = ocr::kLineSkipped;
    EXPECT_EQ(g.g->JoinLinePass(&pool.list), 0);
    EXPECT_EQ(Lines(pool.list), 2);
}

TEST(WideCharacters, TouchingCharactersAreCutAtTheThinStroke) {
    // Two 20-wide letters joined by a 4-column stroke at mid height into one 44-wide part, between letters.
    CHDBitmap bitmap;
    DrawBoxes(&bitmap, 200, 60,
              {Box(15, 40, 34, 11), Box(40, 40, 59, 11), Box(60, 26, 63, 26), Box(64, 40, 83, 11),
               Box(110, 40, 129, 11)});
    ocr::KernelParams params{};
    params.languageWord = 0x6E0;
    CGroupingGlimmet g(&bitmap);
    g.SetParams(&params);
    g.SetLanguageWord(0x600);
    Pool pool;
    OcrNode* line =
        pool.Line(pool.Group(), {Box(15, 40, 34, 11), Box(40, 40, 83, 11), Box(110, 40, 129, 11)});
    g.SplitWideChars(&pool.list, &bitmap);
    const auto boxes = Boxes(line);
    ASSERT_EQ(boxes.size(), 4u);
    // Cut at the stroke's first column; the second cut, closer than two thirds of a piece, is dropped.
    EXPECT_EQ(boxes[1], Box(40, 40, 60, 11));
    EXPECT_EQ(boxes[2], Box(60, 40, 83, 11));

    // With the left gap 11 the part, 44 wide, is not wider than 4 x 11: it stays whole.
    Pool kept;
    OcrNode* whole =
        kept.Line(kept.Group(), {Box(10, 40, 29, 11), Box(40, 40, 83, 11), Box(110, 40, 129, 11)});
    g.SplitWideChars(&kept.list, &bitmap);
    EXPECT_EQ(Boxes(whole).size(), 3u);
}

TEST(LineSelection, TheMiddleLineIsKeptAndCarriesItsCountAndHeight) {
    Grouping g(400, 120);
    Pool pool;
    OcrNode* group = pool.Group();
    pool.Line(group, Letters(10, 8, 20, 14, 30, 106));  // the cut lower half of the line above
    pool.Line(group, Letters(10, 10, 20, 30, 30, 45));  // the target line in the middle
    pool.Line(group, Letters(10, 8, 20, 14, 30, 0));    // the cut upper half of the line below
    g.g->SelectTextLine(&pool.list);
    ASSERT_EQ(Lines(pool.list), 1);
    const OcrNode* kept = pool.list.firstGroup->firstChild;
    EXPECT_EQ(kept->box.bottom, 45);
    EXPECT_EQ(kept->weight, 10u);
    EXPECT_EQ(ocr::NodeSizeOrientWord(kept), 31u);
}

TEST(LineSelection, OptionBit8000KeepsEveryLine) {
    Grouping g(400, 120);
    g.params.groupingFlags = 0x8000;
    Pool pool;
    OcrNode* group = pool.Group();
    pool.Line(group, Letters(10, 8, 20, 14, 30, 106));
    pool.Line(group, Letters(10, 10, 20, 30, 30, 45));
    g.g->GroupLineRects(&pool.list);
    EXPECT_EQ(Lines(pool.list), 2);
    EXPECT_EQ(pool.list.firstGroup->firstChild->weight, 0u);
}

TEST(FinalFilters, RulesAndBorderCutsGoAndShortLinesOfTallImagesStay) {
    Grouping g(600, 60);
    Pool pool;
    std::vector<PackedRect> boxes = Letters(10, 6, 20, 30, 30, 15);
    boxes.push_back(Box(10, 9, 190, 5));    // an underline: 181 wide, 5 high
    boxes.push_back(Box(250, 59, 270, 2));  // cut by the top row, 58 > 1.5h high
    pool.Line(pool.Group(), boxes);
    ocr::grouping::SortCharacter(&pool.list, pool.list.firstGroup->firstChild, 1);
    g.g->DropMisfitChars(&pool.list);
    EXPECT_EQ(Boxes(pool.list.firstGroup->firstChild).size(), 6u);

    Grouping tall(600, 400);
    Pool keep;
    std::vector<PackedRect> line = Letters(10, 6, 20, 30, 30, 150);
    line.push_back(Box(10, 154, 190, 150));
    keep.Line(keep.Group(), line);
    tall.g->DropMisfitChars(&keep.list);
    EXPECT_EQ(Boxes(keep.list.firstGroup->firstChild).size(), 7u);  // 5h <= H and the line <= 2h: untouched
}

TEST(FinalFilters, AJapaneseLineLosesAFarPieceAtItsEnd) {
    for (std::uint16_t language : {std::uint16_t{0x0200}, ocr::kLangJapanese}) {
        Grouping g(600, 60, language);
        Pool pool;
        std::vector<PackedRect> boxes = Letters(10, 8, 24, 28, 28, 16);
        boxes.push_back(Box(540, 43, 563, 16));  // 300 beyond the last: over 1.5h and past four fifths
        OcrNode* line = pool.Line(pool.Group(), boxes);
        ocr::SetNodeSizeOrientWord(line, 28);
        g.g->DropMisfitChars(&pool.list);
        EXPECT_EQ(Boxes(pool.list.firstGroup->firstChild).size(), language == ocr::kLangJapanese ? 8u : 9u);
    }
}

TEST(FurtherOperations, RelationsScoresAndTheDump) {
    Pool pool;
    OcrNode* line = pool.Line(pool.Group(), {Box(0, 20, 9, 0), Box(40, 20, 49, 0), Box(100, 20, 109, 0)});
    EXPECT_TRUE(CGroupingGlimmet::IsSameTextRow(line->firstChild, line->firstChild->next));         // 40 < 63
    EXPECT_FALSE(CGroupingGlimmet::IsSameTextRow(line->firstChild, line->firstChild->next->next));  // 100
    Grouping g(200, 40);
    g.g->SelectLineByScore(&pool.list);
    EXPECT_EQ(Lines(pool.list), 1);

    testsupport::TempDir dir("grouping-dump");
    const std::string path = (dir.path() / "tree.txt").string();
    ASSERT_TRUE(CGroupingGlimmet::DumpGroupingTree(path.c_str(), 0, 0, 0, nullptr));
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "#Group = 0,   #Line = 0,   #Character = 0 \n");
    EXPECT_FALSE(
        CGroupingGlimmet::DumpGroupingTree((dir.path() / "no" / "t").string().c_str(), 0, 0, 0, nullptr));
}

TEST(GroupLineRects, TwoContinuingCallerLinesBecomeOneWithASpace) {
    Grouping g(600, 80);
    Pool pool;
    OcrNode* group = pool.Group();
    std::vector<PackedRect> left = Letters(10, 3, 20, 30, 20, 25), right = Letters(110, 3, 20, 30, 20, 25);
    OcrNode* a = pool.Line(group, left);
    OcrNode* b = pool.Line(group, right);
    for (OcrNode* l : {a, b})
        for (OcrNode* c = l->firstChild; c != nullptr; c = c->next) {
            c->cand.count = 1;
            c->cand.codes[0] = 'x';
        }
    ASSERT_TRUE(g.g->GroupLineRects(&pool.list));
    ASSERT_EQ(Lines(pool.list), 1);
    std::string text;
    for (const OcrNode* c = pool.list.firstGroup->firstChild->firstChild; c != nullptr; c = c->next)
        text += static_cast<char>(c->cand.codes[0]);
    EXPECT_EQ(text, "xxx xxx");
}

}  // namespace
