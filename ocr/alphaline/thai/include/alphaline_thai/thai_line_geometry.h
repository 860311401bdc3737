// The Thai line's typical character size: the height from the peak of a height histogram (with a second,
// taller peak for lines whose clusters stand above small print), the width from the glyphs of sane size.
#pragma once

#include <cstdint>

#include "alphaline/records.h"

namespace alphaline::thai {

// The index of the largest entry of the k-wide window with the largest sum (the later window on equal
// sums, the first largest entry within it); of the first largest entry when n < k; 0 for n = 0.
int PeakWindowIndex(const std::uint16_t* histogram, int n, int k);
void EstimateCharSize(const ComponentRecord* group, std::uint16_t* W, std::uint16_t* H);

}  // namespace alphaline::thai
