// Connected components of a line image, against a flood-fill labelling of the same pixels.
#include "ocrcore/cc_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <tuple>

#include "kernel_fixtures.h"

namespace {

using kerneltest::DrawRows;
using kerneltest::Pool;
using ocr::CCCList;
using ocr::CHDBitmap;
using ocr::OcrNode;
using ocr::PackedRect;

// Ordering and equality cover the same five values, so two sorted vectors match exactly when they
// hold the same components, whatever order each method found them in.
struct Component {
    PackedRect box;
    std::uint32_t weight;
    bool operator<(const Component& o) const {
        return std::tie(box.left, box.bottom, box.right, box.top, weight) <
               std::tie(o.box.left, o.box.bottom, o.box.right, o.box.top, o.weight);
    }
    bool operator==(const Component& o) const { return box == o.box && weight == o.weight; }
};

// The boxes and weights are copied out because the pool that holds the nodes is local and ends
// with the call.
std::vector<Component> Extracted(const CHDBitmap& bitmap) {
    Pool pool;
    CCCList components(&bitmap);
    // A failed extraction is recorded without stopping here: the ASSERT macros return without a
    // value and so cannot be used in a function that returns a vector.
    EXPECT_TRUE(components.Extract(&pool.list));
    std::vector<Component> out;
    // The tree goes group, line, component; only the first line of the first group is walked.
    for (const OcrNode* c = pool.list.firstGroup->firstChild->firstChild; c != nullptr; c = c->next)
        out.push_back({c->box, c->weight});
    std::sort(out.begin(), out.end());
    return out;
}

// 8-connected flood fill over the pixel access of the bitmap.
std::vector<Component> FloodFilled(const CHDBitmap& bitmap) {
    const int w = bitmap.Width(), h = bitmap.Height();
    std::vector<int> seen(static_cast<std::size_t>(w * h), 0);
    std::vector<Component> out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (bitmap.Pixel(x, y) != 0 || seen[static_cast<std::size_t>(y * w + x)]) continue;
            // The box starts as the seed pixel alone, in the order left, top, right, bottom. The
            // weight starts at 0 because the seed is counted when it is popped.
            Component c{{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                         static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)},
                        0};
            std::vector<std::pair<int, int>> stack{{x, y}};
            // Pixels are marked when pushed, not when popped. Otherwise a pixel with several ink
            // neighbours could be stacked more than once and add to the weight each time.
            seen[static_cast<std::size_t>(y * w + x)] = 1;
            while (!stack.empty()) {
                auto [px, py] = stack.back();
                stack.pop_back();
                ++c.weight;
                c.box.left = std::min<std::int16_t>(c.box.left, static_cast<std::int16_t>(px));
                c.box.right = std::max<std::int16_t>(c.box.right, static_cast<std::int16_t>(px));
                c.box.bottom = std::min<std::int16_t>(c.box.bottom, static_cast<std::int16_t>(py));
                // Top is the largest row and bottom the smallest, so top >= bottom for every
                // component found here.
                c.box.top = std::max<std::int16_t>(c.box.top, static_cast<std::int16_t>(py));
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = px + dx, ny = py + dy;
                        // The bounds come first: at x = 0 the left neighbour's index y * w - 1
                        // would fall on the last column of the row before.
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                        if (bitmap.Pixel(nx, ny) != 0 || seen[static_cast<std::size_t>(ny * w + nx)])
                            continue;
                        seen[static_cast<std::size_t>(ny * w + nx)] = 1;
                        stack.push_back({nx, ny});
                    }
            }
            out.push_back(c);
        }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(CCCList, UShapeIsOneComponentWithTheSummedWeight) {
    CHDBitmap bitmap;
    DrawRows(&bitmap, {"#...#", "#...#", "#####"});
    Pool pool;
    CCCList components(&bitmap);
    ASSERT_TRUE(components.Extract(&pool.list));
    const OcrNode* line = pool.list.firstGroup->firstChild;
    ASSERT_NE(line->firstChild, nullptr);
    EXPECT_EQ(line->firstChild->next, nullptr);
    // The weight is the ink pixel count: 2 + 2 for the arms and 5 for the base.
    EXPECT_EQ(line->firstChild->weight, 9u);
    EXPECT_EQ(line->firstChild->box, (PackedRect{0, 2, 4, 0}));
    // The arm met second was returned to the pool: one node of each level in use.
    EXPECT_EQ(pool.list.inUse, 3u);
    EXPECT_EQ(line->box, (PackedRect{0, 2, 4, 0}));
}

TEST(CCCList, CornerTouchingPixelsAndRightEdgeRuns) {
    CHDBitmap bitmap;
    // The first two pixels meet only at a corner, which 8-connection joins. Rows count upwards
    // from the last string, so that pair spans rows 2 to 1.
    DrawRows(&bitmap, {"#......", ".#....#", "......#"});
    const auto got = Extracted(bitmap);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].box, (PackedRect{0, 2, 1, 1}));
    EXPECT_EQ(got[1].box, (PackedRect{6, 1, 6, 0}));  // ends at width - 1
}

TEST(CCCList, HeightZeroGivesOneEmptyLine) {
    CHDBitmap bitmap;
    ASSERT_TRUE(bitmap.Create(12, 0, 1));
    Pool pool;
    CCCList components(&bitmap);
    ASSERT_TRUE(components.Extract(&pool.list));
    const OcrNode* line = pool.list.firstGroup->firstChild;
    EXPECT_EQ(line->firstChild, nullptr);
    // With 12 columns and no rows, right is 12 - 1 = 11 and top is 0 - 1 = -1, below bottom.
    EXPECT_EQ(line->box, (PackedRect{0, -1, 11, 0}));
}

TEST(CCCList, MatchesFloodFillOnRandomPictures) {
    std::mt19937 random(7);
    for (int round = 0; round < 30; ++round) {
        const int w = 5 + static_cast<int>(random() % 60), h = 1 + static_cast<int>(random() % 25);
        // The ink share cycles through 0.2, 0.3, 0.4, 0.5 and 0.6, six rounds each.
        const double density = 0.2 + 0.1 * (round % 5);
        CHDBitmap bitmap;
        ASSERT_TRUE(bitmap.Create(w, h, 1));
        // Ink is 0, so filling with ones makes the picture white before the ink is drawn.
        std::memset(bitmap.bits(), 0xFF, bitmap.ImageSize());
        std::bernoulli_distribution ink(density);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (ink(random)) bitmap.SetPixel(x, y, 0);
        EXPECT_EQ(Extracted(bitmap), FloodFilled(bitmap)) << "round " << round << " " << w << "x" << h;
    }
}

}  // namespace
