// The alphabetic builds as the language loader starts and stops them, and their line reading by build.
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

int RecognizeAlphaLine(ocr::AlphaBuild build, std::uint8_t* result, std::uint16_t mask, int subLanguage,
                       ocr::OcrImage image) {
    switch (build) {
        case ocr::ALPHA_ENGLISH:
            return recognizeEnglish(result, mask, subLanguage, image);
        case ocr::ALPHA_ALNUM:
            return recognizeAlnum(result, mask, subLanguage, image);
        case ocr::ALPHA_WESTERN:
            return recognizeSecond<&we::RecognizeTextLine>(result, mask, subLanguage, image);
        case ocr::ALPHA_TURKISH:
            return recognizeSecond<&turkish::RecognizeTextLine>(result, mask, subLanguage, image);
        case ocr::ALPHA_CYRILLIC:
            return recognizeSecond<&cyrillic::RecognizeTextLine>(result, mask, subLanguage, image);
        case ocr::ALPHA_CENTRAL:
            return recognizeSecond<&ce::RecognizeTextLine>(result, mask, subLanguage, image);
        case ocr::ALPHA_GREEK:
            return recognizeSecond<&greek::RecognizeTextLine>(result, mask, subLanguage, image);
        case ocr::ALPHA_ARABIC:
            return recognizeArabic(result, mask, subLanguage, image);
        case ocr::ALPHA_VIETNAMESE:
            return recognizeVietnamese(result, mask, subLanguage, image);
        case ocr::ALPHA_THAI:
            return recognizeThai(result, mask, subLanguage, image);
        case ocr::ALPHA_BUILD_COUNT:
            break;
    }
    return 0;
}

namespace {

// The builds as the language loader starts and stops them, with their word look-ups.
class AlphabeticBuilds final : public langres::LineRecognizerBuilds {
  public:
    int acquire(langres::LineRecognizerBuildId build, int argument) const override {
        switch (build) {
            case langres::kBuildA:
                return acquireEnglish(argument);
            case langres::kBuildB:
                return acquireArabic(argument);
            case langres::kBuildC:
                return acquireCentral(argument);
            case langres::kBuildD:
                return acquireGreek(argument);
            case langres::kBuildE:
                return acquireWestern(argument);
            case langres::kBuildF:
                return acquireAlnum(argument);
            case langres::kBuildG:
                return acquireCyrillic(argument);
            case langres::kBuildH:
                return acquireThai(argument);
            case langres::kBuildI:
                return acquireTurkish(argument);
            case langres::kBuildJ:
                return acquireVietnamese(argument);
            case langres::kBuildCount:
                break;
        }
        return 0;
    }
    int release(langres::LineRecognizerBuildId build) const override {
        switch (build) {
            case langres::kBuildA:
                return english::ReleaseLineRecognizer();
            case langres::kBuildB:
                return arabic::ReleaseLineRecognizer();
            case langres::kBuildC:
                return ce::ReleaseLineRecognizer();
            case langres::kBuildD:
                return greek::ReleaseLineRecognizer();
            case langres::kBuildE:
                return we::ReleaseLineRecognizer();
            case langres::kBuildF:
                return alnum::ReleaseLineRecognizer();
            case langres::kBuildG:
                return cyrillic::ReleaseLineRecognizer();
            case langres::kBuildH:
                return thai::ReleaseLineRecognizer();
            case langres::kBuildI:
                return turkish::ReleaseLineRecognizer();
            case langres::kBuildJ:
                return vietnamese::ReleaseLineRecognizer();
            case langres::kBuildCount:
                break;
        }
        return 0;
    }
    // The Arabic word list's lookup and base forms serve the OCR front's base-form step too.
    int lookupLexiconWordWideArabic(const langres::U16* word) const override {
        return arabic::LookupLexiconWordWide(word);
    }
    int lookupLexiconWordWideThai(const langres::U16* word) const override { return lookupThai(word); }
    int lookupLexiconWordWideViet(const langres::U16* word) const override { return lookupVietnamese(word); }
    int findArabicPrototypeWord(int languageId, const langres::U16* word,
                                langres::U16* output) const override {
        return arabic::FindArabicPrototypeWord(languageId, word, output);
    }
};

}  // namespace

void InstallAlphabeticBuilds() {
    static const AlphabeticBuilds kBuilds;
    // The Arabic build starts and stops with its word list and reads its lines with the trained letter and
    // ligature tables.
    arabic::State().lexicon = {&arabic::LoadLexicon, &arabic::UnloadLexicon};
    langres::useLineRecognizerBuilds(&kBuilds);
}

}  // namespace alphaline
