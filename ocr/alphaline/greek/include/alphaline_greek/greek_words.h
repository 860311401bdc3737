// The Greek build's word check (code page 1253), the look-alike letters of Greek and Latin and the maps
// between the two scripts, its suggestion settings and its word passes: `ResolveMixedScriptWords`, which
// decides each run's script, and `NormalizeGreekLetterCase`.
#pragma once

#include <cstdint>

#include "alphaline/records.h"
#include "alphaline/second_generation.h"
#include "alphaline/second_words.h"
#include "langres/file_mapping.h"

namespace alphaline::greek {

// 'A'-'Z' and 0xC1-0xDB lowered; the capitals with tonos stay.
std::uint8_t FoldGreek(std::uint8_t byte);
// 1, -1 or 0 as the n bytes of a and b compare after folding on both sides.
int CompareFoldedGreek(const char* a, const char* b, int n);
// 1 found, -1 not found, -2 no list, the length outside 2..30 or no words of that length.
std::int16_t LookupLexiconWord(const langres::MappedSlot& list, const char* word);

// Whether a glyph read as `code` may as well be its look-alike in the other script, given the low byte of
// its zone flags, its best distance, its height and the line's typical height.
bool HasGreekLookAlike(std::uint8_t code, std::uint8_t zoneFlags, std::uint16_t distance, int height, int H);
// The Latin and the Greek form of a text (every byte without a look-alike copied). Both answer 0.
int MapGreekToLatin(const char* source, char* destination);
int MapLatinToGreek(const char* source, char* destination);

extern const WordHooks kWordHooks;
const SecondWordSpec& WordSpec();
extern const char kRelaxedCorrectionCodes[];
extern const char kCaseBySizeCodes[];
extern const char kJoinableMarkCodes[];

void ResolveMixedScriptWords(const SecondPassArgs& args);
void NormalizeGreekLetterCase(const SecondPassArgs& args);

langres::MappedSlot& BuildWordList();

}  // namespace alphaline::greek
