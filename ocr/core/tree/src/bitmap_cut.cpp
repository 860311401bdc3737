// Quarter turns of 1-bit images, character cuts out of a 1-bit page, and the BMP writer.
#include "ocrcore/bitmap_cut.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ocr {

namespace {

bool CutGetBit(const std::uint8_t* row, int x) {
    return (row[x >> 3] >> (7 - (x & 7))) & 1;
}
void CutSetBit(std::uint8_t* row, int x) {
    row[x >> 3] = static_cast<std::uint8_t>(row[x >> 3] | (0x80 >> (x & 7)));
}
void ClearBit(std::uint8_t* row, int x) {
    row[x >> 3] = static_cast<std::uint8_t>(row[x >> 3] & ~(0x80 >> (x & 7)));
}

constexpr std::size_t kOneBitPrefix =
    sizeof(foundation::tagBITMAPINFOHEADER) + 2 * sizeof(foundation::tagRGBQUAD);

// A zero-filled 1-bit block with a copy of `model`'s header (size fields replaced) and its first two
// palette entries.
std::uint8_t* NewOneBitBlock(const OcrImage& model, int width, int height, OcrImage* out) {
    const std::int64_t stride = DibStride(width, 1);
    auto* block =
        static_cast<std::uint8_t*>(AllocZeroed(1, kOneBitPrefix + static_cast<std::size_t>(stride * height)));
    if (block == nullptr) return nullptr;
    auto* header = reinterpret_cast<foundation::tagBITMAPINFOHEADER*>(block);
    *header = *model.header;
    header->biSize = 40;
    header->biWidth = width;
    header->biHeight = height;
    header->biBitCount = 1;
    header->biSizeImage = static_cast<std::uint32_t>(stride * height);
    auto* palette = reinterpret_cast<foundation::tagRGBQUAD*>(block + 40);
    if (model.palette != nullptr) {
        palette[0] = model.palette[0];
        palette[1] = model.palette[1];
    } else {
        palette[1] = foundation::tagRGBQUAD{255, 255, 255, 0};
    }
    out->header = header;
    out->palette = palette;
    out->bits = block + kOneBitPrefix;
    return block;
}

bool InsidePage(const OcrImage& page, int x, int y) {
    return x >= 0 && y >= 0 && x < page.header->biWidth && y < page.header->biHeight;
}

}  // namespace

int BitmapRotate(OcrImage* image, int angle) {
    if (image == nullptr || image->header == nullptr || image->bits == nullptr) return -1;
    if (angle != 0 && angle != 90 && angle != 180 && angle != 270) return -1;
    // Only single bits are moved, so deeper images would come out scrambled: they are refused.
    if (image->header->biBitCount != 1) return -1;
    const int w = static_cast<std::int16_t>(image->header->biWidth);
    const int h = static_cast<std::int16_t>(image->header->biHeight);
    if (w <= 0 || h <= 0) return -1;
    const bool quarter = angle == 90 || angle == 270;
    const int nw = quarter ? h : w;
    const int nh = quarter ? w : h;
    OcrImage turned;
    if (NewOneBitBlock(*image, nw, nh, &turned) == nullptr) return -1;
    const std::int64_t stride = DibStride(w, 1);
    const std::int64_t newStride = DibStride(nw, 1);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = image->bits + y * stride;
        for (int x = 0; x < w; ++x) {
            if (!CutGetBit(row, x)) continue;
            int tx = x, ty = y;
            switch (angle) {
                case 90:
                    tx = y, ty = w - 1 - x;
                    break;
                case 180:
                    tx = w - 1 - x, ty = h - 1 - y;
                    break;
                case 270:
                    tx = h - 1 - y, ty = x;
                    break;
                default:
                    break;
            }
            CutSetBit(turned.bits + ty * newStride, tx);
        }
    }
    std::free(image->header);
    *image = turned;
    return 1;
}

namespace {

// A cut of `box` out of the page: `fill` writes the rows, then the block is turned by the orientation.
template <typename Fill>
int Cut(PackedRect box, int orientation, OcrImage* output, const OcrImage* page, Fill fill) {
    if (output == nullptr || page == nullptr || page->header == nullptr || page->bits == nullptr) return -1;
    *output = OcrImage{};
    if (orientation < 0 || orientation > 3) return -1;
    const int w = static_cast<std::int16_t>(box.right - box.left + 1);
    const int h = static_cast<std::int16_t>(box.top - box.bottom + 1);
    if (w <= 0 || h <= 0) return -1;
    OcrImage cut;
    if (NewOneBitBlock(*page, w, h, &cut) == nullptr) return -1;
    fill(cut, DibStride(page->header->biWidth, 1), DibStride(w, 1));
    if (BitmapRotate(&cut, orientation * 90) != 1) {
        std::free(cut.header);
        return -1;
    }
    *output = cut;
    return 1;
}

}  // namespace

int CharBitmapCut(PackedRect box, int orientation, OcrImage* output, const OcrImage* page) {
    return Cut(box, orientation, output, page,
               [&](OcrImage& cut, std::int64_t pageStride, std::int64_t stride) {
                   for (int y = box.bottom; y <= box.top; ++y) {
                       for (int x = box.left; x <= box.right; ++x) {
                           if (InsidePage(*page, x, y) && CutGetBit(page->bits + y * pageStride, x)) {
                               CutSetBit(cut.bits + (y - box.bottom) * stride, x - box.left);
                           }
                       }
                   }
               });
}

int NodeBitmapCut(const OcrNode* node, int orientation, OcrImage* output, const OcrImage* page) {
    if (node == nullptr) return -1;
    const PackedRect box = node->box;
    return Cut(box, orientation, output, page,
               [&](OcrImage& cut, std::int64_t pageStride, std::int64_t stride) {
                   std::memset(cut.bits, 0xFF, static_cast<std::size_t>(stride * cut.header->biHeight));
                   for (const OcrNode* child = node->firstChild; child != nullptr; child = child->next) {
                       for (int y = child->box.bottom; y <= child->box.top; ++y) {
                           for (int x = child->box.left; x <= child->box.right; ++x) {
                               if (x < box.left || x > box.right || y < box.bottom || y > box.top) continue;
                               if (InsidePage(*page, x, y) && !CutGetBit(page->bits + y * pageStride, x)) {
                                   ClearBit(cut.bits + (y - box.bottom) * stride, x - box.left);
                               }
                           }
                       }
                   }
               });
}

int OcrImageWriteBmp(const char* path, const OcrImage* image) {
    if (image == nullptr || image->bits == nullptr || image->header == nullptr) return -1;
    const foundation::tagBITMAPINFOHEADER& h = *image->header;
    const std::uint32_t paletteBytes = h.biBitCount < 16 ? 4u << h.biBitCount : 0u;
    const std::int64_t height = h.biHeight < 0 ? -static_cast<std::int64_t>(h.biHeight) : h.biHeight;
    const std::uint32_t imageBytes = static_cast<std::uint32_t>(DibStride(h.biWidth, h.biBitCount) * height);
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return -2;
    std::uint8_t fileHeader[14] = {'B', 'M'};
    const std::uint32_t fileSize = 54 + paletteBytes + imageBytes;
    const std::uint32_t offset = 54 + paletteBytes;
    for (int i = 0; i < 4; ++i) {
        fileHeader[2 + i] = static_cast<std::uint8_t>(fileSize >> (8 * i));
        fileHeader[10 + i] = static_cast<std::uint8_t>(offset >> (8 * i));
    }
    bool ok = std::fwrite(fileHeader, 1, 14, file) == 14 && std::fwrite(image->header, 1, 40, file) == 40;
    if (ok && paletteBytes > 0) {
        ok = std::fwrite(reinterpret_cast<const std::uint8_t*>(image->header) + 40, 1, paletteBytes, file) ==
             paletteBytes;
    }
    if (ok) ok = std::fwrite(image->bits, 1, imageBytes, file) == imageBytes;
    ok = std::fclose(file) == 0 && ok;
    return ok ? 0 : -2;
}

}  // namespace ocr
