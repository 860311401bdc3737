// Word lists of the second-generation builds from the command line: lookups through the started build,
// and its word suggestions.
#pragma once

#include <cstddef>

#include "commands.h"

namespace ocrtool {

// `ocr lookup --lang ID WORD...` for ids 16-25, from argument `i` on.
int SecondGenerationLookup(const Args& args, std::size_t i, int id);

}  // namespace ocrtool
