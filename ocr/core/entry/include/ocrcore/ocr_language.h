// The OCR mode word and its language field: the names of the language ids, of the mode bits, and the
// language groups that the engine's rules test.
#pragma once

#include <cstdint>

namespace ocr {

// Bits 0-6: language; 7: Chinese in the other script; 8-11: charset options; 12-13: text direction;
// 14-15: reading direction; 16, 17: code-page variants; 18: mixed Latin pass; 19: block line reflow.
using OcrModeMask = std::uint32_t;
using OcrLanguageId = std::uint32_t;

namespace ids {

// The language ids. They are plain ints, as the numbers they stand for, so comparing them with a signed
// or an unsigned language field gives what a comparison with the number gives.
inline constexpr int kOcrNoLanguage = 0;
inline constexpr int kOcrChineseTraditional = 1;
inline constexpr int kOcrChineseSimplified = 2;
inline constexpr int kOcrJapanese = 3;
inline constexpr int kOcrKorean = 4;
inline constexpr int kOcrEnglish = 5;
inline constexpr int kOcrFrench = 6;
inline constexpr int kOcrGerman = 7;
inline constexpr int kOcrDutch = 8;
inline constexpr int kOcrItalian = 9;
inline constexpr int kOcrSpanish = 10;
inline constexpr int kOcrSwedish = 11;
inline constexpr int kOcrPortuguese = 12;
inline constexpr int kOcrNorwegian = 13;
inline constexpr int kOcrDanish = 14;
inline constexpr int kOcrFinnish = 15;
inline constexpr int kOcrTurkish = 16;
inline constexpr int kOcrRussian = 17;
inline constexpr int kOcrPolish = 18;
inline constexpr int kOcrHungarian = 19;
inline constexpr int kOcrSlovenian = 20;
inline constexpr int kOcrRomanian = 21;
inline constexpr int kOcrCzech = 22;
inline constexpr int kOcrSlovak = 23;
inline constexpr int kOcrCroatian = 24;
inline constexpr int kOcrGreek = 25;
inline constexpr int kOcrAlphanumeric = 26;
inline constexpr int kOcrIndonesian = 27;
inline constexpr int kOcrArabic = 28;
inline constexpr int kOcrAlphanumericSecond = 29;  // the alphanumeric build with the 14-class charset
inline constexpr int kOcrVietnamese = 30;
inline constexpr int kOcrMalay = 31;
inline constexpr int kOcrThai = 32;
// One past the last id: the size of a table indexed by language.
inline constexpr int kOcrLanguageCount = 33;

// The mode word's fields.
inline constexpr OcrModeMask kModeLanguageBits = 0x7F;
inline constexpr OcrModeMask kModeOtherChineseScript = 0x80;  // ids 1 and 2: output in the other script
inline constexpr OcrModeMask kModeCjkCharset = 0x100;         // the language's own CJK character set
inline constexpr OcrModeMask kModeLetters = 0x200;
inline constexpr OcrModeMask kModeDigits = 0x400;
inline constexpr OcrModeMask kModeSymbols = 0x800;  // punctuation and symbols
inline constexpr OcrModeMask kModeHorizontal = 0x1000;
inline constexpr OcrModeMask kModeVertical = 0x2000;
inline constexpr OcrModeMask kModeDirectionBits = kModeHorizontal | kModeVertical;
inline constexpr OcrModeMask kModeVariantA = 0x10000;    // Japanese and Hong Kong code pages
inline constexpr OcrModeMask kModeVariantB = 0x20000;    // Hong Kong with id 1, Hanja with id 4
inline constexpr OcrModeMask kModeMixedLatin = 0x40000;  // an additional Latin reading of CJK lines
inline constexpr OcrModeMask kReflowModeBit = 0x80000;   // block recognition reflows the lines
inline constexpr int kModeDirectionShift = 12;           // bits 12-13: 1 horizontal, 2 vertical, 3 either
inline constexpr int kModeReadingDirectionShift = 14;    // bits 14-15

// The language groups the rules test. They take the field as it is declared, so a signed and an unsigned
// field compare as they would against the numbers.
// Chinese, Japanese and Korean, read by the CJK recognisers.
constexpr bool IsCjkLanguage(auto id) {
    return id >= kOcrChineseTraditional && id <= kOcrKorean;
}
constexpr bool IsChineseLanguage(auto id) {
    return id == kOcrChineseTraditional || id == kOcrChineseSimplified;
}
// The languages of the Western European build (code page 1252 without English).
constexpr bool IsWesternEuropeanLanguage(auto id) {
    return id >= kOcrFrench && id <= kOcrFinnish;
}
// The languages of the Central European build (code page 1250).
constexpr bool IsCentralEuropeanLanguage(auto id) {
    return id >= kOcrPolish && id <= kOcrCroatian;
}
// The two forms read by the alphanumeric build.
constexpr bool IsAlphanumericLanguage(auto id) {
    return id == kOcrAlphanumeric || id == kOcrAlphanumericSecond;
}
// Arabic, Vietnamese and Thai: engine codes are Unicode code points and the builds keep their own lexicons.
constexpr bool IsUnicodeCodedLanguage(auto id) {
    return id == kOcrArabic || id == kOcrVietnamese || id == kOcrThai;
}

// The sub-language numbers of the Western and Central European builds: each numbers its languages from 2.
constexpr auto WesternEuropeanSubLanguage(auto id) {
    return id - (kOcrFrench - 2);
}
constexpr auto CentralEuropeanSubLanguage(auto id) {
    return id - (kOcrPolish - 2);
}

}  // namespace ids

using namespace ids;

inline constexpr OcrLanguageId LanguageOfMode(OcrModeMask mode) {
    return mode & kModeLanguageBits;
}

}  // namespace ocr
