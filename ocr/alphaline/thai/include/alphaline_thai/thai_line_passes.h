// The Thai line pipeline's own small passes: noise removal before classification and the italic test.
#pragma once

#include <cstdint>

#include "alphaline/records.h"

namespace alphaline::thai {

// Rules and underlines (2 x height < mean, width > 5 x height and > 3 x mean) go when the mean height of
// the components at least 3 x 3 is 21 or more; specks at most 4 x 4 go when 201 or more remain. `count`
// gets the number left.
void RemoveNoiseComponents(ComponentPool* pool, ComponentRecord* group, std::uint32_t* count);
// 1 when the line slants: the contour slant of its confidently read upright-stroke glyphs (or of every
// glyph when none is).
int DetectItalicLine(const ComponentRecord* group);

}  // namespace alphaline::thai
