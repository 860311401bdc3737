// Line rectangles from a caller's character records: the boxes and codes another recogniser found, line by
// line, are built into a grouping tree, cleaned (wrapped lines split, duplicates, space runs and placeholder
// boxes dropped), joined and selected by the grouping's line-rectangle operation; the characters of the kept
// line come back as 5-unit records (code, x0, y0, x1, y1) in the caller's frame.
//
// Caller records, 16-bit units with rows from the top: a line box (x0, y0, x1, y1), then character records
// (x0, y0, x1, y1, code), 0xFFFF after a line's characters, then the next line box or 0xFFFE at the end.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ocrcore/engine_entry.h"
#include "ocrcore/glimmet_process.h"
#include "ocrcore/node_tree.h"

namespace ocr {

// 0 on success, else the status of LineRectsFromCharRecords (or -100 without pixels, -102 for option word 0);
// `records` holds `recordUnits` units and nothing past them is read. On failure only the ending 0 is written.
std::int32_t OcrExtractLineRects(int width, int height, int bitCount, const std::uint8_t* pixels,
                                 OcrModeMask mode, std::uint32_t flow, int familyFlag,
                                 const std::uint16_t* records, std::size_t recordUnits, std::uint16_t* out,
                                 std::uint32_t capacity);
// 1 on success, else 0xE100, 0xE105, 0xEC01 or 0xE002.
std::int32_t LineRectsFromCharRecords(const void* image, const KernelParams* params, bool familyFlag,
                                      const std::uint16_t* records, std::size_t recordUnits,
                                      KernelLineOutput* output);

int SplitLinesAtReturns(OcrNodeList* list);
void DropDuplicateLines(OcrNodeList* list);
void MergeSpaceRuns(OcrNodeList* list);
void DropFlatLines(OcrNodeList* list, int height);
void RelinkNode(OcrNode* node, OcrNode* newParent, OcrNode* prev, OcrNode* next);

}  // namespace ocr
