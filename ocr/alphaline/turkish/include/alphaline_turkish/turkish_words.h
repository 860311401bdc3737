// The Turkish build's word check (code page 1254) and its late word pass: the lookup, the fold its word
// texts take, and the letter case of listed words and of glyphs whose two cases look alike.
#pragma once

#include <cstdint>

#include "alphaline/records.h"
#include "alphaline/second_generation.h"
#include "langres/file_mapping.h"

namespace alphaline::turkish {

// The lower-case form of one code-page-1254 byte (Ğ stays as it is).
std::uint8_t FoldCase1254(std::uint8_t byte);
// 1 found, -1 not found, -2 no list, the length outside 2..25 or no words of that length; the word is
// compared as given, 'A'-'Z' alike to 'a'-'z'.
std::int16_t LookupLexiconWord(const langres::MappedSlot& list, const char* word);

// The fold, the check and the lookup on the build's list, for its profile.
extern const WordHooks kWordHooks;

// The build's word-correction classes as code lists (relaxed threshold, case told by size, joinable marks).
extern const char kRelaxedCorrectionCodes[];
extern const char kCaseBySizeCodes[];
extern const char kJoinableMarkCodes[];

// The majority case of listed words of four letters or more, then Ç Ö Ü Ş İ and their small letters by
// their neighbours.
void NormalizeTurkishLetterCase(const SecondPassArgs& args);

// The build's list (process-wide, like the rest of its state).
langres::MappedSlot& BuildWordList();

}  // namespace alphaline::turkish
