// Matching one stroke's direction segments against a stroke model, and the mask tests of a model
// character: the recogniser scores its models with these, and the model builder checks the models it
// makes against its samples with the same code.
#pragma once

#include <cstdint>

#include "structrecog/struct_features.h"
#include "structrecog/struct_models.h"

namespace hwr::structure {

// The segments of the stroke being matched: label bits and lengths, with the matching cursor.
extern uint8_t input_label[kInputSegments];
extern int16_t input_length[kInputSegments];
extern int16_t no_input, input_ptr, start_index;

// What the segment models of one character add up to: their weights, the matched length, the length
// mismatch and the skipped length.
struct MatchSums {
    int weight = 0, matched = 0, mismatch = 0, skipped = 0;
};

// Loads stroke s's segments (from the character's features) into the input: all of them, or without the
// first one.
void setup_struct_struct(int s);
void temp_setup_struct(int s);
// Loads n segments given as labels (0..7) and lengths; at most kInputSegments are kept.
void load_input_segments_struct(const uint8_t* labels, const int16_t* lengths, int n);

// The weighted length of the segments from the cursor on (half for labels in `mask`).
int skip_final_struct(uint8_t mask);
// One segment model (`size` bytes from `m`) from the cursor on; false when it does not match.
bool sub_match_struct(const uint8_t* m, int size, MatchSums& out);
// The loaded segments against stroke model t of `models`; false when a segment model fails or t lies
// outside the tables.
bool match_stroke_struct(const StructModels& models, int t, MatchSums& out);
// |expected - actual| over the four movement sums.
int diff_stroke_struct(const uint8_t* stats, const NormStroke& r);
// How many of the n bytes share no bit with their mask.
int inside_boundary_struct(const uint8_t* masks, const uint8_t* bytes, int n);
// The shape score of a matched character: 100 - q, q from the model weight and the sums.
int shape_score_struct(int weight, const MatchSums& sums);

}  // namespace hwr::structure
