// The tables stage: long horizontal and vertical pieces of the page's strokes become rule candidates,
// the frame extraction builds tables from them, and strokes that cross a table found the first time are
// added as rules for the second and final extraction.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <hwrfeature/geometry.h>

#include "docanalysis/frame_lines.h"
#include "docanalysis/stroke_box.h"

// Rule candidates are cut out of corner-to-corner segments, collected in a horizontal and a
// vertical list, sorted, joined and handed to the frame extraction. This happens twice: the tables
// of the first round only show where further rules may lie, and the second round rebuilds the
// lists from the strokes, adds those rules and produces the final result. The order matters, since
// the first result must be read before it is freed, and the lists are sorted again whenever rules
// were appended. A failing step ends the stage with 254.
HWR_NAMESPACE_BEGIN

namespace {

// Accepts codes within four steps of 0 and 32. The last arm handles the wrap at 64, so 62 and 3
// are both horizontal, while 8 is neither horizontal nor vertical.
bool horizontalDir(int d) {
    return d <= 4 || (d >= 28 && d <= 36) || d >= 60;
}
bool verticalDir(int d) {
    return (d >= 12 && d <= 20) || (d >= 44 && d <= 52);
}

// A run of segments of one orientation, in drawing order. The stroke index lets the overlap check
// recognise strokes that have already given a rule.
struct Piece {
    point_type start, end;
    int kind;  // 2 horizontal, 3 vertical
    int stroke;
};

// Flattens a slightly slanted piece to an exact axis-parallel line at the mean of its ends, with
// the smaller coordinate first. (500, 120) to (10, 100) becomes x 10 to 500 at y 110.
FrameLine candidate(point_type a, point_type b, bool horizontal, int stroke) {
    FrameLine l{};
    if (horizontal) {
        l.x1 = std::min(a.x, b.x), l.x2 = std::max(a.x, b.x);
        l.y1 = l.y2 = (a.y + b.y) / 2;
    } else {
        l.x1 = l.x2 = (a.x + b.x) / 2;
        l.y1 = std::min(a.y, b.y), l.y2 = std::max(a.y, b.y);
    }
    l.weight = 1;
    l.stroke = static_cast<int16_t>(stroke);
    return l;
}

// Share of the stroke's points inside the box of another stroke that satisfies `other`.
template <typename Other>
bool pointsInOtherBox(const AnalysisPage* page, int stroke, Other other) {
    const int32_t start = stroke == 0 ? 0 : page->strokeEnd[stroke - 1];
    const int32_t n = page->strokeEnd[stroke] - 1 - start;
    if (n <= 0) return false;
    for (int s = 0; s < page->strokeCount; ++s) {
        if (s == stroke || !other(s)) continue;
        const Box b = StrokeBox(page, s);
        int inside = 0;
        for (int32_t i = start; i < start + n; ++i) {
            const point_type p = page->points[i];
            inside += p.x >= b.l && p.x <= b.r && p.y >= b.t && p.y <= b.b;
        }
        // The 15 percent must be reached within one single box; shares in different boxes are not
        // added. For 40 points, 6 inside are enough.
        if (inside * 100 >= 15 * n) return true;
    }
    return false;
}

}  // namespace

// Drops corners made by tiny jogs in long horizontal or vertical strokes, so that a rule is not
// split there. Corners are first marked and then compacted in place, and the return value is the
// new count. The first and last corner survive both passes, so the stroke keeps its ends.
int RemoveNoiseTurnPoint(const AnalysisPage* page, int count, Corner* c, int w, int h, int inkW, int inkH) {
    auto len = [&](int a, int b) { return rounded_length(c[a].x, c[a].y, c[b].x, c[b].y); };
    auto dir = [&](int a, int b) { return dir_64(c[a].x, c[a].y, c[b].x, c[b].y); };
    std::vector<bool> removed(static_cast<size_t>(count), false);
    (void)page;
    if (w > 0.2 * inkW)
        for (int j = 0; j + 3 < count;) {
            const int into = j == 0 ? 0 : dir(j - 1, j);
            // A jog is two legs under 1/150 of the stroke's width, followed by a leg more than
            // twice as long as both together. At width 1500, legs of 4 and 5 qualify if the next
            // one exceeds 18.
            const bool shortPair = len(j, j + 1) < w / 150.0 && len(j + 1, j + 2) < w / 150.0 &&
                                   len(j + 2, j + 3) > 2 * (len(j, j + 1) + len(j + 1, j + 2));
            const bool level = (into < 5 || into > 59) || (into >= 28 && into <= 36) ||
                               (j == 0 && dir(j, j + 3) >= 28 && dir(j, j + 3) <= 36);
            if (shortPair && level) {
                removed[static_cast<size_t>(j + 1)] = removed[static_cast<size_t>(j + 2)] = true;
                j += 4;
            } else {
                ++j;
            }
        }
    if (h > 0.2 * inkH)
        for (int j = 0; j < count; ++j) {
            if (removed[static_cast<size_t>(j)]) continue;
            int m = j + 1;
            // Moves m to the first remaining corner farther than h / 150 from j. If there is none,
            // the cluster reaches the end of the stroke and is left alone.
            while (m < count && (removed[static_cast<size_t>(m)] || len(j, m) <= h / 150.0))
                ++m;
            if (m >= count || m == j + 1) continue;
            // The first corner has no incoming leg; 48 stands in as a downward one, and the upward
            // test lets j == 0 through, so only the outgoing direction decides there.
            const int into = j == 0 ? 48 : dir(j - 1, j), to = dir(j, m);
            const bool down = into >= 43 && into <= 53 && to >= 43 && to <= 53;
            const bool up = (j == 0 || (into >= 11 && into <= 21)) && to >= 11 && to <= 21;
            if (!down && !up) continue;
            for (int k = j + 1; k < m; ++k)
                removed[static_cast<size_t>(k)] = true;
            // The loop's increment then resumes at m, the next corner that was kept.
            j = m - 1;
        }
    int kept = 0;
    for (int j = 0; j < count; ++j)
        if (!removed[static_cast<size_t>(j)]) c[kept++] = c[j];
    return kept;
}

// Returns 1 when the stroke runs through the box of another stroke that has given no piece, as a
// line within writing does. Strokes with pieces are exempt, because the rules of one table
// naturally cross each other.
int Check_ExtractLine_By_StrokeRectOveplap(const AnalysisPage* page, int stroke,
                                           const std::vector<Piece>& pieces) {
    return pointsInOtherBox(page, stroke,
                            [&](int s) {
                                for (const Piece& p : pieces)
                                    if (p.stroke == s) return false;
                                return true;
                            })
               ? 1
               : 0;
}

// Appends to h and v, so callers must empty them before a fresh round. It returns -1 when the
// corner search fails, and the lists may then be partly filled.
int ExtractFormandLine(AnalysisPage* page, FrameLines& h, FrameLines& v) {
    const int32_t W = page->ink[2] - page->ink[0] + 1, H = page->ink[3] - page->ink[1] + 1;
    std::vector<Piece> pieces;
    // The cap is a total for the page, not per stroke. When it is reached inside a stroke, the
    // pieces found so far are still added and the outer loop then ends.
    const size_t limit = 4 * static_cast<size_t>(page->strokeCount);
    for (int s = 0; s < page->strokeCount && pieces.size() < limit; ++s) {
        const Box b = StrokeBox(page, s);
        // A stroke must span more than a fifth of the ink in one direction, since no piece of it
        // could pass the extent test below otherwise.
        if (!(b.w() > 0.2 * W || b.h() > 0.2 * H)) continue;
        if (GetStrokeInfo(page, s) != 0) continue;
        const int32_t start = s == 0 ? 0 : page->strokeEnd[s - 1];
        const int n = page->strokeEnd[s] - start;
        Corner corners[kMaxCorners];
        int count = GetCorners(page, s, page->current, corners, n, false);
        if (count < 0) return -1;
        count = RemoveNoiseTurnPoint(page, count, corners, b.w() - 1, b.h() - 1, W - 1, H - 1);
        struct Seg {
            point_type a, b;
            int dir, len;
            bool taken;
        };
        std::vector<Seg> segs;
        for (int k = 0; k + 1 < count; ++k) {
            const point_type a{corners[k].x, corners[k].y}, q{corners[k + 1].x, corners[k + 1].y};
            const int l = rounded_length(a.x, a.y, q.x, q.y);
            // Segments of length 0 have no direction, and dropping them also keeps the later
            // division by length defined.
            if (l > 0) segs.push_back(Seg{a, q, dir_64(a.x, a.y, q.x, q.y), l, false});
        }
        std::vector<Piece> own;
        for (size_t k = 0; k < segs.size(); ++k) {
            if (segs[k].taken) continue;
            const bool horizontal = horizontalDir(segs[k].dir);
            if (!horizontal && !verticalDir(segs[k].dir)) continue;
            double dx = 0, dy = 0, length = 0;
            size_t e = k;
            // The run grows while the orientation holds. Its segments are marked as taken even if
            // the run is refused below, so a part of it is not tried again.
            for (; e < segs.size() && !segs[e].taken &&
                   (horizontal ? horizontalDir(segs[e].dir) : verticalDir(segs[e].dir));
                 ++e) {
                dx += std::abs(segs[e].b.x - segs[e].a.x), dy += std::abs(segs[e].b.y - segs[e].a.y);
                length += segs[e].len;
                segs[e].taken = true;
            }
            const double along = horizontal ? dx : dy, across = horizontal ? dy : dx;
            const double extent = horizontal ? 0.2 * W : 0.2 * H;
            // The run must be flat, must not double back sideways much and must exceed a fifth of
            // the ink. With W = 1000, dx 300 and dy 20 pass, since 200 < 300; dy 35 fails with
            // 350.
            if (!(across * 10 < along && along / length >= 0.8 && along / length <= 1.2 && along > extent))
                continue;
            std::vector<Piece> sofar = pieces;
            sofar.insert(sofar.end(), own.begin(), own.end());
            // Very straight runs skip the overlap check: at 300 along, up to 20 across is accepted
            // outright, while 25 across has to pass it.
            if (!(along >= 15 * across) && Check_ExtractLine_By_StrokeRectOveplap(page, s, sofar) == 1)
                continue;
            if (pieces.size() + own.size() >= limit) break;
            own.push_back(Piece{segs[k].a, segs[e - 1].b, horizontal ? 2 : 3, s});
        }
        int nh = 0, nv = 0;
        for (const Piece& p : own)
            (p.kind == 2 ? nh : nv)++;
        // Several pieces of one stroke become separate rules, as in a frame drawn without lifting
        // the pen. A single piece is replaced by the line between the stroke's own ends, so hooks
        // cut off at the corners count towards its length.
        if (own.size() >= 2 || (nh > 0 && nv > 0)) {
            for (const Piece& p : own)
                (p.kind == 2 ? h : v).push_back(candidate(p.start, p.end, p.kind == 2, s));
        } else if (own.size() == 1) {
            const point_type first = page->current[0], last = page->current[n - 2];
            (nh == 1 ? h : v).push_back(candidate(first, last, nh == 1, s));
        }
        pieces.insert(pieces.end(), own.begin(), own.end());
    }
    return 0;
}

// Tests the recorded points against the rectangle, borders included; the first hit decides.
int CheckRectOverlap(const AnalysisPage* page, const AnalysisRect& r, int stroke) {
    const int32_t start = stroke == 0 ? 0 : page->strokeEnd[stroke - 1];
    for (int32_t i = start; i < page->strokeEnd[stroke] - 1; ++i) {
        const point_type p = page->points[i];
        if (p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom) return 1;
    }
    return 0;
}

// Strokes that cross a table found in the first extraction become rules of their own.
int16_t Post_Processing_Extract_Line(AnalysisPage* page, FrameLines& h, FrameLines& v, const AnalysisInk* ink,
                                     const AnalysisResult* result) {
    const int32_t W = page->ink[2] - page->ink[0] + 1, H = page->ink[3] - page->ink[1] + 1;
    // With fewer than three rules in a direction, the ink size serves as the reference length,
    // otherwise the mean rule length. Rules of 500, 600 and 700 give 600, so a stroke wider than
    // 120 is considered.
    double Lh = W, Lv = H;
    if (h.size() >= 3) {
        Lh = 0;
        for (const FrameLine& l : h)
            Lh += l.x2 - l.x1;
        Lh /= static_cast<double>(h.size());
    }
    if (v.size() >= 3) {
        Lv = 0;
        for (const FrameLine& l : v)
            Lv += l.y2 - l.y1;
        Lv /= static_cast<double>(v.size());
    }
    // Strokes that are already rules are marked so they are not added twice, neither here nor for
    // a later table.
    std::vector<bool> isCandidate(static_cast<size_t>(page->strokeCount), false);
    for (const FrameLines* list : {&h, &v})
        for (const FrameLine& l : *list)
            if (l.stroke >= 0 && l.stroke < page->strokeCount)
                isCandidate[static_cast<size_t>(l.stroke)] = true;
    for (int t = 0; t < result->tableCount; ++t) {
        const TableRecord& table = result->tables[t];
        std::vector<int> rules;
        // Frame strokes are traced back to their index in the ink. These indices are compared with
        // page stroke numbers below, so ink and page must number their strokes alike.
        for (int k = 0; k < table.frameCount; ++k)
            for (int s = 0; s < ink->strokeCount; ++s)
                if (ink->strokes[s].points == table.frameStrokes[k].points) rules.push_back(s);
        if (rules.empty()) continue;
        const int e = *std::min_element(rules.begin(), rules.end()),
                  c = *std::max_element(rules.begin(), rules.end());
        for (int s = 0; s < page->strokeCount; ++s) {
            const Box b = StrokeBox(page, s);
            if (isCandidate[static_cast<size_t>(s)] || (b.w() <= Lh / 5 && b.h() <= Lv / 5)) continue;
            if (!CheckRectOverlap(page, table.strokeRect, s)) continue;
            const int I = (s < std::max(e - 3, 0) || s > std::min<int>(page->strokeCount, c + 3)) ? 1 : 0;
            const int J =
                pointsInOtherBox(
                    page, s, [&](int o) { return std::find(rules.begin(), rules.end(), o) == rules.end(); })
                    ? 1
                    : 0;
            // Each doubt asks for a flatter stroke, and both together rule it out. A box 80 wide
            // and 10 high passes with no doubt, since 70 < 80, but fails with one, since 80 >= 80.
            if (7 * b.h() < b.w() && !(I && J) && !((7 + I + J) * b.h() >= b.w())) {
                h.push_back(candidate(point_type{static_cast<int16_t>(b.l), static_cast<int16_t>(b.cy())},
                                      point_type{static_cast<int16_t>(b.r), static_cast<int16_t>(b.cy())},
                                      true, s));
                isCandidate[static_cast<size_t>(s)] = true;
            } else if (7 * b.w() < b.h() && !(I && J) && !((7 + I) * b.w() * (J ? 2 : 1) >= b.h())) {
                v.push_back(candidate(point_type{static_cast<int16_t>(b.cx()), static_cast<int16_t>(b.t)},
                                      point_type{static_cast<int16_t>(b.cx()), static_cast<int16_t>(b.b)},
                                      false, s));
                isCandidate[static_cast<size_t>(s)] = true;
            }
        }
    }
    return 0;
}

// Returns 0, or 254 as soon as a step fails. The attributes are rewritten by the stage and need
// one entry per page stroke.
int16_t Process_Table_Object(AnalysisPage* page, int16_t* attributes, const AnalysisInk* ink,
                             AnalysisResult* result, bool text, bool shapes, AnalysisProgress progress) {
    result->tableCount = 0;
    int u = GetScale(AnalysisRect{page->ink[0], page->ink[1], page->ink[2], page->ink[3]});
    if (!shapes) u += u / 2;
    u = std::max(u, 1);  // tiny pages: one unit
    const bool far = !shapes;
    // Read once at the start, so the three steps advance by equal parts.
    const int share = wProgress_Remaing;
    FrameLines h, v;
    if (ExtractFormandLine(page, h, v) != 0) return 254;
    SortLine(h, v);
    if (ConnectBrokenLine(h, v, u, far) != 0) return 254;
    if (myFrameExtraction(h, v, page, ink, result, u, attributes, text, far, 0) != 0) return 254;
    AdvanceProgress(progress, share / 3);
    h.clear(), v.clear();
    if (ExtractFormandLine(page, h, v) != 0) return 254;
    SortLine(h, v);
    if (ConnectBrokenLine(h, v, u, far) != 0) return 254;
    // Needs the tables of the first extraction, so it has to come before the result is freed
    // below.
    if (Post_Processing_Extract_Line(page, h, v, ink, result) != 0) return 254;
    SortLine(h, v);
    if (ConnectBrokenLine(h, v, u, far) != 0) return 254;
    AdvanceProgress(progress, share / 3);
    // Attributes and tables of the first round are cleared so that the final extraction starts
    // from nothing.
    std::fill(attributes, attributes + page->strokeCount, kAttrNone);
    HWR_EXPORT(QZHWRFreeAnalysisResult)(result);
    if (myFrameExtraction(h, v, page, ink, result, u, attributes, text, far, 1) != 0) return 254;
    AdvanceProgress(progress, share / 3);
    return 0;
}

// Takes the square root of the area in blocks of 262144. The 64-bit product avoids overflow, and
// the integer division gives 0 for smaller pages, which is why the caller raises the unit to 1.
// 2048 by 1024 gives 8 blocks and a scale of 2.
int GetScale(const AnalysisRect& rect) {
    const int64_t w = int64_t(rect.right) - rect.left + 1, h = int64_t(rect.bottom) - rect.top + 1;
    return static_cast<int>(std::sqrt(static_cast<double>(w * h / 262144)));
}

// Limits the x values in page->current to the candidate's span and leaves y alone, stopping at the
// end mark or the end of the buffer. x1 must not exceed x2, as std::clamp requires; candidate()
// orders them that way.
void AdjustLineRect(AnalysisPage* page, const FrameLine& candidate) {
    for (point_type* p = page->current; p < page->current + kMaxStrokePoints + 1 && p->x != -1; ++p)
        p->x = static_cast<int16_t>(std::clamp<int32_t>(p->x, candidate.x1, candidate.x2));
}

HWR_NAMESPACE_END
