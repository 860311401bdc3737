// Read-only looks into a handle's work memory for tools and tests: the result record of the last
// single-character recognition (with the candidates' scores, which the caller's candidate list leaves out).
#pragma once

#include <hwrkernel/hwr_types.h>

namespace hwr::inspect {

// Null without a handle or work memory.
const RecogResult* last_result(const HWRData* handle);
const RecogResult_eng* last_result_eng(const HWRData* handle);

}  // namespace hwr::inspect
