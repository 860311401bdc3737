/*
 * Checks the helpers that ink passes through: strokes written as a JSON line and read back by the
 * separate inklines reader, code points turned to UTF-8 and back, and strokes resampled and
 * measured for turning direction.
 */
#include "hwrdata/ink.h"

#include <gtest/gtest.h>

#include "inklines/ink_line.h"

namespace hwrdata {
namespace {

// The empty middle stroke has to survive both ways, as dropping it would shift the strokes after
// it.
TEST(InkJson, RoundTripsStrokesAndKeepsExtraMembers) {
    const IntInk ink{{{1, 2}, {3, 4}}, {}, {{5, 6}}};
    const std::string line = inkToJsonLine(ink, {{"expected", "\xE5\xAD\x97"}});
    EXPECT_EQ(line, R"({"strokes":[[[1,2],[3,4]],[],[[5,6]]],"expected":"字"})");
    std::string error;
    const auto back = inklines::readInkLine(line, inklines::InkCoordinates{true}, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, (inklines::InkStrokes{{{1, 2}, {3, 4}}, {}, {{5, 6}}}));
}

TEST(Utf8, EncodesAndDecodesSingleCodePoints) {
    // One code point for each UTF-8 length, from one byte to four.
    for (char32_t cp : {U'a', U'\u00E9', U'\u5B57', U'\U00020021'})
        EXPECT_EQ(singleCodePoint(utf8(cp)), cp);
    EXPECT_FALSE(singleCodePoint("ab"));
    EXPECT_FALSE(singleCodePoint("\xC0\xAF"));          // overlong '/'
    EXPECT_FALSE(singleCodePoint("\xE5\xAD"));          // cut short
    EXPECT_FALSE(singleCodePoint("\xF4\x90\x80\x80"));  // past U+10FFFF
}

TEST(Geometry, ResamplesEvenlyAndKeepsEnds) {
    const Stroke s{{0, 0}, {10, 0}, {10, 10}};
    const Stroke r = resampleByLength(s, 5);
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r.front(), s.front());
    EXPECT_EQ(r.back(), s.back());
    // The path is 20 long, so five points lie 5 apart and the third, at 10, falls on the corner.
    EXPECT_NEAR(r[2].x, 10, 1e-9);
    EXPECT_NEAR(r[2].y, 0, 1e-9);
    // A lone point has no length to divide, so it comes back once, not five times.
    EXPECT_EQ(resampleByLength({{3, 3}}, 5), (Stroke{{3, 3}}));
}

TEST(Geometry, SignedAreaTellsScreenDirection) {
    // Top, then left, bottom, right: anticlockwise as seen on a y-down screen.
    const Stroke anticlockwise{{0, -1}, {-1, 0}, {0, 1}, {1, 0}};
    // The shoelace terms x1*y2 - x2*y1 are -1 for each of the four sides; walking the points
    // backwards flips every sign.
    EXPECT_LT(signedArea(anticlockwise), 0);
    EXPECT_GT(signedArea(Stroke(anticlockwise.rbegin(), anticlockwise.rend())), 0);
}

}  // namespace
}  // namespace hwrdata
