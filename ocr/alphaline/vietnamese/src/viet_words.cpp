// The Vietnamese word list (dict_vn.dat, 16-bit words of 2 to 20 units in the build's case-folded order).
#include "alphaline_vietnamese/viet_build.h"

namespace alphaline::vietnamese {

int LoadLexicon(std::uint16_t subLanguage) {
    // Another sub-language also gets 1, with no list mapped, so a result of 1 does not prove that
    // a lookup has words to search.
    if (subLanguage != kVietSubLanguage) return 1;
    return LoadWideWordList(&State().words, "dict_vn.dat", "VIE10", kShortestWord, kLongestWord, subLanguage);
}

int UnloadLexicon() {
    UnloadWideWordList(&State().words);
    return 1;
}

std::int16_t CompareVietWordFolded(const std::uint16_t* word, const std::uint16_t* entry,
                                   std::uint16_t length) {
    // The order is that of the folded units' numbers: "đ" (0x0111) comes after "e" (0x0065). The
    // word list must be sorted the same way. Length 0 compares equal.
    for (int i = 0; i < length; ++i) {
        const std::uint16_t a = VietToLower(word[i]), b = VietToLower(entry[i]);
        if (a != b) return a > b ? 1 : -1;
    }
    return 0;
}

std::int32_t LookupLexiconWordWide(const std::uint16_t* word) {
    return LookupWideWord(State().words, word, kShortestWord, kLongestWord, &CompareVietWordFolded);
}

}  // namespace alphaline::vietnamese
