// The final adjustments and kana rules of the candidate list are not built yet: they leave it as it is.
#include "single.h"

HWR_NAMESPACE_BEGIN

void final_adjust1(EngineState&) {}
void some_tune(EngineState&) {}

HWR_NAMESPACE_END
