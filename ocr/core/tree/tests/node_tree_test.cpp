#include "ocrcore/node_tree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace ocr {
namespace {

PackedRect Box(int l, int t, int r, int b) {
    return PackedRect{static_cast<std::int16_t>(l), static_cast<std::int16_t>(t), static_cast<std::int16_t>(r),
                      static_cast<std::int16_t>(b)};
}

// A document-analysis list over a small pool.
struct DocList {
    explicit DocList(std::uint32_t capacity) : nodes(capacity) {
        bListConstructor(nodes.data(), &list, capacity, capacity, 100);
    }
    std::vector<OcrNode> nodes;
    OcrNodeList list{};
};

std::vector<int> Lefts(const OcrNode* parent) {
    std::vector<int> out;
    for (const OcrNode* c = parent->firstChild; c != nullptr; c = c->next) out.push_back(c->box.left);
    return out;
}

OcrNode* LineWithLefts(OcrNodeList* list, const std::vector<int>& lefts) {
    OcrNode* last = list->firstGroup;
    while (last != nullptr && last->next != nullptr) last = last->next;
    OcrNode* group = RequestGroup(list, last, nullptr, Box(0, 0, 0, 0), 0);
    OcrNode* line = RequestLine(list, group, nullptr, nullptr, Box(0, 0, 0, 0), 0);
    OcrNode* previous = nullptr;
    for (int left : lefts) previous = RequestCharacter(list, line, previous, nullptr, Box(left, 10, left + 5, 0), 0);
    return line;
}

TEST(NodePool, FullPoolAnswersNoneThenReusesTheNodeLastReturned) {
    DocList doc(3);
    OcrNode* group = RequestGroup(&doc.list, nullptr, nullptr, Box(0, 9, 9, 0), 7);
    OcrNode* line = RequestLine(&doc.list, group, nullptr, nullptr, Box(0, 9, 9, 0), 0);
    OcrNode* a = RequestCharacter(&doc.list, line, nullptr, nullptr, Box(1, 2, 3, 0), 0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(doc.list.inUse, doc.list.capacity);
    EXPECT_EQ(RequestCharacter(&doc.list, line, a, nullptr, Box(0, 0, 0, 0), 0), nullptr);
    EXPECT_EQ(RequestGroup(&doc.list, group, nullptr, Box(0, 0, 0, 0), 0), nullptr);
    EXPECT_EQ(doc.list.charCount, 1u);

    a->mark = 3;
    a->weight = 99;
    ReturnCharacter(&doc.list, a);
    EXPECT_EQ(line->firstChild, nullptr);
    OcrNode* again = RequestCharacter(&doc.list, line, nullptr, nullptr, Box(4, 5, 6, 0), 2);
    EXPECT_EQ(again, a);
    EXPECT_EQ(again->mark, 0);  // cleared at request
    EXPECT_EQ(again->weight, 0u);
    EXPECT_EQ(again->parent, line);
    EXPECT_EQ(doc.list.groupCount, 1u);
    EXPECT_EQ(doc.list.lineCount, 1u);
    ReturnNode(&doc.list, nullptr);  // ignored
    ReturnGroup(&doc.list, group);
    EXPECT_EQ(doc.list.inUse, 0u);
    EXPECT_EQ(doc.list.firstGroup, nullptr);
    EXPECT_EQ(doc.list.lineCount + doc.list.charCount + doc.list.groupCount, 0u);
}

TEST(NodePool, GroupingPoolCarvesInChunksUpToItsCapacity) {
    OcrNodeList list{};
    ASSERT_TRUE(grouping::NodePoolCreate(&list, 1000, 500));
    EXPECT_EQ(list.carved, 1000u);
    std::vector<OcrNode*> taken;
    for (int i = 0; i < 1001; ++i) taken.push_back(grouping::RequestNode(&list, Box(0, 0, 0, 0), 0, 1, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(list.carved, 1500u);
    EXPECT_EQ(taken.back(), list.nodes + 1000);
    while (grouping::RequestNode(&list, Box(0, 0, 0, 0), 0, 1, nullptr, nullptr, nullptr, nullptr) != nullptr) {
    }
    EXPECT_EQ(list.carved, kGroupingPoolCapacity);
    EXPECT_EQ(list.inUse, kGroupingPoolCapacity);
    grouping::NodePoolFree(&list);
    EXPECT_EQ(list.nodes, nullptr);
}

TEST(NodePool, LineTreeRequestKeepsMarkFlagsAndSize) {
    OcrNodeList list{};
    ASSERT_TRUE(linetree::NodePoolCreate(&list, 10, 10));
    OcrNode* group = linetree::RequestGroup(&list, nullptr, nullptr, Box(0, 0, 0, 0), 0);
    OcrNode* line = linetree::RequestLine(&list, group, nullptr, nullptr, Box(0, 0, 0, 0), 0);
    line->mark = 5;
    line->flags = 0x80;
    line->charSize = 12;
    line->weight = 4;
    linetree::ReturnLine(&list, line);
    OcrNode* again = linetree::RequestLine(&list, group, nullptr, nullptr, Box(0, 0, 0, 0), 0);
    ASSERT_EQ(again, line);
    EXPECT_EQ(again->mark, 5);
    EXPECT_EQ(again->flags, 0x80);
    EXPECT_EQ(again->charSize, 12);
    EXPECT_EQ(again->weight, 0u);
    linetree::NodePoolFree(&list);
}

TEST(ChangeLine, GrowsOnlyTheNewParentAndSkipsOpenEdges) {
    DocList doc(16);
    OcrNode* group = RequestGroup(&doc.list, nullptr, nullptr, Box(0, 0, 0, 0), 0);
    OcrNode* a = RequestLine(&doc.list, group, nullptr, nullptr, Box(0, 50, 10, 40), 0);
    OcrNode* b = RequestLine(&doc.list, group, a, nullptr, Box(100, 50, 110, 40), 0);
    OcrNode* onA = RequestCharacter(&doc.list, a, nullptr, nullptr, Box(0, 50, 10, 40), 0);
    RequestCharacter(&doc.list, b, nullptr, nullptr, Box(100, 50, 110, 40), 0);
    ChangeLine(a, onA, b);
    EXPECT_EQ(a->firstChild, nullptr);
    EXPECT_EQ(a->box, Box(0, 50, 10, 40));
    EXPECT_EQ(b->box, Box(0, 50, 110, 40));
    EXPECT_EQ(b->firstChild, onA);
    EXPECT_EQ(onA->parent, b);

    OcrNode* open = RequestCharacter(&doc.list, a, nullptr, nullptr, Box(-1, 60, 120, -1), 0);
    ChangeLine(a, open, b);
    EXPECT_EQ(b->box, Box(0, 60, 120, 40));
    OcrNode* c = RequestCharacter(&doc.list, a, nullptr, nullptr, Box(-1, 60, 120, -1), 0);
    MoveNode(a, c, b);
    EXPECT_EQ(b->box, Box(-1, 60, 120, -1));
}

TEST(SortCharacter, OrdersByLeftAndReversesOnOtherOrders) {
    struct Case {
        int order;
        std::vector<int> want;
    };
    for (const Case& c : {Case{1, {10, 20, 30}}, Case{0, {30, 20, 10}}, Case{2, {20, 10, 30}}}) {
        DocList doc(8);
        OcrNode* line = LineWithLefts(&doc.list, {30, 10, 20});
        SortCharacter(line, c.order);
        EXPECT_EQ(Lefts(line), c.want) << c.order;
        EXPECT_EQ(line->firstChild->prev, nullptr);
    }
    // The grouping build takes any nonzero order as ascending.
    OcrNodeList list{};
    ASSERT_TRUE(grouping::NodePoolCreate(&list, 8, 8));
    OcrNode* group = grouping::RequestGroup(&list, nullptr, nullptr, Box(0, 0, 0, 0), 0);
    OcrNode* line = grouping::RequestLine(&list, group, nullptr, nullptr, Box(0, 0, 0, 0), 0);
    OcrNode* p = nullptr;
    for (int left : {30, 10, 20}) p = grouping::RequestCharacter(&list, line, p, nullptr, Box(left, 5, left + 5 , 0), 0);
    grouping::SortCharacter(&list, line, 2);
    EXPECT_EQ(Lefts(line), (std::vector<int>{10, 20, 30}));
    grouping::NodePoolFree(&list);
}

TEST(SortCharacter, StableSortsKeepEqualKeysInOrder) {
    OcrNodeList list{};
    ASSERT_TRUE(grouping::NodePoolCreate(&list, 8, 8));
    OcrNode* group = grouping::RequestGroup(&list, nullptr, nullptr, Box(0, 0, 0, 0), 0);
    OcrNode* line = grouping::RequestLine(&list, group, nullptr, nullptr, Box(0, 0, 0, 0), 0);
    OcrNode* p = nullptr;
    std::vector<OcrNode*> made;
    for (int left : {5, 3, 5, 1}) {
        p = grouping::RequestCharacter(&list, line, p, nullptr, Box(left, 5, left + 4, 0), 0);
        made.push_back(p);
    }
    grouping::SortCharacterByLeft(&list, line, true);
    EXPECT_EQ(Lefts(line), (std::vector<int>{1, 3, 5, 5}));
    EXPECT_EQ(line->firstChild->next->next, made[0]);
    grouping::SortCharacterByLeft(&list, line, false);
    EXPECT_EQ(Lefts(line), (std::vector<int>{5, 5, 3, 1}));
    EXPECT_EQ(line->firstChild, made[0]);
    grouping::NodePoolFree(&list);
}

TEST(AdjustGroupLines, ReturnsEmptyLinesAndFitsTheOthers) {
    DocList doc(16);
    OcrNode* group = RequestGroup(&doc.list, nullptr, nullptr, Box(1, 2, 3, 4), 0);
    OcrNode* empty = RequestLine(&doc.list, group, nullptr, nullptr, Box(0, 0, 0, 0), 0);
    OcrNode* far = RequestLine(&doc.list, group, empty, nullptr, Box(0, 0, 0, 0), 0);
    RequestCharacter(&doc.list, far, nullptr, nullptr, Box(10000, 30, 10005, 20), 0);
    RequestCharacter(&doc.list, far, far->firstChild, nullptr, Box(10010, 35, 10020, 25), 0);
    AdjustGroupLines(&doc.list, group);
    EXPECT_EQ(doc.list.lineCount, 1u);
    EXPECT_EQ(group->firstChild, far);
    EXPECT_EQ(far->box, Box(9999, 35, 10020, 20));
    EXPECT_EQ(group->box, Box(1, 2, 3, 4));
}

TEST(CopyLine, EmptiesTheDestinationAndCopiesCandidatesWithoutAuxiliaryValues) {
    DocList doc(32);
    OcrNode* src = LineWithLefts(&doc.list, {1, 2, 3});
    src->firstChild->cand.count = 2;
    src->firstChild->cand.codes[1] = 0x41;
    src->firstChild->cand.distances[1] = 77;
    src->firstChild->cand.auxValues[1] = 5;
    src->firstChild->weight = 12;
    OcrNode* dst = LineWithLefts(&doc.list, {9, 9, 9, 9});
    const std::uint32_t before = doc.list.charCount;
    ASSERT_EQ(CopyLine(&doc.list, dst, src), 1);
    EXPECT_EQ(doc.list.charCount, before - 1);
    EXPECT_EQ(Lefts(dst), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(dst->firstChild->cand.codes[1], 0x41);
    EXPECT_EQ(dst->firstChild->cand.distances[1], 77);
    EXPECT_EQ(dst->firstChild->cand.auxValues[1], 0);
    EXPECT_EQ(dst->firstChild->weight, 12u);

    // A pool that runs out leaves the destination without copies.
    DocList tight(6);
    OcrNode* s = LineWithLefts(&tight.list, {1, 2, 3});
    OcrNode* d = RequestLine(&tight.list, s->parent, s, nullptr, Box(0, 0, 0, 0), 0);
    EXPECT_EQ(CopyLine(&tight.list, d, s), 0);
    EXPECT_EQ(d->firstChild, nullptr);
    EXPECT_EQ(tight.list.charCount, 3u);
}

TEST(CopyTree, CopiesEveryGroupOrNoneWhenThePoolRunsOut) {
    DocList src(32);
    LineWithLefts(&src.list, {1, 2});
    LineWithLefts(&src.list, {3});
    DocList dst(32);
    ASSERT_EQ(CopyTree(&src.list, &dst.list), 1);
    EXPECT_EQ(dst.list.groupCount, 2u);
    EXPECT_EQ(dst.list.charCount, 3u);
    DocList small(6);
    EXPECT_EQ(CopyTree(&src.list, &small.list), 0);
    EXPECT_EQ(small.list.firstGroup, nullptr);
    EXPECT_EQ(small.list.inUse, 0u);
}

TEST(CandidateConfidence, RewritesDistances) {
    CharCandidates two{};
    two.count = 3;
    two.distances[0] = 100;
    two.distances[1] = 200;
    two.distances[2] = 300;
    CandidateConfidence(&two);
    EXPECT_EQ(two.distances[0], 128);
    EXPECT_EQ(two.distances[1], 100);
    EXPECT_EQ(two.distances[2], 0);
    CharCandidates one{};
    one.count = 1;
    one.distances[0] = 500;
    CandidateConfidence(&one);
    EXPECT_EQ(one.distances[0], 255);
    EXPECT_EQ(one.distances[1], 500);
    CharCandidates zero{};
    zero.count = 2;
    zero.distances[0] = 10;
    CandidateConfidence(&zero);
    EXPECT_EQ(zero.distances[0], 255);
}

TEST(AllocZeroed, AnswersABlockEvenForZeroBytes) {
    void* block = AllocZeroed(1, 0);
    EXPECT_NE(block, nullptr);
    std::free(block);
    auto* bytes = static_cast<unsigned char*>(AllocZeroed(1, 64));
    for (int i = 0; i < 64; ++i) EXPECT_EQ(bytes[i], 0);
    std::free(bytes);
}

}  // namespace
}  // namespace ocr
