// The engine image: a device-independent bitmap in one heap block (40-byte header, palette, bottom-up rows
// padded to 4 bytes) with three pointers into it. Freeing `header` frees the whole image. 1-bit rows keep
// the leftmost pixel in the highest bit; bit 0 (palette entry 0, black) is ink everywhere in the engine.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/bitmap_ptr.h"
#include "ocrcore/packed_rect.h"

namespace ocr {

struct OcrImage {
    foundation::tagBITMAPINFOHEADER* header = nullptr;
    foundation::tagRGBQUAD* palette = nullptr;  // header + 40
    std::uint8_t* bits = nullptr;               // header + 40 + 4 * palette count: the bottom row
};
static_assert(sizeof(OcrImage) == sizeof(foundation::tagBITMAPPTR));
static_assert(offsetof(OcrImage, palette) == offsetof(foundation::tagBITMAPPTR, palette) &&
              offsetof(OcrImage, bits) == offsetof(foundation::tagBITMAPPTR, bits));

// Left, top, right, bottom inclusive, rows counted from the top of the picture (top <= bottom).
struct ImageRect {
    std::int32_t left;
    std::int32_t top;
    std::int32_t right;
    std::int32_t bottom;
};

inline constexpr std::int32_t kDefaultDpi = 300;
// Most pixels a page may have: an A3 sheet scanned at 600 dpi has about 70 million; readers refuse more.
inline constexpr std::uint64_t kMaxPagePixels = 100'000'000;

// Row size in bytes of a picture row: padded to a multiple of 4.
inline constexpr std::int64_t DibStride(std::int64_t width, int bitsPerPixel) {
    return ((bitsPerPixel * width + 31) / 32) * 4;
}
// Palette entries of a depth: 2^bits up to 8 bits, none above.
inline constexpr std::uint32_t DibPaletteCount(int bitsPerPixel) {
    return bitsPerPixel <= 8 ? (1u << bitsPerPixel) : 0u;
}

// Points `image` at a block that holds a header: palette after it, rows after the header's palette count.
void OcrImageAttach(OcrImage* image, void* block);

bool OcrImageCreate(OcrImage* image, int width, int height, int bitsPerPixel, std::int32_t xResolution,
                    std::int32_t yResolution);
bool DibBlockCreate(OcrImage* image, int width, int height, int bitsPerPixel, std::int32_t xResolution,
                    std::int32_t yResolution);
int OcrImageInit(OcrImage* image, int width, int height, int bitsPerPixel, std::int32_t xResolution,
                 std::int32_t yResolution, int allocate);
bool OcrImageFill(int sourceWidth, int sourceHeight, int bitsPerPixel, const std::uint8_t* sourceRows,
                  OcrImage* image, ImageRect clip);
int OcrImageCrop(const OcrImage* source, OcrImage* destination, PackedRect box, int allocate);
int OcrImageCopy(const OcrImage* source, OcrImage* destination, int allocate);
void OcrImageCopyRows(const OcrImage* source, OcrImage* destination);
// For a heap record (the JPEG readers): frees the block, then the record.
void OcrImageFree(OcrImage* record);
// Frees the block of a record the caller holds and clears its pointers.
void OcrImageRelease(OcrImage* record);
int OcrImageFromBits(int width, int height, int bitsPerPixel, const std::uint8_t* rows, OcrImage* image,
                     int reserved);
int DibBlockFromBits(int width, int height, int bitsPerPixel, const std::uint8_t* rows, void** block,
                     int reserved);
int DibBlockCopy(void** block, const foundation::tagBITMAPINFOHEADER* source, int reserved);
int OcrImageFromPixels(int width, int height, int bitsPerPixel, const std::uint8_t* rows, int reserved,
                       OcrImage* image, int* status);
void* DibBlockFromPixels(int width, int height, int bitsPerPixel, const std::uint8_t* rows, int reserved,
                         int* status);
void* DibBlockDuplicate(foundation::tagBITMAPINFOHEADER* source, int reserved, int* status);

// The 1-bit shifted row copy shared by filling and cropping: `width` pixels from bit `left` of `source`
// (`sourceBytes` long) to the start of `destination`.
void CopyBitsShifted(const std::uint8_t* source, std::size_t sourceBytes, int left, int width,
                     std::uint8_t* destination);

}  // namespace ocr
