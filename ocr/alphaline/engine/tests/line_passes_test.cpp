// Joining broken glyphs before classification and word spaces after it.
#include <gtest/gtest.h>

#include <vector>

#include "alphaline/class_tables.h"
#include "alphaline/components.h"
#include "alphaline/line_passes.h"
#include "line_image.h"

namespace alphaline {
namespace {

TEST(JoinComponentParts, DotOfAnIJoinsItsStem) {
    // Stem rows 2-21, dot rows 24-27: two empty rows between them.
    LineImage image(40, 32);
    image.fill(10, 2, 13, 21);
    image.fill(10, 24, 13, 27);
    image.fill(20, 2, 33, 21);  // a neighbour that sets the character size
    ComponentPool pool;
    ASSERT_TRUE(InitComponentPool(&pool, 100, 50));
    std::vector<std::uint16_t> labels(40 * 32);
    ASSERT_TRUE(ExtractComponents(&pool, labels.data(), image.image()));
    ComponentRecord* g = LineGroup(&pool);
    g->xMin = g->yMin = 32767;
    SortComponentsByX(&pool, g);
    JoinComponentParts(g, &pool, false, labels.data(), 40, 14, 20, 3);
    ComponentRecord* i = g->firstChild;
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->yMin, 2);
    EXPECT_EQ(i->yMax, 27);
    EXPECT_EQ(i->joined, 1);
    EXPECT_EQ(labels[25 * 40 + 11], labels[5 * 40 + 11]);
    ASSERT_NE(i->next, nullptr);
    EXPECT_EQ(i->next->next, nullptr);
    FreeComponentPool(&pool);
}

// A build's join run before the small pieces go: the piece under the first letter takes its letter's label.
void joinPieceUnderFirstLetter(ComponentPool* pool, ComponentRecord* group, std::uint16_t* labels,
                               int imageWidth, int, int) {
    ComponentRecord* letter = group->firstChild;
    for (ComponentRecord* c = letter ? letter->next : nullptr; c; c = c->next) {
        if (c->yMax >= letter->yMin) continue;
        for (int y = c->yMin; y <= c->yMax; ++y)
            for (int x = c->xMin; x <= c->xMax; ++x) {
                std::uint16_t& v = labels[static_cast<std::size_t>(y) * imageWidth + x];
                if (v == static_cast<std::uint16_t>(c->label)) v = static_cast<std::uint16_t>(letter->label);
            }
        letter->yMin = c->yMin;
        letter->pixelCount += c->pixelCount;
        DeleteComponent(pool, c);
        return;
    }
}

TEST(JoinComponentParts, ABuildJoinsAPieceBeforeTheSmallPiecesGo) {
    // A 2 x 2 dot four empty rows under a letter (rows 10-29): too far below for the pair tests and, at 4
    // pixels without a neighbour on its rows, one of the small pieces the pass drops.
    for (const bool withJoin : {false, true}) {
        LineImage image(40, 32);
        image.fill(8, 10, 17, 29);
        image.fill(12, 4, 13, 5);
        image.fill(22, 10, 31, 29);
        ComponentPool pool;
        ASSERT_TRUE(InitComponentPool(&pool, 100, 50));
        std::vector<std::uint16_t> labels(40 * 32);
        ASSERT_TRUE(ExtractComponents(&pool, labels.data(), image.image()));
        ComponentRecord* g = LineGroup(&pool);
        g->xMin = g->yMin = 32767;
        SortComponentsByX(&pool, g);
        JoinOptions options;
        if (withJoin) options.beforeSmallPiecesGo = &joinPieceUnderFirstLetter;
        JoinComponentParts(g, &pool, false, labels.data(), 40, 10, 20, 3, options);
        std::vector<int> bottoms;
        for (const ComponentRecord* c = g->firstChild; c; c = c->next)
            bottoms.push_back(c->yMin);
        EXPECT_EQ(bottoms, withJoin ? (std::vector<int>{4, 10}) : (std::vector<int>{10, 10}));
        EXPECT_EQ(labels[4 * 40 + 12] == labels[20 * 40 + 12], withJoin);
        FreeComponentPool(&pool);
    }
}

TEST(InsertWordSpaces, OneSpaceInTheWideGap) {
    // Gaps 2, 2, 3, 2, 12, 2, 3 between eight letters of width 8, W = 10, not italic.
    const int gaps[] = {2, 2, 3, 2, 12, 2, 3};
    ComponentPool pool;
    ASSERT_TRUE(InitComponentPool(&pool, 100, 50));
    ComponentRecord* line = AddLine(&pool, nullptr, nullptr, Box{});
    ComponentRecord* g = AddGroup(&pool, line, nullptr, nullptr, Box{});
    ComponentRecord* last = nullptr;
    int x = 0;
    for (int i = 0; i < 8; ++i) {
        last = AddComponent(&pool, g, last, nullptr,
                            Box{static_cast<std::int16_t>(x), 20, static_cast<std::int16_t>(x + 7), 0});
        last->candidateCount = 1;
        last->candidates[0] = 0;  // a
        last->distances[0] = 500;
        if (i < 7) x += 8 + gaps[i];
    }
    g->xMin = g->yMin = 32767;
    SortComponentsByX(&pool, g);
    LineRecognizerState state;
    LineRecognitionContext context;
    context.profile = &EnglishProfile();
    context.state = &state;
    ASSERT_EQ(InsertWordSpaces(&context, g, &pool, 10, 0), 1);
    int spaces = 0, before = 0;
    for (ComponentRecord* c = g->firstChild; c; c = c->next) {
        if (c->space) {
            ++spaces;
            EXPECT_EQ(before, 5);
            EXPECT_EQ(c->width(), 12);
        }
        ++before;
    }
    EXPECT_EQ(spaces, 1);
    FreeComponentPool(&pool);
}

}  // namespace
}  // namespace alphaline
