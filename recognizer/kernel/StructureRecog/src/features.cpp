// Stroke features of one character: the scaled frame, each stroke's record and attribute bytes, its
// direction segments in eight labels, and the relation bytes of every stroke pair.
#include <hwrfeature/geometry.h>

#include <algorithm>
#include <cstdlib>

#include "structrecog/struct_features.h"

namespace hwr::structure {

namespace {

constexpr int kSteps = 400;
constexpr int kSamples = 800;
constexpr int kRuns = 400;

uint8_t dir[kSteps], leng[kSteps];
uint8_t ndir[kSamples], sndir[kSamples];

struct Run {
    int label, length, cost0, cost1;
};
Run runs[kRuns];

uint8_t bitOf(int v) {
    return mask_struct[std::clamp(v, 0, 8)];
}

void moveShape(int dx, int dy) {
    StrokeShape& s = d_raw_stroke[0];
    for (int16_t* x : {&s.minX, &s.maxX, &s.firstX, &s.lastX, &s.cornerX, &s.midX})
        *x = static_cast<int16_t>(*x + dx);
    for (int16_t* y : {&s.minY, &s.maxY, &s.firstY, &s.lastY, &s.cornerY, &s.midY})
        *y = static_cast<int16_t>(*y + dy);
    StrokeExtremes& e = others_d_raw_stroke[0];
    for (int16_t* x : {&e.leftX, &e.rightX, &e.topX, &e.bottomX})
        *x = static_cast<int16_t>(*x + dx);
    for (int16_t* y : {&e.leftY, &e.rightY, &e.topY, &e.bottomY})
        *y = static_cast<int16_t>(*y + dy);
}

}  // namespace

Corord corord_struct(int d) {
    uint8_t start = 0, rest = 0;
    const int label = hwr::corord(static_cast<uint8_t>(d & 63), &start, &rest);
    return {label, start, rest};
}

void normal_point_struct() {
    if (cursive_ptr <= 0) {
        char_min_x = char_min_y = 0;
        real_width_x = real_width_y = 1;
        mid_size = 0;
        char_ratio = 7;
        char_vert_hort = 0;
        char_type = 1;
        return;
    }
    int minX = point_xy[0].x, maxX = minX, minY = point_xy[0].y, maxY = minY;
    for (int i = 1; i < cursive_ptr; ++i) {
        minX = std::min<int>(minX, point_xy[i].x);
        maxX = std::max<int>(maxX, point_xy[i].x);
        minY = std::min<int>(minY, point_xy[i].y);
        maxY = std::max<int>(maxY, point_xy[i].y);
    }
    const int w = std::max(maxX - minX, 1), h = std::max(maxY - minY, 1);
    char_min_x = static_cast<int16_t>(minX);
    char_min_y = static_cast<int16_t>(minY);
    real_width_x = static_cast<int16_t>(w);
    real_width_y = static_cast<int16_t>(h);
    if (w < writing_box_size_50.x && h < writing_box_size_50.y)
        mid_size = 0;
    else if (w > writing_box_size_70.x || h > writing_box_size_70.y)
        mid_size = 2;
    else
        mid_size = 1;
    if (w == h) {
        char_ratio = 7;
        char_vert_hort = 0;
    } else if (w > h) {
        char_ratio = static_cast<int16_t>(8 * h / w);
        char_vert_hort = 0;
    } else {
        char_ratio = static_cast<int16_t>(8 * w / h);
        char_vert_hort = 1;
    }
    if (no_stroke == 1) moveShape(-minX, -minY);
    char_type = 0;
    if (w < writing_box_size_30.x || h < writing_box_size_30.y) {
        if (h >= writing_box_size_30.y)
            char_type = 2;
        else if (w < writing_box_size_30.x)
            char_type = 1;
        else
            char_type = 3;
    }
    int sx = 80, W = w, sy = 120, H = h;
    while (W > 300)
        W /= 2, sx /= 2;
    while (H > 300)
        H /= 2, sy /= 2;
    for (int i = 0; i < cursive_ptr; ++i) {
        point_xy[i].x = static_cast<int16_t>((point_xy[i].x - minX) * sx / W);
        point_xy[i].y = static_cast<int16_t>((point_xy[i].y - minY) * sy / H);
    }
}

void compute_attribute_in_one_stroke_struct(int s, NormStroke* record) {
    const int beg = stroke_index[s], end = std::min<int>(stroke_index[s + 1], cursive_ptr);
    NormStroke r{};
    const XY f = beg < end ? point_xy[beg] : first_point;
    r.firstX = f.x;
    r.firstY = f.y;
    r.entryDir = static_cast<uint8_t>(hwr::dir_64(first_point.x, first_point.y, f.x, f.y));
    r.entryLen = hwr::length(first_point.x, first_point.y, f.x, f.y);
    XY c = f;
    int minX = f.x, maxX = f.x, minY = f.y, maxY = f.y;
    int left = 0, right = 0, up = 0, down = 0, path = 0, steps = 0;
    const auto step = [&](XY cand) {
        if (cand.x == c.x && cand.y == c.y) return;
        const int at = std::min(steps, kSteps - 1);
        dir[at] = static_cast<uint8_t>(hwr::dir_64(c.x, c.y, cand.x, cand.y));
        leng[at] = hwr::length(c.x, c.y, cand.x, cand.y);
        steps = std::min(steps + 1, kSteps);
        const int dx = cand.x - c.x, dy = cand.y - c.y;
        (dx < 0 ? left : right) += std::abs(dx);
        (dy < 0 ? up : down) += std::abs(dy);
        path += leng[at];
        minX = std::min<int>(minX, cand.x), maxX = std::max<int>(maxX, cand.x);
        minY = std::min<int>(minY, cand.y), maxY = std::max<int>(maxY, cand.y);
        c = cand;
    };
    for (int i = beg + 1; i < end; ++i)
        step({static_cast<int16_t>((c.x + 3 * point_xy[i].x) / 4),
              static_cast<int16_t>((c.y + 3 * point_xy[i].y) / 4)});
    if (end > beg) step(point_xy[end - 1]);
    r.lastX = c.x;
    r.lastY = c.y;
    first_point = c;
    r.dir = static_cast<uint8_t>(hwr::dir_64(f.x, f.y, c.x, c.y));
    r.len = hwr::length(f.x, f.y, c.x, c.y);
    r.minX = static_cast<uint8_t>(minX), r.maxX = static_cast<uint8_t>(maxX);
    r.minY = static_cast<uint8_t>(minY), r.maxY = static_cast<uint8_t>(maxY);
    r.moveLeft = static_cast<uint8_t>(std::min(left, 255)),
    r.moveRight = static_cast<uint8_t>(std::min(right, 255));
    r.moveUp = static_cast<uint8_t>(std::min(up, 255)),
    r.moveDown = static_cast<uint8_t>(std::min(down, 255));
    r.pathLen = static_cast<int16_t>(std::min(path, 32767));
    *record = r;
    uint8_t* a = input_attribute + 1 + 6 * s;
    a[0] = bitOf(r.firstX / 10);
    a[1] = bitOf(r.firstY / 15);
    a[2] = bitOf(r.lastX / 10);
    a[3] = bitOf(r.lastY / 15);
    a[4] = bitOf(r.dir / 8);
    a[5] = bitOf(stroke_scale[s]);
    if (steps == 0) {
        // A dot: one step straight down, as the reduced strokes draw it.
        dir[0] = 48;
        leng[0] = 0;
        steps = 1;
    }
    get_one_stroke_attribute_struct(steps, dir, leng, 5);
}

void get_one_stroke_attribute_struct(int n, const uint8_t* d, const uint8_t* l, int unit) {
    int ns = 0;
    const auto emit = [&](int v) {
        ndir[std::min(ns, kSamples - 1)] = static_cast<uint8_t>(v);
        ns = std::min(ns + 1, kSamples);
    };
    int r = d[0], a = l[0];
    while (a >= unit)
        emit(r), a -= unit;
    for (int k = 1; k < n; ++k) {
        if (hwr::diff_dir(r, d[k]) <= 8) {
            if (a + l[k] < unit) {
                r = hwr::combine(a, r, a + l[k], d[k]);
                a += l[k];
            } else {
                emit(hwr::combine(a, r, unit - a, d[k]));
                a = a + l[k] - unit;
                r = d[k];
            }
        } else {
            r = d[k];
            a += l[k];
        }
        while (a >= unit)
            emit(r), a -= unit;
    }
    if (ns < 2 || a > unit / 2) emit(r);
    if (ns < 3) {
        ndir[0] = ndir[1] = d[0];
        ns = 2;
    }
    sndir[0] = ndir[0];
    sndir[ns - 1] = ndir[ns - 1];
    for (int i = 1; i + 1 < ns; ++i) {
        const int p = ndir[i - 1], s = ndir[i], q = ndir[i + 1];
        const bool nearP = hwr::diff_dir(p, s) <= 8, nearQ = hwr::diff_dir(s, q) <= 8;
        if (nearP && nearQ)
            sndir[i] = hwr::combine(5, p, 5, q);
        else if (nearP)
            sndir[i] = hwr::combine(5, p, 5, s);
        else if (nearQ)
            sndir[i] = hwr::combine(5, s, 5, q);
        else
            sndir[i] = static_cast<uint8_t>(s);
    }
    const int m = std::max(ns - 1, 2);
    int R = 0;
    for (int i = 0; i < m; ++i) {
        const Corord c = corord_struct(sndir[i]);
        if (R > 0 && runs[R - 1].label == c.label) {
            runs[R - 1].length += 1;
            runs[R - 1].cost0 += c.cost0;
            runs[R - 1].cost1 += c.cost1;
        } else if (R < kRuns) {
            runs[R++] = {c.label, 1, c.cost0, c.cost1};
        } else {
            runs[R - 1].length += 1;
        }
    }
    if (R > 0 && runs[0].length < 2) {
        int f = R - 1;
        for (int i = 0; i < R; ++i)
            if (runs[i].length >= 2) {
                f = i;
                break;
            }
        for (int i = 0; i < f; ++i)
            runs[i].label = runs[f].label;
    }
    for (int i = 1; i + 1 < R; ++i) {
        const int L = runs[i - 1].label;
        if (runs[i + 1].label != L) continue;
        if ((L == (runs[i].label + 7) % 8 && runs[i].cost0 <= 4) ||
            (L == (runs[i].label + 1) % 8 && runs[i].cost1 <= 4))
            runs[i].label = L;
    }
    for (int i = 0; i < R; ++i) {
        if (no_segment >= kSegments - 1) {
            segment_length[no_segment - 1] =
                static_cast<int16_t>(segment_length[no_segment - 1] + runs[i].length);
            continue;
        }
        const int last = no_segment - 1;
        if (i > 0 && runs[i].label == segment_label[last]) {
            segment_length[last] = static_cast<int16_t>(segment_length[last] + runs[i].length);
        } else if (i > 0 && runs[i].label == 7 && runs[i].length <= 5 && segment_label[last] == 5 &&
                   i + 1 < R && runs[i + 1].label == 6) {
            runs[i + 1].length += runs[i].length;
        } else {
            segment_label[no_segment] = static_cast<uint8_t>(runs[i].label);
            segment_length[no_segment] = static_cast<int16_t>(runs[i].length);
            ++no_segment;
        }
    }
}

uint8_t range_relation_struct(int i0, int i1, int j0, int j1) {
    if (i0 > j0) {
        if (j1 < i0) return 0x80;
        if (i1 <= j1) return 0x40;
        return i0 - j0 >= i1 - j1 ? 0x20 : 0x10;
    }
    if (i1 < j0) return 0x01;
    if (j1 <= i1) return 0x08;
    return j0 - i0 >= j1 - i1 ? 0x04 : 0x02;
}

void compute_features_struct() {
    normal_point_struct();
    no_segment = 0;
    first_point = {0, 0};
    input_attribute[0] = bitOf(char_ratio);
    const int n = std::min<int>(no_stroke, kCursiveStrokes);
    if (n <= 0) return;
    for (int s = 0; s < n; ++s) {
        compute_attribute_in_one_stroke_struct(s, &normalize_stroke[s]);
        dark_index[s + 1] = no_segment;
    }
    int k = 0;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            const NormStroke &a = normalize_stroke[i], &b = normalize_stroke[j];
            input_relation[k++] = range_relation_struct(a.minX, a.maxX, b.minX, b.maxX);
            input_relation[k++] = range_relation_struct(a.minY, a.maxY, b.minY, b.maxY);
        }
}

}  // namespace hwr::structure
