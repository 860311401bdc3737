// Mark attachment over placed records: which body a mark joins, the filter of impossible marks and bodies,
// regrouping by side and the mark records' last step.
#include <gtest/gtest.h>

#include "alphaline_arabic/script_passes.h"
#include "arabic_fixture.h"

namespace alphaline::arabic::testing {
namespace {

// Bodies here get their baseline and form by hand, so each pass runs on known geometry and on
// marks either still loose or already linked through nextMark. Rows count upward from the bottom,
// so a mark below a letter has the smaller rows.
class MarkAttachmentTest : public ArabicLineTest {
  protected:
    // A body with its baseline at `baseline` on every column.
    ComponentRecord* body(int left, int top, int right, int bottom, int baseline,
                          std::uint8_t form = kIsolated) {
        ComponentRecord* r = place(left, top, right, bottom);
        // The column arrays must exist before the loop writes a baseline into them. EXPECT is used
        // because ASSERT cannot appear in a function that returns a value.
        EXPECT_TRUE(EnsureColumnArrays(r, true));
        for (int k = 0; k < Width(r); ++k)
            Ar(r).baselineRow[k] = static_cast<std::uint16_t>(baseline);
        Ar(r).meanBaseline = baseline;
        Ar(r).joinForm = form;
        return r;
    }
    // Follows nextMark from the body and leaves the body itself out. The order is kept, so the
    // tests check where a mark stands in the chain as well as which marks are there.
    static std::vector<ComponentRecord*> chain(ComponentRecord* r) {
        std::vector<ComponentRecord*> out;
        for (ComponentRecord* m = Ar(r).nextMark; m; m = Ar(m).nextMark)
            out.push_back(m);
        return out;
    }
};

TEST_F(MarkAttachmentTest, DotSizedBodyBesideALetterBecomesItsMarkAfterTheOneBelow) {
    emptyLine(60, 20);
    ComponentRecord* letter = body(0, 15, 19, 0, 8);
    ComponentRecord* below = place(8, 2, 9, 1, 0);
    // A 3 x 3 record placed as a body in the column right after the letter's last, 19. Its rows 10
    // to 12 lie over the baseline at 8, hence side 0 below, while the mark on rows 1 to 2 gets
    // side 1.
    ComponentRecord* dot = place(20, 12, 22, 10);
    AttachMarksToBodies(line_, 3, 3);
    EXPECT_EQ(Ar(dot).kind, 0);
    EXPECT_EQ(chain(letter), (std::vector<ComponentRecord*>{below, dot}));
    EXPECT_EQ(Ar(letter).markCount, 2);
    EXPECT_EQ(Ar(below).markSide, 1);
    EXPECT_EQ(Ar(dot).markSide, 0);
}

// A mark that joined a dot-sized body before that body became a dot of the letter beside it (from thinned
// print) moves on with it: every body counts exactly the marks of its chain, and the filter that removes
// the letter and turns its one mark back into a body finds that mark.
TEST_F(MarkAttachmentTest, MarksOfABodyThatBecomesAMarkGoWithIt) {
    emptyLine(60, 40);
    ComponentRecord* letter = body(4, 10, 29, 4, 23);
    ComponentRecord* stroke = place(22, 18, 30, 14, 0);
    ComponentRecord* dot = body(24, 22, 25, 21, 23);
    body(27, 24, 38, 22, 23);
    AttachMarksToBodies(line_, 2, 3);
    ASSERT_EQ(Ar(dot).kind, 0);
    // The former body comes first and the stroke it had carried follows it, so no mark is left
    // hanging on a record that is no longer a body.
    EXPECT_EQ(chain(letter), (std::vector<ComponentRecord*>{dot, stroke}));
    for (ComponentRecord* r : members())
        if (IsBody(r)) {
            EXPECT_EQ(static_cast<int>(chain(r).size()), Ar(r).markCount);
        }
    ASSERT_TRUE(FilterAttachedMarks(&pool_, line_, 2, 15, 3));
    for (ComponentRecord* r : members())
        if (IsBody(r)) {
            EXPECT_EQ(static_cast<int>(chain(r).size()), Ar(r).markCount);
        }
}

TEST_F(MarkAttachmentTest, MarkGoesToTheBodyItSitsOver) {
    emptyLine(60, 30);
    ComponentRecord* left = body(0, 10, 9, 0, 5);
    // Eight blank columns, 10 to 17, part this mark from the left body, and none part it from the
    // right body, which starts at 20.
    ComponentRecord* over = place(18, 21, 19, 20, 0);  // nearer the right body
    ComponentRecord* right = body(20, 10, 29, 0, 5);
    ComponentRecord* lone = place(40, 21, 41, 20, 0);  // no body on its right
    AttachMarksToBodies(line_, 3, 3);
    EXPECT_EQ(chain(left), std::vector<ComponentRecord*>{});
    EXPECT_EQ(chain(right), (std::vector<ComponentRecord*>{over, lone}));
}

TEST_F(MarkAttachmentTest, TinyBodyGoesWithItsGapMarkersAndTheNeighboursAreMended) {
    emptyLine(60, 20);
    ComponentRecord* left = body(0, 10, 9, 0, 2, kFinal);
    ComponentRecord* g1 = place(9, 6, 15, 5, 0);
    g1->space = 1;
    place(15, 6, 16, 5);  // a speck, initial: joined to the letter on its left
    // The speck is third in the line, after the left body and the first marker.
    Ar(line_->firstChild->next->next).joinForm = kInitial;
    ComponentRecord* g2 = place(16, 10, 20, 0, 0);
    g2->space = 1;
    ComponentRecord* right = body(20, 10, 29, 0, 2);
    ASSERT_TRUE(FilterAttachedMarks(&pool_, line_, 3, 20, 3));
    std::vector<ComponentRecord*> m = members();
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[0], left);
    EXPECT_EQ(m[2], right);
    ASSERT_TRUE(IsGapMarker(m[1]));
    EXPECT_EQ(m[1]->xMin, 9);
    EXPECT_EQ(m[1]->xMax, 20);
    EXPECT_EQ(m[1]->yMax, 18);
    EXPECT_EQ(m[1]->yMin, 1);
    // The left letter was final only through its join to the speck, so losing that neighbour makes
    // it isolated.
    EXPECT_EQ(Ar(left).joinForm, kIsolated);
}

TEST_F(MarkAttachmentTest, RegroupingCountsAtMostThreeMarksAndBelowWinsTheSide) {
    emptyLine(100, 30);
    for (std::uint8_t form : {kIsolated, kFinal}) {
        ComponentRecord* r = body(form == kFinal ? 50 : 0, 10, form == kFinal ? 69 : 19, 0, 3, form);
        // Both rounds place the marks at the same columns, even when the body stands at 50; they
        // belong to it only through the chain linked by hand below.
        ComponentRecord* above1 = place(2, 14, 3, 13, 0);
        ComponentRecord* below = place(4, 1, 5, 0, 0);
        ComponentRecord* above2 = place(6, 14, 7, 13, 0);
        Ar(r).nextMark = above1;
        Ar(above1).nextMark = below;
        Ar(below).nextMark = above2;
        Ar(below).markSide = 1;
        Ar(r).markCount = 3;
        RegroupMarks(line_);
        // The marks above move ahead of the one below and keep their own order.
        EXPECT_EQ(chain(r), (std::vector<ComponentRecord*>{above1, above2, below})) << int(form);
        EXPECT_EQ(Ar(r).markCount, 3);
        // One mark below outweighs two above: the body's side is 1 when isolated and 2 when final.
        EXPECT_EQ(Ar(r).markSide, form == kFinal ? 2 : 1);
        // The column arrays are gone after regrouping, so whatever reads a body's baseline has to
        // run before it.
        EXPECT_EQ(Ar(r).baselineRow, nullptr);
    }
}

TEST_F(MarkAttachmentTest, OnlyTheFiveLargestOfSixMarksAboveStay) {
    emptyLine(100, 30);
    ComponentRecord* r = body(0, 10, 59, 0, 3);
    ComponentRecord* marks[6];
    // All six marks are two rows high, so width alone ranks them: 6, 5, 4, 3, 2 stay in that order
    // and the mark one column wide drops out.
    const int widths[6] = {2, 6, 3, 5, 1, 4};
    ComponentRecord* last = r;
    for (int i = 0; i < 6; ++i) {
        marks[i] = place(10 * i, 14, 10 * i + widths[i] - 1, 13, 0);
        Ar(last).nextMark = marks[i];
        last = marks[i];
    }
    Ar(r).markCount = 6;
    RegroupMarks(line_);
    EXPECT_EQ(chain(r), (std::vector<ComponentRecord*>{marks[1], marks[3], marks[5], marks[2], marks[0]}));
    // The count stops at three while the chain holds five, so after regrouping markCount is no
    // longer the chain's length.
    EXPECT_EQ(Ar(r).markCount, 3);
    EXPECT_EQ(Ar(r).markSide, 0);
}

TEST_F(MarkAttachmentTest, MarkRecordsLeaveTheLineButStayInTheChains) {
    emptyLine(60, 20);
    ComponentRecord* r = body(0, 10, 19, 0, 3);
    ComponentRecord* dot = place(5, 14, 6, 13, 0);
    ComponentRecord* gap = place(19, 10, 25, 0, 0);
    // A gap marker has kind 0 like a mark; its space flag is what keeps it in the line.
    gap->space = 1;
    Ar(r).nextMark = dot;
    ASSERT_TRUE(DropMarkRecords(&pool_, line_));
    EXPECT_EQ(members(), (std::vector<ComponentRecord*>{r, gap}));
    EXPECT_EQ(Ar(r).nextMark, dot);
    // The dot has left the line's list, but its record must stay readable because the body's chain
    // still points to it.
    EXPECT_EQ(dot->xMin, 5);
    RemoveComponent(&pool_, gap);
    RemoveComponent(&pool_, r);
    place(5, 14, 6, 13, 0);
    // With both the body and the gap marker removed, the line holds nothing but a mark, and the
    // pass reports false.
    EXPECT_FALSE(DropMarkRecords(&pool_, line_));
}

TEST_F(MarkAttachmentTest, AnOverhangUnderTheLeftLetterIsCarvedIntoItsMark) {
    emptyLine(60, 20);
    // Ink of label 7 fills only rows 0 to 3, under the left letter's lowest row, 5. The right body
    // carries the same label, which ties this ink to it.
    for (int y = 0; y <= 3; ++y)
        for (int x = 10; x <= 40; ++x)
            labels_.at(x, y) = 7;
    ComponentRecord* left = body(8, 15, 19, 5, 5);
    ComponentRecord* g = place(19, 15, 19, 0, 0);
    g->space = 1;
    ComponentRecord* right = body(10, 12, 40, 0, 5);
    right->label = 7;
    ASSERT_TRUE(CarveOverhangs(&pool_, line_, labels_, 3));
    std::vector<ComponentRecord*> m = members();
    ASSERT_EQ(m.size(), 4u);
    // The carved piece stands between the left letter and the gap marker. It takes columns 10 to
    // 19 of the right body, which then starts at 20, and its top is row 3, where the ink ends, not
    // row 12 of the body's box.
    ComponentRecord* carved = m[1];
    EXPECT_EQ(chain(left), std::vector<ComponentRecord*>{carved});
    EXPECT_EQ(carved->xMin, 10);
    EXPECT_EQ(carved->xMax, 19);
    EXPECT_EQ(carved->yMax, 3);
    EXPECT_EQ(carved->yMin, 0);
    // The piece keeps the label of the body it was cut from.
    EXPECT_EQ(carved->label, 7u);
    EXPECT_EQ(Ar(carved).markSide, 1);
    EXPECT_EQ(right->xMin, 20);
    EXPECT_EQ(m[2], g);
}

}  // namespace
}  // namespace alphaline::arabic::testing
