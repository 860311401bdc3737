// The Central European build's word list (code page 1250): the file a sub-language maps, case folding,
// the lookup and the Hungarian and Slovak verb rules behind the build's word check.
#pragma once

#include <cstdint>

#include "langres/file_mapping.h"

namespace alphaline::ce {

// The mapped list and the sub-language it was mapped for (2 Polish, 3 Hungarian, 4 Slovenian, 5 Romanian,
// 6 Czech, 7 Slovak, 8 Croatian, anything else the general list).
struct WordListState {
    langres::MappedSlot slot;
    std::uint16_t subLanguage = 0;
};

// The data-directory file name of a sub-language's list.
const char* WordListFileName(std::uint16_t subLanguage);

// The lower-case form of one code-page-1250 byte.
std::uint8_t FoldCase1250(std::uint8_t byte);
// 0 found, -1 not found, -2 no list mapped, the length outside 2..30 or no words of that length.
std::int16_t LookupLexiconWord(const WordListState& list, const char* word);
// 0 when a stem of `word` is listed, -1 otherwise; each acts only for its own sub-language (3, 7).
std::int16_t HungarianVerbRules(const WordListState& list, std::uint16_t subLanguage, const char* word);
std::int16_t SlovakVerbRules(const WordListState& list, std::uint16_t subLanguage, const char* word);
// The verb rules of the recorded sub-language, else -1.
std::int16_t ApplyLanguageRules(const WordListState& list, const char* word);
// 1 listed (directly or through the rules), 0 not.
std::int32_t IsLexiconWord(const WordListState& list, const char* word);

// Maps the sub-language's list from the data directory unless one is mapped already (that one stays,
// whatever the sub-language), and records the sub-language with it. False when nothing could be mapped: a
// missing file, or one whose header or word runs do not lie inside it.
bool MapWordList(WordListState* list, std::uint16_t subLanguage);
void UnmapWordList(WordListState* list);

}  // namespace alphaline::ce
