// Small type as the page road reads it: a block whose characters are small is binarised at twice its size
// through the engine's interpolated binariser, so the tables learn the shapes that binarisation gives and
// not only those of one threshold at the drawn size.
#pragma once

#include <cstdint>
#include <vector>

#include "training_lines.h"

namespace ocrtrain {

// Print drawn at a cap height (pixels) under this is also taught doubled: the page road doubles a block
// whose mean character size is under 46 px, which 12 pt print at 300 dpi (a cap height of about 35 px)
// is, and the cap heights the trainers draw up to 37 px stay under it.
constexpr int kDoubledCapHeight = 40;

// The gray image binarised at twice its size by the engine's interpolated binariser: ink as 1, top row
// first, 2 * width by 2 * height. False (ink left empty) when the binariser refuses the image.
bool DoubledInk(const GrayImage& image, std::vector<std::uint8_t>* ink);

}  // namespace ocrtrain
