// Generated ink pages for the document analysis: shapes in one or several strokes, arrows, ruled tables
// and grids, and lines of small handwriting-like strokes, with a view of them as the analysis input.
#pragma once

#include <hwrkernel/doc_analysis.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace testsupport::ink {

using Stroke = std::vector<point_type>;
using Strokes = std::vector<Stroke>;

inline point_type Pt(int x, int y) {
    return point_type{static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

// Deterministic jitter.
class Jitter {
  public:
    explicit Jitter(uint32_t seed = 1, int amount = 0) : state_(seed), amount_(amount) {}
    int operator()() {
        if (amount_ == 0) return 0;
        state_ = state_ * 1103515245u + 12345u;
        return static_cast<int>((state_ >> 16) % static_cast<uint32_t>(2 * amount_ + 1)) - amount_;
    }

  private:
    uint32_t state_;
    int amount_;
};

// Pen samples every `step` units along the polyline through `corners`.
inline Stroke Polyline(const std::vector<point_type>& corners, int step = 10, Jitter jitter = Jitter()) {
    Stroke out{corners.front()};
    for (size_t i = 1; i < corners.size(); ++i) {
        const point_type p = corners[i - 1], q = corners[i];
        const int n = std::max(1, static_cast<int>(std::hypot(q.x - p.x, q.y - p.y) / step));
        for (int k = 1; k <= n; ++k)
            out.push_back(Pt(p.x + (q.x - p.x) * k / n + (k < n ? jitter() : 0),
                             p.y + (q.y - p.y) * k / n + (k < n ? jitter() : 0)));
    }
    return out;
}

inline Stroke Segment(int x0, int y0, int x1, int y1, int step = 10) {
    return Polyline({Pt(x0, y0), Pt(x1, y1)}, step);
}

// An ellipse drawn from the rightmost point, `turns` of a full turn.
inline Stroke Ellipse(int cx, int cy, int rx, int ry, double turns = 1.0, int samples = 120) {
    Stroke out;
    const int n = static_cast<int>(samples * turns);
    for (int k = 0; k <= n; ++k) {
        const double a = 2 * M_PI * k / samples;
        out.push_back(Pt(cx + static_cast<int>(rx * std::cos(a)), cy - static_cast<int>(ry * std::sin(a))));
    }
    return out;
}

// A closed outline in one stroke, or one stroke per side.
inline Strokes Outline(const std::vector<point_type>& corners, bool perSide = false, int step = 10) {
    std::vector<point_type> closed = corners;
    closed.push_back(corners.front());
    if (!perSide) return {Polyline(closed, step)};
    Strokes out;
    for (size_t i = 0; i + 1 < closed.size(); ++i)
        out.push_back(Polyline({closed[i], closed[i + 1]}, step));
    return out;
}
inline Strokes Rectangle(int l, int t, int r, int b, bool perSide = false) {
    return Outline({Pt(l, t), Pt(r, t), Pt(r, b), Pt(l, b)}, perSide);
}
inline Strokes Diamond(int l, int t, int r, int b, bool perSide = false) {
    return Outline({Pt((l + r) / 2, t), Pt(r, (t + b) / 2), Pt((l + r) / 2, b), Pt(l, (t + b) / 2)}, perSide);
}
inline Strokes Parallelogram(int l, int t, int r, int b) {
    const int q = (r - l) / 4;
    return Outline({Pt(l + q, t), Pt(r, t), Pt(r - q, b), Pt(l, b)});
}
inline Strokes Triangle(int l, int t, int r, int b, bool perSide = false) {
    return Outline({Pt((l + r) / 2, t), Pt(r, b), Pt(l, b)}, perSide);
}

// An arrow from `from` to `to`: the shaft (bent at `bend` when given) and a head stroke at `to`.
inline Strokes Arrow(point_type from, point_type to, int head = 60, const point_type* bend = nullptr) {
    Strokes out;
    out.push_back(bend ? Polyline({from, *bend, to}) : Polyline({from, to}));
    const point_type base = bend ? *bend : from;
    const double dx = to.x - base.x, dy = to.y - base.y, len = std::hypot(dx, dy);
    const double ux = dx / len, uy = dy / len;
    const point_type a =
        Pt(to.x - static_cast<int>(head * (ux + uy * 0.6)), to.y - static_cast<int>(head * (uy - ux * 0.6)));
    const point_type c =
        Pt(to.x - static_cast<int>(head * (ux - uy * 0.6)), to.y - static_cast<int>(head * (uy + ux * 0.6)));
    out.push_back(Polyline({a, to, c}, 5));
    return out;
}

// Ruled lines of a grid: rows + 1 horizontal and cols + 1 vertical strokes, optionally jittered and with
// every other line broken in two pieces.
inline Strokes Grid(int l, int t, int r, int b, int rows, int cols, int jitter = 0, bool broken = false) {
    Strokes out;
    Jitter j(7, jitter);
    for (int i = 0; i <= rows; ++i) {
        const int y = t + (b - t) * i / rows;
        if (broken && i % 2 == 1) {
            out.push_back(Segment(l + j(), y + j(), (l + r) / 2 - 8, y + j()));
            out.push_back(Segment((l + r) / 2 + 8, y + j(), r + j(), y + j()));
        } else {
            out.push_back(Segment(l + j(), y + j(), r + j(), y + j()));
        }
    }
    for (int i = 0; i <= cols; ++i) {
        const int x = l + (r - l) * i / cols;
        out.push_back(Segment(x + j(), t + j(), x + j(), b + j()));
    }
    return out;
}

// A line of `letters` small cursive-like strokes of height `size` from (x, y), one or two strokes a letter.
inline Strokes TextLine(int x, int y, int letters, int size = 60, uint32_t seed = 3) {
    Strokes out;
    Jitter j(seed, size / 8);
    for (int k = 0; k < letters; ++k) {
        const int x0 = x + k * size * 9 / 10;
        Stroke s;
        for (int i = 0; i <= 24; ++i) {
            const double a = i * 2 * M_PI / 12;
            s.push_back(Pt(x0 + size * i / 48 + static_cast<int>(size * 0.3 * std::cos(a)) + j() / 4,
                           y + static_cast<int>(size * 0.45 * std::sin(a * (1 + k % 3) / 2)) + j() / 4));
        }
        out.push_back(s);
        if (k % 4 == 1)
            out.push_back(Segment(x0 + size / 3, y - size / 2, x0 + size / 3 + 4, y + size / 3, 6));
    }
    return out;
}

inline Strokes& Add(Strokes& page, const Strokes& more) {
    page.insert(page.end(), more.begin(), more.end());
    return page;
}

// The strokes as the analysis input; the view points into `strokes`, which must outlive it.
class InkView {
  public:
    explicit InkView(const Strokes& strokes) {
        for (const Stroke& s : strokes)
            refs_.push_back(StrokeRef{static_cast<int16_t>(s.size()), s.data()});
        ink_.strokeCount = static_cast<int16_t>(refs_.size());
        ink_.strokes = refs_.data();
    }
    const AnalysisInk* get() const { return &ink_; }
    // The input position of a stroke entry of a result.
    int IndexOf(const StrokeRef& r) const {
        for (size_t i = 0; i < refs_.size(); ++i)
            if (refs_[i].points == r.points) return static_cast<int>(i);
        return -1;
    }

  private:
    std::vector<StrokeRef> refs_;
    AnalysisInk ink_{};
};

}  // namespace testsupport::ink
