// Classification of a shape group: its corner lists, the tests that decide its kind from the corners,
// their turning angles and the strokes' geometry, the vertices each kind receives, and the text written
// inside a closed shape.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <hwrfeature/geometry.h>

#include "docanalysis/analysis_page.h"

HWR_NAMESPACE_BEGIN

namespace {

struct StrokeEnds {
    point_type first, last;
    int32_t path;
    int points;
};

StrokeEnds endsOf(const AnalysisPage* page, int stroke) {
    const int32_t start = stroke == 0 ? 0 : page->strokeEnd[stroke - 1];
    const int32_t count = page->strokeEnd[stroke] - start - 1;
    StrokeEnds e{};
    e.points = count;
    if (count <= 0) return e;
    const point_type* p = page->points + start;
    e.first = p[0];
    e.last = p[count - 1];
    for (int i = 1; i < count; ++i)
        e.path += PointDistance(p[i - 1].x, p[i - 1].y, p[i].x, p[i].y);
    return e;
}

int dist(point_type a, point_type b) {
    return PointDistance(a.x, a.y, b.x, b.y);
}

bool in(double v, double lo, double hi) {
    return v >= lo && v <= hi;
}

// Turning angles of a corner list, entries 0 .. n - 2.
struct Angles {
    std::vector<double> a;
    double sum = 0, mean = 0;
    int right = 0;
};

Angles anglesOf(const GroupCorner* c, int n) {
    Angles r;
    auto dir = [&](int i) { return dir_64(c[i].x, c[i].y, c[i + 1].x, c[i + 1].y); };
    for (int i = 0; i + 1 < n; ++i) {
        const int code = i == 0 ? dir(0) : std::abs(dir(i - 1) - dir(i));
        double v = code * 0.0981875;
        if (v > 3.142)
            v = 6.284 - v;
        else if (v == 3.142)
            v = 0;
        r.a.push_back(v);
        r.sum += v;
        if (v > 1.2568 && v < 1.8852) ++r.right;
    }
    if (n > 1) r.mean = r.sum / (n - 1);
    return r;
}

double angleAt(const Angles& a, size_t i) {
    return i < a.a.size() ? a.a[i] : 0.0;
}

bool vertical(int d) {
    return in(d, 14, 18) || in(d, 46, 50);
}
bool horizontal(int d) {
    return d <= 2 || d >= 62 || in(d, 30, 34);
}

// Everything the tests know about the group's strokes.
struct GroupView {
    std::vector<int> strokes;
    std::vector<StrokeEnds> ends;
    std::vector<int> chordDir, chord, width, height;
    int main = 0;
};

int cornersOfStroke(const GroupCorner* list, int n, int stroke, std::vector<GroupCorner>* out = nullptr) {
    int k = 0;
    for (int i = 0; i < n; ++i)
        if (list[i].stroke == stroke) {
            ++k;
            if (out) out->push_back(list[i]);
        }
    return k;
}

double segmentRatio(const std::vector<GroupCorner>& c, int a, int b) {
    const double s1 = PointDistance(c[a].x, c[a].y, c[a + 1].x, c[a + 1].y);
    const double s2 = PointDistance(c[b].x, c[b].y, c[b + 1].x, c[b + 1].y);
    return s2 > 0 ? s1 / s2 : 1e9;
}

// Whether the strokes other than the shaft form an arrow head.
bool formsHead(const GroupView& g, const GroupCorner* listB, int nB, bool shaftFirst, int code,
               int* smallStroke) {
    const bool lenient = code == 6;
    std::vector<int> others;
    for (size_t k = 0; k < g.strokes.size(); ++k)
        if (static_cast<int>(k) != g.main) others.push_back(static_cast<int>(k));
    *smallStroke = -1;
    auto pathRatioOk = [&](int k) {
        return g.chord[k] > 0 && in(double(g.ends[k].path) / g.chord[k], 1.3, 3.0);
    };
    if (others.size() == 1) {
        const int k = others[0];
        std::vector<GroupCorner> c;
        const int n = cornersOfStroke(listB, nB, g.strokes[k], &c);
        if (n == 2) return pathRatioOk(k);
        if (shaftFirst) {
            if (n == 3) return in(segmentRatio(c, 0, 1), 0.38, 1.6) || lenient;
            if (n == 4) {
                double s[3];
                for (int i = 0; i < 3; ++i)
                    s[i] = PointDistance(c[i].x, c[i].y, c[i + 1].x, c[i + 1].y);
                std::sort(s, s + 3);
                return (s[1] > 0 && in(s[2] / s[1], 0.38, 1.6)) || (s[2] > 0 && in(s[1] / s[2], 0.38, 1.6)) ||
                       lenient;
            }
            return false;
        }
        if (n == 3 || n == 4) return in(segmentRatio(c, 0, 1), 0.46, 1.52) || lenient;
        return false;
    }
    if (others.size() != 2) return false;
    const int limit = shaftFirst ? 12 : 11;
    std::vector<int> small, big;
    for (int k : others)
        (g.width[k] < limit || g.height[k] < limit ? small : big).push_back(k);
    if (small.empty()) {
        const int a = others[0], b = others[1];
        if (cornersOfStroke(listB, nB, g.strokes[a]) != 2 || cornersOfStroke(listB, nB, g.strokes[b]) != 2)
            return false;
        if (g.chord[b] == 0) return false;
        const double r = double(g.chord[a]) / g.chord[b];
        return shaftFirst ? in(r, 0.45, 1.52) : in(r, 0.48, 1.52);
    }
    if (small.size() != 1) return false;
    *smallStroke = small[0];
    std::vector<GroupCorner> c;
    const int n = cornersOfStroke(listB, nB, g.strokes[big[0]], &c);
    if (shaftFirst) return (n == 3 || n == 4) && (in(segmentRatio(c, 0, 1), 0.4, 1.6) || lenient);
    return n == 3 && in(segmentRatio(c, 0, 1), 0.48, 1.52);
}

// Head test: 64 or 80 by the end the head's corners lie nearer to, or 0 for no arrow.
int headTest(const GroupView& g, const GroupCorner* listB, int nB, bool shaftFirst, int smallStroke,
             bool polyShaft, point_type S, point_type E) {
    const int mainStroke = g.strokes[g.main];
    if (polyShaft && cornersOfStroke(listB, nB, mainStroke) >= 5) return 0;
    const int excluded =
        (!shaftFirst && g.strokes.size() == 3 && smallStroke >= 0) ? g.strokes[smallStroke] : -1;
    double toS = 0, toE = 0;
    int n = 0;
    for (int i = 0; i < nB; ++i) {
        if (listB[i].stroke == mainStroke || listB[i].stroke == excluded) continue;
        const point_type p{listB[i].x, listB[i].y};
        toS += dist(p, S), toE += dist(p, E), ++n;
    }
    if (n == 0) return 0;
    toS /= n, toE /= n;
    if (toE > 0 && in(toS / toE, 0.8, 1.2)) return 0;
    if (toE == 0 && toS == 0) return 0;
    return toS < toE ? ShapeKindArrowToStart : ShapeKindArrowToEnd;
}

// Corners of the other strokes near each end of the shaft: counts and the ratio of their mean distances.
void endCounts(const GroupView& g, const GroupCorner* listB, int nB, double limit, point_type S, point_type E,
               int* nS, int* nE, double* q) {
    const int mainStroke = g.strokes[g.main];
    double sumS = 0, sumE = 0;
    *nS = *nE = 0;
    for (int i = 0; i < nB; ++i) {
        if (listB[i].stroke == mainStroke) continue;
        const point_type p{listB[i].x, listB[i].y};
        const int dS = dist(p, S), dE = dist(p, E);
        if (dS < limit) sumS += dS, ++*nS;
        if (dE < limit) sumE += dE, ++*nE;
    }
    const double mS = *nS ? sumS / *nS : 0, mE = *nE ? sumE / *nE : 0;
    *q = mE > 0 ? mS / mE : (mS > 0 ? 1e9 : 1.0);
}

bool doubleByCounts(int T, double q) {
    return T == 4 || (T == 6 && in(q, 0.8, 1.2)) || ((T == 5 || T == 7 || T == 8) && in(q, 0.59, 1.55)) ||
           (T == 9 && in(q, 0.86, 1.1));
}

void itemsFromCorners(const GroupCorner* list, int n, int stroke, int* count, Corner* items) {
    *count = 0;
    for (int i = 0; i < n && *count < kMaxCorners; ++i)
        if (list[i].stroke == stroke) items[(*count)++] = Corner{list[i].index, list[i].x, list[i].y};
}

}  // namespace

int IsCloseShape1(const AnalysisPage* page, const int* strokes, int t) {
    if (t == 0) {
        const StrokeEnds s0 = endsOf(page, strokes[0]);
        return dist(s0.first, s0.last) < 0.1 * s0.path ? 1 : 0;
    }
    if (t == 1) {
        const StrokeEnds s0 = endsOf(page, strokes[0]), s1 = endsOf(page, strokes[1]);
        const double W = s0.path + s1.path, reach = s0.path / 30.0;
        const int ff = dist(s1.first, s0.first), lf = dist(s1.last, s0.first);
        double gap;
        if (ff < lf && dist(s1.last, s0.last) < reach)
            gap = ff;
        else if (lf < ff && dist(s1.first, s0.last) < reach)
            gap = lf;
        else
            return 0;
        return W > 0 && gap / W < 0.1 ? 1 : 0;
    }
    const StrokeEnds s[3] = {endsOf(page, strokes[0]), endsOf(page, strokes[1]), endsOf(page, strokes[2])};
    const double M = (s[0].path + s[1].path + s[2].path) / 15.0;
    point_type end[6];
    for (int k = 0; k < 3; ++k)
        end[2 * k] = s[k].first, end[2 * k + 1] = s[k].last;
    int joints = 0, uses[6] = {};
    bool atLastOfFirst = false;
    for (int i = 0; i < 6; ++i)
        for (int j = i + 1; j < 6; ++j) {
            if (i / 2 == j / 2 || !(dist(end[i], end[j]) < M)) continue;
            ++joints, ++uses[i], ++uses[j];
            if (i == 1 || j == 1) atLastOfFirst = true;
        }
    for (int i = 2; i < 6; ++i)
        if (uses[i] > 1) return 0;
    auto sizable = [&](int k) {
        const int32_t* r = page->strokeInfo[strokes[k]].rect;
        return r[2] - r[0] > M || r[3] - r[1] > M;
    };
    return joints == 3 && atLastOfFirst && sizable(1) && sizable(2) ? 1 : 0;
}

namespace {

// The group's strokes with their ends, chord directions and lengths, box sizes and longest chord (the main
// stroke), and the summed path length of all strokes; false when a stroke's information cannot be read.
bool measureGroup(AnalysisPage* page, bListNode* group, GroupView* g, int32_t* summedPath) {
    int bestChord = -1;
    *summedPath = 0;
    for (bListNode* s = group->firstChild; s; s = s->next)
        g->strokes.push_back(StrokeOf(s));
    for (size_t k = 0; k < g->strokes.size(); ++k) {
        if (GetStrokeInfo(page, g->strokes[k]) != 0) return false;
        const StrokeEnds e = endsOf(page, g->strokes[k]);
        const int32_t* r = page->strokeInfo[g->strokes[k]].rect;
        g->ends.push_back(e);
        g->chordDir.push_back(dir_64(e.first.x, e.first.y, e.last.x, e.last.y));
        g->chord.push_back(dist(e.first, e.last));
        g->width.push_back(r[2] - r[0]);
        g->height.push_back(r[3] - r[1]);
        *summedPath += e.path;
        if (g->chord.back() > bestChord) bestChord = g->chord.back(), g->main = static_cast<int>(k);
    }
    return true;
}

// Whether the group is a closed outline: its code says so, one of its first three strokes closes the
// shape (groups of up to three strokes), or its first and last ends lie within a fifth of its path.
bool closesOutline(AnalysisPage* page, const GroupView& g, int code, int strokeCount, int32_t summedPath) {
    if (code == 5) return true;
    if (strokeCount >= 4) return dist(g.ends.front().first, g.ends.back().last) < 0.2 * summedPath;
    int first[3] = {};
    for (int k = 0; k < std::min(strokeCount, 3); ++k)
        first[k] = g.strokes[static_cast<size_t>(k)];
    for (int t = 0; t < std::min(strokeCount, 3); ++t)
        if (IsCloseShape1(page, first, t) != 0) return true;
    return false;
}

// Whether the main stroke is a straight line or else a polyline, and whether the last other stroke is
// straight; each test reads the stroke's points again, in this order.
struct StrokeLines {
    bool mainStraight = false, mainPoly = false, otherStraight = false;
};

StrokeLines strokeLines(AnalysisPage* page, const GroupView& g) {
    auto straight = [&](size_t k) {
        if (GetStrokeInfo(page, g.strokes[k]) != 0) return false;
        const int n = g.ends[k].points;
        return n > 0 && DetectLine(page->current, &page->current[0], &page->current[n - 1]) != 0;
    };
    StrokeLines lines;
    const size_t main = static_cast<size_t>(g.main);
    lines.mainStraight = straight(main);
    if (!lines.mainStraight && GetStrokeInfo(page, g.strokes[main]) == 0)
        lines.mainPoly = DetectPolyLine(page, g.strokes[main], page->current, g.ends[main].points + 1) != 0;
    for (size_t k = 0; k < g.strokes.size(); ++k)
        if (static_cast<int>(k) != g.main) lines.otherStraight = straight(k);
    return lines;
}

// The items of an arrow on a straight shaft: the main stroke's first and last points.
void shaftEnds(const GroupView& g, point_type S, point_type E, int* itemCount, Corner* items) {
    *itemCount = 2;
    items[0] = Corner{0, S.x, S.y};
    items[1] = Corner{static_cast<int16_t>(g.ends[static_cast<size_t>(g.main)].points - 1), E.x, E.y};
}

// The arrow kinds of a group that is not a closed outline, on a polyline shaft and then on a straight one:
// an arrow (its head decides the kind) or a double arrow; 0 when none fits.
int arrowKind(const GroupView& g, const GroupCorner* listB, int nA, int nB, int code,
              const StrokeLines& lines, const Angles& B, int* itemCount, Corner* items) {
    const int n = static_cast<int>(g.strokes.size());
    const int mainStroke = g.strokes[static_cast<size_t>(g.main)];
    const bool shaftFirst = g.main == 0;
    const point_type S = g.ends[g.main].first, E = g.ends[g.main].last;
    int smallStroke = -1;
    // Arrow on an axis-aligned polyline shaft.
    if (lines.mainPoly && (n == 2 || n == 3) && in(nA, 4, 7) &&
        formsHead(g, listB, nB, shaftFirst, code, &smallStroke)) {
        const int kind = headTest(g, listB, nB, shaftFirst, smallStroke, true, S, E);
        if (kind != 0) {
            itemsFromCorners(listB, nB, mainStroke, itemCount, items);
            return kind;
        }
    }
    // Double arrow on a polyline shaft.
    if (lines.mainPoly && in(n, 3, 5) && in(nA, 6, 11) && cornersOfStroke(listB, nB, mainStroke) < 5) {
        int nS, nE;
        double q;
        endCounts(g, listB, nB, g.chord[static_cast<size_t>(g.main)] / 6.0, S, E, &nS, &nE, &q);
        if (nS > 0 && nE > 0 && in(nS + nE, 4, 9) && doubleByCounts(nS + nE, q)) {
            itemsFromCorners(listB, nB, mainStroke, itemCount, items);
            return ShapeKindDoubleArrow;
        }
    }
    // Arrow on a straight shaft.
    if (lines.mainStraight && (n == 2 || n == 3) && in(nA, 3, 6)) {
        bool head = false;
        for (int i = 0; i + 2 < nB && !head; ++i)
            head = angleAt(B, i) > 1.8852 && angleAt(B, i + 1) > 2.5136 &&
                   PointDistance(listB[i].x, listB[i].y, listB[i + 2].x, listB[i + 2].y) < 281;
        if (!head) head = formsHead(g, listB, nB, shaftFirst, code, &smallStroke);
        if (head) {
            const int kind = headTest(g, listB, nB, shaftFirst, smallStroke, false, S, E);
            if (kind != 0) {
                shaftEnds(g, S, E, itemCount, items);
                return kind;
            }
        }
    }
    // Double arrow on a straight shaft.
    if (lines.mainStraight && in(n, 3, 5) && in(nA, 4, 9)) {
        bool pattern = false;
        for (int i = 0; i + 2 < nB && !pattern; ++i)
            pattern = angleAt(B, i) >= 1.571 && angleAt(B, i + 1) >= 2.5136 &&
                      PointDistance(listB[i].x, listB[i].y, listB[i + 2].x, listB[i + 2].y) < 281;
        const double L = g.chord[static_cast<size_t>(g.main)];
        int nS, nE;
        double q;
        bool decided;
        if (!pattern) {
            endCounts(g, listB, nB, L / 6, S, E, &nS, &nE, &q);
            decided = nS > 0 && nE > 0 && doubleByCounts(nS + nE, q);
        } else {
            endCounts(g, listB, nB, L < 500 ? L / 4 : L / 3.5, S, E, &nS, &nE, &q);
            const int T = nS + nE;
            decided =
                nS > 0 && nE > 0 && in(T, 5, 9) &&
                (T == 6 || ((T == 5 || T == 7) && in(q, 0.6, 1.57)) ||
                 (T == 8 && (in(q, 0.66, 1.25) || (nS >= 2 && nE >= 2))) || (T == 9 && in(q, 0.85, 1.1)));
        }
        if (decided) {
            shaftEnds(g, S, E, itemCount, items);
            return ShapeKindDoubleArrow;
        }
    }
    return 0;
}

// What the strokes of a closed polygon of three or four big strokes are: how many of those spanning a
// quarter of the group run vertically (V), horizontally (H) or slanted (G), and whether the biggest runs
// along an axis; and, for two big strokes, whether two corners are right angles or else two obtuse.
struct PolygonStrokes {
    int V = 0, H = 0, G = 0;
    bool bigVH = false, bigG = false, twoRight = false, twoObtuse = false;
};

PolygonStrokes polygonStrokes(const GroupView& g, const bListNode* group, const Angles& A, int big) {
    PolygonStrokes p;
    const int n = static_cast<int>(g.strokes.size());
    int biggest = -1, biggestSize = -1;
    if (big == 3 || big == 4) {
        const int32_t gw = group->right - group->left, gh = group->bottom - group->top;
        for (int k = 0; k < n; ++k) {
            if (!(g.height[k] * 4 >= gh || g.width[k] * 4 >= gw)) continue;
            const int d = g.chordDir[k];
            if (vertical(d))
                ++p.V;
            else if (horizontal(d))
                ++p.H;
            else
                ++p.G;
            if (g.width[k] + g.height[k] > biggestSize) biggestSize = g.width[k] + g.height[k], biggest = k;
        }
    }
    p.bigVH = biggest >= 0 && (vertical(g.chordDir[biggest]) || horizontal(g.chordDir[biggest]));
    p.bigG = biggest >= 0 && !p.bigVH;
    if (big == 2) {
        int r = 0, o = 0;
        for (double v : A.a)
            r += in(v, 1.52, 1.62), o += in(v, 1.9, 2.46);
        p.twoRight = r == 2;
        p.twoObtuse = !p.twoRight && o == 2;
    }
    return p;
}

// The kind of a closed group of three corners or more: triangle, diamond, square or rectangle,
// parallelogram, or another polygon.
int closedPolygonKind(const GroupView& g, const bListNode* group, const GroupCorner* listA, int nA,
                      const Angles& A, const Angles& B, int big, int imposed) {
    if (nA == 3) return ShapeKindTriangle;
    const PolygonStrokes p = polygonStrokes(g, group, A, big);
    const int V = p.V, H = p.H, G = p.G;
    auto open = [](double v, double lo, double hi) { return v > lo && v < hi; };
    const bool examineDiamond = (big == 1 && open(A.sum, 4.0, 9.0) && open(A.mean, 1.3, 2.3)) ||
                                (big > 1 && open(B.sum, 4.0, 14.8) && open(B.mean, 1.22, 2.7)) ||
                                (big == 4 && G == 4) || (big == 3 && G > 1 && p.bigVH && V + H == 1) ||
                                imposed == ShapeKindDiamond;
    if (examineDiamond) {
        const int d02 = dir_64(listA[0].x, listA[0].y, listA[2].x, listA[2].y);
        const int d13 = dir_64(listA[1].x, listA[1].y, listA[3].x, listA[3].y);
        auto plumb = [](int d) { return in(d, 13, 19) || in(d, 45, 51); };
        const bool diamond = (plumb(d02) && horizontal(d13)) || (plumb(d13) && horizontal(d02)) ||
                             imposed == ShapeKindDiamond || (big == 4 && G == 4);
        if (diamond && !(big == 4 && G == 0)) return ShapeKindDiamond;
    }
    const bool examineRect = (big == 1 && open(A.sum, 3.0, 8.0) && open(A.mean, 1.04, 2.2) && A.right > 1) ||
                             (big > 1 && open(B.sum, 4.0, 12.6) && open(B.mean, 0.75, 2.1) && B.right > 2) ||
                             (big == 4 && H == 2 && V == 2) ||
                             (big == 3 && G == 1 && V == 1 && H == 1 && p.bigG) || p.twoRight ||
                             imposed == ShapeKindSquare || imposed == ShapeKindRectangle;
    if (examineRect) {
        const double s0 = PointDistance(listA[1].x, listA[1].y, listA[0].x, listA[0].y);
        const double s2 = PointDistance(listA[1].x, listA[1].y, listA[2].x, listA[2].y);
        const double shorter = std::min(s0, s2), longer = std::max(s0, s2);
        return shorter >= 0.8 * longer ? ShapeKindSquare : ShapeKindRectangle;
    }
    bool parallelogram = false;
    if (big == 1 && open(A.sum, 4.0, 7.0) && open(A.mean, 1.3, 2.0))
        parallelogram = open(angleAt(A, 1) + angleAt(A, 2), 2.5136, 3.7704) && angleAt(A, 2) > 0 &&
                        angleAt(A, 0) / angleAt(A, 2) > 0.9;
    else if (big > 1 && open(B.sum, 3.0, 11.0) && open(B.mean, 1.3, 2.5)) {
        const double s = angleAt(B, 1) + angleAt(B, 2);
        parallelogram =
            s >= 2.32508 && s < 4.3988 && angleAt(B, 2) > 0 && angleAt(B, 0) / angleAt(B, 2) > 0.9;
    }
    parallelogram = parallelogram || (big == 4 && G == 2 && H == 2) ||
                    (big == 3 && G == 2 && H == 1 && p.bigG) || p.twoObtuse ||
                    imposed == ShapeKindParallelogram;
    return parallelogram ? ShapeKindParallelogram : ShapeKindPolygon;
}

}  // namespace

int DecideShapeType(AnalysisPage* page, int imposed, const GroupCorner* listA, const GroupCorner* listB,
                    bListNode* group, int strokeCount, int nA, int nB, int big, int* itemCount,
                    Corner* items) {
    *itemCount = 0;
    GroupView g;
    if (group->firstChild == nullptr) return ShapeKindPolyline;
    int32_t summedPath = 0;
    if (!measureGroup(page, group, &g, &summedPath)) return -1;
    const int code = GroupCode(group);
    const Angles A = anglesOf(listA, nA), B = anglesOf(listB, nB);
    const bool closed = closesOutline(page, g, code, strokeCount, summedPath);
    const StrokeLines lines = strokeLines(page, g);

    // Straight single stroke, ellipse.
    if (big == 1 && nA == 2 && !closed) return ShapeKindPolyline;
    const bool ellipse =
        imposed == ShapeKindEllipse || (big <= 2 && closed && !lines.mainStraight && !lines.otherStraight &&
                                        in(A.sum, 4.0, 8.5) && nA >= 5 && in(A.mean, 0.4, 2.0));
    if (ellipse) {
        bool square = false;
        if (big == 2)
            for (double v : B.a)
                square = square || (v > 1.5 && v < 1.6);
        if (!square) return ShapeKindEllipse;
    }
    if (code != 5) {
        const int kind = arrowKind(g, listB, nA, nB, code, lines, B, itemCount, items);
        if (kind != 0) return kind;
    }
    if (nA >= 3 && closed) return closedPolygonKind(g, group, listA, nA, A, B, big, imposed);
    return ShapeKindPolyline;
}

int16_t Confirm_Circle_or_Ellipse(AnalysisPage* page, const GroupCorner* listA, ShapeRecord* shape,
                                  const bListNode* group, int nA, bool imposed) {
    point_type* v = static_cast<point_type*>(std::calloc(2, sizeof(point_type)));
    if (v == nullptr) return 254;
    shape->vertices = v;
    shape->vertexCount = 2;
    if (imposed) {
        v[0] = point_type{group->left, group->top};
        v[1] = point_type{group->right, group->bottom};
        return 0;
    }
    int32_t P = 0;
    int16_t minX = 32767, minY = 32767, maxX = -32768, maxY = -32768;
    for (const bListNode* s = group->firstChild; s; s = s->next) {
        const int stroke = StrokeOf(s);
        P += endsOf(page, stroke).path;
        const int32_t start = stroke == 0 ? 0 : page->strokeEnd[stroke - 1];
        for (int32_t i = start; i < page->strokeEnd[stroke] - 1; ++i) {
            const point_type p = page->points[i];
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
    }
    int D = -1, a = 0, b = 0;
    for (int i = 0; i < nA; ++i)
        for (int j = i + 1; j < nA; ++j) {
            const int d = PointDistance(listA[i].x, listA[i].y, listA[j].x, listA[j].y);
            if (d > D) D = d, a = i, b = j;
        }
    const int r = D / 2;
    if (r > 0) {
        const int cx = (listA[a].x + listA[b].x) / 2, cy = (listA[a].y + listA[b].y) / 2;
        const int excess = static_cast<int>((P - 4 * r) / 2.284);
        if (static_cast<double>(excess) / r >= 0.9) {
            v[0] = point_type{static_cast<int16_t>(cx - r), static_cast<int16_t>(cy - r)};
            v[1] = point_type{static_cast<int16_t>(cx + r), static_cast<int16_t>(cy + r)};
            return 0;
        }
    }
    v[0] = point_type{minX, minY};
    v[1] = point_type{maxX, maxY};
    return 0;
}

void Sort_PolyGon_Vertices(const AnalysisPage* page, const bListNode* group, GroupCorner* corners,
                           int count) {
    std::vector<GroupCorner> out;
    out.reserve(static_cast<size_t>(count));
    bool started = false;
    point_type end{};
    for (const bListNode* s = group->firstChild; s; s = s->next) {
        const int stroke = StrokeOf(s);
        const StrokeEnds e = endsOf(page, stroke);
        if (e.points <= 0) continue;
        std::vector<GroupCorner> own;
        cornersOfStroke(corners, count, stroke, &own);
        if (!started) {
            if (own.empty()) continue;
            out.insert(out.end(), own.begin(), own.end());
            end = own.size() == 1 ? point_type{own[0].x, own[0].y} : e.last;
            started = true;
            continue;
        }
        point_type head = e.first, tail = e.last;
        if (own.size() >= 2) head = {own.front().x, own.front().y}, tail = {own.back().x, own.back().y};
        if (dist(head, end) <= dist(tail, end))
            out.insert(out.end(), own.begin(), own.end());
        else
            out.insert(out.end(), own.rbegin(), own.rend());
        end = own.size() >= 2 ? tail : e.last;
    }
    // Corners of strokes that the walk did not reach keep their places after the ordered ones.
    for (int i = 0; i < count && out.size() < static_cast<size_t>(count); ++i) {
        bool taken = false;
        for (const GroupCorner& c : out)
            taken = taken || std::memcmp(&c, &corners[i], sizeof c) == 0;
        if (!taken) out.push_back(corners[i]);
    }
    std::copy(out.begin(), out.begin() + std::min<size_t>(out.size(), static_cast<size_t>(count)), corners);
}

StrokeRef* CopyStrokeRefs(const AnalysisInk* ink, const int* strokes, int count) {
    if (count <= 0) return nullptr;
    StrokeRef* refs = static_cast<StrokeRef*>(std::calloc(static_cast<size_t>(count), sizeof(StrokeRef)));
    if (refs == nullptr) return nullptr;
    for (int i = 0; i < count; ++i)
        refs[i] = ink->strokes[strokes[i]];
    return refs;
}

void Sort_PolyGon_Vertices_ByDir(const int32_t box[4], GroupCorner* vertices, int count) {
    const int32_t cx = (box[0] + box[2]) / 2, cy = (box[1] + box[3]) / 2;
    std::stable_sort(vertices, vertices + count, [&](const GroupCorner& a, const GroupCorner& b) {
        return dir_64(cx, cy, a.x, a.y) < dir_64(cx, cy, b.x, b.y);
    });
}

HWR_NAMESPACE_END
