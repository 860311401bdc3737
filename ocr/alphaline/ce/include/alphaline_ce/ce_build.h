// The Central European build of the alphabetic line recognizer (Polish, Hungarian, Slovenian, Romanian,
// Czech, Slovak and Croatian lines, code page 1250).
#pragma once

#include <cstdint>

#include "alphaline/second_generation.h"
#include "alphaline_ce/ce_word_list.h"
#include "ocrcore/ocr_image.h"

namespace alphaline::ce {

int AcquireLineRecognizer(std::int16_t subLanguage);
int ReleaseLineRecognizer();
int RecognizeTextLine(std::uint8_t* result, std::int16_t charset, std::int16_t subLanguage,
                      ocr::OcrImage image);

const SecondBuildSpec& BuildSpec();
// The build's class tables, with its word check in the profile.
const SecondBuildTables& BuildTables();
// The build's process-wide state and its word list; the classifier tables it matches against (null puts
// the compiled set back).
LineRecognizerState& State();
WordListState& WordList();
void SetClassifierTables(const ClassifierTables* tables);

}  // namespace alphaline::ce
