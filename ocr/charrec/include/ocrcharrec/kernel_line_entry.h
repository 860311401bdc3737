// The line-image kernel's way into line recognition: a direction hint, a trial of two reading directions
// for CJK lines, and the result packed as 16-bit words (left, top, right, bottom, count, codes; 0xFFFF).
#pragma once

#include <cstdint>

#include "ocrcore/engine_entry.h"
#include "ocrcore/node_tree.h"
#include "ocrcore/ocr_image.h"
#include "ocrcore/recog_records.h"

namespace ocr {

// Hints for languages 1 to 4: 33 direction 1, 17 direction 3, 35 and 19 try 0 against 1 or 3, else 0. The
// hint comes back as the direction used.
std::int32_t OcrRecogLineAutoDirection(OcrNodeList* list, OcrNode* line, OcrModeMask mode,
                                       OcrCharResult* results, std::uint32_t capacity, std::uint8_t* hint,
                                       OcrImage page);
std::int32_t OcrRecogTextLine(OcrImage page, OcrNodeList* list, const KernelParams* params,
                              std::uint8_t* hint, int reserved, std::uint16_t* output,
                              std::uint32_t capacity);
// The mean best distance of the characters that are not simple shapes; all ones when there is none.
std::uint32_t OcrLineMeanDistance(std::uint16_t language, const OcrNode* line, std::uint32_t* count);
int IsSimpleShapeChinese(int language, std::uint16_t code);
int IsSimpleShapeJapanese(std::uint16_t code);
int IsSimpleShapeKorean(std::uint16_t code);
void OcrDumpLine(const OcrNode* line, const char* path, const char* title);

}  // namespace ocr
