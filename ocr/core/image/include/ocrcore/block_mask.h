// Cleaning a text block's 1-bit image with the masks of document analysis (ink of other blocks painted
// white, the block's own ink under it restored), halving a block entry, cutting a block out of a 1-bit
// page, and erasing the region elements and rectangle lists of the extended analysis record.
#pragma once

#include <cstdint>

#include "ocrcore/ocr_image.h"
#include "ocrlayout/da_result.h"

namespace ocr {

// Columns x0..x1 and memory rows r0..r1 (counted from the bottom), inclusive.
struct ByteBox {
    std::int16_t x0;
    std::int16_t r0;
    std::int16_t x1;
    std::int16_t r1;
};

// Edge masks of a row byte, most significant bit leftmost: pixels k..7 and pixels 0..k.
inline std::uint8_t LeftEdgeMask(int x) {
    return static_cast<std::uint8_t>(0xFF >> (x & 7));
}
inline std::uint8_t RightEdgeMask(int x) {
    return static_cast<std::uint8_t>(0xFF << (7 - (x & 7)));
}

int BlockImageApplyMasks(OcrImage image, int doubled, const DaBlockEntry* entry, const DaMaskRect* masks);
int BlockEntryHalve(int flag, DaBlockEntry* entry, DaMaskRect* masks);
int BlockImageExtract(OcrImage page, OcrImage** out, const DaBlockEntry* entry, const DaMaskRect* masks);
void BlockImagesExtractAll(OcrImage page, const DaResult* result);

// `box`: left, first memory row, right, last memory row of the source.
void CopyWhiteBits(OcrImage source, OcrImage destination, ByteBox box);
void FillBoxWhite(std::uint8_t* rows, int stride, ByteBox box);
void RestoreBoxBytes(std::uint8_t* rows, const std::uint8_t* saved, int stride, ByteBox box);
void FillRunsWhite(std::uint8_t* rows, int stride, ByteBox box, const std::int16_t* runs);
void EraseBoxExceptKeep(std::uint8_t* rows, int stride, DaBox16 box, const DaKeepNode* keep);
// `reference`: the block's box in page pixels, rows from the top; null works in image terms.
void EraseRegionElements(const foundation::tagBITMAPINFOHEADER* header, std::uint8_t* rows,
                         const DaResultEx* result, const DaBox16* reference, int doubled);
int EraseListExceptKeep(const foundation::tagBITMAPINFOHEADER* header, std::uint8_t* rows,
                        const DaEraseNode* erase, const DaKeepNode* keep, const DaBox16* reference,
                        int doubled);

}  // namespace ocr
