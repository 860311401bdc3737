// The first steps of a Vietnamese line, up to the glyphs it classifies: components labelled, cleaned of
// stray marks and specks, the pieces of one letter (its marks and tones) joined, components outside the
// line's band of text dropped, and each glyph's bitmap built. The trainer cuts its glyphs with the same
// steps.
#pragma once

#include <cstdint>

#include "alphaline/records.h"
#include "ocrcore/ocr_image.h"

namespace alphaline::vietnamese {

// `labels` holds width x height zeroed u16 for the line image; `pool` is empty. True with the line record's
// members holding their glyphs; false when the line has no components, too many, none left after the
// filters, or memory runs out.
bool CutLineIntoGlyphs(ocr::OcrImage image, ComponentPool* pool, std::uint16_t* labels);
// The same cut as it was before the dots below were joined to their letters (a dot below whose letter comes
// before a mark above it, or under the narrow stem of an i, goes; a dot set far under its letter stays
// apart): the reduced training configuration's, whose two faces trained on it read CI's lines.
bool CutLineIntoGlyphsDotsApart(ocr::OcrImage image, ComponentPool* pool, std::uint16_t* labels);

}  // namespace alphaline::vietnamese
