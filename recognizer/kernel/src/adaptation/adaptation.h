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

HWR_NAMESPACE_END
