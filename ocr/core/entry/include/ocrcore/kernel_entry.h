// The single-phrase entry of the line-image kernel and the records every kernel entry shares: the request,
// its conversion into the kernel's parameter record, and the conversion of the kernel's line output into
// 5-unit character records (code, x0, y0, x1, y1; a 0 code ends the list) in the processed image's frame.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ocrcore/engine_entry.h"
#include "ocrcore/glimmet_process.h"

namespace ocr {

inline constexpr std::uint32_t kFlowUndecided = 1031;
inline constexpr std::uint32_t kFlowHorizontal = 1032;
inline constexpr std::uint32_t kFlowVertical = 1033;

inline constexpr std::int32_t kKernelNoPixels = -100;
inline constexpr std::int32_t kKernelNoOption = -102;

struct KernelRequest {
    KernelOptionWord option = 0;
    std::uint32_t inputCodePage = 0;
    std::uint32_t outputCodePage = 0;
    std::uint32_t flow = kFlowHorizontal;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t bitCount = 0;
    const std::uint8_t* pixels = nullptr;  // bottom row first, rows padded to 4 bytes
    std::uint8_t rightHand = 0;
};

// 40 bytes, zeroed before use: orientation code 1-4 (0 none), the processed image as a DIB block, its size,
// and the record array of 16,384 units.
struct KernelResult {
    std::uint32_t orientation;
    void* image;
    std::uint32_t reserved;
    std::uint32_t width;
    std::uint32_t height;
    std::uint16_t* records;
};
static_assert(sizeof(KernelResult) == 40);

inline constexpr std::size_t kKernelRecordBytes = 32768;
// The record array holds this many 5-unit records and the ending unit.
inline constexpr std::size_t kKernelMaxRecords = 3276;

void BuildKernelParams(KernelParams* params, KernelOptionWord option, std::uint32_t inputCodePage,
                       std::uint32_t outputCodePage, std::uint32_t flow);
void BuildKernelParams(KernelParams* params, const KernelRequest* request);
std::int32_t KernelProcessRequest(const KernelRequest* request, KernelResult* result);
void KernelOutputToResult(const void* image, std::int32_t* status, KernelParams* params,
                          const KernelLineOutput* output, KernelResult* result);
void KernelLinesToCharRecords(const std::uint16_t* source, std::uint16_t* target, int width, int height,
                              int orientation);
int KernelResultFree(KernelResult* result);
bool KernelOutputFree(KernelLineOutput* output);

// `result` holds `resultSize` units; the processed image's rows go to `outPixels` (of `outPixelsSize` bytes)
// and its width and height to `outImageSize` only when both are given and the rows fit.
std::int32_t OcrRecogSinglePhrase(int width, int height, int bitCount, const std::uint8_t* pixels,
                                  OcrModeMask mode, std::uint32_t flow, int rightHand, std::uint16_t* result,
                                  std::uint32_t resultSize, std::uint16_t* outImageSize,
                                  std::uint8_t* outPixels, std::size_t outPixelsSize);
// The same on a BMP file held in memory (`bmpLength` bytes), checked against its length (-100 when it is not
// a BMP of 1, 4, 8, 16, 24 or 32 bits whose rows fit).
std::int32_t OcrRecogSinglePhraseBmp(const std::uint8_t* bmp, std::size_t bmpLength, OcrModeMask mode,
                                     std::uint32_t flow, int rightHand, std::uint16_t* result,
                                     std::uint32_t resultSize, std::uint16_t* outImageSize,
                                     std::uint8_t* outPixels, std::size_t outPixelsSize);

}  // namespace ocr
