// Small measures of strokes shared by the word-ink tree, the page beautification, the document analysis
// and the English word recognisers: the distance of two points, whether a stroke is straight or turns
// between quadrants, and pen-up distances.
#include <hwrfeature/geometry.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "word_ink_tree.h"

HWR_NAMESPACE_BEGIN

int16_t Euclidean_Distance(int x1, int x2, int y1, int y2) {
    const int64_t dx = x2 - x1, dy = y2 - y1;
    const float sum = static_cast<float>(dx * dx + dy * dy);
    // Points far apart in a large writing area lie farther than a 16-bit distance reaches: the largest.
    return static_cast<int16_t>(std::min(std::sqrt(static_cast<double>(sum)), 32767.0));
}

namespace {
bool is_end_mark(const point_type& p) {
    return p.x == -1 || (p.x == -2 && p.y == -2);
}
}  // namespace

int16_t DetectLine(const point_type* points, const point_type* first, const point_type* last) {
    if (points == nullptr || first == nullptr || last == nullptr || first == last) return 0;
    if (is_end_mark(*first)) return 0;
    const int32_t chord = rounded_length(first->x, first->y, last->x, last->y);
    // The path runs from `first` along the stroke up to the first point equal to `last`; a segment
    // into the end mark is never counted. Summed in 32 bits, so a long stroke cannot wrap.
    // A last point that the walk never meets (it lies in another stroke) gives no part to test.
    int32_t path = 0;
    bool reached = false;
    for (const point_type* p = first; !reached; ++p) {
        if (is_end_mark(p[1])) {
            reached = is_end_mark(*last);
            if (!reached) return 0;
            break;
        }
        path += rounded_length(p->x, p->y, p[1].x, p[1].y);
        reached = p[1].x == last->x && p[1].y == last->y;
    }
    if (path > 0 && static_cast<float>(chord) / static_cast<float>(path) > 0.848f) return 1;
    const int32_t dx = std::abs(last->x - first->x), dy = std::abs(last->y - first->y);
    return dx > 300 * dy || dy > 300 * dx ? 1 : 0;
}

#if HWR_IS_ENGLISH

int16_t DetectLine1(const point_type* points, const point_type* first, const point_type* last, int a, int b,
                    int mode) {
    if (points == nullptr || first == nullptr || last == nullptr || first == last) return 0;
    if (mode != 0 && mode != 1) return 0;
    const int chord = rounded_length(first->x, first->y, last->x, last->y);
    int path = 0;
    for (int i = 1; points[i - 1].x != -1 && points[i].x != -1; ++i)
        path += rounded_length(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
    if (mode == 1 && chord < 4 * std::min(a, b) / 10) return 0;
    const float ratio = path > 0 ? static_cast<float>(chord) / static_cast<float>(path) : 0.0f;
    const int dx = std::abs(last->x - first->x), dy = std::abs(last->y - first->y);
    if (ratio > 0.9f) return 1;
    if (dx > 300 * dy || dy > 300 * dx) return 1;
    if (mode == 0 && ratio >= 0.8f) return 1;
    return ratio > 0.848f ? 2 : 0;
}

int IsDirDiffRegion(const point_type* points) {
    if (points == nullptr) return 0;
    auto quarter = [](int d) { return d / 16 + 1; };
    int changes = 0;
    for (int i = 0; points[i].x != -1 && points[i + 1].x != -1 && points[i + 2].x != -1; ++i) {
        const int q1 = quarter(dir_64(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y));
        const int q2 = quarter(dir_64(points[i + 1].x, points[i + 1].y, points[i + 2].x, points[i + 2].y));
        if (q1 != q2) ++changes;
    }
    return changes > 1 ? 1 : 0;
}

int16_t Count_ASL_Length_By_Strokeindex(const PageParam* page, const point_type* points, int i, int j) {
    if (i < 0 || j < 0 || i >= page->strokeCount || j >= page->strokeCount) return 0;
    const int lastOfI = page->strokeEnd[i] - 2;
    const int firstOfJ = j == 0 ? 0 : page->strokeEnd[j - 1];
    if (lastOfI < 0) return 0;
    const point_type a = points[lastOfI], b = points[firstOfJ];
    return Euclidean_Distance(a.x, b.x, a.y, b.y);
}

int16_t Count_Stroke_ASL_Length(const PageParam* page, const point_type* points) {
    const int n = page->strokeCount;
    if (n < 2) return 1024;
    int32_t sum = 0;
    for (int k = 0; k + 1 < n; ++k)
        sum += Count_ASL_Length_By_Strokeindex(page, points, k, k + 1);
    return static_cast<int16_t>(sum / (n - 1));
}

#endif

HWR_NAMESPACE_END
