// The Vietnamese line's own filters of its components: stray marks above or below the text (sparing the
// dot below a letter), specks on the bottom edge, components outside the line's band of text, and short
// hyphens that stand where a space was.
#pragma once

#include <cstdint>

#include "alphaline/records.h"

namespace alphaline::vietnamese {

// Strip by strip across the line, a band of small components below (or above) the text, separated from it
// by more than `D / 2` (`D`) rows, is removed; a dot right under the letter before it stays, and with
// `lookPastMarkAbove` also one whose letter comes before a mark above it (an i's dot, a circumflex), a dot a
// pixel off square, and a dot under the narrow stem of an i. False when the strips or the row profile cannot
// be allocated (nothing is removed).
bool RemoveOffLineMarks(ComponentPool* pool, ComponentRecord* group, int D, bool lookPastMarkAbove = true);
// A small dot (square within a pixel) close under the letter before it (or before the mark above it) joins
// that letter, its pixels relabelled in `labels` (`imageWidth` u16 a row): the build's classes hold the
// letter with its dot below as one glyph, however far under the letter a face sets the dot. H: the character
// height.
void JoinDotsBelow(ComponentPool* pool, ComponentRecord* group, std::uint16_t* labels, int imageWidth, int H);
// A tone set beside the mark above a letter (the grave left of a circumflex) joins that letter, its pixels
// relabelled in `labels`: the letter has taken in a mark, the tone stands in its upper half over its
// columns, as high as the letter or higher, narrower than half the letter and lower than a third of H (the
// character height). The stacked-pair test leaves such a tone apart, and at the line's top the small-piece
// clean-up drops it.
void JoinTonesBesideMarks(ComponentPool* pool, ComponentRecord* group, std::uint16_t* labels, int imageWidth,
                          int H);
// Removes the members that stand on row 0 and end below a third of the line's height.
void DropBottomEdgeSpecks(ComponentPool* pool, ComponentRecord* group);
// On a line of 30 rows or more with 5 members or more: the rows the members' bottoms (tops) gather at, in
// tenths of the line's height; members wholly below (above) that band are removed when it holds more than
// half of them. `count` is set to the number of members first.
void DropComponentsBelowBaseline(ComponentPool* pool, ComponentRecord* group, std::uint32_t* count);
void DropComponentsAboveTopLine(ComponentPool* pool, ComponentRecord* group, std::uint32_t* count);
// A hyphen narrower than a third of the mean member width becomes a space entry between its neighbours, or
// is removed when it opens the line or follows a space.
void NarrowHyphensToSpaces(ComponentPool* pool, ComponentRecord* group);

}  // namespace alphaline::vietnamese
