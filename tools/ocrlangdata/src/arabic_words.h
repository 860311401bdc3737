// The words of the Arabic list dict_ar.dat from hunspell-ar's entries. Its .dic joins four word files with
// separator, file-name and count lines between them, so only entries of Arabic letters are taken; the
// vowel marks (harakat) and tatweel are removed first. The list holds stems only: the base-form rules
// reduce an affixed word to a listed stem.
#pragma once

#include <string>
#include <vector>

namespace ocrlangdata {

inline constexpr int kArabicShortestWord = 2;
inline constexpr int kArabicLongestWord = 22;

// The entry as the list holds it, or empty when it is no word of 2 to 22 Arabic letters (U+0621..U+063A,
// U+0641..U+064A) once the marks U+064B..U+0652 and tatweel U+0640 are gone.
std::u16string arabicListWord(const std::u32string& entry);
// The list words of the entries that are words, in their order.
std::vector<std::u16string> arabicListWords(const std::vector<std::u32string>& entries);
// dict_ar.dat of the words: every length in U16StrCompareNNoCase order, none left out.
std::string arabicWordList(const std::vector<std::u16string>& words);

}  // namespace ocrlangdata
