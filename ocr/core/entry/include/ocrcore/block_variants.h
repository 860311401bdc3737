// Block recognition for callers that hold one block entry of a page themselves, and dumps of a block's
// binarised image to time-stamped bitmap files for inspection.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>

#include "ocrcore/engine_entry.h"
#include "ocrcore/recog_records.h"
#include "ocrlayout/da_result.h"

namespace ocr {

// The erase and keep rectangle lists that go with an extended analysis record.
struct DaRectLists {
    DaEraseNode* erase = nullptr;
    DaKeepNode* keep = nullptr;
};

int OcrRecogBlockFromPixels(int width, int height, int bitsPerPixel, const std::uint8_t* pixels, int halve,
                            OcrModeMask mode, OcrCharResult* records, std::uint32_t capacity,
                            const DaBlockEntry* block, DaMaskRect* masks);
int OcrRecogBlockFramed(int width, int height, int bitsPerPixel, const std::uint8_t* pixels, int halve,
                        OcrModeMask mode, OcrCharResult* records, std::uint32_t capacity,
                        const DaBlockEntry* block, DaMaskRect* masks, const DaResultEx* regions,
                        const DaRectLists* lists, int frame);
int DumpBlockImage(int width, int height, int bitsPerPixel, const std::uint8_t* pixels, int halve,
                   const DaBlockEntry* block, DaMaskRect* masks, const char* directory,
                   const DaResultEx* regions, const DaRectLists* lists, int frame);
int DumpBlockImageMasked(int width, int height, int bitsPerPixel, const std::uint8_t* pixels, int halve,
                         const DaBlockEntry* block, DaMaskRect* masks, const char* directory);

// DIR[MM-DD]HHMM-SS(left,top)(right,bottom).bmp, or with "Frame" before the date for the frame form; a '/'
// is put after a directory that does not end in one. False when the name does not fit.
bool BlockDumpFileName(char* out, std::size_t size, const char* directory, bool frame,
                       const DaBlockEntry& block, const std::tm& when);

}  // namespace ocr
