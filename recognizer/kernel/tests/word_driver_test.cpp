// The word drivers: the stroke ranges they take, the work area view they build, and the word API over
// them, which lists no reading until candidate strings are built.
#include <hwrfeature/raw_input.h>

#include "word_fixture.h"
#include "words/cursive.h"
#include "words/word_stages.h"

namespace hwrtest {
namespace {

namespace p = hwr::plain;

class DriverTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(k_.setUp(3), 0); }
    void store(int strokes) {
        p::ResetRecognitionForZorvik(k_.get());
        p::ResetSegment(k_.get());
        std::vector<Stroke> ink;
        for (int s = 0; s < strokes; ++s)
            ink.push_back(pen_stroke(
                {{static_cast<int16_t>(100 + 40 * s), 100}, {static_cast<int16_t>(100 + 40 * s), 200}}));
        const std::vector<point_type> list = ink_list(ink);
        hwr::append_strokes(p::state_of(k_.get())->f, list.data());
    }
    MappedFile file_{letter_data()};
    Handle k_{file_.base()};
};

TEST_F(DriverTest, TheViewPointsIntoAClearedArea) {
    p::ResetSegment(k_.get());
    p::WordSegParam w;
    EXPECT_EQ(p::SetParam(w, k_.get(), 5), 0);
    uint8_t* seg = p::GetSegMemPointer(k_.get());
    for (const void* ptr :
         {static_cast<const void*>(w.blocks), static_cast<const void*>(w.candidates),
          static_cast<const void*>(w.dpMatrix), static_cast<const void*>(w.bestPaths),
          static_cast<const void*>(w.recogResult), static_cast<const void*>(w.strokeCuts),
          static_cast<const void*>(w.segments), static_cast<const void*>(w.deferStrokes),
          static_cast<const void*>(w.strokeDone), static_cast<const void*>(w.multiLetterStrings)}) {
        EXPECT_GE(static_cast<const uint8_t*>(ptr), seg);
        EXPECT_LT(static_cast<const uint8_t*>(ptr), seg + 512000);
    }
    EXPECT_EQ(static_cast<void*>(w.blocks), static_cast<void*>(seg));
    EXPECT_EQ(w.symbolBlock, w.blocks + 319);
    EXPECT_EQ(w.strokeCount, 5);
    EXPECT_EQ(w.dpColumns, 80);
    EXPECT_EQ(w.dpRows, 41);
    EXPECT_EQ(w.filterResults, 1);
    EXPECT_EQ(w.recogType, 3);
    EXPECT_EQ(w.segmentCount + w.candidateCount + w.deferCount + w.multiLetterCount + w.allowPunctuation, 0);
    EXPECT_EQ(w.segments[0].stroke + w.strokeDone[0] + w.blockState[0], 0);
}

TEST_F(DriverTest, SegmentTakesUpToSeventyNineStrokes) {
    store(3);
    int16_t out[1024] = {77, 77};
    EXPECT_EQ(p::Segment(k_.get(), 0, 79, out), 0);
    EXPECT_EQ(out[0], 77);
    EXPECT_EQ(p::Segment(k_.get(), 2, 1, out), 0);
    EXPECT_EQ(out[0], 77);
    p::Segment(k_.get(), 0, 78, out);
    EXPECT_NE(out[0], 77);  // recognised: a list was written
    p::WordSegParam w;
    p::SetParam(w, k_.get(), 3);
    EXPECT_EQ(w.strokeDone[2], 1);  // the strokes were cut into the area
    EXPECT_EQ(w.segments[2].stroke, 2);
}

TEST_F(DriverTest, BoxesMustHoldOneToFourStrokes) {
    store(4);
    int16_t out[1024] = {77};
    const int16_t three[] = {1, 2, 1, -1};
    EXPECT_EQ(p::SegmentByBox(k_.get(), three, 1, 3, out), 0);  // current equal to the box count
    EXPECT_EQ(out[0], 77);
    EXPECT_EQ(p::SegmentByBox(k_.get(), three, 2, 1, out), 0);  // current before the first changed box
    const int16_t five[] = {5, -1};
    EXPECT_EQ(p::SegmentByBox(k_.get(), five, 0, 0, out), 0);
    EXPECT_EQ(out[0], 77);
    p::SegmentByBox(k_.get(), three, -1, -1, out);
    EXPECT_NE(out[0], 77);
}

TEST_F(DriverTest, WordApiListsReadingsAndKeepsTheWordUntilItEnds) {
    const std::vector<point_type> ink =
        ink_list({pen_stroke({{100, 100}, {100, 300}}), pen_stroke({{160, 180}, {160, 300}})});
    std::vector<int16_t> out(1024, 5);
    ASSERT_EQ(QZHWRProcessStrokes_for_Alpha(k_.get(), ink.data(), out.data()), 0);
    EXPECT_GT(out[0], 0);  // the first reading's first letter
    p::WordSegParam w;
    p::SetParam(w, k_.get(), 2);
    EXPECT_EQ(w.strokeDone[1], 1);  // the word's strokes are cut and kept until the word ends
    ASSERT_EQ(QZHWRFinalProcess_for_Alpha(k_.get(), out.data()), 0);
    EXPECT_EQ(w.strokeDone[1], 0);
    EXPECT_EQ(p::state_of(k_.get())->f.rawStrokeCount, 0);
}

}  // namespace
}  // namespace hwrtest
