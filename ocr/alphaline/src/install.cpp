// Seats of the English and alphanumeric builds in the loader's and the line driver's tables.
#include "alphaline_builds/install.h"

#include "alphaline_alnum/alnum_build.h"
#include "alphaline_english/english_build.h"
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

}  // namespace

void InstallAlphabeticBuilds() {
    langres::LineRecognizerEntries& entries = langres::lineRecognizerEntries();
    entries.builds[langres::kBuildA] = {&acquireEnglish, &english::ReleaseLineRecognizer};
    entries.builds[langres::kBuildF] = {&acquireAlnum, &alnum::ReleaseLineRecognizer};
    ocr::CharrecNeighbours& n = ocr::CharrecNeighbourTable();
    n.RecognizeTextLine[ocr::ALPHA_ENGLISH] = &recognizeEnglish;
    n.RecognizeTextLine[ocr::ALPHA_ALNUM] = &recognizeAlnum;
}

}  // namespace alphaline
