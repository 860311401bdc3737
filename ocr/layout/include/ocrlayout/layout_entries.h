// The layout of groups into blocks and sections in reading order: the two tables of layout entries that
// `GetLayout` keeps for one call, their operations, and the tests the layout passes share.
#pragma once

#include <cstdint>

#include "ocrcore/node_tree.h"
#include "ocrcore/ocr_image.h"

namespace ocr {

// Entries take the indices 1 to 70 in order of creation; slot 0 is never used.
inline constexpr std::int32_t kLayoutTableSlots = 71;
inline constexpr std::int32_t kLayoutTableLimit = 70;

inline constexpr std::uint32_t kGroupText = 1;
inline constexpr std::uint32_t kGroupTitle = 2;

struct LayoutEntry {
    PackedRect box;
    std::uint16_t tag;
    std::uint16_t state;  // 0 ordinary, 1 upper part of a split, 2 lower part of a split
    OcrNode* firstGroup;  // blocks only
    std::uint32_t index;
    LayoutEntry* firstChild;  // sections only
    LayoutEntry* parent;      // blocks only
    LayoutEntry* prev;
    LayoutEntry* next;
};

// A group's title mark (1 text, 2 title) and the index of the block that holds it (0 while in the chain).
inline std::uint32_t GroupTitleMark(const OcrNode* group) {
    return group->cand.rejected;
}
inline void SetGroupTitleMark(OcrNode* group, std::uint32_t mark) {
    group->cand.rejected = mark;
}
inline std::uint16_t GroupBlockIndex(const OcrNode* group) {
    return group->cand.count;
}
inline void SetGroupBlockIndex(OcrNode* group, std::uint16_t index) {
    group->cand.count = index;
}

// Two entries may be combined only when neither one's split state forbids the other.
bool EntriesMayCombine(const LayoutEntry* a, const LayoutEntry* b);

void ClassifyTitles(OcrNodeList* tree, std::uint16_t* sizeA, std::uint16_t* sizeB, std::int16_t code);
int BuildBlocks(OcrNodeList* tree, LayoutEntry* sections, std::int32_t* sectionCount, LayoutEntry* blocks,
                std::int32_t* blockCount, std::int16_t code);
void RelinkGroups(OcrNodeList* tree, LayoutEntry* sections, std::int32_t sectionCount);
void RelinkGroupsAll(OcrNodeList* tree, LayoutEntry* sections, std::int32_t sectionCount);
void AppendToChain(OcrNodeList* tree, OcrNode* group, OcrNode** tail);

int NewEntry(LayoutEntry* table, std::int32_t* count, LayoutEntry* parent, LayoutEntry* prev,
             LayoutEntry* next);
void AddGroupToEntry(OcrNodeList* tree, LayoutEntry* blocks, std::int32_t index, OcrNode* group);
void EntryBoxFromGroups(LayoutEntry* entry);
void EntryBoxFromChildren(LayoutEntry* section);
void MoveEntry(LayoutEntry* entry, LayoutEntry* parent, LayoutEntry* prev, LayoutEntry* next);
int MergeEntryInto(LayoutEntry* source, LayoutEntry* target);
void MoveBlockTo(LayoutEntry* sections, std::int32_t index, LayoutEntry* block, std::int32_t* sectionCount);
void DissolveSection(LayoutEntry* section, LayoutEntry* target, LayoutEntry* sections, std::int32_t* count);
void MergeBlockGroups(OcrNodeList* tree, LayoutEntry* block);
void MergeSectionBlocks(OcrNodeList* tree, LayoutEntry* section);

int FitsEntryWidth(const LayoutEntry* entry, const OcrNode* group);
int TitleBetween(const OcrNodeList* tree, const LayoutEntry* entry, const LayoutEntry* other,
                 const OcrNode* group);

// Block and section passes that order the blocks: merging, splitting, reordering.
int OrderBlocks(OcrNodeList* tree, std::int16_t code, int size, LayoutEntry* sections,
                std::int32_t* sectionCount, LayoutEntry* blocks, OcrImage image, std::int32_t* blockCount);

// Group passes shared with the grouping steps.
void SortGroupsByTop(OcrNodeList* tree, OcrImage image);
void MergeLinesByTop(OcrNode* from, OcrNode* into);

}  // namespace ocr
