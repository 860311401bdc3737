// The English build of the alphabetic line recognizer (English, Indonesian and Malay lines).
#pragma once

#include <cstdint>

#include "alphaline/records.h"
#include "ocrcore/ocr_image.h"

namespace alphaline::english {

int AcquireLineRecognizer(std::int16_t subLanguage);
int ReleaseLineRecognizer();
int RecognizeTextLine(std::uint8_t* result, std::int32_t charset, std::int16_t subLanguage,
                      ocr::OcrImage image);
int RecognizeSingleGlyph(std::uint8_t* output, std::uint16_t shapeHint, std::uint8_t charset,
                         std::int16_t unused, ocr::OcrImage image);

// The build's class tables with its pass tables: the profile every line of the build runs with.
const Profile& BuildProfile();

// The build's process-wide state, and the classifier tables it matches against (the compiled set unless a
// test puts its own in; null puts the compiled set back).
LineRecognizerState& State();
void SetClassifierTables(const ClassifierTables* tables);

}  // namespace alphaline::english
