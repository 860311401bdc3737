// What the two merges of mixed lines share.
#pragma once

#include "ocrcore/node_tree.h"

namespace ocr {

// The CJK and the Latin reading's lines; false unless both groups hold a line with characters.
bool MergeReadingLines(OcrNode* cjkGroup, OcrNode* latinGroup, OcrNode** cjkLine, OcrNode** latinLine);
// A copy of a Latin character (box, candidates, attribute) at the head of the CJK line; null when the pool
// is used up.
OcrNode* InsertLatinCopy(OcrNodeList* list, OcrNode* cjkLine, const OcrNode* latin);

}  // namespace ocr
