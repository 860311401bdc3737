// CJK lines that may hold Latin words: the CJK reading and a Latin reading of the same line, merged where
// the Latin reading is the more confident.
#pragma once

#include <cstdint>

#include "ocrcore/node_tree.h"
#include "ocrcore/recog_records.h"

namespace ocr {

// Both merges rewrite the CJK group's line in place.
void OcrMergeLatinHorizontal(OcrNodeList* list, OcrNode* cjkGroup, OcrNode* latinGroup,
                             const RecogOptions* options);
void OcrMergeLatinVertical(OcrNodeList* list, OcrNode* cjkGroup, OcrNode* latinGroup,
                           const RecogOptions* options);
// Capital height and x-height of a Latin reading.
void LatinLineMetrics(const OcrNode* line, std::int32_t* capitalHeight, std::int32_t* xHeight);
// Mean width and height of the line's confident, roughly square double-byte characters; 0 and 0 without.
void CjkMeanCellSize(const OcrNode* line, std::int32_t* width, std::int32_t* height);
// 2 kana-like Shift-JIS codes, 3 other double-byte codes, 0 single bytes, -1 for 0.
int JapaneseCodeClass(std::uint16_t code);

}  // namespace ocr
