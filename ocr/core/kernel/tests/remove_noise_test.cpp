// Noise removal passes.
#include "ocrcore/remove_noise.h"

#include <gtest/gtest.h>

#include "kernel_fixtures.h"

namespace {

using kerneltest::Boxes;
using kerneltest::Pool;
using ocr::CRemoveNoiseFilter;
using ocr::PackedRect;

TEST(RemoveNoise, RemoveBySizeDropsLongRulesAndSpecks) {
    struct Case {
        PackedRect box;
        bool stays;
    };
    const Case cases[] = {
        {{0, 0, 19, 0}, false},     // 20 x 1 rule
        {{0, 0, 199, 0}, false},    // 200 x 1 rule
        {{0, 5, 0, 0}, true},       // 1 x 6: higher than the limit, not 20 times its width
        {{0, 1, 1, 0}, false},      // 2 x 2 speck
        {{0, 1, 2, 0}, true},       // 3 x 2
        {{0, 30, 18, 0}, true},     // a letter
        {{0, 400, 400, 0}, false},  // a 401 x 401 blob
    };
    for (const Case& c : cases) {
        Pool pool;
        pool.Line(pool.Group(), {c.box});
        CRemoveNoiseFilter filter(500, 500);
        filter.RemoveBySize(&pool.list, 2, 2);
        const bool stays = pool.list.firstGroup != nullptr;
        EXPECT_EQ(stays, c.stays) << c.box.left << "," << c.box.top << "," << c.box.right << ","
                                  << c.box.bottom;
        if (!stays) {
            EXPECT_EQ(pool.list.inUse, 0u);  // the emptied line and group went back too
        }
    }
}

TEST(RemoveNoise, FilterRaisesTheLimitWhileTheListIsCrowded) {
    Pool pool;
    ocr::OcrNode* group = pool.Group();
    std::vector<PackedRect> boxes;
    for (int i = 0; i < 600; ++i)
        boxes.push_back(
            PackedRect{static_cast<std::int16_t>(4 * i), 1, static_cast<std::int16_t>(4 * i + 2), 0});
    pool.Line(group, boxes);  // 600 specks of 3 x 2: more nodes in use than the chunk of 500
    CRemoveNoiseFilter filter(3000, 100);
    filter.Filter(&pool.list);
    EXPECT_EQ(pool.list.firstGroup, nullptr);

    Pool few;
    few.Line(few.Group(), {PackedRect{0, 1, 2, 0}, PackedRect{10, 1, 11, 0}});
    filter.Filter(&few.list);
    ASSERT_NE(few.list.firstGroup, nullptr);
    EXPECT_EQ(Boxes(few.list.firstGroup->firstChild), (std::vector<PackedRect>{{0, 1, 2, 0}}));
}

TEST(RemoveNoise, FullHeightBarsGoOnlyNearTheSides) {
    const int w = 200, h = 40;
    for (int left : {5, 100, 190}) {
        Pool pool;
        pool.Line(pool.Group(), {PackedRect{20, 20, 35, 5}, PackedRect{40, 22, 55, 6},
                                 PackedRect{static_cast<std::int16_t>(left), h - 1,
                                            static_cast<std::int16_t>(left + 3), 0}});
        CRemoveNoiseFilter filter(w, h);
        filter.RemoveNoiseBySize(&pool.list);
        const auto boxes = Boxes(pool.list.firstGroup->firstChild);
        EXPECT_EQ(boxes.size(), left == 100 ? 3u : 2u) << left;
    }
}

TEST(RemoveNoise, ALineOfSpecksGoesAsAWhole) {
    Pool pool;
    pool.Line(pool.Group(), {PackedRect{0, 1, 1, 0}, PackedRect{5, 1, 6, 0}});
    pool.Line(pool.list.firstGroup, {PackedRect{0, 30, 20, 10}});
    CRemoveNoiseFilter filter(100, 40);
    filter.RemoveNoiseBySize(&pool.list);
    EXPECT_EQ(kerneltest::Lines(pool.list), 1);
    EXPECT_EQ(Boxes(pool.list.firstGroup->firstChild), (std::vector<PackedRect>{{0, 30, 20, 10}}));
}

TEST(RemoveNoise, ThaiSpeckLimitStartsAtFiveWithManySmallParts) {
    Pool pool;
    std::vector<PackedRect> boxes;
    for (int i = 0; i < 11; ++i)  // 4 x 4 parts: small, not specks
        boxes.push_back(
            PackedRect{static_cast<std::int16_t>(10 * i), 3, static_cast<std::int16_t>(10 * i + 3), 0});
    boxes.push_back(PackedRect{200, 30, 215, 5});
    pool.Line(pool.Group(), boxes);
    CRemoveNoiseFilter filter(300, 40);
    filter.RemoveNoiseBySizeThai(&pool.list);
    EXPECT_EQ(Boxes(pool.list.firstGroup->firstChild), (std::vector<PackedRect>{{200, 30, 215, 5}}));
}

}  // namespace
