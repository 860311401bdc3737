// A word's last segmentation put to use, plain build: the result filter on real ink (a t whose bar does or
// does not cross its stem), word learning into a recording fake of the adaptive-record calls, and the
// plain sentence path's measures (common short words, cut scores, major size, word positions).
#include <hwrfeature/raw_input.h>

#include <string>

#include "word_fixture.h"
#include "words/cursive.h"
#include "words/result_filter.h"
#include "words/sentence_words.h"
#include "words/string_ai.h"
#include "words/word_stages.h"

namespace hwrtest {
namespace {

namespace p = hwr::plain;

class WordLearningTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(k_.setUp(3), 0); }
    // The strokes in the kernel, cut into the word's segments.
    p::WordSegParam& word(const std::vector<Stroke>& strokes) {
        p::ResetRecognitionForZorvik(k_.get());
        p::ResetSegment(k_.get());
        const std::vector<point_type> ink = ink_list(strokes);
        hwr::append_strokes(p::state_of(k_.get())->f, ink.data());
        p::SetParam(w_, k_.get(), static_cast<int>(strokes.size()));
        p::SegmentCursiveStroke(w_, 0, static_cast<int>(strokes.size()) - 1);
        return w_;
    }
    static p::SegBlock block_of(const std::string& letters) {
        p::SegBlock b{};
        b.left = 100, b.top = 100, b.right = 300, b.bottom = 400;
        for (char c : letters) {
            b.candCode[b.candCount] = static_cast<uint8_t>(c);
            b.candVariant[b.candCount] = -1;
            b.candRecord[b.candCount] = -1;
            b.candDist[b.candCount] = static_cast<uint16_t>(100 + 10 * b.candCount);
            ++b.candCount;
        }
        return b;
    }

    MappedFile file_{letter_data()};
    Handle k_{file_.base()};
    p::WordSegParam w_{};
};

Stroke stem() {
    return pen_stroke({{200, 100}, {200, 400}});
}
Stroke bar(int from, int to) {
    return pen_stroke({{static_cast<int16_t>(from), 180}, {static_cast<int16_t>(to), 182}});
}

TEST_F(WordLearningTest, ATwoStrokeTStaysOnlyWhenItsBarCrossesTheStem) {
    struct Case {
        int from, to;
        std::string kept;
    };
    for (const Case& c : {Case{120, 290, "tl"}, Case{240, 400, "l"}}) {
        p::WordSegParam& w = word({stem(), bar(c.from, c.to)});
        ASSERT_EQ(w.segmentCount, 2);
        w.segments[0] = {0, 0};
        w.segments[1] = {1, 0};
        p::SegBlock b = block_of("tl");
        p::FilterResult(w, 0, 2, &b);
        EXPECT_EQ(codes_of(b), c.kept) << c.from;
    }
    // A list that loses every candidate reads as unrecognised.
    p::WordSegParam& w = word({stem(), bar(240, 400)});
    w.segments[0] = {0, 0};
    w.segments[1] = {1, 0};
    p::SegBlock b = block_of("t");
    p::FilterResult(w, 0, 2, &b);
    EXPECT_EQ(b.candCount, 0);
    EXPECT_EQ(b.candDist[0], 5000);
}

TEST_F(WordLearningTest, ARunOverThreeStrokesKeepsItsList) {
    p::WordSegParam& w = word({stem(), bar(240, 400), pen_stroke({{500, 100}, {500, 400}})});
    for (int i = 0; i < 3; ++i)
        w.segments[i] = {static_cast<int16_t>(i), 0};
    w.segmentCount = 3;
    p::SegBlock b = block_of("tlx");
    p::FilterResult(w, 0, 3, &b);
    EXPECT_EQ(codes_of(b), "tlx");
}

TEST(ResultFilter, StepCodeModelsMatchWholeSequencesByMask) {
    auto events = [](std::initializer_list<int> types) {
        std::vector<p::TurnEntry> v;
        for (int t : types)
            v.push_back({static_cast<int16_t>(t), 0, 0, 0});
        return v;
    };
    struct Case {
        std::vector<p::TurnEntry> e;
        bool atStart, atEnd;
        int index;
    };
    const Case cases[] = {
        {events({7}), true, true, 0},           // 52 alone
        {events({10, 4}), false, false, 1},     // 52, 59
        {events({4, 8, 2}), true, true, 7},     // 4, 52, 59
        {events({2, 7}), true, true, 27 + 0},   // a leading 2 skipped: 52 matches at the end
        {events({7, 2, 2}), false, true, 22},   // mask 2 only
        {events({7, 2, 2}), false, false, -1},  // only the mask-2 entry has this sequence
        {events({5, 5}), true, true, -1},
    };
    for (const Case& c : cases) {
        const int r =
            p::isModelMatch(c.e.data(), static_cast<int>(c.e.size()), c.atStart, c.atEnd, p::Model_b);
        EXPECT_EQ(r, c.index) << c.e.size();
    }
}

// Records what word learning asks of the adaptive records.
std::vector<std::string> gCalls;
uint16_t gBuildAnswer = 0;
uint16_t rec_build(HWRData*, uint16_t code, uint32_t mode, const point_type* ink) {
    gCalls.push_back("build " + std::string(1, static_cast<char>(code)) + " " + std::to_string(mode) +
                     (ink && ink[0].x >= 0 ? "" : " no-ink"));
    const uint16_t r = gBuildAnswer;
    gBuildAnswer = 0;
    return r;
}
uint16_t rec_regress(HWRData*) {
    gCalls.push_back("regress");
    return 0;
}
uint16_t rec_enhance(HWRData*, uint16_t code, int16_t index, const point_type*) {
    gCalls.push_back("enhance " + std::string(1, static_cast<char>(code)) + " " + std::to_string(index));
    return 0;
}
uint16_t rec_reduce(HWRData*, uint16_t code, int16_t index, const point_type*) {
    gCalls.push_back("reduce " + std::string(1, static_cast<char>(code)) + " " + std::to_string(index));
    return 0;
}
std::string text(const uint16_t* codes) {
    std::string s;
    for (; *codes; ++codes)
        s += static_cast<char>(*codes);
    return s;
}
uint16_t rec_build_multi(HWRData*, const uint16_t* codes, uint32_t, const point_type*) {
    gCalls.push_back("build-multi " + text(codes));
    return 0;
}
uint16_t rec_regress_multi(HWRData*) {
    gCalls.push_back("regress-multi");
    return 0;
}
void rec_enhance_multi(HWRData*, const uint16_t* codes, int16_t index, const point_type*) {
    gCalls.push_back("enhance-multi " + text(codes) + " " + std::to_string(index));
}
void rec_reduce_multi(HWRData*, const uint16_t* codes, int16_t index, const point_type*) {
    gCalls.push_back("reduce-multi " + text(codes) + " " + std::to_string(index));
}
const p::AdaptationCalls kRecording = {rec_build,         rec_regress,     rec_enhance,
                                       rec_reduce,        rec_build_multi, rec_regress_multi,
                                       rec_enhance_multi, rec_reduce_multi};

class StringAITest : public WordLearningTest {
  protected:
    void SetUp() override {
        WordLearningTest::SetUp();
        p::SetAdaptationCalls(&kRecording);
        gCalls.clear();
        gBuildAnswer = 0;
        p::WordSegParam& w =
            word({stem(), pen_stroke({{400, 100}, {400, 400}}), pen_stroke({{600, 100}, {600, 400}})});
        ASSERT_EQ(w.segmentCount, 3);
    }
    void TearDown() override { p::SetAdaptationCalls(nullptr); }
    void put(int first, int length, const p::SegBlock& b) { w_.blocks[p::block_index(first, length)] = b; }
    // One entry of one segment per letter, then the end.
    static std::vector<int16_t> list(const std::string& letters) {
        std::vector<int16_t> v;
        for (char c : letters)
            v.insert(v.end(), {1, static_cast<int16_t>(c), 0, 0, 0, 0});
        v.insert(v.end(), {-1, 0, 0, 0, 0, 0});
        return v;
    }
};

TEST_F(StringAITest, ASecondCandidateIsLearntAndTheFirstWeakened) {
    p::SegBlock a = block_of("ao");
    a.candRecord[0] = 7;
    put(0, 1, a);
    p::SegBlock b = block_of("nh");
    b.candRecord[1] = 3;
    put(1, 1, b);
    put(2, 1, block_of("l"));
    EXPECT_EQ(p::StringAI(k_.get(), list("ohl").data()), 1);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"build o 1", "reduce a 7", "enhance h 3"}));
}

TEST_F(StringAITest, WhatIsNotLearnt) {
    struct Case {
        std::string blocks[3];
        std::string confirmed;
    };
    const Case cases[] = {
        {{"ao", "nh", "l"}, "anl"},  // all first
        {{"oO", "nh", "l"}, "Onl"},  // second behind its same-shape twin
        {{"ao", "nh", "l"}, "xnl"},  // offered by no candidate
        {{"ao", "nh", "l"}, "'hl"},  // an apostrophe stops learning
    };
    for (const Case& c : cases) {
        gCalls.clear();
        for (int i = 0; i < 3; ++i)
            put(i, 1, block_of(c.blocks[i]));
        EXPECT_EQ(p::StringAI(k_.get(), list(c.confirmed).data()), 1);
        EXPECT_TRUE(gCalls.empty()) << c.confirmed << ": " << gCalls.front();
    }
    // Letters before an apostrophe are learnt.
    gCalls.clear();
    put(0, 1, block_of("ao"));
    EXPECT_EQ(p::StringAI(k_.get(), list("o'l").data()), 1);
    EXPECT_EQ(gCalls, std::vector<std::string>{"build o 1"});
}

TEST_F(StringAITest, AFullStoreIsAgedOnceAndTheRecordBuiltAgain) {
    put(0, 1, block_of("ao"));
    gBuildAnswer = 1;
    EXPECT_EQ(p::StringAI(k_.get(), list("o").data()), 1);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"build o 1", "regress", "build o 1"}));
}

TEST_F(StringAITest, AMultiLetterUnitIsLearntAsItsString) {
    std::copy_n("rn", 3, w_.multiLetterStrings[4]);
    p::SegBlock b = block_of("m");
    b.candCode[b.candCount] = 256 + 4;
    b.candRecord[b.candCount] = 2;
    ++b.candCount;
    b.candRecord[0] = 5;
    put(0, 2, b);
    const std::vector<int16_t> items = {2, 'r', 'n', 0, 0, 0, -1, 0, 0, 0, 0, 0};
    EXPECT_EQ(p::StringAI(k_.get(), items.data()), 1);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"enhance-multi rn 2", "reduce m 5"}));
}

TEST_F(StringAITest, AListThatIsNoSegmentationOfTheWordLearnsNothing) {
    put(0, 1, block_of("ao"));
    std::vector<int16_t> tooLong = list("oooo"), badCount = {5, 'o', 0, 0, 0, 0, -1, 0, 0, 0, 0, 0};
    std::vector<int16_t> endless(6 * 81, 0);
    for (size_t i = 0; i < endless.size(); i += 6)
        endless[i] = 0;
    for (const auto* l : {&tooLong, &badCount, &endless})
        EXPECT_EQ(p::StringAI(k_.get(), l->data()), 0);
    EXPECT_TRUE(gCalls.empty());
}

TEST(SentenceWords, CommonShortWords) {
    struct Case {
        std::string s;
        int common;
    };
    for (const Case& c : {Case{"I", 1}, Case{"i", 0}, Case{"ok", 1}, Case{"OK", 1}, Case{"Of", 1},
                          Case{"a", 1}, Case{"xy", 0}, Case{"the", 0}, Case{"", 0}}) {
        std::vector<uint16_t> r(c.s.begin(), c.s.end());
        r.push_back(0);
        EXPECT_EQ(p::isCommonShortStr(r.data()), c.common) << c.s;
    }
}

TEST(SentenceWords, CutScores) {
    p::SentenceWord words[3] = {};
    auto set = [&](int i, int first, int last, const std::string& reading, int cost, int common) {
        words[i].first = static_cast<int16_t>(first);
        words[i].last = static_cast<int16_t>(last);
        words[i].cost = cost;
        words[i].common = static_cast<int16_t>(common);
        words[i].length = static_cast<int16_t>(reading.size());
        for (size_t k = 0; k < reading.size(); ++k)
            words[i].reading[k] = static_cast<uint8_t>(reading[k]);
    };
    set(0, 0, 5, std::string(22, 'q'), 0, 0);
    set(1, 0, 1, "xy", 30, 0);
    set(2, 2, 5, "house", 40, 1);
    p::CutAlternative alts[2] = {};
    alts[0].count = 1;
    alts[0].ends[0] = 5;
    alts[1].count = 2;
    alts[1].ends[0] = 1;
    alts[1].ends[1] = 5;
    p::GetSentenceCutInfo(alts, 0, words, 3);
    EXPECT_EQ(alts[0].score, 1 + 80);  // 22 units from no dictionary: (22 / 5) x 20
    p::GetSentenceCutInfo(alts, 1, words, 3);
    EXPECT_EQ(alts[1].uncommonShort, 1);
    EXPECT_EQ(alts[1].common, 1);
    EXPECT_EQ(alts[1].score, 2 + 9 + 70 / 2 - 6);
}

TEST(SentenceWords, MajorSize) {
    struct Case {
        std::vector<int> heights;
        int major;
    };
    for (const Case& c : {Case{{3, 4}, 1}, Case{{1, 2, 4}, 1}, Case{{10, 12, 40}, 26}, Case{{}, 1}}) {
        std::vector<int16_t> boxes;
        for (int h : c.heights)
            boxes.insert(boxes.end(), {0, 0, 10, static_cast<int16_t>(h - 1)});
        int16_t second = 0, major = 0;
        p::GetMajorSize(boxes.data(), static_cast<int>(c.heights.size()), &second, &major);
        EXPECT_EQ(major, c.major) << c.heights.size();
    }
}

TEST_F(WordLearningTest, WordPositionsFromTheGaps) {
    struct Case {
        std::vector<Stroke> strokes;
        std::vector<int16_t> ends;
    };
    auto upright = [](int x) {
        return pen_stroke({{static_cast<int16_t>(x), 100}, {static_cast<int16_t>(x), 300}});
    };
    const Case cases[] = {
        {{upright(100)}, {0}},
        {{upright(100), upright(140), upright(180)}, {2}},
        {{upright(100), upright(140), upright(600), upright(640)}, {1, 3}},
    };
    for (const Case& c : cases) {
        word(c.strokes);
        int16_t lines[4], size = 0;
        p::CutAlternative alts[3] = {};
        const int n =
            p::FindWordPostion(k_.get(), static_cast<int16_t>(c.strokes.size()), lines, &size, alts);
        ASSERT_GE(n, 1);
        EXPECT_EQ(std::vector<int16_t>(alts[0].ends, alts[0].ends + alts[0].count), c.ends)
            << c.strokes.size();
        for (int i = 1; i < n; ++i)
            EXPECT_NE(alts[i].count, alts[0].count);
    }
}

TEST_F(WordLearningTest, OneWordEntryWithoutTheBestReadingModeLeavesItsOutputAlone) {
    const std::vector<point_type> ink = ink_list({pen_stroke({{500, 100}, {500, 900}})});
    std::vector<int16_t> out(64, 77);
    EXPECT_EQ(p::RecogWordEng(k_.get(), ink.data(), 0, out.data(), 64), 0);
    EXPECT_EQ(out, std::vector<int16_t>(64, 77));
    EXPECT_GE(p::RecogWordEng(k_.get(), ink.data(), 1, out.data(), 64), 0);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 'l');
}

}  // namespace
}  // namespace hwrtest
