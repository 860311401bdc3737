// Block masking: byte-level fills with edge masks, restoring kept areas from one copy of the rows, and the
// block frame that page boxes are moved into.
#include "ocrcore/block_mask.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace ocr {

namespace {

int Stride1(int width) {
    return static_cast<int>(DibStride(width, 1));
}

void OrByte(std::uint8_t* row, int b, std::uint8_t mask) {
    row[b] = static_cast<std::uint8_t>(row[b] | mask);
}

// The byte box of a mask, clipped to an image of `width` columns and `rows` memory rows.
bool ClipToImage(ByteBox* box, int width, int rows) {
    box->x0 = static_cast<std::int16_t>(std::max<int>(box->x0, 0));
    box->r0 = static_cast<std::int16_t>(std::max<int>(box->r0, 0));
    box->x1 = static_cast<std::int16_t>(std::min<int>(box->x1, width - 1));
    box->r1 = static_cast<std::int16_t>(std::min<int>(box->r1, rows - 1));
    return box->x0 <= box->x1 && box->r0 <= box->r1;
}

DaBox16 Doubled(DaBox16 b, int doubled) {
    if (!doubled) return b;
    return DaBox16{static_cast<std::int16_t>(2 * b.x0), static_cast<std::int16_t>(2 * b.y0),
                   static_cast<std::int16_t>(2 * b.x1), static_cast<std::int16_t>(2 * b.y1)};
}

bool OverlapsStrictly(DaBox16 b, DaBox16 r) {
    return b.y0 < r.y1 && b.y1 > r.y0 && b.x0 < r.x1 && b.x1 > r.x0;
}

// A page box (rows from the top) as a byte box of the block image whose page box is `r`.
ByteBox BlockFrame(DaBox16 b, DaBox16 r) {
    const int hr = r.y1 - r.y0;
    const int wr = r.x1 - r.x0;
    // Page rows count down from the top, memory rows up from the bottom: flip within the block's height.
    const int r0 = hr - std::min(std::max(b.y1 - r.y0, 0), hr);
    const int r1 = hr - std::max(b.y0 - r.y0, 0);
    return ByteBox{static_cast<std::int16_t>(std::max(b.x0 - r.x0, 0)),
                   static_cast<std::int16_t>(std::max(r0, 0)),
                   static_cast<std::int16_t>(std::min(std::max(b.x1 - r.x0, 0), wr)),
                   static_cast<std::int16_t>(std::max(r1, 0))};
}

// Whitens `box` except the byte cells flagged in `keep` (one flag per byte column and row of the box).
void FillExceptFlagged(std::uint8_t* rows, int stride, ByteBox box, const std::vector<std::uint8_t>& keep) {
    const int b0 = box.x0 >> 3;
    const int b1 = box.x1 >> 3;
    const int columns = b1 - b0 + 1;
    for (int r = box.r0; r <= box.r1; ++r) {
        std::uint8_t* row = rows + static_cast<std::ptrdiff_t>(r) * stride;
        const std::uint8_t* flags = keep.data() + static_cast<std::size_t>(r - box.r0) * columns;
        // A box within one byte is masked at both ends at once.
        if (b0 == b1) {
            if (!flags[0]) OrByte(row, b0, LeftEdgeMask(box.x0) & RightEdgeMask(box.x1));
            continue;
        }
        if (!flags[0]) OrByte(row, b0, LeftEdgeMask(box.x0));
        for (int b = b0 + 1; b < b1; ++b)
            if (!flags[b - b0]) row[b] = 0xFF;
        if (!flags[columns - 1]) OrByte(row, b1, RightEdgeMask(box.x1));
    }
}

void FlagCells(std::vector<std::uint8_t>& keep, ByteBox box, int c0, int c1, int k0, int k1) {
    const int b0 = box.x0 >> 3;
    const int columns = (box.x1 >> 3) - b0 + 1;
    for (int r = std::max(k0, static_cast<int>(box.r0)); r <= std::min(k1, static_cast<int>(box.r1)); ++r)
        for (int b = std::max(c0, b0); b <= std::min(c1, b0 + columns - 1); ++b)
            keep[static_cast<std::size_t>(r - box.r0) * columns + (b - b0)] = 1;
}

void EraseBoxExceptKeepInBlock(std::uint8_t* rows, int stride, DaBox16 page, const DaKeepNode* keep,
                               ByteBox box, DaBox16 reference, int doubled) {
    if (box.x0 > box.x1 || box.r0 > box.r1) return;
    const int hr = reference.y1 - reference.y0;
    const int wr = reference.x1 - reference.x0;
    std::vector<std::uint8_t> flags(
        static_cast<std::size_t>((box.x1 >> 3) - (box.x0 >> 3) + 1) * (box.r1 - box.r0 + 1), 0);
    for (const DaKeepNode* k = keep; k != nullptr; k = k->next) {
        const DaBox16 kb = Doubled(k->box, doubled);
        // Only keep boxes lying wholly on the erased page box protect their cells.
        if (kb.x0 < page.x0 || kb.x1 > page.x1 || kb.y0 < page.y0 || kb.y1 > page.y1) continue;
        const int c0 = std::max(kb.x0 - reference.x0, 0) / 8;
        const int c1 = std::min(std::max(kb.x1 - reference.x0, 0), wr) / 8;
        // Flip the keep box into memory rows of the block, as the block frame does.
        const int k0 = hr - std::min(std::max(kb.y1 - reference.y0, 0), hr);
        const int k1 = hr - std::max(kb.y0 - reference.y0, 0);
        FlagCells(flags, box, c0, c1, k0, k1);
    }
    FillExceptFlagged(rows, stride, box, flags);
}

}  // namespace

void FillBoxWhite(std::uint8_t* rows, int stride, ByteBox box) {
    const int b0 = box.x0 >> 3;
    const int b1 = box.x1 >> 3;
    for (int r = box.r0; r <= box.r1; ++r) {
        std::uint8_t* row = rows + static_cast<std::ptrdiff_t>(r) * stride;
        if (b0 == b1) {
            OrByte(row, b0, LeftEdgeMask(box.x0) & RightEdgeMask(box.x1));
            continue;
        }
        OrByte(row, b0, LeftEdgeMask(box.x0));
        for (int b = b0 + 1; b < b1; ++b)
            row[b] = 0xFF;
        OrByte(row, b1, RightEdgeMask(box.x1));
    }
}

void RestoreBoxBytes(std::uint8_t* rows, const std::uint8_t* saved, int stride, ByteBox box) {
    const int b0 = box.x0 >> 3;
    const int b1 = box.x1 >> 3;
    if (b1 < b0) return;
    for (int r = box.r0; r <= box.r1; ++r) {
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(r) * stride + b0;
        std::memcpy(rows + at, saved + at, static_cast<std::size_t>(b1 - b0 + 1));
    }
}

void FillRunsWhite(std::uint8_t* rows, int stride, ByteBox box, const std::int16_t* runs) {
    const int b0 = box.x0 >> 3;
    const int b1 = box.x1 >> 3;
    for (int r = box.r0; r <= box.r1; ++r) {
        std::uint8_t* row = rows + static_cast<std::ptrdiff_t>(r) * stride;
        if (b0 == b1) {
            OrByte(row, b0, LeftEdgeMask(box.x0) & RightEdgeMask(box.x1));
            continue;
        }
        // Each row is whitened from the box's left edge for its own run length.
        const int e = box.x0 + runs[r - box.r0];
        OrByte(row, b0, LeftEdgeMask(box.x0));
        for (int b = b0 + 1; b < b1; ++b) {
            if (b < e / 8) {
                row[b] = 0xFF;
            } else if (b == e / 8) {
                OrByte(row, b, RightEdgeMask(e));
            }
        }
        if (e / 8 >= b1) OrByte(row, b1, RightEdgeMask(box.x1));
    }
}

void EraseBoxExceptKeep(std::uint8_t* rows, int stride, DaBox16 box, const DaKeepNode* keep) {
    const ByteBox bytes{box.x0, box.y0, box.x1, box.y1};
    if (bytes.x0 > bytes.x1 || bytes.r0 > bytes.r1) return;
    std::vector<std::uint8_t> flags(
        static_cast<std::size_t>((box.x1 >> 3) - (box.x0 >> 3) + 1) * (box.y1 - box.y0 + 1), 0);
    for (const DaKeepNode* k = keep; k != nullptr; k = k->next) {
        const DaBox16 kb = k->box;
        // Only keep boxes lying wholly inside the erased box protect their cells.
        if (kb.x0 < box.x0 || kb.x1 > box.x1 || kb.y0 < box.y0 || kb.y1 > box.y1) continue;
        FlagCells(flags, bytes, kb.x0 / 8, kb.x1 / 8, kb.y0, kb.y1);
    }
    FillExceptFlagged(rows, stride, bytes, flags);
}

int BlockImageApplyMasks(OcrImage image, int doubled, const DaBlockEntry* entry, const DaMaskRect* masks) {
    if (image.header == nullptr || image.header->biBitCount != 1) return -12;
    if (entry == nullptr || masks == nullptr || entry->endMask - entry->firstMask < 1) return 0;
    int w = entry->right + 1 - entry->left;
    int h1 = entry->bottom - entry->top;
    if (doubled) {
        w *= 2;
        h1 *= 2;
    }
    const int stride = Stride1(w);
    // Masks that do not fit the image are clipped to it: the single-block entries take them from callers.
    const int imageWidth = std::min(w, static_cast<int>(image.header->biWidth));
    const int imageRows = std::abs(image.header->biHeight);
    if (Stride1(image.header->biWidth) != stride) return 0;
    // Keep masks are restored from a copy of the rows taken before any erase mask whitens them.
    bool keeps = false;
    for (int m = entry->firstMask; m < entry->endMask; ++m)
        keeps = keeps || masks[m].kind == 1;
    const std::size_t size = static_cast<std::size_t>(stride) * imageRows;
    std::uint8_t* saved = nullptr;
    if (keeps) {
        saved = static_cast<std::uint8_t*>(std::malloc(size == 0 ? 1 : size));
        if (saved == nullptr) return -2;
        std::memcpy(saved, image.bits, size);
    }
    auto byteBox = [&](const DaMaskRect& m) {
        const int s = doubled ? 2 : 1;
        // Mask rows count from the top of the block, memory rows from the bottom.
        return ByteBox{static_cast<std::int16_t>(s * m.left), static_cast<std::int16_t>(h1 - s * m.bottom),
                       static_cast<std::int16_t>(s * m.right), static_cast<std::int16_t>(h1 - s * m.top)};
    };
    for (int m = entry->firstMask; m < entry->endMask; ++m) {
        if (masks[m].kind == 1) continue;
        ByteBox box = byteBox(masks[m]);
        if (ClipToImage(&box, imageWidth, imageRows)) FillBoxWhite(image.bits, stride, box);
    }
    if (saved != nullptr) {
        for (int m = entry->firstMask; m < entry->endMask; ++m) {
            if (masks[m].kind != 1) continue;
            ByteBox box = byteBox(masks[m]);
            if (ClipToImage(&box, imageWidth, imageRows)) RestoreBoxBytes(image.bits, saved, stride, box);
        }
        std::free(saved);
    }
    return 0;
}

int BlockEntryHalve(int flag, DaBlockEntry* entry, DaMaskRect* masks) {
    if (!flag || entry == nullptr) return 0;
    auto half = [](std::int16_t& v) { v = static_cast<std::int16_t>(v / 2); };
    half(entry->left);
    half(entry->top);
    half(entry->right);
    half(entry->bottom);
    entry->charSize = static_cast<std::uint16_t>(entry->charSize / 2);
    for (int m = entry->firstMask; masks != nullptr && m < entry->endMask; ++m) {
        half(masks[m].left);
        half(masks[m].top);
        half(masks[m].right);
        half(masks[m].bottom);
    }
    return 0;
}

void CopyWhiteBits(OcrImage source, OcrImage destination, ByteBox box) {
    const int sourceStride = Stride1(source.header->biWidth);
    const int destinationStride = Stride1(destination.header->biWidth);
    const int width = box.x1 - box.x0 + 1;
    if (width < 1) return;
    for (int r = box.r0, k = 0; r <= box.r1; ++r, ++k)
        CopyBitsShifted(source.bits + static_cast<std::ptrdiff_t>(r) * sourceStride,
                        static_cast<std::size_t>(sourceStride), box.x0, width,
                        destination.bits + static_cast<std::ptrdiff_t>(k) * destinationStride);
}

int BlockImageExtract(OcrImage page, OcrImage** out, const DaBlockEntry* entry, const DaMaskRect* masks) {
    if (page.header == nullptr || page.header->biBitCount != 1) return -12;
    if (out == nullptr || entry == nullptr) return -1;
    const int pageHeight = page.header->biHeight;
    if (entry->left < 0 || entry->top < 0 || entry->right < entry->left || entry->bottom < entry->top ||
        entry->right >= page.header->biWidth || entry->bottom >= pageHeight)
        return -1;
    auto* record = static_cast<OcrImage*>(AllocZeroed(1, sizeof(OcrImage)));
    if (record == nullptr) return -2;
    const int w = entry->right - entry->left + 1;
    const int h = entry->bottom - entry->top + 1;
    const int stride = Stride1(w);
    // One block holds the header, a two-entry palette and the packed rows.
    auto* block = static_cast<std::uint8_t*>(AllocZeroed(1, 40 + 8 + static_cast<std::size_t>(stride) * h));
    if (block == nullptr) {
        std::free(record);
        return -2;
    }
    std::memcpy(block, page.header, 40);
    auto* header = reinterpret_cast<foundation::tagBITMAPINFOHEADER*>(block);
    header->biWidth = w;
    header->biHeight = h;
    header->biSizeImage = static_cast<std::uint32_t>(stride * h);
    header->biClrUsed = 2;
    std::memcpy(block + 40, page.palette, 8);
    OcrImageAttach(record, block);
    CopyWhiteBits(page, *record,
                  // The entry counts page rows from the top; memory rows count from the bottom.
                  ByteBox{entry->left, static_cast<std::int16_t>(pageHeight - 1 - entry->bottom),
                          entry->right, static_cast<std::int16_t>(pageHeight - 1 - entry->top)});
    BlockImageApplyMasks(*record, 0, entry, masks);
    *out = record;
    return 0;
}

void BlockImagesExtractAll(OcrImage page, const DaResult* result) {
    if (result == nullptr || result->blocks == nullptr) return;
    for (std::uint16_t k = 0; k < result->blockCount; ++k) {
        OcrImage* image = nullptr;
        if (BlockImageExtract(page, &image, &result->blocks[k], result->masks) == 0) OcrImageFree(image);
    }
}

void EraseRegionElements(const foundation::tagBITMAPINFOHEADER* header, std::uint8_t* rows,
                         const DaResultEx* result, const DaBox16* reference, int doubled) {
    if (header == nullptr || result == nullptr || result->regions == nullptr) return;
    const int stride = Stride1(header->biWidth);
    auto erase = [&](DaBox16 box) {
        if (reference == nullptr) {
            FillBoxWhite(rows, stride, ByteBox{box.x0, box.y0, box.x1, box.y1});
            return;
        }
        const DaBox16 page = Doubled(box, doubled);
        const DaBox16 ref = Doubled(*reference, doubled);
        if (OverlapsStrictly(page, ref)) FillBoxWhite(rows, stride, BlockFrame(page, ref));
    };
    for (std::uint16_t i = 0; i < result->regionCount; ++i) {
        const DaRegion& region = result->regions[i];
        if (region.kind > 1) continue;
        for (int e = region.range[2][0]; result->elementsC != nullptr && e < region.range[2][1]; ++e)
            erase(result->elementsC[e].box);
        for (int e = region.range[0][0]; result->elementsA != nullptr && e < region.range[0][1]; ++e)
            erase(result->elementsA[e].box);
        for (int e = region.range[1][0]; result->elementsB != nullptr && e < region.range[1][1]; ++e)
            erase(result->elementsB[e].box);
    }
}

int EraseListExceptKeep(const foundation::tagBITMAPINFOHEADER* header, std::uint8_t* rows,
                        const DaEraseNode* erase, const DaKeepNode* keep, const DaBox16* reference,
                        int doubled) {
    if (header == nullptr) return 0;
    const int stride = Stride1(header->biWidth);
    int count = 0;
    for (const DaEraseNode* n = erase; n != nullptr; n = n->next, ++count) {
        if (reference == nullptr) {
            EraseBoxExceptKeep(rows, stride, n->box, keep);
            continue;
        }
        const DaBox16 page = Doubled(n->box, doubled);
        const DaBox16 ref = Doubled(*reference, doubled);
        // Boxes off the block are skipped; the rest are moved into its frame.
        if (!OverlapsStrictly(page, ref)) continue;
        EraseBoxExceptKeepInBlock(rows, stride, page, keep, BlockFrame(page, ref), ref, doubled);
    }
    return count;
}

}  // namespace ocr
