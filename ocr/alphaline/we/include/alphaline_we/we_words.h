// The Western European build's word check (code page 1252): case folding and the list order, the lookups in
// the word list and the root-word list, the inflection rules of the ten languages and the compound
// splitting of German, Swedish and Finnish behind `CheckWesternWord`.
#pragma once

#include <cstdint>

#include "alphaline/records.h"
#include "langres/file_mapping.h"

namespace alphaline::we {

// Told of every form looked up, in order (the `ocr lookup --trace` lines); `root` for the root-word list.
class WordLookupTrace {
  public:
    virtual ~WordLookupTrace() = default;
    virtual void lookedUp(const char* form, int result, bool root) = 0;
};

// The mapped word list, the root-word list beside it (German, Swedish, Finnish) and the sub-language the
// word list was mapped for (2 French, 3 German, 4 Dutch, 5 Italian, 6 Spanish, 7 Swedish, 8 Portuguese,
// 9 Norwegian, 10 Danish, 11 Finnish).
struct WesternWordLists {
    langres::MappedSlot words;
    langres::MappedSlot roots;
    std::uint16_t subLanguage = 0;
    WordLookupTrace* trace = nullptr;
};

// The data-directory file names of a sub-language's lists; null when it has none.
const char* WordListFileName(std::uint16_t subLanguage);
const char* RootListFileName(std::uint16_t subLanguage);

// Maps the sub-language's word list unless one is mapped (that one stays, whatever its sub-language) and,
// for 3, 7 and 11, its root-word list unless one is mapped; each is checked against its own length before
// it is kept. A root list that cannot be mapped unmaps both (0). A sub-language outside 2..11 maps nothing
// (1).
int MapWesternLexicon(WesternWordLists* lists, std::uint16_t subLanguage);
void UnmapWesternLexicon(WesternWordLists* lists);

// The lists the build maps at its start; process-wide, like the rest of the build's state.
WesternWordLists& BuildWordLists();

// The lower-case form of one byte: 'A'-'Z' and 0xC0-0xDE gain 0x20.
std::uint8_t FoldCase1252(std::uint8_t byte);
// The order of the lists: n bytes compared after folding 'A'-'Z' and 0xC0-0xDD (0xDE stays), as unsigned
// values; 1, -1 or 0.
int CompareFolded1252(const char* a, const char* b, int n);

// 0 found, -1 not found, -2 no list, the length outside 2..30 or no words of that length.
std::int16_t LookupLexiconWord(const WesternWordLists& lists, const char* word);
// The root-word list over lengths 4..25, the query folded and compared with ASCII letters alike.
std::int16_t LookupRootWord(const WesternWordLists& lists, const char* word);

// 1 when `word` is listed, derives a listed form by its language's rules, or splits as a compound; else 0.
std::int32_t CheckWesternWord(const WesternWordLists& lists, std::uint16_t subLanguage, const char* word);
// `CheckWesternWord` with the recorded sub-language: 1 or -1.
std::int32_t LexiconWordVote(const WesternWordLists& lists, const char* word);

// The rules of sub-language 2..11 (0 when a derived form is listed, -1 otherwise).
std::int16_t ApplyInflectionRules(const WesternWordLists& lists, std::uint16_t subLanguage, const char* word);
// Each set acts only for its own language id and gives -1 for any other.
std::int16_t FrenchInflectionRules(const WesternWordLists& lists, std::uint16_t language, const char* word);
std::int16_t GermanInflectionRules(const WesternWordLists& lists, std::uint16_t language, const char* word);
std::int16_t DutchInflectionRules(const WesternWordLists& lists, std::uint16_t language, const char* word);
std::int16_t ItalianInflectionRules(const WesternWordLists& lists, std::uint16_t language, const char* word);
std::int16_t SpanishInflectionRules(const WesternWordLists& lists, std::uint16_t language, const char* word);
std::int16_t SwedishInflectionRules(const WesternWordLists& lists, std::uint16_t language, const char* word);
std::int16_t PortugueseInflectionRules(const WesternWordLists& lists, std::uint16_t language,
                                       const char* word);
std::int16_t NorwegianInflectionRules(const WesternWordLists& lists, std::uint16_t language,
                                      const char* word);
std::int16_t DanishInflectionRules(const WesternWordLists& lists, std::uint16_t language, const char* word);
std::int16_t FinnishInflectionRules(const WesternWordLists& lists, std::uint16_t language, const char* word);
// 1 for 'a', 'e', 'i', 'o', 'u', else 0.
int IsPlainVowel(std::uint8_t byte);

// 0 when `word` splits into a listed head (as written or with its linking letters undone) and a root-word
// tail; -1 otherwise and for every sub-language but 3, 7 and 11.
std::int16_t SplitCompoundWord(const WesternWordLists& lists, std::uint16_t subLanguage, const char* word);
std::int16_t SplitGermanCompound(const WesternWordLists& lists, std::uint16_t language, const char* word);
std::int16_t SplitSwedishCompound(const WesternWordLists& lists, std::uint16_t language, const char* word);
std::int16_t SplitFinnishCompound(const WesternWordLists& lists, std::uint16_t language, const char* word);
// 0 when `word` splits into a listed head (as written, with its linking letters undone, or itself two such
// parts) and a root-word tail, for Danish, Norwegian and Dutch (sub-languages 10, 9 and 4), and for German,
// Swedish and Finnish (3, 7 and 11) with their own parts and linking letters; -1 otherwise. The run-together
// pass keeps such a word whole; the word check accepts only the German, Swedish and Finnish ones whose head
// is one word.
std::int16_t SplitRunTogetherCompound(const WesternWordLists& lists, std::uint16_t subLanguage,
                                      const char* word);

// FoldCase1252, `CheckWesternWord` on BuildWordLists() with its recorded sub-language and the list lookup
// (which tells a length without words from an unlisted word), for the build's profile.
extern const WordHooks kWordHooks;

}  // namespace alphaline::we
