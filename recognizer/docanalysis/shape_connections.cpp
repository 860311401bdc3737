// Geometry over the result's shapes: arrow ends snapped onto the outline of the shape they point at, and
// the rectangle for text inside a closed shape.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <hwrfeature/geometry.h>

#include "docanalysis/analysis_page.h"

// Pulls the ends of arrows onto the outlines of nearby shapes, and works out an inner rectangle
// for a closed shape. The arrow pass searches for a nearby shape from both ends, settles the case
// where both find the same one, then overwrites the end vertices in place and widens the arrow's
// rectangle. The rectangle path runs from the exported function through the per-kind code. Both
// paths share the edge lists, the line meeting and the ellipse formula, so the order of vertices
// and edges matters to both.
HWR_NAMESPACE_BEGIN

namespace {

struct Pt {
    double x, y;
};
struct Edge {
    Pt a, b;
};

bool isArrow(int kind) {
    return kind == ShapeKindArrowToStart || kind == ShapeKindArrowToEnd || kind == ShapeKindDoubleArrow;
}

// For these kinds, vertices 0 and 1 are read as opposite corners of a box, and the real corners
// are derived from them.
bool isBoxKind(int kind) {
    return kind == ShapeKindSquare || kind == ShapeKindRectangle || kind == ShapeKindDiamond ||
           kind == ShapeKindParallelogram;
}

// The outline of a box kind or a triangle, in order; empty for other kinds or too few vertices.
std::vector<Edge> outlineOf(const ShapeRecord& s) {
    std::vector<Edge> edges;
    if (s.vertices == nullptr) return edges;
    if (s.kind == ShapeKindTriangle) {
        if (s.vertexCount < 3) return edges;
        for (int i = 0; i < 3; ++i) {
            const point_type p = s.vertices[i], q = s.vertices[(i + 1) % 3];
            edges.push_back({{double(p.x), double(p.y)}, {double(q.x), double(q.y)}});
        }
        return edges;
    }
    if (!isBoxKind(s.kind) || s.vertexCount < 2) return edges;
    const int x0 = s.vertices[0].x, y0 = s.vertices[0].y, x1 = s.vertices[1].x, y1 = s.vertices[1].y;
    const int cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    // Edge order is relied on elsewhere: ExtractShapeSectionRect takes edges 0 and 2 of a diamond
    // or parallelogram as the sides facing vertex 0 and vertex 1. Reordering these calls would
    // change its result.
    auto add = [&](int ax, int ay, int bx, int by) {
        edges.push_back({{double(ax), double(ay)}, {double(bx), double(by)}});
    };
    if (s.kind == ShapeKindDiamond) {
        add(cx, y0, x0, cy), add(x0, cy, cx, y1), add(cx, y1, x1, cy), add(x1, cy, cx, y0);
    } else if (s.kind == ShapeKindParallelogram) {
        // The slant takes a quarter of the width. A box (0,0)-(100,40) gives q = 25 and corners
        // (25,0), (0,40), (75,40) and (100,0).
        const int q = (x1 - x0) / 4;
        add(x0 + q, y0, x0, y1), add(x0, y1, x1 - q, y1), add(x1 - q, y1, x1, y0), add(x1, y0, x0 + q, y0);
    } else {
        add(x0, y0, x0, y1), add(x0, y1, x1, y1), add(x1, y1, x1, y0), add(x1, y0, x0, y0);
    }
    return edges;
}

// Averages the vertices of polylines, polygons and triangles; other kinds use the midpoint of
// their first two vertices, or the single vertex if there is only one. Division is in integers, so
// the centre is truncated to whole units.
Pt centreOf(const ShapeRecord& s) {
    if (s.vertexCount <= 0 || s.vertices == nullptr) return {0, 0};
    if (s.kind == ShapeKindPolyline || s.kind == ShapeKindPolygon || s.kind == ShapeKindTriangle) {
        int32_t sx = 0, sy = 0;
        for (int i = 0; i < s.vertexCount; ++i)
            sx += s.vertices[i].x, sy += s.vertices[i].y;
        return {double(sx / s.vertexCount), double(sy / s.vertexCount)};
    }
    const point_type a = s.vertices[0], b = s.vertices[s.vertexCount > 1 ? 1 : 0];
    return {double((a.x + b.x) / 2), double((a.y + b.y) / 2)};
}

// Where the line through p and q meets the line through the edge; false when they are parallel.
bool lineMeet(Pt p, Pt q, const Edge& e, Pt* out) {
    const double d1x = q.x - p.x, d1y = q.y - p.y, d2x = e.b.x - e.a.x, d2y = e.b.y - e.a.y;
    const double den = d1x * d2y - d1y * d2x;
    if (den == 0) return false;
    // t is not limited to 0..1, so the meeting point may lie behind p or past the ends of the
    // edge. Callers clamp the result. On the parallel return above, *out is left untouched, which
    // lets callers preload a fallback.
    const double t = ((e.a.x - p.x) * d2y - (e.a.y - p.y) * d2x) / den;
    *out = {p.x + t * d1x, p.y + t * d1y};
    return true;
}

// The ellipse of box (x0, y0)-(x1, y1) met by the ray from its centre towards (px, py).
point_type onEllipse(int x0, int y0, int x1, int y1, int px, int py) {
    const int cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    const double a = std::abs(x1 - x0) / 2.0, b = std::abs(y1 - y0) / 2.0;
    const double dx = px - cx, dy = py - cy;
    // Scaling (dx, dy) by a*b/den puts the point on the curve. For box (0,0)-(100,40) and target
    // (0,0), den is about 1414 and f about 0.707, giving (14.6, 5.9), stored as (14, 5).
    const double den = std::sqrt(b * b * dx * dx + a * a * dy * dy);
    // den is zero when the target is the centre itself or the box has no extent; the centre is
    // returned instead of dividing by zero.
    if (den == 0) return point_type{static_cast<int16_t>(cx), static_cast<int16_t>(cy)};
    const double f = a * b / den;
    return point_type{static_cast<int16_t>(cx + dx * f), static_cast<int16_t>(cy + dy * f)};
}

// Drops the fraction first, then clamps. The bounds may come in either order, since std::clamp
// needs the lower one first.
int16_t clampTo(double v, int32_t lo, int32_t hi) {
    const int32_t t = static_cast<int32_t>(v);
    return static_cast<int16_t>(std::clamp(t, std::min(lo, hi), std::max(lo, hi)));
}

}  // namespace

// Ellipses are solved directly; kinds without an outline return the point unchanged. For a square
// (0,0)-(100,100) with a matching rectangle and the point (120,40), the right edge is nearest, and
// the line from the centre (50,50) meets it at (100,42.9), returned as (100,42).
point_type GetInterSectionPoint(point_type point, int shape, const AnalysisResult* result) {
    const ShapeRecord& s = result->shapes[shape];
    if (s.kind == ShapeKindEllipse && s.vertexCount >= 2)
        return onEllipse(s.vertices[0].x, s.vertices[0].y, s.vertices[1].x, s.vertices[1].y, point.x,
                         point.y);
    const std::vector<Edge> edges = outlineOf(s);
    if (edges.empty()) return point;
    const Pt p{double(point.x), double(point.y)};
    size_t nearest = 0;
    double best = 0;
    for (size_t i = 0; i < edges.size(); ++i) {
        // Nearness is measured to the middle of an edge, not to its closest point, so on long
        // edges the choice depends on where the midpoint lies.
        const double mx = (edges[i].a.x + edges[i].b.x) / 2, my = (edges[i].a.y + edges[i].b.y) / 2;
        const double d = (mx - p.x) * (mx - p.x) + (my - p.y) * (my - p.y);
        if (i == 0 || d < best) best = d, nearest = i;
    }
    // Preloaded with the point itself, which stays the answer when the line runs parallel to the
    // edge or the point is the centre.
    Pt meet = p;
    lineMeet(centreOf(s), p, edges[nearest], &meet);
    return point_type{clampTo(meet.x, s.rect.left, s.rect.right), clampTo(meet.y, s.rect.top, s.rect.bottom)};
}

// Returns the index of the closest shape by centre, or -1 when none is in reach. Arrows, shapes
// without vertices and marked shapes are skipped, so marks must hold an entry per shape. On a tie
// the lower index wins; with no match, *distance is set to 0.
int GetNearestShape(point_type point, const AnalysisPage* page, const AnalysisResult* result,
                    const uint8_t* marks, int32_t* distance) {
    const int32_t inkW = page->ink[2] - page->ink[0], inkH = page->ink[3] - page->ink[1];
    // The reach is the smaller of a quarter of the ink's shorter side and twelve typical sizes.
    // Ink of 800 by 400 with a typical size of 20 by 30 gives min(100, 360) = 100.
    const int32_t reach =
        std::min(std::min(inkW, inkH) / 4, 12 * std::max<int32_t>(page->typicalWidth, page->typicalHeight));
    int found = -1;
    int32_t best = 0;
    for (int i = 0; i < result->shapeCount; ++i) {
        const ShapeRecord& s = result->shapes[i];
        if (isArrow(s.kind) || s.vertexCount <= 0 || marks[i] != 0) continue;
        const Pt c = centreOf(s);
        const int32_t d = PointDistance(point.x, point.y, static_cast<int>(c.x), static_cast<int>(c.y));
        if (d > reach) continue;
        if (found < 0 || d < best) found = i, best = d;
    }
    if (distance != nullptr) *distance = best;
    return found;
}

static bool isTarget(int kind) {
    return kind == ShapeKindEllipse || kind == ShapeKindTriangle || isBoxKind(kind);
}

void UnderStanding_ShapeObject(const AnalysisPage* page, AnalysisResult* result) {
    if (result == nullptr || result->shapeCount < 2) return;
    std::vector<uint8_t> marks(static_cast<size_t>(result->shapeCount));
    for (int k = 0; k < result->shapeCount; ++k) {
        ShapeRecord& arrow = result->shapes[k];
        if (!isArrow(arrow.kind) || arrow.vertexCount < 2) continue;
        // These are references into the result, so snapping rewrites the arrow's own vertices.
        point_type& p = arrow.vertices[0];
        point_type& q = arrow.vertices[arrow.vertexCount - 1];
        // Marks from the previous arrow must be cleared, or its excluded shape would stay hidden
        // from this one.
        std::fill(marks.begin(), marks.end(), 0);
        int32_t dP = 0, dQ = 0;
        int i = GetNearestShape(p, page, result, marks.data(), &dP);
        int j = GetNearestShape(q, page, result, marks.data(), &dQ);
        // One shape can't take both ends. The closer end keeps it and the other searches again
        // with it marked; on equal distances q keeps it. The new search may return -1, which
        // leaves that end where it was. The -1 test also keeps marks from being indexed with it.
        if (i == j && i != -1) {
            marks[static_cast<size_t>(i)] = 1;
            if (dP < dQ)
                j = GetNearestShape(q, page, result, marks.data(), &dQ);
            else
                i = GetNearestShape(p, page, result, marks.data(), &dP);
        }
        // Only shapes with an outline take an arrow end.
        auto snap = [&](point_type& end, int target) {
            // The search can return a polyline or polygon; the end then stays put rather than
            // trying the next nearest shape.
            if (target < 0 || !isTarget(result->shapes[target].kind)) return;
            end = GetInterSectionPoint(end, target, result);
            // The rectangle only grows to take in the new end; it doesn't shrink when an end moves
            // inwards.
            arrow.rect.left = std::min<int32_t>(arrow.rect.left, end.x);
            arrow.rect.top = std::min<int32_t>(arrow.rect.top, end.y);
            arrow.rect.right = std::max<int32_t>(arrow.rect.right, end.x);
            arrow.rect.bottom = std::max<int32_t>(arrow.rect.bottom, end.y);
        };
        snap(p, i);
        snap(q, j);
    }
}

// Where the line from the centre to `to` meets edge `e`, clamped into the shape's rectangle.
static point_type meetClamped(const ShapeRecord& s, Pt centre, Pt to, const Edge& e) {
    // Starts as the target point, so a parallel edge yields that point, clamped.
    Pt m = to;
    lineMeet(centre, to, e, &m);
    return point_type{clampTo(m.x, s.rect.left, s.rect.right), clampTo(m.y, s.rect.top, s.rect.bottom)};
}

// Accepts directions within two steps of 0, 16, 32, 48 or 64: 17 passes, 20 does not.
static bool connectionNearAxis(int d) {
    return d <= 2 || (d >= 14 && d <= 18) || (d >= 30 && d <= 34) || (d >= 46 && d <= 50) || d >= 62;
}

// Builds the rectangle from the midpoints of the sides. When a tested line between midpoints runs
// near an axis, their bounding box is used; otherwise a midpoint serves as one corner and the
// opposite corner comes from the other two sides.
static void triangleRect(const ShapeRecord& s, AnalysisRect* out) {
    const point_type* t = s.vertices;
    point_type mid[3];
    int32_t boxL = t[0].x, boxT = t[0].y, boxR = t[0].x, boxB = t[0].y;
    for (int i = 0; i < 3; ++i) {
        const point_type a = t[i], b = t[(i + 1) % 3];
        mid[i] = point_type{static_cast<int16_t>((a.x + b.x) / 2), static_cast<int16_t>((a.y + b.y) / 2)};
        boxL = std::min<int32_t>(boxL, a.x), boxR = std::max<int32_t>(boxR, a.x);
        boxT = std::min<int32_t>(boxT, a.y), boxB = std::max<int32_t>(boxB, a.y);
    }
    const int d1 = dir_64(mid[0].x, mid[0].y, mid[1].x, mid[1].y),
              d2 = dir_64(mid[0].x, mid[0].y, mid[2].x, mid[2].y);
    // For the triangle (0,0), (100,0), (0,80) the midpoints are (50,0), (50,40) and (0,40). The
    // first two are vertically aligned, and the result is (0,0)-(50,40).
    if (connectionNearAxis(d1) || connectionNearAxis(d2)) {
        out->left = std::min({mid[0].x, mid[1].x, mid[2].x});
        out->top = std::min({mid[0].y, mid[1].y, mid[2].y});
        out->right = std::max({mid[0].x, mid[1].x, mid[2].x});
        out->bottom = std::max({mid[0].y, mid[1].y, mid[2].y});
        return;
    }
    *out = AnalysisRect{32767, 32767, 0, 0};
    // Zero means no candidate yet. If no midpoint gives one, the inverted rectangle set above
    // remains, with left greater than right.
    int64_t bestArea = 0;
    for (int i = 0; i < 3; ++i) {
        bool haveV = false, haveH = false;
        double vy = 0, hx = 0;
        for (int e = 0; e < 3; ++e) {
            if (e == i) continue;
            const point_type a = t[e], b = t[(e + 1) % 3];
            // The vertical through the midpoint meets this side's line at y. A vertical side is
            // skipped because the slope would divide by zero. The hit is tested against the
            // triangle's bounding box, and the first side that passes is kept.
            if (!haveV && a.x != b.x) {
                const double y = a.y + double(b.y - a.y) * (mid[i].x - a.x) / double(b.x - a.x);
                if (y >= boxT && y <= boxB) haveV = true, vy = y;
            }
            if (!haveH && a.y != b.y) {
                const double x = a.x + double(b.x - a.x) * (mid[i].y - a.y) / double(b.y - a.y);
                if (x >= boxL && x <= boxR) haveH = true, hx = x;
            }
        }
        if (!haveV || !haveH) continue;
        const int32_t x0 = mid[i].x, y0 = mid[i].y, x1 = static_cast<int32_t>(hx),
                      y1 = static_cast<int32_t>(vy);
        const int64_t area = int64_t(std::abs(x1 - x0)) * std::abs(y1 - y0);
        // Flat candidates are dropped and the smallest remaining area wins; an equal area keeps
        // the earlier one.
        if (area == 0 || (bestArea != 0 && area >= bestArea)) continue;
        bestArea = area;
        *out = AnalysisRect{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
    }
}

// Clears *out first, so too few vertices, or a kind not handled here such as a square, leaves
// zeros.
void ExtractShapeSectionRect(const ShapeRecord* shape, AnalysisRect* out) {
    *out = AnalysisRect{};
    const ShapeRecord& s = *shape;
    if (s.vertices == nullptr) return;
    if (s.kind == ShapeKindTriangle) {
        if (s.vertexCount >= 3) triangleRect(s, out);
        return;
    }
    if (s.vertexCount < 2) return;
    const int x0 = s.vertices[0].x, y0 = s.vertices[0].y, x1 = s.vertices[1].x, y1 = s.vertices[1].y;
    if (s.kind == ShapeKindEllipse) {
        // Rays from the centre to two opposite corners of the box give opposite corners of the
        // inner rectangle.
        const point_type a = onEllipse(x0, y0, x1, y1, x0, y0), b = onEllipse(x0, y0, x1, y1, x1, y1);
        *out = AnalysisRect{a.x, a.y, b.x, b.y};
    } else if (s.kind == ShapeKindDiamond || s.kind == ShapeKindParallelogram) {
        const std::vector<Edge> edges = outlineOf(s);
        const Pt c{double((x0 + x1) / 2), double((y0 + y1) / 2)};
        // For a parallelogram (0,0)-(100,40) with a matching rectangle, the two rays meet the
        // slanted sides at (20,8) and (80,32). Indexing is valid because both kinds yield four
        // edges once two vertices exist.
        const point_type a = meetClamped(s, c, {double(x0), double(y0)}, edges[0]);
        const point_type b = meetClamped(s, c, {double(x1), double(y1)}, edges[2]);
        *out = AnalysisRect{a.x, a.y, b.x, b.y};
    }
}

// Solves the quadratic for where the unbounded line through a and b crosses the circle, and
// returns the crossing with the larger x. With centre (0,0), radius 5, a = (-10,3) and b = (10,3),
// t is 0.3 or 0.7 and the result is (4,3).
point_type GetPoint(int cx, int cy, int radius, point_type a, point_type b) {
    const double dx = b.x - a.x, dy = b.y - a.y, fx = a.x - cx, fy = a.y - cy;
    const double qa = dx * dx + dy * dy;
    // Equal points define no direction, and qa is a divisor below.
    if (qa == 0) return a;
    const double qb = 2 * (fx * dx + fy * dy), qc = fx * fx + fy * fy - double(radius) * radius;
    // A line that misses the circle gives its point nearest the centre.
    const double root = std::sqrt(std::max(0.0, qb * qb - 4 * qa * qc));
    const double t1 = (-qb - root) / (2 * qa), t2 = (-qb + root) / (2 * qa);
    const double x1 = a.x + t1 * dx, x2 = a.x + t2 * dx;
    // On a vertical line both x values match, so t2, the crossing further along from a to b, is
    // taken.
    const double t = x1 > x2 || (x1 == x2 && t1 > t2) ? t1 : t2;
    return point_type{static_cast<int16_t>(a.x + t * dx), static_cast<int16_t>(a.y + t * dy)};
}

HWR_NAMESPACE_END

extern "C" AnalysisRect HWR_EXPORT(QZHWR_SectionRect_Inside_Shape)(const ShapeRecord* shape) {
    using namespace hwr::HWR_BUILD_NS;
    // The zero rectangle is the answer for a null shape, null vertices, too few vertices or a kind
    // without an inner rectangle.
    AnalysisRect r{};
    if (shape == nullptr || shape->vertices == nullptr) return r;
    switch (shape->kind) {
        case ShapeKindSquare:
        // Squares and rectangles are answered here with their two corners as stored, without
        // sorting them.
        case ShapeKindRectangle:
            if (shape->vertexCount >= 2)
                r = AnalysisRect{shape->vertices[0].x, shape->vertices[0].y, shape->vertices[1].x,
                                 shape->vertices[1].y};
            break;
        case ShapeKindEllipse:
        case ShapeKindDiamond:
        case ShapeKindParallelogram:
        case ShapeKindTriangle:
            ExtractShapeSectionRect(shape, &r);
            break;
        default:  // open kinds, and imposed codes that have no outline
            break;
    }
    return r;
}
