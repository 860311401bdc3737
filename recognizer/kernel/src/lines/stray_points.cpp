// Stray-point removal: points that jump away and back, hooks at a stroke's ends and small clusters before
// a long jump are found per stroke and moved back onto the line of their neighbours; no point is removed.
#include <hwrfeature/geometry.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "segment.h"

HWR_NAMESPACE_BEGIN
namespace {

struct Steps {
    std::vector<int> dir1, len1, dir2, len2;
    std::vector<int> mark;
};

int dir(point_type a, point_type b) {
    return hwr::dir_64(a.x, a.y, b.x, b.y);
}
int len(point_type a, point_type b) {
    return hwr::rounded_length(a.x, a.y, b.x, b.y);
}

bool build(const point_type* p, int n, Steps* s) {
    try {
        s->dir1.assign(n, -1);
        s->len1.assign(n, -1);
        s->dir2.assign(n, -1);
        s->len2.assign(n, -1);
        s->mark.assign(n, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int i = 1; i < n; ++i) {
        s->dir1[i] = dir(p[i - 1], p[i]);
        s->len1[i] = len(p[i - 1], p[i]);
        if (i >= 2) {
            s->dir2[i] = dir(p[i - 2], p[i]);
            s->len2[i] = len(p[i - 2], p[i]);
        }
    }
    return true;
}

int dd(int a, int b) {
    return dif_dir(a, b);
}

// Continues the line from `from` through `to` by `g` along its main axis; false when they coincide.
bool extend(point_type from, point_type to, int g, point_type* out) {
    const int dx = to.x - from.x, dy = to.y - from.y;
    if (dx == 0 && dy == 0) return false;
    double x, y;
    if (std::abs(dx) < std::abs(dy)) {
        y = to.y + (dy > 0 ? g : -g);
        x = from.x + (y - from.y) * dx / dy;
    } else {
        x = to.x + (dx > 0 ? g : -g);
        y = from.y + (x - from.x) * dy / dx;
    }
    const int xi = static_cast<int>(x), yi = static_cast<int>(y);
    out->x = static_cast<int16_t>(std::clamp(xi, 0, 32767));
    out->y = static_cast<int16_t>(std::clamp(yi, 0, 32767));
    return true;
}

// Method 0: marks a run and carries the step table over it.
struct Marker {
    const point_type* p;
    int n;
    Steps& s;
    void mark(int t, int last) {
        if (t > last) return;
        for (int j = t; j <= last; ++j) {
            s.mark[j] = 1;
            s.dir1[j] = j == 0 ? -1 : s.dir1[j - 1];
            s.len1[j] = j == 0 ? -1 : s.len1[j - 1];
        }
        if (last + 1 < n) {
            int q = t - 1;
            while (q >= 0 && s.mark[q])
                --q;
            s.dir1[last + 1] = q >= 0 ? dir(p[q], p[last + 1]) : -1;
            s.len1[last + 1] = q >= 0 ? len(p[q], p[last + 1]) : -1;
        }
    }
};

bool steps_at_most(const Steps& s, int from, int to, int limit) {
    for (int k = from; k <= to; ++k)
        if (s.len1[k] > limit) return false;
    return true;
}

}  // namespace

int ComputeRemovePoint2NewPoint(point_type* p, int n, int* marks, int step, int cap) {
    if (cap != 32767) {
        for (int i = 0; i < n;) {
            if (!marks[i]) {
                ++i;
                continue;
            }
            int j = i;
            while (j < n && marks[j])
                ++j;
            for (int k = i; k < j; ++k)
                marks[k] = j - i;
            i = j;
        }
    }
    int moved = 0;
    for (int i = 0; i < n; ++i) {
        const int m = marks[i];
        if (!m) continue;
        const int g = std::max(1, m == 1 || step * m < cap ? step : cap / m);
        point_type q = p[i];
        bool done = false;
        if (i >= 2) {
            done = extend(p[i - 2], p[i - 1], g, &q);
        } else {
            int c = i + 1;
            while (c < n && marks[c])
                ++c;
            int d = c + 1;
            while (d < n && marks[d])
                ++d;
            if (i + 2 < n && c < n && d < n) {
                done = extend(p[d], p[c], g * (c - i), &q);
            } else {
                int a = i - 1;
                while (a >= 0 && marks[a])
                    --a;
                if (a >= 0 && c < n) {
                    q.x = static_cast<int16_t>(std::max(0, (p[a].x + p[c].x) / 2));
                    q.y = static_cast<int16_t>(std::max(0, (p[a].y + p[c].y) / 2));
                    done = true;
                }
            }
        }
        if (done && (q.x != p[i].x || q.y != p[i].y)) {
            p[i] = q;
            moved = 1;
        }
    }
    return moved;
}

int RemoveStrokeFlyPoint(point_type* p, int n) {
    if (n <= 2) return 0;
    Steps s;
    if (!build(p, n, &s)) return 0;
    // The longest ordinary step of the stroke sets the scale of a jump.
    int A = -1;
    for (int i = 1; i < n; ++i)
        if (s.len1[i] < 200) A = std::max(A, s.len1[i]);
    if (A < 0) A = 150;
    const int S35 = 35 * A, S4 = 4 * A;
    Marker mk{p, n, s};
    auto& l = s.len1;
    auto& d = s.dir1;
    for (int i = 0; i < n; ++i) {
        if (s.mark[i]) continue;
        // A point reached and left by long steps that turn sharply is a spike.
        if (i < n - 1 && l[i] > 150 && l[i + 1] > 150 && dd(d[i], d[i + 1]) > 12) {
            mk.mark(i, i);
            continue;
        }
        // A long last step that turns away, or a very long one that turns at all (or rises after short
        // steps), is the pen leaving the pad; so is a long turn just before a last step of nothing.
        if (i == n - 1 && i >= 1 && l[i] > 200) {
            const int diff = dd(d[i - 1], d[i]);
            if (diff > 12 ||
                (l[i] > 300 && (diff > 8 || (d[i] >= 17 && d[i] <= 31 && l[i - 1] <= 149 && diff > 4)))) {
                mk.mark(i, i);
                continue;
            }
        }
        if (i == n - 2 && l[i] > 300 && dd(d[i - 1], d[i]) > 12 && l[i + 1] <= 9) {
            mk.mark(i, i);
            continue;
        }
        // A long first step that rises before the stroke settles, or turns sharply, is the pen landing.
        if (i == 0 && l[1] > 150) {
            const bool rising =
                d[1] >= 17 && d[1] <= 31 && (n > 2 && (l[2] < 150 || (n > 3 && dd(d[2], d[3]) < 8)));
            const int diff = n > 2 ? dd(d[1], d[2]) : 0;
            if (rising || (n > 2 && l[1] > 200 && diff > 12) || (n > 2 && l[1] > 300 && diff >= 9)) {
                mk.mark(0, 0);
                continue;
            }
        }
        // A step much longer than the rest splits the stroke: the short end of at most a few small steps, on
        // whichever side, is a stray.
        const int u = l[i];
        bool marked = false;
        if (u > 360 || (u > 300 && u > S4)) {
            const int v = u <= 400 ? 5 : 3, w = u <= 400 ? 10 : 50;
            const int F = i < v && steps_at_most(s, 1, i - 1, w) ? (i == 0 ? -1 : l[i - 1]) : 32767;
            const int G =
                i + v >= n && steps_at_most(s, i + 1, n - 1, w) ? (i == n - 1 ? -1 : l[i + 1]) : 32767;
            if (F < G && i > 0) {
                mk.mark(0, i - 1);
                marked = true;
            } else if (G < F) {
                mk.mark(i, n - 1);
                marked = true;
            }
        }
        // A somewhat long step beside two or three tiny ones that turns as it goes is the same case at a
        // smaller scale.
        if (!marked && u > 250 && u < 301 && 10 * u > S35) {
            const int V = i <= 2 && steps_at_most(s, 1, i - 1, 10) ? (i == 0 ? -1 : l[i - 1]) : 32767;
            const int W =
                i + 3 >= n && steps_at_most(s, i + 1, n - 1, 10) ? (i == n - 1 ? -1 : l[i + 1]) : 32767;
            if (V < W && i < n - 1 && dd(d[i], d[i + 1]) >= 5 && i > 0) {
                mk.mark(0, i - 1);
                marked = true;
            } else if (W < V && i > 0 && d[i - 1] >= 0 && dd(d[i - 1], d[i]) >= 5) {
                mk.mark(i, n - 1);
                marked = true;
            }
        }
        // A long step followed after a few tiny steps by another long one that turns away: the points between
        // are a loop off the stroke.
        if (!marked && (u > 360 || (u > 300 && u > S4))) {
            for (int g = i + 1; g < std::min(n, i + 4); ++g) {
                if (l[g] > 300) {
                    if (g - i >= 2 && dd(d[i], dir(p[i], p[g])) >= 13) mk.mark(i, g - 1);
                    break;
                }
                if (l[g] > 10) break;
            }
        }
    }
    return ComputeRemovePoint2NewPoint(p, n, s.mark.data(), 8, 32767);
}

int RemoveStrokeFlyPoint1(point_type* p, int n) {
    if (n <= 2) return 0;
    Steps s;
    if (!build(p, n, &s)) return 0;
    auto& l = s.len1;
    auto& d = s.dir1;
    auto& mark = s.mark;
    // The usual step length is taken over the smooth steps only, so that the jump limits follow the pen's
    // speed rather than the strays.
    std::vector<char> smooth(n, 0);
    int sum = 0, cnt = 0;
    for (int i = 1; i < n; ++i) {
        smooth[i] = i == 1 ? (n > 2 && dd(d[1], d[2]) < 9) : dd(d[i], d[i - 1]) <= 8;
        if (smooth[i]) {
            sum += l[i];
            ++cnt;
        }
    }
    // C is a long step, B a step no writing makes: fixed while the usual step is short, scaled from it when
    // the points lie far apart (a fast pen or sparse sampling).
    int C = 16, B = 80;
    const int E = cnt ? sum / cnt : 0;
    if (E > 0) {
        int msum = 0, mcnt = 0;
        for (int i = 1; i < n; ++i)
            if (smooth[i] && (E < 2 ? 10 * l[i] < 16 : 10 * l[i] < 16 * E)) {
                msum += l[i];
                ++mcnt;
            }
        const int M = mcnt ? msum / mcnt : 0;
        const int F = 15 * M;
        if (F >= 170) {
            C = F / 10;
            B = C >= 30 ? 150 : 5 * C;
        }
    }
    // A long step that turns sharply against a neighbouring step, or any step beyond B, jumps to or from a
    // stray point.
    for (int i = 1; i < n; ++i) {
        if (mark[i]) continue;
        const int L = l[i];
        if ((L > C && i > 1 && dd(d[i], d[i - 1]) > 10) || (L > C && i < n - 1 && dd(d[i], d[i + 1]) > 10) ||
            L > B) {
            mark[i - 1] = 1;
            mark[i] = 1;
        }
    }
    // A jump at the start takes the first point with it, a long last step after a short one is a flick at the
    // end, and a lone point between two marked ones goes with them.
    if (mark[1] && l[1] > C) mark[0] = 1;
    if (!mark[n - 1] && l[n - 1] > 2 * C && !mark[n - 2] && 4 * l[n - 2] < l[n - 1]) mark[n - 1] = 1;
    for (int i = 1; i + 1 < n; ++i)
        if (!mark[i] && mark[i - 1] && mark[i + 1]) mark[i] = 1;

    // A run of three or more marked points that spans little or keeps the stroke's direction is writing, not
    // a stray: its ends stay. Short steps at a run's start, and a two-point run that turns with the stroke,
    // stay too.
    for (int e = 0; e < n;) {
        if (!mark[e]) {
            ++e;
            continue;
        }
        int g = e;
        while (g + 1 < n && mark[g + 1])
            ++g;
        const int next = g + 1;
        if (g - e + 1 >= 3) {
            const int D = dir(p[e], p[g]), L = len(p[e], p[g]);
            if (L <= C ||
                (2 * L <= 3 * C && ((g + 1 > 1 && dd(D, d[g]) < 12) || (g + 2 < n && dd(D, d[g + 2]) <= 11))))
                mark[e] = mark[g] = 0;
        }
        if (mark[g]) {
            if (e == 0 && mark[0] && g + 1 < n && l[g + 1] <= C) {
                mark[g] = 0;
            } else if (g == e + 1 && mark[e]) {
                if (e > 1 && dd(s.dir2[g], d[e - 1]) < 12) mark[g] = 0;
                if (mark[g] && g + 1 < n && dd(d[g], d[g + 1]) <= 11) mark[g] = 0;
            }
        }
        if (e > 0 && l[e] <= C) mark[e] = 0;
        e = next;
    }

    // A point far from the last point kept, or turning sharply off the kept path after a long step, is a
    // stray of the second kind.
    for (int i = 1; i < n; ++i) {
        if (mark[i]) continue;
        int q = i - 1;
        while (q >= 0 && mark[q])
            --q;
        if (q < 0) continue;
        const int dist = len(p[q], p[i]);
        if (dist > B) {
            mark[i] = 2;
        } else if (dist > C) {
            int r = q - 1;
            while (r >= 0 && mark[r])
                --r;
            if (r >= 0 && dd(dir(p[r], p[q]), dir(p[q], p[i])) > 10) mark[i] = 2;
        }
    }
    // More than four such points in a row are a part of the stroke written fast, not a stray.
    for (int i = 0; i < n;) {
        if (mark[i] != 2) {
            ++i;
            continue;
        }
        int j = i;
        while (j < n && mark[j] == 2)
            ++j;
        if (j - i > 4)
            for (int k = i; k < j; ++k)
                mark[k] = 0;
        i = j;
    }
    return ComputeRemovePoint2NewPoint(p, n, mark.data(), 4, 16);
}

int16_t remove_fly_points(point_type* points, int method) {
    if (points == nullptr || (method != 0 && method != 1)) return 0;
    int changed = 0;
    for (int start = 0, i = 0;; ++i) {
        const point_type q = points[i];
        if (q.x == -2 && q.y == -2) {
            if (i > start &&
                (method ? RemoveStrokeFlyPoint1 : RemoveStrokeFlyPoint)(points + start, i - start))
                ++changed;
            break;
        }
        if (!is_stroke_end(q)) continue;
        if ((method ? RemoveStrokeFlyPoint1 : RemoveStrokeFlyPoint)(points + start, i - start)) ++changed;
        if (q.y == 0) break;
        start = i + 1;
    }
    return static_cast<int16_t>(changed);
}

HWR_NAMESPACE_END

extern "C" int16_t HWR_EXPORT(QZHWRRemoveFlyPointM)(point_type* points, int16_t method) {
    return hwr::HWR_BUILD_NS::remove_fly_points(points, method);
}

extern "C" int16_t HWR_EXPORT(QZHWRRemoveFlyPoint)(point_type* points) {
    return hwr::HWR_BUILD_NS::remove_fly_points(points, 0);
}
