// Body shape descriptors: stroke flags, aspect and the two-stroke crossings.
#include <gtest/gtest.h>

#include "alphaline_arabic/script_passes.h"
#include "arabic_fixture.h"

namespace alphaline::arabic::testing {
namespace {

// Checks body descriptors on two kinds of input: records placed by hand with flat column profiles,
// where box, join form and baseline are the only things that vary, and bitmaps drawn as text,
// where strokes are counted in the ink. Rows count upward, so a body's top is the larger number.
// Each test sets up its line with emptyLine or draw before it takes records from it.
class ShapeDescriptorsTest : public ArabicLineTest {
  protected:
    // A body on baseline row 10 whose columns reach from `bottom` to `top`.
    ComponentRecord* column(int left, int width, int top, int bottom, std::uint8_t form = kIsolated) {
        ComponentRecord* r = place(left, top, left + width - 1, bottom);
        // The three column arrays are written right after this, so they must exist first; they are
        // indexed from the body's left edge, not the line's.
        EXPECT_TRUE(EnsureColumnArrays(r, true));
        for (int k = 0; k < width; ++k) {
            Ar(r).topProfile[k] = static_cast<std::uint16_t>(top);
            Ar(r).bottomProfile[k] = static_cast<std::uint16_t>(bottom);
            Ar(r).baselineRow[k] = 10;
        }
        Ar(r).joinForm = form;
        return r;
    }
};

TEST_F(ShapeDescriptorsTest, StrokeFlagsAndAspect) {
    emptyLine(100, 40);
    ComponentRecord* square = column(0, 10, 19, 10);  // 10 x 10
    ComponentRecord* narrow = column(20, 4, 21, 10);  // three times as high, no ascender
    ComponentRecord* tall = column(30, 4, 35, 10);    // 25 above the baseline
    ComponentRecord* deep = column(40, 20, 14, 2);    // 8 below
    // Reaches as far down as `deep`, 10 - 2 = 8 rows, but the initial form keeps the descender
    // flag off.
    ComponentRecord* deepInitial = column(60, 10, 14, 2, kInitial);
    DescribeBodyShapes(line_, labels_, 3, 20);
    EXPECT_EQ(Ar(square).shapeClass, 1);
    EXPECT_EQ(Ar(narrow).shapeClass, 1);
    EXPECT_EQ(Ar(narrow).strokeFlags, 0);
    EXPECT_EQ(Ar(tall).strokeFlags, 2);
    EXPECT_EQ(Ar(tall).shapeClass, 2);
    EXPECT_EQ(Ar(deep).strokeFlags, 1);
    EXPECT_EQ(Ar(deep).shapeClass, 0);
    EXPECT_EQ(Ar(deepInitial).strokeFlags, 0);
    EXPECT_EQ(Ar(square).meanBaseline, 10);
}

TEST_F(ShapeDescriptorsTest, RingCrossesTwoStrokesInRowsAndColumnsButACrackDoesNot) {
    draw({
        "..######..",
        ".########.",
        "##......##",
        "##......##",
        "##......##",
        "##......##",
        ".########.",
        "..######..",
    });
    ComponentRecord* ring = line_->firstChild;
    ASSERT_EQ(ring->next, nullptr);
    // Only the four middle rows have two separate strokes; the rows above and below them are
    // single runs.
    EXPECT_EQ(CountCrossingLines(ring, labels_, ring->box(), 0, 2), 4);
    // Columns 2 to 7 meet the top and bottom arcs with four blank rows between; columns 0, 1, 8
    // and 9 are unbroken.
    EXPECT_EQ(CountCrossingLines(ring, labels_, ring->box(), 1, 2), 6);
    EXPECT_EQ(CountCrossingLines(ring, labels_, ring->box(), 0, 3), 0);
    draw({
        "##########",
        "####.#####",
    });
    ComponentRecord* bar = line_->firstChild;
    ASSERT_EQ(bar->next, nullptr);
    // The box takes only the lower row, whose one-column gap at column 4 does not part it into two
    // strokes.
    EXPECT_EQ(CountCrossingLines(bar, labels_, Box{0, 0, 9, 0}, 0, 2), 0);
}

}  // namespace
}  // namespace alphaline::arabic::testing
