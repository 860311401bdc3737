// Block recognition variants and block image dumps.
#include "ocrcore/block_variants.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ocrcore/bitmap_cut.h"
#include "ocrcore/block_mask.h"
#include "ocrcore/engine_services.h"
#include "ocrcore/ocr_language.h"
#include "ocrcore/page_recog.h"
#include "ocrcore/phrase_entries.h"
#include "ocrlayout/da_context.h"
#include "page_internal.h"

namespace ocr {

namespace {

// The block image of an entry: made, masked and cleaned as the variants do. `framed` takes the automatic
// scale (and may deliver an analysed tree); otherwise the scale follows the mean character size and the
// masks, region elements and erase list are applied.
struct BlockImage {
    OcrImage image{};
    DaContext* tree = nullptr;
    ImageRect rect{};
    int scale = 1;
    int status = 0;  // the binarisation's result
    ~BlockImage() {
        std::free(tree);
        OcrImageRelease(&image);
    }
};

int MakeBlockImage(int width, int height, int bits, const std::uint8_t* pixels, int halve,
                   const DaBlockEntry* block, DaMaskRect* masks, const DaResultEx* regions,
                   const DaRectLists* lists, bool framed, bool useAuto, OcrModeMask mode, BlockImage* out) {
    if (block == nullptr || pixels == nullptr || width <= 0 || height == 0) return -1;
    std::uint8_t* flipped = nullptr;
    if (height < 0) {
        flipped = FlipRowsCopy(pixels, width, -height, bits);
        if (flipped == nullptr) return -1;
        pixels = flipped;
        height = -height;
    }
    DaBlockEntry entry = *block;
    BlockEntryHalve(halve, &entry, masks);
    ImageRect rect{std::max<int>(entry.left, 0), std::max<int>(entry.top, 0),
                   std::min<int>(entry.right, width - 1), std::min<int>(entry.bottom, height - 1)};
    int status = 0;
    if (rect.right < rect.left || rect.bottom < rect.top) {
        status = -1;
    } else if (framed && useAuto && bits != 1) {
        const BinarizePoint lt{rect.left, rect.top}, rb{rect.right, rect.bottom};
        const int chosen =
            OcrBinarizeAuto(width, height, bits, pixels, lt, rb, mode, &out->image, &out->tree);
        if (chosen < 0) {
            status = chosen;
        } else if (chosen > 0) {
            out->scale = chosen == 1 ? 2 : 1;
            status = BinarisedImage(width, height, bits, pixels, rect, out->scale, &out->image);
        }
    } else {
        out->scale = framed || bits == 1 ? 1 : (entry.charSize < 46 ? 2 : 1);
        status = BinarisedImage(width, height, bits, pixels, rect, out->scale, &out->image);
        if (status == 0 && !framed) {
            const int doubled = out->scale == 2 ? 1 : 0;
            BlockImageApplyMasks(out->image, doubled, &entry, masks);
            const DaBox16 reference{static_cast<std::int16_t>(rect.left), static_cast<std::int16_t>(rect.top),
                                    static_cast<std::int16_t>(rect.right),
                                    static_cast<std::int16_t>(rect.bottom)};
            if (regions != nullptr)
                EraseRegionElements(out->image.header, out->image.bits, regions, &reference, doubled);
            if (lists != nullptr)
                EraseListExceptKeep(out->image.header, out->image.bits, lists->erase, lists->keep, &reference,
                                    doubled);
        }
    }
    std::free(flipped);
    out->rect = rect;
    out->status = status;
    return status;
}

int RecogniseBlockImage(BlockImage& made, const DaBlockEntry* block, OcrModeMask mode, OcrCharResult* records,
                        std::uint32_t capacity) {
    std::uint16_t direction = 16;
    const std::uint32_t upper = block->flags >> 16;
    if (upper == 16) {
        mode = (mode & ~kModeDirectionBits) | kModeVertical;
        direction = 32;
    } else if (upper == 0) {
        mode = (mode & ~kModeDirectionBits) | kModeHorizontal;
    }
    if (made.tree == nullptr) {
        const auto code = static_cast<std::uint16_t>(LanguageOfMode(mode));
        LineBox boxes[kMaxLineBoxes];
        std::int32_t count = 0;
        const std::int32_t size =
            GetLine_Skew(made.image, nullptr, direction, &count, boxes, kMaxLineBoxes, code);
        made.tree =
            size >= 1 ? static_cast<DaContext*>(std::malloc(static_cast<std::size_t>(size))) : nullptr;
        if (made.tree == nullptr) return -1;
        if (GetLine_Skew(made.image, made.tree, direction, &count, boxes, kMaxLineBoxes, code) < 0) return -3;
    }
    if (OcrLanguage().OcrLoadLanguage(mode) == 0) return -2;
    OcrSetLineImageFrame(OcrImageFrame{made.rect.left, made.rect.top, made.scale});
    const int status = OcrRecogBlockLinesPlain(made.rect, &made.tree->list, made.scale == 2 ? 1 : 0, mode,
                                               records, capacity, made.image);
    OcrLanguage().OcrUnloadLanguage();
    return status;
}

int Dump(int width, int height, int bits, const std::uint8_t* pixels, int halve, const DaBlockEntry* block,
         DaMaskRect* masks, const char* directory, const DaResultEx* regions, const DaRectLists* lists,
         bool frame) {
    if (block == nullptr) return -1;
    BlockImage made;
    const int status = MakeBlockImage(width, height, bits, pixels, halve, block, masks, regions, lists, frame,
                                      false, 0, &made);
    if (status < 0) return status;
    char name[512];
    const std::time_t now = std::time(nullptr);
    std::tm when{};
    localtime_r(&now, &when);
    if (!BlockDumpFileName(name, sizeof(name), directory != nullptr ? directory : "", frame, *block, when))
        return -1;
    OcrImageWriteBmp(name, &made.image);
    return bits == 1 ? -1 : made.status;
}

}  // namespace

bool BlockDumpFileName(char* out, std::size_t size, const char* directory, bool frame,
                       const DaBlockEntry& block, const std::tm& when) {
    std::string dir = directory;
    if (!dir.empty() && dir.back() != '/') dir += '/';
    const int n = std::snprintf(out, size,
                                frame ? "%sFrame[%02d-%02d]%02d%02d-%02d(%d,%d)(%d,%d).bmp"
                                      : "%s[%02d-%02d]%02d%02d-%02d(%d,%d)(%d,%d).bmp",
                                dir.c_str(), when.tm_mon + 1, when.tm_mday, when.tm_hour, when.tm_min,
                                when.tm_sec, block.left, block.top, block.right, block.bottom);
    return n > 0 && static_cast<std::size_t>(n) < size;
}

int OcrRecogBlockFromPixels(int width, int height, int bitsPerPixel, const std::uint8_t* pixels, int halve,
                            OcrModeMask mode, OcrCharResult* records, std::uint32_t capacity,
                            const DaBlockEntry* block, DaMaskRect* masks) {
    return OcrRecogBlockFramed(width, height, bitsPerPixel, pixels, halve, mode, records, capacity, block,
                               masks, nullptr, nullptr, 0);
}

int OcrRecogBlockFramed(int width, int height, int bitsPerPixel, const std::uint8_t* pixels, int halve,
                        OcrModeMask mode, OcrCharResult* records, std::uint32_t capacity,
                        const DaBlockEntry* block, DaMaskRect* masks, const DaResultEx* regions,
                        const DaRectLists* lists, int frame) {
    if (records == nullptr || capacity < 1 || block == nullptr) return -1;
    BlockImage made;
    const int status = MakeBlockImage(width, height, bitsPerPixel, pixels, halve, block, masks, regions,
                                      lists, frame != 0, true, mode, &made);
    if (status < 0) return status;
    return RecogniseBlockImage(made, block, mode, records, capacity);
}

int DumpBlockImage(int width, int height, int bitsPerPixel, const std::uint8_t* pixels, int halve,
                   const DaBlockEntry* block, DaMaskRect* masks, const char* directory,
                   const DaResultEx* regions, const DaRectLists* lists, int frame) {
    return Dump(width, height, bitsPerPixel, pixels, halve, block, masks, directory, regions, lists,
                frame != 0);
}

int DumpBlockImageMasked(int width, int height, int bitsPerPixel, const std::uint8_t* pixels, int halve,
                         const DaBlockEntry* block, DaMaskRect* masks, const char* directory) {
    return Dump(width, height, bitsPerPixel, pixels, halve, block, masks, directory, nullptr, nullptr, false);
}

}  // namespace ocr
