// Syllable arithmetic and the KS X 1001 list: the wansung rows 0xB0..0xC8 hold the syllables at
// 0xA1..0xFE each, which iconv turns into their code points.
#include "hwrdata/hangul_syllables.h"

#include <iconv.h>

namespace hwrdata {

// The order is that of Unicode's syllable block. The position in the string is the index used in
// the arithmetic below, so letters must not be moved.
const std::u32string& initialLetters() {
    static const std::u32string s = U"ㄱㄲㄴㄷㄸㄹㅁㅂㅃㅅㅆㅇㅈㅉㅊㅋㅌㅍㅎ";
    return s;
}

// Also in Unicode order. The layout code relies on it as well, taking ㅡ as index 18.
const std::u32string& vowelLetters() {
    static const std::u32string s = U"ㅏㅐㅑㅒㅓㅔㅕㅖㅗㅘㅙㅚㅛㅜㅝㅞㅟㅠㅡㅢㅣ";
    return s;
}

// Entry 0 stands for no final and makes the count 28. It is built separately because a literal
// beginning with NUL would be read as empty.
const std::u32string& finalLetters() {
    static const std::u32string s =
        std::u32string(1, U'\0') + U"ㄱㄲㄳㄴㄵㄶㄷㄹㄺㄻㄼㄽㄾㄿㅀㅁㅂㅄㅅㅆㅇㅈㅊㅋㅌㅍㅎ";
    return s;
}

// Splits the offset in the block like a mixed-radix number. 한 has offset 10588: 10588 / 588 = 18
// (ㅎ), 10588 / 28 % 21 = 0 (ㅏ), 10588 % 28 = 4 (ㄴ).
std::optional<SyllableLetters> syllableLetters(char32_t syllable) {
    if (syllable < kFirstSyllable || syllable > kLastSyllable) return std::nullopt;
    const int i = static_cast<int>(syllable - kFirstSyllable);
    return SyllableLetters{i / (kVowels * kFinals), i / kFinals % kVowels, i % kFinals};
}

// The inverse of syllableLetters(): (18 * 21 + 0) * 28 + 4 = 10588 leads back to 한. The indices
// are not checked.
char32_t syllableOf(const SyllableLetters& l) {
    return kFirstSyllable + static_cast<char32_t>((l.initial * kVowels + l.vowel) * kFinals + l.final);
}

// An index outside the vowels makes at() throw.
VowelLayout vowelLayout(int vowel) {
    switch (vowelLetters().at(static_cast<size_t>(vowel))) {
        case U'ㅗ':
        case U'ㅛ':
        case U'ㅜ':
        case U'ㅠ':
        case U'ㅡ':
            return VowelLayout::Horizontal;
        case U'ㅘ':
        case U'ㅙ':
        case U'ㅚ':
        case U'ㅝ':
        case U'ㅞ':
        case U'ㅟ':
        case U'ㅢ':
            return VowelLayout::Mixed;
        default:
            return VowelLayout::Vertical;
    }
}

std::optional<std::vector<char32_t>> ksx1001Syllables(std::string* error) {
    iconv_t cd = iconv_open("UTF-32LE", "EUC-KR");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        if (error) *error = "no EUC-KR converter";
        return std::nullopt;
    }
    std::vector<char32_t> out;
    for (int row = 0xB0; row <= 0xC8; ++row)
        for (int cell = 0xA1; cell <= 0xFE; ++cell) {
            // 25 rows of 94 cells make 2350 byte pairs to try.
            char in[2] = {static_cast<char>(row), static_cast<char>(cell)};
            unsigned char bytes[4] = {};
            char* ip = in;
            char* op = reinterpret_cast<char*>(bytes);
            size_t il = 2, ol = 4;
            // Pairs the converter rejects, or that do not fill exactly four bytes, are skipped.
            if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || ol != 0) continue;
            // The lowest byte comes first: U+AC00 arrives as 00 AC 00 00. The top byte is widened
            // before its shift, since as an int it could overflow.
            const char32_t cp =
                bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<char32_t>(bytes[3]) << 24;
            if (cp >= kFirstSyllable && cp <= kLastSyllable) out.push_back(cp);
        }
    iconv_close(cd);
    if (out.empty()) {
        if (error) *error = "the EUC-KR converter gives no Hangul syllables";
        return std::nullopt;
    }
    return out;
}

}  // namespace hwrdata
