// Ink projection profiles and ink trimming of 1-bit bitmaps (rows stored bottom up, leftmost pixel in the
// highest bit, a clear bit is ink), as line finding and character recognition measure them.
#pragma once

#include <cstdint>

#include "ocrcore/ocr_image.h"
#include "ocrcore/packed_rect.h"

namespace ocr {

// Adds the ink pixels of the inclusive rectangle of a bottom-up 1-bit image to counts per column (perRow 0)
// or per row; the caller clears the counts.
void BitmapProjectionProfile(int width, int height, const std::uint8_t* rows, int x0, int y0, int x1, int y1,
                             std::uint16_t* counts, int perRow);
// Shrinks the box (rows counting upwards) to the ink of the 1-bit image; a box without ink ends crossed.
void BitmapTrimBox(OcrImage image, PackedRect* box);

}  // namespace ocr
