// The first steps of a Thai line, up to the glyphs it classifies: components labelled, cleaned and held
// to the line's own row of text, components over two characters cut and the pieces of one cluster joined,
// each with its glyph bitmap. The trainer cuts its glyphs with the same steps.
#pragma once

#include <cstdint>

#include "alphaline/records.h"
#include "ocrcore/ocr_image.h"

namespace alphaline::thai {

// `labels` holds width x height zeroed u16 for the line image; `pool` is empty. True with the line record's
// members holding their glyphs; false when the line has no components, too many, or memory runs out.
bool CutLineIntoClusterGlyphs(ocr::OcrImage image, ComponentPool* pool, std::uint16_t* labels);

}  // namespace alphaline::thai
