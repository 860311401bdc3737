// The single-phrase pipeline of the line-image kernel: on a 1-bit copy of a phrase image, toggle the columns
// that change colour in every row, extract components, remove noise for the language, group components into
// characters and lines, and recognise the line through the engine's text-line service, which also settles the
// reading direction.
#pragma once

#include <cstdint>

#include "ocrcore/engine_entry.h"
#include "ocrcore/ocr_image.h"

namespace ocr {

// Status words of the kernel.
inline constexpr std::int32_t kKernelNoPool = 0xEC01;
inline constexpr std::int32_t kKernelNoComponents = 0xE101;
inline constexpr std::int32_t kKernelNothingLeft = 0xE100;
inline constexpr std::int32_t kKernelGroupingFailed = 0xE102;
inline constexpr std::int32_t kKernelNoMemory = 0xE002;
inline constexpr std::int32_t kKernelRecognitionFailed = 0xE104;
inline constexpr std::int32_t kKernelEmptyList = 0xE105;

inline constexpr std::size_t kKernelOutputBytes = 32768;
inline constexpr std::uint32_t kKernelOutputUnits = 16384;

// Records (left, top, right, bottom, n, n codes) ended by 0xFFFF; format 0x10 for reading directions 0 and 2,
// else 0x20. The caller frees `records` (KernelOutputFree).
struct KernelLineOutput {
    std::uint8_t format = 0;
    std::uint16_t* records = nullptr;
};

// (family flag ? 0x10 : 0x20) with 2 for direction code 16, 3 for 0 and 1 otherwise.
std::uint32_t KernelModeCode(const KernelParams* params, bool familyFlag);

class CKernelProcessBase {
  public:
    virtual ~CKernelProcessBase() = default;
};

class CGlimmetProcess : public CKernelProcessBase {
  public:
    CGlimmetProcess() = default;
    std::int32_t Process(OcrImage image, const KernelParams* params, bool familyFlag,
                         KernelLineOutput* output);
    OcrImage PrepareImage(const foundation::tagBITMAPINFOHEADER* block);
    int ReplaceWithTurned(void** block);
    static int InvertOneBit(OcrImage image);
    static void NormalizePalette(OcrImage image);
    static void ToggleChangingColumns(OcrImage image);

  private:
    std::int32_t state_ = 0;
    void* ownImage_ = nullptr;
    std::uint8_t traditional_ = 0;
    std::uint16_t variantB_ = 0;
    std::uint32_t modeCode_ = 0;
    std::uint32_t languageWord_ = 0;
    std::uint16_t language_ = 0;
    std::uint32_t firstWord_ = 0;
    std::uint16_t variantA_ = 0;
    std::uint8_t fours_[2] = {4, 4};
    std::uint8_t zero_ = 0;
    const KernelParams* params_ = nullptr;
};

// The pipeline on a copy of the caller's block (left unchanged): 1-4 the reading direction + 1, a status word
// above 4, 0 when the copy could not be made.
std::int32_t RunGlimmetProcess(void** block, const KernelParams* params, bool familyFlag,
                               KernelLineOutput* output);

}  // namespace ocr
