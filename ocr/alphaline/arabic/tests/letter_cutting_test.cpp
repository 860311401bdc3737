// Letter cutting over bodies whose profiles are given: pieces at the valleys, their joining forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "alphaline_arabic/script_passes.h"
#include "arabic_fixture.h"

namespace alphaline::arabic::testing {
namespace {

class LetterCuttingTest : public ArabicLineTest {
  protected:
    // A body on baseline row 5 (stroke rows 3-5) whose outline stands at `tops` (one per column).
    ComponentRecord* profiled(int left, const std::vector<int>& tops) {
        // The box must reach the highest column but never end below the baseline row, so the
        // search for the top starts at 5.
        int top = 5;
        for (int t : tops)
            top = std::max(top, t);
        ComponentRecord* r = place(left, top, left + static_cast<int>(tops.size()) - 1, 3);
        // The arrays must exist before the loop writes to them. Its values then replace whatever
        // was filled in, so the pass sees the given outline and not the empty image.
        EXPECT_TRUE(EnsureColumnArrays(r, true));
        for (std::size_t k = 0; k < tops.size(); ++k) {
            Ar(r).topProfile[k] = static_cast<std::uint16_t>(tops[k]);
            Ar(r).bottomProfile[k] = 3;
            Ar(r).baselineRow[k] = 5;
        }
        return r;
    }
    // Spells out runs of (count, top) into one top per column: {10, 12}, {5, 5} gives ten columns
    // at row 12 and then five at row 5.
    static std::vector<int> humps(std::initializer_list<std::pair<int, int>> runs) {
        std::vector<int> out;
        for (auto [count, top] : runs)
            out.insert(out.end(), static_cast<std::size_t>(count), top);
        return out;
    }
    LineMeasures measures() const {
        LineMeasures m;
        // Matches the stroke rows 3 to 5 of the profiles. Changing one without the other would
        // make the flat runs stop looking like connections.
        m.strokeWidth = 3;
        m.ascenderHeight = 10;
        m.toothHeight = 4;
        return m;
    }
};

// The humps cover columns 0-9, 15-24 and 30-39, with valleys at 10-14 and 25-29. Each piece keeps
// one valley column on every side where it was joined, so the middle one runs from 14 to 25, and
// columns 11-13 and 26-28 are dropped.
TEST_F(LetterCuttingTest, ThreeJoinedLettersGiveFinalMedialAndInitialPieces) {
    emptyLine(60, 20);
    profiled(0, humps({{10, 12}, {5, 5}, {10, 12}, {5, 5}, {10, 12}}));
    ASSERT_TRUE(SplitConnectedLetters(&pool_, line_, labels_, measures()));
    std::vector<ComponentRecord*> b = bodies();
    ASSERT_EQ(b.size(), 3u);
    const int spans[3][2] = {{0, 10}, {14, 25}, {29, 39}};
    // Pieces are listed from left to right, but the word starts at the right: the leftmost piece
    // is the final form and the rightmost the initial one.
    const std::uint8_t forms[3] = {kFinal, kMedial, kInitial};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(b[static_cast<std::size_t>(i)]->xMin, spans[i][0]) << i;
        EXPECT_EQ(b[static_cast<std::size_t>(i)]->xMax, spans[i][1]) << i;
        EXPECT_EQ(Ar(b[static_cast<std::size_t>(i)]).joinForm, forms[i]) << i;
        EXPECT_EQ(b[static_cast<std::size_t>(i)]->yMax, 12);
        EXPECT_EQ(b[static_cast<std::size_t>(i)]->yMin, 3);
    }
    // The connection's inner columns belong to neither piece.
    EXPECT_LT(b[0]->xMax, 11);
    EXPECT_GT(b[1]->xMin, 13);
    // Index 0 is column 14, the valley column that the middle piece kept, so the profile has moved
    // along with the new left edge.
    EXPECT_EQ(Ar(b[1]).topProfile[0], 5);
}

// The low run lies at the left end, columns 4 to 6, with no hump on its far side. Cutting there
// would part a bare piece of stroke from the letter, so the body stays whole.
TEST_F(LetterCuttingTest, BodyWithoutAValleyAfterARiseStaysOneIsolatedLetter) {
    emptyLine(60, 20);
    profiled(4, humps({{3, 5}, {12, 12}}));
    ASSERT_TRUE(SplitConnectedLetters(&pool_, line_, labels_, measures()));
    std::vector<ComponentRecord*> b = bodies();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0]->xMin, 4);
    EXPECT_EQ(b[0]->xMax, 18);
    EXPECT_EQ(Ar(b[0]).joinForm, kIsolated);
}

TEST_F(LetterCuttingTest, MarksAndGapMarkersAreLeftAlone) {
    emptyLine(60, 20);
    // Kind 0 makes it a mark, and it is given no profiles, so the pass has to step over it before
    // it reads any column.
    ComponentRecord* mark = place(2, 15, 3, 14, 0);
    profiled(5, humps({{10, 12}, {5, 5}, {10, 12}}));
    ASSERT_TRUE(SplitConnectedLetters(&pool_, line_, labels_, measures()));
    std::vector<ComponentRecord*> m = members();
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[0], mark);
    EXPECT_EQ(Ar(m[1]).joinForm, kFinal);
    EXPECT_EQ(Ar(m[2]).joinForm, kInitial);
}

TEST_F(LetterCuttingTest, CuttingFailsWhenThePoolRunsOut) {
    emptyLine(60, 20);
    profiled(0, humps({{10, 12}, {5, 5}, {10, 12}}));
    // The single valley needs one more record for the second piece. With the pool used up the pass
    // must return false.
    while (RequestCharacter(&pool_, line_, nullptr, line_->firstChild, Box{100, 1, 100, 0})) {
    }
    EXPECT_FALSE(SplitConnectedLetters(&pool_, line_, labels_, measures()));
}

// A body on baseline row 5 (stroke rows 3-5) whose columns are given as (count, top, bottom) runs.
struct ColumnRun {
    // Unlike the humps above, a run here also sets its bottom row, since a reh is known by how far
    // it hangs below the stroke.
    int count, top, bottom;
};

struct JoinedRehCase {
    const char* name;
    std::vector<ColumnRun> runs;
    // Places a mark over the join, as the dot of a noon would lie; the same shape without it is
    // parted.
    bool markOverJoin;
    int rehRight;  // the reh's last column after the pass, -1 when the body stays whole
};

class JoinedRehTest : public LetterCuttingTest, public ::testing::WithParamInterface<JoinedRehCase> {};

// In the case that is parted, the stroke covers columns 0 to 2, rises to row 9 and hangs to row 0,
// the join follows at 3 to 7, and a hump rises from 8. Each other case changes one of these
// features, or adds the mark, and must leave the body alone.
TEST_P(JoinedRehTest, AStrokeHangingAtTheLeftEndIsPartedOnlyWhenShapedAsAReh) {
    const JoinedRehCase& c = GetParam();
    emptyLine(60, 20);
    // Columns 5 and 6 lie inside the join. The mark is placed before the body and is not among
    // bodies(), so the counts below are the same with or without it.
    if (c.markOverJoin) place(5, 12, 6, 11, 0);
    // The box is the envelope of the runs, starting from the stroke rows 5 and 3, so it always
    // holds the stroke itself.
    int width = 0, top = 5, bottom = 3;
    for (const ColumnRun& r : c.runs) {
        width += r.count;
        top = std::max(top, r.top);
        bottom = std::min(bottom, r.bottom);
    }
    ComponentRecord* body = place(0, top, width - 1, bottom);
    ASSERT_TRUE(EnsureColumnArrays(body, true));
    int k = 0;
    for (const ColumnRun& r : c.runs)
        for (int i = 0; i < r.count; ++i, ++k) {
            Ar(body).topProfile[k] = static_cast<std::uint16_t>(r.top);
            Ar(body).bottomProfile[k] = static_cast<std::uint16_t>(r.bottom);
            Ar(body).baselineRow[k] = 5;
        }
    // The form that cutting gives to the leftmost piece of a joined word, which is where a reh
    // still hanging on its neighbour would be.
    Ar(body).joinForm = kFinal;
    ASSERT_TRUE(SplitJoinedReh(&pool_, line_, measures()));
    std::vector<ComponentRecord*> b = bodies();
    if (c.rehRight < 0) {
        ASSERT_EQ(b.size(), 1u);
        // The same record, not merely one of the same size: a refused split must not replace the
        // body.
        EXPECT_EQ(b[0], body);
        return;
    }
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0]->xMin, 0);
    EXPECT_EQ(b[0]->xMax, c.rehRight);
    // The reh takes over the final form, and the rest, now joined on both sides, becomes medial.
    EXPECT_EQ(Ar(b[0]).joinForm, kFinal);
    EXPECT_EQ(b[0]->yMin, 0);  // the reh keeps its tail
    // No column is lost here, unlike in the cut at valleys: the reh keeps the first join column,
    // 3, and the rest starts at 4.
    EXPECT_EQ(b[1]->xMin, c.rehRight + 1);
    EXPECT_EQ(b[1]->xMax, width - 1);
    EXPECT_EQ(Ar(b[1]).joinForm, kMedial);
    EXPECT_EQ(b[1]->yMax, 12);
}

// Stroke width 3, tooth height 4, ascender height 10: a reh rises 4-6 rows and hangs 2 below the stroke.
INSTANTIATE_TEST_SUITE_P(
    Shapes, JoinedRehTest,
    ::testing::Values(JoinedRehCase{"reh", {{3, 9, 0}, {5, 5, 3}, {10, 12, 3}}, false, 3},
                      JoinedRehCase{"noonDotOverTheJoin", {{3, 9, 0}, {5, 5, 3}, {10, 12, 3}}, true, -1},
                      JoinedRehCase{
                          "bowlWiderThanTwoStrokes", {{7, 9, 0}, {5, 5, 3}, {10, 12, 3}}, false, -1},
                      JoinedRehCase{"strokeOnTheLine", {{3, 9, 3}, {5, 5, 3}, {10, 12, 3}}, false, -1},
                      JoinedRehCase{"strokeAsTallAsALam", {{3, 12, 0}, {5, 5, 3}, {10, 12, 3}}, false, -1},
                      JoinedRehCase{"nothingRisesAfterTheJoin", {{3, 9, 0}, {15, 5, 3}}, false, -1}),
    [](const ::testing::TestParamInfo<JoinedRehCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace alphaline::arabic::testing
