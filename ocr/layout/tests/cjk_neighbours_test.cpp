// Neighbour-line evaluation: collecting candidates around a line, judging stacked pairs among them, and
// the neighbourhood box of a line.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "cjk_steps.h"
#include "tree_builder.h"

namespace ocr {
namespace {

using testing::TreeBuilder;

// Builds lines from a box, an orientation and a size in one group and checks which of them the
// evaluation takes as neighbours of a chosen line. Lines holds the tree, the candidate array, the
// label table and the two results that Evaluate fills, so each test starts with a fresh one. The
// last test asks only for the neighbourhood box.
PackedRect B(int l, int t, int r, int b) {
    return TreeBuilder::Box(l, t, r, b);
}

struct Lines {
    Lines() : group(t.Group(B(0, 2000, 2000, 0))) { table.fill(0xFFFF); }
    OcrNode* Add(PackedRect box, std::uint16_t orient = 0, std::uint16_t size = 20) {
        OcrNode* l = t.Line(group, box);
        l->orient = orient;
        l->charSize = size;
        l->weight = static_cast<std::uint32_t>(++labels);
        return l;
    }
    int Evaluate(OcrNode* l) {
        return cjk::EvaluateNeighbourLines(l, l, candidates, cjk::LabelTable{table.data(), 64}, 20, 400,
                                           &count, &forward, true);
    }
    // Must stay declared before group, which the constructor makes out of it.
    TreeBuilder t;
    OcrNode* group;
    OcrNode* candidates[10] = {};
    std::array<std::uint16_t, 64> table{};
    std::int16_t count = 0, forward = 0;
    // Labels start at 1 and index the table of 64 entries, so a test may add at most 63 lines.
    int labels = 0;
};

TEST(CjkNeighbourLines, ALineAloneHasNoCandidates) {
    Lines page;
    OcrNode* l = page.Add(B(100, 519, 300, 500));
    page.Add(B(305, 519, 314, 500), 1);  // beside it but turned
    EXPECT_EQ(page.Evaluate(l), 0);
    EXPECT_EQ(page.count, -1);
    EXPECT_EQ(page.forward, -1);
    EXPECT_EQ(page.candidates[0], nullptr);
}

TEST(CjkNeighbourLines, TenCandidatesAreCollectedAtMost) {
    Lines page;
    OcrNode* l = page.Add(B(100, 519, 300, 500));
    std::vector<OcrNode*> beside;
    for (int k = 0; k < 11; ++k)
        beside.push_back(page.Add(B(305, 519, 314, 500)));
    EXPECT_EQ(page.Evaluate(l), 0);
    // Both results are last indices, not counts: ten candidates give 9, none gives -1. The
    // eleventh line must not be stored, as the array has ten slots.
    EXPECT_EQ(page.forward, 9);
    EXPECT_EQ(page.count, 9);
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(page.candidates[k], beside[k]);
    // Nothing was joined in the label table.
    for (std::uint16_t e : page.table)
        EXPECT_EQ(e, 0xFFFF);
}

TEST(CjkNeighbourLines, TwoTallStackedCandidatesAreDropped) {
    Lines page;
    OcrNode* l = page.Add(B(100, 519, 160, 500));
    page.Add(B(170, 529, 200, 490));
    page.Add(B(175, 534, 205, 495));
    EXPECT_EQ(page.Evaluate(l), 0);
    // Dropping clears the slots but leaves the index, so slots up to count may be null.
    EXPECT_EQ(page.count, 1);
    EXPECT_EQ(page.candidates[0], nullptr);
    EXPECT_EQ(page.candidates[1], nullptr);
}

TEST(CjkNeighbourLines, TheNeighbourhoodBoxOfALoneLineIsItsOwn) {
    Lines page;
    OcrNode* l = page.Add(B(100, 519, 300, 500));
    EXPECT_EQ(cjk::NeighbourhoodBox(l), l->box);
    page.Add(B(280, 540, 400, 520));
    page.Add(B(420, 540, 500, 520));  // starts right of the line's right edge
    EXPECT_EQ(cjk::NeighbourhoodBox(l), B(100, 540, 400, 500));
}

}  // namespace
}  // namespace ocr
