// Ink as the application hands it to the recogniser: a stroke is an ordered list of points in writing-area
// units (doubles, y growing downwards), and a list of strokes is the ink of one request.
#pragma once

#include <vector>

namespace recognizer {

struct StrokePoint {
    double x = 0;
    double y = 0;
    bool operator==(const StrokePoint&) const = default;
};

using Stroke = std::vector<StrokePoint>;
using StrokeList = std::vector<Stroke>;

}  // namespace recognizer
