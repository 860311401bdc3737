// The Cyrillic build's word check (code page 1251), the look-alike letters of Cyrillic and Latin and the
// maps between the two scripts, its suggestion settings and its word passes: `ResolveCyrillicLookAlikes`,
// `NormalizeCyrillicLetterCase` and the split of run-together words.
#pragma once

#include <cstdint>

#include "alphaline/records.h"
#include "alphaline/second_generation.h"
#include "alphaline/second_words.h"
#include "langres/file_mapping.h"

namespace alphaline::cyrillic {

std::uint8_t FoldCase1251(std::uint8_t byte);
// 1 found, -1 not found, -2 no list, the length outside the lookup's range (2..25 for the word check,
// 2..21 for the suggestions) or no words of that length.
std::int16_t LookupLexiconWord(const langres::MappedSlot& list, const char* word);
std::int16_t LookupSuggestionWord(const langres::MappedSlot& list, const char* word);

bool HasCyrillicLookAlike(std::uint8_t code);
int MapLatinToCyrillic(const char* source, char* destination);
int MapCyrillicToLatin(const char* source, char* destination);
// а/я read as аlя, or read as ог: the suggestion (1), else nothing (0).
std::int32_t AddSpecialSuggestions(const char* word, WordSuggestion* list, std::int32_t* count);

extern const WordHooks kWordHooks;
const SecondWordSpec& WordSpec();
extern const char kRelaxedCorrectionCodes[];
extern const char kCaseBySizeCodes[];
extern const char kJoinableMarkCodes[];

void ResolveCyrillicLookAlikes(const SecondPassArgs& args);
void NormalizeCyrillicLetterCase(const SecondPassArgs& args);
void SplitRunTogetherWords(const SecondPassArgs& args);

langres::MappedSlot& BuildWordList();

}  // namespace alphaline::cyrillic
