// The shapes stage: typical stroke sizes of the page, grouping of strokes into the analysis tree, closed
// chains of strokes, merging of neighbouring groups, and the decision whether a group is a shape.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <hwrfeature/geometry.h>

#include "docanalysis/analysis_page.h"
#include "docanalysis/stroke_box.h"

// Strokes are measured by their points and boxes, and the measurements decide whether they form
// closed outlines, lie inside one another or belong together. A stroke's points run from the
// previous strokeEnd entry up to its own, and the last slot of that range is an end mark, so the
// point loops stop one entry early. SetStrokeAvgInfo has to run before the closed-outline tests,
// because it stores in the page the typical sizes they use as tolerances. Functions that work on
// groups walk the children of the tree's first group and pass their verdicts on as return values,
// group codes or stroke attributes.
HWR_NAMESPACE_BEGIN

namespace {

int centreDistance(Box a, Box b) {
    return rounded_length(a.cx(), a.cy(), b.cx(), b.cy());
}
// Ink extents are inclusive on both sides, hence the added one: 0 to 999 is 1000 wide, and a page
// with a single point still has width 1.
int32_t inkW(const AnalysisPage* page) {
    return page->ink[2] - page->ink[0] + 1;
}
int32_t inkH(const AnalysisPage* page) {
    return page->ink[3] - page->ink[1] + 1;
}
// The test runs on page->current, so GetStrokeInfo has to succeed first; a failure counts as not
// straight. Here n leaves out the end mark, and a stroke without points is refused before
// current[n - 1] could index below the buffer.
bool straightOnCurrent(AnalysisPage* page, int s) {
    if (GetStrokeInfo(page, s) != 0) return false;
    const int32_t start = s == 0 ? 0 : page->strokeEnd[s - 1];
    const int n = page->strokeEnd[s] - start - 1;
    return n > 0 && DetectLine(page->current, &page->current[0], &page->current[n - 1]) != 0;
}

std::vector<int> groupStrokesOf(const bListNode* g) {
    std::vector<int> v;
    for (const bListNode* s = g->firstChild; s; s = s->next)
        v.push_back(StrokeOf(s));
    return v;
}

}  // namespace

// Unlike straightOnCurrent, this passes a length that still includes the end mark. The contents of
// page->current belong to this stroke afterwards, so a caller must not expect an earlier stroke
// there.
bool PolylineStroke(AnalysisPage* page, int s) {
    if (GetStrokeInfo(page, s) != 0) return false;
    const int32_t start = s == 0 ? 0 : page->strokeEnd[s - 1];
    return DetectPolyLine(page, s, page->current, page->strokeEnd[s] - start) != 0;
}

point_type StrokeFirst(const AnalysisPage* page, int stroke) {
    return page->points[stroke == 0 ? 0 : page->strokeEnd[stroke - 1]];
}
point_type StrokeLast(const AnalysisPage* page, int stroke) {
    const int32_t start = stroke == 0 ? 0 : page->strokeEnd[stroke - 1];
    // The last real point sits two below strokeEnd because the end mark takes the slot before it.
    // The max keeps the index inside this stroke when it holds nothing but the mark.
    return page->points[std::max(start, page->strokeEnd[stroke] - 2)];
}
// Sums the distances between neighbouring points and stops before the end mark, whose coordinates
// would add a false leg. A stroke of one point has path 0, which DetectCloseShape must reject
// before dividing.
int32_t StrokePath(const AnalysisPage* page, int stroke) {
    const int32_t start = stroke == 0 ? 0 : page->strokeEnd[stroke - 1];
    int32_t path = 0;
    for (int32_t i = start + 1; i < page->strokeEnd[stroke] - 1; ++i)
        path +=
            PointDistance(page->points[i - 1].x, page->points[i - 1].y, page->points[i].x, page->points[i].y);
    return path;
}

// Derives the typical width, height and spacing from all strokes outside table frames, and returns
// whether large strokes dominate the page. It also refreshes each such stroke's lineFlag and
// overwrites page->current on the way.
bool SetStrokeAvgInfo(AnalysisPage* page, const int16_t* attributes) {
    const int32_t W = inkW(page), H = inkH(page);
    int32_t wl, hl;
    // When one side of the ink is more than three times the other, a tenth of the short side would
    // be a tiny limit, so both limits come from the longer side. Ink of 4000 by 1000 gives 400 for
    // both.
    const bool elongated = 3 * H < W || 3 * W < H;
    if (elongated) {
        const int32_t longer = std::max(W, H);
        wl = hl = longer >= 5000 ? 500 : longer / 10;
    } else {
        wl = W >= 5000 ? 500 : W / 10;
        hl = H >= 5000 ? 500 : H / 10;
    }
    int64_t sumW = 0, sumH = 0;
    int n = 0, L = 0;
    for (int s = 0; s < page->strokeCount; ++s) {
        if (attributes[s] == kAttrTableFrame) continue;
        const Box b = StrokeBox(page, s);
        if (b.h() > hl || b.w() > wl) ++L;
        page->strokeInfo[s].lineFlag = straightOnCurrent(page, s) ? 1 : 0;
        sumW += b.w(), sumH += b.h(), ++n;
    }
    const int count = std::max<int>(page->strokeCount, 1);
    const double x = n > 0 ? double(L) / n : 0;
    // The share needed falls as the number of large strokes rises. 20 large strokes of 80 give
    // 0.25 and pass through the last arm, while 10 of 40 have the same share but fail for want of
    // 20.
    const bool big = x >= 0.5 || (x >= 0.3 && L > 14) || (x >= 0.23 && L >= 20);
    int32_t tw, th;
    if (big) {
        // Large strokes pull the mean up, so half the mean is taken here, capped by the size
        // limits.
        tw = std::min<int32_t>(wl, static_cast<int32_t>(sumW / (2 * count)));
        th = std::min<int32_t>(hl, static_cast<int32_t>(sumH / (2 * count)));
    } else {
        tw = static_cast<int32_t>(sumW / count), th = static_cast<int32_t>(sumH / count);
        if (elongated)
            tw = std::max(tw, 200), th = std::max(th, 200);
        else
            tw = std::min(tw, wl), th = std::min(th, hl);
        // This is integer division with at least 1 below, so a page without large strokes needs
        // more than 200 strokes to get the floor of 150.
        if (n / std::max(L, 1) > 200)
            tw = std::max(std::min(wl, tw), 150), th = std::max(std::min(hl, th), 150);
    }
    int64_t spacing = 0;
    // With fewer than two strokes there is no pair, and the division by strokeCount - 1 must not
    // be reached.
    if (page->strokeCount >= 2) {
        for (int s = 0; s + 1 < page->strokeCount; ++s)
            if (attributes[s] != kAttrTableFrame)
                spacing += centreDistance(StrokeBox(page, s), StrokeBox(page, s + 1));
        spacing /= page->strokeCount - 1;
    }
    // On pages with many large strokes the spacing is divided in steps that each restart near 401:
    // 802 / 2, 1604 / 4 and 2406 / 6. Below 802 it is capped at 350, so 1000 becomes 500 but 700
    // becomes 350.
    int64_t u = spacing;
    if (x >= 0.6)
        u = u >= 2406 ? u / 6 : u >= 1604 ? u / 4 : u >= 802 ? u / 2 : std::min<int64_t>(u, 350);
    else
        u = std::min<int64_t>(u, 400);
    page->typicalWidth = static_cast<int16_t>(tw);
    page->typicalHeight = static_cast<int16_t>(th);
    page->typicalSpacing = static_cast<int16_t>(u);
    return big;
}

// Looks for n + 1 consecutive strokes, `stroke` among them, whose ends join into a closed outline.
// On success `before` and `after` tell how many strokes of the run lie on each side of `stroke`;
// for n above 0 they stay untouched on failure.
bool DetectCloseShape(AnalysisPage* page, int stroke, int n, int* before, int* after, bool big,
                      const int16_t* attributes) {
    // A single stroke is closed when the gap between its ends is a small part of its path, and
    // long paths are held to a stricter ratio. A gap of 300 on a path of 4000 is 0.075 and passes;
    // 700 on 9000 is about 0.078 and fails against 0.07.
    if (n == 0) {
        const int32_t P = StrokePath(page, stroke);
        if (P <= 0) return false;
        const double g = PointGap(StrokeFirst(page, stroke), StrokeLast(page, stroke));
        const double limit = P <= 4500 ? 0.1 : P <= 8000 ? 0.09 : 0.07;
        *before = *after = 0;
        return g / P < limit;
    }
    const int a = page->typicalWidth, b = page->typicalHeight, s = page->typicalSpacing;
    // The window slides over every run that contains the stroke, and the first that closes wins.
    // For stroke 5 and n = 2 the runs are 3 to 5, 4 to 6 and 5 to 7; runs that leave the page are
    // skipped.
    for (int start = stroke - n; start <= stroke; ++start) {
        if (start < 0 || start + n >= page->strokeCount) continue;
        std::vector<int> w;
        bool tableStroke = false;
        for (int k = start; k <= start + n; ++k)
            w.push_back(k), tableStroke |= attributes[k] == kAttrTableFrame;
        if (tableStroke) continue;
        Box u = StrokeBox(page, w[0]);
        int64_t P = 0;
        std::vector<bool> small;
        for (int k : w) {
            const Box bx = StrokeBox(page, k);
            u = Unite(u, bx);
            P += StrokePath(page, k);
            // Small strokes stay in the run but take no part in the joints, so a dot or a tick
            // between two sides does not spoil the outline.
            small.push_back(big ? (bx.w() < a && bx.h() < b) : (bx.w() < a / 2.5 && bx.h() < b / 2.5));
        }
        // A small stroke followed by a larger one that starts more than five typical spacings away
        // suggests two separate drawings, so the run is dropped.
        bool refused = false;
        for (size_t k = 0; k + 1 < w.size() && !refused; ++k)
            refused = small[k] && !small[k + 1] &&
                      PointGap(StrokeFirst(page, w[k + 1]), StrokeFirst(page, w[k])) > 5 * s;
        if (refused) continue;
        const int32_t m = std::min(u.w(), u.h()), M = std::max(u.w(), u.h());
        int N = 0;
        for (bool sm : small)
            N += !sm;
        if (N < 2) continue;
        // T is the largest gap at which two ends still count as joined. Narrow outlines take it
        // from the shorter side, since a tolerance based on the path could bridge that side: a 100
        // by 500 box with two large strokes gives 50. Other outlines use the total path: two
        // strokes with path 2800 in an 800 by 800 box give 2800 / 19 - 5 = 142.
        double T;
        if (M > 4 * m)
            T = N == 2 ? m / 2 : N == 3 ? m / 2.5 : m / 3 + 10;
        else if (M > 3 * m)
            T = N == 2 ? m / 2 : N == 3 ? m / 2.3 : m / 3 + 10;
        else if (n == 3)
            T = static_cast<double>(P / 18);
        else if (n <= 2)
            T = (N <= 3 && (P >= 3000 || u.w() >= 1200 || u.h() >= 1200)) ? static_cast<double>(P / 14 + 5)
                                                                          : static_cast<double>(P / 19 - 5);
        else
            T = static_cast<double>(P / 15);
        for (size_t k = 0; k < w.size() && !refused; ++k) {
            if (small[k]) continue;
            const Box bx = StrokeBox(page, w[k]);
            // The replaced T stays in force for the strokes that follow and for the joint tests
            // below.
            if (!big && bx.w() < a && bx.h() < b) T = M > 3 * m ? m / 3.5 : m / 8;
            refused = bx.w() < T / 2 && bx.h() < T / 2;
        }
        if (refused) continue;
        std::vector<int> firstUses(w.size()), lastUses(w.size());
        int joints = 0;
        for (size_t p = 0; p < w.size(); ++p)
            for (size_t q = p + 1; q < w.size(); ++q) {
                if (small[p] || small[q]) continue;
                const point_type fp = StrokeFirst(page, w[p]), lp = StrokeLast(page, w[p]);
                const point_type fq = StrokeFirst(page, w[q]), lq = StrokeLast(page, w[q]);
                const bool ff = PointGap(fp, fq) < T, lf = PointGap(lp, fq) < T;
                // The last point of q is tried only if its first point did not already match the
                // same end of p, so a very short q cannot be joined twice to one end.
                const bool fl = !ff && PointGap(fp, lq) < T, ll = !lf && PointGap(lp, lq) < T;
                if (ff) ++firstUses[p], ++firstUses[q], ++joints;
                if (lf) ++lastUses[p], ++firstUses[q], ++joints;
                if (fl) ++firstUses[p], ++lastUses[q], ++joints;
                if (ll) ++lastUses[p], ++lastUses[q], ++joints;
            }
        // N strokes have 2N ends and each joint uses two. With no end used twice, N joints
        // therefore mean that no end is left open; a triangle of three strokes needs 3 joints over
        // 6 ends.
        for (size_t k = 0; k < w.size(); ++k)
            refused = refused || firstUses[k] > 1 || lastUses[k] > 1;
        if (refused || joints != N) continue;
        *before = stroke - start;
        *after = start + n - stroke;
        return true;
    }
    return false;
}

int Is_Stroke_Cover_By_CloseShape(const AnalysisPage* page, const bListNode* group, const bListNode* closed) {
    const int32_t h = closed->bottom - closed->top;
    // An eighth of the height is cut off at top and bottom while the sides stay full, so ink along
    // the upper and lower edges does not count as inside. A shape from 0 to 800 accepts 100 to
    // 700.
    const int32_t top = closed->top + h / 8, bottom = closed->bottom - h / 8;
    int64_t inside = 0, all = 0;
    for (const bListNode* s = group->firstChild; s; s = s->next) {
        const int stroke = StrokeOf(s);
        const int32_t start = stroke == 0 ? 0 : page->strokeEnd[stroke - 1];
        for (int32_t i = start; i < page->strokeEnd[stroke] - 1; ++i) {
            const point_type p = page->points[i];
            ++all;
            inside += p.x >= closed->left && p.x <= closed->right && p.y >= top && p.y <= bottom;
        }
    }
    // The points of all the group's strokes are pooled, and exactly 73 percent is not enough. An
    // empty group yields 0.
    return all > 0 && inside * 100 > all * 73 ? 1 : 0;
}

// Clears the code of a group coded 4 that lies within a group coded 5. The sides must fit exactly,
// while top and bottom may stick out by a tenth of the outer height.
void RemoveErrorShape(AnalysisPage* page) {
    bListNode* top = page->tree.firstGroup;
    for (bListNode* g = top ? top->firstChild : nullptr; g; g = g->next) {
        if (GroupCode(g) != 4) continue;
        for (const bListNode* c = top->firstChild; c; c = c->next) {
            if (GroupCode(c) != 5) continue;
            const int32_t grow = (c->bottom - c->top) / 10;
            if (g->left >= c->left && g->right <= c->right && g->top >= c->top - grow &&
                g->bottom <= c->bottom + grow) {
                SetGroupCode(g, 0);
                break;
            }
        }
    }
}

// One stroke whose box centre falls into a table's strokeRect, borders included, is enough to
// report the whole group.
int CoverByTable(const AnalysisPage* page, const bListNode* group, const TableRecord* tables, int count) {
    for (const bListNode* s = group->firstChild; s; s = s->next) {
        const Box b = StrokeBox(page, StrokeOf(s));
        for (int t = 0; t < count; ++t) {
            const AnalysisRect& r = tables[t].strokeRect;
            if (b.cx() >= r.left && b.cx() <= r.right && b.cy() >= r.top && b.cy() <= r.bottom) return 1;
        }
    }
    return 0;
}

int Check_StrokeRect_Overlap(const AnalysisPage* page, const bListNode* group) {
    const std::vector<int> strokes = groupStrokesOf(group);
    if (strokes.size() == 1) return 1;
    for (size_t i = 0; i < strokes.size(); ++i)
        for (size_t j = i + 1; j < strokes.size(); ++j) {
            const Box a = StrokeBox(page, strokes[i]), b = StrokeBox(page, strokes[j]);
            // Both boxes grow by 80, so they may lie up to 160 apart: a right edge at 100 still
            // meets a left edge at 260, but not one at 261.
            if (a.l - 80 <= b.r + 80 && b.l - 80 <= a.r + 80 && a.t - 80 <= b.b + 80 && b.t - 80 <= a.b + 80)
                return 1;
        }
    return 0;
}

// Strokes of other groups keep the attribute they had, and groups that RemoveErrorShape has
// already reset to 0 are passed over.
void SetStrokeAttr(AnalysisPage* page, int16_t* attributes) {
    bListNode* top = page->tree.firstGroup;
    for (bListNode* g = top ? top->firstChild : nullptr; g; g = g->next) {
        const int code = GroupCode(g);
        if (code == 4 || code == 5 || code == 6)
            for (bListNode* s = g->firstChild; s; s = s->next)
                attributes[StrokeOf(s)] = kAttrShape;
    }
}

int Is_LostStroke_Cover_By_CloseShape(const AnalysisPage* page, int stroke, const int32_t rect[4]) {
    const int32_t w = rect[2] - rect[0], h = rect[3] - rect[1];
    // The rectangle grows by a twentieth at the sides and shrinks by a twentieth at top and
    // bottom. A 400 by 400 rectangle at the origin accepts x from -20 to 420 and y from 20 to 380.
    const int32_t l = rect[0] - w / 20, r = rect[2] + w / 20, t = rect[1] + h / 20, b = rect[3] - h / 20;
    const int32_t start = stroke == 0 ? 0 : page->strokeEnd[stroke - 1], end = page->strokeEnd[stroke] - 1;
    if (end <= start) return 0;
    int64_t inside = 0;
    for (int32_t i = start; i < end; ++i) {
        const point_type p = page->points[i];
        inside += p.x >= l && p.x <= r && p.y >= t && p.y <= b;
    }
    const point_type first = page->points[start], last = page->points[end - 1];
    const bool endsNear = std::abs(first.x - last.x) < 2 * page->typicalWidth &&
                          std::abs(first.y - last.y) < 2 * page->typicalHeight;
    // More than 85 percent of the points must be inside, and the stroke must also end near its
    // start, measured by twice the typical sizes.
    return inside * 100 > int64_t(end - start) * 85 && endsNear ? 1 : 0;
}

HWR_NAMESPACE_END
