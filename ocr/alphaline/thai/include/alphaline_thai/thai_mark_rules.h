// The shapes that tell look-alike Thai upper vowels and tone marks apart: the ticks on top of an upper
// vowel, a closed loop at its end, the height, notches and loops of a tone mark. Each rule looks at the
// piece of a labelled glyph that carries the mark and answers with the mark it sees, or 0 (also when a
// probe runs out of memory).
#pragma once

#include <cstdint>

#include "alphaline_thai/thai_glyph_measures.h"

namespace alphaline::thai {

// U+0E34..U+0E37 by the ticks and the loop of the vowel's top edge; U+0E47 and U+0E4C for the look-alikes.
std::uint16_t ResolveUpperVowel(const std::uint16_t* labels, const ComponentRecord* component,
                                const GlyphPiece& piece);
// U+0E31 and U+0E48..U+0E4D by the mark's proportions, loops and notches; `mark` is the class's reading.
std::uint16_t ResolveUpperMark(const std::uint16_t* labels, const ComponentRecord* component,
                               const GlyphPiece& piece, std::uint16_t mark);
// Whether the mark's left edge steps in under its head by more than 2 columns and stays there: mai tho's,
// which a loopless face draws as a head over a bar.
bool HasMaiThoStep(const std::uint16_t* labels, const ComponentRecord* component, const GlyphPiece& piece);
// U+0E35, U+0E36 or U+0E37 for an upper vowel fused with a U+0E48 above it into one piece.
std::uint16_t ResolveSaraUeeWithMaiEk(const std::uint16_t* labels, const ComponentRecord* component,
                                      const GlyphPiece& piece);
// A lower piece read as U+0E39: U+0E39 when its right part reaches low, else U+0E0D (the foot of yo ying).
// The cluster drivers do not call it: their flags mark upper vowels and tone marks only.
std::uint16_t ResolveSaraUu(const std::uint16_t* labels, const ComponentRecord* component,
                            const GlyphPiece& piece);

}  // namespace alphaline::thai
