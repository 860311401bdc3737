// The kernel's exported entries over a handle (handle_entries.cpp), above the per-character, line and set-up
// stages that they call.
#pragma once

#include "../engine_state.h"

HWR_NAMESPACE_BEGIN

// Converts a type-2 page result into the caller's item list and stroke boxes.
void ExtractPageResult(HWRData* handle, const int16_t* page, int pageWords, int16_t* result, int resultWords,
                       tagStructBoundBox* boxes);

HWR_NAMESPACE_END
