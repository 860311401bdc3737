// Point distance and the straight-stroke test, in both kernel builds.
#include <gtest/gtest.h>

#include <vector>

#include "beautify/stroke_measures.h"

// The English build's copies (the header declares the plain build's here).
namespace hwr::eng {
int16_t Euclidean_Distance(int x1, int x2, int y1, int y2);
int16_t DetectLine(const point_type* points, const point_type* first, const point_type* last);
}  // namespace hwr::eng

namespace {

struct Build {
    const char* name;
    int16_t (*distance)(int, int, int, int);
    int16_t (*detect)(const point_type*, const point_type*, const point_type*);
};
const Build kBuilds[] = {
    {"plain", hwr::plain::Euclidean_Distance, hwr::plain::DetectLine},
    {"eng", hwr::eng::Euclidean_Distance, hwr::eng::DetectLine},
};

using Points = std::vector<point_type>;

TEST(StrokeMeasures, DistanceTakesBothXThenBothY) {
    struct Case {
        int x1, x2, y1, y2, want;
    };
    const Case cases[] = {
        {0, 3, 0, 4, 5},          // (0,0) to (3,4)
        {10, 10, 7, 7, 0},        // one point twice
        {0, 1, 0, 1, 1},          // 1.414 truncates
        {5, 0, 9, 0, 10},         // 10.29 truncates, either direction
        {0, 30000, 0, 0, 30000},  // long distances do not wrap before the root
        {-100, 200, 50, -350, 500},
    };
    for (const Build& b : kBuilds)
        for (const Case& c : cases)
            EXPECT_EQ(b.distance(c.x1, c.x2, c.y1, c.y2), c.want)
                << b.name << " (" << c.x1 << "," << c.y1 << ")-(" << c.x2 << "," << c.y2 << ")";
}

TEST(StrokeMeasures, DetectLineOnWholeStrokes) {
    struct Case {
        const char* what;
        Points stroke;  // ended by its end mark; the test runs from the first to the last point before it
        int want;
    };
    const std::vector<Case> cases = {
        {"three level points", {{0, 0}, {50, 0}, {100, 0}, {-1, -1}}, 1},
        {"a slanted straight stroke", {{10, 10}, {40, 50}, {70, 90}, {100, 130}, {-1, 0}}, 1},
        {"a gentle bend stays a line", {{0, 0}, {50, 20}, {100, 0}, {-1, -1}}, 1},
        {"a right angle is no line", {{0, 0}, {100, 0}, {100, 100}, {-1, -1}}, 0},
        {"a hook back is no line", {{0, 0}, {100, 0}, {60, 10}, {-1, -1}}, 0},
        // Ends level within 1:300: straight whatever the path between them.
        {"a level zigzag", {{0, 0}, {25, 60}, {50, 0}, {75, 60}, {400, 1}, {-1, -1}}, 1},
        {"a plumb zigzag", {{0, 0}, {60, 25}, {0, 50}, {60, 75}, {0, 400}, {-1, -1}}, 1},
        {"a zigzag whose ends are not level", {{0, 0}, {25, 60}, {50, 0}, {75, 60}, {100, 10}, {-1, -1}}, 0},
        {"a closed loop", {{0, 0}, {100, 0}, {100, 100}, {0, 0}, {-1, -1}}, 0},
    };
    for (const Build& b : kBuilds)
        for (const Case& c : cases) {
            const Points& p = c.stroke;
            EXPECT_EQ(b.detect(p.data(), &p.front(), &p[p.size() - 2]), c.want) << b.name << ": " << c.what;
        }
}

TEST(StrokeMeasures, DetectLineOnPartsAndEdges) {
    for (const Build& b : kBuilds) {
        SCOPED_TRACE(b.name);
        // Straight from the start to the corner, not beyond it.
        const Points corner = {{0, 0}, {50, 0}, {100, 0}, {100, 100}, {-1, -1}};
        EXPECT_EQ(b.detect(corner.data(), &corner[0], &corner[2]), 1);
        EXPECT_EQ(b.detect(corner.data(), &corner[1], &corner[3]), 0);
        EXPECT_EQ(b.detect(corner.data(), &corner[2], &corner[3]), 1);
        // One entry as both ends; no points; an end mark as the first point.
        EXPECT_EQ(b.detect(corner.data(), &corner[1], &corner[1]), 0);
        EXPECT_EQ(b.detect(nullptr, nullptr, nullptr), 0);
        EXPECT_EQ(b.detect(corner.data(), &corner[4], &corner[3]), 0);
        // The walk ends at the first point equal to the last one: a detour after it is not counted.
        const Points back = {{0, 0}, {100, 0}, {100, 300}, {100, 0}, {-1, -1}};
        EXPECT_EQ(b.detect(back.data(), &back[0], &back[3]), 1);
        // The end mark as the last point: the walk stops there, the chord runs to (-1,-1).
        const Points level = {{0, 0}, {100, 0}, {200, 0}, {-1, -1}};
        EXPECT_EQ(b.detect(level.data(), &level[0], &level[3]), 0);
        const Points near = {{1, 1}, {0, 0}, {-1, -1}};
        EXPECT_EQ(b.detect(near.data(), &near[0], &near[2]), 1);
        // A last point that is never reached: the walk stops at the stroke's end mark.
        const Points other = {{0, 0}, {100, 0}, {200, 0}, {-1, -1}, {500, 500}, {-2, -2}};
        EXPECT_EQ(b.detect(other.data(), &other[0], &other[4]), 0);
        // All points of the part on one spot: no line.
        const Points dot = {{7, 7}, {7, 7}, {7, 7}, {-1, -1}};
        EXPECT_EQ(b.detect(dot.data(), &dot[0], &dot[2]), 0);
        // A long straight stroke whose path exceeds the 16-bit range is still straight.
        Points longStroke;
        for (int i = 0; i <= 10; ++i)
            longStroke.push_back({static_cast<int16_t>(i * 3200), static_cast<int16_t>(i * 3000)});
        longStroke.push_back({-1, -1});
        EXPECT_EQ(b.detect(longStroke.data(), &longStroke[0], &longStroke[10]), 1);
    }
}

}  // namespace
