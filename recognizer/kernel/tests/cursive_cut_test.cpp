// Cursive segmentation in the plain build: a connected stroke is cut at its letter joins, the pieces go
// into the word's segment list, and a dot written after the word is moved behind the stem it belongs to.
#include <hwrfeature/raw_input.h>

#include "word_fixture.h"
#include "words/cursive.h"
#include "words/word_stages.h"

namespace hwrtest {
namespace {

namespace p = hwr::plain;

class CursiveTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(k_.setUp(3), 0); }
    // Stores the strokes as a new word and returns the word's view.
    p::WordSegParam& word(const std::vector<Stroke>& strokes) {
        strokes_ = strokes;
        p::ResetRecognitionForZorvik(k_.get());
        p::ResetSegment(k_.get());
        const std::vector<point_type> ink = ink_list(strokes);
        hwr::append_strokes(state().f, ink.data());
        p::SetParam(param_, k_.get(), state().f.rawStrokeCount);
        return param_;
    }
    p::EngineState& state() { return *p::state_of(k_.get()); }
    point_type cut_point(int stroke, int k) const {
        return strokes_[stroke][param_.strokeCuts[stroke].cutPoint[k]];
    }
    std::vector<std::pair<int, int>> segments() const {
        std::vector<std::pair<int, int>> out;
        for (int i = 0; i < param_.segmentCount; ++i)
            out.emplace_back(param_.segments[i].stroke, param_.segments[i].piece);
        return out;
    }

    MappedFile file_{letter_data()};
    Handle k_{file_.base()};
    std::vector<Stroke> strokes_;
    p::WordSegParam param_{};
};

using Segments = std::vector<std::pair<int, int>>;

// Two arched letters joined at the baseline: down, retrace, arch, down to the join, retrace, arch, down.
const Stroke kNN = pen_stroke({{100, 200},
                               {100, 300},
                               {100, 240},
                               {130, 200},
                               {160, 240},
                               {160, 300},
                               {160, 240},
                               {190, 200},
                               {220, 240},
                               {220, 300}});

TEST_F(CursiveTest, ConnectedLettersAreCutAtTheirJoins) {
    p::WordSegParam& w = word({kNN});
    ASSERT_EQ(p::GetStrokeCutPos(w, 0), 2);
    // The join between the letters at the baseline, and the first letter's retrace point.
    EXPECT_EQ(cut_point(0, 0).x, 100);
    EXPECT_EQ(cut_point(0, 0).y, 300);
    EXPECT_EQ(cut_point(0, 1).x, 160);
    EXPECT_EQ(cut_point(0, 1).y, 300);
    const p::StrokeCutInfo& c = w.strokeCuts[0];
    EXPECT_EQ(c.pointSlots, static_cast<int>(kNN.size()) + 1);
    EXPECT_GT(c.totalLength, 500);
    // No cut lies on an arch, and the turn points lie inside the pieces.
    for (int k = 0; k < c.turnCount; ++k) {
        EXPECT_NE(c.turnPoint[k], c.cutPoint[0]);
        EXPECT_NE(c.turnPoint[k], c.cutPoint[1]);
    }
}

TEST_F(CursiveTest, AnExitUpstrokeKeepsNoCutBeforeIt) {
    // Two stems joined at the baseline with a rising exit: the join is cut, the exit is not cut off.
    p::WordSegParam& w =
        word({pen_stroke({{100, 300}, {140, 200}, {140, 300}, {190, 200}, {190, 300}, {230, 240}})});
    ASSERT_EQ(p::GetStrokeCutPos(w, 0), 1);
    EXPECT_EQ(cut_point(0, 0).x, 140);
    EXPECT_EQ(cut_point(0, 0).y, 300);
}

TEST_F(CursiveTest, ShortStrokesHaveNoCuts) {
    p::WordSegParam& w = word({Stroke{{100, 100}}, Stroke{{100, 100}, {150, 100}}});
    EXPECT_EQ(p::GetStrokeCutPos(w, 0), 0);
    EXPECT_EQ(w.strokeCuts[0].totalLength, 0);
    EXPECT_EQ(p::GetStrokeCutPos(w, 1), 0);
    EXPECT_EQ(w.strokeCuts[1].totalLength, 50);
    EXPECT_EQ(w.strokeCuts[1].turnCount, 0);
}

TEST_F(CursiveTest, AStraightStrokeIsNotCutAtItsWobbles) {
    // A t's bar written with a tremor of one unit: it dips and rises again, a bottom turn to the
    // candidate rules, but its ends lie almost its whole path apart.
    const Stroke bar = {{60, 96}, {64, 95}, {67, 96}, {71, 95}, {74, 94}, {77, 95},
                        {81, 95}, {85, 95}, {89, 94}, {92, 94}, {95, 96}};
    p::WordSegParam& w = word({bar});
    EXPECT_EQ(p::GetStrokeCutPos(w, 0), 0);
    EXPECT_EQ(w.strokeCuts[0].cutCount, 0);
}

TEST_F(CursiveTest, PiecesEnterTheSegmentListInWritingOrder) {
    p::WordSegParam& w =
        word({pen_stroke({{40, 100}, {40, 300}}), kNN, pen_stroke({{280, 100}, {280, 300}})});
    ASSERT_EQ(p::SegmentCursiveStroke(w, 0, 2), 1);
    EXPECT_EQ(segments(), (Segments{{0, 0}, {1, 0}, {1, 1}, {1, 2}, {2, 0}}));
    EXPECT_EQ(w.firstMovedSegment, -1);
    // A second call with no new stroke cuts nothing again and keeps the list.
    p::SetParam(w, k_.get(), 3);
    ASSERT_EQ(p::SegmentCursiveStroke(w, 0, 2), 1);
    EXPECT_EQ(segments(), (Segments{{0, 0}, {1, 0}, {1, 1}, {1, 2}, {2, 0}}));
    EXPECT_EQ(w.lastDoneStroke, 2);
}

TEST_F(CursiveTest, ADotWrittenLastIsAttachedToItsStem) {
    // l, the stem of an i, l, and then the dot above the stem.
    p::WordSegParam& w = word({pen_stroke({{100, 100}, {100, 300}}), pen_stroke({{160, 180}, {160, 300}}),
                               pen_stroke({{220, 100}, {220, 300}}),
                               pen_stroke({{158, 123}, {162, 123}, {162, 127}, {158, 127}}, 1)});
    // The recogniser reads the stem and the dot as an i.
    p::SegBlock both;
    ASSERT_EQ(p::RecognizeDeferChar(w, 1, 0, 3, 3, &both), 1);
    ASSERT_GT(both.candCount, 0);
    EXPECT_EQ(both.candCode[0], 'i');

    ASSERT_EQ(p::SegmentCursiveStroke(w, 0, 3), 1);
    EXPECT_EQ(segments(), (Segments{{0, 0}, {1, 0}, {3, 0}, {2, 0}}));
    ASSERT_EQ(w.deferCount, 1);
    const p::DeferStroke& d = w.deferStrokes[0];
    EXPECT_EQ(d.stroke, 3);
    EXPECT_EQ(d.targetCount, 1);
    EXPECT_EQ(d.taken, 0);
    EXPECT_EQ(d.targets[0].stroke, 1);
    EXPECT_EQ(d.targets[0].piece, 0);
    EXPECT_EQ(d.targets[0].code, 'i');
    EXPECT_EQ(d.targets[0].order, 2);
    EXPECT_EQ(d.minOrder, 2);
    EXPECT_EQ(d.maxOrder, 2);
    EXPECT_EQ(w.deferStrokes[1].stroke, 0);
    // The type is the word's again after the confirmation.
    uint32_t type = 0;
    QZHWRGetType(k_.get(), &type);
    EXPECT_EQ(type, 3u);
}

TEST_F(CursiveTest, ADotRightAfterItsStemStaysWhereItIs) {
    p::WordSegParam& w = word({pen_stroke({{100, 100}, {100, 300}}), pen_stroke({{160, 180}, {160, 300}}),
                               pen_stroke({{158, 123}, {162, 123}, {162, 127}, {158, 127}}, 1),
                               pen_stroke({{220, 100}, {220, 300}})});
    ASSERT_EQ(p::SegmentCursiveStroke(w, 0, 3), 1);
    EXPECT_EQ(segments(), (Segments{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
    EXPECT_EQ(w.deferCount, 0);
    EXPECT_EQ(w.deferStrokes[0].stroke, 0);
}

TEST_F(CursiveTest, ABarWrittenLastGoesToTheStemItCrosses) {
    // The stem of a t, a stroke drawn left and down and a stem after it (as the legs of an A are
    // written), then the t's bar, within both later strokes' height but far left of them.
    p::WordSegParam& w = word({pen_stroke({{100, 100}, {100, 300}}), pen_stroke({{240, 150}, {180, 300}}),
                               pen_stroke({{300, 100}, {300, 300}}), pen_stroke({{75, 160}, {125, 160}})});
    ASSERT_EQ(p::SegmentCursiveStroke(w, 0, 3), 1);
    EXPECT_EQ(segments(), (Segments{{0, 0}, {3, 0}, {1, 0}, {2, 0}}));
    ASSERT_EQ(w.deferCount, 1);
    EXPECT_EQ(w.deferStrokes[0].stroke, 3);
    EXPECT_EQ(w.deferStrokes[0].targets[0].stroke, 0);
    EXPECT_EQ(w.deferStrokes[0].targets[0].code, 't');
    // Across the two legs it is their bar, written in order, and stays where it is.
    word({pen_stroke({{100, 100}, {100, 300}}), pen_stroke({{240, 150}, {180, 300}}),
          pen_stroke({{300, 100}, {300, 300}}), pen_stroke({{200, 160}, {290, 160}})});
    ASSERT_EQ(p::SegmentCursiveStroke(w, 0, 3), 1);
    EXPECT_EQ(segments(), (Segments{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
    EXPECT_EQ(w.deferCount, 0);
}

TEST_F(CursiveTest, ABarWrittenLastGoesToTheLetterItCrossesThoughTheyReadAsNoT) {
    // An l, a z crossed by a bar written after the word's last stem: z and bar read as no t or f, yet the
    // bar is the z's, not a letter after the stem.
    const Stroke z = pen_stroke({{200, 150}, {300, 150}, {200, 300}, {300, 300}});
    p::WordSegParam& w = word({pen_stroke({{100, 100}, {100, 300}}), z, pen_stroke({{360, 100}, {360, 300}}),
                               pen_stroke({{215, 225}, {285, 225}})});
    p::SegBlock both;
    ASSERT_EQ(p::RecognizeDeferChar(w, 1, 0, 3, 4, &both), 1);
    for (int k = 0; k < both.candCount && both.candDist[k] <= 349; ++k)
        EXPECT_TRUE(both.candCode[k] != 't' && both.candCode[k] != 'f') << k;
    ASSERT_EQ(p::SegmentCursiveStroke(w, 0, 3), 1);
    EXPECT_EQ(segments(), (Segments{{0, 0}, {1, 0}, {3, 0}, {2, 0}}));
    ASSERT_EQ(w.deferCount, 1);
    EXPECT_EQ(w.deferStrokes[0].stroke, 3);
    EXPECT_EQ(w.deferStrokes[0].targets[0].stroke, 1);
    EXPECT_EQ(w.deferStrokes[0].targets[0].code, 0);
    // A bar under the word that crosses no ink stays where it was written.
    word({pen_stroke({{100, 100}, {100, 300}}), z, pen_stroke({{360, 100}, {360, 300}}),
          pen_stroke({{215, 330}, {285, 330}})});
    ASSERT_EQ(p::SegmentCursiveStroke(w, 0, 3), 1);
    EXPECT_EQ(segments(), (Segments{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
}

TEST_F(CursiveTest, AnFsBarWrittenLastGoesToItsStem) {
    // The hooked stem of an f, the two legs of an A, then the f's bar: stem and bar read as an f, and
    // the bar is moved behind the stem so the letter is read whole instead of a lone hooked stem.
    const Stroke fStem = pen_stroke({{165, 115}, {150, 100}, {130, 100}, {115, 115}, {110, 140}, {110, 300}});
    p::WordSegParam& w = word({fStem, pen_stroke({{260, 150}, {200, 300}}),
                               pen_stroke({{320, 100}, {320, 300}}), pen_stroke({{80, 170}, {140, 170}})});
    p::SegBlock both;
    ASSERT_EQ(p::RecognizeDeferChar(w, 0, 0, 3, 4, &both), 1);
    ASSERT_GT(both.candCount, 0);
    EXPECT_EQ(both.candCode[0], 'f');
    ASSERT_EQ(p::SegmentCursiveStroke(w, 0, 3), 1);
    EXPECT_EQ(segments(), (Segments{{0, 0}, {3, 0}, {1, 0}, {2, 0}}));
    ASSERT_EQ(w.deferCount, 1);
    EXPECT_EQ(w.deferStrokes[0].stroke, 3);
    EXPECT_EQ(w.deferStrokes[0].targets[0].stroke, 0);
    EXPECT_EQ(w.deferStrokes[0].targets[0].code, 'f');
    EXPECT_EQ(w.deferStrokes[0].taken, 0);
}

TEST_F(CursiveTest, ADotCompletedByALaterCallMovesBehindItsStem) {
    // The word arrives in two calls: l and the stem first, then l and the dot.
    p::WordSegParam& w = word({pen_stroke({{100, 100}, {100, 300}}), pen_stroke({{160, 180}, {160, 300}}),
                               pen_stroke({{220, 100}, {220, 300}}),
                               pen_stroke({{158, 123}, {162, 123}, {162, 127}, {158, 127}}, 1)});
    p::EngineState& st = state();
    const int16_t strokes = st.f.rawStrokeCount, boxes = st.f.boxCount;
    st.f.rawStrokeCount = st.f.boxCount = 2;
    p::SetParam(w, k_.get(), 2);
    ASSERT_EQ(p::SegmentCursiveStroke(w, 0, 1), 1);
    EXPECT_EQ(segments(), (Segments{{0, 0}, {1, 0}}));
    st.f.rawStrokeCount = strokes;
    st.f.boxCount = boxes;
    p::SetParam(w, k_.get(), 4);
    ASSERT_EQ(p::SegmentCursiveStroke(w, 2, 3), 1);
    EXPECT_EQ(segments(), (Segments{{0, 0}, {1, 0}, {3, 0}, {2, 0}}));
    EXPECT_EQ(w.deferCount, 1);
    EXPECT_EQ(w.firstMovedSegment, -1);  // the old entries kept their places
}

}  // namespace
}  // namespace hwrtest
