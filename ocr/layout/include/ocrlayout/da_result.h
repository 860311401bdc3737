// The steps behind the result record of document analysis (block entries, block character size, the mask
// list) and the operations offered on its extended form with regions and rectangle lists.
#pragma once

#include <cstdint>

#include "ocrcore/node_tree.h"
#include "ocrlayout/doc_analysis.h"

namespace ocr {

// A mask being collected: its box in node coordinates, its kind and the block that will receive it.
struct DaMaskWorkRecord {
    PackedRect box;
    std::uint16_t kind;
    std::uint16_t owner;
};
static_assert(sizeof(DaMaskWorkRecord) == 12);

struct DaMaskWork {
    DaMaskWorkRecord* records;
    std::uint32_t count;
    std::uint32_t capacity;
};

int DaBlockCharSize(const OcrNode* group, DaBlockEntry* entry);
// Fills `masks` and each entry's mask range: 0, or -2 when memory runs out (no mask list then).
int DaBuildBlockMasks(OcrNodeList* tree, DaResult* result);
int DaCollectIntrusions(const OcrNode* from, const OcrNode* into, std::uint16_t owner, PackedRect overlap,
                        std::uint32_t* pairCount, DaMaskWork* work);
// Keep masks for the pair's records first..last (positions in the work buffer).
int DaAddKeepMasks(std::uint32_t first, std::uint32_t last, std::uint32_t* pairCount, DaMaskWork* work);
// Counts the record just written at the cursor; grows the buffer by 100 records when it is full.
int DaMaskBufferGrow(std::uint32_t* count, std::uint32_t* capacity, DaMaskWorkRecord** buffer,
                     DaMaskWorkRecord** cursor);

// ---- the extended record and its offered operations -----------------------------------------------------

struct DaRegion {
    std::uint16_t kind;
    std::int16_t range[3][2];  // first and end index into each of the three element arrays
    std::int16_t x0, y0, x1, y1;
};

struct DaBox16 {
    std::int16_t x0, y0, x1, y1;
};
struct DaElementA {  // the first and second element arrays
    DaBox16 box;
    std::uint8_t rest[4];
};
static_assert(sizeof(DaElementA) == 12);
struct DaElementB {  // the third element array
    std::uint8_t head[12];
    DaBox16 box;
};
static_assert(sizeof(DaElementB) == 20);

struct DaResultEx {
    DaResult base;
    std::uint16_t regionCount;
    DaRegion* regions;
    DaElementA* elementsA;
    DaElementA* elementsB;
    DaElementB* elementsC;
};
static_assert(sizeof(DaRegion) == 22 && sizeof(DaResultEx) == 64);

// The two rectangle lists: the erase list links through byte 24 of a node, the keep list through byte 8.
struct DaEraseNode {
    DaBox16 box;
    std::uint8_t rest[16];
    DaEraseNode* next;
};
struct DaKeepNode {
    DaBox16 box;
    DaKeepNode* next;
};
static_assert(sizeof(DaEraseNode) == 32 && sizeof(DaKeepNode) == 16);

// The test each intersection of two blocks must pass before it gives masks.
inline bool DaMaskRectUsable(PackedRect r) {
    return r.right > r.left + 2 && r.top > r.bottom + 2;
}
int DaFollowGrownBuffer(void* buffer, void** reference, std::uint32_t capacity, std::uint32_t* lastCapacity);
void DaMasksToBlockRelative(DaResult* result);
void DaResultExFlipRows(DaResultEx* result, int height);
void DaRectListsFlipRows(DaEraseNode* erase, DaKeepNode* keep, int height);
int DaMergeExtraMasks(DaResultEx* result, const DaEraseNode* erase, const DaKeepNode* keep, int rowBase);

}  // namespace ocr
