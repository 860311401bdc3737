// Base forms of words: the OCR entries that reduce a word of a language to the form dictionaries list it
// under, and the ending and compound rules of the alphabetic languages behind them.
#pragma once

#include <cstdint>

#include "langres/u16_string.h"

namespace langres {

// Loads the language of the mode mask, asks FindPrototypeWord and unloads; -2 when the load fails.
int OcrPrototypeWord(std::uint32_t modeMask, const U16* word, U16* output);
// 1 a base form written, 0 none, -1 the language's word list is missing.
int FindPrototypeWord(std::uint32_t modeMask, const U16* word, U16* output, std::uint16_t indexOnly);
int JapaneseBaseForm(int languageId, const U16* word, U16* output);
int KoreanStripGrammarAffix(int languageId, const U16* word, U16* output);
int KoreanCheckCompound(int languageId, const U16* word, U16* output);

// Words of an 8-bit list in the language's code page: 0 with a listed base form in `output` (at least
// 128 bytes), -1 when no rule finds one.
int InflectionBaseForm(int languageId, const char* word, char* output);
int CompoundBaseForm(int languageId, const char* word, char* output);
bool IsAsciiVowel(char c);

}  // namespace langres
