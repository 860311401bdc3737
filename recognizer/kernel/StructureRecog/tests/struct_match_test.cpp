// Segment matching against stroke models: slots, lead-in, absorbed and skipped pieces, noise, the end of
// a match, the leftover length and the shape score.
#include <gtest/gtest.h>

#include <vector>

#include "structrecog/struct_match.h"

namespace sr = hwr::structure;

namespace {

// The "C" stroke: rises, turns left and down round its bowl and ends rising to the right.
const std::vector<uint8_t> kC = {8,    6,    50,   0x2, 0xC, 0, 0x04, 0x08, 0x10, 0x20, 0x40,
                                 0x80, 0x01, 0x02, 2,   4,   4, 9,    12,   9,    8,    2};

// One input piece. Label 0 runs right, 2 up, 4 left and 6 down, with the odd labels between them,
// so {6, 12} is a piece 12 long going down.
struct Seg {
    uint8_t label;
    int16_t length;
};

// Splits the pieces into the two parallel arrays the loader takes and makes them the current
// input, which the matcher then reads without being passed it. Both arrays are gone once this
// returns, so a later match must not depend on their addresses.
void load(const std::vector<Seg>& segs) {
    std::vector<uint8_t> labels;
    std::vector<int16_t> lengths;
    for (const Seg& s : segs) {
        labels.push_back(s.label);
        lengths.push_back(s.length);
    }
    sr::load_input_segments_struct(labels.data(), lengths.data(), static_cast<int>(labels.size()));
}

// Each row alters the first one, whose lengths 2+4+4+9+12+9+8+2 add up to the 50 matched. Extra
// pieces show up in skipped and pieces taken as misfits in mismatch. A lead-in {1, 5} at half
// weight adds 5 / 2 = 2. Without {3, 4} the match keeps 46 and charges that slot's 4 as mismatch,
// while a missing last slot only lowers matched to 48.
TEST(StructSegmentMatch, SlotsLeadInAbsorbedSkippedAndNoise) {
    struct Case {
        const char* what;
        std::vector<Seg> segs;
        bool matches;
        // Expected sums, compared only when the row matches; in the refused rows the zeros are
        // fillers.
        int matched, mismatch, skipped;
    };
    const Case cases[] = {
        {"the model's own shape",
         {{2, 2}, {3, 4}, {4, 4}, {5, 9}, {6, 12}, {7, 9}, {0, 8}, {1, 2}},
         true,
         50,
         0,
         0},
        {"lead-in to the right is skipped",
         {{0, 3}, {2, 2}, {3, 4}, {4, 4}, {5, 9}, {6, 12}, {7, 9}, {0, 8}, {1, 2}},
         true,
         50,
         0,
         3},
        {"lead-in of a half-mask label counts half",
         {{1, 5}, {2, 2}, {3, 4}, {4, 4}, {5, 9}, {6, 12}, {7, 9}, {0, 8}, {1, 2}},
         true,
         50,
         0,
         2},
        {"a one-sample piece before a fitting one joins the run",
         {{2, 2}, {3, 4}, {4, 4}, {7, 1}, {5, 9}, {6, 12}, {7, 9}, {0, 8}, {1, 2}},
         true,
         51,
         1,
         0},
        {"a missing slot is skipped at its expected length",
         {{2, 2}, {4, 4}, {5, 9}, {6, 12}, {7, 9}, {0, 8}, {1, 2}},
         true,
         46,
         4,
         0},
        {"a short piece that fits nothing near is noise",
         {{2, 2}, {3, 4}, {4, 4}, {5, 9}, {6, 12}, {2, 3}, {7, 9}, {0, 8}, {1, 2}},
         true,
         50,
         0,
         3},
        {"a slot is kept for the long piece that follows its stray",
         {{2, 2}, {4, 2}, {3, 4}, {4, 4}, {5, 9}, {6, 12}, {7, 9}, {0, 8}, {1, 2}},
         true,
         50,
         0,
         2},
        {"a long piece that fits nothing ends the match too early",
         {{2, 2}, {3, 4}, {4, 4}, {5, 9}, {2, 6}, {6, 12}, {7, 9}, {0, 8}, {1, 2}},
         false,
         0,
         0,
         0},
        {"seven of eight slots are enough",
         {{2, 2}, {3, 4}, {4, 4}, {5, 9}, {6, 12}, {7, 9}, {0, 8}},
         true,
         48,
         0,
         0},
        {"six are not", {{2, 2}, {3, 4}, {4, 4}, {5, 9}, {6, 12}, {7, 9}}, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Loading must come before every match, since the matcher works on the pieces loaded last.
        load(c.segs);
        sr::MatchSums sums;
        const bool ok = sr::sub_match_struct(kC.data(), static_cast<int>(kC.size()), sums);
        EXPECT_EQ(ok, c.matches) << c.what;
        // A wrong verdict has already been reported above, and a refused match has no sums worth
        // comparing.
        if (!ok || !c.matches) continue;
        // The weight comes from the model record and not from the input: it stays 50 even where
        // only 46 or 48 was matched.
        EXPECT_EQ(sums.weight, 50) << c.what;
        EXPECT_EQ(sums.matched, c.matched) << c.what;
        EXPECT_EQ(sums.mismatch, c.mismatch) << c.what;
        EXPECT_EQ(sums.skipped, c.skipped) << c.what;
    }
}

// The pieces fit the model completely, so only the stated record size can cause the refusal. The
// full record has 22 bytes; it is tried with 5 and with 21, one byte short.
TEST(StructSegmentMatch, ARecordShorterThanItsSlotsNeverMatches) {
    load({{2, 2}, {3, 4}, {4, 4}, {5, 9}, {6, 12}, {7, 9}, {0, 8}, {1, 2}});
    sr::MatchSums sums;
    EXPECT_FALSE(sr::sub_match_struct(kC.data(), 5, sums));
    EXPECT_FALSE(sr::sub_match_struct(kC.data(), static_cast<int>(kC.size()) - 1, sums));
    // Both calls share one sums object, so this also shows that neither refusal left a partial
    // match in it.
    EXPECT_EQ(sums.matched, 0);
}

// Two stroke models: 0 is the "C" stroke alone; 1 is a stroke down then right in two segment models,
// with a skip mask that halves a leftover rise.
struct Tables {
    std::vector<uint8_t> seg;
    // An entry of strokeIndex gives the place in stroke where a model starts. The word there holds
    // the number of segment models in its high byte and the skip mask in its low byte, and the
    // segment model numbers follow. Model 1 starts at entry 2 with 0x0204: two segment models,
    // mask 0x04, then numbers 1 and 2.
    std::vector<uint16_t> segOffset, stroke, strokeIndex;
    std::vector<uint8_t> stk = {60, 78, 33, 118, 0, 40, 0, 60};
    Tables() {
        seg = kC;
        // Each offset is taken from the size of seg before the next record is appended, so the
        // order of these steps matters. The records start at 0, 22 and 30, and the table ends at
        // 38.
        segOffset = {0, static_cast<uint16_t>(seg.size())};
        const std::vector<uint8_t> down = {1, 0, 50, 0, 0x40, 0, 0x40, 10};
        seg.insert(seg.end(), down.begin(), down.end());
        segOffset.push_back(static_cast<uint16_t>(seg.size()));
        const std::vector<uint8_t> right = {1, 0, 50, 0, 0x01, 0, 0x01, 8};
        seg.insert(seg.end(), right.begin(), right.end());
        stroke = {0x0100, 0, 0x0204, 1, 2};
        strokeIndex = {0, 2};
    }
    // The view holds bare pointers and sizes. It is valid only while this object lives and its
    // vectors stay unchanged, so a test that replaces a table must do so before it asks for the
    // view.
    sr::StructModels view() const {
        return {seg.data(),         static_cast<int>(seg.size()),
                segOffset.data(),   static_cast<int>(segOffset.size()),
                stroke.data(),      static_cast<int>(stroke.size()),
                strokeIndex.data(), static_cast<int>(strokeIndex.size()),
                stk.data()};
    }
};

// Both segment models must match one after the other on the same input. Their weights add to 50 +
// 50 = 100 and their matched lengths to 10 + 8 = 18.
TEST(StructSegmentMatch, StrokeModelsAddTheirSegmentModelsAndTheLeftover) {
    const Tables t;
    const sr::StructModels m = t.view();
    // Down, right, then a leftover rise (halved by the skip mask) and a leftover right.
    load({{6, 10}, {0, 8}, {2, 6}, {0, 3}});
    sr::MatchSums sums;
    ASSERT_TRUE(sr::match_stroke_struct(m, 1, sums));
    EXPECT_EQ(sums.weight, 100);
    EXPECT_EQ(sums.matched, 18);
    EXPECT_EQ(sums.mismatch, 0);
    // The leftover rise of 6 counts as 3 because its label is in the skip mask; the leftover 3 to
    // the right counts in full.
    EXPECT_EQ(sums.skipped, 3 + 3);
    // The second segment model finds nothing to the right.
    load({{6, 10}, {4, 8}});
    // Cleared so that the totals of the stroke matched before are not carried into this one.
    sums = {};
    EXPECT_FALSE(sr::match_stroke_struct(m, 1, sums));
    // Stroke-model numbers outside the index table are refused.
    for (int t2 : {-1, 2, 999}) {
        // The index table has two entries, so -1 and 2 lie just outside its two ends.
        sums = {};
        EXPECT_FALSE(sr::match_stroke_struct(m, t2, sums)) << t2;
    }
}

// The input would match the untouched model 0, so the refusals come from the altered stroke table
// alone. Only the verdict is checked here, which is why sums is not cleared between the two calls.
TEST(StructSegmentMatch, IndexTablesThatPointPastTheirTablesAreRefused) {
    Tables t;
    t.stroke = {0x0300, 0};  // claims three segment models, holds one number
    load({{2, 2}, {3, 4}, {4, 4}, {5, 9}, {6, 12}, {7, 9}, {0, 8}, {1, 2}});
    sr::MatchSums sums;
    EXPECT_FALSE(sr::match_stroke_struct(t.view(), 0, sums));
    Tables u;
    u.stroke = {0x0100, 7};  // segment model 7 does not exist
    EXPECT_FALSE(sr::match_stroke_struct(u.view(), 0, sums));
}

// A score of 0 is a full match and higher is worse. The score is not cut off at 0: a model weight
// of 120 with everything matched gives 100 - 120 = -20.
TEST(StructSegmentMatch, ShapeScoreFromMatchedSkippedAndMismatchedLength) {
    struct Case {
        // There are two weights: the first belongs to the whole model and is passed on its own,
        // while segWeight is the sum gathered from the segment models and goes into the sums.
        int weight, matched, mismatch, skipped, segWeight, score;
    };
    const Case cases[] = {
        {100, 50, 0, 0, 50, 0},    // all matched, lengths as expected
        {100, 50, 10, 0, 50, 10},  // 100 * (50 + 50 - 10) / 100 = 90
        {100, 50, 0, 50, 50, 50},  // half the length skipped
        {120, 50, 0, 0, 50, -20},  // a model that counts more than 100
        {100, 0, 0, 0, 50, 100},   // nothing matched
    };
    for (const Case& c : cases) {
        sr::MatchSums s;
        s.weight = c.segWeight;
        s.matched = c.matched;
        s.mismatch = c.mismatch;
        s.skipped = c.skipped;
        EXPECT_EQ(sr::shape_score_struct(c.weight, s), c.score)
            << c.weight << " " << c.matched << " " << c.mismatch << " " << c.skipped;
    }
}

// Masks and bytes are compared pair by pair. 0x01 with 0x01 and 0xFF with 0x10 share a bit; 0x06
// with 0x01 and 0x80 with 0x01 do not, which makes 2.
TEST(StructSegmentMatch, MaskMismatchesCountBytesWithNoCommonBit) {
    const uint8_t masks[] = {0x01, 0x06, 0xFF, 0x80};
    const uint8_t bytes[] = {0x01, 0x01, 0x10, 0x01};
    EXPECT_EQ(sr::inside_boundary_struct(masks, bytes, 4), 2);
    EXPECT_EQ(sr::inside_boundary_struct(masks, bytes, 0), 0);
}

}  // namespace
