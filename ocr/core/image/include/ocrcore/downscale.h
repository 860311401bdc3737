// 1-bit downscaling by 1, 2, 4 or 8: a destination pixel is black when its cell holds enough black pixels.
#pragma once

#include <cstdint>

#include "ocrcore/ocr_image.h"

namespace ocr {

// factor 0 on entry chooses from the pixel count and writes the choice back. 1, or -2 without memory.
int OcrImageDownscale(OcrImage* source, OcrImage* destination, std::uint16_t* factor, std::int16_t weight);
void DownscaleBy2(OcrImage* source, OcrImage* destination, int threshold);
void DownscaleBy4(OcrImage* source, OcrImage* destination, int threshold);
void DownscaleBy8(OcrImage* source, OcrImage* destination, int threshold);

}  // namespace ocr
