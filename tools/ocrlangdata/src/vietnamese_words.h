// The words of the Vietnamese list dict_vn.dat from hunspell-vi's syllables: each entry put in NFC (ICU),
// lower-cased as the build lower-cases word texts, kept at 2 to 20 units, each length sorted by the build's
// own comparison.
#pragma once

#include <string>
#include <vector>

namespace ocrlangdata {

inline constexpr int kVietShortestWord = 2;
inline constexpr int kVietLongestWord = 20;

// The entry as the list holds it, or empty when it is no word of 2 to 20 units of the build's letters.
std::u16string vietListWord(const std::u32string& entry);
std::vector<std::u16string> vietListWords(const std::vector<std::u32string>& entries);
// dict_vn.dat of the words; words equal under the build's folding are written once.
std::string vietWordList(const std::vector<std::u16string>& words);

}  // namespace ocrlangdata
