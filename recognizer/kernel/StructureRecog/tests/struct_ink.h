// Point lists for the structure recogniser's tests: strokes of (x, y) pairs in input units.
#pragma once

#include <hwrkernel/hwr_types.h>

#include <cmath>
#include <vector>

namespace structtest {

using Stroke = std::vector<point_type>;

inline std::vector<point_type> points(const std::vector<Stroke>& strokes) {
    std::vector<point_type> out;
    for (const Stroke& s : strokes) {
        out.insert(out.end(), s.begin(), s.end());
        out.push_back({-1, -1});
    }
    out.push_back({-2, -2});
    return out;
}

// A straight stroke from (x0, y0) to (x1, y1) in n steps.
inline Stroke lineN(int x0, int y0, int x1, int y1, int n) {
    Stroke s;
    for (int i = 0; i <= n; ++i)
        s.push_back({static_cast<int16_t>(std::lround(x0 + (x1 - x0) * double(i) / n)),
                     static_cast<int16_t>(std::lround(y0 + (y1 - y0) * double(i) / n))});
    return s;
}

// A straight stroke from (x0, y0) to (x1, y1) with a point every `step` units.
inline Stroke line(int x0, int y0, int x1, int y1, int step = 3) {
    const double len = std::hypot(x1 - x0, y1 - y0);
    const int n = std::max(1, static_cast<int>(len / step));
    Stroke s;
    for (int i = 0; i <= n; ++i)
        s.push_back(
            {static_cast<int16_t>(x0 + (x1 - x0) * i / n), static_cast<int16_t>(y0 + (y1 - y0) * i / n)});
    return s;
}

// An arc of an ellipse round (cx, cy) from angle a0 to a1 (radians, counter-clockwise on screen).
inline Stroke arc(double cx, double cy, double rx, double ry, double a0, double a1, int n = 40) {
    Stroke s;
    for (int i = 0; i <= n; ++i) {
        const double a = a0 + (a1 - a0) * i / n;
        s.push_back({static_cast<int16_t>(std::lround(cx + rx * std::cos(a))),
                     static_cast<int16_t>(std::lround(cy - ry * std::sin(a)))});
    }
    return s;
}

}  // namespace structtest
