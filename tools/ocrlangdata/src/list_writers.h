// Writers of the OCR language data files: 8-bit word lists (plain and flagged), 16-bit word lists, phrase
// files and code tables, each in the layout that its readers in ocr/langres take.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ocrlangdata {

inline constexpr int kMaxWordsPerLength = 32768;

struct ByteWord {
    std::string bytes;  // in the language's code page
    std::uint16_t flags = 0;
};

// The 8-bit list: header words 0..31 (word area at 128), lengths 2..30, each length sorted with ASCII
// letters folded. Words sharing a folded spelling are merged (flags OR-ed).
std::string plainWordList(std::vector<ByteWord> words);
// The English layout: 31 header words, word area at 124 (header word 1 = 124), flag area behind the words.
std::string flaggedWordList(std::vector<ByteWord> words);

enum class WideOrder { kUnits, kAsciiFoldedLower, kAsciiFoldedUpper };
// The 16-bit list: header words 0..longest+1 (word area at 4 x (longest + 2)); words of 1..longest units.
std::string wideWordList(std::vector<std::u16string> words, int longest, WideOrder order);

// The phrase file: count, offsets by first character, records of the other characters (big-endian).
std::string phraseFile(const std::vector<std::u16string>& phrases);

bool writeFile(const std::string& path, const std::string& bytes);

}  // namespace ocrlangdata
