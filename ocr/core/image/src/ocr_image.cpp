// Creation, set-up, filling, cropping and copying of engine images.
#include "ocrcore/ocr_image.h"

#include <cstdlib>
#include <cstring>

#include "ocrcore/node_tree.h"

namespace ocr {

namespace {

// Builds and copies device-independent bitmaps that live in one heap block: header first, then
// palette, then rows stored bottom-up. An image record holds only three pointers into that block,
// so freeing the header pointer frees the pixels too. Creation runs from the size check through
// allocation to SetUp, which writes the header before OcrImageAttach uses it to find the palette
// and rows. Fill, crop and the copies from raw rows then overwrite the white rows that SetUp
// leaves. The functions with a void block hand out the same layout without a record.
constexpr std::size_t kHeaderBytes = sizeof(foundation::tagBITMAPINFOHEADER);

std::size_t ImageBlockBytes(int width, int height, int bitsPerPixel) {
    return kHeaderBytes + 4 * DibPaletteCount(bitsPerPixel) +
           static_cast<std::size_t>(DibStride(width, bitsPerPixel)) * static_cast<std::size_t>(height);
}

// Zero height is accepted and gives a block with no rows, while a negative height is refused, so
// images created here are not top-down.
bool ValidSize(int width, int height, int bitsPerPixel) {
    return width > 0 && height >= 0 &&
           (bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8 || bitsPerPixel == 16 ||
            bitsPerPixel == 24 || bitsPerPixel == 32);
}

// Writes header, palette (1 and 8 bits) and white rows into a block that is large enough.
void SetUp(OcrImage* image, void* block, int width, int height, int bitsPerPixel, std::int32_t xRes,
           std::int32_t yRes) {
    auto* header = static_cast<foundation::tagBITMAPINFOHEADER*>(block);
    const std::uint32_t paletteCount = DibPaletteCount(bitsPerPixel);
    // The 64-bit stride keeps stride * height from overflowing int before it is used as a byte
    // count.
    const std::int64_t stride = DibStride(width, bitsPerPixel);
    *header = foundation::tagBITMAPINFOHEADER{40,
                                              width,
                                              height,
                                              1,
                                              static_cast<std::uint16_t>(bitsPerPixel),
                                              0,
                                              static_cast<std::uint32_t>(stride * height),
                                              xRes,
                                              yRes,
                                              paletteCount,
                                              0};
    // Attach reads biBitCount and biClrUsed to place the rows, so the header must be complete
    // before this call.
    OcrImageAttach(image, block);
    if (bitsPerPixel == 1) {
        // Entry 1 has to be white, because the fill below sets each bit to 1; the grey ramp for 8
        // bits likewise ends in white at index 255.
        image->palette[0] = foundation::tagRGBQUAD{0, 0, 0, 0};
        image->palette[1] = foundation::tagRGBQUAD{255, 255, 255, 0};
    } else if (bitsPerPixel == 8) {
        for (int i = 0; i < 256; ++i) {
            const auto v = static_cast<std::uint8_t>(i);
            image->palette[i] = foundation::tagRGBQUAD{v, v, v, 0};
        }
    }
    // A new image starts white.
    std::memset(image->bits, 0xFF, static_cast<std::size_t>(stride * height));
}

// Resets the record before the size check, so a failed creation leaves it empty rather than
// pointing at an old block. The old pointers are dropped without being freed; a record that owns a
// block must be released first.
bool CreateWith(OcrImage* image, int width, int height, int bitsPerPixel, std::int32_t xRes,
                std::int32_t yRes, bool zeroed) {
    if (image == nullptr) return false;
    *image = OcrImage{};
    if (!ValidSize(width, height, bitsPerPixel)) return false;
    const std::size_t bytes = ImageBlockBytes(width, height, bitsPerPixel);
    void* block = zeroed ? AllocZeroed(1, bytes) : std::malloc(bytes);
    if (block == nullptr) return false;
    SetUp(image, block, width, height, bitsPerPixel, xRes, yRes);
    return true;
}

// `width` pixels from column `left` of one row: shifted bytes for 1 bit, a memory copy otherwise.
void CopyRowPart(const std::uint8_t* row, std::int64_t rowBytes, int bits, int left, int width,
                 std::uint8_t* out) {
    if (bits == 1) {
        CopyBitsShifted(row, static_cast<std::size_t>(rowBytes), left, width, out);
    } else {
        // A depth of 4 bits would give zero bytes per pixel here, so both callers turn it away
        // first. At 24 bits, left 10 and width 5 copy 15 bytes from offset 30.
        const int bytesPerPixel = bits / 8;
        std::memcpy(out, row + bytesPerPixel * left, static_cast<std::size_t>(bytesPerPixel * width));
    }
}

}  // namespace

// Writes width / 8 bytes, rounded up, joining two neighbouring source bytes for each one. With
// left 10 and width 12, a is 1 and s is 2: the first output byte is the low six bits of source[1]
// followed by the top two of source[2], and a second byte completes the row. Bits beyond width in
// the last byte are not cleared. Both left and width must be non-negative, since they are cast to
// an unsigned type.
void CopyBitsShifted(const std::uint8_t* source, std::size_t sourceBytes, int left, int width,
                     std::uint8_t* destination) {
    const std::size_t a = static_cast<std::size_t>(left) / 8;
    const int s = left % 8;
    for (std::size_t k = 0; 8 * k < static_cast<std::size_t>(width); ++k) {
        // Bytes past the row's end read as zero.
        const std::uint8_t first = a + k < sourceBytes ? source[a + k] : 0;
        if (s == 0) {
            destination[k] = first;
        } else {
            const std::uint8_t second = a + k + 1 < sourceBytes ? source[a + k + 1] : 0;
            destination[k] = static_cast<std::uint8_t>((first << s) | (second >> (8 - s)));
        }
    }
}

// Only points the record into the block; nothing is copied or allocated, and the block must
// outlive the record's use of it.
void OcrImageAttach(OcrImage* image, void* block) {
    auto* header = static_cast<foundation::tagBITMAPINFOHEADER*>(block);
    image->header = header;
    image->palette =
        reinterpret_cast<foundation::tagRGBQUAD*>(static_cast<std::uint8_t*>(block) + kHeaderBytes);
    // Up to 8 bits, a zero biClrUsed stands for the full table of that depth. Above 8 bits zero
    // means no palette, so the rows start right after the header.
    const std::uint32_t paletteCount =
        header->biBitCount <= 8
            ? (header->biClrUsed != 0 ? header->biClrUsed : DibPaletteCount(header->biBitCount))
            : header->biClrUsed;
    image->bits = static_cast<std::uint8_t*>(block) + kHeaderBytes + 4 * paletteCount;
}

bool OcrImageCreate(OcrImage* image, int width, int height, int bitsPerPixel, std::int32_t xResolution,
                    std::int32_t yResolution) {
    return CreateWith(image, width, height, bitsPerPixel, xResolution, yResolution, false);
}

bool DibBlockCreate(OcrImage* image, int width, int height, int bitsPerPixel, std::int32_t xResolution,
                    std::int32_t yResolution) {
    return CreateWith(image, width, height, bitsPerPixel, xResolution, yResolution, true);
}

// With allocate zero, the block already held by the image is laid out again. Its capacity is not
// known here, so the caller must ensure that it can hold the new header, palette and rows.
int OcrImageInit(OcrImage* image, int width, int height, int bitsPerPixel, std::int32_t xResolution,
                 std::int32_t yResolution, int allocate) {
    if (image == nullptr) return 0;
    if (allocate != 0)
        return OcrImageCreate(image, width, height, bitsPerPixel, xResolution, yResolution) ? 1 : 0;
    // On this path a refusal leaves the record and its block as they were, unlike the allocating
    // path, which resets the record first.
    if (image->header == nullptr || !ValidSize(width, height, bitsPerPixel)) return 0;
    SetUp(image, image->header, width, height, bitsPerPixel, xResolution, yResolution);
    return 1;
}

// Cuts a clip out of raw bottom-up rows into a new image. Clip edges are inclusive, so left 0 and
// right 9 give 10 columns.
bool OcrImageFill(int sourceWidth, int sourceHeight, int bitsPerPixel, const std::uint8_t* sourceRows,
                  OcrImage* image, ImageRect clip) {
    const int w = clip.right - clip.left + 1;
    const int h = clip.bottom - clip.top + 1;
    if (!OcrImageCreate(image, w, h, bitsPerPixel, kDefaultDpi, kDefaultDpi)) return false;
    // From here on a false return leaves the image holding its new white block, which the caller
    // still has to release.
    if (bitsPerPixel != 1 && bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 24) return false;
    if (sourceRows == nullptr || clip.left < 0 || clip.top < 0 || clip.right >= sourceWidth ||
        clip.bottom >= sourceHeight) {
        return false;
    }
    const std::int64_t sourceStride = DibStride(sourceWidth, bitsPerPixel);
    const std::int64_t stride = DibStride(w, bitsPerPixel);
    // With 100 source rows and a clip from top 10 to bottom 29, i = 0 reads memory row 70 and i =
    // 19 reads row 89, which is row 10 counted from the top.
    for (int i = 0; i < h; ++i) {
        // The clip counts rows from the top; memory rows run from the bottom.
        CopyRowPart(sourceRows + (sourceHeight - 1 - clip.bottom + i) * sourceStride, sourceStride,
                    bitsPerPixel, clip.left, w, image->bits + i * stride);
    }
    return true;
}

// The box counts rows from the bottom, as memory does, so box.top is the larger edge and no row
// conversion is needed. Source and destination must be different images, because the destination
// is rewritten before the source rows are read.
int OcrImageCrop(const OcrImage* source, OcrImage* destination, PackedRect box, int allocate) {
    if (source == nullptr || source->header == nullptr || destination == nullptr) return 0;
    const foundation::tagBITMAPINFOHEADER& sh = *source->header;
    const int w = box.right - box.left + 1;
    const int h = box.top - box.bottom + 1;
    if (OcrImageInit(destination, w, h, sh.biBitCount, sh.biXPelsPerMeter, sh.biYPelsPerMeter, allocate) == 0)
        return 0;
    const int bits = sh.biBitCount;
    if (bits != 1 && bits != 8 && bits != 24) return 0;
    // A top-down source also ends here, since its negative biHeight is below box.top. The
    // destination has already been set up by now, so a 0 result can still leave it holding a white
    // image.
    if (box.left < 0 || box.bottom < 0 || box.right >= sh.biWidth || box.top >= sh.biHeight) return 0;
    const std::int64_t sourceStride = DibStride(sh.biWidth, bits);
    const std::int64_t stride = DibStride(w, bits);
    for (int i = 0; i < h; ++i) {
        CopyRowPart(source->bits + (box.bottom + i) * sourceStride, sourceStride, bits, box.left, w,
                    destination->bits + i * stride);
    }
    return 1;
}

// Copies the header unchanged, so a top-down source stays top-down in the copy. With allocate zero
// the destination's existing block is overwritten and must be large enough; otherwise a new block
// replaces its pointers without freeing the old one.
int OcrImageCopy(const OcrImage* source, OcrImage* destination, int allocate) {
    if (source == nullptr || source->header == nullptr || destination == nullptr) return 0;
    const foundation::tagBITMAPINFOHEADER& sh = *source->header;
    // A top-down image has a negative height.
    const std::int64_t height = sh.biHeight < 0 ? -static_cast<std::int64_t>(sh.biHeight) : sh.biHeight;
    const std::size_t rowBytes = static_cast<std::size_t>(DibStride(sh.biWidth, sh.biBitCount) * height);
    const std::size_t paletteBytes = 4 * static_cast<std::size_t>(sh.biClrUsed);
    std::uint8_t* block;
    if (allocate != 0) {
        block = static_cast<std::uint8_t*>(std::malloc(kHeaderBytes + paletteBytes + rowBytes));
        if (block == nullptr) return 0;
    } else {
        block = reinterpret_cast<std::uint8_t*>(destination->header);
        if (block == nullptr) return 0;
    }
    std::memcpy(block, source->header, kHeaderBytes);
    if (paletteBytes > 0) std::memcpy(block + kHeaderBytes, source->palette, paletteBytes);
    std::memcpy(block + kHeaderBytes + paletteBytes, source->bits, rowBytes);
    destination->header = reinterpret_cast<foundation::tagBITMAPINFOHEADER*>(block);
    destination->palette = reinterpret_cast<foundation::tagRGBQUAD*>(block + kHeaderBytes);
    destination->bits = block + kHeaderBytes + paletteBytes;
    return 1;
}

// The length comes from the destination header alone, so both images need the same size and depth.
// Header and palette are left as they are.
void OcrImageCopyRows(const OcrImage* source, OcrImage* destination) {
    std::memcpy(destination->bits, source->bits, destination->header->biSizeImage);
}

// Frees the pixel block and the record itself, so the record must come from malloc and not from
// the stack. Use OcrImageRelease for a record that should survive.
void OcrImageFree(OcrImage* record) {
    if (record == nullptr) return;
    std::free(record->header);
    std::free(record);
}

// Clearing the record makes a second call return at the check on bits instead of freeing the block
// again.
void OcrImageRelease(OcrImage* record) {
    if (record == nullptr || record->bits == nullptr) return;
    std::free(record->header);
    *record = OcrImage{};
}

// The rows must already have the image's own stride and bottom-up order, because they are copied
// as one run of biSizeImage bytes.
int OcrImageFromBits(int width, int height, int bitsPerPixel, const std::uint8_t* rows, OcrImage* image,
                     int reserved) {
    if (rows == nullptr || reserved != 0) return 0;
    if (!OcrImageCreate(image, width, height, bitsPerPixel, kDefaultDpi, kDefaultDpi)) return 0;
    std::memcpy(image->bits, rows, image->header->biSizeImage);
    return 1;
}

int DibBlockFromBits(int width, int height, int bitsPerPixel, const std::uint8_t* rows, void** block,
                     int reserved) {
    if (block == nullptr) return 0;
    *block = nullptr;
    if (rows == nullptr || reserved != 0) return 0;
    // The local record is only a view; the header pointer is also the start of the block, and
    // ownership passes to the caller through it.
    OcrImage image;
    if (!DibBlockCreate(&image, width, height, bitsPerPixel, kDefaultDpi, kDefaultDpi)) return 0;
    std::memcpy(image.bits, rows, image.header->biSizeImage);
    *block = image.header;
    return 1;
}

// Needs a contiguous source with a full palette and a correct biSizeImage. An 8-bit block with
// 1000 bytes of rows takes 40 + 1024 + 1000 = 2064 bytes.
int DibBlockCopy(void** block, const foundation::tagBITMAPINFOHEADER* source, int reserved) {
    if (block == nullptr) return 0;
    *block = nullptr;
    if (source == nullptr || reserved != 0) return 0;
    const std::size_t bytes =
        kHeaderBytes + (source->biBitCount <= 8 ? (4u << source->biBitCount) : 0u) + source->biSizeImage;
    void* copy = AllocZeroed(1, bytes);
    if (copy == nullptr) return 0;
    std::memcpy(copy, source, bytes);
    *block = copy;
    return 1;
}

// The status is set to zero even when the call fails, so only the return value reports failure.
int OcrImageFromPixels(int width, int height, int bitsPerPixel, const std::uint8_t* rows, int /*reserved*/,
                       OcrImage* image, int* status) {
    if (status != nullptr) *status = 0;
    if (rows == nullptr) return 0;
    return OcrImageFromBits(width, height, bitsPerPixel, rows, image, 0);
}

void* DibBlockFromPixels(int width, int height, int bitsPerPixel, const std::uint8_t* rows, int /*reserved*/,
                         int* status) {
    if (status != nullptr) *status = 0;
    if (rows == nullptr) return nullptr;
    void* block = nullptr;
    return DibBlockFromBits(width, height, bitsPerPixel, rows, &block, 0) != 0 ? block : nullptr;
}

// Writes biSizeImage into the source header first, which is why the source is not const:
// DibBlockCopy sizes its copy from that field. The height is made positive for this, so a top-down
// block gets the right size too.
void* DibBlockDuplicate(foundation::tagBITMAPINFOHEADER* source, int reserved, int* status) {
    if (status != nullptr) *status = 0;
    if (source == nullptr) return nullptr;
    const std::int64_t height =
        source->biHeight < 0 ? -static_cast<std::int64_t>(source->biHeight) : source->biHeight;
    source->biSizeImage = static_cast<std::uint32_t>(DibStride(source->biWidth, source->biBitCount) * height);
    void* block = nullptr;
    return DibBlockCopy(&block, source, reserved) != 0 ? block : nullptr;
}

}  // namespace ocr
