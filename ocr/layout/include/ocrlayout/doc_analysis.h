// Document analysis of a binarised page: the driver `DaAnalysis_Conn`, the line-finding entry
// `GetLine_Skew` with its two roads (the CJK line finder for analysis codes 1-4, the skew path for every
// other code), the line-box finishing step, the grouping of lines and the result record.
#pragma once

#include <cstdint>

#include "ocrcore/node_tree.h"
#include "ocrcore/ocr_image.h"
#include "ocrlayout/da_context.h"

namespace ocr {

// Direction values of line finding: 0 automatic, 16 horizontal text, 32 vertical text (Korean adds 1).
inline constexpr std::uint16_t kDirectionAuto = 0;
inline constexpr std::uint16_t kDirectionHorizontal = 16;
inline constexpr std::uint16_t kDirectionVertical = 32;
inline constexpr std::int32_t kMaxLineBoxes = 512;
inline constexpr std::int16_t kArabicCode = 28;

// A line box handed to callers: inclusive edges, rows counted from the top of the page.
struct LineBox {
    std::int32_t left;
    std::int32_t top;
    std::int32_t right;
    std::int32_t bottom;
};
static_assert(sizeof(LineBox) == 16);

struct DaBlockEntry {
    std::uint32_t flags;  // 0 horizontal, 0x100001 vertical
    std::uint16_t zero;
    std::int16_t left;
    std::int16_t top;
    std::int16_t right;
    std::int16_t bottom;
    std::int16_t firstMask;
    std::int16_t endMask;
    std::uint16_t charSize;
};
static_assert(sizeof(DaBlockEntry) == 20);

struct DaMaskRect {
    std::int16_t left;
    std::int16_t top;
    std::int16_t right;
    std::int16_t bottom;
    std::uint16_t kind;  // 0 erase, 1 keep
};
static_assert(sizeof(DaMaskRect) == 10);

struct DaResult {
    std::uint16_t blockCount;
    DaBlockEntry* blocks;
    DaMaskRect* masks;
};
static_assert(sizeof(DaResult) == 24);

// The whole analysis: 0, -6 cancelled, -12 not 1 bit per pixel, -2 no memory or a later step failed, -3
// line finding failed (and -6 when either line-finding call saw a cancel). Writes one banner line to stdout.
int DaAnalysis_Conn(OcrImage image, DaResult* result, std::uint16_t orientation, std::int16_t code);
void DaResultFree(DaResult* result);

// With a null context answers the size of a DaContext; otherwise builds the layout tree in `context` and
// fills `lineBoxes`. Returns 0, -6 (cancelled) or the line finder's negative code.
std::int32_t GetLine_Skew(OcrImage image, DaContext* context, std::uint16_t direction,
                          std::int32_t* lineBoxCount, LineBox* lineBoxes, std::int32_t maxBoxes,
                          std::uint16_t code);
// Line finding of the skew path (codes other than 1-4).
std::int32_t SkewFindLines(OcrImage image, DaContext* context, std::uint16_t code, std::int32_t* lineBoxCount,
                           LineBox* lineBoxes, std::int32_t maxBoxes);
// Line finding for the CJK codes; direction as GetLine_Skew hands it on (Korean with bit 0 set).
std::int32_t GetLineByMode(OcrImage image, DaContext* context, std::uint32_t direction,
                           std::int32_t* lineBoxCount, LineBox* lineBoxes, std::int32_t maxBoxes);

// Puts the first group's lines into reading order within row bands and writes up to `lineBoxCount` boxes
// (rows from the top). Returns -1 without a tree or first group, else 0.
int FinishLineBoxes(OcrNodeList* tree, std::uint16_t direction, std::int32_t lineBoxCount, LineBox* lineBoxes,
                    int pageHeight, int pageWidth, bool leftToRight);

// White-first palettes of a 1-bit image are rewritten in place so that a clear bit is ink.
void NormalizeBinaryPalette(OcrImage image);

// Grouping of the lines of the first group into text blocks: 0, -2 (no tree, no group could be made), -3
// (no lines, no usable line size).
int GetGroup(OcrNodeList* tree, std::uint16_t direction, std::int16_t code, OcrImage image);
int GetGroupPasses(OcrNodeList* tree, std::uint16_t direction, std::int16_t code, int sizeX, int sizeY,
                   OcrImage image);
int GetLayout(OcrNodeList* tree, std::int16_t code, OcrImage image);
int DaCopyData(OcrNodeList* tree, DaResult* result, OcrImage image);

// Turns a line and its characters into the other frame and flips their `orient`.
void TurnLine(OcrNode* line, OcrImage image);

}  // namespace ocr
