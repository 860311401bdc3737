// The English dictionary table of the recognition data: the hunspell base forms folded into one entry per
// spelling (letter case ignored), and the table layout the kernel's word searches read.
//
// Layout (little-endian, offsets from the table's first byte):
//   0    i32 tableSize
//   4    i32 wordStart[1..30]: offset from byte 124 of the k-letter section; wordStart[30] ends the last
//   124  the k-letter words, k = 1..29, k bytes each, sorted by case-insensitive byte order
//   C    i32 classStart[0..29] (C = 124 + wordStart[30]): first value index of the k-letter words at
//        [k-1], the number of values at [29]; then one u16 class mask per word
//   G    i32 attrStart[0..29] (G = C + 120 + 2 * words): first attribute index of the k-letter words at
//        [k-1], the number of words at [29]; then one attribute byte per word (the `level` it was
//        written with; buildDictTable writes attributeByte of the commonness level)
#pragma once

#include <dicteng/hunspell_source.h>
#include <dicteng/scowl_levels.h>

#include <cstdint>
#include <string>
#include <vector>

namespace dicteng {

inline constexpr int kMaxWordLength = 29;
// Commonness of a word that no scowl list holds: rarer than every list level.
inline constexpr uint8_t kUnlistedLevel = 100;

// The attribute byte of a word of commonness level `level`: the level less kLevelShift, the two commonest
// levels (10 and 20) at 1 and 5 (0 is a search's answer for a word without attribute). The word recogniser's
// resort takes min(800 / (byte + 1), 80) off a dictionary word's cost, the whole 80 from byte 9 down: the
// common words of levels 10 and 20 get all of it and the rarer levels fall along the curve (35: 72, 50: 30,
// 70: 17, 95: 11, unlisted: 10), where the levels themselves gave 72, 38, 22, 15, 11, 8 and 7. The order of
// the words by commonness is kept.
inline constexpr int kLevelShift = 25;
uint8_t attributeByte(uint8_t level);

struct DictWord {
    std::string word;
    uint16_t classMask = 0;
    uint8_t level = 0;
};

// Keeps the words a recogniser can use: 1 to 29 bytes of printable ASCII. Spellings that differ only in
// letter case become one entry with the union of their classes, the spelling with the fewest capitals,
// and the most common level of any spelling. A word without classes gets kPlain. The result is in table
// order (length, then case-insensitive bytes).
std::vector<DictWord> foldWords(const std::vector<ClassedWord>& words, const WordLevels& levels);

// Lays out the table, each word's `level` as its attribute byte. The words must be in table order, unique
// regardless of case, 1 to 29 bytes long; answers an empty table and sets `error` otherwise.
std::vector<uint8_t> writeDictTable(const std::vector<DictWord>& words, std::string* error);

// The installed sources of the table: hunspell-en-us and the scowl lists.
struct DictSources {
    std::string affixFile = "/usr/share/hunspell/en_US.aff";
    std::string dicFile = "/usr/share/hunspell/en_US.dic";
    std::string scowlDirectory = kDefaultScowlDirectory;
};

// Reads the sources, folds the words and lays out the table with the attribute byte of each word's
// level; empty with `error` on failure.
std::vector<uint8_t> buildDictTable(const DictSources& sources, std::string* error);

}  // namespace dicteng
