// Word-list files of the second-generation builds, as mapped from the OCR data directory:
//   header word 1 (32-bit little-endian, signed) the byte offset W of the word area;
//   header word L, for L from 2 to 30, the offset from W of the first word of length L, and header word
//   L + 1 the end of them; the words of one length are L bytes each, no terminator, sorted, at most 32,768.
// A file is taken only when its header and every length's words lie inside it, so that the lookups can
// trust every offset they read.
#pragma once

#include <cstdint>

#include "langres/file_mapping.h"

namespace alphaline {

inline constexpr int kWordListShortest = 2;
inline constexpr int kWordListLongest = 30;
inline constexpr int kWordListHeaderBytes = 4 * (kWordListLongest + 2);
inline constexpr std::int32_t kWordListMaxPerLength = 32768;

// Maps the data directory's file `name` into `slot`; false (slot left empty) when the path does not fit
// or the mapping fails.
bool MapDataFile(langres::MappedSlot* slot, const char* name, const char* label);

// True when the header of the `size`-byte file at `base` is sound: the word area inside the file, and for
// every length end not below start, both inside the file, at most 32,768 words. A length whose start equals
// its end has no words and is allowed whatever the offset.
bool WordListFileIsSound(const std::uint8_t* base, std::uint32_t size);
// The same over the lengths `shortest` to `longest` only (a list whose lookups read no others).
bool WordListFileIsSound(const std::uint8_t* base, std::uint32_t size, int shortest, int longest);

// Maps `name` as `MapDataFile` does and keeps it only when `WordListFileIsSound`; otherwise the slot is
// left empty and the answer is false.
bool MapWordListFile(langres::MappedSlot* slot, const char* name, const char* label);
bool MapWordListFile(langres::MappedSlot* slot, const char* name, const char* label, int shortest,
                     int longest);
// The lengths a root-word list is read at.
inline constexpr int kRootListShortest = 4;
inline constexpr int kRootListLongest = 25;

// The words of length `length` in a sound mapped list: their first byte and their number (0 when the list
// is not mapped, the length is outside 2..30 or has no words).
struct WordRun {
    const std::uint8_t* words = nullptr;
    std::int32_t count = 0;
};
WordRun WordListRun(const langres::MappedSlot& slot, int length);

}  // namespace alphaline

namespace alphaline {

// The binary search of a build's lookup: the query folded by `queryFold` (null: as given), compared with
// the entries of its length over `compareFold` of both sides (bytes as unsigned values). 0 found, -1 not
// found, -2 no list, a length outside shortest..longest or no words of that length.
std::int16_t SearchWordList(const langres::MappedSlot& slot, const char* word, int shortest, int longest,
                            std::uint8_t (*queryFold)(std::uint8_t),
                            std::uint8_t (*compareFold)(std::uint8_t));
// 'A'-'Z' taken as 'a'-'z', every other byte as it is.
std::uint8_t AsciiLower(std::uint8_t byte);

}  // namespace alphaline
