// The result record and the match trace of the last recognition, for tools and tests.
#include <hwrkernel/last_result.h>

#include "../engine_state.h"

namespace hwr::inspect {

#if HWR_IS_ENGLISH
const RecogResult_eng* last_result_eng(const HWRData* handle) {
#else
const RecogResult* last_result(const HWRData* handle) {
#endif
    if (handle == nullptr || handle->pPrivate == nullptr) return nullptr;
    return &static_cast<const HWR_BUILD_NS::EngineState*>(handle->pPrivate)->recogResult;
}

#if HWR_IS_ENGLISH
const MatchTrace* last_match_eng(const HWRData* handle) {
#else
const MatchTrace* last_match(const HWRData* handle) {
#endif
    if (handle == nullptr || handle->pPrivate == nullptr) return nullptr;
    return &static_cast<const HWR_BUILD_NS::EngineState*>(handle->pPrivate)->trace;
}

}  // namespace hwr::inspect
