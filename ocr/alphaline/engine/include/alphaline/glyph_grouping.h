// Grouping of neighbouring components into one character inside words: by gap, size and recognition of
// the joined image (GroupGlyphsIntoWords), and late by the word list alone (JoinPairsByWordList).
#pragma once

#include <cstdint>

#include "alphaline/records.h"

namespace alphaline {

int GroupGlyphsIntoWords(LineRecognitionContext* context, ComponentRecord* group, ComponentPool* pool, int W,
                         int H, int italic, std::uint8_t charset, std::uint16_t subLanguage);
int JoinPairsByWordList(LineRecognitionContext* context, ComponentRecord* group, ComponentPool* pool, int W,
                        int H, int italic, std::uint8_t charset, std::uint16_t subLanguage);

// The union of two glyphs (box left, top, right, bottom): A's bytes, then B's ink over them. Null when out
// of memory.
std::uint8_t* UnionGlyphBitmap(std::int16_t* box, const std::int16_t* boxA, const std::uint8_t* bitmapA,
                               const std::int16_t* boxB, const std::uint8_t* bitmapB);
// The paper columns between A's right and B's left edges at nearby rows (answered) and at the same row.
int MeasureFacingGap(const ComponentRecord* A, const ComponentRecord* B, int n, int* sameRow);

}  // namespace alphaline
