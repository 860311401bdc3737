// The Arabic build of the alphabetic line recognizer (language 28): start and stop, one line image to
// 12-byte result entries in left-to-right order, and the process-wide state behind them.
#pragma once

#include <cstdint>

#include "alphaline/records.h"
#include "alphaline_arabic/arabic_classes.h"
#include "alphaline_arabic/letter_classifier.h"
#include "ocrcore/ocr_image.h"

namespace alphaline::arabic {

inline constexpr int kMaxEntries = 256;

// The word list's mapping and release, which the word-list module provides (its LoadLexicon and
// UnloadLexicon); null members: the build runs without a list (the line pipeline does not read it).
struct LexiconHooks {
    std::int32_t (*load)(std::uint16_t subLanguage) = nullptr;
    bool (*unload)() = nullptr;
};

struct ArabicBuildState {
    std::uint16_t useCount = 0;
    ArabicClassTables classes;
    LexiconHooks lexicon;
    const ClassifierTables* tables = nullptr;  // the letter and ligature tables (the trained ones at start)
    ArabicMatcher* matcher = nullptr;          // null: the tables
};
ArabicBuildState& State();

int AcquireLineRecognizer(std::int16_t subLanguage);
int ReleaseLineRecognizer();
// 1 with `result` written (u16 count, then at most 256 entries), 0 when the contexts could not be made or
// the line failed (the buffer is then not written).
int RecognizeTextLine(std::uint8_t* result, std::int16_t charset, std::int16_t subLanguage,
                      ocr::OcrImage image);

// The letter (shift 7) and ligature (shift 5) contexts; false, with both null, when one cannot be made.
bool CreateClassifierContexts(ClassifierContext* contexts[2]);
void FreeClassifierContexts(ClassifierContext* contexts[2]);

}  // namespace alphaline::arabic
