// Cursive segmentation in the plain build: a connected stroke is cut at its letter joins and not where
// the pen wobbles, the pieces go into the word's segment list, and a dot written after the word is moved
// behind the stem it belongs to.
#include <hwrfeature/raw_input.h>

#include "word_fixture.h"
#include "words/cursive.h"
#include "words/word_stages.h"
#include "words/word_strings.h"

namespace hwrtest {
namespace {

namespace p = hwr::plain;

// One stroke's corner points and the points it must be cut at, in order.
struct CutCase {
    const char* ink;
    std::vector<point_type> corners;
    std::vector<point_type> cuts;
};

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
    // Writes the case's stroke as a word and checks its cuts.
    void expect_cuts(const CutCase& c) {
        p::WordSegParam& w = word({pen_stroke(c.corners)});
        ASSERT_EQ(p::GetStrokeCutPos(w, 0), static_cast<int>(c.cuts.size())) << c.ink;
        for (size_t k = 0; k < c.cuts.size(); ++k) {
            EXPECT_EQ(cut_point(0, static_cast<int>(k)).x, c.cuts[k].x) << c.ink;
            EXPECT_EQ(cut_point(0, static_cast<int>(k)).y, c.cuts[k].y) << c.ink;
        }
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

// A stroke's last piece that falls to the base line and rises again, twice as wide as it is high: as high
// as the letters it is an r written on from the top of an o, and the cut before it stays; low, it is a
// flat hook run out of the letter before it, and its cut goes.
TEST_F(CursiveTest, AWideLastDipKeepsItsCutOnlyAsHighAsTheLetters) {
    const CutCase cases[] = {
        {"o joined on into an r written down and back up",
         {{170, 205},
          {130, 200},
          {105, 220},
          {100, 260},
          {115, 295},
          {145, 300},
          {168, 275},
          {172, 240},
          {165, 210},
          {150, 200},
          {175, 205},
          {230, 220},
          {262, 300},
          {330, 245},
          {380, 205}},
         {{150, 200}}},
        {"n ending in a low flat hook",
         {{100, 200},
          {100, 300},
          {100, 240},
          {130, 200},
          {160, 240},
          {160, 300},
          {200, 290},
          {240, 300},
          {330, 280}},
         {{100, 300}, {160, 300}}},
    };
    for (const CutCase& c : cases)
        expect_cuts(c);
}

// A stroke's last piece that rises to the right, curls back up leftwards and comes down: as high as the
// letters it is a letter begun from the join, and the cut before it stays; low, it is a tail curled off
// the letter before it, and its cut goes.
TEST_F(CursiveTest, ALastCurlKeepsItsCutOnlyAsHighAsTheLetters) {
    const CutCase cases[] = {
        {"n joined on into a letter-high curl",
         {{100, 200},
          {100, 300},
          {100, 240},
          {130, 200},
          {160, 240},
          {160, 300},
          {200, 250},
          {240, 200},
          {220, 195},
          {195, 210},
          {185, 250},
          {170, 295}},
         {{100, 300}, {160, 300}}},
        {"n ending in a low curl",
         {{100, 200},
          {100, 300},
          {100, 240},
          {130, 200},
          {160, 240},
          {160, 300},
          {180, 285},
          {195, 275},
          {190, 272},
          {185, 280},
          {183, 290}},
         {{100, 300}}},
    };
    for (const CutCase& c : cases)
        expect_cuts(c);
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

// Printed letters written by the held-out sample writer, whose pen wanders slowly: an e starting on its
// bar, whose loop top is flat; an m in one stroke, retracing its stems, with a unit's dip on its first
// arch; an e whose bar dips twice before the loop and whose tail rises from its bottom. The pen's dips
// on their flat runs are no joins, and neither is a flat run-out at a stroke's end.
const Stroke kPrintedE = {{61, 120},  {64, 119},  {68, 120},  {71, 119},  {74, 119},  {78, 119},  {81, 120},
                          {84, 120},  {87, 120},  {91, 120},  {95, 120},  {99, 120},  {102, 120}, {106, 121},
                          {109, 121}, {112, 120}, {115, 120}, {118, 120}, {119, 118}, {120, 115}, {120, 112},
                          {120, 108}, {118, 105}, {117, 101}, {116, 99},  {114, 97},  {112, 95},  {108, 94},
                          {106, 92},  {104, 91},  {100, 91},  {97, 92},   {93, 91},   {90, 91},   {87, 93},
                          {85, 94},   {81, 96},   {78, 98},   {75, 100},  {72, 102},  {70, 105},  {68, 107},
                          {67, 110},  {65, 113},  {64, 116},  {62, 118},  {60, 121},  {60, 124},  {60, 128},
                          {61, 131},  {62, 134},  {63, 137},  {63, 140},  {64, 143},  {67, 147},  {69, 149},
                          {71, 151},  {73, 153},  {76, 154},  {78, 155},  {82, 156},  {85, 157},  {87, 157},
                          {90, 157},  {93, 157},  {97, 156},  {100, 155}, {103, 153}, {107, 152}, {109, 149},
                          {111, 147}, {114, 145}, {116, 143}};
const Stroke kPrintedM = {
    {75, 101},  {74, 105},  {72, 109},  {71, 112},  {71, 115},  {69, 118},  {68, 121},  {67, 125},
    {67, 128},  {67, 132},  {67, 136},  {66, 140},  {66, 144},  {66, 147},  {66, 152},  {65, 155},
    {65, 158},  {64, 161},  {63, 164},  {62, 167},  {61, 171},  {60, 174},  {60, 178},  {61, 178},
    {61, 175},  {63, 172},  {63, 168},  {65, 164},  {65, 160},  {65, 157},  {67, 153},  {69, 150},
    {69, 145},  {69, 141},  {70, 139},  {71, 135},  {71, 132},  {72, 129},  {72, 126},  {73, 123},
    {77, 122},  {80, 119},  {83, 117},  {86, 114},  {88, 111},  {92, 109},  {95, 107},  {99, 105},
    {102, 104}, {106, 102}, {110, 101}, {114, 102}, {117, 101}, {122, 100}, {125, 100}, {128, 102},
    {131, 103}, {133, 105}, {135, 107}, {134, 111}, {135, 116}, {135, 119}, {135, 122}, {135, 126},
    {134, 129}, {133, 132}, {131, 136}, {131, 138}, {130, 142}, {130, 145}, {129, 148}, {129, 152},
    {128, 156}, {127, 159}, {127, 162}, {126, 165}, {125, 169}, {124, 172}, {123, 176}, {123, 178},
    {123, 175}, {124, 171}, {125, 168}, {126, 164}, {127, 160}, {128, 158}, {129, 154}, {129, 150},
    {130, 146}, {130, 143}, {131, 139}, {132, 136}, {132, 132}, {133, 129}, {134, 126}, {135, 123},
    {138, 121}, {141, 118}, {144, 115}, {148, 113}, {150, 111}, {154, 108}, {156, 106}, {159, 104},
    {163, 102}, {166, 100}, {170, 101}, {172, 101}, {175, 102}, {178, 102}, {181, 102}, {185, 103},
    {187, 105}, {191, 106}, {193, 107}, {195, 111}, {195, 114}, {195, 117}, {197, 121}, {197, 124},
    {196, 126}, {196, 130}, {195, 134}, {194, 139}, {193, 142}, {192, 146}, {191, 150}, {191, 154},
    {190, 158}, {190, 161}, {189, 165}, {189, 169}, {188, 172}, {187, 175}, {186, 179}, {186, 181}};
const Stroke kTailedE = {{618, 147}, {622, 147}, {626, 146}, {630, 146}, {634, 146}, {637, 145}, {642, 145},
                         {646, 145}, {649, 144}, {653, 144}, {658, 145}, {663, 145}, {667, 146}, {672, 146},
                         {677, 147}, {681, 146}, {685, 146}, {690, 147}, {693, 147}, {697, 147}, {699, 145},
                         {698, 141}, {697, 137}, {696, 134}, {694, 131}, {692, 128}, {691, 125}, {689, 122},
                         {687, 117}, {685, 114}, {681, 113}, {678, 110}, {673, 110}, {669, 108}, {665, 109},
                         {661, 109}, {657, 109}, {653, 108}, {650, 109}, {647, 112}, {643, 114}, {641, 115},
                         {639, 118}, {635, 121}, {633, 123}, {630, 126}, {627, 129}, {627, 133}, {625, 136},
                         {623, 141}, {622, 145}, {621, 149}, {621, 153}, {621, 156}, {622, 159}, {624, 163},
                         {624, 166}, {625, 170}, {626, 174}, {629, 179}, {630, 182}, {632, 185}, {635, 188},
                         {639, 192}, {642, 195}, {645, 197}, {649, 198}, {652, 200}, {656, 201}, {661, 202},
                         {665, 201}, {670, 202}, {674, 203}, {679, 202}, {682, 200}, {686, 199}, {690, 196},
                         {694, 194}, {697, 191}, {699, 187}, {702, 185}, {705, 182}};

// A t whose stem ends in a short flat hook.
const Stroke kHookedT = {{1514, 60},  {1514, 65},  {1514, 70},  {1513, 75},  {1512, 79},  {1512, 84},
                         {1512, 90},  {1512, 95},  {1511, 100}, {1509, 106}, {1509, 110}, {1508, 114},
                         {1509, 119}, {1509, 124}, {1507, 130}, {1507, 134}, {1507, 140}, {1506, 145},
                         {1506, 150}, {1506, 156}, {1507, 160}, {1507, 166}, {1509, 171}, {1513, 175},
                         {1517, 177}, {1521, 179}, {1526, 178}, {1531, 179}};

TEST_F(CursiveTest, APrintedLetterIsNotCutOnItsFlatRuns) {
    struct Case {
        const char* name;
        const Stroke& stroke;
        std::vector<point_type> cuts;
    } cases[] = {
        {"e on its bar", kPrintedE, {}},
        {"m with a dip on its arch", kPrintedM, {{60, 178}, {123, 178}}},  // the bottoms of its stems
        {"e with a dipping bar", kTailedE, {{661, 202}}},                  // where the tail rises
        {"t with a hooked foot", kHookedT, {}},
        {"two arches joined at the baseline", kNN, {{100, 300}, {160, 300}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        p::WordSegParam& w = word({c.stroke});
        ASSERT_EQ(p::GetStrokeCutPos(w, 0), static_cast<int>(c.cuts.size()));
        for (size_t k = 0; k < c.cuts.size(); ++k) {
            EXPECT_EQ(cut_point(0, static_cast<int>(k)).x, c.cuts[k].x);
            EXPECT_EQ(cut_point(0, static_cast<int>(k)).y, c.cuts[k].y);
        }
    }
}

TEST_F(CursiveTest, AFlatTopOfALoopIsOneTurn) {
    // The e's loop goes up, left along its wobbling top and down: one turn from going up to going down
    // at its top, which the shape rules read as an e's.
    p::WordSegParam& w = word({kPrintedE});
    p::GetStrokeCutPos(w, 0);
    const p::StrokeCutInfo& c = w.strokeCuts[0];
    int tops = 0;
    for (int k = 0; k < c.turnCount; ++k)
        tops += c.turnType[k] == 10;
    EXPECT_EQ(tops, 1);
    w.segments[0] = {0, 0};
    w.segmentCount = 1;
    EXPECT_EQ(p::IllegalCodeShape(w, 0, 1, 'e', -1), 0);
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
