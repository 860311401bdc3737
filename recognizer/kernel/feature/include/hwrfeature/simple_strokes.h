// Characters of one to three strokes: per-stroke measures and, for one and two strokes, fixed geometric
// rules that offer punctuation, digits and simple letters directly.
#pragma once

#include <hwrfeature/feature_work.h>

namespace hwr {

void process_123_stroke(FeatureWork& fw, const point_type* points, int minX, int maxX, int minY, int maxY);

}  // namespace hwr
