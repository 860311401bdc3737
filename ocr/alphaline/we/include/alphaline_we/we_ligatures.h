// Ligatures the classifier reads as one letter: an fi ligature, or an f and an i that touch, read as h (or,
// in an italic face, as f); and an f joined at its crossbar to an f, l or i, read as a capital H or A, as å
// or as h.
#pragma once

#include <cstdint>

#include "alphaline/records.h"

namespace alphaline::we {

// Over the group node's components, on character codes: a glyph read h or f that shows two stems in its lower
// half and, over its right stem and apart from it, ink well above the stem's top (the i's dot, or the f's
// hook reaching over the i) is cut into f and i at the right stem's left edge, without the word list. A glyph
// read H, A, å or h that draws a joined f (below) is cut at the same column into f and its second letter,
// unless the glyph before it is read as a capital and the glyph after it not as a small letter (a word in
// capitals). `lines` are the line's zone lines; `italic` shears the stems' columns by the italic slant.
void SpellFiLigatures(ComponentRecord* group, ComponentPool* pool, const ZoneLines& lines,
                      std::uint8_t italic);

// Whether glyph `g` (read h or f) draws f and i, as above; `cut` (when given) is the column, from the glyph's
// left edge, where the i begins.
bool DrawsFiLigature(const ComponentRecord* g, const ZoneLines& lines, std::uint8_t italic,
                     int* cut = nullptr);

// Whether glyph `g` (read H, A, å or h) draws an f joined to the next letter: two stems in its lower half,
// its top at an ascender's height (130-175 % of the x-height), and around the x-line a crossbar reaching left
// of the left stem, where an H has nothing. `second` is that letter: i when the right stem stops below a dot,
// f when it hooks right at its top, else l. A glyph read h or å needs a second letter f or l (an å's ring
// stands over its stem as a dot), and read h the right stem rising unbroken to 1.2 x-heights (an h's ends at
// the x-line). `cut` is the column, from the glyph's left edge, where it begins.
bool DrawsJoinedF(const ComponentRecord* g, const ZoneLines& lines, std::uint8_t italic, int* cut,
                  std::uint16_t* second);

}  // namespace alphaline::we
