// Quarter turns of 1-bit engine images in place, cutting a box (or a node's children) out of a 1-bit page
// upright, and writing an engine image as a BMP file.
#pragma once

#include "ocrcore/node_tree.h"
#include "ocrcore/ocr_image.h"

namespace ocr {

// 0, 90, 180 or 270 degrees; 1, or -1 for another angle, another depth than 1 bit, or no memory (the image
// is then unchanged).
int BitmapRotate(OcrImage* image, int angle);
// 1, or -1 (no memory, orientation above 3); the output owns a new block.
int CharBitmapCut(PackedRect box, int orientation, OcrImage* output, const OcrImage* page);
int NodeBitmapCut(const OcrNode* node, int orientation, OcrImage* output, const OcrImage* page);
// 0, -1 without pixels, -2 when the file cannot be opened.
int OcrImageWriteBmp(const char* path, const OcrImage* image);

}  // namespace ocr
