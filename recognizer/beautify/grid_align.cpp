// Font-size classes, the grid layout of a line and uniform scaling of lines to a grid size.
#include "grid_align.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>

#include "char_layout.h"
#include "line_normalize.h"
#include "setup/setup.h"
#include "word_ink.h"

// Sorts line heights into 17 font-size classes, measures how large a group's lines can be inside
// given bounds, and scales or moves ink to match. Measuring works on a tentative size: each
// boundary test may lower the value it is handed, and the next test starts from what is left.
// Drawing rewrites the shared point array in place. In a vertical group left and right run along
// point y and bottom and top along point x; in a horizontal one point y is maxY minus tree y.
HWR_NAMESPACE_BEGIN

const FontSizeClass FontSize_Mapping[17] = {
    {8, 134},  {10, 167}, {12, 201}, {14, 235}, {16, 268}, {18, 302}, {20, 335}, {22, 369}, {24, 402},
    {26, 436}, {28, 470}, {30, 503}, {32, 537}, {34, 570}, {36, 604}, {38, 638}, {40, 671},
};

namespace {

// NaN gives 0, and the clamp keeps the conversion to 32 bits defined. The last cast does not
// saturate: 40000 comes out as -25536.
int16_t trunc16(double v) {
    if (!(v == v)) return 0;
    return static_cast<int16_t>(static_cast<int32_t>(std::clamp(v, -2147483648.0, 2147483647.0)));
}

int first_reaching(int v) {
    for (int i = 0; i < 17; ++i)
        if (v <= FontSize_Mapping[i].height) return i;
    return -1;
}

int grid_stroke_count(const bListNode* c) {
    int n = 0;
    for (const bListNode* s = c->firstChild; s; s = s->next)
        ++n;
    return n;
}

}  // namespace

// Finds the first class reaching the value and steps back when the class below is at least as
// near. For 150 the candidates 167 and 134 are 17 and 16 away, so the result is 0; 184 lies 17
// from both 167 and 201 and takes the lower, index 1. Values past the table get 16.
int Get_UpperBound_FontSize_Index(int v) {
    const int i = first_reaching(v);
    if (i < 0) return 16;
    if (i == 0) return 0;
    return std::abs(v - FontSize_Mapping[i].height) >= std::abs(v - FontSize_Mapping[i - 1].height) ? i - 1
                                                                                                    : i;
}

// No distances are compared: a value equal to a class height also falls to the class below, so 167
// gives 0 and 671 gives 15, while 672 gives 16.
int Get_UpperBound_FontSize_Index1(int v) {
    const int i = first_reaching(v);
    if (i < 0) return 16;
    return i == 0 ? 0 : i - 1;
}

int Get_Normalize_FontSize_Index(const bListNode* first) {
    // The heights are summed in 32 bits: a page of tall lines must not wrap.
    int32_t sum = 0;
    int n = 0;
    for (const bListNode* l = first; l; l = l->next) {
        sum += l->top - l->bottom + 1;
        ++n;
    }
    if (n == 0) return 0;
    return Get_UpperBound_FontSize_Index(sum / n);
}

// Applies only above 64 strokes and up to three characters; the giant one must measure at least
// 1024 units in both directions, both edges counted.
int Check_Unreasonable_Line(const PageParam* page, const bListNode* first) {
    if (first == nullptr || first->next != nullptr || page->strokeCount <= 64) return 0;
    int chars = 0;
    for (const bListNode* c = first->firstChild; c; c = c->next)
        ++chars;
    if (chars > 3) return 0;
    for (const bListNode* c = first->firstChild; c; c = c->next)
        if (c->right - c->left > 1022 && c->top - c->bottom > 1022) return 1;
    return 0;
}

namespace {

int along(const bListNode* n) {
    return n->right - n->left + 1;
}
int across(const bListNode* n) {
    return n->top - n->bottom + 1;
}

// The boundary test along the lines (first) or across them of a group's direction.
int32_t check_along(PageParam* page, bListNode* line, bool vertical, int W, int Hb, point_type* points,
                    int16_t* t, int exact) {
    return vertical ? Check_Vertical_Boundary(page, line, Hb, points, t, 1, exact)
                    : Check_Horizontal_Boundary(page, line, W, points, t, 0, exact);
}
int32_t check_across(PageParam* page, bListNode* line, bool vertical, int W, int Hb, point_type* points,
                     int16_t* t, int exact) {
    return vertical ? Check_Horizontal_Boundary(page, line, W, points, t, 1, exact)
                    : Check_Vertical_Boundary(page, line, Hb, points, t, 0, exact);
}

// Runs the test along the lines over every line with t carried; the last line that lowered t, or null.
bListNode* carry_along(PageParam* page, bListNode* group, bool vertical, int W, int Hb, point_type* points,
                       int16_t* t, int exact) {
    bListNode* changed = nullptr;
    for (bListNode* l = group->firstChild; l; l = l->next) {
        if (l->firstChild == nullptr) continue;
        // Each line is tested with the value left by the lines before it. Comparing t itself, not
        // the result of the test, finds the line that set the final value.
        const int16_t before = *t;
        check_along(page, l, vertical, W, Hb, points, t, exact);
        if (*t != before) changed = l;
    }
    return changed;
}

// Grid weight of a character: in cells of class height S.
float grid_weight(const PageParam* page, const bListNode* c, int S) {
    // Only the first code decides. With S = 200 a letter 150 long weighs 0.5, but one 450 long
    // weighs 2 * 450 / 200 = 4.5, as its real length counts from two class heights on.
    const float e = static_cast<float>(c->right - c->left + 1), s = static_cast<float>(S);
    uint16_t code = 0;
    if (CharResultCodes(page, c, &code, 1) == 0) return e / s;
    if (isEng(code) || isNum(code)) return e >= 2 * s ? 2 * e / s : 0.5f;
    if (isSymbol(code)) return e >= 2 * s ? 2 * e / s : 0.25f;
    return 1.0f;
}

}  // namespace

int GetMaxWH_By_Boundary(PageParam* page, int W, int Hb, bListNode* group, point_type* points, int exact) {
    if (page == nullptr || group == nullptr) return -1;
    const bool vertical = is_vertical_group(group);
    bListNode* L = nullptr;
    for (bListNode* l = group->firstChild; l; l = l->next)
        if (l->firstChild && (L == nullptr || along(l) > along(L))) L = l;
    if (L == nullptr) return -1;
    int16_t t = static_cast<int16_t>(2 * (vertical ? Hb : W));
    if (check_along(page, L, vertical, W, Hb, points, &t, exact) == 0) return -1;
    auto height_at = [&](const bListNode* l) {
        return trunc16(static_cast<float>(across(l)) * static_cast<float>(static_cast<uint16_t>(t)) /
                       static_cast<float>(along(l)));
    };
    int16_t h = height_at(L);
    if (const bListNode* changed = carry_along(page, group, vertical, W, Hb, points, &t, exact))
        h = std::min(h, height_at(changed));
    for (bListNode* l = group->firstChild; l; l = l->next)
        if (l->firstChild) check_across(page, l, vertical, W, Hb, points, &h, exact);
    return h;
}

// Derives a cell from the tightest line, then the ratio of the room to the span that characters of
// height S would need. The two cell fields are written before the later checks, so a 254 can come
// back with them set and gridFontSize untouched.
int16_t CountGridSize(PageParam* page, bListNode* group, int S, int W, int Hb, point_type* points,
                      FontSizeInfo* info) {
    if (page == nullptr || group == nullptr || info == nullptr) return 254;
    const bool vertical = is_vertical_group(group);
    int lines = 0;
    for (const bListNode* l = group->firstChild; l; l = l->next)
        ++lines;
    std::unique_ptr<float[]> sums(new (std::nothrow) float[static_cast<size_t>(std::max(lines, 1))]());
    if (!sums) return 254;
    int16_t minCell = 0;
    float maxSum = 0;
    int maxCount = 0, best = -1;
    bListNode* Lmax = nullptr;
    bool any = false;
    int i = 0;
    // The index also advances over skipped lines, which keeps sums matched to list positions; the
    // count up to the changed line below relies on it.
    for (bListNode* l = group->firstChild; l; l = l->next, ++i) {
        int count = 0;
        for (const bListNode* c = l->firstChild; c; c = c->next, ++count)
            sums[i] += grid_weight(page, c, S);
        if (count == 0 || !(sums[i] > 0)) continue;
        const int16_t cell = trunc16(static_cast<float>(along(l)) / sums[i]);
        const int span = trunc16(static_cast<float>(cell) * sums[i]);
        if (!any || cell < minCell) minCell = cell;
        maxSum = std::max(maxSum, sums[i]);
        maxCount = std::max(maxCount, count);
        if (Lmax == nullptr || span > best) {
            Lmax = l;
            best = span;
        }
        any = true;
    }
    if (!any) return 254;
    const int16_t len = trunc16(maxSum * static_cast<float>(minCell));
    // A tightest cell of 100 gives a horizontal cell of 125 with 100 inside, the difference being
    // room between characters, and a vertical cell of 100 with 80 inside.
    const int16_t cell = vertical ? minCell : trunc16(1.25 * minCell);
    const int16_t inner = trunc16(0.8 * cell);
    info->gridCellSize = cell;
    info->gridInnerSize = inner;
    int16_t t = static_cast<int16_t>(2 * (vertical ? Hb : W));
    if (check_along(page, Lmax, vertical, W, Hb, points, &t, 1) == 0) return 254;
    const float f = static_cast<float>(S) / static_cast<float>(vertical ? inner : cell);
    // Horizontal lines add a twentieth of the inner size between characters. With S = 200, cell
    // 125, inner 100, a length of 1000 and ten characters this is (1000 + 9 * 5) * 1.6 = 1672.
    const int16_t spanAll =
        vertical ? trunc16(len * f) : trunc16(trunc16(len + (maxCount - 1) * trunc16(inner * 0.05)) * f);
    if (!(f > 0) || spanAll <= 0) return 254;
    float r = static_cast<float>(t) / static_cast<float>(spanAll);
    if (const bListNode* changed = carry_along(page, group, vertical, W, Hb, points, &t, 1)) {
        int k = 0;
        for (const bListNode* l = group->firstChild; l != changed; l = l->next)
            ++k;
        const int16_t spanK = trunc16(f * trunc16(minCell * sums[k]));
        if (spanK > 0) r = std::min(r, static_cast<float>(t) / static_cast<float>(spanK));
    }
    // For a span of 1672 and t = 1500 the ratio is about 0.897 and c is 179, nearer to 167 than to
    // 201; unless the next tests lower it, the result is 10 points.
    int16_t c = trunc16(static_cast<float>(S) * r);
    for (bListNode* l = group->firstChild; l; l = l->next)
        if (l->firstChild) check_across(page, l, vertical, W, Hb, points, &c, 1);
    if (c < 0) return 254;
    info->gridFontSize = static_cast<int16_t>(FontSize_Mapping[Get_UpperBound_FontSize_Index(c)].points);
    return 0;
}

// Scaling comes before the move because it rewrites left and right, from which dx is computed. The
// line centre lc matters only to the height step; the width step uses the character's own mean or
// an edge of its ink.
void PushChar2Grid_Horizontal(PageParam* page, bListNode* c, int keep, int centre, int lowest, int cellW,
                              int cellH, int lc, point_type* points) {
    if (!keep) {
        if (c->top - c->bottom + 1 > cellH)
            NormalizedLineByHeight_CharBased_HorizontalLine(page, c, points, cellH, lc);
        const int w95 = trunc16(0.95 * cellW);
        if (c->right - c->left + 1 > w95)
            NormalizedLineByWidth_CharBased_HorizontalLine(page, c, points, w95, lc);
    }
    int dx = centre - (c->left + c->right) / 2;
    // Only moves to the left are limited, by the page edge or else by lowest, so that a character
    // is not pulled back over space already given out.
    if (dx < 0) {
        if (c->left + dx < page->minX)
            dx = page->minX - c->left;
        else if (c->left + dx < lowest)
            dx = lowest - c->left;
    }
    ShiftChar(page, c, points, dx, 0, 0);
}

// The same steps along point y: cellH and minY limit the run of the line, and lc is a point x used
// by the width step.
void PushChar2Grid_Vertical(PageParam* page, bListNode* c, int keep, int centre, int lowest, int cellW,
                            int cellH, int lc, point_type* points) {
    if (!keep) {
        const int h95 = trunc16(0.95 * cellH);
        if (c->right - c->left + 1 > h95)
            NormalizedLineByHeight_CharBased_VerticalLine(page, c, points, h95, lc);
        if (c->top - c->bottom + 1 > cellW)
            NormalizedLineByWidth_CharBased_VerticalLine(page, c, points, cellW, lc);
    }
    int dy = centre - (c->left + c->right) / 2;
    if (dy < 0) {
        if (c->left + dy < page->minY)
            dy = page->minY - c->left;
        else if (c->left + dy < lowest)
            dy = lowest - c->left;
    }
    ShiftChar(page, c, points, 0, dy, 1);
}

// Letters and digits get half a cell, symbols a quarter, other codes a whole one. Characters
// without a result keep their size and reserve their own extent, as do very long ones, and
// letters, digits or symbols of more than five strokes.
void PushLine2Grid(PageParam* page, bListNode* group, int cw, int ch, point_type* points) {
    if (page == nullptr || group == nullptr || group->firstChild == nullptr) return;
    bListNode* line = group->firstChild;
    const bool turned = is_vertical_group(group);
    const int H = page->maxY;
    const int gap = turned ? 0 : trunc16(0.05 * cw);
    const int lc = turned ? (line->top + line->bottom) / 2 : (2 * H - line->top - line->bottom) / 2;
    int centre = 0, lowest = 0, prevW = 0;
    bool first = true;
    for (bListNode* c = line->firstChild; c; c = c->next) {
        const int extent = c->right - c->left + 1;
        uint16_t code = 0;
        const bool has = CharResultCodes(page, c, &code, 1) > 0;
        int a = 0, x = 0;
        bool keep = !has;
        if (has && (isEng(code) || isNum(code))) {
            a = turned ? ch / 2 : cw / 2 + gap;
            x = turned ? cw : ch;
            keep = grid_stroke_count(c) > 5 || extent >= 2 * (turned ? ch : cw);
        } else if (has && isSymbol(code)) {
            a = turned ? ch / 4 : cw / 4 + gap;
            x = turned ? cw : ch;
            keep = grid_stroke_count(c) > 5 || extent >= 2 * (turned ? ch : cw);
        } else if (has) {
            a = turned ? ch : cw + gap;
            x = turned ? cw : ch;
            keep = extent >= 4 * (turned ? ch : cw);
        }
        if (keep) a = extent + gap;
        const int w = a - gap;
        // With cw = 100 the gap is 5, and a whole cell has a = 105 and w = 100. From a line
        // starting at 0 the centres fall at 52, 154 and 256, while lowest, which leaves the gaps
        // out, runs 0, 100, 200.
        if (first) {
            centre = line->left + a / 2;
            lowest = line->left;
        } else {
            centre = centre + a / 2 + prevW / 2;
            lowest = lowest + prevW;
        }
        if (turned)
            PushChar2Grid_Vertical(page, c, keep, centre, lowest, x, a, lc, points);
        else
            PushChar2Grid_Horizontal(page, c, keep, centre, lowest, w, x, lc, points);
        prevW = w;
        first = false;
    }
    UpdateLineRange(line, true);
}

// Scales about the origin, then moves the ink back to the corner read from the line's old
// rectangle. With s = 0.5, x from 300 to 700 becomes 150 to 350 and then 300 to 500. The line's
// rectangle is rebuilt from the points; those of its characters stay as they were.
void NormalizedLineByGrid(PageParam* page, bListNode* line, point_type* points, int turned, float s) {
    const int H = page->maxY;
    int minX = INT_MAX, minY = INT_MAX;
    auto each = [&](auto&& f) {
        for (bListNode* c = line->firstChild; c; c = c->next)
            for (const bListNode* st = c->firstChild; st; st = st->next) {
                const int k = static_cast<int16_t>(st->key);
                if (k < 0 || k >= page->strokeCount) continue;
                const int from = k == 0 ? 0 : page->strokeEnd[k - 1];
                for (int i = from; i < page->strokeEnd[k] - 1; ++i)
                    f(points[i]);
            }
    };
    each([&](point_type& p) {
        p.x = trunc16(p.x * s);
        p.y = trunc16(p.y * s);
        minX = std::min<int>(minX, p.x);
        minY = std::min<int>(minY, p.y);
    });
    if (minX == INT_MAX) return;
    const int x0 = turned ? line->bottom : line->left, y0 = turned ? line->left : H - line->top;
    int loX = INT_MAX, loY = INT_MAX, hiX = INT_MIN, hiY = INT_MIN;
    each([&](point_type& p) {
        p.x = static_cast<int16_t>(p.x + x0 - minX);
        p.y = static_cast<int16_t>(p.y + y0 - minY);
        loX = std::min<int>(loX, p.x);
        hiX = std::max<int>(hiX, p.x);
        loY = std::min<int>(loY, p.y);
        hiY = std::max<int>(hiY, p.y);
    });
    if (turned)
        line->set_rect(TreeRect{static_cast<int16_t>(loY), static_cast<int16_t>(hiX),
                                static_cast<int16_t>(hiY), static_cast<int16_t>(loX)});
    else
        line->set_rect(TreeRect{static_cast<int16_t>(loX), static_cast<int16_t>(H - loY),
                                static_cast<int16_t>(hiX), static_cast<int16_t>(H - hiY)});
}

int16_t NormalzedLineInk_Grid(PageParam* page, int target, int refW, int refH, int W, int Hb,
                              bListNode* group, point_type* points, int exact) {
    if (page == nullptr || group == nullptr) return 0;
    const bool vertical = is_vertical_group(group);
    for (bListNode* line = group->firstChild; line; line = line->next) {
        const int lineW = line->right - line->left + 1, lineH = line->top - line->bottom + 1;
        if (lineW <= 0 || lineH <= 0 || line->firstChild == nullptr) continue;
        const int ref = vertical ? refW : refH;
        if (ref <= 0) continue;
        float s = static_cast<float>(target) / static_cast<float>(ref);
        if (!vertical) {
            int16_t hT = trunc16(lineH * s);
            if (Check_Vertical_Boundary(page, line, Hb, points, &hT, 0, exact) == 1)
                s = static_cast<float>(hT) / static_cast<float>(lineH);
            int16_t wT = trunc16(lineW * s);
            if (Check_Horizontal_Boundary(page, line, W, points, &wT, 0, exact) == 1)
                s = static_cast<float>(wT) / static_cast<float>(lineW);
        } else {
            int16_t wT = trunc16(lineH * s);
            if (Check_Horizontal_Boundary(page, line, W, points, &wT, 1, exact) == 1)
                s = static_cast<float>(wT) / static_cast<float>(lineH);
            int16_t hT = trunc16(lineW * s);
            if (Check_Vertical_Boundary(page, line, Hb, points, &hT, 1, exact) == 1)
                s = static_cast<float>(hT) / static_cast<float>(lineW);
        }
        NormalizedLineByGrid(page, line, points, vertical ? 1 : 0, s);
    }
    return 0;
}

HWR_NAMESPACE_END
