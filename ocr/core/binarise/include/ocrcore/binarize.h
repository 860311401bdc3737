// Page binarisation: a clip rectangle of a caller's picture (1, 8, 16, 24 or 32 bits) to a 1-bit engine
// image with black text. A first call without a work buffer answers the buffer size; a second call with a
// zeroed buffer of that size fills the output image, whose header the caller points at a block large
// enough for a 1-bit DIB of the result size (doubled in both directions when interpolating).
#pragma once

#include <cstdint>

#include "ocrcore/ocr_image.h"

namespace ocr {

struct BinarizePoint {
    std::int32_t x;
    std::int32_t y;
};

struct BinarizeStats {
    std::int32_t contrast;
    std::int32_t meanEdge;
    std::int32_t edgeStarts;
    std::int32_t edgePixels;
    std::int32_t pixelsPerStart;
    std::int32_t inkStarts;
    std::int32_t inkPercent;
};

// A negative height means top-down rows. Returns the work size (null buffer; -1 above INT32_MAX), 0, or
// -1 (no memory, failed conversion), -2 (bad image or clip, unsupported depth, clip under 5 pixels),
// -6 (cancelled).
std::int32_t OcrBinarize(int width, int height, int bitsPerPixel, const std::uint8_t* pixels, OcrImage* output,
                         std::uint8_t* work, BinarizePoint leftTop, BinarizePoint rightBottom, int interpolate);
std::int32_t BinarizeImage(const OcrImage* image, OcrImage* output, std::uint8_t* work, BinarizePoint leftTop,
                           BinarizePoint rightBottom, int interpolate);
std::int64_t BinarizeWorkSize(BinarizePoint leftTop, BinarizePoint rightBottom, int interpolate);

// Steps on 8-bit images given as (pixels, width, height, stride).
int BoxMeanFilter(std::uint8_t* image, int width, int height, int stride, int k, std::uint8_t* scratch);
void EdgeStatistics(const std::uint8_t* gray, const std::uint8_t* smooth, int width, int height, int stride,
                    int threshold, BinarizeStats* stats, int top, int bottom, std::uint8_t* scratch);
void GradientBinarize(std::uint8_t* image, int width, int height, int stride, int threshold, int top, int bottom,
                      std::uint8_t* scratch);
void InkStatistics(const std::uint8_t* edgeMap, int width, int height, int stride, BinarizeStats* stats, int top,
                   int bottom);
void PackToOneBit(const std::uint8_t* work, std::uint8_t* outBits, int width, int height, int inkLevel);
int Interpolate4Tap(int a, int b, int c, int d);
void Interpolate2x(const std::uint8_t* source, int width, int height, int sourceStride, std::uint8_t* destination,
                   int destinationStride);
int OtsuThreshold(const std::uint32_t* histogram, int count, int* mu0, int* mu1, int* m0, int* m1);

}  // namespace ocr
