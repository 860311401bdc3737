// Why a word list that a build maps from the OCR data directory is not mapped, for the commands that would
// otherwise answer every word with the engine's "no list" value.
#pragma once

#include <string>

namespace ocrtool {

// "the word list PATH is missing", "... is empty" or "... is damaged or cut short: ...", PATH the data
// directory's file `name`.
std::string WordListFault(const std::string& name);
// `ocr: ` and the fault of `name` on standard error; the exit status 1.
int RefuseWordList(const std::string& name);

}  // namespace ocrtool
