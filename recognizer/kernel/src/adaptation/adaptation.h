// Adaptation stage of one kernel build: the matchers over the user's and the built-in records
// (user_records.cpp).
#pragma once

#include "../engine_state.h"

HWR_NAMESPACE_BEGIN

// Built-in records of the data file (slot 199): group 1 serves every character, group 2 the extension
// templates.
inline constexpr uint32_t kBuiltinGroupOne = 35;
inline constexpr uint32_t kBuiltinGroupTwo = 43;

void match_learn_database(EngineState& st, int32_t limit);
void match_ai_database(EngineState& st, int32_t limit);
void UseHidingAIRecord(EngineState& st, int32_t limit);
void ai_match_multi(EngineState& st);

// Multi-character AI and shape AI (multi_ai.cpp).
int wStrCmp(const uint16_t* a,
            const uint16_t* b);  // 0 when equal, A-Z and U+00C0-U+00DD folded to lower case
int wStrLen(const uint16_t* s);
int local_compute_offline_cost(const uint8_t* a, const uint8_t* b, int32_t limit);
void insert_AI_record_multi(EngineState& st, uint8_t* record, uint16_t typeBits, const uint16_t* codes,
                            uint16_t variant);
int find_existing_AI_record_multi(EngineState& st, uint16_t typeBits, const uint16_t* codes,
                                  uint16_t variant);
int AI_Adjust_multi(EngineState& st, const uint16_t* codes, uint32_t mode, const point_type* points);
void SetAIHitEx_multi(EngineState& st, const uint16_t* codes, int index, const point_type* points);
void VerifyAIHitEx_multi(EngineState& st, const uint16_t* codes, int index, const point_type* points);
int do_ai_regress_multi(EngineState& st);
void put_in_result_buffer_multi(EngineState& st, const uint16_t* codes, int16_t score);
void MatchAIRecord(EngineState& st, const uint8_t* features);
void put_in_result_buffer_for_shape_AI(EngineState& st, uint16_t code, int16_t score);
int shape_score(int32_t distance);  // similarity 0 .. 100 of a city-block distance
// Validates a caller's point list and closes it with (-1, 0); the entries counted, or -1 for fewer than 2.
int close_point_list(point_type* p);
// The multi-character recognition's answer from the first min(n, 10) candidates: per candidate five
// codes (a multi-character record's string, else the code and zeros) and its aux word, then 0xFFFF.
void write_multi_candidates(EngineState& st, int n, uint16_t* out);

HWR_NAMESPACE_END
