// The word lists of the alphabetic builds: mapping at start, the binary-search lookups over the mapped
// files, and the English suffix rules that let an inflected word count through its stem.
#pragma once

#include <cstdint>

#include "alphaline/records.h"

namespace alphaline {

struct SuggestionEdit {
    std::uint16_t position;
    std::uint16_t operation;
};
// A spelling the suggestion search found: its text (8-bit code-page letters, or 16-bit codes in the
// builds whose words are 16-bit), its score (lower is better) and the edits that make it, by position.
template <typename Unit>
struct BasicWordSuggestion {
    using Edit = SuggestionEdit;
    Unit text[32];
    std::uint32_t score;
    Edit edits[5];
    std::uint16_t editCount;
};
using WordSuggestion = BasicWordSuggestion<char>;
using WideWordSuggestion = BasicWordSuggestion<char16_t>;
inline constexpr int kMaxSuggestions = 20;

// English build.
bool LoadLexicon(WordLists* lists, std::uint16_t subLanguage);
int UnloadLexicon(WordLists* lists);
std::int16_t LookupLexiconWord(const WordLists& lists, std::uint16_t subLanguage, const char* word,
                               std::uint16_t mask);
std::int16_t StripEnglishSuffixes(const WordLists& lists, std::uint16_t subLanguage, const char* word);
std::int32_t IsLexiconWord(const WordLists& lists, std::uint16_t subLanguage, const char* word);
std::int32_t IsLexiconWordSigned(const WordLists& lists, std::uint16_t subLanguage, const char* word);
std::int32_t CountDigits(const char* text);

// Alphanumeric build.
bool LoadFlaggedLexicon(WordLists* lists);
std::int32_t LoadLexiconHeader(WordLists* lists);
void UnloadLexiconHeader(WordLists* lists);
std::int16_t LookupPlainWord(const WordLists& lists, const char* word, std::uint32_t slot);
std::int16_t LookupFlaggedWord(const WordLists& lists, const char* word, std::uint32_t mask);
std::int32_t StripFlaggedSuffixes(const WordLists& lists, const char* word, WordSuggestion* stems,
                                  std::int32_t* count);
void ApplyEnglishSuffix(char* stem, std::int32_t rule);

}  // namespace alphaline
