// Line and character scaling to a target extent, boundary tests, the page loop over a group's lines,
// and the even-gap, shift and overlap tools.
#include "line_normalize.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

// Scales lines and characters to a target extent, one coordinate at a time, and tests beforehand
// whether a target stays within a bound. Scaling maps a point by its distance from the mean,
// divided by a spread measured over the same ink; the exact boundary test repeats that mapping
// without storing it and may lower the target. The page loop runs both tests on a line before
// scaling it and hands the lowered size on to the next line. Points are rewritten in place, but
// the functions differ in which rectangles they update, so later readers of the tree depend on the
// one called.
HWR_NAMESPACE_BEGIN

namespace {

// A float result into 16 bits, truncated toward zero through a wider integer.
int16_t normalize_to16(double v) {
    if (!(v == v)) return 0;
    return static_cast<int16_t>(static_cast<int32_t>(std::clamp(v, -2147483648.0, 2147483647.0)));
}

// Visits the points of a character's strokes (depth 1) or of a line's characters (depth 2).
template <typename F>
void each_point(const PageParam* page, const bListNode* node, int depth, point_type* points, F&& f) {
    if (depth > 1) {
        for (const bListNode* c = node->firstChild; c; c = c->next)
            each_point(page, c, depth - 1, points, f);
        return;
    }
    for (const bListNode* s = node->firstChild; s; s = s->next) {
        const int k = static_cast<int16_t>(s->key);
        if (k < 0 || k >= page->strokeCount) continue;
        // Each strokeEnd entry lies one past the stroke's terminator. With ends 5 and 9, stroke 1
        // occupies places 5 to 8 and only 5 to 7 are visited, so terminators keep their value.
        const int first = k == 0 ? 0 : page->strokeEnd[k - 1];
        for (int i = first; i < page->strokeEnd[k] - 1; ++i)
            f(points[i]);
    }
}

int16_t& coord(point_type& p, bool x) {
    return x ? p.x : p.y;
}

// The spread must stay above 0 because map_value divides by it; 2 is what ink without points or
// without deviation gets.
struct Spread {
    int mean = 0, spread = 2, count = 0;
};

// Takes the largest of twice the mean absolute deviation and the distances from the mean to both
// edges, so points between lo and hi map into -1..1 before scaling. Edges 100 and 300, mean 180
// and deviation 50 give max(100, 80, 120) = 120.
Spread spread_of(const PageParam* page, const bListNode* node, int depth, point_type* points, bool x, int lo,
                 int hi) {
    Spread s;
    int64_t sum = 0;
    each_point(page, node, depth, points, [&](point_type& p) {
        sum += coord(p, x);
        ++s.count;
    });
    if (s.count == 0) return s;
    s.mean = static_cast<int>(sum / s.count);
    int64_t dev = 0;
    each_point(page, node, depth, points,
               [&](point_type& p) { dev += static_cast<int16_t>(std::abs(coord(p, x) - s.mean)); });
    const int mad = static_cast<int>(dev / s.count);
    s.spread = std::max({2 * mad == 0 ? 2 : 2 * mad, std::abs(lo - s.mean), std::abs(hi - s.mean)});
    return s;
}

// With mean 180, spread 120, h = 100 and c = 180, the value 300 maps to 280 and 100 to 113. Ink
// that is lopsided about its mean therefore spans less than 2 * h.
int map_value(int v, const Spread& s, int h, int c) {
    return normalize_to16(static_cast<float>(v - s.mean) / static_cast<float>(s.spread) *
                              static_cast<float>(h) +
                          static_cast<float>(c));
}

// The centre of a scaling that keeps the window [centre - half, centre + half] over the ink.
int fitting_centre(int lo, int hi, int mean, int half, int otherwise) {
    // Ink from 100 to 300 with mean 120 and half 50 would open the window at 70; the centre
    // becomes 150 and the window 100 to 200. The lower edge is tested first and wins.
    if (mean - half < lo) return lo + half;
    if (hi < mean + half) return hi - half;
    return otherwise;
}

// One line scaled in one coordinate (x: along point x).
void scale_line(PageParam* page, bListNode* line, point_type* points, int target, bool turned, bool x) {
    const int H = page->maxY;
    int extent, lo, hi;
    if (!x) {
        extent = turned ? line->right - line->left + 1 : line->top - line->bottom + 1;
        lo = turned ? line->left : H - line->top;
        hi = turned ? line->right : H - line->bottom;
    } else {
        extent = turned ? line->top - line->bottom + 1 : line->right - line->left + 1;
        lo = turned ? line->bottom : line->left;
        hi = turned ? line->top : line->right;
    }
    const int half = target / 2;
    const Spread s = spread_of(page, line, 2, points, x, lo, hi);
    if (s.count == 0) return;
    const bool grows = extent < target;
    int centre;
    // A growing window must not start below 0: mean 80 with half 100 gets the centre 100.
    if (grows)
        centre = s.mean - half < 0 ? half : s.mean;
    else
        centre = fitting_centre(lo, hi, s.mean, half, s.mean);
    const int pageLo = x ? page->minX : page->minY, pageHi = x ? page->maxX : H;
    int smallest = INT_MAX;
    each_point(page, line, 2, points, [&](point_type& p) {
        int v = std::clamp(map_value(coord(p, x), s, half, centre), centre - half, centre + half);
        // Growing ink is not held to the page here; NormalzedLineInk lowers the target with the
        // boundary tests before it calls for the scaling.
        if (!grows) v = std::clamp(v, pageLo, pageHi);
        coord(p, x) = static_cast<int16_t>(v);
        smallest = std::min(smallest, v);
    });
    // The smallest mapped value is known only after the whole pass, so a second pass brings the
    // line back to its old left or top edge. Only the line's two edges in this coordinate are
    // rewritten; the characters keep their old rectangles.
    const int move = lo - smallest;
    int newLo = INT_MAX, newHi = INT_MIN;
    each_point(page, line, 2, points, [&](point_type& p) {
        coord(p, x) = static_cast<int16_t>(coord(p, x) + move);
        newLo = std::min<int>(newLo, coord(p, x));
        newHi = std::max<int>(newHi, coord(p, x));
    });
    if (!x && !turned) {
        int bottom = H - newHi, top = H - newLo;
        // The rectangle stays at or above 0 and keeps its height: with H = 1000 and points from
        // 900 to 1040, bottom -40 and top 100 become 0 and 140.
        if (bottom < 0) {
            top -= bottom;
            bottom = 0;
        }
        line->bottom = static_cast<int16_t>(bottom);
        line->top = static_cast<int16_t>(top);
    } else if (!x) {
        line->left = static_cast<int16_t>(newLo);
        line->right = static_cast<int16_t>(newHi);
    } else if (!turned) {
        line->left = static_cast<int16_t>(newLo);
        line->right = static_cast<int16_t>(newHi);
    } else {
        line->bottom = static_cast<int16_t>(newLo);
        line->top = static_cast<int16_t>(newHi);
    }
}

// One character scaled in one coordinate; turned: the character of a vertical line in the turned frame;
// useMean: the centre of a fitting window is the character's mean, else `centre`.
void scale_char(PageParam* page, bListNode* c, point_type* points, int target, int centreArg, bool x,
                bool turned, bool useMean) {
    const int H = page->maxY;
    int lo, hi;
    if (!turned) {
        lo = x ? c->left : H - c->top;
        hi = x ? c->right : H - c->bottom;
    } else {
        lo = x ? c->bottom : c->left;
        hi = x ? c->top : c->right;
    }
    const int half = target / 2;
    const Spread s = spread_of(page, c, 1, points, x, lo, hi);
    if (s.count == 0) return;
    // While the window fits inside the ink, scaling across the line takes the caller's centre,
    // which aligns the characters with each other, and scaling along it takes the mean. Otherwise
    // the window is pinned to an edge of the ink.
    const int centre = fitting_centre(lo, hi, s.mean, half, useMean ? s.mean : centreArg);
    // The smallest half-extent whose mapping spans the target; bounded, as points of one value never do.
    int h = half;
    // Nothing is stored until h is settled, as the spread describes the unscaled points. With
    // edges 100 and 300, spread 120 and target 200, h = 100 spans only 167, so h rises to about
    // 120.
    for (;;) {
        int mn = INT_MAX, mx = INT_MIN;
        each_point(page, c, 1, points, [&](point_type& p) {
            const int v = map_value(coord(p, x), s, h, centre);
            mn = std::min(mn, v);
            mx = std::max(mx, v);
        });
        if (mx - mn >= target || h >= 0x7FFF || mx == mn) break;
        ++h;
    }
    const int pageLo = x ? page->minX : page->minY, pageHi = x ? page->maxX : H;
    int newLo = INT_MAX, newHi = INT_MIN;
    each_point(page, c, 1, points, [&](point_type& p) {
        int v = std::clamp(map_value(coord(p, x), s, h, centre), centre - h, centre + h);
        // The page limit comes last and the edges are taken from the limited values, so rectangle
        // and points agree. Unlike a line, a character is not moved back to its old edge.
        v = std::clamp(v, pageLo, pageHi);
        coord(p, x) = static_cast<int16_t>(v);
        newLo = std::min(newLo, v);
        newHi = std::max(newHi, v);
    });
    if (!turned) {
        if (x) {
            c->left = static_cast<int16_t>(newLo);
            c->right = static_cast<int16_t>(newHi);
        } else {
            c->top = static_cast<int16_t>(H - newLo);
            c->bottom = static_cast<int16_t>(H - newHi);
        }
    } else if (x) {
        c->bottom = static_cast<int16_t>(newLo);
        c->top = static_cast<int16_t>(newHi);
    } else {
        c->left = static_cast<int16_t>(newLo);
        c->right = static_cast<int16_t>(newHi);
    }
}

// The line's points mapped to a window; whether they reach the bound, and the target lowered.
int32_t exceed(PageParam* page, point_type* points, bListNode* first, int centre, const Spread& s,
               unsigned half, int16_t* target, int bound, int lo, int exact, bool x) {
    if (half == 0) {
        // A target of 0 or 1 has no window to scale; it only has to stay within the bound.
        if (bound < *target) {
            *target = 0;
            return 1;
        }
        return 0;
    }
    const int h = static_cast<int>(half);
    // Half the room, cut to a whole number and doubled: the new target is the even number at or
    // just below the room, so 901 gives 900.
    auto lowered = [&](int room) {
        const float f = static_cast<float>(h) * (static_cast<float>(room) / static_cast<float>(2 * h));
        return static_cast<int16_t>(2 * static_cast<int32_t>(f));
    };
    // Without exact only the two sizes are compared; neither the points nor lo play a part.
    if (exact == 0) {
        if (bound < *target) {
            *target = lowered(bound);
            return 1;
        }
        return 0;
    }
    int smallest = INT_MAX, reach = 0;
    int32_t exceeded = 0;
    for (bListNode* c = first; c; c = c->next)
        each_point(page, c, 1, points, [&](point_type& p) {
            const int v = std::clamp(map_value(coord(p, x), s, h, centre), centre - h, centre + h);
            smallest = std::min(smallest, v);
            if (v >= bound) {
                reach = std::max(reach, v);
                exceeded = 1;
            }
        });
    if (smallest == INT_MAX) return 0;
    // scale_line would move the ink back to lo, so the same shift is applied before judging. With
    // bound 1000, lo 100 and reach 1050, a smallest value of 300 shifts the ink by -200 to 850 and
    // the target stays; a smallest value of 120 leaves 1030, and the target becomes 1000 - 100 =
    // 900.
    if (static_cast<int16_t>(lo - smallest) + reach >= bound) {
        *target = lowered(bound - lo);
        return exceeded;
    }
    return 0;
}

// Chooses extent, edges and centre by the same rules as scale_line. The two must change together,
// or the test would judge a different scaling from the one carried out.
int32_t check_boundary(PageParam* page, bListNode* line, int bound, point_type* points, int16_t* target,
                       int turned, int exact, bool x) {
    const int H = page->maxY;
    const unsigned half = static_cast<unsigned>(*target) / 2;
    int extent, lo, hi;
    if (x) {
        extent = turned ? line->top - line->bottom + 1 : line->right - line->left + 1;
        lo = turned ? line->bottom : line->left;
        hi = turned ? line->top : line->right;
    } else {
        extent = turned ? line->right - line->left + 1 : line->top - line->bottom + 1;
        lo = turned ? line->left : H - line->top;
        hi = turned ? line->right : H - line->bottom;
    }
    const Spread s = spread_of(page, line, 2, points, x, lo, hi);
    const int ih = static_cast<int>(half);
    int centre;
    if (extent < *target)
        centre = s.mean - ih < 0 ? ih : s.mean;
    else
        centre = fitting_centre(lo, hi, s.mean, ih, s.mean);
    return exceed(page, points, line->firstChild, centre, s, half, target, bound, lo, exact, x);
}

}  // namespace

void NormalizedLineByHeight(PageParam* page, bListNode* line, point_type* points, int target, int turned) {
    scale_line(page, line, points, target, turned != 0, false);
}
void NormalizedLineByWidth(PageParam* page, bListNode* line, point_type* points, int target, int turned) {
    scale_line(page, line, points, target, turned != 0, true);
}

void NormalizedLineByHeight_CharBased_HorizontalLine(PageParam* page, bListNode* c, point_type* points,
                                                     int target, int centre) {
    scale_char(page, c, points, target, centre, false, false, false);
}
// The last flag selects the character's mean, so centre has no effect here; the same holds for the
// height of a character in a vertical line.
void NormalizedLineByWidth_CharBased_HorizontalLine(PageParam* page, bListNode* c, point_type* points,
                                                    int target, int centre) {
    scale_char(page, c, points, target, centre, true, false, true);
}
void NormalizedLineByWidth_CharBased_VerticalLine(PageParam* page, bListNode* c, point_type* points,
                                                  int target, int centre) {
    scale_char(page, c, points, target, centre, true, true, false);
}
void NormalizedLineByHeight_CharBased_VerticalLine(PageParam* page, bListNode* c, point_type* points,
                                                   int target, int centre) {
    scale_char(page, c, points, target, centre, false, true, true);
}

int32_t Check_Horizontal_Boundary(PageParam* page, bListNode* line, int bound, point_type* points,
                                  int16_t* target, int turned, int exact) {
    return check_boundary(page, line, bound, points, target, turned, exact, true);
}
int32_t Check_Vertical_Boundary(PageParam* page, bListNode* line, int bound, point_type* points,
                                int16_t* target, int turned, int exact) {
    return check_boundary(page, line, bound, points, target, turned, exact, false);
}
// Takes the measures from the caller instead of computing them. The count stays unset because
// exceed does not read it, and a spread of 0 or less becomes 2 to keep the division valid.
int32_t Check_Exceed_Boundary_Horizontal(PageParam* page, point_type* points, bListNode* first, int centre,
                                         int spread, int mean, unsigned half, int16_t* target, int bound,
                                         int lo, int exact) {
    Spread s;
    s.mean = mean;
    s.spread = spread > 0 ? spread : 2;
    return exceed(page, points, first, centre, s, half, target, bound, lo, exact, true);
}
int32_t Check_Exceed_Boundary_Vertical(PageParam* page, point_type* points, bListNode* first, int centre,
                                       int spread, int mean, unsigned half, int16_t* target, int bound,
                                       int lo, int exact) {
    Spread s;
    s.mean = mean;
    s.spread = spread > 0 ? spread : 2;
    return exceed(page, points, first, centre, s, half, target, bound, lo, exact, false);
}

int16_t NormalzedLineInk(PageParam* page, int W, int Hb, int F, bListNode* group, point_type* points,
                         int exact) {
    if (page == nullptr || group == nullptr || points == nullptr) return 0;
    const bool vertical = is_vertical_group(group);
    int16_t hT = static_cast<int16_t>(F), wT = static_cast<int16_t>(vertical ? F : 0);
    for (bListNode* line = group->firstChild; line; line = line->next) {
        if (line->firstChild == nullptr) continue;
        const int lineW = line->right - line->left + 1, lineH = line->top - line->bottom + 1;
        if (lineW <= 0 || lineH <= 0) continue;
        if (!vertical) {
            Check_Vertical_Boundary(page, line, Hb, points, &hT, 0, exact);
            wT = normalize_to16(static_cast<float>(hT) / static_cast<float>(lineH) *
                                static_cast<float>(lineW));
            if (Check_Horizontal_Boundary(page, line, W, points, &wT, 0, exact) == 1)
                hT = normalize_to16(static_cast<float>(lineH) *
                                    (static_cast<float>(wT) / static_cast<float>(lineW)));
            // Scaling waits until both tests are done, since they measure the unscaled points and
            // either may still change the height.
            NormalizedLineByHeight(page, line, points, hT, 0);
            NormalizedLineByWidth(page, line, points, wT, 0);
        } else {
            Check_Horizontal_Boundary(page, line, W, points, &wT, 1, exact);
            hT = normalize_to16(static_cast<float>(wT) / static_cast<float>(lineH) *
                                static_cast<float>(lineW));
            if (Check_Vertical_Boundary(page, line, Hb, points, &hT, 1, exact) == 1)
                wT = normalize_to16(static_cast<float>(lineH) *
                                    (static_cast<float>(hT) / static_cast<float>(lineW)));
            NormalizedLineByWidth(page, line, points, wT, 1);
            NormalizedLineByHeight(page, line, points, hT, 1);
        }
    }
    return 0;
}

// Shares widthSum * factor among the gaps in proportion to their present size, with the first
// character staying put. Three characters of 100 and factor 0.2 share 60, so gaps of 30 and 10
// become 45 and 15. Only points move: the rectangles keep their old values, and each move is
// computed from them.
int16_t Adjust_Line_Gap(PageParam* page, int turned, bListNode* line, point_type* points, float factor) {
    std::vector<bListNode*> chars;
    for (bListNode* c = line->firstChild; c; c = c->next)
        chars.push_back(c);
    const size_t n = chars.size();
    if (n < 2) return 0;
    std::vector<int16_t> widths, gaps;
    try {
        widths.resize(n);
        gaps.resize(n - 1);
    } catch (const std::bad_alloc&) {
        return 254;
    }
    int32_t widthSum = 0, gapSum = 0;
    for (size_t i = 0; i < n; ++i) {
        widths[i] = static_cast<int16_t>(chars[i]->right - chars[i]->left + 1);
        widthSum += widths[i];
        if (i + 1 < n) {
            gaps[i] = static_cast<int16_t>(chars[i + 1]->left - chars[i]->right - 1);
            gapSum += gaps[i];
        }
    }
    // Gaps that add up to nothing give no proportions to spread by: they stay.
    if (gapSum == 0) return 0;
    const int16_t budget = normalize_to16(static_cast<float>(widthSum) * factor);
    int at = chars[0]->left;
    for (size_t i = 0; i < n; ++i) {
        const int move = at - chars[i]->left;
        if (move != 0)
            each_point(page, chars[i], 1, points, [&](point_type& p) {
                coord(p, turned == 0) = static_cast<int16_t>(coord(p, turned == 0) + move);
            });
        at += widths[i];
        if (i + 1 < n)
            at += normalize_to16(static_cast<float>(gaps[i]) / static_cast<float>(gapSum) *
                                 static_cast<float>(budget));
    }
    return 0;
}

// Rebuilds each character's rectangle from its moved points, then updates the line. A character
// without points keeps its rectangle. The offsets are in point directions, so in a horizontal line
// a positive dy lowers top and bottom.
void ShiftLine(PageParam* page, bListNode* line, point_type* points, int dx, int dy, int turned) {
    const int H = page->maxY;
    for (bListNode* c = line->firstChild; c; c = c->next) {
        int minX = INT16_MAX, minY = INT16_MAX, maxX = INT16_MIN, maxY = INT16_MIN;
        bool any = false;
        each_point(page, c, 1, points, [&](point_type& p) {
            p.x = static_cast<int16_t>(p.x + dx);
            p.y = static_cast<int16_t>(p.y + dy);
            minX = std::min<int>(minX, p.x);
            maxX = std::max<int>(maxX, p.x);
            minY = std::min<int>(minY, p.y);
            maxY = std::max<int>(maxY, p.y);
            any = true;
        });
        if (!any) continue;
        if (turned)
            c->set_rect(TreeRect{static_cast<int16_t>(minY), static_cast<int16_t>(maxX),
                                 static_cast<int16_t>(maxY), static_cast<int16_t>(minX)});
        else
            c->set_rect(TreeRect{static_cast<int16_t>(minX), static_cast<int16_t>(H - minY),
                                 static_cast<int16_t>(maxX), static_cast<int16_t>(H - maxY)});
    }
    UpdateLineRange(line, true);
}

// Divides the shared part of the two ranges across the lines by their joint extent. 100 to 200 and
// 150 to 250 share 50 of 150 and give 0; 100 to 200 and 140 to 240 share 60 of 140, about 0.43,
// and give 1. Ranges that only touch give 0.
int CheckLineOverlap(PageParam* page, const bListNode* a, const bListNode* b, int turned) {
    const int H = page->maxY;
    auto range = [&](const bListNode* l) {
        return turned ? std::pair<int, int>{l->bottom, l->top}
                      : std::pair<int, int>{H - l->top, H - l->bottom};
    };
    const auto [sa, ea] = range(a);
    const auto [sb, eb] = range(b);
    const int overlap = std::min(ea, eb) - std::max(sa, sb);
    if (overlap <= 0) return 0;
    const int joint = std::max(ea, eb) - std::min(sa, sb);
    // The quotient is rounded as a float first, which puts exactly two fifths slightly above 0.4,
    // so 40 of 100 still counts as overlap.
    const double ratio = static_cast<double>(static_cast<float>(overlap) / static_cast<float>(joint));
    return ratio >= 0.4 ? 1 : 0;
}

HWR_NAMESPACE_END
