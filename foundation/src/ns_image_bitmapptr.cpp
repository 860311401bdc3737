// NSImage(BITMAPPTR): bitmap blocks, their BMP bytes, and the conversions from and to images.
#include "foundation/ns_image_bitmapptr.h"

#include <cstdlib>
#include <cstring>

#include "foundation/ns_image_additions.h"

namespace foundation {

using platform::Image;

namespace {

// Keeps a bitmap as one heap block holding header, palette and pixel rows, with a record that
// points into it. Images become blocks through an RGBA buffer whose rows already run from the
// bottom up, as a BMP with positive height expects. Going back, the block is written out as BMP
// bytes and those are decoded as an image. The record's holder has to release the block, and
// everything in it goes at once through the header pointer.
bool allowedBitCount(int bits) {
    return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

std::uint64_t paletteBytes(int bits) {
    // Four bytes for each of 2^bits entries: 8 bits need 1024 bytes and 1 bit needs 8. From 24
    // bits on, pixels hold their colour and no palette exists.
    return bits < 24 ? 4ull << bits : 0;
}

// Largest block accepted, far beyond any page image.
constexpr std::uint64_t kMaxBlock = 1ull << 30;

void put16(platform::Bytes& out, std::uint16_t v) {
    // Low byte first, whatever the host's byte order: 0x1234 is written as 34 12.
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(platform::Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Copies an image's pixel buffer (4 bytes a pixel, rows as in the bitmap) into a new bitmap.
template <class Copy>
bool fillFromBuffer(tagBITMAPPTR* record, int bitCount, const Image& image, const platform::Bytes& buffer,
                    Copy copy) {
    if (!NSImageBITMAPPTR::createBitmapPTR(record, image.pixelsWide(), image.pixelsHigh(), bitCount))
        return false;
    const std::int64_t rowBytes = NSImageBITMAPPTR::bytesPerRowWithWidth(image.pixelsWide(), bitCount);
    const size_t w = static_cast<size_t>(image.pixelsWide());
    for (int r = 0; r < image.pixelsHigh(); ++r) {
        // Source rows are packed while target rows are padded, so the two advance by different
        // steps.
        const std::uint8_t* src = buffer.data() + static_cast<size_t>(r) * w * 4;
        std::uint8_t* dst = record->bits + static_cast<size_t>(r) * static_cast<size_t>(rowBytes);
        // The step is in whole bytes, so this works for bit counts that are multiples of 8; the
        // callers pass 24 or 32.
        for (size_t x = 0; x < w; ++x)
            copy(src + 4 * x, dst + x * static_cast<size_t>(bitCount / 8));
    }
    return true;
}

}  // namespace

std::int64_t NSImageBITMAPPTR::bytesPerRowWithWidth(std::int64_t width, int bitCount) {
    // Rounds a row up to a multiple of 4 bytes: 5 pixels at 24 bits need 15 bytes and get (120 +
    // 31) / 8 = 18, masked to 16.
    return ((width * bitCount + 31) / 8) & ~static_cast<std::int64_t>(3);
}

bool NSImageBITMAPPTR::createBitmapPTR(tagBITMAPPTR* record, double width, double height, int bitCount) {
    if (!record || !allowedBitCount(bitCount)) return false;
    // Rejects NaN, infinity and huge values before the casts, which would be undefined for them.
    // It also keeps the 64-bit size products below from overflowing.
    if (!(width > -1e9 && width < 1e9) || !(height > -1e9 && height < 1e9)) return false;
    const std::int64_t w = static_cast<std::int64_t>(width);
    const std::int64_t h = static_cast<std::int64_t>(height);
    const std::int64_t rowBytes = bytesPerRowWithWidth(w, bitCount);
    // Zero or negative widths end here, as width 0 gives 31 / 8 = 3, masked to 0.
    if (rowBytes <= 0) return false;
    // A negative height marks a bitmap stored top row first. Only its magnitude counts for the
    // size, and the header keeps the sign.
    const std::uint64_t absHeight = static_cast<std::uint64_t>(h < 0 ? -h : h);
    const std::uint64_t imageSize = static_cast<std::uint64_t>(rowBytes) * absHeight;
    const std::uint64_t total = sizeof(tagBITMAPINFOHEADER) + paletteBytes(bitCount) + imageSize;
    // The limit also ensures that the image size fits the header's 32-bit field.
    if (imageSize > kMaxBlock || total > kMaxBlock) return false;
    // Zeroed memory leaves the header fields not set below, the palette and the row padding at 0.
    auto* block = static_cast<std::uint8_t*>(std::calloc(total, 1));
    if (!block) return false;
    auto* header = reinterpret_cast<tagBITMAPINFOHEADER*>(block);
    header->biSize = sizeof(tagBITMAPINFOHEADER);
    header->biWidth = static_cast<std::int32_t>(w);
    header->biHeight = static_cast<std::int32_t>(h);
    header->biPlanes = 1;
    header->biBitCount = static_cast<std::uint16_t>(bitCount);
    header->biCompression = 0;
    header->biSizeImage = static_cast<std::uint32_t>(imageSize);
    header->biClrUsed = bitCount < 24 ? 1u << bitCount : 0;
    // The header must stay at the start of the block, because releaseBitmapPTR frees the block
    // through this pointer.
    record->header = header;
    record->palette = reinterpret_cast<tagRGBQUAD*>(block + sizeof(tagBITMAPINFOHEADER));
    record->bits = block + sizeof(tagBITMAPINFOHEADER) + paletteBytes(bitCount);
    // Index 0 is black and 1 is white. Palettes of other depths stay zeroed until someone fills
    // them.
    if (bitCount == 1) {
        record->palette[0] = {0, 0, 0, 0};
        record->palette[1] = {0xFF, 0xFF, 0xFF, 0};
    }
    return true;
}

bool NSImageBITMAPPTR::createBitmapPTR(tagBITMAPPTR* record, const Image* image) {
    if (!record || !image) return false;
    auto rgba = NSImageAdditions::dataOfRGBA(*image);
    if (!rgba || rgba->empty()) return false;
    return fillFromBuffer(record, 24, *image, *rgba, [](const std::uint8_t* s, std::uint8_t* d) {
        // BMP stores blue first, so red and blue change places. Alpha is dropped.
        d[0] = s[2];
        d[1] = s[1];
        d[2] = s[0];
    });
}

bool NSImageBITMAPPTR::createBitmapPTR(tagBITMAPPTR* record, int bitCount, const Image* image) {
    if (!record || !image) return false;
    // rgbaData has already set the alpha bytes to 0xFF, so the image's transparency does not reach
    // the block.
    auto rgb = rgbaData(*image);
    if (!rgb || rgb->empty()) return false;
    if (bitCount == 32)
        return fillFromBuffer(record, 32, *image, *rgb,
                              [](const std::uint8_t* s, std::uint8_t* d) { std::memcpy(d, s, 4); });
    if (bitCount == 24)
        return fillFromBuffer(record, 24, *image, *rgb, [](const std::uint8_t* s, std::uint8_t* d) {
            d[0] = s[2];
            d[1] = s[1];
            d[2] = s[0];
        });
    createBitmapPTR(record, image->pixelsWide(), image->pixelsHigh(), bitCount);
    return false;
}

bool NSImageBITMAPPTR::releaseBitmapPTR(tagBITMAPPTR* record) {
    if (!record) return false;
    std::free(record->header);
    // Clearing the pointers lets a second release do nothing, since free ignores null.
    record->header = nullptr;
    record->palette = nullptr;
    record->bits = nullptr;
    return true;
}

std::optional<platform::Bytes> NSImageBITMAPPTR::bmpDataWithBitmapPTR(const tagBITMAPPTR* record) {
    if (!record || !record->header || !record->bits) return std::nullopt;
    // Works on a copy, so the sizes corrected below do not alter the caller's header.
    tagBITMAPINFOHEADER header = *record->header;
    const int bits = header.biBitCount;
    if (!allowedBitCount(bits) || header.biWidth <= 0) return std::nullopt;
    if (bits < 24 && !record->palette) return std::nullopt;
    const std::uint64_t rowBytes = static_cast<std::uint64_t>(bytesPerRowWithWidth(header.biWidth, bits));
    // Widened before negating, because the lowest 32-bit value has no positive counterpart in 32
    // bits.
    const std::uint64_t absHeight = header.biHeight < 0 ? -static_cast<std::int64_t>(header.biHeight)
                                                        : static_cast<std::int64_t>(header.biHeight);
    const std::uint64_t imageSize = rowBytes * absHeight;
    const std::uint64_t palette = paletteBytes(bits);
    if (imageSize > kMaxBlock) return std::nullopt;
    header.biSizeImage = static_cast<std::uint32_t>(imageSize);
    header.biSize = sizeof(tagBITMAPINFOHEADER);
    // The file header takes 14 bytes and the info header 40, so pixels start at 54 for 24 bits and
    // at 54 + 1024 = 1078 for 8 bits.
    const std::uint32_t pixelOffset = static_cast<std::uint32_t>(14 + sizeof header + palette);

    platform::Bytes out;
    out.reserve(pixelOffset + imageSize);
    out.push_back('B');
    out.push_back('M');
    put32(out, static_cast<std::uint32_t>(imageSize + pixelOffset));
    put16(out, 0);
    put16(out, 0);
    put32(out, pixelOffset);
    // Fields are written one at a time, so host byte order and struct layout do not affect the
    // output.
    put32(out, header.biSize);
    put32(out, static_cast<std::uint32_t>(header.biWidth));
    put32(out, static_cast<std::uint32_t>(header.biHeight));
    put16(out, header.biPlanes);
    put16(out, header.biBitCount);
    put32(out, header.biCompression);
    put32(out, header.biSizeImage);
    put32(out, static_cast<std::uint32_t>(header.biXPelsPerMeter));
    put32(out, static_cast<std::uint32_t>(header.biYPelsPerMeter));
    put32(out, header.biClrUsed);
    put32(out, header.biClrImportant);
    const auto* paletteBytesPtr = reinterpret_cast<const std::uint8_t*>(record->palette);
    if (palette) out.insert(out.end(), paletteBytesPtr, paletteBytesPtr + palette);
    // Rows go out with their padding. The length comes from the header, so bits must really hold
    // that many bytes.
    out.insert(out.end(), record->bits, record->bits + imageSize);
    return out;
}

platform::ImagePtr NSImageBITMAPPTR::imageWithBitmapPTR(const tagBITMAPPTR* record) {
    auto bytes = bmpDataWithBitmapPTR(record);
    if (!bytes) return nullptr;
    // The decoded bytes are a copy, so the result does not depend on the record's block.
    return Image::fromData(*bytes);
}

std::optional<platform::Bytes> NSImageBITMAPPTR::bmpData(const Image& image) {
    tagBITMAPPTR record;
    std::optional<platform::Bytes> out;
    if (createBitmapPTR(&record, &image)) out = bmpDataWithBitmapPTR(&record);
    // Runs whether or not the block was made, after its bytes have been copied into out.
    releaseBitmapPTR(&record);
    return out;
}

std::optional<platform::Bytes> NSImageBITMAPPTR::rgbaData(const Image& image) {
    auto rgba = NSImageAdditions::dataOfRGBA(image);
    if (!rgba) return std::nullopt;
    // Alpha is every fourth byte, so two pixels change at indexes 3 and 7. The colour bytes stay
    // as they were.
    for (size_t i = 3; i < rgba->size(); i += 4)
        (*rgba)[i] = 0xFF;
    return rgba;
}

}  // namespace foundation
