// The confusable-character rules that run over the candidate list after template matching: the shared
// context of the stages in final_adjust.cpp and final_rules.cpp.
#pragma once

#include <hwrfeature/attributes.h>

#include "single.h"

HWR_NAMESPACE_BEGIN

// Direction-label runs of one stroke, read from the character's label list (label 8: no label).
struct StrokeRuns {
    int count = 0;
    uint8_t label[60] = {};
    int16_t length[60] = {};
    bool is(int i, int a, int b) const { return label[i] >= a && label[i] <= b; }
};

struct Adjust {
    EngineState& st;
    FeatureWork& f;
    uint16_t t;  // the first entry's code when the rules start
    int d, d1;   // base scores of the stroke-count rules

    Adjust(EngineState& s, uint16_t top) : st(s), f(s.f), t(top), d(0), d1(1) {}
    int strokes() const { return f.charStrokeCount; }
    // Stroke k's attributes; strokes past the attribute records read as the last record.
    const StrokeAttribute& s(int k) const {
        return f.attributes[k < 0 ? 0 : k >= kMaxAttributeStrokes ? kMaxAttributeStrokes - 1 : k];
    }
    const StrokeShape& shape(int k) const { return f.strokeShapes[k < 0 ? 0 : k > 2 ? 2 : k]; }
    uint16_t code(int i) const { return i < st.candCount ? st.cand[i].code : 0; }
    void offer(uint16_t c, uint32_t type, int score) const {
        put_in_result_buffer_with_type(st, c, type, static_cast<int16_t>(score));
    }
    void offer(uint16_t c, uint32_t type) const { offer(c, type, d); }
    StrokeRuns runs(int k) const;
    // The seqAltCode entry of the first candidate's template, -1 without one.
    int first_alt_code() const;
};

// Raises every score by `by`.
void raise_scores(EngineState& st, int by);
// Base score of a rule stage: the first score - 1, raising every score by 3 first when it is 3 or less.
int base_score(EngineState& st);

void put_2_alpha(EngineState& st, uint16_t capital, uint16_t small, int16_t score);
void Adjust_Chr0074_Chr8eb5(EngineState& st, int16_t score);
void Tunning_817d_9379_8e6d(EngineState& st, int16_t score);

// Stages G to J of final_adjust1 (final_rules.cpp).
void kana_rules(Adjust& a);
void look_alike_groups(Adjust& a);
void every_language_rules(Adjust& a);
void repeat_mark(Adjust& a);

HWR_NAMESPACE_END
