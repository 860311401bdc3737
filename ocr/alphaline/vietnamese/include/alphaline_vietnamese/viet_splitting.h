// The Vietnamese touching-character splitting: the engine's two splitting passes with the build's cut
// fragments, choices and refusals, and the word check of a cut's two pieces against the word list.
#pragma once

#include <cstdint>

#include "alphaline/glyph_splitting.h"
#include "alphaline/records.h"
#include "ocrcore/ocr_image.h"

namespace alphaline::vietnamese {

const SplitRules& VietSplitRules();

// The first pass over the line's members (space entries and joined records passed over): a component wide
// for one character, or reading poorly for its width beside a thin joint, is cut where its pieces read
// better. `firstPass` is the first of the pipeline's three calls. The line's class mask table and mask are
// those of the context.
void SplitTouchingGlyphs(LineRecognitionContext* context, ComponentPool* pool, const ocr::OcrImage& image,
                         bool firstPass);
// The late pass, once words can be looked up; true when a component was split.
bool SplitGlyphsSecondPass(LineRecognitionContext* context, ComponentRecord* group, ComponentPool* pool,
                           int W, int H, const ocr::OcrImage& image, const std::uint8_t* classType);

// The word around `component` (up to space entries and punctuation, at most 21 codes lower-cased) with the
// component's code written `slotWidth` times at its place: `slot` its place, `count` the records taken
// (0 with no record). Returns the text's length.
int CollectWordCodes(const ComponentRecord* component, std::uint16_t* text, int* slot, int* count,
                     int slotWidth);
// The pieces' lower-cased codes written into `text` from `slot` on: when the text is then a listed word
// (and no piece reads a digit or punctuation), every piece distance becomes five sixths of itself and the
// answer is 1, else 0.
int ConfirmPiecesByLexicon(std::uint16_t* distances, const std::uint16_t* classes, int pieces,
                           std::uint16_t* text, int slot);

}  // namespace alphaline::vietnamese
