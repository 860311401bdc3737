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

}  // namespace hwr::structure
