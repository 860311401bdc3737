// The per-character stage of one kernel build: the candidate list, template matching, code conversion and
// the recognition of one character or one run of strokes.
#pragma once

#include <hwrfeature/features.h>

#include "../candidates/candidates.h"
#include "../codes/code_convert.h"
#include "../engine_state.h"

HWR_NAMESPACE_BEGIN

// Matching (offline_match.cpp, match.cpp, pipeline.cpp).
int16_t offline_match(EngineState& st);
int16_t recog(EngineState& st, int minStrokes, int maxStrokes, int strokeCount);
void InitializeStrokeBoundByType(const EngineState& st, int g, uint32_t groupMask, const StrokeRange& orig,
                                 int& mn, int& mx);
bool CheckAddPenity(EngineState& st, int32_t seq);
// The first `first` places of the off-line candidates as exchange passes over all `count` leave them.
void OrderFirstCandidates(OfflineCandidate* c, int count, int first);
int16_t new_match(EngineState& st);
bool less_candidate(const MatchCandidate& a, const MatchCandidate& b);  // by total, ties by seq
void order(MatchCandidate* recs, int n);                                // exchange sort by less_candidate
int class_penalty(const EngineState& st, int32_t seq);
int16_t BiSearch_Penalty(const DataView& table, int32_t key, int32_t lo, int32_t hi, int32_t* index);
void small_sub(EngineState& st);
bool not_user_font(const EngineState& st, uint16_t code);

// HMM rescoring and pre-classification (hmm.cpp): rescore st.records[0 .. count - 1] from the character
// in workPoints; the count when they were rescored, 0 (records untouched) when HMM does not apply.
int16_t hmm_match(EngineState& st, int count);
int preclass_match(EngineState& st, const point_type* points, int m, const uint8_t* ids, MatchCandidate* recs,
                   int n);
int32_t character_distance(const EngineState& st, const uint8_t* symbols, int k, int32_t seq, bool sameFirst,
                           int32_t* column, bool* ok);
int character_match(EngineState& st, int k, const uint8_t* symbols, MatchCandidate* recs, int n, bool* ok);

// Confusable-character rules over the candidate list (final_adjust.cpp, final_rules.cpp): final_adjust1
// before duplicate removal, some_tune after it.
void final_adjust1(EngineState& st);
void some_tune(EngineState& st);
void put_2_kanji_kata(EngineState& st, uint16_t kanji, uint16_t kana, int16_t score);
void put_kanji_kata_code(EngineState& st, uint16_t kanji, uint16_t kana1, uint16_t kana2, int16_t score);
struct Rect32 {
    int32_t left, top, right, bottom;
};
// Relation code of two rectangles: 2 a in b, 4 b in a, 5..14 partial overlaps, else bits 16 below,
// 32 above, 64 right, 128 left.
int CheckTwoRectangle(const Rect32& a, const Rect32& b);

// Recognition (recognize.cpp).
const RecogResultRecord& sub(EngineState& st, uint32_t type, uint32_t mode, const point_type* points);
const RecogResultRecord& continuous_sub(EngineState& st, uint32_t type, uint32_t mode, uint16_t previous,
                                        const point_type* points);
void segment_one_stroke(EngineState& st, uint32_t type, uint32_t mode, const point_type* points);
// Gesture shortcut, code transfer, duplicate removal and the candidate limit after small_sub; returns the
// number of candidates (for a learnt string, its length, with candCount carrying bit 15).
int finish_candidates(EngineState& st);

// The HMM stage's record orders, qsort-style (hmm.cpp).
int sort_function1(const void* a, const void* b);
int sort_function8(const void* a, const void* b);

// Exported helpers nothing in the library calls (helpers.cpp).
int SetCandCount(EngineState& st, int n);
int SetCountry(EngineState& st, uint32_t country);
int CheckCountrySetting();
int find_simple_code(const EngineState& st, uint16_t code);
int code_compare(const void* a, const void* b);
bool OnlyAlphabetsGesturesOn(const EngineState& st);
void mybubble(void* base, int n, int size, int (*compare)(const void*, const void*));
int sort_function9(const void* a, const void* b);
int sort_function_offline_cost(const void* a, const void* b);
int sort_function_hmm_cost(const void* a, const void* b);
int sort_func_by_seq_id(const void* a, const void* b);
int sort_func_by_total_cost(const void* a, const void* b);
point_type* FillPoint(int x0, int y0, int x1, int y1, point_type* out);
int ResamplePoint(const point_type* in, int count, point_type* out);
int GenerateReasonableInk(EngineState& st, const point_type* in, int count, point_type* out);

HWR_NAMESPACE_END
