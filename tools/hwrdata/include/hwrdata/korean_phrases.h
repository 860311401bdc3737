// The Hangul phrase words of the Korean data file: the stems of the Korean hunspell dictionary (the word
// source of the OCR's Korean phrase file), composed from their conjoining jamo into syllables.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace hwrdata {

inline constexpr const char* kKoreanWordList = "/usr/share/hunspell/ko.dic";

// The distinct stems of two to twelve Hangul syllables, as phrase codes, sorted; nullopt and `error` when the
// dictionary cannot be read.
std::optional<std::vector<std::u16string>> readKoreanPhrases(const std::string& dic, std::string* error);

}  // namespace hwrdata
