// Shared by the block recognition entries.
#pragma once

#include <cstdint>

#include "ocrcore/ocr_image.h"

namespace ocr {

// A 1-bit page as a new engine image over `clip`, or any other depth binarised into one at `scale`
// (interpolated at 2). 0, or -6 / -1 for a failing size query, or the fill's code; no image on failure.
int BinarisedImage(int width, int height, int bits, const std::uint8_t* pixels, ImageRect clip, int scale,
                   OcrImage* image);

}  // namespace ocr
