// Segment matching: a stroke's direction segments walked through the slots of its stroke model's segment
// models, with lead-in, skipped slots, noise and the leftover length; and the byte-mask tests of a model
// character.
#include "structrecog/struct_match.h"

#include <algorithm>
#include <cstdlib>

namespace hwr::structure {

uint8_t input_label[kInputSegments];
int16_t input_length[kInputSegments];
int16_t no_input = 0, input_ptr = 0, start_index = 0;

namespace {

void load_segments(int from, int to) {
    load_input_segments_struct(segment_label + from, segment_length + from, std::max(to - from, 0));
}

int halved(int i, uint8_t mask) {
    return (input_label[i] & mask) != 0 ? input_length[i] / 2 : input_length[i];
}

}  // namespace

void setup_struct_struct(int s) {
    load_segments(dark_index[s], dark_index[s + 1]);
}

void temp_setup_struct(int s) {
    start_index = static_cast<int16_t>(dark_index[s] + 1);
    load_segments(dark_index[s] + 1, dark_index[s + 1]);
}

void load_input_segments_struct(const uint8_t* labels, const int16_t* lengths, int n) {
    no_input = 0;
    for (int i = 0; i < n && no_input < kInputSegments; ++i) {
        input_label[no_input] = static_cast<uint8_t>(1u << (labels[i] & 7));
        input_length[no_input] = lengths[i];
        ++no_input;
    }
    input_ptr = 0;
}

int skip_final_struct(uint8_t mask) {
    int s = 0;
    for (int i = input_ptr; i < no_input; ++i)
        s += halved(i, mask);
    return s;
}

bool sub_match_struct(const uint8_t* m, int size, MatchSums& out) {
    if (size < 6) return false;
    const int k = m[0];
    if (size < 6 + 2 * k) return false;
    const int minSlots = m[1];
    const uint8_t half = m[3], start = m[4], end = m[5];
    const uint8_t* masks = m + 6;
    const uint8_t* lens = m + 6 + k;
    int i = input_ptr;
    int matched = 0, mismatch = 0, skipped = 0;
    while (i < no_input && (input_label[i] & start) == 0)
        skipped += halved(i, half), ++i;
    int slot = 0, run = 0;
    bool open = false;
    while (i < no_input && slot < k) {
        const uint8_t lab = input_label[i];
        const int len = input_length[i];
        const bool fits = (lab & masks[slot]) != 0 ||
                          (len == 1 && i + 1 < no_input && (input_label[i + 1] & masks[slot]) != 0);
        if (fits) {
            run += len;
            matched += len;
            open = true;
            ++i;
            continue;
        }
        if (open) {
            mismatch += std::abs(run - lens[slot]);
            ++slot;
            run = 0;
            open = false;
            continue;
        }
        bool fitsNext = false;
        for (int j = slot + 1; j <= slot + 3 && j < k; ++j)
            fitsNext = fitsNext || (lab & masks[j]) != 0;
        const bool keep = i + 1 < no_input && input_length[i + 1] >= 3 && input_label[i + 1] == masks[slot];
        if (fitsNext && !keep) {
            mismatch += lens[slot];
            ++slot;
            continue;
        }
        if ((slot >= minSlots && (lab & end) != 0) || len > 4) break;
        skipped += len;
        ++i;
    }
    if (open) {
        mismatch += std::abs(run - lens[slot]);
        ++slot;
    }
    input_ptr = static_cast<int16_t>(i);
    if (slot <= minSlots) return false;
    out.weight += m[2];
    out.matched += matched;
    out.mismatch += mismatch;
    out.skipped += skipped;
    return true;
}

bool match_stroke_struct(const StructModels& models, int t, MatchSums& out) {
    if (t < 0 || t >= models.strokeCount) return false;
    const int at = models.strokeIndex[t];
    if (at >= models.strokeWords) return false;
    const uint16_t header = models.stroke[at];
    const int count = header >> 8;
    if (at + count >= models.strokeWords) return false;
    input_ptr = 0;
    for (int j = 0; j < count; ++j) {
        const int m = models.stroke[at + 1 + j];
        if (m >= models.segCount || models.segOffset[m] >= models.segBytes) return false;
        if (!sub_match_struct(models.seg + models.segOffset[m], models.segBytes - models.segOffset[m], out))
            return false;
    }
    out.skipped += skip_final_struct(static_cast<uint8_t>(header & 0xFF));
    return true;
}

int diff_stroke_struct(const uint8_t* stats, const NormStroke& r) {
    return std::abs(stats[0] - r.moveLeft) + std::abs(stats[1] - r.moveRight) +
           std::abs(stats[2] - r.moveUp) + std::abs(stats[3] - r.moveDown);
}

int inside_boundary_struct(const uint8_t* masks, const uint8_t* bytes, int n) {
    int c = 0;
    for (int i = 0; i < n; ++i)
        c += (masks[i] & bytes[i]) == 0;
    return c;
}

int shape_score_struct(int weight, const MatchSums& sums) {
    const int M = sums.matched;
    if (M <= 0) return 100;
    int q = weight * M / (M + sums.skipped);
    q = q * (M + sums.weight - sums.mismatch) / (M + sums.weight);
    return 100 - q;
}

}  // namespace hwr::structure
