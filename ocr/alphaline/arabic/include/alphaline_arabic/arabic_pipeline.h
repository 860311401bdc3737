// The Arabic build's line pipeline: the template's components on the Arabic record, the script passes that
// cut the line into letters with their marks, classification by form and dots, the rule passes, the
// ligature model and the codes.
#pragma once

#include <cstdint>

#include "alphaline/records.h"
#include "alphaline_arabic/arabic_records.h"
#include "alphaline_arabic/letter_classifier.h"
#include "ocrcore/ocr_image.h"

namespace alphaline::arabic {

// True when the line was recognised; the pool's records stay for the caller to read and free. The line
// bitmap is changed in place when a crowded line is cleaned.
bool RecognizeLinePipeline(ArabicMatcher* matcher, ocr::OcrImage image, ComponentPool* pool,
                           std::uint8_t charset);

// Whether the cut drops the specks of a noisy scan (DropSpecks) once the stroke width is known. The reader
// drops them; the trainer's lines keep theirs (its noise is drawn on each line at its own size, and
// dropping it there measured no better while every table would change).
enum class Specks : std::uint8_t { kKept, kDropped };

// Whether the cut parts a reh left joined to the letter before it at a word part's left end
// (SplitJoinedReh). The reader parts it; the trainer's lines keep the cut as it was, so no table changes.
enum class JoinedReh : std::uint8_t { kKept, kSplit };

// The passes up to the glyph bitmaps (what the trainer cuts letters with): true with the line's letter
// records holding their glyphs, joining forms and marks.
bool CutLineIntoLetters(ocr::OcrImage image, ComponentPool* pool, std::uint16_t* labels,
                        LineMeasures* measures, Specks specks = Specks::kKept,
                        JoinedReh reh = JoinedReh::kKept);

}  // namespace alphaline::arabic
