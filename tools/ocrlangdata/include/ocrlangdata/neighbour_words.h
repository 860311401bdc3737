// The words behind the CJK neighbour lists, each with a weight for how often it is written: traditional
// Chinese from Rime's Luna Pinyin phrases, the essay vocabulary that Luna Pinyin takes its phrase
// frequencies from and libchewing's Taiwan phrases (支援, 資訊, which the essay lacks), simplified Chinese
// from Rime's words through OpenCC, Japanese from the base forms of
// the IPA dictionary (weighted by their word costs), Korean from the hunspell stems (no frequencies: one
// each) and the particles and endings of its grammar list. A fixed tenth of each source is held out of the
// lists, so that the line figures of ocreval read words the lists were not built from.
#pragma once

#include <string>
#include <vector>

namespace ocrlangdata {

struct WeightedWord {
    std::u32string word;
    double weight = 1;
};

struct NeighbourSources {
    std::string rime = "/usr/share/rime-data/luna_pinyin.dict.yaml";
    std::string essay = "/usr/share/rime-data/essay.txt";
    std::string chewing = "/usr/share/libchewing/dictionary.dat";
    std::string mecab = "/usr/share/mecab/dic/ipadic";
    std::string hunspell = "/usr/share/hunspell";
    std::string grammar;  // the Korean particles and endings, one a line; empty: none
};

// Words of two or more characters of language 1-4 (traditional, simplified, Japanese, Korean), merged by
// spelling with their weights summed, in a fixed order. Empty when the source cannot be read.
std::vector<WeightedWord> neighbourWords(int language, const NeighbourSources& sources);

// The endings of the Korean grammar list that the Korean phrase file also holds: those of 2 to 12 Hangul
// syllables (composed), but none that begins with a tense ending (았, 었, 였, 겠), which only follows a
// verb stem: as a phrase of its own 었습니다 took the place of 있습니다.
std::vector<std::u32string> koreanEndingPhrases(const std::vector<std::u32string>& grammar);

// Whether a word's spelling puts it in the held-out tenth.
bool isHeldOutWord(const std::u32string& word);

// A word the essay vocabulary counts this often or more (its 20,000 commonest, 是否, 今天, 需要) is listed
// whatever its spelling: leaving a tenth of them out dropped a tenth of what is written (9.6 % of the essay's
// counts) from the phrase files and neighbour lists. The Japanese and Korean lists come out the same.
constexpr double kAlwaysListedWeight = 1000;

// The weight of a Korean particle or ending of the grammar list, in stems (each stem weighs one): above the
// stem pairs of any record, and listed whatever its spelling.
constexpr double kEndingWeight = 100000;

// Whether a weighted word is held out of the lists: in the held-out tenth and below kAlwaysListedWeight.
bool isHeldOutWord(const WeightedWord& w);

}  // namespace ocrlangdata
