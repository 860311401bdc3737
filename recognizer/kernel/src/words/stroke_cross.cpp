// Stroke crossing and touching: normalisation of two strokes into one frame, their bitmap, the candidate
// meeting cells and the arm directions that tell a crossing from a touch.
#include "stroke_cross.h"

#include <hwrfeature/geometry.h>
#include <hwrfeature/raw_input.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

// Finds out whether two strokes stay apart, touch or cross, and separately trims a lead-in from a
// first stroke. DetectStrokesCross copies both strokes into one list, scales them together, draws
// each with its own bit and lets ScanBitmapForTouchAndCross2 collect the cells where the bits meet
// and follow the arms of both strokes from there. An entry with x == -1 ends a stroke, and (-1, 0)
// ends the whole list. RemoveLeadingFrom1stStroke uses the same scaling and drawing, and both
// overwrite the engine's shared strokeBitmap.
HWR_NAMESPACE_BEGIN
namespace {

// Lists handed to these routines are our own buffers; the bound only stops a list without its end mark.
constexpr int kMaxListEntries = 1 << 16;

bool is_mark(point_type p) {
    return p.x == -1;
}
// A list end is also a mark, so code that handles the two differently has to test for this one as
// well.
bool is_list_end(point_type p) {
    return p.x == -1 && p.y == 0;
}
int dist(point_type a, point_type b) {
    return rounded_length(a.x, a.y, b.x, b.y);
}
// Points of one stroke list up to its first end mark.
int stroke_points(const point_type* p) {
    int n = 0;
    while (n < kMaxListEntries && !is_mark(p[n]))
        ++n;
    return n;
}
bool same(point_type a, int x, int y) {
    return a.x == x && a.y == y;
}
// The nearer of two neighbouring points; the later one on a tie.
int nearer_end(const point_type* p, int i, int x, int y) {
    const point_type q{static_cast<int16_t>(x), static_cast<int16_t>(y)};
    return dist(p[i], q) < dist(p[i + 1], q) ? i : i + 1;
}
// Turns the difference of two of the eight directions into the smaller turn between them:
// directions 7 and 1 differ by 6, which folds to 2.
int fold8(int d) {
    d = std::abs(d);
    return d > 4 ? 8 - d : d;
}

}  // namespace

// Scales all strokes of the list in place with one factor from the longer side, which keeps their
// proportions and relative places. A 200 by 50 box at size 63 gets the factor 0.315, so its far
// corner lands on (63, 15). Marks stay as they are; a list without points is left alone and gives
// 0.
float SimpleNormalization(point_type* points, int size) {
    int minX = 0x7FFF, minY = 0x7FFF, maxX = -0x8000, maxY = -0x8000;
    int end = 0;
    for (; end < kMaxListEntries && !is_list_end(points[end]); ++end) {
        if (is_mark(points[end])) continue;
        minX = std::min<int>(minX, points[end].x);
        maxX = std::max<int>(maxX, points[end].x);
        minY = std::min<int>(minY, points[end].y);
        maxY = std::max<int>(maxY, points[end].y);
    }
    if (maxX < minX) return 0.0f;
    // The added 1 keeps a single point from causing a division by zero and the results from going
    // beyond size.
    const int w = maxX - minX + 1, h = maxY - minY + 1;
    const float s = w >= h ? static_cast<float>(size) / w : static_cast<float>(size) / h;
    for (int i = 0; i < end; ++i) {
        if (is_mark(points[i])) continue;
        points[i].x = static_cast<int16_t>((points[i].x - minX) * s + 0.5f);
        points[i].y = static_cast<int16_t>((points[i].y - minY) * s + 0.5f);
    }
    return s;
}

// Cells outside the frame are dropped, and the bit is ORed in so that strokes sharing a cell all
// stay visible.
void plot(int x, int y, uint32_t bit, uint32_t* bitmap) {
    if (x < 0 || y < 0 || x >= kCrossFrame || y >= kCrossFrame) return;
    bitmap[y * kCrossFrame + x] |= bit;
}

void line(int x0, int y0, int x1, int y1, uint32_t bit, uint32_t* bitmap) {
    // A segment of no length draws nothing, so a stroke of a single point leaves no cell in the
    // bitmap.
    if (x0 == x1 && y0 == y1) return;
    const bool yMajor = std::abs(y1 - y0) > std::abs(x1 - x0);
    int a0 = yMajor ? y0 : x0, b0 = yMajor ? x0 : y0;
    int a1 = yMajor ? y1 : x1, b1 = yMajor ? x1 : y1;
    // Always walking upwards along the longer axis makes a segment cover the same cells whichever
    // end comes first.
    if (a0 > a1) {
        std::swap(a0, a1);
        std::swap(b0, b1);
    }
    const int major = a1 - a0, minor = std::abs(b1 - b0), step = b1 > b0 ? 1 : -1;
    // Integer line stepping: from (0,0) to (4,2) err starts at 2 and drops below 0 after columns 1
    // and 3, giving rows 0, 0, 1, 1, 2.
    int err = major / 2, b = b0;
    for (int a = a0; a <= a1; ++a) {
        if (yMajor)
            plot(b, a, bit, bitmap);
        else
            plot(a, b, bit, bitmap);
        err -= minor;
        if (err < 0) {
            b += step;
            err += major;
        }
    }
}

// Stroke k is drawn with bit k, repeating after 32 strokes. Points must already be scaled into the
// frame: the first one outside ends the drawing with -1 and leaves a partly filled bitmap.
int BuildBitmap2(const point_type* points, uint32_t* bitmap) {
    std::fill(bitmap, bitmap + kCrossFrame * kCrossFrame, 0u);
    int stroke = 0;
    bool open = false;
    point_type prev{};
    for (int i = 0; i < kMaxListEntries; ++i) {
        const point_type p = points[i];
        if (is_mark(p)) {
            if (is_list_end(p)) return 0;
            // The number goes up only after a stroke that had points, so repeated marks use up no
            // bit.
            if (open) ++stroke;
            open = false;
            continue;
        }
        if (p.x < 0 || p.y < 0 || p.x >= kCrossFrame || p.y >= kCrossFrame) return -1;
        if (open) line(prev.x, prev.y, p.x, p.y, 1u << (stroke % 32), bitmap);
        prev = p;
        open = true;
    }
    return 0;
}

// Adds a meeting cell or merges it with a close one, and returns the new count. Kind 1 is a cell
// both strokes cover, 2 and 4 are cells beside the other stroke. A kind 1 entry swallows whatever
// comes within 9 of it and replaces a nearby weaker entry. The list is not checked for room, so
// the caller needs one free place.
int AddCrossPoint(CrossPoint* list, int n, int x, int y, int kind) {
    auto near = [&](const CrossPoint& c, int r) { return rounded_length(c.x, c.y, x, y) <= r; };
    for (int i = 0; i < n; ++i)
        if (list[i].kind == 1 && near(list[i], 9)) return n;
    if (kind == 1) {
        for (int i = 0; i < n; ++i)
            if ((list[i].kind == 2 || list[i].kind == 4) && near(list[i], 9)) {
                list[i] = CrossPoint{x, y, kind, x, y, 1, 0};
                return n;
            }
    } else if (kind == 2 || kind == 4) {
        // Weak cells within 4 of an entry's running mean are averaged into it: 10 and then 13 give
        // 23 / 2 = 11.
        for (int i = 0; i < n; ++i)
            if ((list[i].kind == 2 || list[i].kind == 4) && near(list[i], 4)) {
                CrossPoint& c = list[i];
                c.sumX += x;
                c.sumY += y;
                ++c.count;
                c.x = c.sumX / c.count;
                c.y = c.sumY / c.count;
                return n;
            }
    }
    list[n] = CrossPoint{x, y, kind, x, y, 1, 0};
    return n + 1;
}

// Places a point against the rectangle spanned by two points: 1 on a corner, 2 on a side, 4
// strictly inside, 8 outside. A level or upright segment has no inside, so a point between its
// ends gives 2.
int TestIfInRect(int x0, int y0, int x1, int y1, int px, int py) {
    const bool xEnd = px == x0 || px == x1, yEnd = py == y0 || py == y1;
    const bool xIn = px > std::min(x0, x1) && px < std::max(x0, x1);
    const bool yIn = py > std::min(y0, y1) && py < std::max(y0, y1);
    if (xEnd && yEnd) return 1;
    if ((xEnd && yIn) || (xIn && yEnd)) return 2;
    if (xIn && yIn) return 4;
    return 8;
}

// Gives -1 for an empty stroke and the earlier point on a tie.
int FindNearest2(const point_type* points, int x, int y) {
    const int n = stroke_points(points);
    int best = -1, bestD = 0;
    const point_type q{static_cast<int16_t>(x), static_cast<int16_t>(y)};
    for (int i = 0; i < n; ++i) {
        const int d = dist(points[i], q);
        if (best < 0 || d < bestD) {
            best = i;
            bestD = d;
        }
    }
    return best;
}

// Looks for the segment whose rectangle holds the point before going by distance, because on a
// stroke with widely spaced points the nearest one may belong to another part. A strict inside hit
// wins at once, then the first corner or side hit, then FindNearest2.
int FindNearest3(const point_type* points, int x, int y) {
    const int n = stroke_points(points);
    int edge = -1;
    for (int i = 0; i + 1 < n; ++i) {
        const int r = TestIfInRect(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, x, y);
        if (r == 4) return nearer_end(points, i, x, y);
        if ((r == 1 || r == 2) && edge < 0) edge = nearer_end(points, i, x, y);
    }
    return edge >= 0 ? edge : FindNearest2(points, x, y);
}

// Measures the offset along y at px, or along x for an upright line, not the perpendicular
// distance. For the line (0,0) to (10,10) and the point (4,7) it is 4 - 7 = -3; near steep lines
// the value grows far beyond the true distance.
int DeterminePointToLine(int x0, int y0, int x1, int y1, int px, int py) {
    if (x0 == x1) return px - x1;
    const double lineY = y0 + static_cast<double>(px - x0) * (y1 - y0) / (x1 - x0);
    return static_cast<int>(std::lround(lineY - py));
}

// Searches from one index to limit, both included, for the point with the largest offset from line
// a-b. The step must be 1 or -1, as the loop ends only on meeting limit exactly. It gives -1 for a
// range outside the stroke or running against step, and when no point stands out.
int FindFarest3(const point_type* points, int from, point_type a, point_type b, int step, int limit,
                int factor) {
    const int n = stroke_points(points);
    if (from < 0 || from >= n || limit < 0 || limit >= n || (step > 0 ? limit < from : limit > from))
        return -1;
    int best = -1, bestOffset = -1;
    for (int i = from;; i += step) {
        const int off = std::abs(DeterminePointToLine(a.x, a.y, b.x, b.y, points[i].x, points[i].y));
        // With >= the point closest to limit wins among equal offsets.
        if (off >= bestOffset) {
            best = i;
            bestOffset = off;
        }
        if (i == limit) break;
    }
    // A factor of 0 makes this test reject whatever was found, and a factor of 1 asks for an
    // offset of at least 5.
    if (best == limit || bestOffset * factor < 5) return -1;
    return best;
}

// Walks away from index while the distance to it strictly grows, so it stops at the first local
// peak, not the farthest point overall. A repeated point right beside the start ends the walk
// there, and an index outside the stroke comes back unchanged.
int FindFarest2(const point_type* points, int index, int step) {
    const int n = stroke_points(points);
    if (index < 0 || index >= n) return index;
    int i = index, last = 0;
    while (i + step >= 0 && i + step < n) {
        const int d = dist(points[index], points[i + step]);
        if (d <= last) break;
        last = d;
        i += step;
    }
    return i;
}

// The bitmap and both point lists must share one frame, since cells found in the bitmap are looked
// up among the points. One confirmed meeting point makes a crossing; meeting points without
// confirmation make a touch.
int ScanBitmapForTouchAndCross2(const uint32_t* bitmap, int bitA, point_type, point_type, int bitB,
                                point_type firstB, point_type lastB, const point_type* pointsA,
                                const point_type* pointsB, int pathLength, int armBase, int factorA,
                                int factorB) {
    const uint32_t A = 1u << (bitA & 31), B = 1u << (bitB & 31);
    auto cell = [&](int x, int y) -> uint32_t {
        return x < 0 || y < 0 || x >= kCrossFrame || y >= kCrossFrame ? 0u : bitmap[y * kCrossFrame + x];
    };
    auto beside = [&](int x, int y, uint32_t bit) {
        return (cell(x - 1, y) & bit) || (cell(x + 1, y) & bit) || (cell(x, y - 1) & bit) ||
               (cell(x, y + 1) & bit);
    };

    CrossPoint pts[kMaxCrossPoints];
    int n = 0;
    // The scan stops once the list is full, which keeps AddCrossPoint within its array.
    for (int y = 0; y < kCrossFrame && n < kMaxCrossPoints; ++y) {
        for (int x = 0; x < kCrossFrame && n < kMaxCrossPoints; ++x) {
            const uint32_t c = cell(x, y);
            if ((c & A) && (c & B))
                n = AddCrossPoint(pts, n, x, y, 1);
            else if ((c & A) && beside(x, y, B))
                n = AddCrossPoint(pts, n, x, y, 2);
            else if ((c & B) && beside(x, y, A))
                n = AddCrossPoint(pts, n, x, y, 4);
        }
    }

    // Without a shared or neighbouring cell, only the ends of stroke B can still make a touch. An
    // end at (20,30) looks for stroke A in columns 18 to 21 and rows 28 to 31.
    if (n == 0) {
        for (point_type e : {firstB, lastB})
            for (int y = std::max(0, e.y - 2); y <= std::min(kCrossFrame - 1, e.y + 1); ++y)
                for (int x = std::max(0, e.x - 2); x <= std::min(kCrossFrame - 1, e.x + 1); ++x)
                    if (cell(x, y) & A) return kCrossTouch;
        return kCrossApart;
    }

    const int nA = stroke_points(pointsA), nB = stroke_points(pointsB);
    if (nA == 0 || nB == 0) return kCrossTouch;
    int minX = 0x7FFF, minY = 0x7FFF, maxX = -0x8000, maxY = -0x8000;
    for (const point_type* list : {pointsA, pointsB})
        for (int i = 0, m = stroke_points(list); i < m; ++i) {
            minX = std::min<int>(minX, list[i].x);
            maxX = std::max<int>(maxX, list[i].x);
            minY = std::min<int>(minY, list[i].y);
            maxY = std::max<int>(maxY, list[i].y);
        }
    const int D = std::max(maxX - minX, maxY - minY) + 1;
    // Lengths are set in relation to the common box in units of 1/128, so the limits below do not
    // depend on the pair's size. An armBase of 0, as DetectStrokesCross passes, makes base 0.
    const int scale = pathLength * 128 / D, base = armBase * 128 / D;
    const int chordA = dist(pointsA[0], pointsA[nA - 1]), chordB = dist(pointsB[0], pointsB[nB - 1]);

    bool crossing = false;
    for (int k = 0; k < n; ++k) {
        const point_type P{static_cast<int16_t>(pts[k].x), static_cast<int16_t>(pts[k].y)};
        int jA = FindNearest3(pointsA, P.x, P.y), kB = FindNearest3(pointsB, P.x, P.y);
        if (jA < 0 || kB < 0) continue;
        // If the nearest point of A is P itself, the line through both would have no direction, so
        // a neighbour takes its place.
        if (same(pointsA[jA], P.x, P.y)) jA = jA == 0 ? (nA > 1 ? 1 : 0) : jA - 1;
        // B's two arms run from each end of the stroke towards P and stop at the point farthest
        // from A's local line. Where none stands out, the stroke's own end serves as the arm's
        // end.
        int bp = FindFarest3(pointsB, 0, pointsA[jA], P, 1, kB, factorB);
        int bm = FindFarest3(pointsB, nB - 1, pointsA[jA], P, -1, kB, factorB);
        if (bp < 0) bp = 0;
        if (bm < 0) bm = nB - 1;
        const int lenBp = dist(P, pointsB[bp]), lenBm = dist(P, pointsB[bm]);
        int dBp = dir0_8(P.x, P.y, pointsB[bp].x, pointsB[bp].y);
        int dBm = dir0_8(P.x, P.y, pointsB[bm].x, pointsB[bm].y);
        if (lenBm == 0)
            dBm = std::abs(4 - dBp);
        else if (lenBp == 0)
            dBp = std::abs(dBm - 4);
        const int diffB = fold8(dBp - dBm);

        // The neighbour is taken only now because B's arms above needed the unshifted index as
        // their limit.
        if (same(pointsB[kB], P.x, P.y)) kB = kB == 0 ? (nB > 1 ? 1 : 0) : kB - 1;
        int ap = FindFarest3(pointsA, 0, pointsB[kB], P, 1, jA, factorA);
        int am = FindFarest3(pointsA, nA - 1, pointsB[kB], P, -1, jA, factorA);
        if (ap < 0) ap = 0;
        if (am < 0) am = nA - 1;
        const int lenAp = dist(P, pointsA[ap]), lenAm = dist(P, pointsA[am]);
        int dAp = dir0_8(P.x, P.y, pointsA[ap].x, pointsA[ap].y);
        int dAm = dir0_8(P.x, P.y, pointsA[am].x, pointsA[am].y);
        if (lenAm == 0)
            dAm = std::abs(10 - dAp);
        else if (lenAp == 0)
            dAp = std::abs(dAm - 10);
        const int diffA = fold8(dAp - dAm);

        const int minA = std::min(lenAp, lenAm), minB = std::min(lenBp, lenBm);
        // Stroke A merely ends near the point.
        if (minA <= 4 && 7 * minA < scale && 5 * minA < chordA) continue;
        // Both strokes must run on through P: their arms have to part by 2 to 4 eighths of a turn.
        // Arms in directions 0 and 4 pass, while 0 and 1, a stroke doubling back, do not.
        if (diffA < 2 || diffA > 4 || diffB < 2 || diffB > 4) continue;
        if (7 * minB < base && minB <= 4 && 5 * minB < chordB) continue;
        pts[k].confirmed = 1;
        crossing = true;
    }
    return crossing ? kCrossCross : kCrossTouch;
}

// Sums lengths rounded per segment; an empty stroke or a single point gives 0.
int StrokePathLength(const point_type* points) {
    int sum = 0;
    for (int i = 1, n = stroke_points(points); i < n; ++i)
        sum += rounded_length(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
    return sum;
}

// Returns the plain difference without the extra 1, so a single point gives 0 and callers add 1
// where they need a cell count.
int StrokeLargerSide(const point_type* points) {
    const int n = stroke_points(points);
    if (n == 0) return 0;
    int minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
    for (int i = 1; i < n; ++i) {
        minX = std::min<int>(minX, points[i].x);
        maxX = std::max<int>(maxX, points[i].x);
        minY = std::min<int>(minY, points[i].y);
        maxY = std::max<int>(maxY, points[i].y);
    }
    return std::max(maxX - minX, maxY - minY);
}

// Returns 0 as well for a missing engine, a stroke number out of range or a stroke paired with
// itself. The scan treats the strokes differently, for instance testing only the second one's
// ends, so the order of a and b can matter.
int16_t DetectStrokesCross(HWRData* handle, int a, int b) {
    if (handle == nullptr || handle->pPrivate == nullptr || a == b) return 0;
    EngineState& st = *state_of(handle);
    FeatureWork& f = st.f;
    if (a < 0 || b < 0 || a >= f.rawStrokeCount || b >= f.rawStrokeCount) return 0;
    // Each stroke may bring 999 entries, more than the kernel's scratch list holds: both go to a list of
    // their own.
    constexpr int kPerStroke = kWorkPointCapacity - 1;
    point_type list[2 * kPerStroke + 1];
    int n = 0;
    int startB = 0;
    for (int s : {a, b}) {
        get_box_pointer(f, static_cast<int16_t>(s), 1);
        const int from = f.charStartPoint;
        // The count is held to the room per stroke and to the end of the raw point buffer.
        const int count = std::min({f.charEndPoint - from, kPerStroke, kRawPointCapacity - from});
        if (s == b) startB = n;
        for (int i = 0; i < count; ++i)
            list[n++] = f.rawPoints[from + i];
        // A stroke cut short has no mark at its end, so its last point gives way to one. An empty
        // stroke still gets a mark, which keeps the two strokes separate.
        if (count <= 0 || !is_mark(list[n - 1])) {
            if (count > 0) --n;
            list[n++] = {-1, -1};
        }
    }
    // Turns the last stroke mark into the list end that the scaling and drawing loops stop at.
    list[n - 1] = {-1, 0};
    SimpleNormalization(list, 63);
    BuildBitmap2(list, st.strokeBitmap);
    const point_type* listA = list;
    const point_type* listB = list + startB;
    const int nB = stroke_points(listB);
    // An empty first stroke would leave bit 0 to the second one, so the scan, which expects bits 0
    // and 1, must not run then.
    if (stroke_points(listA) == 0 || nB == 0) return kCrossApart;
    const int path = StrokePathLength(listA) + StrokePathLength(listB);
    // After scaling, a side is at most 63, so the factor is 1 for a stroke spanning the full 0 to
    // 63 and 0 for a shorter one. With 0, FindFarest3 finds nothing and the arms reach to the
    // stroke's ends.
    const int factorA = (StrokeLargerSide(listA) + 1) / 64, factorB = (StrokeLargerSide(listB) + 1) / 64;
    return static_cast<int16_t>(ScanBitmapForTouchAndCross2(st.strokeBitmap, 0, point_type{}, point_type{}, 1,
                                                            listB[0], listB[nB - 1], listA, listB, path, 0,
                                                            factorA, factorB));
}

// Finds the leftmost column with ink in at least four rows, the first place where the writing is
// more than a thin flat line. Without one it returns -1 and leaves column unset.
int ScanBitmapLeading(const uint32_t* bitmap, int* column) {
    for (int x = 0; x < kCrossFrame; ++x) {
        int rows = 0;
        for (int y = 0; y < kCrossFrame; ++y)
            if (bitmap[y * kCrossFrame + x] != 0) ++rows;
        if (rows >= 4) {
            if (column) *column = x;
            return 0;
        }
    }
    return -1;
}

// Drops the points of the first stroke before the column found by ScanBitmapLeading and copies the
// rest, later strokes included, to out. It returns the new entry count, or -1 with out untouched
// when nothing is to be cut. n counts the entries of the whole list, and out may need room for all
// of them.
int RemoveLeadingFrom1stStroke(EngineState& st, const point_type* points, point_type* out, int n) {
    const int first = stroke_points(points);
    if (first <= 6) return -1;
    // Scaling rewrites its points, so it works on a copy; out receives the original coordinates.
    point_type* copy = new (std::nothrow) point_type[first + 1];
    if (copy == nullptr) return -1;
    std::copy(points, points + first, copy);
    copy[first] = {-1, 0};
    SimpleNormalization(copy, 63);
    BuildBitmap2(copy, st.strokeBitmap);
    int c = 0;
    int e = -1;
    if (ScanBitmapLeading(st.strokeBitmap, &c) == 0) {
        for (int i = 0; i < first && e < 0; ++i)
            if (copy[i].x >= c) e = i;
    }
    delete[] copy;
    // At least six points must remain: of 20, the cut may fall at index 14 at the latest.
    if (e < 0 || e >= first - 5) return -1;
    // The removed part must also run in one of the directions 0 to 2 from the first point to the
    // cut.
    if (dir0_8(points[0].x, points[0].y, points[e].x, points[e].y) > 2) return -1;
    std::copy(points + e, points + n, out);
    return n - e;
}

HWR_NAMESPACE_END
