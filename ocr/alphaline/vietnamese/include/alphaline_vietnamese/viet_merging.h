// The Vietnamese context correction and merging of broken characters: the engine's merging pass with the
// build's class sets and rules, and a last look at marked capital O and U vowels between small letters.
#pragma once

#include <cstdint>

#include "alphaline/glyph_merging.h"
#include "alphaline/records.h"
#include "ocrcore/ocr_image.h"

namespace alphaline::vietnamese {

const MergeRules& VietMergeRules();

// The pass over the line (punctuation by its shape, candidates re-ranked by the letters or digits around,
// the case of letters among small letters or capitals, the look-alike rules and the joins of broken
// glyphs), then the capital O- and U-family vowels with a mark lowered where their neighbours are small
// letters. `H` and `W` are the line's character height and width; `image` is the line (for the glyph read
// again from it). False only when a rule ran out of memory while joining.
bool MergeBrokenGlyphs(LineRecognitionContext* context, ComponentPool* pool, ComponentRecord* group,
                       const std::uint8_t* classType, int H, int W, const std::uint16_t* classMaskTable,
                       const ocr::OcrImage* image);

// A-Z, a-z, and the letters with marks of the class model.
bool IsLetterCode(std::uint16_t code);
// The small letter of a capital class (A-Z, the Latin-1 capitals, the capitals of the case pairs from
// class 128 on); any other class itself.
std::uint16_t LowerClass(std::uint16_t classNumber);

}  // namespace alphaline::vietnamese
