// Turning points of a stroke and the line tests built on them: the corner finder over window lengths,
// its refinement and clean-up, the straight-part test, the axis-aligned polyline test, and the removal of
// corners where two strokes of a group meet.
#include <algorithm>
#include <cstdlib>
#include <new>

#include <hwrfeature/geometry.h>

#include "docanalysis/analysis_page.h"

HWR_NAMESPACE_BEGIN

// Window lengths outside the computable range read as this, so that a corner is never put there while a
// computed length is on offer.
static constexpr int16_t kNoWindow = INT16_MAX;

static int32_t pathLength(const point_type* points, int from, int to) {
    int32_t path = 0;
    for (int i = from; i < to; ++i)
        path += PointDistance(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y);
    return path;
}

int IsLine(const AnalysisPage* page, const point_type* points, const Corner& a, const Corner& b) {
    const int32_t path = pathLength(points, std::min(a.index, b.index), std::max(a.index, b.index));
    if (path <= 0) return 1;
    const int chord = PointDistance(a.x, a.y, b.x, b.y);
    const int32_t inkW = page->ink[2] - page->ink[0], inkH = page->ink[3] - page->ink[1];
    const float threshold = (path > inkW / 2 || path > inkH / 2) ? 0.946f : 0.94f;
    return static_cast<float>(chord) / static_cast<float>(path) > threshold ? 1 : 0;
}

int HalfWay_Corner(const int16_t* windows, int a, int b) {
    const int m = b - a >= 8 ? (b - a) / 4 : 1;
    int best = a + m;
    for (int i = a + m; i <= b - m; ++i)
        if (windows[i] < windows[best]) best = i;
    return best;
}

int IsNearCorners(const Corner& a, const Corner& b, int limit) {
    return PointDistance(a.x, a.y, b.x, b.y) < limit && a.index != b.index ? 1 : 0;
}

int RemoveCorner(Corner* corners, int count) {
    int kept = 0;
    for (int i = 0; i < count; ++i)
        if (corners[i].index >= 0) corners[kept++] = corners[i];
    for (int i = kept; i < count; ++i)
        corners[i] = Corner{};
    return kept;
}

static void eraseAt(Corner* corners, int& count, int k) {
    for (int i = k; i + 1 < count; ++i)
        corners[i] = corners[i + 1];
    corners[--count] = Corner{};
}

int QSortCompare(const void* a, const void* b) {
    const int16_t x = *static_cast<const int16_t*>(a), y = *static_cast<const int16_t*>(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}
int QSortCompare_Corner(const void* a, const void* b) {
    return QSortCompare(a, b);
}
int QSortCompare_Vertice(const void* a, const void* b) {
    return QSortCompare(a, b);
}

int16_t Post_Process_Corners(const AnalysisPage* page, int /*stroke*/, const point_type* points,
                             Corner* corners, const int16_t* windows, int count, int n, bool polyline) {
    const int last = n - 2;
    const int32_t perimeter = pathLength(points, 0, last);
    int32_t minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
    for (int i = 1; i <= last; ++i) {
        minX = std::min<int32_t>(minX, points[i].x), maxX = std::max<int32_t>(maxX, points[i].x);
        minY = std::min<int32_t>(minY, points[i].y), maxY = std::max<int32_t>(maxY, points[i].y);
    }
    const int32_t w = maxX - minX, h = maxY - minY;
    int limit;
    if (polyline)
        limit = static_cast<int>(std::min(static_cast<float>(perimeter) * 0.01f, 10.0f));
    else
        limit = static_cast<int>(static_cast<float>(perimeter) * (w < 4 * h && h < 3 * w ? 0.08f : 0.06f));

    // Refinement: split every bent part at its sharpest window until nothing bends or the list is full.
    bool added = windows != nullptr;
    while (added && count < kMaxCorners) {
        added = false;
        const int pairs = count - 1;
        for (int k = 0; k < pairs && count < kMaxCorners; ++k) {
            const Corner a = corners[k], b = corners[k + 1];
            if (b.index - a.index < 2 || IsLine(page, points, a, b)) continue;
            const int i = HalfWay_Corner(windows, a.index, b.index);
            corners[count++] = Corner{static_cast<int16_t>(i), points[i].x, points[i].y};
            added = true;
        }
        std::qsort(corners, static_cast<size_t>(count), sizeof(Corner), QSortCompare_Corner);
    }
    for (int k = 1; k + 1 < count;) {
        if (IsLine(page, points, corners[k - 1], corners[k + 1]))
            eraseAt(corners, count, k);
        else
            ++k;
    }
    for (int k = 1; k < count;) {
        if (IsNearCorners(corners[k - 1], corners[k], limit))
            eraseAt(corners, count, k);
        else
            ++k;
    }
    if (count >= 2 && IsNearCorners(corners[count - 1], corners[0], limit))
        eraseAt(corners, count, count - 1);
    return static_cast<int16_t>(count);
}

int16_t GetCorners(const AnalysisPage* page, int stroke, const point_type* points, Corner* corners, int n,
                   bool polyline) {
    if (n < 3) return 0;
    int16_t* windows = new (std::nothrow) int16_t[n];
    int16_t* sorted = new (std::nothrow) int16_t[n];
    if (windows == nullptr || sorted == nullptr) {
        delete[] windows;
        delete[] sorted;
        return -1;
    }
    std::fill(windows, windows + n, kNoWindow);
    int m = 0;
    for (int i = 3; i <= n - 5; ++i) {
        windows[i] = PointDistance(points[i + 3].x, points[i + 3].y, points[i - 3].x, points[i - 3].y);
        sorted[m++] = windows[i];
    }
    int count = 0;
    corners[count++] = Corner{0, points[0].x, points[0].y};
    if (m > 0) {
        std::sort(sorted, sorted + m);
        const float median = m % 2 == 1 ? sorted[m / 2] : (sorted[m / 2 - 1] + sorted[m / 2]) / 2.0f;
        const float threshold = 0.95f * median;
        int fromRuns = 0;
        for (int i = 3; i <= n - 5 && fromRuns < kMaxCorners - 2;) {
            if (!(windows[i] < threshold)) {
                ++i;
                continue;
            }
            int best = i;
            for (; i <= n - 5 && windows[i] < threshold; ++i)
                if (windows[i] < windows[best]) best = i;
            corners[count++] = Corner{static_cast<int16_t>(best), points[best].x, points[best].y};
            ++fromRuns;
        }
    }
    corners[count++] = Corner{static_cast<int16_t>(n - 2), points[n - 2].x, points[n - 2].y};
    const int16_t result =
        Post_Process_Corners(page, stroke, points, corners, m > 0 ? windows : nullptr, count, n, polyline);
    delete[] windows;
    delete[] sorted;
    return result;
}

static bool cornerNearAxis(int d) {
    return !((d >= 5 && d <= 11) || (d >= 21 && d <= 27) || (d >= 37 && d <= 43) || (d >= 53 && d <= 59));
}

int DetectPolyLine(const AnalysisPage* page, int stroke, const point_type* points, int n) {
    Corner corners[kMaxCorners];
    const int count = GetCorners(page, stroke, points, corners, n, false);
    if (count != 3 && count != 4) return 0;
    for (int k = 0; k + 1 < count; ++k)
        if (!cornerNearAxis(dir_64(corners[k].x, corners[k].y, corners[k + 1].x, corners[k + 1].y))) return 0;
    return 1;
}

void Remove_Stk_End_Corners(GroupCorner* corners, int count, const bListNode* group, int /*strokeCount*/) {
    const int w = std::abs(group->right - group->left) + 1, h = std::abs(group->bottom - group->top) + 1;
    const int c = w + h;
    const bool code6 = (group->key & 0xF) == 6;
    double limit;
    if (code6 && (w > 1024 || h >= 1025))
        limit = c / 18;
    else if (!code6 && 6 * h < w)
        limit = c / 17.5;
    else if (w > 5.5 * h)
        limit = c / 15;
    else if (w > 5 * h)
        limit = c / 13;
    else if (w > 4 * h)
        limit = c / 12;
    else
        limit = c / 11;
    // One corner of each meeting pair goes: a marked corner no longer counts as another stroke's corner.
    for (int i = 0; i < count; ++i) {
        GroupCorner& a = corners[i];
        if (a.stroke < 0) continue;
        for (int j = 0; j < count; ++j) {
            const GroupCorner& b = corners[j];
            if (j == i || b.stroke < 0 || b.stroke == a.stroke) continue;
            if (PointDistance(a.x, a.y, b.x, b.y) < limit) {
                a.stroke = a.x = a.y = -1;
                break;
            }
        }
    }
}

int Check_DirRotation(int a, int b) {
    auto quadrant = [](int d) { return d < 48 ? d / 16 + 1 : 4; };
    const int qa = quadrant(a), qb = quadrant(b);
    if (qa == qb) return a >= b ? 1 : 0;
    const int after = (qb - qa + 4) % 4;
    return after == 1 || after == 2 ? 1 : 0;
}

HWR_NAMESPACE_END
