// Lookups in the composition tables and the code lists of the line passes.
#pragma once

#include "setup/setup.h"

HWR_NAMESPACE_BEGIN

// BiSearch over a table of the data file.
int BiSearchView(const DataView& table, int n, int width, const uint16_t* key);

// Whether (first part, second part, whole character) is a known composition: side by side for horizontal
// writing (the data file's table; none without it), stacked for vertical writing.
bool is_composition(const EngineState& st, bool vertical, uint16_t first, uint16_t second, uint16_t whole);

enum class CodeList { kVerChi, kLargeGap, kLargeGap1, kLargeGap2 };
bool in_code_list(CodeList list, uint16_t code);

HWR_NAMESPACE_END
