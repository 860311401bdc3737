// The Western European build of the alphabetic line recognizer (French, German, Dutch, Italian, Spanish,
// Swedish, Portuguese, Norwegian, Danish and Finnish lines, code page 1252): its entries, its word lists
// and its own forms of the frame's steps.
#pragma once

#include <cstdint>

#include "alphaline/records.h"
#include "alphaline/second_generation.h"
#include "alphaline_we/we_words.h"
#include "ocrcore/ocr_image.h"

namespace alphaline::we {

// Maps what is not mapped yet and rebuilds the class tables at every call (the build keeps no use
// count). 1, whether or not a list could be mapped.
int AcquireLineRecognizer(std::int16_t subLanguage);
int ReleaseLineRecognizer();
int RecognizeTextLine(std::uint8_t* result, std::int16_t charset, std::int16_t subLanguage,
                      ocr::OcrImage image);
// The whole 1-bit image classified as one glyph. `result`: byte 0 the candidate count, then one code a
// candidate, then the confidence. 0 when memory runs out, else 1.
int RecognizeSingleGlyph(std::uint8_t* result, std::uint16_t charset, std::uint16_t subLanguage,
                         ocr::OcrImage image);

// 1 with the sub-language's lists mapped (or nothing to map), 0 when a list could not be mapped; a root
// list that fails takes the word list down with it.
int LoadLexicon(std::uint16_t subLanguage);
void UnloadLexicon();

// 0 fine, 1 crowded with specks (clean the image), 2 too many components, by this build's thresholds.
int CheckComponentCount(const ComponentRecord* group);
// The classification step of `RecognizeSingleGlyph`: the caller mask with the language bit, the line's
// class mask table and the whole-glyph match; the candidates become codes unless the record became a
// space record.
bool ClassifySingleGlyph(LineRecognitionContext* context, ComponentRecord* record, std::uint16_t charset,
                         std::uint16_t subLanguage);

const SecondBuildSpec& BuildSpec();
const SecondBuildTables& BuildTables();
// The build's process-wide state and word lists; the classifier tables it matches against (null puts the
// compiled set back).
LineRecognizerState& State();
WesternWordLists& WordLists();
void SetClassifierTables(const ClassifierTables* tables);

}  // namespace alphaline::we
