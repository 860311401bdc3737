// A rule pass after classification for a letter that the cut parted into two pieces, each read as a letter
// of its own: the union of the two pieces read again with the letter model.
#pragma once

#include <cstdint>

#include "alphaline_arabic/arabic_records.h"
#include "alphaline_arabic/letter_classifier.h"

namespace alphaline::arabic {

// Reads one glyph (bottom row first, 0 ink) with the letter model, against the classes a body of `form`
// with marks or without, of that size beside the line's typical glyph size, is matched against; the answer
// of the matcher (the number of candidates, kNotNormalised or kMatchOutOfMemory), `block` filled.
int ClassifyGlyph(ArabicMatcher* matcher, const std::uint8_t* bitmap, int width, int height,
                  std::uint8_t form, bool marks, int typicalWidth, int typicalHeight, std::uint8_t charset,
                  CandidateBlock* block);

// An initial or medial meem without marks whose left neighbour, touching it, is a medial or final lam
// without marks may be the loop and the stem of one tah or zah that the cut parted: the two become one body
// when the union of their glyphs reads tah or zah first and nearer its prototypes than either piece is to
// its own. False when the matcher ran out of memory or a glyph could not be allocated.
bool ReadPartedLetters(ArabicMatcher* matcher, ComponentPool* pool, ComponentRecord* line, LabelMap& labels,
                       int typicalWidth, int typicalHeight, std::uint8_t charset);

}  // namespace alphaline::arabic
