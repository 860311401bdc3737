// Segment geometry and stroke shape primitives over hand-cut strokes: boxes and end points of pieces,
// the recogniser's point list of a run of segments, crossings of pieces, shape classes, straight pieces
// and where a piece reaches a height.
#include <hwrfeature/raw_input.h>

#include "word_fixture.h"
#include "words/cursive.h"
#include "words/word_stages.h"

namespace hwrtest {
namespace {

namespace p = hwr::plain;

class GeometryTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(k_.setUp(3), 0); }
    p::WordSegParam& word(const std::vector<Stroke>& strokes) {
        p::ResetRecognitionForZorvik(k_.get());
        p::ResetSegment(k_.get());
        const std::vector<point_type> ink = ink_list(strokes);
        hwr::append_strokes(p::state_of(k_.get())->f, ink.data());
        p::SetParam(param_, k_.get(), static_cast<int>(strokes.size()));
        return param_;
    }
    // Cuts a stroke by hand at the given point indexes.
    void cut(int stroke, std::initializer_list<int> points) {
        p::StrokeCutInfo& c = param_.strokeCuts[stroke];
        c.cutCount = 0;
        for (int pt : points)
            c.cutPoint[c.cutCount++] = static_cast<int16_t>(pt);
    }
    std::vector<int16_t> box(int stroke, int first, int count) {
        int16_t b[4];
        EXPECT_EQ(p::GetSegmentBoundBox(param_, stroke, first, count, b), 1);
        return {b[0], b[1], b[2], b[3]};
    }
    const point_type* work() { return p::state_of(k_.get())->f.workPoints; }

    MappedFile file_{letter_data()};
    Handle k_{file_.base()};
    p::WordSegParam param_{};
};

using Box = std::vector<int16_t>;

TEST_F(GeometryTest, SegmentBoxesAndEndPoints) {
    // A horizontal stroke of 41 points, x = 100 + 4i, cut at points 10 and 30.
    word({pen_stroke({{100, 200}, {260, 200}}), pen_stroke({{100, 300}, {100, 340}})});
    cut(0, {10, 30});
    EXPECT_EQ(box(0, 0, 1), (Box{100, 200, 140, 200}));
    EXPECT_EQ(box(0, 1, 1), (Box{140, 200, 220, 200}));
    EXPECT_EQ(box(0, 1, 5), (Box{140, 200, 260, 200}));  // clipped to the last piece
    EXPECT_EQ(box(1, 0, 1), (Box{100, 300, 100, 340}));  // no cuts: the stroke's own box
    int16_t se[4];
    ASSERT_EQ(p::GetSegmentStartEnd(param_, 0, 1, 2, se), 1);
    EXPECT_EQ(se[0], 140);
    EXPECT_EQ(se[2], 260);
    EXPECT_EQ(p::GetSegmentStartEnd(param_, 2, 0, 1, se), 0);
    // An empty point range leaves the empty box.
    cut(0, {10, 10});
    param_.strokeCuts[0].cutPoint[0] = 20;
    EXPECT_EQ(box(0, 1, 1), (Box{32767, 32767, 0, 0}));
}

TEST_F(GeometryTest, RunPointListsJoinStrokePiecesAndATail) {
    std::vector<Stroke> strokes(6, pen_stroke({{100, 100}, {100, 104}}));
    strokes[3] = pen_stroke({{100, 200}, {260, 200}});
    strokes[5] = pen_stroke({{300, 200}, {460, 200}});
    word(strokes);
    cut(3, {10, 20});
    cut(5, {10});
    param_.segments[0] = {3, 0};
    param_.segments[1] = {3, 1};
    param_.segments[2] = {5, 0};
    param_.segments[3] = {5, 1};
    param_.segmentCount = 4;
    ASSERT_EQ(p::get_segment_data(param_, 0, 3), 1);
    const point_type* w = work();
    EXPECT_EQ(w[0].x, 100);
    EXPECT_EQ(w[20].x, 180);  // stroke 3 up to its second cut
    EXPECT_EQ(w[21].x, -1);
    EXPECT_EQ(w[21].y, -1);
    EXPECT_EQ(w[22].x, 300);
    EXPECT_EQ(w[32].x, 340);  // stroke 5's first piece ends at its cut
    EXPECT_EQ(w[35].x, 352);  // then a tail of three steps of 4, just over 9
    EXPECT_EQ(w[36].x, -1);
    EXPECT_EQ(w[36].y, 0);
    // A run that ends with a stroke's last piece takes the stroke to its end and no tail.
    ASSERT_EQ(p::get_segment_data(param_, 3, 1), 1);
    EXPECT_EQ(w[0].x, 340);
    EXPECT_EQ(w[30].x, 460);
    EXPECT_EQ(w[31].x, -1);
    EXPECT_EQ(w[31].y, 0);
}

TEST_F(GeometryTest, PieceCrossings) {
    // A long stroke in four pieces and a short dash crossing its third piece.
    word({pen_stroke({{100, 300}, {500, 300}}), pen_stroke({{340, 260}, {360, 340}}),
          pen_stroke({{340, 100}, {360, 140}})});
    cut(0, {25, 50, 75});
    EXPECT_EQ(p::DetectSegmentsCross(param_, 0, 0, 1, 0, 2, 1), 0);  // one stroke on both sides
    EXPECT_EQ(p::DetectSegmentsCross(param_, 0, 2, 1, 1, 0, 1), 64);
    EXPECT_EQ(p::DetectSegmentsCross(param_, 0, 0, 1, 1, 0, 1), 16);
    // The whole-stroke test looks only at the pieces under the dash.
    EXPECT_EQ(p::DetectStrokesCrossS(param_, 1, 0), 64);
    EXPECT_EQ(p::DetectStrokesCrossS(param_, 2, 0), 16);
    EXPECT_EQ(p::DetectStrokesCrossS(param_, 0, 3), 0);
}

TEST_F(GeometryTest, StrokeShapeClasses) {
    word({pen_stroke({{100, 100}, {124, 103}}, 2), pen_stroke({{124, 103}, {100, 103}}, 2),
          pen_stroke({{200, 100}, {206, 100}, {206, 106}, {200, 106}, {200, 101}}, 1),
          pen_stroke({{300, 100}, {340, 100}, {340, 140}, {300, 140}, {300, 104}}, 2),
          pen_stroke({{400, 100}, {380, 160}}, 2)});
    EXPECT_EQ(p::GetStrokeAttr(param_, 0), 7);  // a dash written left to right: mark and bar
    EXPECT_EQ(p::GetStrokeAttr(param_, 1), 0);  // the same dash written right to left
    param_.strokeCuts[2].totalLength = 24;
    EXPECT_EQ(p::GetStrokeAttr(param_, 2), 3);  // a tiny loop
    param_.strokeCuts[3].totalLength = 156;
    EXPECT_EQ(p::GetStrokeAttr(param_, 3), 0);      // a long loop with a short chord
    EXPECT_EQ(p::GetStrokeAttr(param_, 4) & 8, 8);  // a slash down to the left
    cut(0, {5});
    EXPECT_EQ(p::GetStrokeAttr(param_, 0), 0);
}

TEST_F(GeometryTest, StraightPiecesAndDescendingMerges) {
    // Right, then three downward runs: the downward pieces merge into one.
    word({pen_stroke({{100, 100}, {140, 100}, {150, 130}, {155, 160}, {170, 200}})});
    p::TurnEntry none[1];
    p::LinePiece L[p::kMaxLinePieces];
    ASSERT_EQ(p::GetLineSegment(param_, 0, 0, none, 0, L), 1);
    EXPECT_EQ(L[0].startPoint, 0);
    EXPECT_EQ(L[0].endX, 170);

    const p::TurnEntry turns[3] = {{1, 0, 10, 0}, {1, 0, 17, 0}, {1, 0, 24, 0}};
    const int n = p::GetLineSegment(param_, 0, 0, turns, 3, L);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(L[0].dir, 0);
    EXPECT_EQ(L[1].dir, 66);  // three descending pieces merged
    EXPECT_EQ(L[1].firstPiece, 1);
    EXPECT_EQ(L[1].lastPiece, 3);
    EXPECT_EQ(L[1].endY, 200);
    EXPECT_EQ(L[1].top, 100);
    p::LinePiece D[p::kMaxLinePieces];
    ASSERT_EQ(p::GetTD_Segment(L, n, D), 1);
    EXPECT_EQ(D[0].dir, 66);

    const point_type* pts = p::state_of(k_.get())->f.rawPoints;
    int16_t x = -5;
    p::get_pt_x(pts, L[1], 1, 130, &x);
    EXPECT_EQ(x, 150);
    x = -5;
    p::get_pt_x(pts, L[1], 1, 500, &x);  // never reached: the caller's x stays
    EXPECT_EQ(x, -5);
}

TEST_F(GeometryTest, TurnTypesOfAPiece) {
    word({pen_stroke({{100, 100}, {300, 100}})});
    p::StrokeCutInfo& c = param_.strokeCuts[0];
    cut(0, {25});
    c.pointSlots = 52;
    c.turnCount = 3;
    const int16_t points[3] = {10, 20, 30}, types[3] = {4, 9, 4};
    for (int k = 0; k < 3; ++k) {
        c.turnPoint[k] = points[k];
        c.turnType[k] = types[k];
    }
    int16_t counters[p::kTurnTypeCounters];
    p::TurnEntry list[p::kMaxLinePieces];
    ASSERT_EQ(p::GetSegmentTypeSeq(param_, 0, 0, counters, list), 2);
    EXPECT_EQ(counters[4], 1);
    EXPECT_EQ(counters[9], 1);
    EXPECT_EQ(list[1].point, 20);
    ASSERT_EQ(p::GetSegmentTypeSeq(param_, 0, 1, counters, list), 1);
    EXPECT_EQ(list[0].piece, 1);
}

TEST_F(GeometryTest, PointListsStayInsideTheWorkBuffer) {
    // Two strokes of 999 points each: together they exceed the recogniser's 1,000-point work buffer.
    word({pen_stroke({{0, 100}, {998, 100}}, 1), pen_stroke({{0, 300}, {998, 300}}, 1)});
    p::EngineState& st = *p::state_of(k_.get());
    auto fresh_scratch = [&] {
        for (point_type& q : st.f.scratchPoints)
            q = {7, 7};
    };
    auto closed_inside = [&] {
        int end = 0;
        while (end < hwr::kWorkPointCapacity && !(work()[end].x == -1 && work()[end].y == 0))
            ++end;
        return end < hwr::kWorkPointCapacity;
    };
    auto scratch_untouched = [&] {
        for (const point_type& q : st.f.scratchPoints)
            if (q.x != 7 || q.y != 7) return false;
        return true;
    };
    param_.segments[0] = {0, 0};
    param_.segments[1] = {1, 0};
    param_.segmentCount = 2;
    fresh_scratch();
    ASSERT_EQ(p::get_segment_data(param_, 0, 2), 1);
    EXPECT_TRUE(closed_inside());
    EXPECT_TRUE(scratch_untouched());
    EXPECT_EQ(work()[0].y, 100);
    EXPECT_EQ(work()[997].y, 100);  // the list is cut short where the buffer ends
    fresh_scratch();
    p::get_defer_segment_data(param_, 0, 0, 1);
    EXPECT_TRUE(closed_inside());
    EXPECT_TRUE(scratch_untouched());
}

}  // namespace
}  // namespace hwrtest
