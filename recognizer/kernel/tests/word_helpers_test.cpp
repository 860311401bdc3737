// Helpers beside the word paths (the plain build): word boxes of a cut, the box shape cost, a run of strokes
// as a point list, marks written low after a letter, the entry a DP step's window starts from, and
// completion straight into the work string.
#include <string>
#include <vector>

#include <hwrfeature/raw_input.h>

#include "completion_fixture.h"
#include "dict_fixture.h"
#include "kernel_fixture.h"
#include "word_fixture.h"
#include "words/cursive.h"
#include "words/path_steps.h"
#include "words/prefix_words.h"
#include "words/sentence_words.h"
#include "words/word_bridge.h"
#include "words/word_measures.h"
#include "words/word_stages.h"

namespace hwrtest {
namespace {

namespace p = hwr::plain;

TEST(WordMeasures, WordBoxesJoinTheirStrokes) {
    const std::vector<int16_t> strokes = {
        10,  20, 30,  60, 50,  10, 60,  50,  // word 0
        100, 30, 120, 70,                    // word 1
        130, 5,  150, 40, 160, 25, 170, 80,
    };
    const int16_t ends[] = {1, 2, 4};
    int16_t words[12], total[4];
    p::GetWordBoxInfo(strokes.data(), 5, ends, 3, words, total);
    EXPECT_EQ(std::vector<int16_t>(words, words + 12),
              (std::vector<int16_t>{10, 10, 60, 60, 100, 30, 120, 70, 130, 5, 170, 80}));
    EXPECT_EQ(std::vector<int16_t>(total, total + 4), (std::vector<int16_t>{10, 5, 170, 80}));
    p::GetWordBoxInfo(strokes.data(), 5, ends, 0, words, total);
    EXPECT_EQ(std::vector<int16_t>(total, total + 4), (std::vector<int16_t>{0x7FFF, 0x7FFF, 0, 0}));
}

TEST(WordMeasures, BoxCostByTheShareOfNarrowBoxes) {
    auto box = [](int w, int h) {
        return std::vector<int16_t>{0, 0, static_cast<int16_t>(w - 1), static_cast<int16_t>(h - 1)};
    };
    struct Case {
        const char* what;
        std::vector<std::vector<int16_t>> boxes;
        int value;
        float cost;
    } cases[] = {
        {"a wide and a square box: their ratios", {box(100, 50), box(60, 60), box(10, 10)}, 0, 3.0f},
        {"one narrow of three", {box(100, 50), box(100, 50), box(50, 50)}, 0, 5.0f},
        {"two narrow of five",
         {box(100, 50), box(100, 50), box(100, 50), box(50, 50), box(50, 50)},
         0,
         -1.0f},
        {"two narrow of three", {box(100, 50), box(50, 50), box(50, 50)}, 0, -1.0f},
        {"a large value: few narrow", {box(100, 50), box(100, 50), box(100, 50), box(50, 50)}, 60, 10.0f},
        {"a large value: all narrow", {box(50, 50), box(40, 50), box(50, 60)}, 60, -1.0f},
    };
    for (const Case& c : cases) {
        std::vector<int16_t> flat;
        for (const auto& b : c.boxes)
            flat.insert(flat.end(), b.begin(), b.end());
        EXPECT_FLOAT_EQ(p::GetWordBoxCost(flat.data(), static_cast<int>(c.boxes.size()), 100, c.value),
                        c.cost)
            << c.what;
    }
}

TEST(WordMeasures, StrokeInkCopiesARunOfStrokes) {
    const std::vector<point_type> ink = {{1, 1}, {2, 2}, {-1, -1}, {3, 3}, {-1, -1}, {4, 4}, {5, 5}, {-1, 0}};
    std::vector<point_type> out(10, {9, 9});
    ASSERT_EQ(p::GetStrokeInk(ink.data(), 1, 2, out.data(), 10), 1);
    const std::vector<std::pair<int, int>> expected = {{3, 3}, {-1, -1}, {4, 4}, {5, 5}, {-1, 0}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(out[i].x, expected[i].first) << i;
        EXPECT_EQ(out[i].y, expected[i].second) << i;
    }
    EXPECT_EQ(out[expected.size()].x, 9) << "nothing written after the run";
}

class SymbolStrokeTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(k_.setUp(3), 0); }
    std::vector<int16_t> symbols(const std::vector<Stroke>& strokes) {
        p::ResetRecognitionForZorvik(k_.get());
        const std::vector<point_type> ink = ink_list(strokes);
        hwr::append_strokes(p::state_of(k_.get())->f, ink.data());
        const int n = static_cast<int>(strokes.size());
        std::vector<int16_t> boxes(4 * n);
        for (int j = 0; j < n; ++j)
            EXPECT_EQ(p::GetBoundBoxZorvik(k_.get(), static_cast<int16_t>(j), 1, &boxes[4 * j]), 1);
        const int16_t lines[4] = {100, 100, 400, 400};
        std::vector<int16_t> list(n);
        int16_t count = 0;
        p::FindSymbolStroke(k_.get(), boxes.data(), n, lines, 300, list.data(), &count);
        list.resize(count);
        return list;
    }
    MappedFile file_{letter_data()};
    Handle k_{file_.base()};
};

TEST_F(SymbolStrokeTest, ShortStrokesLowInTheLineAfterALetter) {
    const Stroke letter = pen_stroke({{100, 100}, {300, 400}});
    struct Case {
        const char* what;
        std::vector<Stroke> strokes;
        std::vector<int16_t> marked;
    } cases[] = {
        {"a comma to the right, written down and right",
         {letter, pen_stroke({{350, 330}, {360, 400}})},
         {0, 1}},
        {"written down and left", {letter, pen_stroke({{360, 330}, {350, 400}})}, {0, 1}},
        {"high in the line", {letter, pen_stroke({{350, 120}, {360, 190}})}, {}},
        {"tall", {letter, pen_stroke({{350, 260}, {360, 440}})}, {}},
        {"written upwards", {letter, pen_stroke({{360, 400}, {350, 330}})}, {}},
        {"the first stroke", {pen_stroke({{350, 330}, {360, 400}})}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(symbols(c.strokes), c.marked) << c.what;
}

TEST(WordPathSteps, TheEntryBeforeAThreeSegmentWindow) {
    p::WordSegParam w{};
    std::vector<p::DPNode> matrix(4 * p::kSegColumns);
    w.dpMatrix = matrix.data();
    // Cell (1, 4), extended by steps; its predecessors: (1, 3) for a one-segment block, (0, 2) for two.
    p::DPNode& one = matrix[1 * p::kSegColumns + 3];
    one.count = 2;
    one.entries[1].prevEntry = 7;
    p::DPNode& two = matrix[0 * p::kSegColumns + 2];
    two.count = 1;
    two.entries[0].prevEntry = 3;
    const p::DPNode* cell = &matrix[1 * p::kSegColumns + 4];
    struct Case {
        int16_t length;
        uint8_t fromEntry;
        uint8_t expected;
    } cases[] = {
        {3, 5, 5},                 // a three-segment block: its own predecessor entry
        {1, 1, 7},                 // one segment: the entry before the one it extends
        {2, 0, 3},                 // two segments
        {1, 2, p::kNoBeginEntry},  // an entry the predecessor cell does not hold
    };
    for (const Case& c : cases) {
        p::PathStep s{};
        s.length = c.length;
        s.fromEntry = c.fromEntry;
        EXPECT_EQ(p::GetBegNodePathIndex(&w, cell, &s, 3), c.expected) << c.length;
    }
}

class DirectCompletionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        k_.get()->pUserDict = user_.data();
        ASSERT_EQ(k_.setUp(), 0);
        const std::vector<uint16_t> thaw = {'t', 'h', 'a', 'w', 0};
        ASSERT_EQ(QZHWRBuildDictRecord(k_.get(), thaw.data()), 1);
        p::SetParam(w_, k_.get(), 0);
    }
    std::vector<std::string> complete(const char* prefix, int max, int16_t* values = nullptr) {
        const int16_t n = p::GetPrefixStringC(&w_, prefix, static_cast<int16_t>(max));
        if (values) *values = n;
        return work_groups(w_.workString, n);
    }
    MappedFile file_{with_dictionary(fixture_bytes(), completion_table())};
    std::vector<uint8_t> user_ = std::vector<uint8_t>(65536, 0);
    Handle k_{file_.base()};
    p::WordSegParam w_{};
};

TEST_F(DirectCompletionTest, DictionaryOrderWithTheUserWordsMergedIn) {
    int16_t values = 0;
    EXPECT_EQ(complete("th", 10, &values),
              (std::vector<std::string>{"the", "that", "thaw", "then", "this", "three"}));
    EXPECT_EQ(values, 6 + 3 + 4 * 4 + 5);
    EXPECT_EQ(complete("th", 2), (std::vector<std::string>{"the", "that"}));
    EXPECT_EQ(complete("TH", 3), (std::vector<std::string>{"THE", "THAT", "THAW"}));
    EXPECT_EQ(complete("Th", 2), (std::vector<std::string>{"The", "That"}));
    EXPECT_TRUE(complete("t", 10, &values).empty());
    EXPECT_EQ(values, 0);
    EXPECT_TRUE(complete(std::string(26, 't').c_str(), 10).empty());
    EXPECT_TRUE(complete("qq", 10).empty());
}

}  // namespace
}  // namespace hwrtest
