// Quarter turns of engine images and bare DIB blocks by 90, 180 or 270 degrees clockwise; any other angle
// copies.
#pragma once

#include <cstdint>

#include "ocrcore/ocr_image.h"

namespace ocr {

int OcrImageTurn(const OcrImage* source, OcrImage* destination, std::uint16_t angle);
int OcrImageTurnZeroed(const OcrImage* source, OcrImage* destination, std::uint16_t angle);
int OcrImageTurnInPlace(OcrImage* image, std::uint16_t angle);
int DibBlockTurnInPlace(void** block, std::uint16_t angle);
// Codes 1 upright, 2 90 degrees, 3 180, 4 270.
int OcrImageTurnedCopy(OcrImage* destination, int code, const OcrImage* source);
int DibBlockTurnedCopy(void** block, int code, const foundation::tagBITMAPINFOHEADER* source);

}  // namespace ocr
