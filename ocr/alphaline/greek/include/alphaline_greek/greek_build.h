// The Greek build of the alphabetic line recognizer (Greek lines, code page 1253).
#pragma once

#include <cstdint>

#include "alphaline/second_generation.h"
#include "ocrcore/ocr_image.h"

namespace alphaline::greek {

int AcquireLineRecognizer();
int ReleaseLineRecognizer();
int RecognizeTextLine(std::uint8_t* result, std::int16_t charset, std::int16_t subLanguage,
                      ocr::OcrImage image);

const SecondBuildSpec& BuildSpec();
const SecondBuildTables& BuildTables();
// The build's process-wide state and word list; the classifier tables it matches against (null puts the
// compiled set back).
LineRecognizerState& State();
langres::MappedSlot& WordList();
void SetClassifierTables(const ClassifierTables* tables);

}  // namespace alphaline::greek
