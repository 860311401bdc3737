// Node operations of the layout passes over the document tree: relinking without refitting, stable
// selection sorts, merging one line into another in reading order, refitting boxes and measures of a
// node's children.
#pragma once

#include <cstdint>

#include "ocrcore/node_tree.h"

namespace ocr {

void MoveCharacterTo(OcrNode* node, OcrNode* parent, OcrNode* prev, OcrNode* next);
void MoveLineTo(OcrNode* node, OcrNode* parent, OcrNode* prev, OcrNode* next);
void H_SortChar(OcrNode* node);
void H_SortLine_LR(OcrNode* node);
void H_SortLine(OcrNode* node);
// Descending by width (right + 1 - left, unsigned); every child's weight is 0 afterwards.
void SortChildrenByWidth(OcrNode* node);
// Descending by height, or with useWidth by the width when it exceeds the height.
void SortChildrenBySize(OcrNode* node, int useWidth);
void SortChildrenByBottomInPage(OcrNode* node, int pageWidth, int pageHeight);
void SortChainByLeft(OcrNode* parent, OcrNode* first);
void InsertLine(OcrNode* src, OcrNode* dst);
void InsertLineTurned(OcrNode* src, OcrNode* dst, int pageWidth, int pageHeight);
int MergeOverlappingNeighbours(OcrNodeList* list, OcrNode* line);
void UpdateLineRange(OcrNode* node, int fromFirst);
void UpdateGroupRange(OcrNode* group);
int MoveAllLines(OcrNodeList* list, OcrNode* src, OcrNode* dst);
int MoveLowLines(OcrNodeList* list, OcrNode* src, OcrNode* dst);
int FoldOverlappingLines(OcrNodeList* list, OcrNode* group);
int MeanChildHeight(const OcrNode* node);
int MaxChildHeight(const OcrNode* node);
int LineCharSize(const OcrNode* line);
int LineFit(const OcrNode* line, float* slope, float* intercept);
int IsSparseMixedBlock(const OcrNode* node);
int HasLargeChildren(const OcrNode* node, std::uint16_t size);
void SetNodeFlags(OcrNode* node, std::uint16_t value);
void SetU16(std::uint16_t* address, std::uint16_t value);
void SetNodeCharSize(OcrNode* node, std::uint16_t value);
void SetNodeOrient(OcrNode* node, std::uint16_t value);

}  // namespace ocr
