// The 16-bit word lists of the Thai, Vietnamese and Arabic builds (dict_th.dat, dict_vn.dat, dict_ar.dat):
//   header word 1 (32-bit little-endian, signed) the byte offset W of the word area;
//   header word L, for L from the build's shortest to its longest length, the start of the words of length
//   L counted in 16-bit units from W, and header word L + 1 their end; each word is L little-endian units,
//   no terminator, and the words of one length are sorted by the build's comparison.
// A file is kept only when it holds every header word a lookup reads and every length's words, so the
// lookups trust every offset they read; a file that fails is unmapped and the build has no list.
#pragma once

#include <cstdint>

#include "langres/file_mapping.h"

namespace alphaline {

// The longest length any build looks up (the Arabic build's header reaches word 23).
inline constexpr int kWideWordLongestLimit = 30;

// A build's order of a query and one list entry over `length` units: 1 query after the entry, -1 before,
// 0 equal.
using WideWordCompare = std::int16_t (*)(const std::uint16_t* word, const std::uint16_t* entry,
                                         std::uint16_t length);

// One build's list: the mapping, the second slot that unloading also releases (these builds never fill
// it), and the sub-language recorded when the map succeeded.
struct WideWordList {
    langres::MappedSlot slot;
    langres::MappedSlot second;
    std::uint16_t subLanguage = 0;
};

// True when the `size`-byte file at `base` holds header words 0 to longest + 1, its word area starts
// inside it, and for every length from shortest to longest the words end not below their start and lie
// inside the file. A length whose start equals its end has no words and is allowed whatever the offset.
bool WideWordListIsSound(const std::uint8_t* base, std::uint32_t size, int shortest, int longest);

// Maps the data directory's file `name` for `subLanguage` unless a list is mapped already (that one stays).
// 1 mapped or already mapped, 0 when the file is missing or not sound (the list stays unmapped).
int LoadWideWordList(WideWordList* list, const char* name, const char* tag, int shortest, int longest,
                     std::uint16_t subLanguage);
// Releases both slots.
void UnloadWideWordList(WideWordList* list);

// 0 found, -1 not found or the word's length outside shortest..longest (tested before the list, so a bad
// length gives -1 even without a list), -2 no list mapped or no words of that length.
std::int32_t LookupWideWord(const WideWordList& list, const std::uint16_t* word, int shortest, int longest,
                            WideWordCompare compare);

// The Thai order: units compared as unsigned numbers after 'A'..'Z' are folded to 'a'..'z'; 0 when
// `length` is below 1. The word's terminator is not looked at.
std::int16_t CompareWideWordFolded(const std::uint16_t* word, const std::uint16_t* entry,
                                   std::uint16_t length);

// The units '0'..'9' of a zero-terminated 16-bit text (0 for an empty one).
int CountDigitsWide(const std::uint16_t* text);
// The units '0'..'9' of a zero-terminated 16-bit text outside the `length` units from `start`.
int CountDigitsOutside(const std::uint16_t* text, int start, int length);

}  // namespace alphaline
