// Operations on the extended analysis record (regions with element arrays) and on the erase and keep
// rectangle lists: row flips, masks made relative to their blocks, and the merge of all of them into the
// record's mask list.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "ocrlayout/da_result.h"

namespace ocr {

namespace {

void FlipRows(DaBox16& box, int height) {
    const auto y0 = static_cast<std::int16_t>(height - 1 - box.y1);
    const auto y1 = static_cast<std::int16_t>(height - 1 - box.y0);
    box.y0 = y0;
    box.y1 = y1;
}

DaBox16 BlockBox(const DaBlockEntry& b) {
    return DaBox16{b.left, b.top, b.right, b.bottom};
}

// Intersection of two boxes with rows from the top; false when they do not meet.
bool Intersect(DaBox16 a, DaBox16 b, DaBox16* out) {
    const DaBox16 r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
    if (r.x1 < r.x0 || r.y1 < r.y0) return false;
    *out = r;
    return true;
}

struct OwnedMask {
    DaBox16 box;
    std::uint16_t kind;
    std::size_t owner;
};

template <typename Element>
void CollectRange(const Element* elements, int first, int end, const DaRegion& region, DaBox16 block,
                  std::size_t owner, std::vector<OwnedMask>& out) {
    if (elements == nullptr) return;
    for (int e = first; e < end; ++e) {
        DaBox16 box = elements[e].box;
        box.x0 = static_cast<std::int16_t>(box.x0 + region.x0);
        box.x1 = static_cast<std::int16_t>(box.x1 + region.x0);
        box.y0 = static_cast<std::int16_t>(box.y0 + region.y0);
        box.y1 = static_cast<std::int16_t>(box.y1 + region.y0);
        DaBox16 piece{};
        if (Intersect(box, block, &piece)) out.push_back({piece, 0, owner});
    }
}

DaBox16 Mirrored(DaBox16 box, int rowBase) {
    return DaBox16{box.x0, static_cast<std::int16_t>(rowBase - box.y1), box.x1,
                   static_cast<std::int16_t>(rowBase - box.y0)};
}

}  // namespace

int DaFollowGrownBuffer(void* buffer, void** reference, std::uint32_t capacity, std::uint32_t* lastCapacity) {
    if (buffer == nullptr || reference == nullptr || *reference == nullptr || lastCapacity == nullptr)
        return 0;
    if (capacity == *lastCapacity) return 0;
    *reference = buffer;
    *lastCapacity = capacity;
    return 1;
}

void DaMasksToBlockRelative(DaResult* result) {
    if (result == nullptr || result->blocks == nullptr || result->masks == nullptr) return;
    for (std::uint16_t k = 0; k < result->blockCount; ++k) {
        const DaBlockEntry& b = result->blocks[k];
        for (int m = b.firstMask; m < b.endMask; ++m) {
            DaMaskRect& r = result->masks[m];
            r.left = static_cast<std::int16_t>(r.left > b.left ? r.left - b.left : 0);
            r.right = static_cast<std::int16_t>(std::min(r.right, b.right) - b.left);
            r.top = static_cast<std::int16_t>(r.top > b.top ? r.top - b.top : 0);
            r.bottom = static_cast<std::int16_t>(std::min(r.bottom, b.bottom) - b.top);
        }
    }
}

void DaResultExFlipRows(DaResultEx* result, int height) {
    if (result == nullptr || result->regions == nullptr) return;
    for (std::uint16_t i = 0; i < result->regionCount; ++i) {
        DaRegion& region = result->regions[i];
        DaBox16 box{region.x0, region.y0, region.x1, region.y1};
        FlipRows(box, height);
        region.y0 = box.y0;
        region.y1 = box.y1;
        for (int e = region.range[0][0]; result->elementsA != nullptr && e < region.range[0][1]; ++e)
            FlipRows(result->elementsA[e].box, height);
        for (int e = region.range[1][0]; result->elementsB != nullptr && e < region.range[1][1]; ++e)
            FlipRows(result->elementsB[e].box, height);
        for (int e = region.range[2][0]; result->elementsC != nullptr && e < region.range[2][1]; ++e)
            FlipRows(result->elementsC[e].box, height);
    }
}

void DaRectListsFlipRows(DaEraseNode* erase, DaKeepNode* keep, int height) {
    for (DaEraseNode* n = erase; n != nullptr; n = n->next)
        FlipRows(n->box, height);
    for (DaKeepNode* n = keep; n != nullptr; n = n->next)
        FlipRows(n->box, height);
}

int DaMergeExtraMasks(DaResultEx* result, const DaEraseNode* erase, const DaKeepNode* keep, int rowBase) {
    if (result == nullptr || result->base.blocks == nullptr) return -2;
    DaResult& base = result->base;
    std::vector<OwnedMask> records;
    for (std::size_t k = 0; k < base.blockCount; ++k) {
        const DaBlockEntry& b = base.blocks[k];
        for (int m = b.firstMask; base.masks != nullptr && m < b.endMask; ++m) {
            DaMaskRect& r = base.masks[m];
            r.left = static_cast<std::int16_t>(r.left + b.left);
            r.right = static_cast<std::int16_t>(r.right + b.left);
            r.top = static_cast<std::int16_t>(r.top + b.top);
            r.bottom = static_cast<std::int16_t>(r.bottom + b.top);
            records.push_back({DaBox16{r.left, r.top, r.right, r.bottom}, r.kind, k});
        }
    }
    for (std::size_t k = 0; k < base.blockCount; ++k) {
        const DaBox16 block = BlockBox(base.blocks[k]);
        for (std::uint16_t i = 0; result->regions != nullptr && i < result->regionCount; ++i) {
            const DaRegion& region = result->regions[i];
            CollectRange(result->elementsA, region.range[0][0], region.range[0][1], region, block, k,
                         records);
            CollectRange(result->elementsB, region.range[1][0], region.range[1][1], region, block, k,
                         records);
            if (region.kind == 0)
                CollectRange(result->elementsC, region.range[2][0], region.range[2][1], region, block, k,
                             records);
        }
        DaBox16 piece{};
        for (const DaEraseNode* n = erase; n != nullptr; n = n->next)
            if (Intersect(Mirrored(n->box, rowBase), block, &piece)) records.push_back({piece, 0, k});
        for (const DaKeepNode* n = keep; n != nullptr; n = n->next)
            if (Intersect(Mirrored(n->box, rowBase), block, &piece)) records.push_back({piece, 1, k});
    }
    if (records.empty()) return -2;
    auto* masks = static_cast<DaMaskRect*>(std::realloc(base.masks, records.size() * sizeof(DaMaskRect)));
    if (masks == nullptr) {
        std::free(base.masks);
        base.masks = nullptr;
        return -2;
    }
    base.masks = masks;
    std::size_t written = 0;
    for (std::size_t k = 0; k < base.blockCount; ++k) {
        base.blocks[k].firstMask = static_cast<std::int16_t>(written);
        for (const OwnedMask& r : records) {
            if (r.owner != k) continue;
            masks[written++] = DaMaskRect{r.box.x0, r.box.y0, r.box.x1, r.box.y1, r.kind};
        }
        base.blocks[k].endMask = static_cast<std::int16_t>(written);
    }
    return 0;
}

}  // namespace ocr
