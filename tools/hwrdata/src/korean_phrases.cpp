// The Korean phrase words from the hunspell dictionary: one stem a line after the count line, its flags
// after a slash, written in conjoining jamo, which canonical composition turns into Hangul syllables.
#include "hwrdata/korean_phrases.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <fstream>

#include "hwrdata/phrase_dict.h"

namespace hwrdata {

std::optional<std::vector<std::u16string>> readKoreanPhrases(const std::string& dic, std::string* error) {
    std::ifstream in(dic);
    if (!in) {
        if (error) *error = "cannot read the Korean word list " + dic;
        return std::nullopt;
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) {
        if (error) *error = "no Unicode composition";
        return std::nullopt;
    }
    std::vector<std::u16string> words;
    std::string line;
    std::getline(in, line);  // the stem count
    while (std::getline(in, line)) {
        const std::string stem = line.substr(0, line.find_first_of("/\t "));
        status = U_ZERO_ERROR;
        const icu::UnicodeString composed = nfc->normalize(icu::UnicodeString::fromUTF8(stem), status);
        if (U_FAILURE(status)) continue;
        std::string utf8;
        composed.toUTF8String(utf8);
        auto codes = phraseCodes(utf8, true);
        if (!codes) continue;
        bool hangul = true;
        for (char16_t c : *codes)
            hangul = hangul && c >= 0xAC00 && c <= 0xD7A3;
        if (hangul) words.push_back(std::move(*codes));
    }
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    return words;
}

}  // namespace hwrdata
