// The segment feature detector: fixed patterns of direction labels walked over each stroke's segments
// much as the matcher walks its segment models, recorded as feature codes with their spans.
#include "structrecog/segment_features.h"

#include <algorithm>
#include <cstring>

#include "structrecog/struct_match.h"

namespace hwr::structure {

namespace {

// Label bits of the eight directions and of the four headings that the patterns use.
constexpr uint8_t kRight = 0x01, kUpRight = 0x02, kUp = 0x04, kUpLeft = 0x08, kLeft = 0x10, kDownLeft = 0x20,
                  kDown = 0x40, kDownRight = 0x80;
constexpr uint8_t kLeftward = kUpLeft | kLeft | kDownLeft, kDownward = kDownLeft | kDown | kDownRight,
                  kRightward = kDownRight | kRight | kUpRight, kUpward = kUpRight | kUp | kUpLeft;

constexpr int kLongestNoise = 4;       // a passed segment that fits no slot is at most this long
constexpr int kNeighbourSegments = 5;  // a confirming neighbour stroke has at most this many segments
constexpr int kNeighbourGap = 9;       // and lies at most this far (in samples) from the feature

}  // namespace

// The records at the offsets of StructPattern, the rest of the table zero (the end record).
// clang-format off
const uint8_t curdata[kPatternTableBytes] = {
    // k, min, spare, start, noise, slots
    4, 2, 0, kLeftward, 0, kLeftward, kDownward, kRightward, kUpward,             // loop left
    4, 2, 0, kRightward, 0, kRightward, kDownward, kLeftward, kUpward,            // loop right
    4, 3, 0, kUpward, kDownward, kUpward, kDownward, kUpward, kDownward,          // double arch
    2, 1, 0, kUpward, kDownward, kUpward, kDownward,                              // arch
    2, 1, 0, kDownward, kUpward, kDownward, kUpward,                              // bowl
    2, 1, 0, kDownRight, 0, kDownRight | kDown, kUpRight | kUp,                   // cusp
    3, 2, 0, kRight, 0, kRight | kUpRight, kDownLeft | kLeft, kRight | kUpRight,  // zigzag
};
// clang-format on
uint8_t feature_code[kMaxFeatures];
int16_t feature_begin_index[kMaxFeatures], feature_end_index[kMaxFeatures];
int16_t feature_rbegin_index[kMaxFeatures], feature_rend_index[kMaxFeatures];
int16_t no_feature = 0;
uint8_t feature_flag[kFeatureFlags];
int16_t begin_index = 0, last_index = 0;
int16_t tab_index[kSegments];

int submatch_struct(int pattern) {
    const uint8_t* p = curdata + pattern;
    const int k = p[0], minSlots = p[1];
    const uint8_t start = p[3], noise = p[4];
    const uint8_t* masks = p + 5;
    for (int from = 0; from < no_input; ++from) {
        if ((input_label[from] & start) == 0) continue;
        int slot = 0, first = -1, last = -1, i = from;
        bool open = false;
        while (i < no_input && slot < k) {
            const bool fits =
                (input_label[i] & masks[slot]) != 0 ||
                (input_length[i] == 1 && i + 1 < no_input && (input_label[i + 1] & masks[slot]) != 0);
            if (fits) {
                if (first < 0) first = i;
                last = i++;
                open = true;
            } else if (open) {
                ++slot;
                open = false;
            } else if (input_length[i] <= kLongestNoise && (input_label[i] & noise) == 0) {
                ++i;
            } else {
                break;
            }
        }
        if (open) ++slot;
        if (slot > minSlots) {
            begin_index = static_cast<int16_t>(start_index + first);
            last_index = static_cast<int16_t>(start_index + last);
            return 1;
        }
    }
    return 0;
}

int check_stroke_struct(int s, int d, uint8_t mask1, uint8_t mask2) {
    const int n = s + d;
    if ((d != 1 && d != -1) || n < 0 || n >= no_stroke) return 0;
    const int first = dark_index[n], end = dark_index[n + 1];
    if (end - first < 1 || end - first > kNeighbourSegments) return 0;
    int gap = 0;
    const int gapFrom = d == 1 ? last_index + 1 : dark_index[s],
              gapTo = d == 1 ? dark_index[s + 1] : begin_index;
    for (int i = gapFrom; i < gapTo; ++i)
        gap += segment_length[i];
    if (gap > kNeighbourGap) return 0;
    const int near = d == 1 ? first : end - 1;
    if (((1u << (segment_label[near] & 7)) & mask1) == 0) return 0;
    if (d == 1)
        last_index = static_cast<int16_t>(end - 1);
    else
        begin_index = static_cast<int16_t>(first);
    int inside = 0, outside = 0;
    for (int i = first; i < end; ++i)
        (((1u << (segment_label[i] & 7)) & mask2) != 0 ? inside : outside) += segment_length[i];
    return 3 * outside < inside ? 1 : 0;
}

void insert_feature_struct(uint8_t code) {
    if (no_feature >= kMaxFeatures) return;
    const int n = no_feature++;
    feature_code[n] = code;
    feature_begin_index[n] = tab_index[std::clamp<int>(begin_index, 0, kSegments - 1)];
    feature_end_index[n] = tab_index[std::clamp<int>(last_index, 0, kSegments - 1)];
    if (code < kFeatureFlags && feature_flag[code] == 0) feature_flag[code] = static_cast<uint8_t>(n + 1);
}

void compute_new_feature_struct() {
    for (int f = 0; f < no_feature; ++f) {
        feature_rbegin_index[f] = static_cast<int16_t>(no_segment + 1 - feature_begin_index[f]);
        feature_rend_index[f] = static_cast<int16_t>(no_segment + 1 - feature_end_index[f]);
    }
}

void detect_struct() {
    std::memset(feature_flag, 0, sizeof feature_flag);
    no_feature = 0;
    for (int a = 0; a < kSegments; ++a)
        tab_index[a] = static_cast<int16_t>(a + 1);
    for (int s = 0; s < no_stroke && s < kCursiveStrokes; ++s) {
        const int count = dark_index[s + 1] - dark_index[s];
        temp_setup_struct(s);
        if (count > 4) {
            if (submatch_struct(kPatternLoopLeft))
                insert_feature_struct(kFeatureLoopLeft);
            else if (submatch_struct(kPatternLoopRight))
                insert_feature_struct(kFeatureLoopRight);
        }
        if (count > 7 && submatch_struct(kPatternDoubleArch)) insert_feature_struct(kFeatureDoubleArch);
        if (count >= 2 && count <= 4) {
            if (submatch_struct(kPatternArch)) {
                insert_feature_struct(kFeatureArch);
                if (check_stroke_struct(s, 1, kDownward, kDownward))
                    insert_feature_struct(kFeatureArchBeforeStem);
            }
            if (submatch_struct(kPatternBowl)) {
                insert_feature_struct(kFeatureBowl);
                if (check_stroke_struct(s, -1, kDownward, kDownward))
                    insert_feature_struct(kFeatureBowlAfterStem);
            }
            if (submatch_struct(kPatternCusp)) insert_feature_struct(kFeatureCusp);
        }
        if (count > 2 && submatch_struct(kPatternZigzag)) insert_feature_struct(kFeatureZigzag);
    }
    compute_new_feature_struct();
}

}  // namespace hwr::structure
