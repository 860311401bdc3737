// The kernel's tool object and runners: each runs one kernel class (binariser, components, noise, grouping,
// rotator) on a bitmap made over a DIB block or an engine image, and releases the bitmap again. The caller's
// pixels are never changed or freed by a runner.
#pragma once

#include <cstdint>

#include "ocrcore/engine_entry.h"
#include "ocrcore/hd_bitmap.h"
#include "ocrcore/node_tree.h"

namespace ocr {

class CImageTools {
  public:
    explicit CImageTools(CHDBitmap* bitmap, const KernelParams* params = nullptr, std::uint32_t modeCode = 0)
        : bitmap_(bitmap), params_(params), modeCode_(modeCode) {}
    virtual ~CImageTools() = default;

    bool BinarizeTextLine();
    bool ExtractComponents(OcrNodeList* list);
    bool GroupComponents(OcrNodeList* list);
    CHDBitmap* CropAndTurn(PackedRect box, int mode, CHDBitmap* bitmap);
    bool RemoveNoise(OcrNodeList* list);
    bool RemoveNoiseForLanguage(OcrNodeList* list, std::uint16_t languageWord);

  private:
    CHDBitmap* bitmap_;
    const KernelParams* params_;
    std::uint32_t modeCode_;
};

// A 1-bit copy of a DIB block for the kernel, as a new block in `out` (the caller frees out->header). 1 bit:
// polarity fixed; 24 and 32 bits: gray, then binarised; 8 bits: binarised. Other depths are refused (no
// block, result 0).
int KernelImageToOneBit(const foundation::tagBITMAPINFOHEADER* block, OcrImage* out);
// A 1-bit copy of an 8-, 24- or 32-bit picture that holds exactly two gray levels, the darker level as the 0
// bit, as a new block in `out` (the caller frees out->header); 0 and no block for any other picture.
int KernelTwoLevelToOneBit(const foundation::tagBITMAPINFOHEADER* block, OcrImage* out);
// Inverts a 1-bit image whose black exceeds 1.1 times its white.
void FixOneBitPolarity(OcrImage* image);
bool RunExtractComponents(OcrNodeList* list, OcrImage image);
bool RunRemoveNoise(OcrNodeList* list, OcrImage image);
bool RunRemoveNoiseForLanguage(OcrNodeList* list, const KernelParams* params, OcrImage image);
bool RunGroupComponents(OcrNodeList* list, const KernelParams* params, std::uint32_t modeCode,
                        OcrImage image);
int RunCropAndTurn(PackedRect box, int mode, OcrImage* out, OcrImage image);
void* CopyDibBlock(const foundation::tagBITMAPINFOHEADER* header);

}  // namespace ocr
