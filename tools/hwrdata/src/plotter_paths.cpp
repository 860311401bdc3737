// Plotter path clean-up for the Hershey glyphs.
#include "hwrdata/plotter_paths.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace hwrdata {

namespace {

double distToSegment(Point p, Point a, Point b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    // The parameter is the foot of the perpendicular along the segment, 0 at a and 1 at b. Two
    // equal points would divide by zero, so they count as the single point a.
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

double distToStroke(Point p, const Stroke& s) {
    // A one-point stroke has no segments, and without this case its distance would stay infinite.
    if (s.size() == 1) return std::hypot(p.x - s[0].x, p.y - s[0].y);
    double best = std::numeric_limits<double>::infinity();
    for (size_t i = 1; i < s.size(); ++i)
        best = std::min(best, distToSegment(p, s[i - 1], s[i]));
    return best;
}

// Each segment must have its ends strictly on opposite sides of the other. Touching at an end or
// lying on the same line gives a zero product and is no crossing.
bool segmentsCross(Point a, Point b, Point c, Point d) {
    auto cross = [](Point o, Point p, Point q) {
        return (p.x - o.x) * (q.y - o.y) - (p.y - o.y) * (q.x - o.x);
    };
    const double d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

bool strokesCross(const Stroke& a, const Stroke& b) {
    for (size_t i = 1; i < a.size(); ++i)
        for (size_t j = 1; j < b.size(); ++j)
            if (segmentsCross(a[i - 1], a[i], b[j - 1], b[j])) return true;
    return false;
}

bool isHorizontal(const Stroke& s) {
    const Box b = boundsOf(s);
    // A flat line counts as soon as it has any width; a single point, with neither width nor
    // height, does not.
    return b.width() > 2.5 * b.height();
}

// Whether stroke a is written before stroke b.
bool writtenBefore(const Stroke& a, const Stroke& b) {
    const bool ha = isHorizontal(a), hb = isHorizontal(b);
    // Where a horizontal and a non-horizontal stroke cross, the horizontal one goes first,
    // whatever their positions. This has to come before the position rules, which could decide
    // otherwise.
    if (ha != hb && strokesCross(a, b)) return ha;
    const Box ba = boundsOf(a), bb = boundsOf(b);
    const double overlap = std::min(ba.right, bb.right) - std::max(ba.left, bb.left);
    // A thin stroke that lies within the other's width is not beside it, however thin it is.
    const double narrow = std::max(std::min(ba.width(), bb.width()), 1.0);
    // Strokes that share less than a fifth of the narrower width stand side by side and go left to
    // right. For widths 10 and 40 the limit is 2. A gap between them makes the overlap negative.
    if (overlap < 0.2 * narrow) {
        if (ba.left != bb.left) return ba.left < bb.left;
    }
    // Strokes one above the other go from top to bottom. If top and left are both equal, neither
    // comes first in either direction.
    if (ba.top != bb.top) return ba.top < bb.top;
    return ba.left < bb.left;
}

}  // namespace

bool isDot(const Stroke& path, double size) {
    const Box b = boundsOf(path);
    return b.width() <= size && b.height() <= size;
}

// Only the centre of the path survives. The result always has two points and so a direction: a
// reach of 10 gives a move of 5 right and 10 down.
Stroke tapAt(const Stroke& path, double reach) {
    const Box b = boundsOf(path);
    const Point c{(b.left + b.right) / 2, (b.top + b.bottom) / 2};
    return {c, {c.x + reach * 0.5, c.y + reach}};
}

// Takes the paths from longest to shortest and keeps of each only what lies farther than the
// radius from those already kept. The result is therefore in order of length, not of input, and
// callers that need writing order must sort it.
std::vector<Stroke> mergeParallelPasses(const std::vector<Stroke>& paths, double radius) {
    // Even spacing lets the code below measure lengths by counting points.
    const double step = radius / 4;
    std::vector<Stroke> dense;
    for (const auto& p : paths)
        dense.push_back(resampleByLength(p, step));
    std::vector<size_t> order(paths.size());
    std::iota(order.begin(), order.end(), 0);
    // The longer pass must be seen first, as it is the one that survives. The stable sort keeps
    // equal lengths in input order.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return strokeLength(paths[a]) > strokeLength(paths[b]); });
    std::vector<Stroke> kept;
    for (size_t idx : order) {
        const Stroke& d = dense[idx];
        std::vector<bool> covered(d.size(), false);
        for (size_t i = 0; i < d.size(); ++i)
            for (const auto& k : kept)
                if (distToStroke(d[i], k) <= radius) {
                    covered[i] = true;
                    break;
                }
        // A short covered stretch inside the path is a crossing, not a second pass.
        for (size_t i = 0; i < d.size();) {
            if (!covered[i]) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < d.size() && covered[j])
                ++j;
            // With a step of a quarter radius, this clears inner stretches of fewer than 10
            // points. A stretch that reaches either end of the path stays covered however short it
            // is.
            if (i > 0 && j < d.size() && static_cast<double>(j - i) * step < 2.5 * radius)
                std::fill(covered.begin() + static_cast<long>(i), covered.begin() + static_cast<long>(j),
                          false);
            i = j;
        }
        const size_t count = static_cast<size_t>(std::count(covered.begin(), covered.end(), true));
        if (count == 0) {
            // An untouched path keeps its original points; only cut pieces carry the resampled
            // ones.
            kept.push_back(paths[idx]);
            continue;
        }
        // Of 20 points, 14 covered ones are enough to drop the whole path.
        if (count >= 0.7 * d.size()) continue;
        // Keep the uncovered stretches that are long enough to be strokes of their own.
        for (size_t i = 0; i < d.size();) {
            if (covered[i]) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < d.size() && !covered[j])
                ++j;
            // The run takes in one covered point on each side where there is one, so a cut piece
            // still reaches towards the stroke it branches from.
            Stroke run(d.begin() + (i > 0 ? i - 1 : 0), d.begin() + (j < d.size() ? j + 1 : j));
            if (strokeLength(run) >= 3 * radius) kept.push_back(run);
            i = j;
        }
    }
    // Flourish remnants: short pieces that hang on the end of another piece.
    std::vector<Stroke> out;
    for (size_t i = 0; i < kept.size(); ++i) {
        bool remnant = false;
        if (strokeLength(kept[i]) < 4 * radius)
            for (size_t j = 0; j < kept.size() && !remnant; ++j) {
                // Only a strictly longer piece can make this one a remnant, so two equal pieces
                // can't remove each other.
                if (j == i || strokeLength(kept[j]) <= strokeLength(kept[i])) continue;
                // The ends of the longer piece are tested against the short one, so a short stroke
                // that meets a long one in its middle is kept.
                for (const Point& end : {kept[j].front(), kept[j].back()})
                    if (distToStroke(end, kept[i]) <= 1.5 * radius) remnant = true;
            }
        if (!remnant) out.push_back(kept[i]);
    }
    return out;
}

Stroke orientForWriting(const Stroke& stroke) {
    if (stroke.size() < 2) return stroke;
    const Point a = stroke.front(), b = stroke.back();
    const double dx = b.x - a.x, dy = b.y - a.y;
    bool reverse;
    // A mostly sideways stroke runs left to right, any other downwards. From start to end, (-10,
    // 4) is reversed since 10 > 8, but (-10, 6) is not, and keeps running down to the left.
    if (std::abs(dx) > 2 * std::abs(dy))
        reverse = dx < 0;
    else if (std::abs(dy) > 0)
        reverse = dy < 0;
    else
        reverse = false;  // closed loop: keep the plotter's start
    if (!reverse) return stroke;
    return Stroke(stroke.rbegin(), stroke.rend());
}

std::vector<Stroke> sortInWritingOrder(std::vector<Stroke> strokes) {
    const size_t n = strokes.size();
    // Kahn's algorithm over the pairwise rule; the upper-left stroke first among the free ones, and the
    // same choice when the rule goes round in a circle.
    std::vector<std::vector<bool>> before(n, std::vector<bool>(n, false));
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j)
            if (i != j) before[i][j] = writtenBefore(strokes[i], strokes[j]);
    std::vector<bool> done(n, false);
    std::vector<Stroke> out;
    auto key = [&](size_t i) {
        const Box b = boundsOf(strokes[i]);
        return std::pair{b.top, b.left};
    };
    for (size_t round = 0; round < n; ++round) {
        size_t pick = n;
        for (size_t i = 0; i < n; ++i) {
            if (done[i]) continue;
            bool free = true;
            // Only strokes not yet placed can hold this one back, and only if the rule is
            // one-sided for the pair.
            for (size_t j = 0; j < n && free; ++j)
                if (!done[j] && j != i && before[j][i] && !before[i][j]) free = false;
            if (free && (pick == n || key(i) < key(pick))) pick = i;
        }
        if (pick == n)
            for (size_t i = 0; i < n; ++i)
                if (!done[i] && (pick == n || key(i) < key(pick))) pick = i;
        // Each round places exactly one stroke, with or without a free one, so n rounds return
        // them all.
        done[pick] = true;
        out.push_back(strokes[pick]);
    }
    return out;
}

// Joins the closest neighbours in the given order until the count is reached, so the strokes
// should already be in writing order. Each must have at least one point. A count of 0 still leaves
// one stroke.
std::vector<Stroke> joinToCount(std::vector<Stroke> strokes, size_t count, double maxGap) {
    while (strokes.size() > count && strokes.size() > 1) {
        size_t best = 0;
        double gap = std::numeric_limits<double>::infinity();
        bool flip = false;
        for (size_t i = 0; i + 1 < strokes.size(); ++i) {
            const Point a = strokes[i].back();
            // The earlier stroke always continues from its end; only the later one may be turned
            // round.
            for (bool f : {false, true}) {
                const Point b = f ? strokes[i + 1].back() : strokes[i + 1].front();
                const double g = std::hypot(b.x - a.x, b.y - a.y);
                // The strict comparison gives ties to the earlier pair, and to the unturned
                // direction.
                if (g < gap) {
                    gap = g;
                    best = i;
                    flip = f;
                }
            }
        }
        // If even the smallest gap is too wide, the result keeps more strokes than asked for.
        if (gap > maxGap) break;
        Stroke& a = strokes[best];
        Stroke b = strokes[best + 1];
        if (flip) std::reverse(b.begin(), b.end());
        // When the ends coincide, the shared point is taken once, so that no zero-length segment
        // appears in the joined stroke.
        a.insert(a.end(), b.begin() + (gap < 1e-9 ? 1 : 0), b.end());
        strokes.erase(strokes.begin() + static_cast<long>(best) + 1);
    }
    return strokes;
}

}  // namespace hwrdata
