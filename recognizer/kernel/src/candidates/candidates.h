// The engine's sorted candidate list of one kernel build (candidates.cpp): the room below the
// per-character stage, the set-up and the adaptation, which all fill or reset it.
#pragma once

#include "../engine_state.h"

HWR_NAMESPACE_BEGIN

void reset_recognition(EngineState& st);
void put_in_result_buffer(EngineState& st, uint16_t code, int16_t score);
void put_in_result_buffer_with_type(EngineState& st, uint16_t code, uint32_t typeBits, int16_t score);
int discard_duplicate(int count, CandidateEntry* list);
void bind_candidate_sink(EngineState& st);

HWR_NAMESPACE_END
