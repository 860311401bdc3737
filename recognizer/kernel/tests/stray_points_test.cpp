// Stray-point removal: spikes and tiny clusters move back into line, smooth strokes and long far parts
// stay, and the list keeps its layout.
#include <gtest/gtest.h>

#include "lines_fixture.h"

namespace hwrtest {
namespace {

// Ten points of 5-unit steps to the right, the fifth thrown 400 units up.
Stroke spiked() {
    Stroke s;
    for (int i = 0; i < 10; ++i)
        s.push_back({static_cast<int16_t>(100 + 5 * i), 500});
    s[4].y = 100;
    return s;
}

TEST(StrayPoints, ASpikeMovesBackIntoLine) {
    for (const int method : {0, 1}) {
        std::vector<point_type> list = page_list({spiked(), line_stroke(100, 600, 300, 600, 5)});
        const std::vector<point_type> before = list;
        EXPECT_EQ(QZHWRRemoveFlyPointM(list.data(), static_cast<int16_t>(method)), 1) << method;
        EXPECT_EQ(list[4].y, 500) << method;  // in line with the two points before it, a step beyond
        EXPECT_GT(list[4].x, 115) << method;
        EXPECT_LT(list[4].x, 125) << method;
        EXPECT_EQ(list.size(), before.size());
        for (size_t i = 5; i < list.size(); ++i)
            EXPECT_EQ(list[i].x == before[i].x && list[i].y == before[i].y, true) << method << " " << i;
    }
}

TEST(StrayPoints, WhatStaysAsItIs) {
    // Method 2 is no method: nothing changes and nothing is counted.
    std::vector<point_type> list = page_list({spiked()});
    EXPECT_EQ(QZHWRRemoveFlyPointM(list.data(), 2), 0);
    EXPECT_EQ(list[4].y, 100);
    EXPECT_EQ(QZHWRRemoveFlyPointM_eng(list.data(), 2), 0);
    // A smooth stroke of even steps.
    std::vector<point_type> smooth = page_list({line_stroke(0, 0, 400, 300, 6)});
    const std::vector<point_type> copy = smooth;
    EXPECT_EQ(QZHWRRemoveFlyPointM(smooth.data(), 1), 0);
    for (size_t i = 0; i < smooth.size(); ++i)
        EXPECT_TRUE(smooth[i].x == copy[i].x && smooth[i].y == copy[i].y);
    // Strokes of two points are left alone; a list ended by (-2, -2) is read to its end.
    std::vector<point_type> shortOnes = {{0, 0},    {500, 500}, {-1, -1}, {10, 10},
                                         {900, 10}, {-1, -1},   {-2, -2}};
    EXPECT_EQ(QZHWRRemoveFlyPoint(shortOnes.data()), 0);
    EXPECT_EQ(shortOnes[1].x, 500);
}

TEST(StrayPoints, ATinyClusterBeforeALongJumpIsPulledOntoTheLine) {
    // A dot of 2-unit steps, one jump of about 360, then the stroke proper in 8-unit steps (method 0).
    Stroke s = {{100, 100}, {102, 100}, {104, 101}};
    for (int i = 0; i < 20; ++i)
        s.push_back({static_cast<int16_t>(400 + 8 * i), static_cast<int16_t>(300 + 8 * i)});
    p::RemoveStrokeFlyPoint(s.data(), static_cast<int>(s.size()));
    // The dot now lies on the stroke's line, short of its first point.
    for (int i = 0; i < 3; ++i) {
        EXPECT_GT(s[i].x, 350) << i;
        EXPECT_LT(s[i].x, 400) << i;
        EXPECT_EQ(s[i].x - s[i].y, 100) << i;
    }
}

TEST(StrayPoints, SixFarPointsStayUnmoved) {
    // Method 1: a run of more than four points far from the stroke is a part of it, not noise.
    Stroke s;
    for (int i = 0; i < 8; ++i)
        s.push_back({static_cast<int16_t>(100 + 4 * i), 100});
    for (int i = 0; i < 6; ++i)
        s.push_back({static_cast<int16_t>(600 + 4 * i), 400});
    for (int i = 0; i < 8; ++i)
        s.push_back({static_cast<int16_t>(132 + 4 * i), 100});
    const Stroke copy = s;
    p::RemoveStrokeFlyPoint1(s.data(), static_cast<int>(s.size()));
    for (int i = 8; i < 14; ++i)
        EXPECT_TRUE(s[i].x == copy[i].x && s[i].y == copy[i].y) << i;
}

}  // namespace
}  // namespace hwrtest
