// The structure recogniser's helpers beside its rule passes: the segment feature detector, where a
// segment lies against another's line, the enclosure test, and the size orders of a hanzi and its
// katakana look-alikes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recog_state.h"
#include "structrecog/segment_features.h"
#include "structrecog/struct_features.h"
#include "structrecog/struct_match.h"

namespace sr = hwr::structure;

namespace {

struct HelperSeg {
    uint8_t label;
    int16_t length;
};

// Puts the strokes' segments into the character's features.
void helper_segments(const std::vector<std::vector<HelperSeg>>& strokes) {
    sr::no_stroke = static_cast<int16_t>(strokes.size());
    int n = 0;
    sr::dark_index[0] = 0;
    for (size_t s = 0; s < strokes.size(); ++s) {
        for (const HelperSeg& g : strokes[s]) {
            sr::segment_label[n] = g.label;
            sr::segment_length[n] = g.length;
            ++n;
        }
        sr::dark_index[s + 1] = static_cast<int16_t>(n);
    }
    sr::no_segment = static_cast<int16_t>(n);
}

std::vector<int> features() {
    return std::vector<int>(sr::feature_code, sr::feature_code + sr::no_feature);
}

TEST(StructSegmentFeatures, PatternsOfOneStrokeAndTheirNeighbours) {
    // Labels: 0 right, 1 up-right, 2 up, 3 up-left, 4 left, 5 down-left, 6 down, 7 down-right. The first
    // segment of each stroke is not read.
    struct Case {
        const char* what;
        std::vector<std::vector<HelperSeg>> strokes;
        std::vector<int> codes;
    } cases[] = {
        {"an o written leftwards from its top",
         {{{2, 3}, {4, 5}, {5, 5}, {6, 5}, {7, 5}, {0, 5}, {1, 5}, {2, 5}}},
         {sr::kFeatureLoopLeft}},
        {"an o written rightwards",
         {{{2, 3}, {0, 5}, {7, 5}, {6, 5}, {5, 5}, {4, 5}, {3, 5}, {2, 5}}},
         {sr::kFeatureLoopRight}},
        {"an arch and a stem right after it",
         {{{6, 10}, {2, 8}, {6, 10}}, {{6, 12}}},
         {sr::kFeatureArch, sr::kFeatureArchBeforeStem}},
        {"an arch whose stroke runs on away from the stem",
         {{{6, 10}, {2, 8}, {6, 10}, {0, 12}}, {{6, 12}}},
         {sr::kFeatureArch}},
        {"an arch whose next stroke is no stem", {{{6, 10}, {2, 8}, {6, 10}}, {{0, 12}}}, {sr::kFeatureArch}},
        {"a short piece between the arch's sides is passed",
         {{{6, 10}, {2, 8}, {0, 3}, {6, 10}}},
         {sr::kFeatureArch}},
        {"a long one is not", {{{6, 10}, {2, 8}, {0, 6}, {6, 10}}}, {}},
        {"a stem and a bowl after it",
         {{{6, 12}}, {{0, 2}, {6, 8}, {2, 8}}},
         {sr::kFeatureBowl, sr::kFeatureBowlAfterStem}},
        {"a z", {{{0, 2}, {0, 10}, {5, 12}, {0, 10}}}, {sr::kFeatureZigzag}},
        {"a straight line", {{{6, 4}, {6, 20}}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        helper_segments(c.strokes);
        sr::detect_struct();
        EXPECT_EQ(features(), c.codes);
        for (size_t f = 0; f < c.codes.size(); ++f) {
            if (f == 0 || c.codes[f] != c.codes[f - 1]) {
                EXPECT_EQ(sr::feature_flag[c.codes[f]], f + 1);
            }
        }
    }
}

TEST(StructSegmentFeatures, SpansAndTheirPositionsFromTheEnd) {
    // The arch of stroke 0 covers its segments 1 and 2; the stem, segment 3, joins it.
    helper_segments({{{6, 10}, {2, 8}, {6, 10}}, {{6, 12}}});
    sr::detect_struct();
    ASSERT_EQ(sr::no_feature, 2);
    EXPECT_EQ(sr::feature_begin_index[0], 2);  // positions count from 1
    EXPECT_EQ(sr::feature_end_index[0], 3);
    EXPECT_EQ(sr::feature_end_index[1], 4);
    EXPECT_EQ(sr::feature_rbegin_index[0], 3);  // 4 segments: 4 + 1 - 2
    EXPECT_EQ(sr::feature_rend_index[1], 1);
    EXPECT_EQ(sr::feature_flag[sr::kFeatureLoopLeft], 0);
}

TEST(StructSegmentFeatures, AtMostThirtyFeaturesAndTheFirstRankStays) {
    helper_segments({{{6, 10}, {2, 8}, {6, 10}}});
    sr::detect_struct();
    for (int i = 0; i < 40; ++i)
        sr::insert_feature_struct(sr::kFeatureArch);
    EXPECT_EQ(sr::no_feature, sr::kMaxFeatures);
    EXPECT_EQ(sr::feature_flag[sr::kFeatureArch], 1);
    // The table keeps the records at the offsets the detector names, zeros after them.
    EXPECT_EQ(sr::curdata[sr::kPatternLoopLeft], 4);
    EXPECT_EQ(sr::curdata[sr::kPatternArch], 2);
    EXPECT_EQ(sr::curdata[sr::kPatternZigzag], 3);
    EXPECT_EQ(sr::curdata[sr::kPatternZigzag + 5 + 3], 0);
}

TEST(StructSegmentFeatures, OnePatternOverOneStrokesSegments) {
    // The span found is in absolute segment numbers: the stroke's first segment (not read) is number
    // dark_index[s], so an arch over the second and third segments of stroke 1 after a one-segment stroke
    // spans segments 2 and 3.
    struct Case {
        const char* what;
        std::vector<std::vector<HelperSeg>> strokes;
        int stroke, pattern, found, begin, last;
    } cases[] = {
        {"an arch", {{{6, 10}, {2, 8}, {6, 10}}}, 0, sr::kPatternArch, 1, 1, 2},
        {"an arch on the second stroke",
         {{{6, 12}}, {{6, 10}, {2, 8}, {6, 10}}},
         1,
         sr::kPatternArch,
         1,
         2,
         3},
        {"a piece of noise passed inside",
         {{{6, 10}, {2, 8}, {0, 3}, {6, 10}}},
         0,
         sr::kPatternArch,
         1,
         1,
         3},
        {"a piece too long to pass", {{{6, 10}, {2, 8}, {0, 6}, {6, 10}}}, 0, sr::kPatternArch, 0, 0, 0},
        {"a bowl needs its upward side", {{{6, 10}, {2, 8}, {6, 10}}}, 0, sr::kPatternBowl, 0, 0, 0},
        {"a z", {{{0, 2}, {0, 10}, {5, 12}, {0, 10}}}, 0, sr::kPatternZigzag, 1, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        helper_segments(c.strokes);
        sr::begin_index = sr::last_index = 0;
        sr::temp_setup_struct(c.stroke);
        EXPECT_EQ(sr::submatch_struct(c.pattern), c.found);
        EXPECT_EQ(sr::begin_index, c.begin);
        EXPECT_EQ(sr::last_index, c.last);
    }
}

TEST(StructSegmentFeatures, TheNeighbourStrokeThatConfirmsAFeature) {
    constexpr uint8_t kDownward = 0x20 | 0x40 | 0x80, kRightward = 0x80 | 0x01 | 0x02;
    // An arch over segments 1 and 2 of stroke 0, then the strokes after it.
    struct Case {
        const char* what;
        std::vector<std::vector<HelperSeg>> strokes;
        int d;
        uint8_t mask1;
        int confirmed, last;
    } cases[] = {
        {"a stem right after it", {{{6, 10}, {2, 8}, {6, 10}}, {{6, 12}}}, 1, kDownward, 1, 3},
        {"a stem whose first segment heads elsewhere",
         {{{6, 10}, {2, 8}, {6, 10}}, {{6, 12}}},
         1,
         kRightward,
         0,
         2},
        {"a stem after a run of nine samples",
         {{{6, 10}, {2, 8}, {6, 10}, {0, 9}}, {{6, 12}}},
         1,
         kDownward,
         1,
         4},
        {"a stem after a run of ten", {{{6, 10}, {2, 8}, {6, 10}, {0, 10}}, {{6, 12}}}, 1, kDownward, 0, 2},
        {"a neighbour of six segments",
         {{{6, 10}, {2, 8}, {6, 10}}, {{6, 2}, {7, 2}, {6, 2}, {5, 2}, {6, 2}, {7, 2}}},
         1,
         kDownward,
         0,
         2},
        // The span grows over a neighbour that starts downwards even when most of it runs on elsewhere.
        {"a neighbour mostly to the right",
         {{{6, 10}, {2, 8}, {6, 10}}, {{6, 4}, {0, 13}}},
         1,
         kDownward,
         0,
         4},
        {"no stroke before the first", {{{6, 10}, {2, 8}, {6, 10}}, {{6, 12}}}, -1, kDownward, 0, 2},
        {"a step of two strokes", {{{6, 10}, {2, 8}, {6, 10}}, {{6, 12}}, {{6, 12}}}, 2, kDownward, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        helper_segments(c.strokes);
        sr::temp_setup_struct(0);
        ASSERT_EQ(sr::submatch_struct(sr::kPatternArch), 1);
        EXPECT_EQ(sr::check_stroke_struct(0, c.d, c.mask1, kDownward), c.confirmed);
        EXPECT_EQ(sr::begin_index, 1);
        EXPECT_EQ(sr::last_index, c.last);
    }
    // Backwards: a bowl over segments 2 and 3 of stroke 1 takes the stem before it, its span then starting
    // at the stem's segment.
    helper_segments({{{6, 12}}, {{0, 2}, {6, 8}, {2, 8}}});
    sr::temp_setup_struct(1);
    ASSERT_EQ(sr::submatch_struct(sr::kPatternBowl), 1);
    ASSERT_EQ(sr::begin_index, 2);
    EXPECT_EQ(sr::check_stroke_struct(1, -1, kDownward, kDownward), 1);
    EXPECT_EQ(sr::begin_index, 0);
    EXPECT_EQ(sr::last_index, 3);
}

TEST(StructSegmentFeatures, PositionsCountedFromTheEnd) {
    sr::no_segment = 10;
    sr::no_feature = 2;
    sr::feature_begin_index[0] = 1;
    sr::feature_end_index[0] = 3;
    sr::feature_begin_index[1] = 4;
    sr::feature_end_index[1] = 10;
    sr::compute_new_feature_struct();
    EXPECT_EQ(sr::feature_rbegin_index[0], 10);
    EXPECT_EQ(sr::feature_rend_index[0], 8);
    EXPECT_EQ(sr::feature_rbegin_index[1], 7);
    EXPECT_EQ(sr::feature_rend_index[1], 1);
}

TEST(StructTwoLines, SidesOfTheLineThroughTheOtherSegment) {
    struct Case {
        const char* what;
        std::vector<int16_t> a, b;
        int side;
        int16_t d0, d1;  // the distances, when the result is 0
    } cases[] = {
        {"below a level line", {10, 60, 40, 70}, {0, 50, 100, 50}, 2, 0, 0},
        {"above it", {10, 40, 40, 30}, {100, 50, 0, 50}, 1, 0, 0},
        {"across it", {60, 60, 40, 40}, {0, 50, 100, 50}, 0, -10, 10},
        {"touching it", {40, 50, 60, 60}, {0, 50, 100, 50}, 0, 0, 10},
        {"below a slope", {50, 60, 60, 70}, {100, 100, 0, 0}, 2, 0, 0},
        {"right of an upright line", {60, 10, 70, 90}, {50, 0, 50, 100}, 2, 0, 0},
        {"across an upright line", {40, 10, 70, 90}, {50, 0, 50, 100}, 0, -10, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int16_t out[2] = {99, 99};
        EXPECT_EQ(sr::TwoLinesRelation_struct(c.a.data(), c.b.data(), out), c.side);
        if (c.side == 0) {
            EXPECT_EQ(out[0], c.d0);
            EXPECT_EQ(out[1], c.d1);
        } else {
            EXPECT_EQ(out[0], 99) << "only a crossing reports distances";
        }
    }
}

TEST(StructContainer, TheEnclosureTestOnTheStrokeStatistics) {
    std::fill(std::begin(sr::stk_attribute), std::end(sr::stk_attribute), 0);
    std::fill(std::begin(sr::stk_sur_stroke), std::end(sr::stk_sur_stroke), 0);
    EXPECT_EQ(sr::check_four_container_struct(), 1) << "the statistics this recogniser leaves at 0";
    sr::stk_sur_stroke[17] = 40, sr::stk_sur_stroke[16] = 14;  // 26 > 0 + 25 - 0
    EXPECT_EQ(sr::check_four_container_struct(), 2);
    sr::stk_attribute[4] = 0, sr::stk_attribute[10] = 1;  // 26 > 26 fails
    EXPECT_EQ(sr::check_four_container_struct(), 1);
    sr::stk_attribute[10] = 0, sr::stk_attribute[18] = 48;
    EXPECT_EQ(sr::check_four_container_struct(), 1);
    std::fill(std::begin(sr::stk_attribute), std::end(sr::stk_attribute), 0);
    std::fill(std::begin(sr::stk_sur_stroke), std::end(sr::stk_sur_stroke), 0);
}

class StructKanjiKata : public ::testing::Test {
  protected:
    void SetUp() override {
        sr::install_recognition_struct();
        sr::no_final = 0;
        sr::min_distance = 20000;
        sr::seq_id_code = -1;
        sr::recognition_type = sr::kDoubleByte | sr::kKatakana | sr::kUpper;
        sr::current_type = sr::kUpper;
    }
    void TearDown() override {
        sr::recognition_type = 6;
        sr::mid_size = 0;
    }
    static std::vector<uint16_t> codes() {
        std::vector<uint16_t> v;
        for (int i = 0; i < sr::no_final; ++i)
            v.push_back(sr::final_result[i].code);
        return v;
    }
};

TEST_F(StructKanjiKata, OrdersByTheWritingsSize) {
    const uint16_t kanji = 0xB9A4, e = 0xA5A8, smallE = 0xA5A7;
    struct Case {
        int midSize;
        std::vector<uint16_t> two, three;
    } cases[] = {
        {0, {e, kanji}, {smallE, e, kanji}},
        {1, {e, kanji}, {e, smallE, kanji}},
        {2, {kanji, e}, {kanji, e, smallE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.midSize);
        sr::mid_size = static_cast<int16_t>(c.midSize);
        sr::no_final = 0;
        sr::put_2_kanji_kata_struct(kanji, e, 5);
        EXPECT_EQ(codes(), c.two);
        sr::no_final = 0;
        sr::put_kanji_kata_code_struct(kanji, e, smallE, 5);
        EXPECT_EQ(codes(), c.three);
        // The last pass of the rule base orders a best "I" the same way, ahead of it.
        sr::no_final = 0;
        sr::no_stroke = 1;
        sr::char_type = 0;
        sr::put_in_result_buffer_with_type_struct('I', sr::kUpper, 10);
        sr::final_adjust1_struct();
        std::vector<uint16_t> withI = c.three;
        withI.push_back('I');
        EXPECT_EQ(codes(), withI);
    }
    // Letters alone admit neither.
    sr::recognition_type = 6;
    sr::no_final = 0;
    sr::put_kanji_kata_code_struct(kanji, e, smallE, 5);
    EXPECT_TRUE(codes().empty());
}

}  // namespace
