// The Western European build's forms and rules in the merging pass: the pass's knobs, the character rules
// of its own (two dots over an "o", "9" against "g", "5" against "3", the circumflex E against the acute),
// and the region cutter that reads part of the line image again as one glyph.
#pragma once

#include <cstdint>

#include "alphaline/glyph_merging.h"
#include "alphaline/second_generation.h"
#include "ocrcore/ocr_image.h"

namespace alphaline::we {

// Puts the build's merging forms and rules into its spec.
void SetWesternMergeRules(SecondBuildSpec* spec);

// The build's "near" test: the first candidate of class x from position 1 moves to the front when the best
// distance x factor exceeds its distance x 10. 1 when moved.
int PromoteCandidateIfNear(ComponentRecord* record, std::uint16_t x, std::uint32_t factor);

// Region x0..x1, rows y1..y0 (bottom-up, y0 >= y1) of a 1-bit line image as a new image in one block
// (header, palette, rows), turned or mirrored by `orientation` (0 none, 1-3 by 90, 180, 270 degrees, 4 mirror
// top to bottom then 270, 5 mirror left to right then 270). The caller frees `out->header`. 0, with `out`
// left empty, when the region lies outside the image or the block cannot be allocated.
int CutImageRegion(const std::int16_t rectangle[4], int ignored, int orientation, ocr::OcrImage* out,
                   ocr::OcrImage source);
// 1, or -1 for another angle or a failed allocation (the image unchanged).
int RotateLineImage(ocr::OcrImage* image, int degrees);
// Mode 4 top to bottom, mode 5 left to right; other modes change nothing.
void FlipLineImage(int mode, ocr::OcrImage* image);

// The rules the pass runs for the build before the shared ones ("O" and "o" with two dots above, "i").
bool WesternLeadingRules(const MergeRuleCall& call);
// The build's rules for the classes the shared rules leave ("9", "5", 0xCA, 0xEA).
void WesternCharacterRules(const MergeRuleCall& call);

}  // namespace alphaline::we
