// Word lists of the second-generation builds from the command line: lookups through the started build,
// and its word suggestions.
#pragma once

#include <cstddef>
#include <string>

#include "commands.h"

namespace ocrtool {

// `ocr lookup --lang ID WORD...` for ids 16-25, from argument `i` on.
int SecondGenerationLookup(const Args& args, std::size_t i, int id);
// `ocr lookup --lang ID [--trace] WORD...` for the Western European ids 6-15, from argument `i` on.
int WesternLookup(const Args& args, std::size_t i, int id);

// The UTF-8 word in the code page of language `id`; false when a character has no byte there.
bool toPage(const std::string& word, int id, std::string* bytes);
// The name of language `id`'s code page for iconv ("CP1252", ...), and a text of that page in UTF-8.
const char* codePageOf(int id);
std::string utf8Of(const std::string& bytes, int id);

}  // namespace ocrtool
