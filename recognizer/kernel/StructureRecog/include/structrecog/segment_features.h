// The structure recogniser's detector of named structural features over a character's direction
// segments (segment_features.cpp): loops, arches, bowls, cusps and zigzags within one stroke, some
// confirmed by a neighbouring stroke. Nothing reads its results yet; it works on the segments that the
// stroke features of the character hold (segment_label, segment_length, dark_index, no_stroke).
#pragma once

#include <cstdint>

#include "structrecog/struct_features.h"

namespace hwr::structure {

inline constexpr int kMaxFeatures = 30;
inline constexpr int kFeatureFlags = 182;  // one per feature code 1..180, with room on both sides
inline constexpr int kPatternTableBytes = 416;

// Pattern records, one after another: slot count k, minimum slot count, a spare byte, start mask, noise
// mask, then k slot masks (label bits); a record with k = 0 ends the table.
extern const uint8_t curdata[kPatternTableBytes];

// Offsets into curdata of the detector's patterns.
enum StructPattern : int {
    kPatternLoopLeft = 0,     // counter-clockwise loop: left, down, right, up
    kPatternLoopRight = 9,    // clockwise loop: right, down, left, up
    kPatternDoubleArch = 18,  // up, down, up, down
    kPatternArch = 27,        // up, then down
    kPatternBowl = 34,        // down, then up
    kPatternCusp = 41,        // down and right, then up and right
    kPatternZigzag = 48,      // right, down to the left, right
};

// Feature codes.
enum StructFeature : uint8_t {
    kFeatureLoopLeft = 1,
    kFeatureLoopRight = 2,
    kFeatureDoubleArch = 3,
    kFeatureArch = 10,
    kFeatureArchBeforeStem = 11,  // an arch whose stroke is followed by a downward stroke
    kFeatureBowl = 12,
    kFeatureBowlAfterStem = 13,  // a bowl whose stroke follows a downward stroke
    kFeatureCusp = 14,
    kFeatureZigzag = 20,
};

// Results: the features found in order, their first and last segment positions (1-based along the
// character) and the same counted from the end; feature_flag[code] is the rank (1-based) of the code's
// first occurrence, 0 when absent.
extern uint8_t feature_code[kMaxFeatures];
extern int16_t feature_begin_index[kMaxFeatures], feature_end_index[kMaxFeatures];
extern int16_t feature_rbegin_index[kMaxFeatures], feature_rend_index[kMaxFeatures];
extern int16_t no_feature;
extern uint8_t feature_flag[kFeatureFlags];
// The span of the last pattern found (absolute segment numbers) and the position of every segment.
extern int16_t begin_index, last_index;
extern int16_t tab_index[kSegments];

// The pattern at `pattern` (an offset into curdata) over the segments loaded by temp_setup_struct: 1 when
// more than its minimum slots are filled from some start segment of its start mask (begin_index and
// last_index set), else 0.
int submatch_struct(int pattern);
// Whether stroke s + d (d = 1 or -1; it must exist and have at most 5 segments) continues the feature
// found on stroke s: the feature's distance from that stroke, the label of its near segment (mask1) and
// the share of its segments with labels in mask2. The feature's span grows over the neighbour.
int check_stroke_struct(int s, int d, uint8_t mask1, uint8_t mask2);
// Appends a feature with the span of the last pattern found (at most kMaxFeatures).
void insert_feature_struct(uint8_t code);
// The positions of every feature counted from the end of the character's segments.
void compute_new_feature_struct();
// Clears the results and detects the features of every stroke.
void detect_struct();

}  // namespace hwr::structure
