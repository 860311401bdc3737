// Writers of the OCR language data files: 8-bit word lists (plain and flagged), 16-bit word lists, phrase
// files and code tables, each in the layout that its readers in ocr/langres take.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ocrlangdata {

inline constexpr int kMaxWordsPerLength = 32768;
// The flagged layouts' searches index with signed 16 bits.
inline constexpr int kMaxFlaggedWordsPerLength = 32767;

struct ByteWord {
    std::string bytes;  // in the language's code page
    std::uint16_t flags = 0;
};

// The word with the Dutch ligatures ĳ and Ĳ written as the two letters ij and IJ, which the code pages
// and the line recognizer's classes have (hunspell-nl spells every ij word with the ligature).
std::u32string withLigaturesSpelledOut(const std::u32string& word);

// The word without the acute accents Dutch writes on a stressed long vowel (dóórgaan, éénmalige: two
// accented vowels side by side), as prose writes it when nothing is stressed (doorgaan, eenmalige); empty
// when the word has no such pair. hunspell-nl lists some words in their stressed spelling only, so the plain
// one was unlisted and rewritten into it (doorgaan read dóórgaan).
std::u32string withoutDutchStressMarks(const std::u32string& word);

// The 8-bit list: header words 0..31 (word area at 128), lengths 2..30, each length sorted with ASCII
// letters folded. Words sharing a folded spelling are merged (flags OR-ed).
std::string plainWordList(std::vector<ByteWord> words);
// The English layout: 31 header words, word area at 124 (header word 1 = 124), flag area behind the words.
// Flags 0 become 7 unless `keepZeroFlags` (a word whose flags are 0 is never found).
std::string flaggedWordList(std::vector<ByteWord> words, bool keepZeroFlags = false);
// The alphanumeric build's layout: 30 header words (word area at 120, words of length L from header word
// L - 1 to L), the flag area at header word 29, with the English flag area's inner layout.
std::string dictengWordList(std::vector<ByteWord> words, bool keepZeroFlags = false);
// Reads a flagged list back: offsets inside the file, whole words, at most 32,767 a length, strictly
// ascending as strncasecmp orders them. False with `problem` set otherwise.
bool checkFlaggedList(const std::string& list, bool dicteng, std::string* problem);

enum class WideOrder { kUnits, kAsciiFoldedLower, kAsciiFoldedUpper };
// The 16-bit list: header words 0..longest+1 (word area at 4 x (longest + 2)); words of 1..longest units,
// at most `maxPerLength` of a length (the first ones given).
std::string wideWordList(std::vector<std::u16string> words, int longest, WideOrder order,
                         std::size_t maxPerLength = kMaxWordsPerLength);

// The phrase file: count, offsets by first character, records of the other characters (big-endian).
std::string phraseFile(const std::vector<std::u16string>& phrases);

bool writeFile(const std::string& path, const std::string& bytes);

}  // namespace ocrlangdata
