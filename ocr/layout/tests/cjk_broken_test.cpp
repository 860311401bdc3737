// Broken-character joining of CJK line finding on hand-built component lists: neighbours joined by shape
// and size, the width bound, and pieces crossing a character's box.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "cjk_steps.h"
#include "ocrlayout/layout_nodes.h"
#include "tree_builder.h"

namespace ocr {
namespace {

using testing::TreeBuilder;

// Components (left, bottom, width, height; rows from the bottom) in one line of one group, sorted by their
// bottom edge as line finding keeps them.
struct Components {
    explicit Components(const std::vector<std::vector<int>>& boxes) {
        std::vector<std::vector<int>> sorted = boxes;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const auto& p, const auto& q) { return p[1] < q[1]; });
        OcrNode* g = t.Group(TreeBuilder::Box(0, 4000, 4000, 0));
        line = t.Line(g, TreeBuilder::Box(0, 4000, 4000, 0));
        for (const auto& b : sorted)
            t.Char(line, TreeBuilder::Box(b[0], b[1] + b[3] - 1, b[0] + b[2] - 1, b[1]));
    }
    std::vector<PackedRect> Boxes() const {
        std::vector<PackedRect> out;
        for (const OcrNode* n = line->firstChild; n != nullptr; n = n->next)
            out.push_back(n->box);
        return out;
    }
    // The neighbour pass with a typical character of a by a pixels.
    int JoinNeighbours(int a) {
        int c = a;
        auto s16 = [](int v) { return static_cast<std::int16_t>(v); };
        return cjk::JoinBrokenChars(t.context(), s16(100 * a), s16(100 * a), s16(14 * a), s16(15 * a), a, a,
                                    &c);
    }
    TreeBuilder t;
    OcrNode* line;
};

TEST(CjkBrokenChars, NeighboursJoinByShapeAndSize) {
    struct Case {
        const char* name;
        std::vector<std::vector<int>> boxes;
        std::vector<PackedRect> after;  // empty: unchanged
    };
    const Case cases[] = {
        {"two square pieces however close", {{100, 100, 20, 20}, {122, 100, 20, 20}}, {}},
        {"left and right halves 5 pixels apart",
         {{100, 100, 17, 40}, {122, 100, 17, 40}},
         {TreeBuilder::Box(100, 139, 138, 100)}},
        {"halves farther apart than a fifth of the character", {{100, 100, 17, 40}, {126, 100, 13, 40}}, {}},
        // A wide piece and a tall one whose union is exactly three characters wide, then one pixel more.
        {"union three characters wide",
         {{100, 1000, 100, 90}, {204, 985, 16, 120}},
         {TreeBuilder::Box(100, 1104, 219, 985)}},
        {"union one pixel wider", {{100, 1000, 100, 90}, {204, 985, 17, 120}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Components page(c.boxes);
        const std::vector<PackedRect> before = page.Boxes();
        const int joined = page.JoinNeighbours(40);
        EXPECT_EQ(joined, c.after.empty() ? 0 : 1);
        EXPECT_EQ(page.Boxes(), c.after.empty() ? before : c.after);
    }
}

TEST(CjkBrokenChars, PiecesCrossingACharacterJoinUpToTenOfThem) {
    struct Case {
        int dots;
        int left;  // characters after the pass
    };
    for (const Case c : {Case{1, 1}, Case{10, 1}, Case{11, 12}}) {
        SCOPED_TRACE(c.dots);
        std::vector<std::vector<int>> boxes = {{100, 100, 40, 40}};
        for (int k = 0; k < c.dots; ++k)
            boxes.push_back({102 + 3 * k, 110 + 2 * k, 2, 2});  // dots inside the stroke's box, apart
        Components page(boxes);
        int size = 40;
        EXPECT_EQ(cjk::JoinCrossingPieces(page.t.context(), &size), c.left == 1 ? 1 : 0);
        const auto after = page.Boxes();
        ASSERT_EQ(static_cast<int>(after.size()), c.left);
        EXPECT_EQ(after[0], TreeBuilder::Box(100, 139, 139, 100));
    }
}

TEST(CjkBrokenChars, TwoCrossingStrokesBecomeOneCharacter) {
    Components page({{100, 100, 6, 40}, {84, 118, 40, 6}});
    int size = 30;
    EXPECT_EQ(cjk::JoinCrossingPieces(page.t.context(), &size), 1);
    EXPECT_EQ(page.Boxes(), (std::vector<PackedRect>{TreeBuilder::Box(84, 139, 123, 100)}));
    EXPECT_EQ(size, 40);  // the tallest height grows with the joined character
}

}  // namespace
}  // namespace ocr
