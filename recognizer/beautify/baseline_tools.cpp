// Baselines and half lines fitted through turning points, the angle of a segment, turning and moving a
// word's ink, squeezing ascenders and descenders, and the tests for small marks beside a line.
#include <hwrfeature/geometry.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "word_ink.h"
#if HWR_IS_ENGLISH
#include "words/sentence_state.h"
#endif

HWR_NAMESPACE_BEGIN

namespace {

constexpr double kPi = 3.14159265;

// A float or double result into 16 bits, truncated toward zero through a wider integer.
int16_t baseline_to16(double v) {
    if (!(v == v)) return 0;
    const double c = std::clamp(v, -2147483648.0, 2147483647.0);
    return static_cast<int16_t>(static_cast<int32_t>(c));
}

int upper_edge(const PageParam* page, const bListNode* n) {
    return page->maxY - n->top;
}
int lower_edge(const PageParam* page, const bListNode* n) {
    return page->maxY - n->bottom;
}

// The point range of stroke s: [first, end) with end its terminator.
void stroke_span(const PageParam* page, int s, int* first, int* end) {
    *first = s == 0 ? 0 : page->strokeEnd[s - 1];
    *end = page->strokeEnd[s] - 1;
}

template <typename F>
void for_each_point(const PageParam* page, const bListNode* node, point_type* points, F&& f) {
    auto visit_char = [&](const bListNode* c) {
        for (const bListNode* s = c->firstChild; s; s = s->next) {
            const int k = static_cast<int16_t>(s->key);
            if (k < 0 || k >= page->strokeCount) continue;
            int first = 0, end = 0;
            stroke_span(page, k, &first, &end);
            for (int i = first; i < end; ++i)
                f(points[i]);
        }
    };
    visit_char(node);
}

// The rectangle of the node's points in the tree frame; false when it has none.
bool points_rect(const PageParam* page, const bListNode* node, point_type* points, TreeRect* out,
                 bool vertical = false) {
    int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
    for_each_point(page, node, points, [&](const point_type& p) {
        minX = std::min<int>(minX, p.x);
        maxX = std::max<int>(maxX, p.x);
        minY = std::min<int>(minY, p.y);
        maxY = std::max<int>(maxY, p.y);
    });
    if (minX > maxX) return false;
    const int H = page->maxY;
    if (vertical)
        *out = TreeRect{static_cast<int16_t>(minY), static_cast<int16_t>(maxX), static_cast<int16_t>(maxY),
                        static_cast<int16_t>(minX)};
    else
        *out = TreeRect{static_cast<int16_t>(minX), static_cast<int16_t>(H - minY),
                        static_cast<int16_t>(maxX), static_cast<int16_t>(H - maxY)};
    return true;
}

// The node's rectangle from its points; a word's strokes follow it.
void refresh_rect(const PageParam* page, bListNode* node, point_type* points) {
    TreeRect r;
    if (!points_rect(page, node, points, &r)) return;
    node->set_rect(r);
    for (bListNode* s = node->firstChild; s; s = s->next) {
        const int k = static_cast<int16_t>(s->key);
        if (k < 0 || k >= page->strokeCount) continue;
        int first = 0, end = 0;
        stroke_span(page, k, &first, &end);
        int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
        for (int i = first; i < end; ++i) {
            minX = std::min<int>(minX, points[i].x);
            maxX = std::max<int>(maxX, points[i].x);
            minY = std::min<int>(minY, points[i].y);
            maxY = std::max<int>(maxY, points[i].y);
        }
        if (minX <= maxX)
            s->set_rect(TreeRect{static_cast<int16_t>(minX), static_cast<int16_t>(page->maxY - minY),
                                 static_cast<int16_t>(maxX), static_cast<int16_t>(page->maxY - maxY)});
    }
}

struct Fit {
    double a = 0, b = 0;  // y = a + b x
    int n = 0;
    double at(double x) const { return a + b * x; }
};

// Least squares over the selected records; n = 0 when fewer than `need`.
Fit fit(const std::vector<StrokeTurnPoint*>& sel, size_t need) {
    Fit f;
    double sx = 0, sy = 0, sxy = 0, sxx = 0;
    int n = 0;
    for (const StrokeTurnPoint* r : sel) {
        if (!r->valid) continue;
        ++n;
        sx += r->x;
        sy += r->y;
        sxy += static_cast<double>(r->x) * r->y;
        sxx += static_cast<double>(r->x) * r->x;
    }
    if (n < static_cast<int>(need) || n == 0) return f;
    const double d = n * sxx - sx * sx;
    // Points all at one x give no slope: a level line through their mean.
    f.b = d != 0 ? (n * sxy - sx * sy) / d : 0.0;
    f.a = (sy - f.b * sx) / n;
    f.n = n;
    return f;
}

GuideLine guide(const PageParam* page, const bListNode* node, const Fit& f, int kind) {
    auto y = [&](int x) { return baseline_to16(std::max(f.at(x), static_cast<double>(page->minY))); };
    return GuideLine{node->left, y(node->left), node->right, y(node->right), static_cast<int16_t>(kind)};
}

}  // namespace

void FreeCutInfo(WordInkInfo* info) {
    if (info == nullptr) return;
    delete[] info->lines;
    delete[] info->points;
    info->lines = nullptr;
    info->points = nullptr;
}

int16_t FindBaseLine_By_LinearRegression(PageParam* page, bListNode* node, WordInkInfo* info, int16_t* count,
                                         point_type*, int word, int n, WordBaseline* baselines, int steady,
                                         int italic, int perWord) {
    std::vector<StrokeTurnPoint*> tops, bottoms;
    for (int i = 0; i < n; ++i) {
        StrokeTurnPoint& r = info->points[i];
        if (!r.valid || (perWord == 1 && r.word != word)) continue;
        (r.kind == 1 ? tops : bottoms).push_back(&r);
    }
    auto residual_mean = [](const std::vector<StrokeTurnPoint*>& sel, const Fit& f) {
        double sum = 0;
        int k = 0;
        for (const StrokeTurnPoint* r : sel)
            if (r->valid) {
                sum += std::fabs(f.at(r->x) - r->y);
                ++k;
            }
        // At least one unit: a close fit whose mean truncates to 0 would otherwise lose every point
        // that is not exactly on it.
        return k > 0 ? std::max(1, static_cast<int>(sum / k)) : 1;
    };

    // Half line.
    Fit half = fit(tops, 3);
    if (half.n >= 3) {
        if (perWord == 1 && half.n > 3) {
            const double m = residual_mean(tops, half);
            bool any = false;
            std::vector<StrokeTurnPoint*> dropped;
            for (StrokeTurnPoint* r : tops)
                if (std::fabs(half.at(r->x) - r->y) > 2.5 * m) {
                    r->valid = 0;
                    dropped.push_back(r);
                    any = true;
                }
            if (any) {
                const Fit again = fit(tops, 3);
                if (again.n >= 3) half = again;
            }
        }
        info->lines[(*count)++] = guide(page, node, half, 1);
    }

    // Baseline.
    Fit base = fit(bottoms, 3);
    if (base.n < 3) return 0;
    const int width = std::abs(node->right - node->left);
    const double N = width > 0 ? std::fabs(base.at(node->left) - base.at(node->right)) / width : 0.0;
    const int U = upper_edge(page, node), L = lower_edge(page, node);
    const double upperBand = U + 0.3 * (L - U);
    if (perWord == 1 && base.n > 3) {
        const int m = residual_mean(bottoms, base);
        int sumY = 0;
        for (const StrokeTurnPoint* r : bottoms)
            sumY += r->valid ? r->y : 0;
        const int my = sumY / base.n;
        const double R = steady ? 2.3 * m : N < 0.3 ? 2.5 * m : 1.8 * m;
        bool any = false;
        for (StrokeTurnPoint* r : bottoms) {
            if (!r->valid) continue;
            const bool off = std::fabs(base.at(r->x) - r->y) > R;
            const bool high = N >= 0.3 && r->y <= upperBand;
            const bool deep = !steady && italic && r->y - my >= (L - U) / 3.5;
            if (off || high || deep) {
                r->valid = 0;
                any = true;
            }
        }
        if (any) {
            base = fit(bottoms, 3);
            if (base.n < 3) return 0;
        }
    } else if (perWord == 1 && base.n == 3 && N >= 0.145) {
        if (N >= 0.5)
            for (StrokeTurnPoint* r : bottoms)
                if (r->valid && r->y <= upperBand) r->valid = 0;
        int sumY = 0, k = 0;
        for (const StrokeTurnPoint* r : bottoms)
            if (r->valid) {
                sumY += r->y;
                ++k;
            }
        if (k > 0) {
            const int my = sumY / k;
            StrokeTurnPoint* worst = nullptr;
            int d1 = -1;
            for (StrokeTurnPoint* r : bottoms)
                if (r->valid && std::abs(my - r->y) > d1) {
                    d1 = std::abs(my - r->y);
                    worst = r;
                }
            int d2 = -1;
            for (const StrokeTurnPoint* r : bottoms)
                if (r->valid && std::abs(my - r->y) != d1) d2 = std::max(d2, std::abs(my - r->y));
            if (worst != nullptr && d1 > 0 && d2 >= 0) {
                const double ratio = static_cast<double>(d1 - d2) / d1;
                if (ratio > (N >= 0.43 ? 0.28 : 0.35)) worst->valid = 0;
            }
        }
        base = fit(bottoms, 2);
        if (base.n < 2) return 0;
    }
    info->lines[(*count)++] = guide(page, node, base, 2);
    baselines[word].intercept = base.a;
    baselines[word].slope = base.b;
    baselines[word].points = static_cast<int16_t>(base.n);
    return 0;
}

double GerDir(int x0, int y0, int x1, int y1) {
    if (x0 == x1) return y1 > y0 ? 90.0 : -90.0;
    return std::atan(static_cast<double>(y1 - y0) / (x1 - x0)) * 180.0 / kPi;
}

namespace {
point_type turned(point_type p, double cx, double cy, double c, double s, int positive) {
    const double dx = p.x - cx, dy = p.y - cy;
    if (positive == 0)
        return point_type{baseline_to16(cx + c * dx - s * dy), baseline_to16(cy + c * dy + s * dx)};
    return point_type{baseline_to16(cx + c * dx + s * dy), baseline_to16(cy + c * dy - s * dx)};
}
}  // namespace

void Rotate_StrokeRawData(PageParam* page, bListNode* word, point_type* points, point_type* p0,
                          point_type* p1, int positive, double angle) {
    const int H = page->maxY;
    const double cx = (word->left + word->right) / 2, cy = (2 * H - word->top - word->bottom) / 2;
    const double r = angle * kPi / 180.0, c = std::cos(r), s = std::sin(r);
    if (p0) *p0 = turned(*p0, cx, cy, c, s, positive);
    if (p1) *p1 = turned(*p1, cx, cy, c, s, positive);
    for_each_point(page, word, points, [&](point_type& p) {
        point_type q = turned(p, cx, cy, c, s, positive);
        q.x = std::clamp<int16_t>(q.x, page->minX, page->maxX);
        q.y = std::clamp<int16_t>(q.y, page->minY, static_cast<int16_t>(H));
        p = q;
    });
    refresh_rect(page, word, points);
}

#if HWR_IS_ENGLISH
void Rotate_UpPoint_eng(PageParam* page, bListNode* word, int16_t* upDownPoints, int wordNumber, int positive,
                        double angle) {
    if (upDownPoints == nullptr) return;
    const int H = page->maxY;
    const double cx = (word->left + word->right) / 2, cy = (2 * H - word->top - word->bottom) / 2;
    const double r = angle * kPi / 180.0, c = std::cos(r), s = std::sin(r);
    for (int i = 0; i < UpDownPointCapacity; ++i) {
        int16_t* e = upDownPoints + static_cast<ptrdiff_t>(i) * kUpDownEntryWords;
        if (e[6] == 0 || e[7] == 0) break;
        if (e[2] != wordNumber) continue;
        const point_type q = turned(point_type{e[6], e[7]}, cx, cy, c, s, positive);
        e[6] = q.x;
        e[7] = q.y;
    }
}
#endif

TreeRect ShiftChar(PageParam* page, bListNode* node, point_type* points, int dx, int dy, int vertical) {
    for_each_point(page, node, points, [&](point_type& p) {
        p.x = static_cast<int16_t>(p.x + dx);
        p.y = static_cast<int16_t>(p.y + dy);
    });
    TreeRect r = node->rect();
    if (points_rect(page, node, points, &r, vertical != 0)) node->set_rect(r);
    if (vertical == 0) refresh_rect(page, node, points);
    return node->rect();
}

void Scaling_By_BaseLine(PageParam* page, bListNode* line, point_type* points, int base, int half,
                         int imbalance) {
    const int xh = static_cast<int16_t>(base - half);
    const int lineHeight = line->top - line->bottom + 1;
    if (xh <= 0) return;
    if (imbalance && 3 * xh < lineHeight / 2.5) return;
    if (3 * xh < lineHeight / 3) return;
    for (bListNode* w = line->firstChild; w; w = w->next) {
        const int Wu = upper_edge(page, w), Wl = lower_edge(page, w);
        const int up = half - Wu;
        if (up > xh) {
            const float ratio = static_cast<float>(up) / static_cast<float>(xh);
            for_each_point(page, w, points, [&](point_type& p) {
                if (p.y < half) p.y = baseline_to16((p.y - (Wu + half) / 2) / ratio + (2 * half - xh) / 2);
            });
            refresh_rect(page, w, points);
        }
        const int down = Wl - base;
        if (down > xh) {
            const float ratio = static_cast<float>(down) / static_cast<float>(xh);
            for_each_point(page, w, points, [&](point_type& p) {
                if (p.y > base) p.y = baseline_to16((p.y - (Wl + base) / 2) / ratio + (xh + 2 * base) / 2);
            });
            refresh_rect(page, w, points);
        }
    }
}

int IsSpecialSymobol(PageParam* page, bListNode* word, int avgH, int avgW, int half, int base, int distance,
                     float halfSlope, float baseSlope) {
    int n = 0;
    for (const bListNode* s = word->firstChild; s; s = s->next)
        ++n;
    if (n > 3) return 0;
    double fw = 0.3, fh = 0.3;
    if (halfSlope <= 0.05f || baseSlope <= 0.05f) fw = fh = n == 3 ? 0.45 : 0.62;
    const int wLimit = static_cast<int>(fw * avgW), hLimit = static_cast<int>(fh * avgH);
    if (word->right - word->left >= wLimit || word->top - word->bottom >= hLimit) return 0;
    if (distance <= avgH / 5) return 0;
    const int H = page->maxY;
    const int cy = (2 * H - word->top - word->bottom) / 2;
    const int band = (base - half) / 5;
    if (!(cy <= half - band || cy >= base + band / 2)) return 0;
    const bool lowEdge = word->bottom <= avgH / 3;
    const bool highEdge = upper_edge(page, word) - page->minY <= avgH / 2;
    return lowEdge || highEdge ? 1 : 0;
}

int IsLastCharSymbol_Without_RecogResult(PageParam* page, bListNode* word) {
    const int H = page->maxY;
    int n = 0, sumH = 0, sumW = 0, sumC = 0;
    const bListNode* last = nullptr;
    const bListNode* beforeLast = nullptr;
    for (const bListNode* s = word->firstChild; s; s = s->next) {
        ++n;
        sumH += s->top - s->bottom + 1;
        sumW += s->right - s->left + 1;
        sumC += (2 * H - s->top - s->bottom) / 2;
        beforeLast = last;
        last = s;
    }
    if (n == 0 || last == nullptr) return 0;
    const int hA = sumH / n, wA = sumW / n, cA = sumC / n;
    const int c = (2 * H - last->top - last->bottom) / 2, h = last->top - last->bottom + 1,
              w = last->right - last->left + 1;
    const int prevU = beforeLast ? H - beforeLast->top : 0, prevL = beforeLast ? H - beforeLast->bottom : 0;
    if (h >= hA / 1.5 || w >= wA / 1.2 || c <= cA + hA / 4) {
        if (h >= hA || w >= wA) return 0;
        if ((H - last->bottom) - prevL <= hA / 2) return 0;
        if ((H - last->top) - prevU <= hA / 2) return 0;
    }
    for (const bListNode* s = word->firstChild; s != last; s = s->next)
        if ((2 * H - s->top - s->bottom) / 2 >= c) return 0;
    return 1;
}

int IsLastCharSymbol(const NodeResult* result) {
    if (result == nullptr) return 0;
    if (result->count <= 0) return 1;
    if (result->codes == nullptr) return 0;
    auto latin = [](uint16_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    for (int i = 0; i + 1 < result->count; ++i)
        if (!latin(result->codes[i])) return 0;
    const uint16_t lastCode = result->codes[result->count - 1];
    return lastCode == '.' || lastCode == ',' ? 1 : 0;
}

HWR_NAMESPACE_END
