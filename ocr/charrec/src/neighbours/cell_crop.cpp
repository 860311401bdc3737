// Cell classification of the Chinese line recognizer: the byte-per-pixel crop of a 1-bit cell image and
// the neighbour-list bias of the previous character.
#include <cstdlib>
#include <cstring>

#include "ocrcharrec/cell_crop.h"
#include "ocrcharrec/neighbour_lists.h"

namespace ocr {

void CropBufferInit(CropBuffer* crop, OcrImage image) {
    std::memset(crop, 0, sizeof *crop);
    crop->rows = image.bits;
    if (image.header == nullptr) return;
    crop->width = image.header->biWidth;
    crop->height = image.header->biHeight < 0 ? -image.header->biHeight : image.header->biHeight;
    crop->rowBytes = static_cast<std::uint16_t>((crop->width + 31) / 32 * 4);
}

int CropBufferInitSized(CropBuffer* crop, OcrImage image) {
    CropBufferInit(crop, image);
    return crop->rowBytes;
}

bool CropBufferFill(CropBuffer* crop, PackedRect box) {
    // Boxes count rows from the bottom, so top is the larger row; a box outside the image is not read.
    const int top = box.top >= box.bottom ? box.top : box.bottom;
    const int bottom = box.top >= box.bottom ? box.bottom : box.top;
    if (crop->rows == nullptr || box.left < 0 || box.right < box.left || bottom < 0 ||
        box.right >= crop->width || top >= crop->height)
        return false;
    const int w = box.right - box.left + 1, h = top - bottom + 1;
    crop->pixels = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(w) * h));
    if (crop->pixels == nullptr) return false;
    std::uint8_t* out = crop->pixels;
    for (int y = top; y >= bottom; --y) {
        const std::uint8_t* row = crop->rows + static_cast<std::size_t>(y) * crop->rowBytes;
        for (int x = box.left; x <= box.right; ++x)
            *out++ = (row[x >> 3] & (0x80 >> (x & 7))) == 0 ? 1 : 0;  // a clear bit is ink
    }
    return true;
}

void CropBufferFree(CropBuffer* crop) {
    std::free(crop->pixels);
    crop->pixels = nullptr;
}

void CropBufferRelease(CropBuffer* crop) {
    CropBufferFree(crop);
}

bool CocrNeighbourCodeSet(EngineCharCode neighbourCode, const CharBitmapDesc& desc, std::uint8_t* buffer) {
    if (neighbourCode == 0 || (desc.hints & 0xF00) != 0) return false;
    const int codePage = (desc.charsetWord & 0x10) != 0 ? NEIGHBOUR_BIG5 : NEIGHBOUR_GB;
    const int index = PhraseCodeToIndex(neighbourCode, codePage);
    if (index < 0 || index > (codePage == NEIGHBOUR_BIG5 ? 5400 : 6767)) return false;
    const NeighbourList* list = PhraseFileLoad(0, codePage);
    return list != nullptr && NeighbourCodeSet(*list, index, buffer);
}

int CocrRecogCropped(PackedRect box, std::uint16_t, CharCandidates* candidates, EngineCharCode neighbourCode,
                     OcrImage image, CharBitmapDesc desc) {
    CropBuffer crop;
    CropBufferInit(&crop, image);
    if (!CropBufferFill(&crop, box)) return 0;
    desc.width = static_cast<std::int16_t>(box.right - box.left + 1);
    desc.height =
        static_cast<std::int16_t>((box.top >= box.bottom ? box.top - box.bottom : box.bottom - box.top) + 1);
    desc.pixels = crop.pixels;
    std::uint8_t codeSet[kNeighbourCodeSetBytes];
    const bool biased = CocrNeighbourCodeSet(neighbourCode, desc, codeSet);
    const int status = CocrRecogCharInLine(&desc, candidates, biased ? codeSet : nullptr);
    CropBufferFree(&crop);
    return status == 0 ? 1 : 0;
}

}  // namespace ocr
