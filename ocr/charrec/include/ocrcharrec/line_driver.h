// Recognising one line of an analysed page: the line is copied into a group of its own, sent by language
// and charset to the CJK, the alphabetic or the mixed path, post-processed, and turned into character
// records or UTF-16 text. The caller's line is never changed; the copy goes back to the pool.
//
// Entries answer 0 for success, -1 no memory or no list, -2 language resources not loaded, -3 no line,
// -4 recognition or conversion failed, -6 cancelled. The paths and the steps answer 1 or 0.
#pragma once

#include <cstdint>

#include "ocrcore/engine_entry.h"
#include "ocrcore/node_tree.h"
#include "ocrcore/ocr_image.h"
#include "ocrcore/recog_records.h"

namespace ocr {

std::int32_t OcrRecogLineChars(OcrNodeList* list, OcrNode* line, OcrModeMask mode, OcrCharResult* results,
                               std::uint32_t capacity, OcrImage page);
std::int32_t OcrRecogLineText(OcrNodeList* list, OcrNode* line, OcrModeMask mode, std::uint16_t* text,
                              std::uint32_t capacity, OcrImage page);
// The same for the index-th line of the list, with the mode's language resources loaded around the call.
std::int32_t OcrRecogIndexedLineChars(OcrNodeList* list, std::uint32_t index, OcrModeMask mode,
                                      OcrCharResult* results, std::uint32_t capacity, OcrImage page);
std::int32_t OcrRecogIndexedLineText(OcrNodeList* list, std::uint32_t index, OcrModeMask mode,
                                     std::uint16_t* text, std::uint32_t capacity, OcrImage page);

int OcrRecogLineCjk(OcrNodeList* list, const RecogOptions* options, OcrNode* line, std::uint16_t language,
                    OcrImage page);
int OcrRecogLineAlpha(const RecogOptions* options, OcrNodeList* list, OcrNode* line,
                      std::uint16_t charsetFlags, OcrImage page);
// The line recognised on a copy by the path of the options and post-processed; the caller returns the
// copy's group to the pool. Null when the copy or the path failed (nothing is then left in the pool).
OcrNode* OcrRecognizeLineCopy(OcrNodeList* list, OcrNode* line, const RecogOptions* options, OcrImage page);
// A new group at the head of the list holding a copy of the line; null when the pool runs out.
OcrNode* OcrCloneLine(OcrNodeList* list, OcrNode* line);

// The script word of output codes: the Chinese script to convert through, 0 outside Chinese.
int OcrOutputScript(const RecogOptions* options);
// Sorts the line right to left when its reading direction runs that way.
void OcrSortReadingOrder(OcrNode* line, const RecogOptions* options);
int OcrLineToCharResults(OcrNode* line, OcrImage page, const RecogOptions* options, OcrCharResult* results,
                         std::uint32_t capacity);
int OcrLineToByteString(OcrNode* line, const RecogOptions* options, std::uint8_t* bytes,
                        std::uint32_t capacity);

// The cut rotation of the alphabetic path for a line's orientation and the reading direction.
int OcrAlphaCutRotation(int orientation, int readingDirection);
void OcrAlphaResultToNodes(OcrImage page, const RecogOptions* options, OcrNodeList* list, OcrNode* line,
                           const std::uint8_t* result);
int OcrAlphaResultToBytes(const std::uint8_t* result, std::uint8_t* bytes, std::uint32_t capacity);
int OcrAlphaResultToCharResults(const std::uint8_t* result, OcrImage page, const RecogOptions* options,
                                OcrNode* line, OcrCharResult* results, std::uint32_t capacity);

// The end record of a result array.
inline constexpr OcrCharResult kEndRecord{-1, -1, -1, -1, 0, {}};

// Mixed CJK and Latin lines.
int OcrRecogLineMixed(OcrNodeList* list, const RecogOptions* options, OcrNode* line, OcrImage page);

// Steps of the post-processing passes that the driver runs itself.
void OcrPostProcessLine(OcrImage page, const RecogOptions* options, OcrNodeList* list, OcrNode* line);
void OcrMergeLetterPairs(OcrNodeList* list, OcrNode* line, int readingDirection, int orientation);

// Right-to-left lines.
int NodeReverseChildren(OcrNode* node);
int ArabicRereadLatinWords(OcrNode* line, OcrImage page, OcrNodeList* list, int reserved,
                           const RecogOptions* options, int flag);
int MirrorBrackets(OcrNode* line);
int ReorderRtlLine(OcrNode* line);
// Reverses the siblings from runStart to runEnd and links them back between before and after.
void NodeReverseRun(OcrNode* parent, OcrNode* runEnd, OcrNode* runStart, OcrNode* before, OcrNode* after);
// Puts each line of B's first group in place of the characters of A's first line that it covers.
int NodeSpliceLines(OcrNodeList* a, OcrNodeList* b);

}  // namespace ocr
