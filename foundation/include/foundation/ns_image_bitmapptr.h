// NSImage(BITMAPPTR): platform images to device-independent bitmaps and BMP file bytes, and back.
//
// Bitmaps made from an image are 24 bits deep (blue, green, red) with the image's bottom row first.
// The 32-bit form of createBitmapPTR(record, 32, image) keeps the RGBA buffer's byte order (red, green,
// blue, then a fourth byte), which is what the OCR engine reads.
#pragma once

#include <cstdint>
#include <optional>

#include "foundation/bitmap_ptr.h"
#include "platform/image.h"
#include "platform/value.h"

namespace foundation {

struct NSImageBITMAPPTR {
    // Row bytes of a bitmap row: ((width * bitCount + 31) / 8) with the two lowest bits cleared.
    static std::int64_t bytesPerRowWithWidth(std::int64_t width, int bitCount);

    // Allocates the block and writes the header (and the black-and-white palette of 1-bit bitmaps); the
    // other palettes and the rows are the caller's to fill. False for a null record, a bit count other than
    // 1, 2, 4, 8, 16, 24 or 32, no row bytes, or a block that cannot be allocated (nothing allocated then).
    static bool createBitmapPTR(tagBITMAPPTR* record, double width, double height, int bitCount);
    // A 24-bit bitmap of the image.
    static bool createBitmapPTR(tagBITMAPPTR* record, const platform::Image* image);
    // A 24- or 32-bit bitmap of the image. For another allowed bit count the block is allocated and false
    // answered: the caller releases the record either way.
    static bool createBitmapPTR(tagBITMAPPTR* record, int bitCount, const platform::Image* image);
    // Frees the block and clears the pointers; false only for a null record.
    static bool releaseBitmapPTR(tagBITMAPPTR* record);

    // The BMP file bytes of a bitmap; nothing when a pointer it needs is null or the header is unusable.
    static std::optional<platform::Bytes> bmpDataWithBitmapPTR(const tagBITMAPPTR* record);
    static platform::ImagePtr imageWithBitmapPTR(const tagBITMAPPTR* record);

    static std::optional<platform::Bytes> bmpData(const platform::Image& image);
    // The RGBA buffer without alpha: premultiplied red, green, blue and a fourth byte 0xFF, bottom row first.
    static std::optional<platform::Bytes> rgbaData(const platform::Image& image);
};

}  // namespace foundation
