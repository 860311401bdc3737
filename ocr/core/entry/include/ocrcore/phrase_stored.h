// The phrase searches on images that are not yet in the engine's hands (JPEG files and bytes, gray
// buffers, one cached image), stored turned by 0, 90, 180 or 270 degrees. Points, rectangles and result
// boxes are in the upright frame, rows from the top. Point and span searches cut a strip around the points
// and recognise only that.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ocrcore/binarize.h"
#include "ocrcore/engine_entry.h"
#include "ocrcore/ocr_image.h"

namespace ocr {

// Start and end of a strip on its axis of the upright image.
struct StripWindow {
    std::int32_t start;
    std::int32_t end;
};

StripWindow PointStripWindow(OcrModeMask mode, std::uint16_t orientation, const OcrImage& image,
                             std::int32_t x, std::int32_t y);
StripWindow SpanStripWindow(OcrModeMask mode, std::uint16_t orientation, const OcrImage& image,
                            std::int32_t a, std::int32_t b);
PackedRect StripToStoredFrame(OcrModeMask mode, std::uint16_t orientation, const OcrImage& image,
                              StripWindow strip);
PackedRect RectToStoredFrame(std::uint16_t orientation, const OcrImage& image, std::int32_t x0,
                             std::int32_t y0, std::int32_t x1, std::int32_t y1);

int OcrRecogPhraseAtPointDib(const OcrImage* image, std::uint16_t orientation, std::int32_t x, std::int32_t y,
                             std::int32_t x2, OcrModeMask mode, std::uint16_t* out, std::uint32_t capacity,
                             std::int32_t* rect);
int OcrRecogPhraseInSpanDib(const OcrImage* image, std::uint16_t orientation, std::int32_t x1,
                            std::int32_t y1, std::int32_t x2, std::int32_t y2, OcrModeMask mode,
                            std::uint16_t* out, std::uint32_t capacity);
int OcrRecogPhraseDib(const OcrImage* image, std::uint16_t orientation, BinarizePoint leftTop,
                      BinarizePoint rightBottom, OcrModeMask mode, std::uint16_t* out,
                      std::uint32_t capacity);

int OcrRecogPhraseAtPointJpegFile(const char* path, std::uint16_t orientation, std::int32_t x, std::int32_t y,
                                  std::int32_t x2, int unused, OcrModeMask mode, std::uint16_t* out,
                                  std::uint32_t capacity, std::int32_t* rect);
int OcrRecogPhraseNearPointJpegFile(const char* path, std::uint16_t orientation, std::int32_t x,
                                    std::int32_t y, OcrModeMask mode, std::uint16_t* out,
                                    std::uint32_t capacity);
int OcrRecogPhraseAtPointJpegBytes(const std::uint8_t* bytes, std::size_t length, std::uint16_t orientation,
                                   std::int32_t x, std::int32_t y, std::int32_t x2, int unused,
                                   OcrModeMask mode, std::uint16_t* out, std::uint32_t capacity,
                                   std::int32_t* rect);
int OcrRecogPhraseNearPointJpegBytes(const std::uint8_t* bytes, std::size_t length, std::uint16_t orientation,
                                     std::int32_t x, std::int32_t y, OcrModeMask mode, std::uint16_t* out,
                                     std::uint32_t capacity);
int OcrRecogPhraseAtPointGray(const std::uint8_t* gray, int width, int height, std::uint16_t orientation,
                              std::int32_t x, std::int32_t y, std::int32_t x2, OcrModeMask mode,
                              std::uint16_t* out, std::uint32_t capacity, std::int32_t* rect);
int OcrRecogPhraseNearPointCached(std::uint16_t orientation, std::int32_t x, std::int32_t y, OcrModeMask mode,
                                  std::uint16_t* out, std::uint32_t capacity);
int OcrRecogPhraseJpegFile(const char* path, std::uint16_t orientation, BinarizePoint leftTop,
                           BinarizePoint rightBottom, int unused, OcrModeMask mode, std::uint16_t* out,
                           std::uint32_t capacity);
int OcrRecogPhraseJpegFileXY(const char* path, std::uint16_t orientation, std::int32_t x0, std::int32_t y0,
                             std::int32_t x1, std::int32_t y1, OcrModeMask mode, std::uint16_t* out,
                             std::uint32_t capacity);
int OcrRecogPhraseJpegBytes(const std::uint8_t* bytes, std::size_t length, std::uint16_t orientation,
                            std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                            OcrModeMask mode, std::uint16_t* out, std::uint32_t capacity);
int OcrRecogPhraseInSpanJpegFileEx(const char* path, std::uint16_t orientation, std::int32_t x1,
                                   std::int32_t y1, std::int32_t x2, std::int32_t y2, int unused,
                                   OcrModeMask mode, std::uint16_t* out, std::uint32_t capacity);
int OcrRecogPhraseInSpanJpegFile(const char* path, std::uint16_t orientation, std::int32_t x1,
                                 std::int32_t y1, std::int32_t x2, std::int32_t y2, OcrModeMask mode,
                                 std::uint16_t* out, std::uint32_t capacity);
int OcrRecogPhraseInSpanJpegBytesEx(const std::uint8_t* bytes, std::size_t length, std::uint16_t orientation,
                                    std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                                    int unused, OcrModeMask mode, std::uint16_t* out, std::uint32_t capacity);
int OcrRecogPhraseInSpanJpegBytes(const std::uint8_t* bytes, std::size_t length, std::uint16_t orientation,
                                  std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                                  OcrModeMask mode, std::uint16_t* out, std::uint32_t capacity);

// The cached image: 1 decoded, -1 (the cache is empty afterwards).
int OcrCacheJpegFile(const char* path);
int OcrCacheJpegBytes(const std::uint8_t* bytes, std::size_t length);
void OcrReleaseCachedImage();

// An 8-bit image (resolution 3000) of top-down gray rows, each value lowered by 16; null without memory.
OcrImage* GrayToDib(const std::uint8_t* gray, int width, int height);

}  // namespace ocr
