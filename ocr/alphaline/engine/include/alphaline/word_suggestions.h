// Word suggestions: spellings built from typical misreadings (two glyphs for one letter, one glyph for two,
// look-alikes), ranked, the best that the word list accepts applied to the glyphs.
#pragma once

#include <cstdint>

#include "alphaline/records.h"
#include "alphaline/word_lists.h"

namespace alphaline {

// Ranks a suggestion into a list of at most 20 (an equal score goes after those listed; a place past the
// 20th drops it), its edits sorted by position.
void InsertSuggestion(WordSuggestion* list, std::int32_t* count, const char* text, std::int32_t score,
                      const WordSuggestion::Edit* edits, std::int16_t editCount);
void InsertSuggestion(WideWordSuggestion* list, std::int32_t* count, const char16_t* text, std::int32_t score,
                      const SuggestionEdit* edits, std::int16_t editCount);
// 1 when a single rewrite was accepted (the list then ends the search), else 0.
std::int32_t GenerateWordSuggestions(const LineRecognitionContext* context, std::uint16_t subLanguage,
                                     const char* word, WordSuggestion* list, std::int32_t* count);
// -1 none (or no word list), 0 the word is listed, 1 one rewrite, 2 ranked suggestions.
std::int32_t SuggestWords(const LineRecognitionContext* context, std::uint16_t subLanguage, const char* word,
                          WordSuggestion* list, std::int32_t* count);
// Alphanumeric build: an ending misread as c for e or h for fi (-cs, -hes, -cd, -hed, -cr, -her, -cst, -hest)
// or a misread -ing; 1 with `repaired` written when a stem is listed, else 0 with the stems tried left in
// `stems` (each with its tag in the score field and its edits).
std::int32_t RepairMisreadSuffix(const LineRecognitionContext* context, const char* word,
                                 WordSuggestion* stems, std::int32_t* stemCount, WordSuggestion* repaired);

// What a suggestion may do to a well-read glyph. A glyph whose best distance (the classifier's units) is
// below `poorlyReadDistance` reads well: it changes into another letter only when that letter is among its
// own candidates, and is cut into two letters only when the first is `ligatureFirst` (a taught ligature; 0:
// any cut), so that the tables alone do not make an unlisted word (a name, a word the list lacks) a listed
// look-alike. Poorly read glyphs and joins of glyphs are rewritten as the tables say. A distance of 0: every
// suggestion passes.
struct GlyphCheck {
    std::uint16_t poorlyReadDistance = 0;
    char ligatureFirst = 'f';
    // A candidate counts only when its distance is less than this above the best (0: any candidate).
    std::uint16_t candidateMargin = 0;
    // Null: the glyphs' candidates are character codes; else class numbers of this context's profile.
    const LineRecognitionContext* classesOf = nullptr;
};
// Whether the `length` glyphs from `first` on could be what `s` spells, by `check`.
bool GlyphsAllowSuggestion(const ComponentRecord* first, int length, const WordSuggestion& s,
                           const GlyphCheck& check);
// A run of letters cut by glyphs the word passes read as breaks (an l read as ")", "&" or "@", an r read as
// ":" on blurred print) is read as one word when the one-for-one and one-for-two tables give those glyphs
// letters that make a listed word: "da@am" reads "dalam", "pa:ts" reads "parts". At most two such glyphs a
// run; the first listed choice in table order is taken.
void JoinWordsAcrossMisreadBreaks(const LineRecognitionContext* context, ComponentRecord* group,
                                  ComponentPool* pool, std::uint16_t subLanguage);
// Each word of the line that is not listed takes the first of its suggestions the glyphs allow (`check`).
void ApplyWordSuggestions(const LineRecognitionContext* context, ComponentRecord* group, ComponentPool* pool,
                          std::uint16_t subLanguage, const GlyphCheck& check = {});

}  // namespace alphaline
