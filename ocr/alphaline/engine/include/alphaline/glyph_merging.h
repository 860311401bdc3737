// The context pass over classified glyphs: candidates re-ranked by what the neighbours are, the
// punctuation rules, and joins of pieces that read better as one glyph; and the repair of address
// punctuation near the end of the line's passes.
#pragma once

#include <cstdint>

#include "alphaline/records.h"

namespace alphaline {

void MergeBrokenGlyphs(LineRecognitionContext* context, ComponentPool* pool, ComponentRecord* group,
                       const std::uint8_t* classType, int H, int W, int italic);

struct ContextTypes {
    std::uint8_t left = 0, right = 0;
    bool bothEmpty = false, leftSkipped = false, rightSkipped = false;
};
ContextTypes NeighbourContextTypes(const LineRecognitionContext* context, const ComponentRecord* component);

bool MergeGlyphPair(LineRecognitionContext* context, ComponentPool* pool, ComponentRecord* A,
                    ComponentRecord* B, int H, int W, const std::uint16_t* list, int n, bool close,
                    bool mustBeF, int italic);
bool PromoteIfClose(ComponentRecord* c, std::uint16_t classNumber, std::uint32_t factor);
bool PromoteIfPresent(ComponentRecord* c, std::uint16_t classNumber);
// Gives a glyph class x as its best reading: promoted when among its candidates, else planted in the last
// entry with distance 1 and promoted from there.
void SetClassOnTop(ComponentRecord* c, std::uint16_t classNumber);
// Slant per mille of a glyph's inner ink (positive: leaning right) and its count of up-right contacts.
int MeasureGlyphSlant(const std::uint8_t* bitmap, int width, int height, int* upRight);

// The rules among stroke glyphs and look-alikes, and the joins a stroke starts (the caller sees a join by
// the glyph's changed width). `wanted` is the context's type (1 letter, 8 digit, 0 none).
void ApplyStrokeGlyphRules(LineRecognitionContext* context, ComponentPool* pool, ComponentRecord* component,
                           std::uint8_t wanted, std::uint16_t zone, std::uint8_t L, std::uint8_t R, int H,
                           int W, int italic, bool leftSkipped);

void FixAddressPunctuation(const LineRecognitionContext* context, ComponentRecord* group, ComponentPool* pool,
                           int W);

}  // namespace alphaline
