// Joins and splits of strokes for the model lists' stroke counts.
#include "stroke_count.h"

#include "hwrdata/plotter_paths.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace structgen {

using hwrdata::Point;
using hwrdata::Stroke;
using hwrdata::Strokes;

namespace {

double distance(const Point& a, const Point& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

double turnAt(const Stroke& s, size_t i, size_t w) {
    const Point &a = s[i - w], &b = s[i], &c = s[i + w];
    const double a1 = std::atan2(b.y - a.y, b.x - a.x), a2 = std::atan2(c.y - b.y, c.x - b.x);
    double d = std::fabs(a1 - a2);
    if (d > M_PI) d = 2 * M_PI - d;
    return d;
}

// Splits the stroke with the longest path at its sharpest turn (its middle when it has no turn).
void splitLongest(Strokes& s) {
    size_t which = 0;
    double longest = -1;
    for (size_t i = 0; i < s.size(); ++i) {
        double len = 0;
        for (size_t k = 1; k < s[i].size(); ++k)
            len += distance(s[i][k - 1], s[i][k]);
        if (s[i].size() >= 2 && len > longest) longest = len, which = i;
    }
    Stroke& st = s[which];
    if (st.size() < 2) {
        s.push_back(st);
        return;
    }
    if (st.size() < 4) st = hwrdata::resampleByLength(st, std::max(longest / 8, 1.0));
    size_t cut = st.size() / 2;
    double sharpest = 0.6;
    const size_t w = std::max<size_t>(1, st.size() / 12);
    for (size_t i = w + 1; i + w + 1 < st.size(); ++i) {
        const double t = turnAt(st, i, w);
        if (t > sharpest) sharpest = t, cut = i;
    }
    cut = std::clamp<size_t>(cut, 1, st.size() - 1);
    Stroke tail(st.begin() + static_cast<long>(cut), st.end());
    st.resize(cut + 1);
    s.insert(s.begin() + static_cast<long>(which) + 1, tail);
}

// Joins the stroke whose end lies closest to the next stroke's start with that stroke: the pen keeps
// to the writing order and direction, going on from where it is to where the next stroke begins.
void joinClosest(Strokes& s) {
    size_t best = 0;
    double gap = std::numeric_limits<double>::max();
    for (size_t i = 0; i + 1 < s.size(); ++i) {
        if (s[i].empty() || s[i + 1].empty()) {
            best = i, gap = 0;
            break;
        }
        const double g = distance(s[i].back(), s[i + 1].front());
        if (g < gap) gap = g, best = i;
    }
    Stroke& a = s[best];
    const Stroke& b = s[best + 1];
    a.insert(a.end(), b.begin() + (!a.empty() && !b.empty() && a.back() == b.front() ? 1 : 0), b.end());
    s.erase(s.begin() + static_cast<long>(best) + 1);
}

}  // namespace

Strokes withStrokeCount(Strokes strokes, int n) {
    if (strokes.empty() || n < 1) return strokes;
    while (static_cast<int>(strokes.size()) > n)
        joinClosest(strokes);
    for (int guard = 0; static_cast<int>(strokes.size()) < n && guard < 16; ++guard)
        splitLongest(strokes);
    return strokes;
}

}  // namespace structgen
