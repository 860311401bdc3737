// Seats of the alphabetic builds in the loader's and the line driver's tables.
#include "alphaline_builds/install.h"

#include "alphaline_alnum/alnum_build.h"
#include "alphaline_arabic/arabic_build.h"
#include "alphaline_arabic/arabic_word_list.h"
#include "alphaline_ce/ce_build.h"
#include "alphaline_cyrillic/cyrillic_build.h"
#include "alphaline_english/english_build.h"
#include "alphaline_greek/greek_build.h"
#include "alphaline_thai/thai_build.h"
#include "alphaline_turkish/turkish_build.h"
#include "alphaline_vietnamese/viet_build.h"
#include "alphaline_we/we_build.h"
#include "langres/line_recognizer_builds.h"
#include "ocrcharrec/line_recognizers.h"

namespace alphaline {

namespace {

int acquireEnglish(int subLanguage) {
    return english::AcquireLineRecognizer(static_cast<std::int16_t>(subLanguage));
}
int acquireAlnum(int) {
    return alnum::AcquireLineRecognizer();
}
// The driver passes the charset word as 16 bits; the English build takes it sign-extended.
int recognizeEnglish(std::uint8_t* result, std::uint16_t mask, int subLanguage, ocr::OcrImage image) {
    return english::RecognizeTextLine(result, static_cast<std::int16_t>(mask),
                                      static_cast<std::int16_t>(subLanguage), image);
}
int recognizeAlnum(std::uint8_t* result, std::uint16_t mask, int, ocr::OcrImage image) {
    return alnum::RecognizeTextLine(result, mask, image);
}

int acquireCentral(int subLanguage) {
    return ce::AcquireLineRecognizer(static_cast<std::int16_t>(subLanguage));
}
int acquireGreek(int) {
    return greek::AcquireLineRecognizer();
}
int acquireCyrillic(int) {
    return cyrillic::AcquireLineRecognizer();
}
int acquireTurkish(int) {
    return turkish::AcquireLineRecognizer();
}
int acquireWestern(int subLanguage) {
    return we::AcquireLineRecognizer(static_cast<std::int16_t>(subLanguage));
}
// The second-generation builds take the charset word and the sub-language as signed 16-bit values.
template <int (*recognize)(std::uint8_t*, std::int16_t, std::int16_t, ocr::OcrImage)>
int recognizeSecond(std::uint8_t* result, std::uint16_t mask, int subLanguage, ocr::OcrImage image) {
    return recognize(result, static_cast<std::int16_t>(mask), static_cast<std::int16_t>(subLanguage), image);
}

int acquireThai(int languageWord) {
    return thai::AcquireLineRecognizer(languageWord);
}
int lookupThai(const langres::U16* word) {
    return thai::LookupLexiconWordWide(word);
}
int recognizeThai(std::uint8_t* result, std::uint16_t mask, int subLanguage, ocr::OcrImage image) {
    return thai::RecognizeTextLine(result, mask, static_cast<std::uint16_t>(subLanguage), image);
}

int acquireVietnamese(int languageWord) {
    return vietnamese::AcquireLineRecognizer(languageWord);
}
int lookupVietnamese(const langres::U16* word) {
    return vietnamese::LookupLexiconWordWide(word);
}
int recognizeVietnamese(std::uint8_t* result, std::uint16_t mask, int subLanguage, ocr::OcrImage image) {
    return vietnamese::RecognizeTextLine(result, mask, static_cast<std::uint16_t>(subLanguage), image);
}

int acquireArabic(int subLanguage) {
    return arabic::AcquireLineRecognizer(static_cast<std::int16_t>(subLanguage));
}
int recognizeArabic(std::uint8_t* result, std::uint16_t mask, int subLanguage, ocr::OcrImage image) {
    return arabic::RecognizeTextLine(result, static_cast<std::int16_t>(mask),
                                     static_cast<std::int16_t>(subLanguage), image);
}

}  // namespace

void InstallAlphabeticBuilds() {
    langres::LineRecognizerEntries& entries = langres::lineRecognizerEntries();
    entries.builds[langres::kBuildA] = {&acquireEnglish, &english::ReleaseLineRecognizer};
    entries.builds[langres::kBuildF] = {&acquireAlnum, &alnum::ReleaseLineRecognizer};
    ocr::CharrecNeighbours& n = ocr::CharrecNeighbourTable();
    n.RecognizeTextLine[ocr::ALPHA_ENGLISH] = &recognizeEnglish;
    n.RecognizeTextLine[ocr::ALPHA_ALNUM] = &recognizeAlnum;
    entries.builds[langres::kBuildC] = {&acquireCentral, &ce::ReleaseLineRecognizer};
    entries.builds[langres::kBuildD] = {&acquireGreek, &greek::ReleaseLineRecognizer};
    entries.builds[langres::kBuildG] = {&acquireCyrillic, &cyrillic::ReleaseLineRecognizer};
    entries.builds[langres::kBuildI] = {&acquireTurkish, &turkish::ReleaseLineRecognizer};
    n.RecognizeTextLine[ocr::ALPHA_CENTRAL] = &recognizeSecond<&ce::RecognizeTextLine>;
    n.RecognizeTextLine[ocr::ALPHA_GREEK] = &recognizeSecond<&greek::RecognizeTextLine>;
    n.RecognizeTextLine[ocr::ALPHA_CYRILLIC] = &recognizeSecond<&cyrillic::RecognizeTextLine>;
    n.RecognizeTextLine[ocr::ALPHA_TURKISH] = &recognizeSecond<&turkish::RecognizeTextLine>;
    entries.builds[langres::kBuildE] = {&acquireWestern, &we::ReleaseLineRecognizer};
    n.RecognizeTextLine[ocr::ALPHA_WESTERN] = &recognizeSecond<&we::RecognizeTextLine>;
    entries.builds[langres::kBuildH] = {&acquireThai, &thai::ReleaseLineRecognizer};
    entries.lookupLexiconWordWideThai = &lookupThai;
    n.RecognizeTextLine[ocr::ALPHA_THAI] = &recognizeThai;
    entries.builds[langres::kBuildJ] = {&acquireVietnamese, &vietnamese::ReleaseLineRecognizer};
    entries.lookupLexiconWordWideViet = &lookupVietnamese;
    n.RecognizeTextLine[ocr::ALPHA_VIETNAMESE] = &recognizeVietnamese;
    // The Arabic word list's lookup and base forms, for the OCR front's base-form step.
    entries.lookupLexiconWordWideArabic = &arabic::LookupLexiconWordWide;
    entries.findArabicPrototypeWord = &arabic::FindArabicPrototypeWord;
    // The Arabic build starts and stops with its word list and reads its lines with the trained letter and
    // ligature tables.
    arabic::State().lexicon = {&arabic::LoadLexicon, &arabic::UnloadLexicon};
    entries.builds[langres::kBuildB] = {&acquireArabic, &arabic::ReleaseLineRecognizer};
    n.RecognizeTextLine[ocr::ALPHA_ARABIC] = &recognizeArabic;
}

}  // namespace alphaline
