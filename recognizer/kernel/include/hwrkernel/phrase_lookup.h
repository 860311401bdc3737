// Phrase lookups of a handle's data file for tools and tests: 1 when the 0-terminated string is a phrase
// of dictionary dictNo (1 or 2), else 0.
#pragma once

#include <hwrkernel/hwr_types.h>

namespace hwr::inspect {

int is_phrase(HWRData* handle, int dictNo, const uint16_t* codes);
int is_phrase_eng(HWRData* handle, int dictNo, const uint16_t* codes);

}  // namespace hwr::inspect
