// Rounded rectangles.
#include "memoapp/drawing.h"

#include <algorithm>
#include <cmath>

namespace memoapp {

platform::BezierPath roundedRectPath(platform::Rect r, double radius) {
    platform::BezierPath path;
    radius = std::max(0.0, std::min({radius, r.width() / 2, r.height() / 2}));
    const int steps = 8;
    // Corner centres and the angle each arc starts at, going round from the lower left.
    const struct {
        double cx, cy, from;
    } corners[] = {{r.minX() + radius, r.minY() + radius, M_PI},
                   {r.maxX() - radius, r.minY() + radius, 1.5 * M_PI},
                   {r.maxX() - radius, r.maxY() - radius, 0},
                   {r.minX() + radius, r.maxY() - radius, 0.5 * M_PI}};
    path.moveTo({r.minX(), r.minY() + r.height() / 2});
    for (const auto& c : corners)
        for (int i = 0; i <= steps; ++i) {
            double a = c.from + (M_PI / 2) * i / steps;
            path.lineTo({c.cx + radius * std::cos(a), c.cy + radius * std::sin(a)});
        }
    path.close();
    return path;
}

}  // namespace memoapp
