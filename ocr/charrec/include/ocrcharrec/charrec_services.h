// What character recognition offers the engine core so far: the options decoder, the line finder of an
// analysed tree and two bitmap measures of line finding. OcrInstallCharrecServices puts them into the
// engine's service table; the programs call it once at start.
#pragma once

#include <cstdint>

#include "ocrcore/engine_entry.h"
#include "ocrcore/node_tree.h"
#include "ocrcore/ocr_image.h"
#include "ocrcore/recog_records.h"

namespace ocr {

void OcrDecodeRecogOptions(OcrModeMask mode, RecogOptions* options);
// The index-th line of the tree, counting lines group by group from 0; null when there is none.
OcrNode* OcrFindLine(OcrNodeList* tree, std::uint32_t index);
// Adds the ink pixels of the inclusive rectangle of a bottom-up 1-bit image to counts per column (perRow 0)
// or per row; the caller clears the counts.
void BitmapProjectionProfile(int width, int height, const std::uint8_t* rows, int x0, int y0, int x1, int y1,
                             std::uint16_t* counts, int perRow);
// Shrinks the box (rows counting upwards) to the ink of the 1-bit image; a box without ink ends crossed.
void BitmapTrimBox(OcrImage image, PackedRect* box);

void OcrInstallCharrecServices();

}  // namespace ocr
