// The Arabic build's word list from the command line: lookups and base forms of UTF-8 words.
#pragma once

#include <cstddef>

#include "commands.h"

namespace ocrtool {

// `ocr lookup --lang 28 WORD...` from argument `i` on: prints `WORD lookup` (0 listed, -1 not, -2 no list).
int ArabicLookup(const Args& args, std::size_t i);
// `ocr baseform --lang 28 WORD...`: prints `WORD lookup rule BASE` as the OCR front's base-form step uses
// them: the lookup first, the rules only when it gives -1; rule 0 and BASE "-" when no base form is found.
int baseformCommand(const Args& args);

}  // namespace ocrtool
