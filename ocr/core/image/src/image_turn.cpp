// Quarter turns of engine images and DIB blocks.
#include "ocrcore/image_turn.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "ocrcore/node_tree.h"

namespace ocr {

namespace {

std::int64_t TurnedStride(int bits, int width) {
    return ((static_cast<std::int64_t>(bits) * width + 31) & ~31LL) / 8;
}

bool TurnGetBit(const std::uint8_t* row, int x) {
    return (row[x >> 3] >> (7 - (x & 7))) & 1;
}
void TurnSetBit(std::uint8_t* row, int x) {
    row[x >> 3] = static_cast<std::uint8_t>(row[x >> 3] | (0x80 >> (x & 7)));
}

// Where memory pixel (x, r) of a W x H image lands: column and memory row of the turned image.
void Map(std::uint16_t angle, int w, int h, int x, int r, int* tx, int* tr) {
    switch (angle) {
        case 90:
            *tx = r, *tr = w - 1 - x;
            break;
        case 180:
            *tx = w - 1 - x, *tr = h - 1 - r;
            break;
        case 270:
            *tx = h - 1 - r, *tr = x;
            break;
        default:
            *tx = x, *tr = r;
            break;
    }
}

int Turn(const OcrImage* source, OcrImage* destination, std::uint16_t angle, bool acceptsTrueColour32) {
    if (source == nullptr || source->header == nullptr || source->bits == nullptr || destination == nullptr)
        return 0;
    const foundation::tagBITMAPINFOHEADER& sh = *source->header;
    const int bits = sh.biBitCount;
    const int w = sh.biWidth;
    const int h = sh.biHeight;
    if (w <= 0 || h <= 0) return 0;
    const bool quarter = angle == 90 || angle == 270;
    const bool turning = quarter || angle == 180;
    // A quarter turn swaps width and height.
    const int nw = quarter ? h : w;
    const int nh = quarter ? w : h;
    const std::uint32_t paletteCount = DibPaletteCount(bits);
    const std::int64_t sourceStride = DibStride(w, bits);
    const std::int64_t stride = TurnedStride(bits, nw);
    const std::int64_t imageBytes = turning ? stride * nh : sh.biSizeImage;
    // The rows start cleared in both builds, so padding bytes never carry stale memory.
    auto* block = static_cast<std::uint8_t*>(
        AllocZeroed(1, 40 + 4 * paletteCount + static_cast<std::size_t>(imageBytes)));
    if (block == nullptr) return 0;
    destination->header = reinterpret_cast<foundation::tagBITMAPINFOHEADER*>(block);
    destination->palette = reinterpret_cast<foundation::tagRGBQUAD*>(block + 40);
    destination->bits = block + 40 + 4 * paletteCount;
    // Only 1- and 8-bit paletted images and 24-bit (or, when asked, 32-bit) colour can be turned.
    const bool palettised = bits == 1 || bits == 8;
    const bool trueColour = bits == 24 || (bits == 32 && acceptsTrueColour32);
    if (!palettised && !trueColour) return 0;

    foundation::tagBITMAPINFOHEADER& dh = *destination->header;
    dh = sh;
    dh.biSize = 40;
    dh.biWidth = nw;
    dh.biHeight = nh;
    dh.biSizeImage = static_cast<std::uint32_t>(stride * nh);
    if (palettised) {
        dh.biClrUsed = paletteCount;
        if (source->palette != nullptr) std::memcpy(destination->palette, source->palette, 4 * paletteCount);
    }
    if (angle == 90 && trueColour) dh.biCompression = 0;

    // A zero turn is a plain copy.
    if (!turning) {
        std::memcpy(destination->bits, source->bits,
                    std::min<std::size_t>(sh.biSizeImage, static_cast<std::size_t>(stride * nh)));
        return 1;
    }
    const int bytesPerPixel = bits / 8;
    for (int r = 0; r < h; ++r) {
        const std::uint8_t* row = source->bits + r * sourceStride;
        for (int x = 0; x < w; ++x) {
            int tx, tr;
            Map(angle, w, h, x, r, &tx, &tr);
            std::uint8_t* out = destination->bits + tr * stride;
            if (bits == 1) {
                if (TurnGetBit(row, x)) TurnSetBit(out, tx);
            } else if (bits == 8) {
                out[tx] = row[x];
            } else {
                // Colour pixels carry three bytes each; a 32-bit pixel's fourth byte stays zero.
                std::memcpy(out + tx * bytesPerPixel, row + x * bytesPerPixel, 3);
            }
        }
    }
    return 1;
}

OcrImage BlockView(void* block) {
    OcrImage image;
    auto* header = static_cast<foundation::tagBITMAPINFOHEADER*>(block);
    image.header = header;
    image.palette = reinterpret_cast<foundation::tagRGBQUAD*>(static_cast<std::uint8_t*>(block) + 40);
    image.bits =
        static_cast<std::uint8_t*>(block) + 40 + (header->biBitCount <= 8 ? (4u << header->biBitCount) : 0u);
    return image;
}

std::uint16_t AngleOfCode(int code) {
    // Codes 1 to 4 stand for turns of 0, 90, 180 and 270 degrees.
    return static_cast<std::uint16_t>((code - 1) * 90);
}

}  // namespace

int OcrImageTurn(const OcrImage* source, OcrImage* destination, std::uint16_t angle) {
    return Turn(source, destination, angle, false);
}

int OcrImageTurnZeroed(const OcrImage* source, OcrImage* destination, std::uint16_t angle) {
    return Turn(source, destination, angle, true);
}

int OcrImageTurnInPlace(OcrImage* image, std::uint16_t angle) {
    if (image == nullptr) return 0;
    OcrImage turned;
    const int result = OcrImageTurnZeroed(image, &turned, angle);
    if (result != 1) {
        std::free(turned.header);
        return result;
    }
    std::free(image->header);
    *image = turned;
    return result;
}

int DibBlockTurnInPlace(void** block, std::uint16_t angle) {
    if (block == nullptr || *block == nullptr) return 0;
    OcrImage view = BlockView(*block);
    OcrImage turned;
    const int result = OcrImageTurnZeroed(&view, &turned, angle);
    if (result != 1) {
        std::free(turned.header);
        return result;
    }
    std::free(*block);
    *block = turned.header;
    return result;
}

int OcrImageTurnedCopy(OcrImage* destination, int code, const OcrImage* source) {
    if (source == nullptr || source->header == nullptr || destination == nullptr || code < 1 || code > 4)
        return 0;
    const foundation::tagBITMAPINFOHEADER& sh = *source->header;
    const int result = OcrImageFromBits(sh.biWidth, sh.biHeight, sh.biBitCount, source->bits, destination, 0);
    if (result == 1 && code > 1) OcrImageTurnInPlace(destination, AngleOfCode(code));
    return result;
}

int DibBlockTurnedCopy(void** block, int code, const foundation::tagBITMAPINFOHEADER* source) {
    if (block == nullptr) return 0;
    if (source == nullptr || code < 1 || code > 4) return 0;
    const int result = DibBlockCopy(block, source, 0);
    if (result == 1 && code > 1) DibBlockTurnInPlace(block, AngleOfCode(code));
    return result;
}

}  // namespace ocr
