// Input normalisation of a caller's point list and index resampling of strokes.
#include <hwrfeature/geometry.h>
#include <hwrfeature/point_list.h>

namespace hwr {
namespace {

// Bound on how far a caller's list is read when it never ends.
constexpr int kMaxInputEntries = 1 << 16;

bool is_marker(const point_type& p) {
    return p.x < 0 || p.y < 0;
}
bool is_page_end(const point_type& p) {
    return p.x <= -2 && p.y <= -2;
}

// Closes a list cut at the entry limit: the partial stroke after the last stroke end is given up.
void close_cut_list(point_type* out, int n) {
    if (n >= 2 && out[n - 2].x == -1)
        out[n - 2].y = 0;
    else
        out[n - 1] = {-1, 0};
}

}  // namespace

int16_t insert_rawdata(FeatureWork& fw, const point_type* points) {
    point_type* out = fw.workPoints;
    int n = 0;
    int strokePoints = 0;
    bool ended = false;
    fw.inputCut = 0;
    for (int i = 0; i < kMaxInputEntries && !ended; ++i) {
        const point_type p = points[i];
        if (is_page_end(p)) {
            if (n > 0) {
                out[n - 1] = {-1, 0};
            } else {
                out[0] = {1, 1};
                out[1] = {2, 2};
                out[2] = {-1, 0};
                n = 3;
            }
            ended = true;
            break;
        }
        if (is_marker(p)) {
            if (strokePoints > 0) {
                if (strokePoints == 1) {
                    out[n] = {static_cast<int16_t>(out[n - 1].x + 1), static_cast<int16_t>(out[n - 1].y + 1)};
                    ++n;
                }
                out[n++] = {-1, p.y};
            }
            strokePoints = 0;
            if (p.y == 0) ended = true;
            continue;
        }
        if (strokePoints > 0 && out[n - 1].x == p.x && out[n - 1].y == p.y) continue;
        if (n >= 998) {
            fw.inputCut = 1;
            close_cut_list(out, n);
            return 0;
        }
        out[n++] = p;
        ++strokePoints;
    }
    if (n == 0) return -1;
    if (n > 999) {
        fw.inputCut = 1;
        close_cut_list(out, n);
    } else if (n >= 2 && out[n - 2].x == -1) {
        out[n - 2].y = 0;
    } else if (out[n - 1].x == -1) {
        out[n - 1].y = 0;
    } else {
        out[n] = {-1, 0};
    }
    return 0;
}

int extractfeature(const point_type* src, int n, point_type* dst, int m) {
    if (m <= 0 || n <= 0) return 0;
    dst[0] = src[0];
    dst[m - 1] = src[n - 1];
    for (int k = 1; k <= m - 2; ++k) {
        int pos = k * (n - 1);
        int i = pos / (m - 1), f = pos % (m - 1);
        const point_type& a = src[i];
        const point_type& b = src[i + 1 < n ? i + 1 : i];
        dst[k].x = static_cast<int16_t>(a.x + (b.x - a.x) * f / (m - 1));
        dst[k].y = static_cast<int16_t>(a.y + (b.y - a.y) * f / (m - 1));
    }
    return m;
}

int16_t ResamplePoint2(const point_type* src, point_type* dst) {
    int k = 0, strokes = 0;
    bool sawEnd = false;
    for (; k < kWorkPointCapacity; ++k) {
        if (src[k].x < 0 && src[k].y == 0) {
            sawEnd = true;
            break;
        }
        if (src[k].x < 0) ++strokes;
    }
    if (sawEnd && k > 0) ++strokes;  // the last stroke ends with the list end
    if (!sawEnd || k > 498 || strokes > 36 || k == 0) {
        int copy = sawEnd ? k + 1 : k;
        if (copy > kWorkPointCapacity) copy = kWorkPointCapacity;
        for (int i = 0; i < copy; ++i)
            dst[i] = src[i];
        if (!sawEnd && copy > 0) dst[copy - 1] = {-1, 0};
        return static_cast<int16_t>(copy);
    }
    int written = 0;
    int start = 0;
    for (int i = 0; i <= k; ++i) {
        if (src[i].x >= 0) continue;
        int p = i - start;
        if (p > 0) {
            uint32_t L = 0;
            for (int j = start + 1; j < i; ++j)
                L += long_length(src[j - 1].x, src[j - 1].y, src[j].x, src[j].y);
            int m = static_cast<int>(L / 4);
            if (m > 2 * p) m = 2 * p;
            if (m < p) m = p;
            written += extractfeature(src + start, p, dst + written, m);
        }
        dst[written++] = src[i];
        start = i + 1;
    }
    return static_cast<int16_t>(written);
}

void resample_work_points(FeatureWork& fw) {
    int n = 0;
    while (n < kWorkPointCapacity - 1 && !(fw.workPoints[n].x < 0 && fw.workPoints[n].y == 0))
        ++n;
    for (int i = 0; i <= n; ++i)
        fw.scratchPoints[i] = fw.workPoints[i];
    fw.scratchPoints[n] = {-1, 0};
    ResamplePoint2(fw.scratchPoints, fw.workPoints);
}

}  // namespace hwr
