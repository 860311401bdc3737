// Whole-tree edits of the grouping build: bringing another list's tree in, duplicating the first group,
// collapsing a tree into one line, merging overlapping components inside lines and splitting a region off the
// first line. They use only the grouping build's requests, ChangeLine and ReturnCharacter.
#pragma once

#include "ocrcore/node_tree.h"

namespace ocr::grouping {

bool ImportTree(const OcrNodeList* source, OcrNodeList* list);
bool DuplicateFirstGroup(OcrNodeList* list);
bool CollapseTree(const OcrNodeList* source, OcrNodeList* list, PackedRect lineBox, OcrNode* nextGroup);
// 1 when at least one merge happened, else 0.
int MergeOverlappingComponents(OcrNodeList* list);
bool SplitRegion(OcrNodeList* list, PackedRect rect, std::uint16_t groupTag);

}  // namespace ocr::grouping
