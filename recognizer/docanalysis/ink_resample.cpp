// Resampling of the page's strokes to an even spacing of about a fortieth of each stroke's diagonal, and
// access to one stroke of the resampled page.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "docanalysis/analysis_page.h"

HWR_NAMESPACE_BEGIN

static bool isListEnd(point_type p) {
    return (p.x == -1 && p.y == 0) || (p.x == -2 && p.y == -2);
}

static int diagonal(const int32_t rect[4]) {
    return PointDistance(rect[0], rect[1], rect[2], rect[3]);
}

static float stepOf(int d) {
    const float s = static_cast<float>(d) / 40.0f;
    return s < 0.5f ? 0.5f : s;
}

// Walks the stroke placing a point every `step` along its path; `emit` receives each point placed after
// the first.
template <typename Emit>
static bool walkSteps(const point_type* stroke, float step, Emit emit) {
    const double s = step;
    double carried = 0;  // path length since the last point placed
    for (int i = 1; stroke[i].x != -1; ++i) {
        const point_type p = stroke[i - 1], q = stroke[i];
        const double dx = q.x - p.x, dy = q.y - p.y;
        const double len = std::sqrt(dx * dx + dy * dy);
        double pos = s - carried;  // where the next point falls along this segment
        for (; len > 0 && pos <= len; pos += s)
            if (!emit(static_cast<int16_t>(p.x + dx * pos / len), static_cast<int16_t>(p.y + dy * pos / len)))
                return false;
        carried = len - (pos - s);
    }
    return true;
}

int16_t DoReSample(const point_type* stroke, point_type* out, const int32_t rect[4], int32_t* index,
                   int32_t capacity) {
    auto put = [&](int16_t x, int16_t y) {
        out[(*index)++] = point_type{x, y};
        return *index < capacity;
    };
    const int d = diagonal(rect);
    if (d <= 200 || stroke[0].x == -1) {
        for (int i = 0;; ++i) {
            if (!put(stroke[i].x, stroke[i].y)) return 254;
            if (stroke[i].x == -1) return 0;
        }
    }
    if (!put(stroke[0].x, stroke[0].y)) return 254;
    if (!walkSteps(stroke, stepOf(d), put)) return 254;
    return put(-1, -1) ? 0 : 254;
}

// Copies the stroke starting at `p` into `scratch` with its end mark and its box; the points read, or -1
// when the stroke is longer than the scratch buffer.
static int copyStroke(const point_type* p, point_type* scratch, int32_t rect[4]) {
    rect[0] = rect[1] = INT32_MAX;
    rect[2] = rect[3] = INT32_MIN;
    int n = 0;
    for (; p[n].x != -1 && !isListEnd(p[n]); ++n) {
        if (n >= kMaxStrokePoints) return -1;
        scratch[n] = p[n];
        rect[0] = std::min<int32_t>(rect[0], p[n].x);
        rect[1] = std::min<int32_t>(rect[1], p[n].y);
        rect[2] = std::max<int32_t>(rect[2], p[n].x);
        rect[3] = std::max<int32_t>(rect[3], p[n].y);
    }
    scratch[n] = point_type{-1, -1};
    if (n == 0) rect[0] = rect[1] = rect[2] = rect[3] = 0;
    return n;
}

// Calls `each(scratch, n, rect)` for every stroke of the list, copied into the scratch buffer with its
// end mark; false when a stroke is too long or `each` refuses.
template <typename Each>
static bool forEachStroke(const point_type* points, Each each) {
    point_type scratch[kMaxStrokePoints + 1];
    for (const point_type* p = points;;) {
        int32_t rect[4];
        const int n = copyStroke(p, scratch, rect);
        if (n < 0 || !each(scratch, n, rect)) return false;
        if (isListEnd(p[n])) return true;
        p += n + 1;
        if (isListEnd(*p)) return true;
    }
}

int32_t ReSample_Ink(const point_type* points, point_type* out, int32_t capacity) {
    if (points == nullptr || out == nullptr || capacity <= 0) return -1;
    int32_t written = 0;
    const bool ok = forEachStroke(points, [&](const point_type* stroke, int, const int32_t* rect) {
        return DoReSample(stroke, out, rect, &written, capacity) == 0;
    });
    if (!ok) return -1;
    out[written - 1] = point_type{-1, 0};
    return written;
}

int32_t ReSampledSize(const point_type* points) {
    int32_t total = 0;
    const bool ok = forEachStroke(points, [&](const point_type* stroke, int n, const int32_t* rect) {
        const int d = diagonal(rect);
        if (d <= 200 || n == 0) {
            total += n + 1;
        } else {
            int32_t placed = 0;
            walkSteps(stroke, stepOf(d), [&](int16_t, int16_t) { return ++placed, true; });
            total += placed + 2;
        }
        return true;
    });
    return ok ? total : -1;
}

int16_t GetStrokeInfo(AnalysisPage* page, int stroke) {
    if (page == nullptr || stroke < 0 || stroke >= page->strokeCount) return -1;
    const int32_t start = stroke == 0 ? 0 : page->strokeEnd[stroke - 1];
    const int32_t count = page->strokeEnd[stroke] - start - 1;
    if (count > kMaxStrokePoints || count < 0) return -1;
    std::memset(page->current, 0, sizeof page->current);
    std::memcpy(page->current, page->points + start, static_cast<size_t>(count + 1) * sizeof(point_type));
    return 0;
}

HWR_NAMESPACE_END
