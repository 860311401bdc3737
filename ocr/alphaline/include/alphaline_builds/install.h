// The alphabetic builds as the language loader and the line driver reach them: InstallAlphabeticBuilds hands
// the loader the builds' starts, stops and word look-ups (langres/line_recognizer_builds.h); the driver's
// line reading is a call by build.
#pragma once

#include <cstdint>

#include "ocrcharrec/line_recognizers.h"

namespace alphaline {

void InstallAlphabeticBuilds();

// RecognizeTextLine of the build: 1 with `result` written (ocrcharrec/line_recognizers.h), 0 on failure.
int RecognizeAlphaLine(ocr::AlphaBuild build, std::uint8_t* result, std::uint16_t mask, int subLanguage,
                       ocr::OcrImage image);

}  // namespace alphaline
