// Blocks of a page that the line recogniser reads as noise (a photograph, a halftone, a drawing): their
// reading is dropped, their region is whitened on the page and the page is analysed again without it, so
// that the text around them is grouped and ordered as if they were not there.
#pragma once

#include <cstdint>
#include <vector>

#include "ocrcore/ocr_image.h"
#include "ocrcore/recog_records.h"
#include "ocrlayout/doc_analysis.h"

namespace ocr {

// One block of an analysis and what the line recogniser read from it.
struct BlockReading {
    DaBlockEntry entry{};
    std::vector<DaMaskRect> masks;       // the block's masks as the analysis gave them
    int status = -4;                     // OcrRecogBlock's result
    std::vector<OcrCharResult> records;  // up to and including the list end
    std::size_t noiseSeen = 0;           // noise regions whitened when it was read
};

// What the reading of a block says of its region.
struct BlockNoise {
    bool noise = false;
    std::vector<ImageRect> keep;  // lines of a noise block that read as text: left on the page
};

// Whether the characters read are marks alone or mostly marks rather than letters or digits, or cover little
// of the ink of the block; `page` is the analysed 1-bit page (set bits white).
BlockNoise JudgeBlockReading(const BlockReading& reading, OcrImage page);

// For each block of `readings` (empty for those `skip` marks or that read nothing), whether each of its
// lines, in order, reads as noise: a weak reading (fewer than two letters or digits, or no more of them than
// marks) amid dense ink that no line of the page reading as text covers.
std::vector<std::vector<bool>> JudgeLineReadings(const std::vector<BlockReading>& readings,
                                                 const std::vector<bool>& skip, OcrImage page);

// Removes the lines that `noise` marks from the block's reading; false, with the reading left as it was,
// when no line would be left.
bool DropLines(BlockReading* reading, const std::vector<bool>& noise);

// Whitens `region` of the 1-bit page except the rectangles of `spare` (rows from the top).
void WhitenPageRegion(OcrImage page, ImageRect region, const std::vector<ImageRect>& spare);

// The masks of `block` (its own, then an erase mask for each noise region over it and a keep mask for
// each kept line there), in the block's frame, appended to `masks`; the block's mask range is set.
void AppendNoiseMasks(DaBlockEntry* block, const std::vector<DaMaskRect>& own,
                      const std::vector<ImageRect>& noise, const std::vector<ImageRect>& kept,
                      std::vector<DaMaskRect>* masks);

bool RectsMeet(ImageRect a, ImageRect b);
ImageRect BlockRect(const DaBlockEntry& block);

}  // namespace ocr
