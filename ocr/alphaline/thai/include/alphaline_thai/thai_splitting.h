// The Thai splitting passes: the first, right after classification, offers components that may be
// touching characters to the engine's per-component splitter; the second, once the words can be looked
// up, tries again the components that still read poorly for their width or their word. Both run the
// engine's splitting with the build's rules (`ThaiSplitRules`): the template's cut trials and Latin pair
// rules on the Thai class numbers, the thin-joint test in its Thai form and the Thai word check of the
// pieces.
#pragma once

#include <cstdint>

#include "alphaline/glyph_splitting.h"
#include "alphaline/records.h"
#include "ocrcore/ocr_image.h"

namespace alphaline::thai {

const SplitRules& ThaiSplitRules();

// The first pass. The two ignored words are not read; `deslant` lets italic glyphs be sheared upright
// before they are split.
void SplitTouchingGlyphs(LineRecognitionContext* context, ComponentPool* pool, int ignored, int italic,
                         int ignoredToo, const std::uint16_t* classMask, ocr::OcrImage image,
                         std::uint16_t charset, int deslant);

// The second pass over the line's members; true when a component was split.
bool SplitGlyphsSecondPass(LineRecognitionContext* context, ComponentRecord* line, ComponentPool* pool, int W,
                           int H, int italic, ocr::OcrImage image, const std::uint16_t* classMask,
                           std::uint16_t charset, const std::uint8_t* classType);

}  // namespace alphaline::thai
