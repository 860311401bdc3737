// Drawing shared by the memo windows: rounded rectangles as paths.
#pragma once

#include "platform/bezier_path.h"

namespace memoapp {

// A rectangle with rounded corners of `radius` (cut to half the shorter side), the arcs as short segments,
// starting at the middle of the left edge.
platform::BezierPath roundedRectPath(platform::Rect r, double radius);

}  // namespace memoapp
