// The last word passes of the Vietnamese line, on records that hold character codes: spellings suggested
// from typical misreadings and written back into the records, spaces put into run-together words, and the
// letter case of listed words, of marked O and U vowels between small letters and of case-alike letters by
// their size.
#pragma once

#include <cstdint>

#include "alphaline/records.h"
#include "alphaline/word_lists.h"

namespace alphaline::vietnamese {

// `ExtractNextWord` on records that hold codes (the punctuation test made on the code's class).
int ExtractNextWordCodes(ComponentRecord* start, ComponentRecord** first, ComponentRecord** next,
                         std::uint16_t* word, bool slashJoins);

// Ranks a spelling into a list of at most 20 (see `InsertSuggestion`).
void AddSuggestion(WideWordSuggestion* list, std::int32_t* count, const char16_t* word, std::int32_t score,
                   const SuggestionEdit* edits, std::int16_t editCount);
// The search over the build's six rule tables: 1 when a single rule made a listed word (the search stopped
// there), else 0 with `count` spellings found (scores 3 a substitution).
std::int32_t GenerateSuggestions(const char16_t* word, WideWordSuggestion* list, std::int32_t* count);
// -1 no list mapped, a word longer than 20 codes or no suggestion; 0 the word is listed; 1 one rewrite
// of score 0; 2 any other list.
std::int32_t SuggestWords(const char16_t* word, WideWordSuggestion* list, std::int32_t* count);

// Each unlisted word of the line takes the edits of its best suggestion (joining or splitting records
// where a rule changes the number of characters). The sub-language is not read.
void ApplyWordSuggestions(ComponentRecord* group, ComponentPool* pool, std::uint16_t subLanguage);
// Space entries into run-together words: between two listed words joined by a punctuation mark, at a
// change from a small letter to a capital, and where an unlisted word splits into listed parts; `G` is the
// line's small-gap threshold from the word spaces. The flag and the sub-language are not read. False when a
// space entry cannot be allocated (the words already split stay so).
bool SplitRunTogetherWords(ComponentRecord* group, ComponentPool* pool, bool flag, std::uint16_t subLanguage,
                           int G);
// Listed words of four codes or more take the case most of their letters after the first have; capital
// O- and U-family vowels with a mark between small letters are lowered when their small form is a
// candidate. Last, an unmarked case-alike letter (c o s u v w x z and capitals) takes the case its box's
// height says against the line's small bodies (a e m n r) and tall letters, or a short flag, when its case
// partner reads within 13/10.
void FixLetterCase(ComponentRecord* group, ComponentPool* pool, bool slashJoins);

}  // namespace alphaline::vietnamese
