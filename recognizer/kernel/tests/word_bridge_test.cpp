// The kernel as the word recogniser reads it: named tables, stroke boxes and end points, stroke runs
// closed in the point store, one-character recognition of strokes and runs of segments, the ink dump.
#include <hwrfeature/raw_input.h>

#include <filesystem>

#include "word_fixture.h"
#include "words/cursive.h"
#include "words/word_stages.h"

namespace hwrtest {
namespace {

namespace p = hwr::plain;

class BridgeTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(k_.setUp(3), 0); }
    // Both resets come before the strokes are appended, so ink from an earlier call doesn't stay
    // in front of the new strokes. SetParam follows once the strokes are in the state. The result
    // refers to param_, so another call overwrites what an earlier one returned.
    p::WordSegParam& word(const std::vector<Stroke>& strokes) {
        p::ResetRecognitionForZorvik(k_.get());
        p::ResetSegment(k_.get());
        const std::vector<point_type> ink = ink_list(strokes);
        hwr::append_strokes(state().f, ink.data());
        p::SetParam(param_, k_.get(), static_cast<int>(strokes.size()));
        return param_;
    }
    p::EngineState& state() { return *p::state_of(k_.get()); }

    // file_ must stay ahead of k_, which is constructed from its base address.
    MappedFile file_{letter_data()};
    Handle k_{file_.base()};
    p::WordSegParam param_{};
};

// The shapes separate results that could be confused: stroke 2 has a single point, and stroke 3
// ends at x = 80, left of its right edge at 90.
const std::vector<Stroke> kFour = {Stroke{{10, 10}, {20, 30}}, Stroke{{40, 5}, {45, 50}}, Stroke{{60, 60}},
                                   Stroke{{70, 20}, {90, 25}, {80, 40}}};

TEST_F(BridgeTest, NamedTablesAreFoundByTheirExactName) {
    EXPECT_NE(p::GetConstantPointer(k_.get(), "seq_mapping"), nullptr);
    EXPECT_EQ(p::GetConstantPointer(k_.get(), "dicteng"), nullptr);
    EXPECT_EQ(p::GetUserDictPointer(k_.get()), nullptr);
    EXPECT_EQ(p::GetUserDictMode(k_.get()), 0);
    EXPECT_EQ(p::GetUserDictMode(nullptr), 0);
}

TEST_F(BridgeTest, StrokeBoxesAndEndPoints) {
    word(kFour);
    int16_t box[4];
    // The arguments are the first stroke and the number of strokes; the box comes back as left,
    // top, right, bottom.
    ASSERT_EQ(p::GetBoundBoxZorvik(k_.get(), 1, 1, box), 1);
    EXPECT_EQ(box[0], 40);
    EXPECT_EQ(box[3], 50);
    ASSERT_EQ(p::GetBoundBoxZorvik(k_.get(), 0, 4, box), 1);  // f + c equal to the box count
    EXPECT_EQ(box[0], 10);
    EXPECT_EQ(box[1], 5);
    EXPECT_EQ(box[2], 90);
    EXPECT_EQ(box[3], 60);
    // 1 + 4 = 5 passes the four boxes. A negative start and an empty run are refused as well.
    EXPECT_EQ(p::GetBoundBoxZorvik(k_.get(), 1, 4, box), 0);
    EXPECT_EQ(p::GetBoundBoxZorvik(k_.get(), -1, 1, box), 0);
    EXPECT_EQ(p::GetBoundBoxZorvik(k_.get(), 0, 0, box), 0);

    int16_t se[4];
    // With one point, start and end coincide at (60, 60).
    ASSERT_EQ(p::GetStrokeStartEndZorvik(k_.get(), 2, se), 1);  // a one-point stroke
    EXPECT_EQ(se[0], 60);
    EXPECT_EQ(se[2], 60);
    EXPECT_EQ(se[3], 60);
    ASSERT_EQ(p::GetStrokeStartEndZorvik(k_.get(), 3, se), 1);
    EXPECT_EQ(se[0], 70);
    EXPECT_EQ(se[2], 80);
    EXPECT_EQ(se[3], 40);
    EXPECT_EQ(p::GetStrokeStartEndZorvik(k_.get(), 4, se), 0);
}

TEST_F(BridgeTest, SubPointsCloseTheRunInThePointStore) {
    word(kFour);
    // Stroke 1 takes slots 0 and 1 with its end marker in slot 2; stroke 2 has its one point in
    // slot 3 and its marker in slot 4.
    const point_type* run = p::GetSubPointZorvik(k_.get(), 1, 2);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run[0].x, 40);
    EXPECT_EQ(run[2].x, -1);
    EXPECT_EQ(run[2].y, -1);  // the end of stroke 1 stays a stroke end
    EXPECT_EQ(run[4].x, -1);
    EXPECT_EQ(run[4].y, 0);  // the end of stroke 2 now ends the list
    EXPECT_EQ(p::GetSubPointZorvik(nullptr, 0, 1), nullptr);
}

TEST_F(BridgeTest, RecognitionOfStrokesLeavesTheModeFlags) {
    // A stem with a dot above it: the joint box is 490 to 510 across and 100 to 900 down.
    word({pen_stroke({{500, 350}, {500, 900}}), pen_stroke({{490, 100}, {510, 120}})});
    p::EngineState& st = state();
    const uint32_t mode = st.recogMode;
    const int16_t* out = p::RecognizeForZorvik(param_, 0, 2);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(st.recogMode, mode);
    EXPECT_EQ(out[0], 490);  // the recognised ink's box
    EXPECT_EQ(out[1], 100);
    EXPECT_EQ(out[3], 900);
    // After the four box values comes the number of candidates, then the candidates, best first.
    ASSERT_GT(out[4], 0);
    EXPECT_EQ(out[5], 'i');
    // 1 + 2 runs past the two strokes.
    EXPECT_EQ(p::RecognizeForZorvik(param_, 1, 2), nullptr);
    EXPECT_EQ(p::RecognizeForZorvik(param_, 0, 0), nullptr);
}

TEST_F(BridgeTest, InkDumpRecordsAppendAfterOneMagic) {
    testsupport::TempDir dir("inkdump");
    const std::string path = (dir / "ink.bin").string();
    const point_type pts[3] = {{1, 2}, {3, 4}, {-1, 0}};
    // An empty list is refused before the file is created.
    EXPECT_EQ(p::SaveInkToFile(path.c_str(), pts, 0, 7), -1);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(p::SaveInkToFile(path.c_str(), pts, 3, 7), 0);
    // The file holds the 4-byte magic, then a record of 2 bytes, 4 bytes for each of the three
    // points and 12 more: 30 in all.
    EXPECT_EQ(std::filesystem::file_size(path), 4u + 2 + 4 * 3 + 12);
    EXPECT_EQ(p::SaveInkToFile(path.c_str(), pts, 2, 8), 0);
    // The second record adds 2 + 8 + 12 = 22 bytes, giving 52, with no second magic.
    EXPECT_EQ(std::filesystem::file_size(path), 4u + 2 + 4 * 3 + 12 + 2 + 4 * 2 + 12);
    // A path in a missing directory also returns 0, so 0 doesn't prove that a record was written.
    EXPECT_EQ(p::SaveInkToFile((dir / "no" / "such.bin").string().c_str(), pts, 3, 7), 0);
}

TEST_F(BridgeTest, CursiveRunsAreRecognisedWithDeferredLetters) {
    p::WordSegParam& w = word({pen_stroke({{500, 350}, {500, 900}}), pen_stroke({{490, 100}, {510, 120}})});
    // The segments are set by hand so that the test doesn't depend on the segmentation stage: a
    // single piece, made of the stem.
    w.segments[0] = {0, 0};
    w.segmentCount = 1;
    // 0 + 2 exceeds the one segment.
    EXPECT_EQ(p::RecognizeCursive(w, 0, 2), nullptr);
    EXPECT_EQ(p::RecognizeCursive(w, -1, 1), nullptr);
    const int16_t* plainRun = p::RecognizeCursive(w, 0, 1);
    ASSERT_NE(plainRun, nullptr);
    // The count is copied out now, so the comparison holds even if the second call writes into the
    // same result.
    const int before = plainRun[4];

    // A dot taken out of the list and pointing at this piece as the dot of a j adds j and i.
    w.deferStrokes[0] = p::DeferStroke{};
    // Stroke 1 is the dot; both targets carry the value 120, which is looked for again in the
    // result.
    w.deferStrokes[0].stroke = 1;
    w.deferStrokes[0].targetCount = 2;
    w.deferStrokes[0].targets[0] = {0, 0, 0, 'j', 120, 0};
    w.deferStrokes[0].targets[1] = {-1, 7, 0, 'i', 120, 0};
    w.deferStrokes[0].taken = 1;
    w.deferCount = 1;
    w.deferMultiCount = 1;
    const int16_t* run = p::RecognizeCursive(w, 0, 1);
    ASSERT_NE(run, nullptr);
    ASSERT_EQ(run[4], before + 2);
    bool j = false, i = false;
    for (int c = 0; c < run[4]; ++c) {
        // Candidates start at index 5 and take four words each, with the code in the first and the
        // target's 120 in the third.
        const int16_t* g = run + 5 + 4 * c;
        if (g[0] == 'j' && g[2] == 120 && g[1] == -1) j = true;
        if (g[0] == 'i' && g[2] == 120 && g[1] == -1) i = true;
    }
    EXPECT_TRUE(j);
    EXPECT_TRUE(i);
}

}  // namespace
}  // namespace hwrtest
