// Adaptation stage of one kernel build: the matchers over the user's and the built-in records, neutral
// until they land (standin_user_records.cpp).
#pragma once

#include "../engine_state.h"

HWR_NAMESPACE_BEGIN

void match_learn_database(EngineState& st, int32_t limit);
void match_ai_database(EngineState& st, int32_t limit);
void UseHidingAIRecord(EngineState& st, int32_t limit);
void ai_match_multi(EngineState& st);

HWR_NAMESPACE_END
