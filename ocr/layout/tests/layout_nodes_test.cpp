#include "ocrlayout/layout_nodes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "ocrlayout/da_context.h"

namespace ocr {
namespace {

struct Tree {
    Tree() : context(static_cast<DaContext*>(AllocZeroed(1, sizeof(DaContext)))) {
        DaContextInit(context);
        group = RequestGroup(&context->list, nullptr, nullptr, PackedRect{}, 0);
    }
    ~Tree() { std::free(context); }
    OcrNodeList* list() { return &context->list; }
    OcrNode* Line(const std::vector<std::vector<int>>& boxes) {  // each {left, top, right, bottom}
        OcrNode* last = group->firstChild;
        while (last != nullptr && last->next != nullptr)
            last = last->next;
        OcrNode* line = RequestLine(list(), group, last, nullptr, PackedRect{}, 0);
        OcrNode* p = nullptr;
        for (const auto& b : boxes) {
            p = RequestCharacter(list(), line, p, nullptr,
                                 PackedRect{static_cast<std::int16_t>(b[0]), static_cast<std::int16_t>(b[1]),
                                            static_cast<std::int16_t>(b[2]), static_cast<std::int16_t>(b[3])},
                                 0);
        }
        UpdateLineRange(line, 1);
        return line;
    }
    OcrNode* Lefts(const std::vector<int>& lefts) {
        std::vector<std::vector<int>> boxes;
        for (int l : lefts)
            boxes.push_back({l, 10, l + 2, 0});
        return Line(boxes);
    }
    DaContext* context;
    OcrNode* group;
};

std::vector<int> Lefts(const OcrNode* parent) {
    std::vector<int> out;
    for (const OcrNode* c = parent->firstChild; c != nullptr; c = c->next)
        out.push_back(c->box.left);
    return out;
}
std::vector<int> Tops(const OcrNode* parent) {
    std::vector<int> out;
    for (const OcrNode* c = parent->firstChild; c != nullptr; c = c->next)
        out.push_back(c->box.top);
    return out;
}

TEST(DaContext, TreeTakesTheWholePoolAtOnce) {
    Tree t;
    EXPECT_EQ(t.list()->carved, kDocumentPoolCapacity);
    EXPECT_EQ(t.list()->nodes, t.context->nodes);
    EXPECT_EQ(t.list()->chunk, 100u);
}

TEST(LayoutSorts, StableByEdgeAndDescendingBySize) {
    Tree t;
    OcrNode* line = t.Lefts({5, 3, 5, 1});
    OcrNode* firstFive = line->firstChild;
    H_SortChar(line);
    EXPECT_EQ(Lefts(line), (std::vector<int>{1, 3, 5, 5}));
    EXPECT_EQ(line->firstChild->next->next, firstFive);

    OcrNode* lines = RequestGroup(t.list(), t.group, nullptr, PackedRect{}, 0);
    OcrNode* p = nullptr;
    for (int top : {10, 30, 20})
        p = RequestLine(t.list(), lines, p, nullptr, PackedRect{0, static_cast<std::int16_t>(top), 5, 0}, 0);
    H_SortLine(lines);
    EXPECT_EQ(Tops(lines), (std::vector<int>{30, 20, 10}));

    OcrNode* wide = t.Line({{0, 5, 4, 0}, {10, 5, 18, 0}, {30, 5, 36, 0}});
    SortChildrenByWidth(wide);
    EXPECT_EQ(Lefts(wide), (std::vector<int>{10, 30, 0}));
    for (const OcrNode* c = wide->firstChild; c != nullptr; c = c->next)
        EXPECT_EQ(c->weight, 0u);
    OcrNode* sized = t.Line({{0, 5, 20, 0}, {30, 30, 32, 0}});
    SortChildrenBySize(sized, 0);
    EXPECT_EQ(Lefts(sized), (std::vector<int>{30, 0}));
    SortChildrenBySize(sized, 1);
    EXPECT_EQ(Lefts(sized), (std::vector<int>{30, 0}));  // 31 high against 21 wide
}

TEST(InsertLine, KeepsTheDestinationOrderedByLeft) {
    Tree t;
    OcrNode* dst = t.Lefts({1, 5, 9});
    OcrNode* src = t.Lefts({2, 8});
    InsertLine(src, dst);
    EXPECT_EQ(Lefts(dst), (std::vector<int>{1, 2, 5, 8, 9}));
    EXPECT_EQ(src->firstChild, nullptr);
    OcrNode* same = t.Lefts({5});
    OcrNode* moved = t.Lefts({5});
    OcrNode* mover = moved->firstChild;
    InsertLine(moved, same);
    EXPECT_EQ(same->firstChild, mover);
    OcrNode* empty = t.Lefts({});
    InsertLine(t.Lefts({4, 2}), empty);
    EXPECT_EQ(Lefts(empty), (std::vector<int>{4, 2}));
}

TEST(MergeOverlappingNeighbours, UnitesOverlapsAndReturnsThePredecessor) {
    Tree t;
    OcrNode* line = t.Line({{0, 10, 10, 0}, {8, 12, 20, 1}, {25, 10, 30, 0}});
    const std::uint32_t before = t.list()->charCount;
    EXPECT_EQ(MergeOverlappingNeighbours(t.list(), line), 1);
    EXPECT_EQ(t.list()->charCount, before - 1);
    EXPECT_EQ(line->firstChild->box, (PackedRect{0, 12, 20, 0}));
    EXPECT_EQ(line->firstChild->next->box.left, 25);
}

TEST(LayoutMeasures, CharacterSizeFitAndRanges) {
    Tree t;
    EXPECT_EQ(LineCharSize(t.Line({{0, 9, 5, 0}, {10, 9, 15, 0}, {20, 39, 25, 0}})), 10);
    EXPECT_EQ(LineCharSize(t.Line({{0, 19, 5, 0}, {10, 20, 15, 0}, {20, 21, 25, 0}})), 21);
    float slope = 1, intercept = 0;
    ASSERT_EQ(LineFit(t.Line({{0, 30, 5, 10}, {10, 30, 15, 10}, {20, 30, 25, 10}}), &slope, &intercept), 1);
    EXPECT_FLOAT_EQ(slope, 0);
    EXPECT_FLOAT_EQ(intercept, 20);
    OcrNode* bare = RequestGroup(t.list(), t.group, nullptr, PackedRect{1, 2, 3, 0}, 0);
    UpdateGroupRange(bare);
    EXPECT_EQ(bare->box, (PackedRect{1, 2, 3, 0}));
    UpdateGroupRange(t.group);
    EXPECT_EQ(t.group->box, (PackedRect{0, 39, 25, 0}));
    EXPECT_EQ(MeanChildHeight(t.group->firstChild), (10 + 10 + 40) / 3);
}

TEST(FoldOverlappingLines, JoinsLinesThatOverlapMostOfTheirHeight) {
    Tree t;
    OcrNode* g = RequestGroup(t.list(), t.group, nullptr, PackedRect{}, 0);
    OcrNode* a = RequestLine(t.list(), g, nullptr, nullptr, PackedRect{}, 0);
    RequestCharacter(t.list(), a, nullptr, nullptr, PackedRect{0, 40, 100, 20}, 0);
    OcrNode* b = RequestLine(t.list(), g, a, nullptr, PackedRect{}, 0);
    RequestCharacter(t.list(), b, nullptr, nullptr, PackedRect{50, 38, 60, 22}, 0);
    OcrNode* c = RequestLine(t.list(), g, b, nullptr, PackedRect{}, 0);
    RequestCharacter(t.list(), c, nullptr, nullptr, PackedRect{0, 10, 100, 0}, 0);
    UpdateGroupRange(g);
    EXPECT_EQ(FoldOverlappingLines(t.list(), g), 1);
    EXPECT_EQ(ChildCount(g), 2u);
    EXPECT_EQ(ChildCount(g->firstChild), 2u);
}

}  // namespace
}  // namespace ocr
