// Reading one character's points: the input buffer, stroke ends, the cursive buffer with the statistics of
// the first two strokes, the reduced strokes and the character's box.
#include <hwrfeature/geometry.h>

#include <algorithm>
#include <cstdlib>

#include "structrecog/struct_features.h"

namespace hwr::structure {

namespace {

bool isEnd(const XY& p) {
    return p.x == -1;
}

uint8_t capped(int v) {
    return static_cast<uint8_t>(std::min(v, 255));
}

// Reads the list into tab_point_xy. A stroke longer than the buffer's share loses its further points but
// keeps its end mark, so it never runs on into the next stroke.
void read_points(const point_type* points) {
    tab_stroke_no = 0;
    int stored = 0, inStroke = 0, lastEnd = 0;
    if (points != nullptr && points[0].x != -2) {
        for (int i = 0; i < kMaxInputPoints && points[i].x != -2; ++i) {
            if (stored >= kMaxInputPoints - 1) break;
            const XY p{points[i].x, points[i].y};
            if (i > 0 && points[i - 1].x == p.x && points[i - 1].y == p.y) continue;
            if (p.x == -1) {
                tab_point_xy[stored++] = {-1, -1};
                ++tab_stroke_no;
                lastEnd = stored;
                inStroke = 0;
            } else if (inStroke < kStrokeEntries - 1) {
                tab_point_xy[stored++] = p;
                ++inStroke;
            }
        }
    }
    if (tab_stroke_no == 0) {
        if (stored > 0) {
            tab_point_xy[stored - 1] = {-1, -1};
            tab_stroke_no = 1;
        }
        tab_chr_ptr = static_cast<int16_t>(stored);
    } else {
        tab_chr_ptr = static_cast<int16_t>(lastEnd);
    }
}

}  // namespace

int16_t city_length_struct(int x1, int y1, int x2, int y2) {
    return static_cast<int16_t>(std::abs(x2 - x1) + std::abs(y2 - y1));
}

void save_in_cursive_buffer_struct(const XY* stroke) {
    if (cursive_ptr == 0) no_stroke = 0;
    const int s = no_stroke;
    StrokeShape sh{};
    StrokeExtremes ex{};
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
    int left = 0, right = 0, up = 0, down = 0, len = 0, bestCorner = 0;
    bool early = false;
    int n = 0;
    if (stroke[0].x != -1 && cursive_ptr < kCursivePoints) {
        const XY f = stroke[0];
        minX = maxX = f.x;
        minY = maxY = f.y;
        ex = {f.x, f.y, 0, f.x, f.y, 0, f.x, f.y, 0, f.x, f.y, 0};
        sh.cornerX = f.x;
        sh.cornerY = f.y;
        bestCorner = f.x - f.y;
        for (; !isEnd(stroke[n]) && cursive_ptr < kCursivePoints; ++n) {
            const XY p = stroke[n];
            point_xy[cursive_ptr++] = p;
            if (n == 0) continue;
            minX = std::min<int>(minX, p.x);
            maxX = std::max<int>(maxX, p.x);
            minY = std::min<int>(minY, p.y);
            maxY = std::max<int>(maxY, p.y);
            if (p.x < ex.leftX) {
                ex.leftX = p.x, ex.leftY = p.y, ex.leftIndex = static_cast<int16_t>(n);
            } else if (p.x > ex.rightX) {
                ex.rightX = p.x, ex.rightY = p.y, ex.rightIndex = static_cast<int16_t>(n);
            }
            if (p.y < ex.topY) {
                ex.topX = p.x, ex.topY = p.y, ex.topIndex = static_cast<int16_t>(n);
            } else if (p.y > ex.bottomY) {
                ex.bottomX = p.x, ex.bottomY = p.y, ex.bottomIndex = static_cast<int16_t>(n);
            }
            if (s > 1) continue;
            if (!early && city_length_struct(f.x, f.y, p.x, p.y) >= deta_20) {
                early = true;
                sh.earlyLeft = capped(left), sh.earlyRight = capped(right);
                sh.earlyUp = capped(up), sh.earlyDown = capped(down);
            }
            const XY q = stroke[n - 1];
            const int dx = p.x - q.x, dy = p.y - q.y;
            (dx < 0 ? left : right) += std::abs(dx);
            (dy < 0 ? up : down) += std::abs(dy);
            len = std::min(len + hwr::length(q.x, q.y, p.x, p.y), 255);
            if (p.x - p.y > bestCorner) {
                bestCorner = p.x - p.y;
                sh.cornerX = p.x;
                sh.cornerY = p.y;
            }
        }
    }
    const int w = maxX - minX, h = maxY - minY;
    if (s <= kCursiveStrokes)
        stroke_scale[s] = w == h ? 7 : static_cast<uint8_t>(8 * std::min(w, h) / std::max(w, h));
    if (s < 2) {
        sh.minX = static_cast<int16_t>(minX), sh.maxX = static_cast<int16_t>(maxX);
        sh.minY = static_cast<int16_t>(minY), sh.maxY = static_cast<int16_t>(maxY);
        sh.moveLeft = capped(left), sh.moveRight = capped(right), sh.moveUp = capped(up),
        sh.moveDown = capped(down);
        if (!early) {
            sh.earlyLeft = sh.moveLeft, sh.earlyRight = sh.moveRight;
            sh.earlyUp = sh.moveUp, sh.earlyDown = sh.moveDown;
        }
        sh.length = static_cast<uint8_t>(len);
        if (n > 0) {
            const XY f = stroke[0], l = stroke[n - 1];
            sh.direction = static_cast<uint8_t>(hwr::dir_64(f.x, f.y, l.x, l.y));
            sh.firstX = f.x, sh.firstY = f.y, sh.lastX = l.x, sh.lastY = l.y;
            int g = 0;
            for (int i = 0; i < n; ++i)
                if (stroke[i].x == sh.cornerX && stroke[i].y == sh.cornerY) {
                    g = i;
                    break;
                }
            const XY m = stroke[(g + n) / 2];
            sh.midX = m.x, sh.midY = m.y;
        }
        d_raw_stroke[s] = sh;
        others_d_raw_stroke[s] = ex;
    }
    if (cursive_ptr >= kCursivePoints) {
        cursive_ptr = stroke_index[s];
    } else if (s <= kCursiveStrokes - 1) {
        no_stroke = static_cast<int16_t>(s + 1);
        stroke_index[s + 1] = cursive_ptr;
    }
}

int act_remove_point_struct(int n) {
    XY* P = static_stroke_xy;
    if (n <= 0) return 0;
    const auto tick = [&](XY first, XY last) {
        P[0] = first;
        P[1] = {last.x, static_cast<int16_t>(last.y + 4)};
        return 2;
    };
    if (n == 1) return tick(P[0], P[0]);
    int k = 0, run = -1;
    for (int q = 1; q < n; ++q) {
        if (city_length_struct(P[k].x, P[k].y, P[q].x, P[q].y) < 2) continue;
        const int d = hwr::dir_64(P[k].x, P[k].y, P[q].x, P[q].y);
        if (d != run) {
            ++k;
            run = d;
        }
        P[k] = P[q];
    }
    const int kept = k + 1;
    if (kept == 1) return tick(P[0], P[0]);
    int anchor = 0, prev = 0, total = 0, out = 0;
    for (int i = 1; i < kept; ++i) {
        const int h = city_length_struct(P[anchor].x, P[anchor].y, P[i].x, P[i].y);
        if (h >= thd_20 || h < prev) {
            P[out++] = P[anchor];
            total += h;
            anchor = i;
            prev = 0;
        } else {
            prev = h;
        }
    }
    if (total < thd_20) return tick(P[0], P[kept - 1]);
    P[out++] = P[kept - 1];
    return out;
}

const XY* process_one_stroke_struct(const XY* stroke) {
    int n = 0;
    while (n < kStrokePoints && !isEnd(stroke[n])) {
        static_stroke_xy[n] = stroke[n];
        ++n;
    }
    const int m = act_remove_point_struct(n);
    static_stroke_xy[m] = {-1, -1};
    return static_stroke_xy;
}

void compute_stroke_struct(const point_type* points) {
    read_points(points);
    if (tab_stroke_no > kCursiveStrokes) {
        tab_chr_ptr = std::min<int16_t>(tab_chr_ptr, kReducedEntries);
        std::copy(tab_point_xy, tab_point_xy + tab_chr_ptr, xy);
        no_stroke = tab_stroke_no;
    } else {
        const int total = tab_chr_ptr;
        tab_chr_ptr = 0;
        cursive_ptr = 0;
        int k = 0;
        for (int i = 0; i < total; ++i) {
            if (k < kStrokePoints) static_stroke_xy[k++] = tab_point_xy[i];
            if (!isEnd(tab_point_xy[i])) continue;
            static_stroke_xy[k - 1] = {-1, -1};
            save_in_cursive_buffer_struct(static_stroke_xy);
            const int m = act_remove_point_struct(k - 1);
            for (int j = 0; j < m && tab_chr_ptr < kReducedEntries - 1; ++j)
                xy[tab_chr_ptr++] = static_stroke_xy[j];
            if (tab_chr_ptr < kReducedEntries) xy[tab_chr_ptr++] = {-1, -1};
            k = 0;
        }
    }
    if (tab_chr_ptr <= 0) {
        char_position[0] = char_position[1] = char_position[2] = char_position[3] = 0;
        return;
    }
    char_position[0] = char_position[2] = xy[0].x;
    char_position[1] = char_position[3] = xy[0].y;
    for (int i = 1; i < tab_chr_ptr - 1; ++i) {
        if (isEnd(xy[i])) continue;
        char_position[0] = std::min(char_position[0], xy[i].x);
        char_position[2] = std::max(char_position[2], xy[i].x);
        char_position[1] = std::min(char_position[1], xy[i].y);
        char_position[3] = std::max(char_position[3], xy[i].y);
    }
}

}  // namespace hwr::structure
