// The Arabic build's word list: dict_ar.dat, 16-bit words of 2 to 22 units in U16StrCompareNNoCase order
// within each length (96 bytes of header at least). It is process-wide: the build's first start maps it and
// its last stop unmaps it; the lookups and the base-form search read it in place.
#pragma once

#include <cstdint>

#include "langres/u16_string.h"

namespace alphaline::arabic {

using langres::U16;

inline constexpr int kShortestListedWord = 2;
inline constexpr int kLongestListedWord = 22;

// Sub-language 2 maps "dict_ar.dat", 1 "dict_eng.dat" (taken in the same 16-bit layout); any other maps
// nothing. 1 when the list is mapped, was mapped already (that mapping stays) or the sub-language has no
// list; 0 when the file is missing or its header or words do not lie inside it.
std::int32_t LoadLexicon(std::uint16_t subLanguage);
// Unmaps the list; true.
bool UnloadLexicon();
bool LexiconMapped();

// 0 found, -1 not found or the length outside 2..22 (also with no list), -2 no list or no words of that
// length.
int LookupLexiconWordWide(const U16* word);
// 0 with the word copied, terminator included, into `output` when it is listed; else -1 and `output` is
// left alone.
int LookupAndCopyWord(const U16* word, U16* output);

// The base-form search (ArabicBaseForms) over this list: the number of the rule that found a listed form,
// left in `output` (room for the word's length + 2 units), or 0. The language id (28) does not change the
// result.
int FindArabicPrototypeWord(int languageId, const U16* word, U16* output);

}  // namespace alphaline::arabic
