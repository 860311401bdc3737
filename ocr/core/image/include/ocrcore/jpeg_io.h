// JPEG files and bytes to engine images and back, on libjpeg, with the DIB working record of those
// routines and small utilities on DIB blocks that take it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "ocrcore/ocr_image.h"

namespace ocr {

struct DibInfo {
    foundation::tagBITMAPINFOHEADER header;
    std::int32_t stride;
    std::int32_t count;  // always 1
    std::uint8_t kind;   // 1 with a palette, 2 true colour
    char message[200];   // the library's formatted error message
    std::int32_t xDpi;
    std::int32_t yDpi;
};

// Heap records, freed with OcrImageFree; null on any failure. A stream whose data ends or is damaged before
// nine tenths of its rows are read is refused (one cut later decodes with its last rows grey), and so is an
// arithmetic-coded one whose data ends in its first hundredth with more than 16 megapixels to come.
OcrImage* JpegFileToDib(const char* path, int scaleDenominator, bool gray);
OcrImage* JpegBytesToDib(const std::uint8_t* bytes, std::size_t length, int scaleDenominator, bool gray);
// With `error`, why the bytes were refused: the library's message, where the data ended, or a size the
// header claims that is over kMaxPagePixels or more than the bytes can hold.
void* JpegBytesToImage(OcrImage* record, const std::uint8_t* bytes, std::size_t length, int scaleDenominator,
                       bool gray, std::string* error = nullptr);
// Gray-palette (8-bit) and true-colour (24-bit) blocks only, quality 75.
bool DibToJpegFile(const void* block, const char* path);
// Bytes written into `buffer` of `capacity` bytes; 0 on failure or when the stream does not fit.
std::size_t DibToJpegBytes(const void* block, std::uint8_t* buffer, std::size_t capacity);

// DIB block utilities.
void* DibInfoInit(int width, int height, int requestedBits, int count, DibInfo* info);
void DibRowWalkStart(std::uint8_t* block, std::int32_t* stride, int* rowIndex, int* rowsLeft,
                     std::uint8_t** row, const DibInfo& info);
bool DibRowWalkNext(const std::int32_t* stride, std::uint8_t** row, int* rowsLeft);
std::uint8_t* DibPixelData(std::uint8_t* block, const DibInfo& info);
foundation::tagBITMAPINFOHEADER* DibHeaderOf(void* block);
std::int64_t DibCopyOut(const std::int64_t* size, const void* source, std::int64_t maximum,
                        void* destination);
void DibCopyIn(void* destination, std::int64_t n, const void* source);
foundation::tagRGBQUAD* DibPalettePtr(std::uint8_t* block, const DibInfo& info);
std::uint32_t DibPaletteBytes(const DibInfo& info);
std::uint32_t DibTotalBytes(const DibInfo& info);
void DibSetGrayPalette(std::uint8_t* block, const DibInfo& info);
void DibSetPalette(std::uint8_t* block, int maximum, const std::uint8_t* red, const std::uint8_t* green,
                   const std::uint8_t* blue, const DibInfo& info);
void DibSetXDpi(int dpi, DibInfo* info, foundation::tagBITMAPINFOHEADER* header);
void DibSetYDpi(int dpi, DibInfo* info, foundation::tagBITMAPINFOHEADER* header);
bool DibIsGrayPalette(const std::uint8_t* block, const DibInfo& info);
void DibSwapRedBlue(std::uint8_t* row, int rowBytes, const DibInfo& info);
void FreeIfNotNull(void* pointer);

}  // namespace ocr
