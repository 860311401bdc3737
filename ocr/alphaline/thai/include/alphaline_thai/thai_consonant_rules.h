// The shapes that tell look-alike Thai consonants apart: a curl or a notched head, a loop at the foot of
// a stem, an ascender, a tail. Each rule looks at the one piece of a labelled glyph that carries the
// consonant and answers with the consonant it sees, or 0 to keep the class (also when a probe runs out of
// memory).
#pragma once

#include <cstdint>

#include "alphaline_thai/thai_glyph_measures.h"

namespace alphaline::thai {

// U+0E04, U+0E14, U+0E15: a curl inside the body (U+0E14) or a notch in the head (U+0E15).
std::uint16_t ResolveKhoDoTo(const std::uint16_t* labels, const ComponentRecord* component,
                             const GlyphPiece& piece, std::uint16_t code);
// U+0E19, U+0E1A, U+0E1B, U+0E21 (and U+0E22): where the loops at the foot of the stems lie.
std::uint16_t ResolveNoBoPoMo(const std::uint16_t* labels, const ComponentRecord* component,
                              const GlyphPiece& piece, std::uint16_t code);
// U+0E1C..U+0E1F: the ascender twin, or U+0E17 for a looped head without the double notch.
std::uint16_t ResolvePhoFo(const std::uint16_t* labels, const ComponentRecord* component,
                           const GlyphPiece& piece, std::uint16_t code);
// U+0E16, U+0E20: the side of the lower loop's tallest stroke, U+0E25 for a stepped left edge, U+0E01
// for a foot no wider than the stem.
std::uint16_t ResolveThoPho(const std::uint16_t* labels, const ComponentRecord* component,
                            const GlyphPiece& piece, std::uint16_t code);
// U+0E17, U+0E2B: a second loop in the upper right.
std::uint16_t ResolveThoHo(const std::uint16_t* labels, const ComponentRecord* component,
                           const GlyphPiece& piece);
// U+0E23, U+0E27: a stepped right edge, or a bulging left edge low down.
std::uint16_t ResolveRoWo(const std::uint16_t* labels, const ComponentRecord* component,
                          const GlyphPiece& piece);
// U+0E25 read as U+0E2A: the dip of the head right of the middle.
std::uint16_t ResolveLoSo(const std::uint16_t* labels, const ComponentRecord* component,
                          const GlyphPiece& piece);
// U+0E0A, U+0E0B: a notch high in the head's left half.
std::uint16_t ResolveChoSo(const std::uint16_t* labels, const ComponentRecord* component,
                           const GlyphPiece& piece);
// U+0E08 read as U+0E2D: a tall stroke to the left of the loop.
std::uint16_t ResolveChoChan(const std::uint16_t* labels, const ComponentRecord* component,
                             const GlyphPiece& piece);
// U+0E43 read as U+0E44: no loop in the upper half and a head that rises twice.
std::uint16_t ResolveSaraAi(const std::uint16_t* labels, const ComponentRecord* component,
                            const GlyphPiece& piece);

// The rule of a consonant code, or 0 when the code has none; U+0E43 is taken only with `withSaraAi` (a
// class of that one code).
std::uint16_t ConsonantShapeRule(const std::uint16_t* labels, const ComponentRecord* component,
                                 const GlyphPiece& piece, std::uint16_t code, bool withSaraAi);

}  // namespace alphaline::thai
