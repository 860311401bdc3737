// A read-only look into a handle's work memory for tools and tests: the candidate list of the last
// single-character recognition as the final rules left it, with the template (or record) each candidate
// came from, which the result record leaves out.
#pragma once

#include <hwrkernel/hwr_types.h>

namespace hwr::inspect {

// The candidates in order and their count in `count`; null (count 0) without a handle or work memory.
const CandidateEntry* last_candidates(const HWRData* handle, int* count);
const CandidateEntry* last_candidates_eng(const HWRData* handle, int* count);

}  // namespace hwr::inspect
