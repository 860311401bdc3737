// Ligatures the classifier reads as one letter: an fi ligature, or an f and an i that touch, read as h (or,
// in an italic face, as f).
#pragma once

#include <cstdint>

#include "alphaline/records.h"

namespace alphaline::we {

// Over the group node's components, on character codes: a glyph read h or f that shows two stems in its lower
// half and, over its right stem and apart from it, ink well above the stem's top (the i's dot, or the f's
// hook reaching over the i) is cut into f and i at the right stem's left edge, without the word list.
// `lines` are the line's zone lines; `italic` shears the stems' columns by the italic slant.
void SpellFiLigatures(ComponentRecord* group, ComponentPool* pool, const ZoneLines& lines,
                      std::uint8_t italic);

// Whether glyph `g` (read h or f) draws f and i, as above; `cut` (when given) is the column, from the glyph's
// left edge, where the i begins.
bool DrawsFiLigature(const ComponentRecord* g, const ZoneLines& lines, std::uint8_t italic,
                     int* cut = nullptr);

}  // namespace alphaline::we
