// One whole 1-bit image read as a single glyph: the frame of the builds' single-glyph entries, each with its
// own classification step.
#pragma once

#include <cstdint>

#include "alphaline/records.h"
#include "ocrcore/ocr_image.h"

namespace alphaline {

// A build's classification of the record that holds the whole image: its candidates as character codes,
// or the record made a space record. False when it could not run.
using WholeImageStep = bool (*)(LineRecognitionContext* context, ComponentRecord* record,
                                std::uint16_t charset, std::uint16_t subLanguage);

// The record's whole bitmap matched against every class the context's class masks allow (no size class
// narrows them), the candidates turned into codes through `classToCode`. A glyph that cannot be read
// becomes a space record whose one candidate is the space code at `spaceDistance`.
void ClassifyWholeGlyph(LineRecognitionContext* context, ComponentRecord* record, std::uint8_t charset,
                        const std::uint16_t* classToCode, std::uint16_t spaceDistance);

// Makes the classifier context of `context`'s profile, turns the image into one glyph record, runs
// `classify` and writes byte 0 the candidate count, then the low byte of each candidate code, then a
// confidence byte (best distance >> 5, 255 from 4096 up). 0 when the context or the glyph buffer cannot be
// made, else 1.
int RecognizeWholeImageGlyph(LineRecognitionContext* context, WholeImageStep classify, std::uint8_t* result,
                             std::uint16_t charset, std::uint16_t subLanguage, ocr::OcrImage image);

}  // namespace alphaline
