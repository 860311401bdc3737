// User and built-in records do not take part in recognition yet: the learn-string, AI, built-in and
// multi-character matchers add no candidate.
#include "adaptation.h"

HWR_NAMESPACE_BEGIN

void match_learn_database(EngineState&, int32_t) {}
void match_ai_database(EngineState&, int32_t) {}
void UseHidingAIRecord(EngineState&, int32_t) {}
void ai_match_multi(EngineState&) {}

HWR_NAMESPACE_END
