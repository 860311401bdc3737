// The passes that read the line as words: correction of words from their glyphs' own candidates and the
// unification of word case.
#pragma once

#include <cstdint>

#include "alphaline/records.h"

namespace alphaline {

// The word that starts at `start` or after it: its first glyph, the glyph after the glyph that ended it
// (null when the line ended) and its lower-cased text (at most the build's word-text limit). Always 1.
std::int32_t ExtractNextWord(const LineRecognitionContext* context, ComponentRecord* start,
                             ComponentRecord** first, ComponentRecord** next, char* text,
                             std::uint8_t italic);
// 1 when `word` is listed: the English build's lookup with its suffix rules, the alphanumeric build's plain
// list, or the check of a build's own word hooks.
bool IsListedWord(const LineRecognitionContext* context, const char* word, std::uint16_t subLanguage);

// 1 when the word whose first glyph is `first` follows two dashes: an option name ("--data"). The lists hold
// no option names, so a correction would only make it a listed word ("--data" read "--dara"), and the word
// passes leave it as read. After one dash the word stays correctable: a compound's end ("GPL -lisenssi").
bool IsOptionName(const LineRecognitionContext* context, const ComponentRecord* first);

void CorrectWordsByLexicon(ComponentRecord* line, ComponentPool* pool, LineRecognitionContext* context,
                           std::uint8_t italic, std::uint16_t subLanguage);
// 1 when one of the glyph's lower candidates, written at `position` of `word`, made a listed word and was
// promoted.
std::int32_t CorrectWordByCandidates(const LineRecognitionContext* context, ComponentRecord* glyph,
                                     const char* word, std::int32_t position, std::uint8_t italic,
                                     std::uint16_t subLanguage);
void UnifyWordCase(const LineRecognitionContext* context, ComponentRecord* line, ComponentPool* pool,
                   std::uint8_t italic, std::uint16_t subLanguage);

}  // namespace alphaline
