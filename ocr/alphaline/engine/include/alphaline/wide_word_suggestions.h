// Word suggestions of the builds whose words are 16-bit codes: the same search over a build's confusion
// tables as the 8-bit word passes, on 16-bit texts, and its best spelling applied to glyphs that hold codes.
#pragma once

#include <cstdint>

#include "alphaline/records.h"
#include "alphaline/second_words.h"
#include "alphaline/word_lists.h"

namespace alphaline {

struct WideSuggestionSpec {
    // The multi-character tables in search order, then the one-for-one table.
    const WideConfusionTable* multiTables = nullptr;
    int multiTableCount = 0;
    const WideMisreadEntry* singleTable = nullptr;
    int suggestLongest = 20;  // the longest word searched
    int maxChanges = 2;       // one-for-one changes made together at most (n / 4 for words of 4 or more)
    // The word-list check (true listed) and whether a list is mapped at all.
    bool (*listed)(const char16_t* word) = nullptr;
    bool (*listMapped)() = nullptr;
};

// 1 when a single multi-character rewrite made a listed word (the list then holds it alone), else 0 with
// `count` spellings found.
std::int32_t GenerateWideSuggestions(const WideSuggestionSpec& spec, const char16_t* word,
                                     WideWordSuggestion* list, std::int32_t* count);
// -1 no list mapped, a word longer than `suggestLongest` or nothing found; 0 the word is listed (one
// suggestion, the word itself, score 0); 1 one rewrite of score 0; 2 any other list. The count is set to 0
// first.
std::int32_t SuggestWideWords(const WideSuggestionSpec& spec, const char16_t* word, WideWordSuggestion* list,
                              std::int32_t* count);
// Applies a suggestion's edits to the glyphs of a word from `first` on (`length` characters), writing its
// codes as they stand.
void ApplyWideSuggestionEdits(ComponentPool* pool, ComponentRecord* first, int length,
                              const WideWordSuggestion& suggestion);

}  // namespace alphaline
