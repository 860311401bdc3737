// Entries of hunspell-ar to Arabic list words.
#include "arabic_words.h"

#include <limits>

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

}  // namespace ocrlangdata
