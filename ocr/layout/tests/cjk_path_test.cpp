// CJK line finding: page components, orientation writes, the Korean page-wide direction and character
// cells by column projection.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <vector>

#include "cjk_steps.h"
#include "ocrlayout/doc_analysis.h"
#include "test_pages.h"

namespace ocr::cjk {
namespace {

using ocr::testing::TestPage;

struct Context {
    Context() : block(static_cast<DaContext*>(std::malloc(sizeof(DaContext)))) { DaContextInit(block); }
    ~Context() { std::free(block); }
    std::vector<PackedRect> Characters() const {
        std::vector<PackedRect> out;
        for (OcrNode* g = block->list.firstGroup; g != nullptr; g = g->next)
            for (OcrNode* l = g->firstChild; l != nullptr; l = l->next)
                for (OcrNode* c = l->firstChild; c != nullptr; c = c->next)
                    out.push_back(c->box);
        return out;
    }
    DaContext* block;
};

TEST(LabelPageComponents, JoinsDiagonalsAndArmsAndDropsEndedSpecks) {
    TestPage page(64, 40);
    for (int k = 0; k < 8; ++k)
        page.Ink(2 + k, 2 + k, 2 + k, 2 + k);  // a diagonal chain of single pixels
    page.Ink(30, 5, 32, 7);                    // a 3 x 3 speck that ends before the last row
    page.Ink(40, 2, 41, 20);                   // a U: two arms joined by a bar at the bottom
    page.Ink(50, 2, 51, 20);
    page.Ink(40, 19, 51, 20);
    page.Ink(16, 0, 18, 2);  // a 3 x 3 speck on the top rows, the last ones labelled, survives
    Context context;
    ASSERT_EQ(LabelPageComponents(context.block, page.image()), 1);
    const auto chars = context.Characters();
    ASSERT_EQ(chars.size(), 3u);
    std::set<int> lefts;
    for (const PackedRect& b : chars)
        lefts.insert(b.left);
    EXPECT_EQ(lefts, (std::set<int>{2, 16, 40}));
    for (OcrNode* c = context.block->list.firstGroup->firstChild->firstChild; c != nullptr; c = c->next) {
        if (c->box.left == 40) {
            EXPECT_EQ(c->box.right, 51);
            EXPECT_EQ(c->weight, 2u * 19 * 2 + 8u * 2);
            EXPECT_EQ(c->box.top, 40 - 1 - 2);
            EXPECT_EQ(c->box.bottom, 40 - 1 - 20);
        }
    }
}

TEST(LabelPageComponents, WholeInkBytesLabelAsBitByBit) {
    TestPage aligned(64, 20), shifted(64, 20);
    aligned.Ink(8, 5, 31, 10);  // whole bytes
    shifted.Ink(9, 5, 31, 10);  // starts inside a byte
    Context a, b;
    LabelPageComponents(a.block, aligned.image());
    LabelPageComponents(b.block, shifted.image());
    ASSERT_EQ(a.Characters().size(), 1u);
    ASSERT_EQ(b.Characters().size(), 1u);
    EXPECT_EQ(a.Characters()[0].left, 8);
    EXPECT_EQ(a.Characters()[0].right, 31);
    EXPECT_EQ(b.Characters()[0].left, 9);
    EXPECT_EQ(a.block->list.firstGroup->firstChild->firstChild->weight, 24u * 6);
}

TEST(FilterPageComponents, RemovesRulesButNotBars) {
    TestPage page(400, 200);
    for (int k = 0; k < 6; ++k)
        page.Ink(10 + 30 * k, 20, 30 + 30 * k, 45);  // ordinary characters
    page.Ink(10, 80, 169, 89);                       // 160 x 10: a rule
    page.Ink(10, 120, 169, 130);                     // 160 x 11: kept by that rule
    Context context;
    LabelPageComponents(context.block, page.image());
    FilterPageComponents(400, 200, context.block);
    std::set<int> tops;
    for (const PackedRect& b : context.Characters())
        tops.insert(200 - 1 - b.top);
    EXPECT_EQ(tops.count(80), 0u);
    EXPECT_EQ(tops.count(120), 1u);
    EXPECT_EQ(tops.count(20), 1u);
}

TEST(SetNodeOrientation, WritesOnlyItsThreeValues) {
    TestPage page(64, 40);
    page.Ink(5, 5, 20, 20);
    Context context;
    LabelPageComponents(context.block, page.image());
    EXPECT_EQ(SetNodeOrientation(context.block, 0), 0);
    EXPECT_EQ(SetNodeOrientation(context.block, 17), 0);
    EXPECT_EQ(SetNodeOrientation(context.block, 32), 1);
    EXPECT_EQ(context.block->list.firstGroup->firstChild->firstChild->orient, 1);
    EXPECT_EQ(MajorityDirection(context.block), 32);
    EXPECT_EQ(SetNodeOrientation(context.block, 16), 1);
    EXPECT_EQ(MajorityDirection(context.block), 16);
}

TEST(MergeCellsByProjection, SharedInkedColumnsMakeOneCellABlankColumnTwo) {
    struct Case {
        const char* what;
        std::vector<PackedRect> parts;
        std::size_t cells;
    } cases[] = {
        {"two parts of one character over shared columns", {{0, 40, 9, 20}, {5, 30, 14, 0}}, 1},
        {"two characters one blank column apart", {{0, 40, 9, 0}, {11, 40, 20, 0}}, 2},
        {"wide parts leave their two outermost columns blank", {{0, 40, 9, 0}, {8, 40, 17, 0}}, 2},
    };
    for (const Case& c : cases) {
        Context context;
        OcrNodeList* list = &context.block->list;
        OcrNode* g = RequestGroup(list, nullptr, nullptr, PackedRect{0, 0, 0, 0}, 0);
        OcrNode* line = RequestLine(list, g, nullptr, nullptr, PackedRect{0, 40, 20, 0}, 0);
        OcrNode* last = nullptr;
        for (const PackedRect& b : c.parts)
            last = RequestCharacter(list, line, last, nullptr, b, 0);
        ASSERT_EQ(MergeCellsByProjection(context.block), 1);
        EXPECT_EQ(context.Characters().size(), c.cells) << c.what;
    }
}

TEST(GetLineByMode, KoreanAutomaticDirectionEndsWithOneDirection) {
    TestPage page(700, 400);
    // Horizontal rows of square characters and one short vertical column.
    for (int row = 0; row < 3; ++row)
        for (int k = 0; k < 10; ++k)
            page.Ink(20 + 44 * k, 30 + 60 * row, 55 + 44 * k, 65 + 60 * row);
    for (int k = 0; k < 3; ++k)
        page.Ink(600, 30 + 44 * k, 635, 65 + 44 * k);
    Context context;
    std::vector<LineBox> boxes(512);
    std::int32_t count = 0;
    ASSERT_EQ(GetLineByMode(page.image(), context.block, 1, &count, boxes.data(), 512), 0);
    std::set<int> orients;
    for (OcrNode* g = context.block->list.firstGroup; g != nullptr; g = g->next)
        for (OcrNode* l = g->firstChild; l != nullptr; l = l->next) {
            orients.insert(l->orient);
            for (OcrNode* c = l->firstChild; c != nullptr; c = c->next)
                orients.insert(c->orient);
        }
    EXPECT_EQ(orients.size(), 1u);
    EXPECT_GE(count, 3);
    EXPECT_EQ(GetLineByMode(page.image(), nullptr, 1, &count, boxes.data(), 512), 2365504);
}

// Square characters in rows or columns, read with the direction left to the page: rows whose lines stand
// as close as their characters, or closer, are rows, not columns.
TEST(GetLineByMode, GapsAlikeAcrossAndAlongReadAsRows) {
    struct Case {
        const char* what;
        bool columns;  // drawn as columns, else rows
        int along;     // gap to the next character of a line (pixels)
        int across;    // gap to the next line (pixels)
        int vertical;  // the direction every line must read in (1 vertical)
        bool narrow;   // two characters in three 0.7 as wide: the typical shape is theirs, not the squares'
    } const cases[] = {
        {"rows set tight, lines closer than characters", false, 6, 4, 0, false},
        {"rows set tight among narrow characters", false, 6, 4, 0, true},
        {"rows set solid, lines as close as characters", false, 5, 5, 0, false},
        {"rows with leading", false, 6, 20, 0, false},
        {"columns half a character apart", true, 4, 20, 1, false},
        {"columns of close-set characters", true, 1, 12, 1, false},
    };
    constexpr int kSide = 40, kCount = 12, kLines = 5;
    for (const Case& c : cases) {
        TestPage page(2 * 30 + kCount * (kSide + 20), 2 * 30 + kCount * (kSide + 20));
        for (int line = 0; line < kLines; ++line) {
            const int v = 30 + line * (kSide + c.across);  // the line's offset across
            int u = 30;                                    // the character's offset along the line
            for (int k = 0; k < kCount; ++k) {
                const int wide = c.narrow && k % 3 != 0 ? kSide * 7 / 10 : kSide;
                if (c.columns) {
                    const int x = page.width() - v - kSide;  // right to left
                    page.Ink(x, u, x + kSide - 1, u + kSide - 1);
                } else {
                    page.Ink(u, v, u + wide - 1, v + kSide - 1);
                }
                u += (c.columns ? kSide : wide) + c.along;
            }
        }
        Context context;
        std::vector<LineBox> boxes(512);
        std::int32_t count = 0;
        ASSERT_EQ(GetLineByMode(page.image(), context.block, 0, &count, boxes.data(), 512), 0) << c.what;
        EXPECT_EQ(count, kLines) << c.what;
        int lines = 0, wrong = 0;
        for (OcrNode* g = context.block->list.firstGroup; g != nullptr; g = g->next)
            for (OcrNode* l = g->firstChild; l != nullptr; l = l->next) {
                ++lines;
                int characters = 0;
                for (OcrNode* ch = l->firstChild; ch != nullptr; ch = ch->next) {
                    ++characters;
                    if (ch->orient != c.vertical) ++wrong;
                }
                EXPECT_EQ(l->orient, c.vertical) << c.what;
                EXPECT_EQ(characters, kCount) << c.what;
            }
        EXPECT_EQ(lines, kLines) << c.what;
        EXPECT_EQ(wrong, 0) << c.what;
    }
}

}  // namespace
}  // namespace ocr::cjk
