// The Chinese line recognizer's cell classification: a box of a 1-bit cell image copied into a
// byte-per-pixel bitmap and classified, biased towards the backward neighbour list of the previous
// character. Also the line-tree passes of the Chinese build that the engine offers without calling them.
#pragma once

#include <cstdint>

#include "ocrcharrec/cjk_classifier.h"
#include "ocrcore/node_tree.h"
#include "ocrcore/ocr_image.h"

namespace ocr {

struct CropBuffer {
    std::uint32_t unused0;
    const std::uint8_t* rows;  // the image's bottom row, not owned
    std::uint32_t unused1;
    std::uint8_t* pixels;  // width x height bytes, 1 ink, 0 background; owned
    std::uint16_t rowBytes;
    std::int32_t width, height;  // of the image, to keep the crop inside it
};

void CropBufferInit(CropBuffer* crop, OcrImage image);
int CropBufferInitSized(CropBuffer* crop, OcrImage image);  // also answers the row size
// Allocates and fills the crop of `box` (rows from the bottom); false when the box leaves the image or
// memory is short.
bool CropBufferFill(CropBuffer* crop, PackedRect box);
void CropBufferFree(CropBuffer* crop);
void CropBufferRelease(CropBuffer* crop);

// Classifies `box` of `image` into `candidates`; neighbourCode is the previous character (0: none). 1 when
// the classifier ran and answered 0, else 0.
int CocrRecogCropped(PackedRect box, std::uint16_t boxExtra, CharCandidates* candidates,
                     EngineCharCode neighbourCode, OcrImage image, CharBitmapDesc desc);
// The code set that the previous character gives a cell of `desc`: true with the record in `buffer`
// (kNeighbourCodeSetBytes), false when the cell is read without one.
bool CocrNeighbourCodeSet(EngineCharCode neighbourCode, const CharBitmapDesc& desc, std::uint8_t* buffer);

// Line-tree passes (flag low byte 0 or 2: nothing). Joins neighbouring characters of horizontal groups'
// lines whose union is nearly square and whose gap is at most the line's mean character gap.
void LineMergeSplitChars(OcrNodeList* tree, int flag);
// Joins lines of horizontal groups that stand side by side at one height; 1 when the last line examined
// took a join.
int LineTreeJoinLines(OcrNodeList* tree, int flag);
// Mean of the gaps between neighbouring children that are below `limit` (negative gaps tested as 0); 999
// without any or when the mean is not below limit / 2.
int DaNodeMeanCharGap(const OcrNode* node, int limit);

}  // namespace ocr
