// Word suggestions over 16-bit word texts: the shared search with a build's 16-bit tables and lookup.
#include "alphaline/wide_word_suggestions.h"

#include <string>

#include "alphaline/word_suggestions.h"
#include "suggestion_search.h"

namespace alphaline {

// Hands a build's tables and its lookup to the shared confusion search, which asks the lookup
// about the texts it forms. SuggestWideWords first settles the cases that need no search, and
// ApplyWideSuggestionEdits carries a chosen suggestion back to the glyphs.
std::int32_t GenerateWideSuggestions(const WideSuggestionSpec& spec, const char16_t* word,
                                     WideWordSuggestion* list, std::int32_t* count) {
    return suggestions::searchByConfusion(
        suggestions::TablesOf<char16_t>(spec), word,
        [&](const std::u16string& text) { return spec.listed(text.c_str()); }, list, count);
}

// Returns 0 for a word that is listed itself, 1 for a single suggestion of score 0, 2 for other
// suggestions, and -1 when there is none or the word cannot be looked up.
std::int32_t SuggestWideWords(const WideSuggestionSpec& spec, const char16_t* word, WideWordSuggestion* list,
                              std::int32_t* count) {
    *count = 0;
    if (!spec.listed || (spec.listMapped && !spec.listMapped())) return -1;
    if (static_cast<int>(std::char_traits<char16_t>::length(word)) > spec.suggestLongest) return -1;
    // A listed word becomes its own suggestion, with no edits, and the search is spared.
    if (spec.listed(word)) {
        InsertSuggestion(list, count, word, 0, nullptr, 0);
        return 0;
    }
    GenerateWideSuggestions(spec, word, list, count);
    if (*count == 1 && list[0].score == 0) return 1;
    return *count > 0 ? 2 : -1;
}

void ApplyWideSuggestionEdits(ComponentPool* pool, ComponentRecord* first, int length,
                              const WideWordSuggestion& suggestion) {
    // The suggestion's codes go to the shared edit step unchanged in value.
    suggestions::applyEdits(pool, first, length, suggestion,
                            [](char16_t code) { return static_cast<std::uint16_t>(code); });
}

}  // namespace alphaline
