// The block and section passes of the layout between the first build of blocks and the final relinking:
// merging and splitting blocks by columns, joining sections, attaching, dropping and placing loose groups,
// ordering the blocks of each section, and cutting sections at headings and gutters.
#pragma once

#include <cstdint>

#include "ocrcore/node_tree.h"
#include "ocrcore/ocr_image.h"
#include "ocrlayout/layout_entries.h"

namespace ocr {

// Merging and splitting by columns.
void MergeNearBlocks(OcrNodeList* tree, int size, LayoutEntry* sections, LayoutEntry* blocks,
                     std::int32_t* blockCount, const std::uint16_t* orientFilter);
int SplitBlocksByColumn(OcrNodeList* tree, LayoutEntry* section, LayoutEntry* stop, LayoutEntry* blocks,
                        std::int32_t* blockCount);
int AbsorbSections(OcrNodeList* tree, LayoutEntry* sections, std::int32_t* sectionCount);
int AttachLooseGroups(OcrNodeList* tree, LayoutEntry* sections, std::int32_t* sectionCount,
                      LayoutEntry* blocks, OcrImage image);
void MergeSideBySideSections(LayoutEntry* sections, std::int32_t* sectionCount);

// Ordering and clean-up.
// Blocks sharing a row are read left first, or right first on a right-to-left page (Arabic).
void OrderEntries(OcrNodeList* tree, LayoutEntry* sections, std::int32_t sectionCount, OcrImage image,
                  bool rightToLeft = false);
void SortEntryList(LayoutEntry* section, LayoutEntry* first, OcrImage image, bool rightToLeft = false);
void CleanSections(OcrNodeList* tree, LayoutEntry* sections, std::int32_t sectionCount);
void DropNoiseSections(OcrNodeList* tree, LayoutEntry* sections, std::int32_t sectionCount, int m);
void PruneLooseGroups(OcrNodeList* tree, int m);
int IsSpread(const OcrNode* group);
void MergeLooseGroups(OcrNodeList* tree, LayoutEntry* sections, std::int32_t sectionCount);
void MergeContainedSections(OcrNodeList* tree, LayoutEntry* sections, std::int32_t sectionCount);
void MergeStackedSections(OcrNodeList* tree, LayoutEntry* sections, std::int32_t sectionCount,
                          OcrImage image);
int PlaceLooseGroups(OcrNodeList* tree, LayoutEntry* sections, std::int32_t sectionCount,
                     LayoutEntry* blocks);

// Section splitting.
int SplitSections(OcrNodeList* tree, LayoutEntry* sections, std::int32_t* sectionCount, LayoutEntry* blocks,
                  std::int32_t* blockCount);
int SplitSectionAtCutter(OcrNodeList* tree, std::int32_t index, LayoutEntry* sections,
                         std::int32_t* sectionCount, LayoutEntry* blocks, std::int32_t* blockCount);
OcrNode* FindCuttingGroup(OcrNodeList* tree, LayoutEntry* section);
int SplitVerticalSection(OcrNodeList* tree, std::int32_t index, LayoutEntry* sections,
                         std::int32_t* sectionCount, LayoutEntry* blocks, std::int32_t* blockCount);
void ReturnLooseGroup(OcrNodeList* tree, OcrNode* group);

// Gutter splits.
int SplitVerticalSectionAtGap(OcrNodeList* tree, std::int32_t index, LayoutEntry* sections,
                              std::int32_t* sectionCount, LayoutEntry* blocks, std::int32_t* blockCount);
int SplitBlocksAtGutter(OcrNodeList* tree, std::int32_t index, LayoutEntry* sections, LayoutEntry* blocks,
                        std::int32_t* blockCount);
int SplitBlockAtLevel(OcrNodeList* tree, LayoutEntry* block, LayoutEntry* blocks, std::int32_t* blockCount,
                      int level, bool byBottom);
int MergeBlocksUpTo(LayoutEntry* block, LayoutEntry* stop, std::int32_t* blockCount);

// Shared by the passes: an entry's first group (a section's through its first block) and its orientation.
const OcrNode* EntryGroup(const LayoutEntry* entry);
int EntryOrient(const LayoutEntry* entry);
int EntryBlockCount(const LayoutEntry* section);
int EntryGroupCount(const LayoutEntry* block);
// Whether an entry's split state refuses a partner box (state 1: a partner below; state 2: above).
bool StateRefuses(const LayoutEntry* entry, PackedRect partner);

}  // namespace ocr
