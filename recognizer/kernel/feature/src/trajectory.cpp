// Trajectory preparation: joining, resampling, smoothing, the direction histogram, direction symbols,
// the pre-classification features and codeword quantisation.
#include <hwrfeature/feature_work.h>
#include <hwrfeature/geometry.h>
#include <hwrfeature/point_list.h>
#include <hwrfeature/trajectory.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>

namespace hwr {
namespace {

int16_t to16(int64_t v) {
    return static_cast<int16_t>(v);
}

uint16_t distance(const point_type& a, const point_type& b) {
    return long_length(a.x, a.y, b.x, b.y);
}

}  // namespace

int16_t thd(int32_t v) {
    return static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767));
}

void strokefill(point_type target, point_type from, int k, point_type* out) {
    for (int i = 0; i < k; ++i) {
        out[i].x = to16(from.x + (target.x - from.x) * (i + 1) / (k + 1));
        out[i].y = to16(from.y + (target.y - from.y) * (i + 1) / (k + 1));
    }
}

int16_t filldarkpoint(point_type* points, int16_t* counts, int n, point_type* out, uint8_t* ids,
                      bool* pastLimit) {
    // Each return of -1 past the point limit says so.
    auto overflow = [&] {
        if (pastLimit) *pastLimit = true;
        return int16_t{-1};
    };
    if (n > kMaxTrajectoryStrokes || n <= 0) return -1;
    int total = 0;
    for (int s = 0; s < n; ++s) {
        if (counts[s] < 0) return -1;
        total += counts[s];
    }
    if (total < 4) return -1;
    if (total > kMaxTrajectoryPoints) return overflow();

    int minX = 32767, minY = 32767, maxX = -32768, maxY = -32768;
    for (int i = 0; i < total; ++i) {
        minX = std::min<int>(minX, points[i].x);
        maxX = std::max<int>(maxX, points[i].x);
        minY = std::min<int>(minY, points[i].y);
        maxY = std::max<int>(maxY, points[i].y);
    }
    if (maxX - minX < 2000 && maxY - minY < 2000) {
        for (int i = 0; i < total; ++i) {
            points[i].x = to16((points[i].x - minX) * 16 + 560);
            points[i].y = to16((points[i].y - minY) * 16 + 560);
        }
    }

    // Densify every stroke so that no segment is longer than 4,000.
    int o = 0, at = 0;
    uint32_t w = 0;
    for (int s = 0; s < n; ++s) {
        const int c = counts[s];
        int added = 0;
        for (int i = 0; i + 1 < c; ++i) {
            const point_type a = points[at + i], b = points[at + i + 1];
            if (o >= kMaxTrajectoryPoints) return overflow();
            out[o++] = a;
            const uint32_t L = distance(a, b);
            w = std::max(w, L);
            const int k = static_cast<int>(L / 4000 + 1);
            if (o + k - 1 > kMaxTrajectoryPoints) return overflow();
            for (int j = 1; j < k; ++j) {
                out[o].x = to16(a.x + (b.x - a.x) * j / k);
                out[o].y = to16(a.y + (b.y - a.y) * j / k);
                ++o;
            }
            added += k - 1;
        }
        if (c > 0) {
            if (o >= kMaxTrajectoryPoints) return overflow();
            out[o++] = points[at + c - 1];
        }
        at += c;
        counts[s] = static_cast<int16_t>(c + added);
    }
    if (n == 1) {
        std::fill(ids, ids + o, uint8_t{1});
        return static_cast<int16_t>(o);
    }

    std::copy(out, out + o, points);
    const int64_t lim = std::min<int64_t>(static_cast<int64_t>(w) + 1, 8000);
    int t = 0;
    at = 0;
    for (int s = 0; s < n; ++s) {
        const int c = counts[s];
        if (t + c > kMaxTrajectoryPoints) return overflow();
        for (int i = 0; i < c; ++i) {
            out[t] = points[at + i];
            ids[t++] = static_cast<uint8_t>(s + 1);
        }
        const int next = at + c;
        at = next;
        if (s == n - 1 || c == 0 || next >= o) continue;
        const point_type last = points[next - 1];
        const int steps = std::min(3, c - 1);
        point_type q = last;
        if (steps > 0) {
            const point_type from = points[next - 1 - steps];
            q.x = to16(last.x + (last.x - from.x) / steps);
            q.y = to16(last.y + (last.y - from.y) / steps);
        }
        const point_type target = points[next];
        const int64_t gap = distance(q, target);
        if (gap <= lim) continue;
        const int64_t G = gap / lim;
        if (t + G > kMaxTrajectoryPoints) return overflow();
        out[t] = q;
        ids[t++] = 0;
        strokefill(target, q, static_cast<int>(G - 1), out + t);
        for (int64_t g = 0; g < G - 1; ++g)
            ids[t++] = 0;
    }
    return static_cast<int16_t>(t);
}

int equal_length(const point_type* src, int n, point_type* out, int m, const uint8_t* ids, uint8_t* outIds) {
    if (n < 1 || m < 2 || n > kMaxTrajectoryPoints) return -1;
    std::unique_ptr<int32_t[]> lengths(new (std::nothrow) int32_t[kMaxTrajectoryPoints]);
    if (!lengths) return -1;
    int64_t S = 0;
    for (int i = 0; i + 1 < n; ++i) {
        lengths[i] = distance(src[i], src[i + 1]);
        S += lengths[i];
    }
    const int64_t N = static_cast<int64_t>(n - 1) * (m - 1);
    const int64_t S1 = std::max<int64_t>(S, 1);
    const int64_t d = std::max(S1, N) / 65536 + 1;
    int64_t sum = 0;
    for (int i = 0; i + 1 < n; ++i) {
        lengths[i] = static_cast<int32_t>((N / d) * lengths[i] / std::max<int64_t>(S1 / d, 1));
        sum += lengths[i];
    }
    const int16_t e = static_cast<int16_t>(sum / (m - 1));
    if (e <= 0) return -1;

    out[0] = src[0];
    outIds[0] = ids[0];
    int k = 1;
    int64_t f = 0;
    for (int i = 0; i + 1 < n; ++i) {
        const int64_t L = lengths[i];
        const int64_t count = (L + f) / e;
        // Rounding can leave more points than there are places; the last place is the trajectory's end.
        for (int64_t j = 1; j <= count && k < m - 1; ++j) {
            const int64_t at = e * j - f;
            out[k].x = to16(src[i].x + (src[i + 1].x - src[i].x) * at / L);
            out[k].y = to16(src[i].y + (src[i + 1].y - src[i].y) * at / L);
            outIds[k++] = ids[i];
        }
        f = (L + f) % e;
    }
    // Fewer points than places: the rest repeat the end.
    for (; k < m - 1; ++k) {
        out[k] = src[n - 1];
        outIds[k] = ids[n - 1];
    }
    out[m - 1] = src[n - 1];
    outIds[m - 1] = ids[n - 1];
    return m;
}

void strokesmooth(const point_type* src, point_type* out, int n) {
    if (n <= 0) return;
    for (int k = 0; k < n; ++k)
        out[k] = src[k];
    if (n >= 5) {
        for (int k = 2; k <= n - 3; ++k) {
            out[k].x = to16(
                (17 * src[k].x + 12 * (src[k - 1].x + src[k + 1].x) - 3 * (src[k - 2].x + src[k + 2].x)) /
                35);
            out[k].y = to16(
                (17 * src[k].y + 12 * (src[k - 1].y + src[k + 1].y) - 3 * (src[k - 2].y + src[k + 2].y)) /
                35);
        }
    }
    int64_t sx = 0, sy = 0;
    for (int k = 0; k < n; ++k) {
        sx += out[k].x;
        sy += out[k].y;
    }
    const int64_t mx = sx / n, my = sy / n;
    int64_t ax = 0, ay = 0;
    for (int k = 0; k < n; ++k) {
        ax += std::abs(out[k].x - mx);
        ay += std::abs(out[k].y - my);
    }
    int64_t l = 2 * std::max(ax / n, ay / n);
    if (l == 0) l = 2;
    for (int k = 0; k < n; ++k) {
        out[k].x = thd(static_cast<int32_t>(std::clamp<int64_t>((out[k].x - mx) * 6400 / l, -40000, 40000)));
        out[k].y = thd(static_cast<int32_t>(std::clamp<int64_t>((out[k].y - my) * 6400 / l, -40000, 40000)));
    }
}

int dir4(int dx, int dy) {
    if (dy < 0) {
        dx = -dx;
        dy = -dy;
    }
    const int64_t A = static_cast<int64_t>(dx) * 2414, B = static_cast<int64_t>(dy) * 1000;
    if (B < A) return static_cast<int64_t>(dy) * 2414 >= static_cast<int64_t>(dx) * 1000 ? 1 : 0;
    if (B > -A) return 2;
    if (static_cast<int64_t>(dy) * 2414 > -static_cast<int64_t>(dx) * 1000) return 3;
    return 0;
}

int transform(int u) {
    if (u < 0) return 0;
    if (u > 112) return 7;
    return u / 16;
}

void compute_image(const point_type* points, int n, int16_t* hist, const uint8_t* ids) {
    std::fill(hist, hist + kImageBins, int16_t{0});
    if (n <= 0) return;
    auto hundreds = [](int v) { return (v + 6400) / 100; };
    auto bump = [&](int ux, int uy, int m, int by) {
        int16_t& bin = hist[transform(ux) * 32 + transform(uy) * 4 + m];
        bin = thd(bin + by);
    };
    int cur = 0, m = 0;
    for (;;) {
        int p = cur + 1;
        while (p < n && ids[p] == 0)
            ++p;
        const int ux = hundreds(points[cur].x), uy = hundreds(points[cur].y);
        if (p >= n) {
            bump(ux, uy, m, 1);
            return;
        }
        const point_type& P = points[p];
        const point_type& Q = points[p - 1];
        m = dir4(P.x - Q.x, P.y - Q.y);
        const int vx = hundreds(P.x), vy = hundreds(P.y);
        const int ddx = vx - ux, ddy = vy - uy;
        if (transform(ux) == transform(vx) && transform(uy) == transform(vy)) {
            bump(ux, uy, m, std::max({std::abs(ddx), std::abs(ddy), 1}));
        } else if (ids[p] == ids[p - 1]) {
            if (std::abs(ddx) == 1 && std::abs(ddy) == 1) {
                bump(ux, uy, m, 1);
            } else if (std::abs(ddx) >= std::abs(ddy)) {
                const int steps = std::abs(ddx), sign = ddx > 0 ? 1 : -1;
                for (int t = 0; t < steps; ++t)
                    bump(ux + sign * t, uy + ddy * t / steps, m, 1);
            } else {
                const int steps = std::abs(ddy), sign = ddy > 0 ? 1 : -1;
                for (int t = 0; t < steps; ++t)
                    bump(ux + ddx * t / steps, uy + sign * t, m, 1);
            }
        }
        cur = p;
    }
}

bool quantizedata(const int16_t* vectors, int count, int dim, const DataView& codebook, uint64_t at, int size,
                  uint8_t* out) {
    if (size <= 0 || dim <= 0 || !codebook.has(at, static_cast<uint64_t>(size) * dim * 2)) return false;
    for (int v = 0; v < count; ++v) {
        const int16_t* x = vectors + static_cast<ptrdiff_t>(v) * dim;
        int64_t best = INT64_MAX;
        int bestIndex = 0;
        for (int c = 0; c < size; ++c) {
            int64_t sum = 0;
            const uint64_t base = at + 2 * static_cast<uint64_t>(c) * dim;
            for (int k = 0; k < dim && sum < best; ++k) {
                const int64_t diff = x[k] - codebook.i16(base + 2 * k);
                sum += diff * diff;
            }
            if (sum < best) {
                best = sum;
                bestIndex = c;
            }
        }
        out[v] = static_cast<uint8_t>(bestIndex);
    }
    return true;
}

int get_qvector(const DataView& codebook, const point_type* smoothed, int m, point_type* work,
                uint8_t* symbols) {
    int t = 10;
    if (m >= 2) {
        int64_t L = 0;
        for (int i = 0; i + 1 < m; ++i)
            L += distance(smoothed[i], smoothed[i + 1]);
        t = static_cast<int>(std::clamp<int64_t>(L / 800, 10, 249));
    }
    const int r = extractfeature(smoothed, std::max(m, 1), work, t) - 1;
    int16_t steps[2 * 248];
    for (int i = 0; i < r; ++i) {
        steps[2 * i] = to16(work[i + 1].x - work[i].x);
        steps[2 * i + 1] = to16(work[i + 1].y - work[i].y);
    }
    if (!quantizedata(steps, r, 2, codebook, 0, kCodewords, symbols)) return -1;
    return r;
}

int prepare_trajectory(const point_type* list, point_type* smooth, uint8_t* ids, bool* pastLimit) {
    point_type joined[kMaxTrajectoryPoints], traj[kMaxTrajectoryPoints];
    int16_t counts[kMaxTrajectoryStrokes + 1] = {};
    int strokes = 0, total = 0, inStroke = 0;
    for (int i = 0; i < kWorkPointCapacity; ++i) {
        const point_type p = list[i];
        if (p.x < 0) {
            if (inStroke > 0) {
                if (strokes == kMaxTrajectoryStrokes + 1) return -1;
                counts[strokes++] = static_cast<int16_t>(inStroke);
            }
            inStroke = 0;
            if (p.y == 0) break;
            continue;
        }
        if (total == kMaxTrajectoryPoints) {
            if (pastLimit) *pastLimit = true;
            return -1;
        }
        joined[total++] = p;
        ++inStroke;
    }
    uint8_t joinedIds[kMaxTrajectoryPoints];
    const int m = filldarkpoint(joined, counts, strokes, traj, joinedIds, pastLimit);
    if (m < 6) return -1;
    point_type even[kMaxTrajectoryPoints];
    if (equal_length(traj, m, even, m, joinedIds, ids) != m) return -1;
    strokesmooth(even, smooth, m);
    return m;
}

void preclass_features(const point_type* points, int n, const uint8_t* ids, PreclassFeatures& out) {
    point_type resampled[32];
    extractfeature(points, std::max(n, 1), resampled, 32);
    for (int a = 0; a < kTrajFeatures; ++a)
        for (int p = 0; p < 4; ++p) {
            out.traj[a][2 * p] = resampled[4 * a + p].x;
            out.traj[a][2 * p + 1] = resampled[4 * a + p].y;
        }
    int16_t hist[kImageBins];
    compute_image(points, n, hist, ids);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            int k = 0;
            for (int xc = 2 * r; xc <= 2 * r + 1; ++xc)
                for (int yc = 2 * c; yc <= 2 * c + 1; ++yc)
                    for (int o = 0; o < 4; ++o)
                        out.image[4 * r + c][k++] = hist[xc * 32 + yc * 4 + o];
        }
}

}  // namespace hwr
