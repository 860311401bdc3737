// HMM rescoring is not built yet: it scores nothing, so the matcher keeps its off-line totals.
#include "single.h"

HWR_NAMESPACE_BEGIN

int16_t hmm_match(EngineState&, int) {
    return 0;
}

HWR_NAMESPACE_END
