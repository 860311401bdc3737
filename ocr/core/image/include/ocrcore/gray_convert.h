// Colour and 16-bit pictures to 8-bit gray with the fixed weights 2 : 9 : 5 (blue, green, red out of 16).
#pragma once

#include "ocrcore/ocr_image.h"

namespace ocr {

int OcrImageCropToGray(const OcrImage* source, OcrImage* destination, PackedRect box, int allocate);
int OcrImageCropToGray565(const OcrImage* source, OcrImage* destination, PackedRect box, int allocate);
int OcrImageToGray(const OcrImage* source, OcrImage* destination, int allocate);

}  // namespace ocr
