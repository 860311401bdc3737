// The DIB working record of the JPEG routines and the small block utilities that take it.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "ocrcore/jpeg_io.h"

namespace ocr {

namespace {
// Image blocks above this size are refused: a corrupt or hostile size never reaches the allocator.
constexpr std::uint64_t kMaxDibBlock = 1ull << 30;
}  // namespace

void* DibInfoInit(int width, int height, int requestedBits, int count, DibInfo* info) {
    if (info == nullptr || width <= 0 || height <= 0) return nullptr;
    // The depth asked for rounds up to the next one a bitmap can hold; 8 bits and fewer carry a full palette.
    int bits;
    std::uint32_t paletteCount;
    if (requestedBits < 2) {
        bits = 1, paletteCount = 2;
    } else if (requestedBits < 5) {
        bits = 4, paletteCount = 16;
    } else if (requestedBits < 9) {
        bits = 8, paletteCount = 256;
    } else {
        bits = 24, paletteCount = 0;
    }
    // Rows are padded to whole 32-bit words; the block holds the 40-byte header, the palette and the rows.
    const std::uint64_t stride = ((static_cast<std::uint64_t>(bits) * width + 31) / 8) & ~3ull;
    const std::uint64_t imageBytes = stride * static_cast<std::uint64_t>(height);
    const std::uint64_t total = imageBytes + 40 + 4ull * paletteCount;
    if (stride > 0x7FFFFFFF || total > kMaxDibBlock) return nullptr;
    // 2835 pixels a metre is 72 dots an inch, the resolution a new image starts with.
    info->header = foundation::tagBITMAPINFOHEADER{40,
                                                   width,
                                                   height,
                                                   1,
                                                   static_cast<std::uint16_t>(bits),
                                                   0,
                                                   static_cast<std::uint32_t>(imageBytes),
                                                   2835,
                                                   2835,
                                                   paletteCount,
                                                   0};
    info->stride = static_cast<std::int32_t>(stride);
    info->count = count;
    info->kind = bits <= 8 ? 1 : 2;
    info->message[0] = '\0';
    info->xDpi = info->yDpi = 72;
    return std::malloc(static_cast<std::size_t>(total));
}

// Rows are stored bottom row first, so a walk from the top row starts at the last stored row and steps back.
void DibRowWalkStart(std::uint8_t* block, std::int32_t* stride, int* rowIndex, int* rowsLeft,
                     std::uint8_t** row, const DibInfo& info) {
    *stride = info.stride;
    *rowIndex = 0;
    *rowsLeft = info.header.biHeight - 1;
    *row = DibPixelData(block, info) + static_cast<std::int64_t>(info.header.biHeight - 1) * info.stride;
}

bool DibRowWalkNext(const std::int32_t* stride, std::uint8_t** row, int* rowsLeft) {
    if (*rowsLeft < 1) return false;
    --*rowsLeft;
    *row -= *stride;
    return true;
}

std::uint8_t* DibPixelData(std::uint8_t* block, const DibInfo& info) {
    if (block == nullptr) return nullptr;
    return block + info.header.biSize + 4 * info.header.biClrUsed;
}

foundation::tagBITMAPINFOHEADER* DibHeaderOf(void* block) {
    return static_cast<foundation::tagBITMAPINFOHEADER*>(block);
}

// Copies at most `maximum` bytes (all when negative); without a destination it only says how many it would.
std::int64_t DibCopyOut(const std::int64_t* size, const void* source, std::int64_t maximum,
                        void* destination) {
    std::int64_t n = *size;
    if (maximum >= 0 && maximum < n) n = maximum;
    if (destination == nullptr) return n;
    if (n > 0) std::memcpy(destination, source, static_cast<std::size_t>(n));
    return n;
}

void DibCopyIn(void* destination, std::int64_t n, const void* source) {
    if (destination != nullptr && n > 0) std::memcpy(destination, source, static_cast<std::size_t>(n));
}

foundation::tagRGBQUAD* DibPalettePtr(std::uint8_t* block, const DibInfo& info) {
    if (block == nullptr || info.header.biClrUsed == 0) return nullptr;
    return reinterpret_cast<foundation::tagRGBQUAD*>(block + 40);
}

std::uint32_t DibPaletteBytes(const DibInfo& info) {
    return 4 * info.header.biClrUsed;
}

std::uint32_t DibTotalBytes(const DibInfo& info) {
    return info.header.biSize + info.header.biSizeImage + 4 * info.header.biClrUsed;
}

// Even steps from black to white over the palette's entries.
void DibSetGrayPalette(std::uint8_t* block, const DibInfo& info) {
    foundation::tagRGBQUAD* palette = DibPalettePtr(block, info);
    const std::uint32_t n = info.header.biClrUsed;
    if (palette == nullptr || n < 2) return;
    for (std::uint32_t i = 0; i < n; ++i) {
        const auto v = static_cast<std::uint8_t>(i * (255 / (n - 1)));
        palette[i].rgbBlue = palette[i].rgbGreen = palette[i].rgbRed = v;
    }
}

void DibSetPalette(std::uint8_t* block, int maximum, const std::uint8_t* red, const std::uint8_t* green,
                   const std::uint8_t* blue, const DibInfo& info) {
    foundation::tagRGBQUAD* palette = DibPalettePtr(block, info);
    if (palette == nullptr || red == nullptr) return;
    // A missing channel repeats the one before it, so one table alone gives a gray palette.
    if (green == nullptr) green = red;
    if (blue == nullptr) blue = green;
    const int n = std::min<int>(static_cast<int>(info.header.biClrUsed), maximum);
    for (int i = 0; i < n; ++i) {
        palette[i].rgbRed = red[i];
        palette[i].rgbGreen = green[i];
        palette[i].rgbBlue = blue[i];
    }
}

// The header keeps the resolution in pixels a metre, rounded to the nearest.
void DibSetXDpi(int dpi, DibInfo* info, foundation::tagBITMAPINFOHEADER* header) {
    info->xDpi = dpi;
    if (header != nullptr)
        header->biXPelsPerMeter = static_cast<std::int32_t>(std::floor(dpi * 10000.0 / 254 + 0.5));
}

void DibSetYDpi(int dpi, DibInfo* info, foundation::tagBITMAPINFOHEADER* header) {
    info->yDpi = dpi;
    if (header != nullptr)
        header->biYPelsPerMeter = static_cast<std::int32_t>(std::floor(dpi * 10000.0 / 254 + 0.5));
}

// True only for the identity ramp, entry i = gray level i, where a pixel's index is its gray value.
bool DibIsGrayPalette(const std::uint8_t* block, const DibInfo& info) {
    if (block == nullptr || info.header.biClrUsed == 0) return false;
    const auto* palette = reinterpret_cast<const foundation::tagRGBQUAD*>(block + 40);
    for (std::uint32_t i = 0; i < info.header.biClrUsed; ++i) {
        if (palette[i].rgbBlue != i || palette[i].rgbGreen != i || palette[i].rgbRed != i) return false;
    }
    return true;
}

// Pixels of a bitmap without a palette are stored blue first; this turns a row between that and red first.
void DibSwapRedBlue(std::uint8_t* row, int rowBytes, const DibInfo& info) {
    if (info.header.biClrUsed != 0 || row == nullptr) return;
    const int n = std::min(rowBytes, info.stride);
    for (int i = 0; i + 2 < n; i += 3)
        std::swap(row[i], row[i + 2]);
}

void FreeIfNotNull(void* pointer) {
    if (pointer != nullptr) std::free(pointer);
}

}  // namespace ocr
