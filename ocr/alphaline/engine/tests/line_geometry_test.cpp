// Character size and zone flags.
#include <gtest/gtest.h>

#include <vector>

#include "alphaline/class_tables.h"
#include "alphaline/components.h"
#include "alphaline/line_geometry.h"

namespace alphaline {
namespace {

// Checks the character size measured over a group of component boxes, and the zone flags used to
// judge small marks and classes. The builder gives each case its own pool with one line and one
// group, and add() appends boxes at the tail, so a group is filled before it is measured. The zone
// tests need no pool and pass boxes or class numbers directly.
struct Line {
    ComponentPool pool;
    ComponentRecord* group = nullptr;
    Line() {
        InitComponentPool(&pool, 100, 50);
        ComponentRecord* line = AddLine(&pool, nullptr, nullptr, Box{});
        group = AddGroup(&pool, line, nullptr, nullptr, Box{});
    }
    ~Line() { FreeComponentPool(&pool); }
    ComponentRecord* add(int x0, int y0, int x1, int y1) {
        ComponentRecord* last = group->firstChild;
        while (last && last->next)
            last = last->next;
        return AddComponent(&pool, group, last, nullptr,
                            Box{static_cast<std::int16_t>(x0), static_cast<std::int16_t>(y1),
                                static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y0)});
    }
};

TEST(MeasureCharacterSize, MeansOfTheTypicalHeights) {
    struct Case {
        std::vector<int> heights;
        // Expected mean height, cut to a whole number, with the 3-row speck left out: (30 + 30 +
        // 31 + 90) / 4 = 45.25 gives 45, and 151 / 4 = 37.75 gives 37.
        int H;
    } cases[] = {{{30, 30, 31, 3, 90}, 45}, {{30, 30, 31, 3, 60}, 37}};
    for (const Case& c : cases) {
        Line line;
        int x = 0;
        for (int h : c.heights) {
            line.add(x, 0, x + 9, h - 1);
            x += 20;
        }
        std::uint16_t W = 0, H = 0;
        MeasureCharacterSize(line.group, &W, &H);
        EXPECT_EQ(H, c.H);
    }
}

TEST(ZoneFlagsAgainstLines, RaisedAndLowMarks) {
    const Profile& p = EnglishProfile();
    ZoneLines lines{60, 50, 30, 22};
    // Rows 52 to 56 lie between the lines at 60 and 50, while rows 29 to 33 straddle the one at
    // 30. Both results share 0x10; 0x80 or 0x100 tells them apart.
    EXPECT_EQ(ZoneFlagsAgainstLines(p, Box{0, 56, 2, 52}, lines, 20, 30, 0), 0x90);
    EXPECT_EQ(ZoneFlagsAgainstLines(p, Box{0, 33, 2, 29}, lines, 20, 30, 0), 0x110);
}

TEST(ClassFitsZoneFlags, ShapesAgainstZones) {
    const Profile& p = EnglishProfile();
    EXPECT_TRUE(ClassFitsZoneFlags(p, 7, kTopZone));            // h reaches the top zone
    EXPECT_FALSE(ClassFitsZoneFlags(p, 0, kTopZone));           // a does not
    EXPECT_TRUE(ClassFitsZoneFlags(p, 89, kTinyMark | kLow));   // full stop
    EXPECT_FALSE(ClassFitsZoneFlags(p, 84, kTinyMark | kLow));  // apostrophe is raised
    EXPECT_TRUE(ClassFitsZoneFlags(p, 0, 0));
}

}  // namespace
}  // namespace alphaline
