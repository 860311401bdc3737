// The candidate list of the last recognition, for tools and tests.
#include <hwrkernel/last_candidates.h>

#include <algorithm>

#include "../engine_state.h"

namespace hwr::inspect {

#if HWR_IS_ENGLISH
const CandidateEntry* last_candidates_eng(const HWRData* handle, int* count) {
#else
const CandidateEntry* last_candidates(const HWRData* handle, int* count) {
#endif
    *count = 0;
    if (handle == nullptr || handle->pPrivate == nullptr) return nullptr;
    const auto* st = static_cast<const HWR_BUILD_NS::EngineState*>(handle->pPrivate);
    // The recognition ends with the count cleared; the candidates stay, and the result record says how
    // many were copied out (a learnt string, count bit 15, has none).
    const int n = st->recogResult.count;
    *count = n > 0 ? std::min<int>(n, HWR_BUILD_NS::kCandSlots) : 0;
    return st->cand;
}

}  // namespace hwr::inspect
