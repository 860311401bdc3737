// The phrase dictionaries of the recognition data file: words of two or more phrase-capable characters,
// gathered from the word lists installed as packages, and their big-endian layout (an index of byte
// offsets by first code, then the records {u8 byte length, the codes after the first as u16}).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hwrdata {

inline constexpr uint32_t kPhraseIndexEntries = 32265;  // kana, CJK ideographs, Hangul syllables
inline constexpr int kMinPhraseCodes = 2, kMaxPhraseCodes = 12;

// Index of a phrase's first code: kana from 0, CJK ideographs from 190, Hangul syllables from 21,092;
// -1 for a code that begins no phrase.
int phraseFirstIndex(char16_t c);
// Whether a code may stand in a phrase at all (CJK, kana without the long-vowel mark, Hangul, the
// ideographic iteration mark, the private-use codes of characters outside the BMP).
bool phraseCapable(char16_t c);

// The codes of a UTF-8 word as a phrase: nullopt when it is shorter than 2 or longer than 12 codes, a
// code lies outside the BMP, any code is not phrase-capable, or the first has no index; Hangul only when
// `hangul` is set.
std::optional<std::u16string> phraseCodes(const std::string& utf8, bool hangul);

// Laid out: duplicates dropped, the records of each first code sorted.
std::vector<uint8_t> layOutPhraseDictionary(std::vector<std::u16string> words);

// Word sources. Each returns the UTF-8 words that pass the source's frequency cut, or nullopt and `error`
// when the file cannot be read.
//   essay.txt: "word<TAB>weight" lines; words of weight >= minWeight.
std::optional<std::vector<std::string>> readEssayWords(const std::string& path, int minWeight,
                                                       std::string* error);
//   The IPA dictionary's EUC-JP CSV files (surface, left id, right id, cost, ...); words of cost <= maxCost.
std::optional<std::vector<std::string>> readIpadicWords(const std::string& dir, int maxCost,
                                                        std::string* error);
// Traditional to simplified through OpenCC's t2s configuration; nullopt and `error` when OpenCC has no
// such configuration.
std::optional<std::vector<std::string>> toSimplified(const std::vector<std::string>& words,
                                                     std::string* error);

struct PhraseSources {
    std::string essay = "/usr/share/rime-data/essay.txt";
    std::string ipadic = "/usr/share/mecab/dic/ipadic";
    int minEssayWeight = 500;
    int maxIpadicCost = 7000;
};

struct PhraseDictionaries {
    std::vector<uint8_t> dict1;  // traditional and simplified Chinese words, Japanese words
    std::vector<uint8_t> dict2;  // simplified Chinese words
    size_t words1 = 0, words2 = 0;
};

std::optional<PhraseDictionaries> buildPhraseDictionaries(const PhraseSources& sources, std::string* error);

}  // namespace hwrdata
