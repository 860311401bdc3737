// Small builders of point lists and pages for the document analysis tests.
#pragma once

#include <cmath>
#include <memory>
#include <vector>

#include "docanalysis/analysis_page.h"

namespace docan_test {

namespace a = hwr::plain;
using Points = std::vector<point_type>;

// Points every `step` units along the polyline through `corners`, the last corner included.
inline Points Polyline(const std::vector<point_type>& corners, double step = 10) {
    Points out{corners.front()};
    for (size_t i = 1; i < corners.size(); ++i) {
        const point_type p = corners[i - 1], q = corners[i];
        const double len = std::hypot(q.x - p.x, q.y - p.y);
        const int n = std::max(1, static_cast<int>(len / step));
        for (int k = 1; k <= n; ++k)
            out.push_back(point_type{static_cast<int16_t>(p.x + (q.x - p.x) * k / n),
                                     static_cast<int16_t>(p.y + (q.y - p.y) * k / n)});
    }
    return out;
}

// A page of one stroke (its points and end mark in page->current-sized buffers) with the given ink extents.
struct OneStrokePage {
    std::unique_ptr<a::AnalysisPage> page = std::make_unique<a::AnalysisPage>();
    Points points;  // the stroke and its (-1,0) end mark
    int32_t end = 0;

    explicit OneStrokePage(Points stroke, int32_t inkW = 1000, int32_t inkH = 1000)
        : points(std::move(stroke)) {
        points.push_back(point_type{-1, 0});
        end = static_cast<int32_t>(points.size());
        page->points = points.data();
        page->strokeEnd = &end;
        page->strokeCount = 1;
        page->ink[0] = page->ink[1] = 0;
        page->ink[2] = inkW;
        page->ink[3] = inkH;
    }
    int n() const { return static_cast<int>(points.size()); }
};

}  // namespace docan_test
