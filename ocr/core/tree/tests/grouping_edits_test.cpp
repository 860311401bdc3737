// Whole-tree edits of the grouping build.
#include "ocrcore/grouping_edits.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using ocr::OcrNode;
using ocr::OcrNodeList;
using ocr::PackedRect;
namespace grouping = ocr::grouping;

struct Pool {
    OcrNodeList list{};
    Pool() { grouping::NodePoolCreate(&list, 100, 50); }
    ~Pool() { grouping::NodePoolFree(&list); }
    OcrNode* Line(const std::vector<PackedRect>& boxes) {
        OcrNode* g = list.firstGroup != nullptr
                         ? list.firstGroup
                         : grouping::RequestGroup(&list, nullptr, nullptr, PackedRect{}, 0);
        OcrNode* line = grouping::RequestLine(&list, g, nullptr, g->firstChild, PackedRect{}, 0);
        OcrNode* previous = nullptr;
        for (const PackedRect& b : boxes) {
            previous = grouping::RequestCharacter(&list, line, previous, nullptr, b, 0);
            previous->weight = 1;
        }
        return line;
    }
};

std::vector<PackedRect> Boxes(const OcrNode* line) {
    std::vector<PackedRect> out;
    for (const OcrNode* c = line->firstChild; c != nullptr; c = c->next)
        out.push_back(c->box);
    return out;
}

const PackedRect kA{0, 5, 4, 0}, kB{10, 5, 14, 0}, kC{20, 5, 24, 0};

TEST(GroupingEdits, ImportAndCollapseCopyCharactersInReverseOrder) {
    Pool source, target;
    OcrNode* line = source.Line({kA, kB, kC});
    line->firstChild->cand.count = 1;
    line->firstChild->cand.codes[0] = 'a';
    ASSERT_TRUE(grouping::ImportTree(&source.list, &target.list));
    EXPECT_EQ(Boxes(target.list.firstGroup->firstChild), (std::vector<PackedRect>{kC, kB, kA}));
    EXPECT_EQ(target.list.firstGroup->firstChild->firstChild->next->next->cand.codes[0], 'a');

    Pool collapsed;
    ASSERT_TRUE(grouping::CollapseTree(&source.list, &collapsed.list, PackedRect{0, 5, 24, 0}, nullptr));
    const OcrNode* one = collapsed.list.firstGroup->firstChild;
    EXPECT_EQ(one->flags, 0x80);
    EXPECT_EQ(Boxes(one), (std::vector<PackedRect>{kC, kB, kA}));
    EXPECT_EQ(one->firstChild->mark, 1);
    Pool none;
    EXPECT_FALSE(grouping::CollapseTree(&none.list, &collapsed.list, PackedRect{}, nullptr));
    EXPECT_FALSE(grouping::DuplicateFirstGroup(&none.list));
}

TEST(GroupingEdits, DuplicateFirstGroupPutsTheCopyInFront) {
    Pool pool;
    pool.Line({kA, kB});
    OcrNode* original = pool.list.firstGroup;
    ASSERT_TRUE(grouping::DuplicateFirstGroup(&pool.list));
    ASSERT_NE(pool.list.firstGroup, original);
    EXPECT_EQ(pool.list.firstGroup->next, original);
    EXPECT_EQ(Boxes(pool.list.firstGroup->firstChild).size(), 2u);
}

TEST(GroupingEdits, MergeOverlappingComponents) {
    Pool pool;
    OcrNode* line = pool.Line({PackedRect{0, 10, 10, 0}, PackedRect{5, 12, 15, 2}});
    EXPECT_EQ(grouping::MergeOverlappingComponents(&pool.list), 1);
    EXPECT_EQ(Boxes(line), (std::vector<PackedRect>{PackedRect{0, 12, 15, 0}}));
    EXPECT_EQ(line->firstChild->weight, 2u);

    Pool abutting;
    OcrNode* apart = abutting.Line({PackedRect{0, 10, 10, 0}, PackedRect{11, 10, 20, 0}});
    EXPECT_EQ(grouping::MergeOverlappingComponents(&abutting.list), 0);
    EXPECT_EQ(Boxes(apart).size(), 2u);

    // A character marked 4 takes only a neighbour that lies wholly inside it, and keeps its mark.
    Pool marked;
    OcrNode* l = marked.Line({PackedRect{0, 20, 20, 0}, PackedRect{15, 25, 30, 5}, PackedRect{2, 8, 6, 3}});
    l->firstChild->mark = 4;
    grouping::MergeOverlappingComponents(&marked.list);
    const auto boxes = Boxes(l);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], (PackedRect{0, 20, 20, 0}));
    EXPECT_EQ(l->firstChild->mark, 4);
}

TEST(GroupingEdits, SplitRegionWithNoCentreInsideStillMakesTheGroup) {
    Pool pool;
    pool.Line({kA, kB});
    ASSERT_TRUE(grouping::SplitRegion(&pool.list, PackedRect{100, 200, 200, 100}, 7));
    const OcrNode* group = pool.list.firstGroup->next;
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->box, (PackedRect{9999, 0, 0, 9999}));
    EXPECT_EQ(group->tag, 7);
    EXPECT_EQ(group->firstChild->firstChild, nullptr);

    ASSERT_TRUE(grouping::SplitRegion(&pool.list, PackedRect{8, 10, 16, 0}, 0));
    const OcrNode* split = pool.list.firstGroup->next;
    EXPECT_EQ(Boxes(split->firstChild), (std::vector<PackedRect>{kB}));
    EXPECT_EQ(split->box, kB);
    EXPECT_EQ(Boxes(pool.list.firstGroup->firstChild), (std::vector<PackedRect>{kA}));
}

}  // namespace
