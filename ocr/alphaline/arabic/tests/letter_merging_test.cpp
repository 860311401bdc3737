// Letter merging, quotation marks and the glyph bitmaps.
#include <gtest/gtest.h>

#include "alphaline_arabic/script_passes.h"
#include "arabic_fixture.h"

namespace alphaline::arabic::testing {
namespace {

// Builds small lines by hand and runs the merging, quotation mark and glyph passes on them
// directly, checking the surviving records and their changed fields. Each test sizes a line first,
// paints labels only where the pixels matter, then places records. A painted body must carry the
// label its pixels were painted with, because the two are set separately.
class LetterMergingTest : public ArabicLineTest {
  protected:
    // Both bounds are inclusive and rows count upwards, so a top below bottom paints nothing.
    void paint(int left, int top, int right, int bottom, std::uint16_t label) {
        for (int y = bottom; y <= top; ++y)
            for (int x = left; x <= right; ++x)
                labels_.at(x, y) = label;
    }
    ComponentRecord* body(int left, int top, int right, int bottom, std::uint8_t form, std::uint32_t label) {
        ComponentRecord* r = place(left, top, right, bottom);
        Ar(r).joinForm = form;
        r->label = label;
        return r;
    }
};

// The final piece on the left and the initial one on its right meet at their joined sides, so the
// merged body is isolated. The gap and b leave the line, b's dot moves to a, and pixel (15, 5),
// painted 2, becomes 1.
TEST_F(LetterMergingTest, MergingTakesTheBodiesMarksAndPixels) {
    emptyLine(40, 20);
    paint(0, 8, 9, 2, 1);
    paint(12, 10, 20, 0, 2);
    ComponentRecord* a = body(0, 8, 9, 2, kFinal, 1);
    ComponentRecord* gap = place(9, 10, 12, 0, 0);
    gap->space = 1;
    ComponentRecord* dot = place(14, 13, 15, 12, 0);
    ComponentRecord* b = body(12, 10, 20, 0, kInitial, 2);
    Ar(b).nextMark = dot;
    Ar(b).markCount = 1;
    Ar(b).loopHint = 1;
    Ar(a).shapeClass = 2;
    MergeBodies(&pool_, line_, labels_, a, b);
    EXPECT_EQ(members(), (std::vector<ComponentRecord*>{a, dot}));
    EXPECT_EQ(a->xMin, 0);
    EXPECT_EQ(a->xMax, 20);
    EXPECT_EQ(a->yMax, 10);
    EXPECT_EQ(a->yMin, 0);
    EXPECT_EQ(Ar(a).pieceCount, 2);
    EXPECT_EQ(Ar(a).markCount, 1);
    EXPECT_EQ(Ar(a).nextMark, dot);
    EXPECT_EQ(Ar(a).joinForm, kIsolated);
    EXPECT_EQ(Ar(a).loopHint, 1);
    EXPECT_EQ(Ar(a).shapeClass, 0);
    EXPECT_EQ(labels_.at(15, 5), 1);
}

// Only columns 12 and 13 lie between the first two strokes, so they merge into one record; the
// stroke at 40 stays single and gets the other class.
TEST_F(LetterMergingTest, RaisedStrokesBecomeQuotationMarks) {
    emptyLine(60, 20);
    ComponentRecord* first = body(10, 14, 11, 10, kIsolated, 1);
    ComponentRecord* gap = place(11, 14, 14, 10, 0);
    gap->space = 1;
    ComponentRecord* second = body(14, 14, 15, 10, kIsolated, 2);
    ComponentRecord* single = body(40, 14, 41, 10, kIsolated, 3);
    for (ComponentRecord* r : {first, second, single})
        Ar(r).meanBaseline = 2;
    DetectQuotationMarks(&pool_, line_, labels_, 2, 2, 2);
    EXPECT_EQ(members(), (std::vector<ComponentRecord*>{first, single}));
    EXPECT_EQ(Ar(first).presetClass, 85);
    EXPECT_EQ(first->xMax, 15);
    EXPECT_EQ(Ar(single).presetClass, 84);
}

TEST_F(LetterMergingTest, GlyphsReachIntoTheirConnectionsByJoiningForm) {
    emptyLine(40, 12);
    paint(0, 3, 39, 2, 1);   // the baseline stroke of one word part
    paint(33, 9, 35, 8, 2);  // dots over the initial form
    ComponentRecord* fin = body(0, 6, 9, 2, kFinal, 1);
    ComponentRecord* med = body(14, 6, 25, 2, kMedial, 1);
    ComponentRecord* ini = body(29, 6, 39, 2, kInitial, 1);
    ComponentRecord* dots = place(33, 9, 35, 8, 0);
    dots->label = 2;
    Ar(ini).nextMark = dots;
    Ar(ini).markCount = 1;
    ASSERT_TRUE(BuildLetterBitmaps(line_, labels_));
    // Neighbours may overlap: the first two glyphs share columns 10 to 13, the last two only
    // column 26. The dots raise the initial form's top from 6 to 9.
    const int boxes[3][4] = {{0, 6, 13, 2}, {10, 6, 26, 2}, {26, 9, 39, 2}};
    ComponentRecord* glyphs[3] = {fin, med, ini};
    for (int i = 0; i < 3; ++i) {
        const ComponentRecord* r = glyphs[i];
        EXPECT_EQ(r->xMin, boxes[i][0]) << i;
        EXPECT_EQ(r->yMax, boxes[i][1]) << i;
        EXPECT_EQ(r->xMax, boxes[i][2]) << i;
        EXPECT_EQ(r->yMin, boxes[i][3]) << i;
        ASSERT_NE(r->bitmap, nullptr);
        EXPECT_EQ(r->bitmap[0], 0) << i;  // the baseline stroke at the glyph's first column
    }
    // The letter's own extent is kept although its glyph box grew to 10..26.
    EXPECT_EQ(Ar(med).letterBox[0], 14);
    EXPECT_EQ(Ar(med).letterBox[2], 25);
    const int w = Width(ini);
    // Bitmap rows run upwards from yMin, so line row 9 is bitmap row 9 - 2 = 7; ink is 0,
    // background 0xFF.
    EXPECT_EQ(ini->bitmap[static_cast<std::size_t>(7) * w + (34 - 26)], 0);     // a dot, row 9
    EXPECT_EQ(ini->bitmap[static_cast<std::size_t>(7) * w + (30 - 26)], 0xFF);  // beside the dots
}

TEST_F(LetterMergingTest, GlyphsFailOnAnEmptyLine) {
    emptyLine(10, 10);
    EXPECT_FALSE(BuildLetterBitmaps(line_, labels_));
}

}  // namespace
}  // namespace alphaline::arabic::testing
