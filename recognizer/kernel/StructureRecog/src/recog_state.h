// The recogniser's own per-call state: the recognition type, the candidate list and what each insertion
// stamps into a candidate, shared by the frame, the matcher and the rule passes.
#pragma once

#include <cstdint>

#include "structrecog/struct_features.h"
#include "structrecog/struct_match.h"
#include "structrecog/struct_recog.h"

namespace hwr::structure {

struct StructCandidate {
    uint16_t code;
    int16_t cost;
    int16_t seq;
    uint16_t type;
    int16_t source;
    uint8_t key_type;
    uint8_t second_stroke;
};

inline constexpr int kHeldCandidates = 10;

extern uint16_t recognition_type, OrgType, current_type;
extern int16_t seq_id_code, no_total_char, AI_INDEX;
extern uint16_t pre_char;
extern uint8_t match_key_type, body_second_stk, control_symbol;
extern StructCandidate final_result[kHeldCandidates + 1];

void put_in_result_buffer_struct(uint16_t code, int cost);
void put_in_result_buffer_with_type_struct(uint16_t code, uint16_t type, int cost);
int code_in_result_buffer_struct(uint16_t code);
int discard_duplicate_struct(int count, StructCandidate* list);
uint16_t find_upper_struct(uint16_t code);
uint16_t find_lower_struct(uint16_t code);
// Adds d to every candidate's cost.
void raise_costs_struct(int d);

// Matching (cursive_match.cpp) and the rule passes.
void match_cursive_character_struct();
void final_adjust1_struct();
void final_adjust_struct(const NormStroke* records);
int final_tune_struct(int index, int count, StructCandidate* list);
int insert_result_struct(int pos, int count, StructCandidate* list, uint16_t code, uint16_t type);
int adjust_jis_struct(uint16_t code, int score, const NormStroke* records, int variant);
void put_2_alpha_struct(uint16_t upper, uint16_t lower, int cost);
// A hanzi and its katakana look-alike in the order of the writing's size: the hanzi first when large.
void put_2_kanji_kata_struct(uint16_t kanji, uint16_t katakana, int cost);
// A hanzi and two katakana (large, small): small writing puts the small one first, middle the large one,
// large writing the hanzi.
void put_kanji_kata_code_struct(uint16_t kanji, uint16_t kata1, uint16_t kata2, int cost);
// Enclosure test on the stroke statistics (stroke_relations.cpp): 1 or 2.
int check_four_container_struct();
// Where segment a (x1, y1, x2, y2) lies against the line through segment b: 2 or 1 for wholly on one
// side or the other, 0 when it touches or crosses it (out: the distances of a's two ends from the line).
int TwoLinesRelation_struct(const int16_t* a, const int16_t* b, int16_t* out);
extern uint8_t stk_attribute[20];
extern uint8_t stk_sur_stroke[20];

}  // namespace hwr::structure
