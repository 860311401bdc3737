// The phrase entries: the word or phrase printed at a point of an image, written as records of a
// PhraseResultBuffer (x0, y0, x1, y1 in image pixels with rows from the top, the UTF-16 text, 0, 0xFFFF;
// the sequence ends with 0xFFFE; below 8 units of room a record is only its text and 0xFFFF).
#pragma once

#include <cstdint>

#include "ocrcore/binarize.h"
#include "ocrcore/engine_entry.h"
#include "ocrcore/node_tree.h"
#include "ocrcore/ocr_image.h"
#include "ocrcore/ocr_language.h"
#include "ocrcore/recog_records.h"
#include "ocrlayout/da_context.h"

namespace ocr {

// The second coordinate that makes the line search and the word choice tolerant.
inline constexpr std::int32_t kNearPoint = -2;
inline bool IsNearMarker(std::int32_t x2) {
    return (x2 & 0xFFFF) == 0xFFFE;
}

// Returns the used line's height in engine pixels, or -1, -2, -3, -4 and the codes of binarisation, line
// finding and recognition. `rect` (four 32-bit values, may be null) gets the first record's box.
int OcrRecogPhraseAtPoint(int width, int height, int bitsPerPixel, const std::uint8_t* pixels, std::int32_t x,
                          std::int32_t x2, std::int32_t y, int interpolate, OcrModeMask mode,
                          std::uint16_t* out, std::uint32_t capacity, std::int32_t* rect);
int AlphaPhraseAtPoint(OcrNodeList* tree, int lineIndex, std::int32_t x, std::int32_t x2, std::int32_t y,
                       int interpolated, OcrImage image, OcrModeMask mode, std::uint16_t* out,
                       std::uint32_t capacity, std::int32_t* rect);
int CjkPhraseAtPoint(OcrNodeList* tree, int lineIndex, OcrModeMask mode, std::int32_t x, std::int32_t x2,
                     std::int32_t y, OcrImage image, int interpolated, std::uint16_t* out,
                     std::uint32_t capacity, std::int32_t* rect);
int CjkPhraseAtPointChecked(OcrNodeList* tree, int lineIndex, OcrModeMask mode, std::int32_t x,
                            std::int32_t x2, std::int32_t y, OcrImage image, int interpolated,
                            std::uint16_t* out, std::uint32_t capacity, std::int32_t* rect);

// Binarises a clip and finds its lines, choosing double size for small print: 0 image and tree delivered
// (the caller frees both), 1 the print is small (nothing delivered), 2 the picture is too large to try
// (nothing made), -1 no memory or a failing size query, -3 line finding failed, or the fill's code.
int OcrBinarizeAuto(int width, int height, int bitsPerPixel, const std::uint8_t* pixels,
                    BinarizePoint leftTop, BinarizePoint rightBottom, OcrModeMask mode, OcrImage* image,
                    DaContext** tree);

// The text dragged over from (x1, y1) to (x2, y2): one record per line from the first point's line to the
// second's. 0, -1, -2, -3 (no line for the span) or the codes of binarisation and line finding.
int OcrRecogPhraseInSpan(int width, int height, int bitsPerPixel, const std::uint8_t* pixels, std::int32_t x1,
                         std::int32_t y1, std::int32_t x2, std::int32_t y2, int interpolate, OcrModeMask mode,
                         std::uint16_t* out, std::uint32_t capacity);
// Writes up to 512 line indices in tree order; may swap the points so that the first is the start.
int SpanLines(const OcrNodeList* tree, std::uint16_t direction, std::uint32_t language, std::int32_t* x1,
              std::int32_t* y1, std::int32_t* x2, std::int32_t* y2,
              const foundation::tagBITMAPINFOHEADER* header, int* list);
int CjkCharAtPoint(std::uint16_t direction, std::uint32_t language, const OcrNode* line, std::int32_t x,
                   std::int32_t y, const OcrCharResult* records, bool isStart);
int AlphaCharAtPoint(int height, std::uint32_t language, const OcrNode* line, std::int32_t x, int maxGap,
                     const OcrCharResult* records, bool isStart);
int SpanToPhrases(OcrNodeList* tree, const int* list, int count, std::int32_t x1, std::int32_t y1,
                  std::int32_t x2, OcrImage image, int interpolated, std::int32_t y2, OcrModeMask mode,
                  std::uint16_t* out, std::uint32_t capacity);

// Every line inside the clip, one record each: 0 (also with nothing found), -1, -2, -3 or binarisation's
// codes.
int OcrRecogPhrase(int width, int height, int bitsPerPixel, const std::uint8_t* pixels, BinarizePoint leftTop,
                   BinarizePoint rightBottom, int interpolate, OcrModeMask mode, std::uint16_t* out,
                   std::uint32_t capacity);
int RectToPhrases(BinarizePoint origin, OcrNodeList* tree, int interpolated, OcrModeMask mode,
                  std::uint16_t* out, std::uint32_t capacity, OcrImage image);

// The narrowest space of a line's records as the word cutter's gap limit (9999 without a space).
int SpaceGapLimit(const OcrCharResult* records);

// Language ids that the phrase extraction of the language resources handles.
inline bool IsCjkPhraseLanguage(std::uint32_t language) {
    return IsCjkLanguage(language) || language == kOcrThai;
}

}  // namespace ocr
