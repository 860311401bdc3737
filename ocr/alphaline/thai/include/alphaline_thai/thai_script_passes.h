// Two late passes of the Thai line: sara am rebuilt from a consonant carrying nikhahit and the sara aa
// beside it, and the script of each word (Latin or Thai) settled among look-alike readings.
#pragma once

#include "alphaline/records.h"
#include "ocrcore/ocr_image.h"

namespace alphaline::thai {

// The node-kind word the shape rules set on a cluster whose U+0E4D they read as U+0E31 before a U+0E32.
inline constexpr std::uint32_t kNikhahitMarked = 255;

void FormSaraAm(ComponentRecord* group);
// `image` gives only the line's width: a last component reaching its last column may be cut off.
void ResolveMixedScriptWordsThai(const ocr::OcrImage& image, ComponentRecord* group, ComponentPool* pool);

}  // namespace alphaline::thai
