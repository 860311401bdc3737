// The text row a Thai line image really holds: the line is cut into column slices, each slice's ink
// profile gives bands of text, the bands are chained into rows, and what lies off the chosen row (parts of
// the lines above and below reaching into the image) is removed.
#pragma once

#include <cstdint>

#include "alphaline/records.h"

namespace alphaline::thai {

// The mean height of a record's members at least 5 high (1 without any), then of those strictly between
// half and three times that mean (the first mean without any).
void MeanComponentHeight(const ComponentRecord* row, std::uint16_t* mean);

// Pass 0 before the components are cut and merged, pass 1 after. False, with nothing removed, when no band
// of text is found or the work records cannot be had.
bool SliceLineZones(ComponentPool* pool, ComponentRecord* line, int pass, int H);

}  // namespace alphaline::thai
