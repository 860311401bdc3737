// Candidate insertion and the reading-order sort of the Chinese build, which the phrase passes rely on:
// codes move together with their distances.
#pragma once

#include "ocrcore/node_tree.h"

namespace ocr {

// Puts `code` at `position` of the node's candidates: a code already among them swaps places (with its
// distance) with the one at `position`; a new code is inserted there (the list grows, up to 10) and takes
// over the distance of the candidate it displaces.
void NodeCandInsert(OcrNode* node, EngineCharCode code, int position);
// Swaps candidates i and j, codes and distances; returns i.
int NodeCandSwap(OcrNode* node, int i, int j);
// Sorts the line's characters by right edge into reading order: descending for horizontal lines read with
// direction 2 or 3 and vertical lines (orientation 1) read with 1 or 2, ascending otherwise.
void LineSortReadingOrder(OcrNodeList* tree, OcrNode* line, int orientation, int readingDirection);

}  // namespace ocr
