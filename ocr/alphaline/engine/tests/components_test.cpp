// Labelling, the component-count check and hole filling.
#include <gtest/gtest.h>

#include <vector>

#include "alphaline/components.h"
#include "line_image.h"

namespace alphaline {
namespace {

TEST(ComponentCount, CrowdedLinesAreCleaned) {
    // 96 columns: 11 components give 1 (5 x 96 = 480 < 528), 10 give 0.
    for (int count : {10, 11}) {
        LineImage image(96, 10);
        for (int i = 0; i < count - 1; ++i)
            image.fill(i * 8, 2, i * 8 + 3, 7);
        image.fill(92, 2, 95, 7);  // the last one ends the line at column 95
        ComponentPool pool;
        ASSERT_TRUE(InitComponentPool(&pool, 100, 50));
        std::vector<std::uint16_t> labels(96 * 10);
        ASSERT_TRUE(ExtractComponents(&pool, labels.data(), image.image()));
        ComponentRecord* g = LineGroup(&pool);
        g->xMin = 0;
        g->xMax = 95;
        EXPECT_EQ(CheckComponentCount(g), count == 11 ? 1 : 0) << count;
        FreeComponentPool(&pool);
    }
}

TEST(Labelling, DiagonalPixelsAndJoinedArmsAreOneComponent) {
    LineImage image(20, 10);
    image.set(5, 2);
    image.set(6, 3);
    // An arch: two arms from row 1 joined by a bar on row 6.
    image.fill(10, 1, 10, 6);
    image.fill(14, 1, 14, 6);
    image.fill(10, 6, 14, 6);
    ComponentPool pool;
    ASSERT_TRUE(InitComponentPool(&pool, 100, 50));
    std::vector<std::uint16_t> labels(20 * 10);
    ASSERT_TRUE(ExtractComponents(&pool, labels.data(), image.image()));
    ComponentRecord* g = LineGroup(&pool);
    ASSERT_NE(g->firstChild, nullptr);
    ComponentRecord* a = g->firstChild;
    ComponentRecord* b = a->next;
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->next, nullptr);
    EXPECT_EQ(pool.components, 2u);
    // The arch starts on row 1 as two arms, before the diagonal pair; the left arm's label survives.
    EXPECT_EQ(a->pixelCount, 15u);
    EXPECT_EQ(b->pixelCount, 2u);
    EXPECT_EQ(a->label, 1u);
    EXPECT_EQ(labels[1 * 20 + 14], 1);
    EXPECT_EQ(labels[6 * 20 + 12], 1);
    EXPECT_EQ(b->label, 3u);
    FreeComponentPool(&pool);
}

TEST(Labelling, NoInkGivesNoLine) {
    LineImage image(13, 4);
    ComponentPool pool;
    ASSERT_TRUE(InitComponentPool(&pool, 100, 50));
    std::vector<std::uint16_t> labels(13 * 4);
    EXPECT_FALSE(ExtractComponents(&pool, labels.data(), image.image()));
    EXPECT_EQ(FirstLineRecord(&pool), nullptr);
    FreeComponentPool(&pool);
}

TEST(FillInkHoles, FiveNeighboursMakeInk) {
    // Row length 4, 3 x 3 inner test: the centre with 5 ink neighbours becomes ink, with 4 it stays.
    for (int neighbours : {4, 5}) {
        std::vector<std::uint8_t> b(4 * 3, 1);
        int placed = 0;
        for (int i : {0, 1, 2, 4, 6, 8, 9, 10})
            if (placed < neighbours && i != 5) {
                b[i] = 0;
                ++placed;
            }
        FillInkHoles(b.data(), 3, 3, 4);
        EXPECT_EQ(b[5] == 0, neighbours == 5);
    }
}

}  // namespace
}  // namespace alphaline
