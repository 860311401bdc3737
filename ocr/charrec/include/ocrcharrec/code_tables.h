// Engine codes to Unicode for the phrase passes: double-byte codes of Big5, GB, Shift-JIS and KS X 1001
// through the code table mapped with a build's phrase dictionary (one at a time), single-byte codes of the
// Turkish, Cyrillic, Central European and Greek languages through the built-in code-page tables.
#pragma once

#include <cstdint>

#include "ocrcharrec/phrase_dictionary.h"
#include "ocrcore/recog_records.h"

namespace ocr {

inline constexpr std::uint16_t kNoUnicode = 0x25A1;  // □

// Maps the table of languageIndex 1-4 into the dictionary's slot: 1 when a table is mapped afterwards, 0
// for another index or a missing file. A table mapped for another dictionary language is replaced.
int CodeTableLoad(Ph30Dictionary* dictionary, int languageIndex);
void CodeTableUnload(Ph30Dictionary* dictionary);

// Table look-ups; U+25A1 for a code outside the table's rows, an empty position or no table. Big5 reads
// the simplified forms with output script 0x20, GB the traditional forms with 0x10.
std::uint16_t Big5ToUnicode(const Ph30Dictionary& dictionary, EngineCharCode code);
std::uint16_t GbToUnicode(const Ph30Dictionary& dictionary, EngineCharCode code);
std::uint16_t JisToUnicode(const Ph30Dictionary& dictionary, EngineCharCode code);
std::uint16_t KscToUnicode(const Ph30Dictionary& dictionary, EngineCharCode code);
// Any language id: codes below 128 unchanged, 1-4 through the tables, the single-byte languages through
// their code pages.
std::uint16_t CodeToUnicode(const Ph30Dictionary& dictionary, EngineCharCode code, int languageId);
// The reverse for the single-byte languages; anything else unchanged.
EngineCharCode UnicodeToCode(std::uint16_t unicode, int languageId);

}  // namespace ocr
