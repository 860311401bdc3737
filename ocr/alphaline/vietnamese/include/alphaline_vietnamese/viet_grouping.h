// The Vietnamese grouping of glyphs into characters: the engine's grouping passes with the build's class
// sets and pair rules, and the join of a hook or tone mark cut off a circumflex vowel.
#pragma once

#include <cstdint>

#include "alphaline/glyph_grouping.h"
#include "alphaline/records.h"
#include "ocrcore/ocr_image.h"

namespace alphaline::vietnamese {

// The build's rules in the engine's `GroupGlyphsIntoWords` and `JoinPairsByWordList`: word texts of the
// lower-cased codes (at most 21), the listed word of 2 to 20 codes passed over to the next space, the three
// pairs always tried, the shared vetoes and rescues, and no per cent triple.
const GroupRules& VietGroupRules();

// An apostrophe or comma beside an a, e or o with a circumflex (after it, else before it) is joined with
// it and the joint glyph classified again with `mask`. The italic argument and the line image are not read.
// 1 when the line was walked to its end, 0 when a classification failed (the joins made so far stay).
int MergeMarkWithCircumflexVowel(LineRecognitionContext* context, ComponentRecord* group, ComponentPool* pool,
                                 int W, int H, int italic, const ocr::OcrImage* image,
                                 const std::uint16_t* classMaskTable, std::uint16_t mask);

}  // namespace alphaline::vietnamese
