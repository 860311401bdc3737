// The baseline of an Arabic line: sample points on short flat stretches of stroke-width ink, cleaned per
// body and against their neighbours, joined into a piecewise-linear line; the densest ink band when fewer
// than two points survive. Every body gets the row of the baseline stroke's upper edge at each column.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "alphaline_arabic/script_passes.h"

namespace alphaline::arabic {

namespace {

constexpr int kMaxPoints = 2048;
// One in 16.16 fixed point. Slopes and intercepts carry this scale, and adding 32768 before the
// division rounds to the nearest row.
constexpr std::int64_t kOne = 65536;

// A sampled baseline point in page coordinates, with rows growing upwards. The pair (0, 0) doubles
// as the deletion mark, so points can be struck out while indices still hold and be erased in one
// go later.
struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool removed() const { return x == 0 && y == 0; }
};

// What the later steps need of one body: how many points it still owns and its vertical extent.
// Bodies and their points are stored in the same order, so a running sum of the counts finds each
// body's first point.
struct Slot {
    int count = 0;
    int top = 0;
    int bottom = 0;
    int height = 0;
};

// Working state for one line. sample appends a body's points to the shared list, clean thins out
// that tail, and the slots record how many stayed.
struct Tracer {
    ComponentRecord* line;
    const LabelMap& labels;
    int t, thick, halfT, lineHeight;
    std::vector<Point> points;
    std::vector<Slot> slots;
    std::vector<std::uint32_t> histogram;
    // Indices of the last point of the first and of the latest body that kept two or more points.
    // Later bodies alter the list behind these indices alone, so they hold until testSinglePoints
    // erases points.
    int first = -1, last = -1;

    // Step 1.1: the walk proper starts after the left end's first thick column.
    int walkStart(const ComponentRecord* r, int* prevTop) const {
        const ArabicFields& a = Ar(r);
        const std::uint16_t *T = a.topProfile, *B = a.bottomProfile;
        const int w = Width(r);
        // L is the width of the left end in which a merely thick column is ignored. It is halved
        // when the first three columns are all thinner than two strokes.
        int L = std::min(w, thick);
        if (w > 3 && T[0] - B[0] < 2 * t && T[1] - B[1] < 2 * t && T[2] - B[2] < 2 * t) L /= 2;
        // The search covers 3.5 times L, capped at the last column. With t = 10, thick is 14 and L
        // is 14 or 7, so it ends at column 49 or 24.
        const int limit = std::min(35 * L / 10, w - 1);
        int running = T[0];
        // Without a thick column the walk starts behind the searched stretch. For a body narrower
        // than that stretch this equals the width, and it yields no points.
        int start = limit < 1 ? 1 : limit + 1;
        for (int c = 1; c <= limit; ++c) {
            running = std::max<int>(running, T[c]);
            int d = T[c] - B[c];
            // Past L one thick column is enough. Inside L the column must be twice as thick and
            // its top must exceed 80 percent of the body's top row number.
            if ((d >= thick && c > L) || (d >= 2 * thick && 10 * T[c] > 8 * r->yMax)) {
                start = c + 1;
                break;
            }
        }
        *prevTop = running;
        return start;
    }

    // Step 1.2: a point at the middle of each flat stretch of stroke-thick ink that is followed by a rise.
    void sample(const ComponentRecord* r, Slot* slot) {
        const ArabicFields& a = Ar(r);
        const std::uint16_t *T = a.topProfile, *B = a.bottomProfile;
        const int w = Width(r), h = Height(r);
        int prevTop = 0;
        int c = walkStart(r, &prevTop);
        // runStart is -1 while no run is open, lastX is the run's latest flat column, and gap
        // counts the columns since then.
        int gap = 0, runStart = -1, runMin = 0x7FFFFFFF, runMax = -1, lastX = 0;
        bool rise = false, accepted = false;
        auto clearRun = [&] {
            std::fill(histogram.begin(), histogram.end(), 0);
            runStart = -1;
            runMin = 0x7FFFFFFF;
            runMax = -1;
        };
        clearRun();
        for (; c < w; ++c) {
            const int top = T[c];
            // e is the ink thickness less the stroke width, so with t = 10 columns 9, 10 or 11
            // rows thick count as flat.
            const int e = T[c] - B[c] + 1 - t;
            if (std::abs(e) < 2) {
                // Up to two odd columns are bridged. After a longer gap without a rise the old run
                // is dropped and gives no point.
                if (gap > 2) clearRun();
                lastX = r->xMin + c;
                if (runStart < 0) runStart = lastX;
                runMax = std::max(runMax, top);
                runMin = std::min(runMin, top);
                // The bound keeps a top row beyond the label map's height from writing outside the
                // histogram.
                if (top < static_cast<int>(histogram.size())) ++histogram[static_cast<std::size_t>(top)];
                rise = false;
                gap = 0;
                continue;
            }
            int g = gap + 1;
            // Between runs prevTop collects the highest top seen, which the acceptance test below
            // compares with the run's lowest row.
            if (runStart < 0) {
                prevTop = std::max(prevTop, top);
                gap = g;
                continue;
            }
            // A rise is a column that is not flat and reaches above everything in the run.
            if (top > runMax) {
                rise = true;
            } else if (gap == 0 && top == runMax && runMax - runMin > halfT) {
                rise = true;
                g = 3;  // an uneven run ends at once
            }
            gap = g;
            // The run closes after a rise and at least three columns off the stroke. A run still
            // open at the body's right end gives no point.
            if (!rise || g <= 2) continue;
            if (lastX >= runStart) {
                // The most frequent top row of the run; the strict comparison keeps the lowest row
                // on a tie.
                int mode = runMin;
                for (int v = runMin; v <= runMax && v < static_cast<int>(histogram.size()); ++v)
                    if (histogram[static_cast<std::size_t>(v)] > histogram[static_cast<std::size_t>(mode)])
                        mode = v;
                // Halfway between the lowest and the commonest row, rounded up: 40 and 43 give 42.
                // If 43 is also the highest row, the run is taken as climbing and the next line
                // falls back to 40.
                int y = (runMin + mode + 1) / 2;
                if (mode == runMax && mode - runMin > 2) y = runMin;
                // The last point may belong to the body before, since the list is shared. If it
                // lies more than a stroke below this one, the stricter test is lifted.
                if (!points.empty() && points.back().y < y - t) accepted = false;
                // The outline to the left must have reached the run's lowest row, or one row above
                // it once this body has closed a run. Points in the top tenth of the body are
                // refused.
                if (prevTop >= runMin + (accepted ? 1 : 0) && y < r->yMax - h / 10 &&
                    static_cast<int>(points.size()) < kMaxPoints) {
                    points.push_back(Point{(runStart + lastX) / 2, y});
                    ++slot->count;
                }
                accepted = true;
            }
            prevTop = top;
            clearRun();
            rise = false;
            gap = 0;
        }
        // Step 1.3: the last point stands only when the outline rises above it further left.
        if (slot->count) {
            // The count is not zero here, so the last point of the shared list belongs to this
            // body.
            const Point p = points.back();
            const int above = t < 6 ? halfT : 3;
            bool rises = false;
            // The scan covers the columns from the point to the body's right edge. With t = 10
            // some top must be at least four rows above the point, otherwise the point is dropped.
            for (int x = p.x; x <= r->xMax && !rises; ++x)
                rises = T[x - r->xMin] > p.y + above;
            if (!rises) {
                points.pop_back();
                --slot->count;
            }
        }
    }

    // Step 2: one cleaning sweep over the body's points (they are the last `count` of the list).
    int sweep(const Slot& body, int count) {
        const int begin = static_cast<int>(points.size()) - count;
        // The last point of the body before this one; 0 stands for none.
        const int yBefore = begin > 0 ? points[static_cast<std::size_t>(begin - 1)].y : 0;
        const int end = static_cast<int>(points.size());
        int f = 0;
        for (int k = begin; k + 1 < end; ++k) {
            Point& pk = points[static_cast<std::size_t>(k)];
            Point& pn = points[static_cast<std::size_t>(k + 1)];
            const std::int64_t dx = pn.x - pk.x, dy = pn.y - pk.y;
            // A step of more than two rows is expected to follow a slope of 4587/65536, about 7
            // rows in 100 columns. The offset takes the sign of the step because integer division
            // truncates towards zero.
            std::int64_t step = 0, offset = 32768;
            if (dy > 2) step = 4587;
            if (dy < -2) {
                step = -4587;
                offset = -32768;
            }
            // One extra row of tolerance per line height of distance, rounded. For dx = 100 and a
            // line height of 60 this is 260 / 120 = 2.
            const std::int64_t tol = (lineHeight + 2 * dx) / (2 * lineHeight);
            const std::int64_t pred = pk.y + (step * dx + offset) / kOne;
            // With pk.y = 50, dx = 100 and a rising pair, pred is 57 and tol is 2, so rows 51 to
            // 63 are accepted.
            if (pred - (tol + 4) <= pn.y && pn.y <= pred + tol + 4) continue;
            const bool aboveBand = pn.y > pred + tol + 4;
            // For the final pair the right point is the suspect if it lies near the body's top.
            // With top 100 and height 40 it goes when above row 90, or above row 86 once a point
            // has been removed.
            if (k + 1 == end - 1 && aboveBand && f <= 1 &&
                pn.y > body.top - (f == 0 ? 25 : 35) * body.height / 100) {
                pn = Point{};
                f = 1;
                break;
            }
            // At the last pair but one, the right point is dropped by moving the left one into its
            // place. The next step then compares the last point with the survivor rather than with
            // a deleted entry.
            if (k + 1 == end - 2 && aboveBand &&
                (pk.y > body.bottom + 25 * t / 10 ||
                 (yBefore != 0 && std::abs(yBefore - pk.y) < std::abs(yBefore - pn.y)))) {
                pn = pk;
                pk = Point{};
                f = 1;
                continue;
            }
            // In the remaining cases the left point goes and the walk continues from the right
            // one.
            pk = Point{};
            if (f == 0) f = aboveBand ? 2 : 1;
        }
        if (f != 0) {
            // Compaction starts at this body's first point, so the indices of earlier bodies do
            // not shift.
            auto from = points.begin() + begin;
            points.erase(std::remove_if(from, points.end(), [](const Point& p) { return p.removed(); }),
                         points.end());
        }
        return f;
    }

    void clean(Slot* slot) {
        if (slot->count >= 2) {
            int before = static_cast<int>(points.size());
            int f = sweep(*slot, slot->count);
            slot->count -= before - static_cast<int>(points.size());
            // The second sweep judges the pairs that became neighbours through the first. It is
            // left out after result 2.
            if (f != 2 && slot->count >= 2) {
                before = static_cast<int>(points.size());
                sweep(*slot, slot->count);
                slot->count -= before - static_cast<int>(points.size());
            }
        }
        if (slot->count >= 2) {
            last = static_cast<int>(points.size()) - 1;
            if (first < 0 && last != 0) first = last;
        }
    }
};

// The slope of the rising baseline between the first and the last body of several points (16.16).
void globalSlope(const Tracer& tr, std::int64_t* s, std::int64_t* o) {
    *s = 0;
    *o = 0;
    // At least two bodies with several points are needed; otherwise the slope stays zero and
    // single points are tested against a level line.
    if (tr.first < 0 || tr.first == tr.last) return;
    const Point& a = tr.points[static_cast<std::size_t>(tr.first)];
    const Point& b = tr.points[static_cast<std::size_t>(tr.last)];
    const std::int64_t dy = b.y - a.y, dx = b.x - a.x;
    // A height difference below three rows, or a distance of no more than one line height, is too
    // small to measure a slope.
    if (std::llabs(dy) < 3 || dx <= tr.lineHeight) return;
    const std::int64_t slope = dy * kOne / dx;
    // The limit is 0.015, or 1.5 rows in 100 columns. A rise of 3 over 200 columns gives 983 and
    // is refused, while 3 over 199 gives 987 and is used.
    if (1000 * slope < 983040) return;  // a falling or nearly flat baseline is not used
    *s = slope;
    *o = 32768;
}

// Step 5: a body of one point keeps it only when it lies near the line through its neighbours.
void testSinglePoints(Tracer& tr, std::int64_t s, std::int64_t o) {
    std::vector<Slot>& slots = tr.slots;
    // Index of each body's first point. Rejected points are marked and erased after the loop, so
    // these indices and the pointers taken below stay valid.
    std::vector<int> base(slots.size());
    int sum = 0;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        base[i] = sum;
        sum += slots[i].count;
    }
    const int H = tr.lineHeight, t = tr.t;
    // Twice the distance in line heights, rounded: d = 100 and H = 60 give 3. H is at least 1,
    // which keeps the division defined.
    auto tolerance = [H](std::int64_t d) {
        return (131072 * d + 32768 * static_cast<std::int64_t>(H)) / (kOne * H);
    };
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].count != 1) continue;
        Point& c = tr.points[static_cast<std::size_t>(base[i])];
        const Slot& body = slots[i];
        // The last point of the nearest earlier body that still has one. A single point rejected
        // earlier in this loop has count 0 and is passed over.
        const Point* p = nullptr;
        for (std::size_t j = i; j-- > 0;)
            if (slots[j].count != 0) {
                p = &tr.points[static_cast<std::size_t>(base[j] + slots[j].count - 1)];
                break;
            }
        // Bodies with several points are preferred on the right, even when single ones lie
        // between, because their points were checked against each other.
        const Point* n = nullptr;
        bool multi = false;
        for (std::size_t j = i + 1; j < slots.size(); ++j)
            if (slots[j].count >= 2) {
                n = &tr.points[static_cast<std::size_t>(base[j])];
                multi = true;
                break;
            }
        // Without such a body the directly following single point serves, or else the point
        // itself. The latter gives distance 0 in againstNext, so a point with no neighbours is
        // kept.
        if (!n)
            n = i + 1 < slots.size() && slots[i + 1].count == 1
                    ? &tr.points[static_cast<std::size_t>(base[i + 1])]
                    : &c;
        // Outside the predicted band a point may still lie up to three strokes above its
        // neighbour. Below the neighbour it must be at least 1.5 strokes above its body's bottom:
        // with t = 10 and bottom 20, at row 35 or higher.
        auto againstPrevious = [&]() {
            const std::int64_t d = c.x - p->x, tol = tolerance(d), pred = p->y + (d * s + o) / kOne;
            if (pred - (tol + 3) <= c.y && c.y <= pred + tol + 3) return true;
            return c.y <= p->y + 3 * t && (c.y >= p->y || c.y >= body.bottom + 15 * t / 10);
        };
        auto againstNext = [&]() {
            const std::int64_t d = n->x - c.x;
            if (d == 0) return true;
            const std::int64_t tol = tolerance(d), pred = c.y + (d * s + o) / kOne;
            if (pred - (tol + 3) <= n->y && n->y <= pred + tol + 3) return true;
            return c.y <= n->y + 3 * t && !(c.y < n->y && c.y < body.bottom + 15 * t / 10);
        };
        // Against the nearer neighbour when both kinds exist or neither does; else the one that exists.
        const bool toPrevious =
            multi == (p != nullptr) ? p && std::abs(c.y - p->y) < std::abs(c.y - n->y) : p != nullptr;
        // A neighbour in the same column gives no distance to predict over, so the other side is
        // asked instead.
        bool pass;
        if (toPrevious)
            pass = c.x != p->x ? againstPrevious() : againstNext();
        else
            pass = n->x != c.x || !p ? againstNext() : againstPrevious();
        if (!pass) {
            // The zero count hides the point from the bodies still to be tested, and the zero
            // point marks it for the erase below.
            c = Point{};
            slots[i].count = 0;
        }
    }
    tr.points.erase(
        std::remove_if(tr.points.begin(), tr.points.end(), [](const Point& q) { return q.removed(); }),
        tr.points.end());
}

// Limits the row before it is narrowed to 16 bits, where a negative value would wrap to a large
// one.
int clampRow(std::int64_t v, int top) {
    if (v < 0) return 0;
    return v > top ? top : static_cast<int>(v);
}

// Step 6: the piecewise-linear line through the points, one cursor over all bodies' columns.
void fillFromPoints(const Tracer& tr) {
    // At least two points are needed, since the first segment read is the one that ends at the
    // last point.
    const std::vector<Point>& P = tr.points;
    const int lastIndex = static_cast<int>(P.size()) - 1;
    const int lineTop = tr.line->yMax;
    // Segment i joins points i - 1 and i; the intercept is its value at x = 0. Points (100, 50)
    // and (200, 57) give slope 4587 and intercept 2818048, which lead back to row 57 at x = 200.
    auto segment = [&](int i, std::int64_t* slope, std::int64_t* intercept) {
        std::int64_t dx = P[static_cast<std::size_t>(i)].x - P[static_cast<std::size_t>(i - 1)].x;
        // Two points in one column would divide by zero; the large divisor makes the segment
        // almost flat.
        if (dx == 0) dx = 32767;
        const std::int64_t x0 = P[static_cast<std::size_t>(i - 1)].x,
                           y0 = P[static_cast<std::size_t>(i - 1)].y;
        const std::int64_t x1 = P[static_cast<std::size_t>(i)].x, y1 = P[static_cast<std::size_t>(i)].y;
        *slope = (y1 - y0) * kOne / dx;
        *intercept = (x1 * y0 - y1 * x0) * kOne / dx;
    };
    std::int64_t lastSlope = 0, lastIntercept = 0;
    segment(lastIndex, &lastSlope, &lastIntercept);
    const std::int64_t R = tr.line->xMax;
    const std::int64_t xl = P[static_cast<std::size_t>(lastIndex)].x,
                       yl = P[static_cast<std::size_t>(lastIndex)].y;
    // The row at the line's right edge is the mean of the last point's row and the last segment
    // prolonged, so the tail follows half the slope. In the example above with R = 300, 57 and 64
    // give 60. The slope is split by 131072 so that its whole part is multiplied separately.
    const std::int64_t yEnd = clampRow(
        ((lastSlope % 131072) * R + yl * kOne + lastIntercept + kOne) / 131072 + (lastSlope / 131072) * R,
        lineTop);
    std::int64_t tailSlope = 0, tailIntercept = 0;
    // With the last point on the right edge there is no tail, and the division would be by zero.
    if (R != xl) {
        tailSlope = (yEnd - yl) * kOne / (R - xl);
        tailIntercept = (R * yl - yEnd * xl) * kOne / (R - xl);
    }
    // The cursor moves forward alone. A body that begins left of the previous one's end is drawn
    // with the segment already reached.
    int i = 0;
    std::int64_t slope = 0, intercept = 0;
    for (ComponentRecord* r = tr.line->firstChild; r; r = r->next) {
        if (!IsBody(r)) continue;
        std::uint16_t* b = Ar(r).baselineRow;
        for (int x = r->xMin; x <= r->xMax; ++x) {
            // Several points may be passed at once, for instance between two bodies. Left of the
            // first point the line is level.
            while (i <= lastIndex && x > P[static_cast<std::size_t>(i)].x) {
                ++i;
                if (i <= lastIndex) segment(i, &slope, &intercept);
            }
            std::int64_t v;
            if (i == 0)
                v = P[0].y;
            else if (i <= lastIndex)
                v = (x * slope + intercept + 32768) / kOne;
            else if (R != xl)
                v = (x * tailSlope + tailIntercept + 32768) / kOne;
            else
                v = yl;
            b[x - r->xMin] = static_cast<std::uint16_t>(clampRow(v, lineTop));
        }
    }
}

// Step 7: the top row of the densest band of ink of the wide bodies.
void fillFromInkBand(const Tracer& tr) {
    const int t = tr.t, halfT = tr.halfT;
    std::vector<std::uint32_t> rows(static_cast<std::size_t>(tr.labels.height), 0);
    int lowest = 0x7FFFFFFF, highest = -1;
    for (ComponentRecord* r = tr.line->firstChild; r; r = r->next) {
        // Takes part only when wider than 1.2 times its height, so upright shapes do not distort
        // the row counts.
        if (!IsBody(r) || 12 * Height(r) >= 10 * Width(r)) continue;
        lowest = std::min<int>(lowest, r->yMin);
        highest = std::max<int>(highest, r->yMax);
        // Comparing labels leaves out the ink of other components inside the same box. Two stroke
        // widths are cut off at either end of each row.
        const auto label = static_cast<std::uint16_t>(r->label);
        for (int y = r->yMin; y <= r->yMax; ++y)
            for (int x = r->xMin + 2 * t; x <= r->xMax - 2 * t; ++x)
                if (tr.labels.at(x, y) == label) ++rows[static_cast<std::size_t>(y)];
    }
    int baseline = 0;
    if (highest >= 0) {
        int candidate = highest;
        std::int64_t best = -1;
        // A window of half a stroke slides down from the highest row and stops where it would
        // leave the ink. The strict comparison below keeps the upper position on a tie.
        for (int top = highest; top >= lowest + halfT - 1 && top >= 0; --top) {
            std::int64_t sum = 0;
            for (int y = top; y > top - halfT && y >= 0; --y)
                sum += rows[static_cast<std::size_t>(y)];
            if (sum > best) {
                best = sum;
                candidate = top;
            }
        }
        // A band above three quarters of the highest row number is not believed and gives row 0.
        // With highest = 80, a candidate up to row 60 stands.
        baseline = 100 * candidate <= 75 * highest ? candidate : 0;
    }
    // The one surviving point, if there is one, wins when it is not above the band.
    if (tr.points.size() == 1 && tr.points[0].y <= baseline) baseline = tr.points[0].y;
    for (ComponentRecord* r = tr.line->firstChild; r; r = r->next)
        if (IsBody(r))
            std::fill(Ar(r).baselineRow, Ar(r).baselineRow + Width(r), static_cast<std::uint16_t>(baseline));
}

}  // namespace

bool TraceBodyBaselines(ComponentRecord* line, const LabelMap& labels, std::int32_t strokeWidth) {
    const int t = strokeWidth;
    // Thick means 1.4 strokes but at least four rows more than one: 12 for t = 8 and 28 for t =
    // 20. The line height is raised to 1 because the tolerances divide by it.
    Tracer tr{line, labels, t, std::max(14 * t / 10, t + 4), t / 2, std::max(LineHeight(line), 1),
              {},   {},     {}};
    tr.histogram.assign(static_cast<std::size_t>(labels.height), 0);
    for (ComponentRecord* r = line->firstChild; r; r = r->next) {
        if (!IsBody(r)) continue;
        ArabicFields& a = Ar(r);
        // Dropping the old row makes EnsureColumnArrays supply a zeroed one of the present width.
        // The two profiles are kept and must already be filled for the walk to find strokes.
        std::free(a.baselineRow);
        a.baselineRow = nullptr;
        if (!EnsureColumnArrays(r, true)) return false;
        // Bodies at least twice as high as wide give no points, yet the fill step still writes
        // their baseline.
        if (5 * Height(r) >= 10 * Width(r)) continue;
        Slot slot{0, r->yMax, r->yMin, Height(r)};
        tr.sample(r, &slot);
        tr.clean(&slot);
        // Bodies without points get no slot, which keeps the running sums over the slots in step
        // with the list.
        if (slot.count >= 1) tr.slots.push_back(slot);
    }
    std::int64_t s = 0, o = 0;
    // The slope must be taken before the single points are tested, because that test erases
    // entries and shifts the indices it uses.
    globalSlope(tr, &s, &o);
    testSinglePoints(tr, s, o);
    if (tr.points.size() >= 2)
        fillFromPoints(tr);
    else
        fillFromInkBand(tr);
    return true;
}

}  // namespace alphaline::arabic
