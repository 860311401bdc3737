// Test helpers of page and line recognition: point lists built from strokes, and a plain-build handle over
// the fixture data file set up for a type.
#pragma once

#include <vector>

#include "kernel_fixture.h"
#include "segment.h"

namespace hwrtest {

namespace p = hwr::plain;
using hwr::bList;
using hwr::bListNode;
using hwr::TreeRect;

using Stroke = std::vector<point_type>;

// Strokes each ended by (-1, -1), the list by (-1, 0) in place of the last terminator.
inline std::vector<point_type> page_list(const std::vector<Stroke>& strokes) {
    std::vector<point_type> out;
    for (const Stroke& s : strokes) {
        out.insert(out.end(), s.begin(), s.end());
        out.push_back({-1, -1});
    }
    if (!out.empty()) out.back().y = 0;
    return out;
}

// A straight stroke from (x0, y0) to (x1, y1) sampled every `step` units.
inline Stroke line_stroke(int x0, int y0, int x1, int y1, int step = 8) {
    Stroke s;
    const int n = std::max(1, std::max(std::abs(x1 - x0), std::abs(y1 - y0)) / step);
    for (int i = 0; i <= n; ++i)
        s.push_back(
            {static_cast<int16_t>(x0 + (x1 - x0) * i / n), static_cast<int16_t>(y0 + (y1 - y0) * i / n)});
    return s;
}

// A fixture character's strokes scaled (percent) and shifted, as pen samples.
inline std::vector<Stroke> char_strokes(uint16_t code, int dx, int dy, int scale = 100) {
    std::vector<Stroke> out;
    for (const auto& c : hwr::fixture::characters()) {
        if (c.code != code) continue;
        const std::vector<point_type> ink = hwr::fixture::page_ink(c, dx, dy, scale);
        Stroke cur;
        for (point_type q : ink) {
            if (q.x < 0) {
                if (!cur.empty()) out.push_back(cur);
                cur.clear();
                continue;
            }
            cur.push_back(q);
        }
    }
    return out;
}

inline std::vector<Stroke> concat(std::vector<Stroke> a, const std::vector<Stroke>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A plain-build handle over the fixture, set up like the class surface (1000 x 1000, 10 candidates).
class LinesHandle {
  public:
    explicit LinesHandle(uint32_t type = 0xC7FF) : file_(fixture_bytes()), h_(file_.base()) {
        EXPECT_EQ(h_.setUp(type), 0);
    }
    HWRData* get() { return h_.get(); }
    p::EngineState& state() { return *static_cast<p::EngineState*>(h_.get()->pPrivate); }

  private:
    MappedFile file_;
    Handle h_;
};

}  // namespace hwrtest
