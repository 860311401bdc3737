// Character normalisation: the 64 x 64 piecewise-linear form around the character's weighted centre
// (normPoints) and the aspect-preserving 80 x 120 form from which stroke attributes are computed.
#pragma once

#include <hwrfeature/feature_work.h>

namespace hwr {

// 0 when features can be computed; 1 for a degenerate character (too small, or no extent in x or y),
// for which only the simple-stroke candidates apply.
int16_t normalize_point(FeatureWork& fw);

// Normalises a point list in place into a width x height box; returns the entries written.
int LinearNormalization(point_type* points, int width, int height);

// Writes the linear ramp from `from` to `to` into bytes[start] .. bytes[end].
void balance_xy(uint8_t* bytes, int start, int end, int from, int to);

}  // namespace hwr
