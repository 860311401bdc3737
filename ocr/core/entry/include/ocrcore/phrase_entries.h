// The phrase entries: the word or phrase printed at a point of an image, written as records of a
// PhraseResultBuffer (x0, y0, x1, y1 in image pixels with rows from the top, the UTF-16 text, 0, 0xFFFF;
// the sequence ends with 0xFFFE; below 8 units of room a record is only its text and 0xFFFF).
#pragma once

#include <cstdint>

#include "ocrcore/engine_entry.h"
#include "ocrcore/node_tree.h"
#include "ocrcore/ocr_image.h"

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

// Language ids that the phrase extraction of the language resources handles.
inline bool IsCjkPhraseLanguage(std::uint32_t language) {
    return (language >= 1 && language <= 4) || language == 32;
}

}  // namespace ocr
