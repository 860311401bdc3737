// Entries of hunspell-ar to Arabic list words.
#include "arabic_words.h"

#include <iostream>
#include <limits>

#include "iconv_codec.h"
#include "list_writers.h"

namespace ocrlangdata {

namespace {

bool isMark(char32_t c) {
    return (c >= 0x064B && c <= 0x0652) || c == 0x0640;
}

bool isLetter(char32_t c) {
    return (c >= 0x0621 && c <= 0x063A) || (c >= 0x0641 && c <= 0x064A);
}

}  // namespace

std::u16string arabicListWord(const std::u32string& entry) {
    std::u16string word;
    for (char32_t c : entry) {
        if (isMark(c)) continue;
        if (!isLetter(c)) return {};
        word += static_cast<char16_t>(c);
    }
    const int n = static_cast<int>(word.size());
    if (n < kArabicShortestWord || n > kArabicLongestWord) return {};
    return word;
}

std::vector<std::u16string> arabicListWords(const std::vector<std::u32string>& entries) {
    std::vector<std::u16string> words;
    for (const auto& e : entries)
        if (std::u16string w = arabicListWord(e); !w.empty()) words.push_back(std::move(w));
    return words;
}

std::string arabicWordList(const std::vector<std::u16string>& words) {
    return wideWordList(words, kArabicLongestWord, WideOrder::kAsciiFoldedUpper,
                        std::numeric_limits<std::size_t>::max());
}

int arabicWordlistCommand(const std::string& out) {
    std::vector<std::u16string> words;
    std::string line;
    int number = 0, rejected = 0;
    while (std::getline(std::cin, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::u16string word = arabicListWord(utf8ToUtf32(line));
        if (word.empty()) {
            std::cerr << "ocrlangdata: line " << number << ": cannot write \"" << line
                      << "\" (2 to 22 Arabic letters)\n";
            ++rejected;
            continue;
        }
        words.push_back(std::move(word));
    }
    if (!writeFile(out + "/dict_ar.dat", arabicWordList(words))) {
        std::cerr << "ocrlangdata: cannot write " << out << "/dict_ar.dat\n";
        return 1;
    }
    return rejected ? 1 : 0;
}

}  // namespace ocrlangdata
