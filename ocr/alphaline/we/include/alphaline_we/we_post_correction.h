// The Western European word passes on character codes (after the class-to-code mapping): the word-break
// test, word suggestions from the build's confusion tables (with the German fiir), the split of words at
// a change from small to capital letters, and the split of run-together words into listed ones.
#pragma once

#include <cstdint>

#include "alphaline/records.h"
#include "alphaline/second_words.h"
#include "alphaline/word_lists.h"

namespace alphaline::we {

// 1 when character `c` between `p` and `n` (0 for a neighbour that does not exist) ends a word, else 0.
std::int32_t IsWordBreakChar(std::uint16_t s, std::uint16_t p, std::uint16_t c, std::uint16_t n);

// The build's confusion tables (code page 1252) and its suggestion form of the engine's family for
// sub-language `s` (2..11; the words checked by `CheckWesternWord` with that sub-language).
const SecondWordSpec& WordSpec(std::uint16_t s);

// German fiir or Fiir: für with one edit that joins the two letters read as i; 1 when entered, else 0.
std::int32_t SuggestFuer(std::uint16_t s, const char* word, WordSuggestion* list, std::int32_t* count);
// The count is set to 0; -1 no list, a word over 40 characters or no suggestion; 0 the word is accepted
// (entered alone); 1 fiir or a single rewrite at score 0; 2 suggestions.
std::int32_t SuggestWords(std::uint16_t s, const char* word, WordSuggestion* list, std::int32_t* count);

// The suggestion pass: words cut by `IsWordBreakChar`, the first of the line only from 4 characters on,
// and in French and Italian an I before an apostrophe read as l. The first suggestion whose rewrites the
// glyphs allow is taken: a well-read glyph changes only into one of its own candidates, and is cut into two
// letters only where they spell a ligature.
void CorrectWordsBySuggestions(ComponentRecord* group, ComponentPool* pool, std::uint16_t s);
// A space record where a small letter is followed by a capital across a gap of a word space
// (`wordGapThreshold`, 2/3 of it on an italic line, 4/5 + 0.5 otherwise).
void SplitWordsAtCaseChange(ComponentRecord* group, ComponentPool* pool, std::uint8_t italic, std::uint16_t s,
                            std::uint16_t wordGapThreshold);
// Space records into unlisted words that read as two or more listed words: a leading one-letter word of
// the language, the widest gap, the particles di and il, a letter f on italic lines, and long words cut
// from their end into listed pieces (at most 10 cuts).
void SplitRunTogetherWords(ComponentRecord* group, ComponentPool* pool, std::uint8_t italic, std::uint16_t s,
                           std::uint16_t wordGapThreshold);

}  // namespace alphaline::we
