// Grouping of strokes and the shape-or-text decision per group, then the shapes stage that classifies
// the shape groups into the result and connects arrows to the shapes they point at.
#include <algorithm>
#include <cmath>
#include <vector>

#include <hwrfeature/geometry.h>

#include "docanalysis/analysis_page.h"
#include "docanalysis/stroke_box.h"

// Decides which strokes of a page form shapes and hands those groups on to be classified.
// DistinguishShapeandText seeds groups in the page tree, MergeGroup joins neighbours and
// GetGroupEntropy settles the outcome. They pass their findings along in the group code: 1 is a
// detected closed shape, 2 a group joined at its ends, 3 one covered by a closed shape, 4 to 6 an
// accepted shape and 0 a rejected one. Process_Shape_Object runs these steps first, then turns the
// codes into stroke attributes, which the corner search depends on.
HWR_NAMESPACE_BEGIN

namespace {

std::vector<int> shapeStrokesOf(const bListNode* g) {
    std::vector<int> v;
    for (const bListNode* s = g->firstChild; s; s = s->next)
        v.push_back(StrokeOf(s));
    return v;
}

bListNode* newGroup(AnalysisPage* page) {
    bListNode* top = page->tree.firstGroup;
    // The group starts with an empty rectangle, so its bounds mean nothing until BuildGroupRect
    // has run.
    return RequestLine(&page->tree, top, LastChild(top), nullptr, TreeRect{});
}

// Frees a group of one stroke and forgets it; false when the group holds more than that stroke.
bool releaseSingle(AnalysisPage* page, std::vector<bListNode*>& groupOf, int stroke) {
    bListNode* g = groupOf[static_cast<size_t>(stroke)];
    if (g == nullptr) return true;
    if (ChildCount(g) != 1) return false;
    ReturnLine(&page->tree, g);
    // The entry must be cleared, since it would otherwise point at a returned node and the stroke
    // would look grouped.
    groupOf[static_cast<size_t>(stroke)] = nullptr;
    return true;
}

// What MergeGroup knows of one group.
struct GroupFacts {
    std::vector<int> strokes;
    Box box;
    bool line = false, poly = false;
    int32_t L = 0;  // length of the first stroke, for line and polyline groups
};

GroupFacts factsOf(AnalysisPage* page, const bListNode* g, int a, int b) {
    GroupFacts f;
    f.strokes = shapeStrokesOf(g);
    f.box = NodeBox(g);
    if (f.strokes.empty()) return f;
    const int first = f.strokes[0];
    // A line group has one or two strokes, the first flagged straight, and is long in one
    // direction: with a = 100 and b = 120 it must be 240 wide or 216 high. A polyline group is one
    // stroke that reaches twice the typical size both ways.
    f.line = f.strokes.size() <= 2 && page->strokeInfo[first].lineFlag != 0 &&
             (f.box.w() >= 2.4 * a || f.box.h() >= 1.8 * b);
    f.poly = f.strokes.size() == 1 && f.box.w() >= 2 * a && f.box.h() >= 2 * b && PolylineStroke(page, first);
    // This is the straight gap between the two ends, not the path along the stroke, so a nearly
    // closed stroke gets a small value.
    f.L = PointGap(StrokeFirst(page, first), StrokeLast(page, first));
    return f;
}

// End pairs of the line's two ends against both ends of each stroke nearer than the limit.
int nearPairs(const AnalysisPage* page, int line, const std::vector<int>& strokes, double limit) {
    // One stroke can add up to four pairs. A stroke joining both ends of the line adds two, but so
    // does a short one with both its ends near the same end of the line, so callers need a further
    // size check.
    const point_type e[2] = {StrokeFirst(page, line), StrokeLast(page, line)};
    int n = 0;
    for (int s : strokes) {
        const point_type f[2] = {StrokeFirst(page, s), StrokeLast(page, s)};
        for (const point_type& x : e)
            for (const point_type& y : f)
                n += PointGap(x, y) < limit;
    }
    return n;
}

int crookedCount(const AnalysisPage* page, const std::vector<int>& strokes, bool widthOnly) {
    int k = 0;
    for (int s : strokes) {
        const Box b = StrokeBox(page, s);
        const bool crooked = page->strokeInfo[s].lineFlag == 0;
        // With widthOnly, height alone is enough: a straight stroke 10 wide and 40 high counts
        // here but not in the other mode.
        k += widthOnly ? ((crooked && b.w() > 29) || b.h() > 29) : (crooked && (b.w() > 29 || b.h() > 29));
    }
    return k;
}

// True for one stroke too; strokes 4, 6, 5 pass because a sorted copy is compared, while 4, 6 do
// not.
bool consecutive(const std::vector<int>& strokes) {
    std::vector<int> v = strokes;
    std::sort(v.begin(), v.end());
    for (size_t i = 1; i < v.size(); ++i)
        if (v[i] != v[i - 1] + 1) return false;
    return true;
}

}  // namespace

// Compares every open group G1 with the other groups and moves strokes into G1 when they lie close
// enough. The sizes a, b and s are the typical width, height and spacing. Group boxes must be
// built beforehand, and the caller rebuilds them afterwards.
int16_t MergeGroup(AnalysisPage* page, int a, int b, int s, bool big) {
    bListNode* top = page->tree.firstGroup;
    const int32_t W = page->ink[2] - page->ink[0] + 1, H = page->ink[3] - page->ink[1] + 1;
    for (bListNode* g1 = top->firstChild; g1; g1 = g1->next) {
        if (GroupCode(g1) == 1 || GroupCode(g1) == 3) continue;
        bool mark = false;
        for (bListNode* g2 = top->firstChild; g2;) {
            // The successor is read first because G2 may be returned to the tree further down.
            bListNode* nextG2 = g2->next;
            if (g2 == g1 || GroupCode(g2) == 1 || g2->firstChild == nullptr || g1->firstChild == nullptr) {
                g2 = nextG2;
                continue;
            }
            // The facts are gathered anew for each pair, since G1 may have grown with the last
            // merge.
            const GroupFacts f1 = factsOf(page, g1, a, b), f2 = factsOf(page, g2, a, b);
            const int code1 = GroupCode(g1), code2 = GroupCode(g2);
            const int n1 = static_cast<int>(f1.strokes.size()), n2 = static_cast<int>(f2.strokes.size());
            double I = (code1 == 2 || code2 == 2 || s == 400) ? 2.3 : (big ? 2.5 : 2.65);
            // A group already joined at its ends accepts only a partner of one or two strokes that
            // is not a line.
            bool skip = (code2 == 2 && !(n1 < 3 && !f1.line)) || (code1 == 2 && !(n2 < 3 && !f2.line));
            if (f1.line && f2.line && n1 == 2 && n2 == 2) I = 2.4;
            // Strokes with indices far apart do not join when one group has five or more strokes
            // and the other fewer.
            if (std::abs(f1.strokes[0] - f2.strokes[0]) > 7 && ((n1 < 5 && n2 > 4) || (n1 > 4 && n2 < 5)))
                skip = true;
            if (skip) {
                g2 = nextG2;
                continue;
            }
            bool meeting = false;
            int single = -1;  // the stroke of G2 to be merged alone
            bool step4 = false;
            const bool lineLike1 = n1 == 1 && (f1.line || f1.poly);
            // G1 is a single line or polyline here, and G2 is tested for touching its ends, as two
            // sides of an outline would.
            if (lineLike1 && (n2 == 1 || n2 == 2)) {
                step4 = true;
                const double L = f1.L;
                double limit;
                // The tolerance follows the line's length relative to the ink. On ink 3000 by
                // 3000, a line of 1200 gets 430, 800 gets 300, 600 gets 215 and 300 gets 105. The
                // fixed values act as floors that the divided length takes over from on longer
                // lines.
                if (L > W / 3.0 || L > H / 3.0)
                    limit = L < 4310 ? 430 : L / 10;
                else if (L > W / 4.0 || L > H / 4.0)
                    limit = L < 2408 ? 300 : L / 8;
                else if (L > W / 6.0 || L > H / 6.0)
                    limit = std::max(215.0, L / 7.5);
                else if (L > W / 8.0 || L > H / 8.0)
                    limit = std::max(215.0, L / 5.5);
                else
                    limit = static_cast<int>(L) / 3 + 5;
                if (code1 == 2) limit -= 100;
                const int k = crookedCount(page, f2.strokes, false);
                // A single crooked stroke or two uncrooked ones regain the 100 taken from a joined
                // group, or get 30 extra otherwise.
                if ((n2 == 1 && k == 1) || (n2 == 2 && k == 0)) limit += code1 == 2 ? 100 : 30;
                const int pairs = nearPairs(page, f1.strokes[0], f2.strokes, limit);
                if (n2 == 1) {
                    const Box b2 = StrokeBox(page, f2.strokes[0]);
                    // The size test keeps out dots: with a limit of 105, a mark of 15 by 15 beside
                    // one end has two pairs but does not exceed 21.
                    if (pairs == 2 && (b2.w() > limit / 5 || b2.h() > limit / 5))
                        meeting = true;
                    else
                        I = 1.5;
                } else {
                    // One crooked stroke of the two raises the demand from two pairs to three, and
                    // two crooked strokes never count as meeting.
                    if ((k == 0 && pairs >= 2) || (k == 1 && pairs >= 3))
                        meeting = true;
                    else if (f2.line && pairs == 0)
                        I = 2.3;
                }
            }
            const bool lineLike2 = n2 == 1 && (f2.line || f2.poly);
            // The mirrored case, with G2 as the line; it is skipped when G1 was already tested as
            // the line above.
            if (!step4 && n1 <= 2 && lineLike2) {
                const double L = f2.L;
                double limit;
                if (L > W / 6.0 || L > H / 6.0)
                    limit = std::max(220.0, L / 7.5);
                else if (L <= W / 8.0 && L <= H / 8.0)
                    limit = static_cast<int>(L) / 3 + 5;
                else
                    limit = std::max(220.0, L / 5.5);
                const int k = crookedCount(page, f1.strokes, true);
                if (n1 == 1) {
                    meeting = nearPairs(page, f2.strokes[0], f1.strokes, k == 1 ? limit + 30 : limit) == 2;
                } else {
                    const int pairs = nearPairs(page, f2.strokes[0], f1.strokes, limit);
                    if ((k == 0 && pairs >= 2) || (k == 1 && pairs >= 3))
                        meeting = true;
                    else if (f1.line && pairs == 0)
                        I = 2.3;
                }
            }
            if (!meeting && n1 == 1 && f1.line && n2 <= 4) {
                const double L = f1.L;
                const double a0 = (L > W / 8.0 || L > H / 8.0) ? L / 5 : static_cast<int>(L) / 3 + 5;
                if (n2 == 1 || !consecutive(f2.strokes))
                    for (int st : f2.strokes)
                        if (nearPairs(page, f1.strokes[0], {st}, a0) >= 2) {
                            single = st;
                            break;
                        }
                if (single >= 0)
                    I = 4.5;
                else
                    I = (n2 == 1 && f2.line) ? 1.4 : 2.1;
            }
            if (meeting) {
                const double L = lineLike1 && step4 ? f1.L : f2.L;
                // Sides of one outline have centres far apart, so a meeting widens the reach. With
                // ink 3000 by 3000 and s = 200, a line of 400 reaches 920 and one of 600 reaches
                // 1100.
                I = (L < W / 6.0 && L < H / 6.0) ? 4.6 : 5.5;
            }
            if (meeting || single >= 0) mark = true;
            const bool large1 = f1.box.w() > 4 * a && f1.box.h() > 4 * b;
            const bool large2 =
                big ? (f2.box.w() > 2 * a || f2.box.h() > 2 * b) : (f2.box.h() > 4 * b || f2.box.w() > 4 * a);
            if (large1 != large2) {
                const GroupFacts& L = large1 ? f1 : f2;
                const GroupFacts& S = large1 ? f2 : f1;
                // A group of several strokes at least 3.8 times the other both ways keeps apart
                // from it: 800 by 800 does not merge with 200 by 200, as 760 is enough.
                if (L.strokes.size() > 1 && L.box.w() >= 3.8 * S.box.w() && L.box.h() >= 3.8 * S.box.h()) {
                    g2 = nextG2;
                    continue;
                }
            }
            // A joined group of five strokes takes in only near neighbours, even if a meeting was
            // found.
            if (code1 == 2 && n1 == 5) I = 1.5;
            // For a stroke picked out of G2, the distance is measured to that stroke and not to
            // the whole group.
            const Box c2 = single >= 0 ? StrokeBox(page, single) : f2.box;
            if (rounded_length(f1.box.cx(), f1.box.cy(), c2.cx(), c2.cy()) >= I * s) {
                g2 = nextG2;
                continue;
            }
            const Box grown = Unite(f1.box, c2);
            g1->left = static_cast<int16_t>(grown.l), g1->top = static_cast<int16_t>(grown.t);
            g1->right = static_cast<int16_t>(grown.r), g1->bottom = static_cast<int16_t>(grown.b);
            const int d = std::abs(f1.strokes[0] - f2.strokes[0]);
            const bool oneSingle = n1 == 1 || n2 == 1;
            bool refused;
            // If exactly one group is large and either has a single stroke, their first indices
            // may differ by 6 at most. In the other cases, a merge is refused only from 50 on, and
            // then only if a straight stroke leads a group wider than a or higher than b.
            if (!large2 && large1 && oneSingle) {
                refused = d > 6;
            } else if (!large2 || large1 || (n1 > 1 && n2 > 1)) {
                const bool lineish =
                    (page->strokeInfo[f1.strokes[0]].lineFlag != 0 && (f1.box.w() > a || f1.box.h() > b)) ||
                    (page->strokeInfo[f2.strokes[0]].lineFlag != 0 && (f2.box.w() > a || f2.box.h() > b));
                refused = d >= 50 && lineish;
            } else {
                refused = d > 6;
            }
            if (refused) {
                g2 = nextG2;
                continue;
            }
            if (single >= 0 && n2 > 1) {
                for (bListNode* sn = g2->firstChild; sn; sn = sn->next)
                    if (StrokeOf(sn) == single) {
                        MoveStrokeNode(sn, g1, false);
                        // The walk must stop here, because the moved node is now linked into G1
                        // and its next no longer belongs to G2.
                        break;
                    }
            } else {
                while (g2->firstChild)
                    MoveStrokeNode(g2->firstChild, g1, false);
                // G2 is empty by now and leaves the tree; G1 itself is never returned, so the
                // outer loop can go on from it.
                ReturnLine(&page->tree, g2);
            }
            if (mark) SetGroupCode(g1, 2), mark = false;
            g2 = nextG2;
        }
    }
    return 0;
}

// Gives every group that has strokes its final code, from its size, the spread of its turning
// angles, its end contacts and the imposed kind.
int16_t GetGroupEntropy(AnalysisPage* page, int imposed, int a, int b, const AnalysisResult* result,
                        bool big) {
    bListNode* top = page->tree.firstGroup;
    const bool bigPage = page->strokeCount > 512 && !big && a < 181 && b < 181;
    const double hf = bigPage ? 3 : 1.5;
    for (bListNode* g = top ? top->firstChild : nullptr; g; g = g->next) {
        // The left-to-right test compares neighbours in the list, so the strokes must be in index
        // order first.
        SortCharacter_By_StrokeIndex(g);
        const std::vector<int> strokes = shapeStrokesOf(g);
        const int n = static_cast<int>(strokes.size());
        const int code = GroupCode(g);
        if (n == 0) continue;
        // The main stroke, and whether the strokes run left to right.
        int mainStroke = -1, biggest = -1;
        bool mainStraight = false, leftToRight = true;
        for (int k = 0; k < n; ++k) {
            const Box bx = StrokeBox(page, strokes[static_cast<size_t>(k)]);
            const int size = std::max(bx.w(), bx.h());
            if (k > 0) {
                const Box pv = StrokeBox(page, strokes[static_cast<size_t>(k - 1)]);
                leftToRight = leftToRight && bx.l > pv.l && bx.r > pv.r;
            }
            // The main stroke is the largest one, and the earlier one on a tie. A larger stroke
            // that is neither straight nor a polyline clears the choice, so its group cannot be a
            // connector.
            if (size <= biggest) continue;
            biggest = size;
            if (!(size > hf * a || size > hf * b || size > (bigPage ? 600 : 300))) continue;
            const int st = strokes[static_cast<size_t>(k)];
            const bool straight = page->strokeInfo[st].lineFlag != 0;
            if (straight || PolylineStroke(page, st))
                mainStroke = st, mainStraight = straight;
            else
                mainStroke = -1;
        }
        // Connector.
        bool connector = false;
        if (n >= 2 && n <= 5 && mainStroke >= 0 && code != 1) {
            const point_type mf = StrokeFirst(page, mainStroke), ml = StrokeLast(page, mainStroke);
            const double R = PointGap(mf, ml);
            double limit;
            // The tolerance shrinks relative to longer strokes: two strokes with R = 400 get about
            // 235, while a straight R = 2000 gets 667. Strokes running left to right, as writing
            // does, get a quarter less.
            if (R < 1000)
                limit = n > 3 ? R / 2.5 : (R > 450 ? R / 2.2 + 5 : R / 1.7);
            else if (R < 2500)
                limit = mainStraight ? R / 3 : R / 5;
            else
                limit = mainStraight ? R / 5 : R / 7;
            if (leftToRight) limit *= 0.75;
            int pairs = 0;
            bool touchesBoth = false;
            for (int st : strokes) {
                if (st == mainStroke) continue;
                const point_type e[2] = {StrokeFirst(page, st), StrokeLast(page, st)};
                bool nearFirst = false, nearLast = false;
                for (const point_type& p : e) {
                    if (PointGap(p, mf) <= limit) ++pairs, nearFirst = true;
                    if (PointGap(p, ml) <= limit) ++pairs, nearLast = true;
                }
                touchesBoth = touchesBoth || (nearFirst && nearLast);
            }
            // For a V drawn at the end of a line, both its ends are near the last point, which
            // gives the two pairs needed. With two strokes, one that touches both ends of the main
            // stroke is refused, as it closes a loop.
            connector = n > 3 ? pairs >= 3 : n == 3 ? pairs >= 2 : (pairs >= 2 && !touchesBoth);
        }
        // Size classes.
        const Box gb = NodeBox(g);
        const int32_t W = gb.w(), H = gb.h();
        bool both, one;
        // More strokes must cover more room: outside big mode, with a = 100, one stroke passes
        // above 250 wide and four strokes above 500.
        if (big) {
            const double f = n < 4 ? 2 : 3.5;
            both = W > f * a && H > f * b, one = W > f * a || H > f * b;
        } else if (n == 1) {
            both = W > 2.5 * a && H > 2.5 * b, one = W > 2.5 * a || H > 2.5 * b;
        } else if (n <= 3) {
            both = W > 3.5 * a && H > 3.5 * b, one = W > 4 * a || H > 3 * b;
        } else {
            both = W > 5 * a && H > 5 * b, one = W > 5 * a || H > 5 * b;
        }
        // Entropy of the turning angles.
        int bins[8] = {};
        int total = 0;
        for (int st : strokes) {
            const int32_t start = st == 0 ? 0 : page->strokeEnd[st - 1];
            const int32_t end = page->strokeEnd[st] - 1;
            // Only inner points have a neighbour on both sides; the end mark is left out. A stroke
            // with fewer than three points adds nothing.
            for (int32_t i = start + 1; i + 1 < end; ++i) {
                const point_type p = page->points[i], q = page->points[i - 1], r = page->points[i + 1];
                // Directions come in 64 steps of 5.625 degrees. A straight run differs by 32
                // steps, 180 degrees, and lands in bin 7; 48 steps give 270, fold to 90 and land
                // in bin 3.
                double v = std::abs(dir_64(p.x, p.y, q.x, q.y) - dir_64(p.x, p.y, r.x, r.y)) * 5.625;
                if (v > 180) v = 360 - v;
                const int bin = v <= 22.5 ? 0 : std::min(7, static_cast<int>(std::ceil(v / 22.5)) - 1);
                ++bins[bin], ++total;
            }
        }
        double entropy = 0;
        // Even strokes fill few bins and score low: two equal bins give 0.69 and pass the 0.86
        // test, three give 1.10 and fail. Empty bins are skipped, which also avoids a division by
        // zero when no angle was counted.
        for (int k : bins)
            if (k > 0) entropy -= double(k) / total * std::log(double(k) / total);
        const bool shape = (entropy < 0.86 && ((n < 6 && both) || (one && n < 4) ||
                                               (one && n >= 4 && n <= 5 && !leftToRight))) ||
                           imposed != 0 || connector || (code == 1 && n < 7);
        if (!shape) {
            SetGroupCode(g, 0);
            continue;
        }
        // Lying under a table overrules everything, even an imposed kind.
        if (result->tableCount > 0 && CoverByTable(page, g, result->tables, result->tableCount)) {
            SetGroupCode(g, 0);
        } else if (Check_StrokeRect_Overlap(page, g) || imposed != 0) {
            SetGroupCode(g, code == 2 ? 6 : code == 1 ? 5 : 4);
        } else {
            SetGroupCode(g, 0);
        }
    }
    return 0;
}

int16_t DistinguishShapeandText(AnalysisPage* page, int imposed, const int16_t* attributes,
                                const AnalysisResult* result, bool big) {
    const int a = page->typicalWidth, b = page->typicalHeight, s = page->typicalSpacing;
    if (RequestGroup(&page->tree, nullptr, nullptr, TreeRect{}) == nullptr) return 254;
    // Maps a stroke to its group, with null while it has none; add and releaseSingle keep it in
    // step with the tree.
    std::vector<bListNode*> groupOf(static_cast<size_t>(page->strokeCount), nullptr);
    const bool polylines = imposed == ShapeKindPolyline;
    auto add = [&](bListNode* g, int stroke) {
        if (AddStrokeNode(page, g, stroke) == nullptr) return false;
        groupOf[static_cast<size_t>(stroke)] = g;
        return true;
    };
    auto excluded = [&](int st) { return attributes[st] == kAttrTableFrame || attributes[st] == kAttrFree; };

    for (int i = 0; i < page->strokeCount; ++i) {
        if (excluded(i) || groupOf[static_cast<size_t>(i)] != nullptr) continue;
        const Box bx = StrokeBox(page, i);
        // The first pass starts groups from large strokes alone. For an imposed polyline, every
        // stroke that is not excluded becomes a group of its own and all joining is skipped.
        if (!polylines && !(bx.w() >= 3 * a || bx.h() > 3.1 * b)) continue;
        bListNode* g = newGroup(page);
        if (g == nullptr || !add(g, i)) return 254;
        if (polylines) continue;
        for (int n = 0; n <= 5; ++n) {
            int before = 0, after = 0;
            if (!DetectCloseShape(page, i, n, &before, &after, big, attributes)) continue;
            bool ok = true;
            // Neighbours can be taken over only if they are free or alone in their group, since
            // releasing a larger group would lose its other strokes. If one is not, the next n is
            // tried.
            for (int k = i - before; k <= i + after && ok; ++k)
                if (k != i)
                    ok = groupOf[static_cast<size_t>(k)] == nullptr ||
                         ChildCount(groupOf[static_cast<size_t>(k)]) == 1;
            if (!ok) continue;
            // With i = 7, before = 1 and after = 2, strokes 6, 8 and 9 leave their own groups and
            // join that of 7.
            for (int k = i - before; k <= i + after; ++k) {
                if (k == i) continue;
                releaseSingle(page, groupOf, k);
                if (!add(g, k)) return 254;
            }
            SetGroupCode(g, 1);
            break;
        }
    }
    if (!polylines) {
        for (int i = 0; i < page->strokeCount; ++i) {
            if (excluded(i) || groupOf[static_cast<size_t>(i)] != nullptr) continue;
            const Box bx = StrokeBox(page, i);
            const bool tiny = bx.w() - 1 <= 30 && bx.h() - 1 <= 30;
            // Small marks stay without a group unless a kind is imposed.
            if (imposed == 0 && tiny) continue;
            bListNode* g = newGroup(page);
            if (g == nullptr || !add(g, i)) return 254;
            int32_t cx = bx.cx(), cy = bx.cy();
            // Free neighbours from five strokes back to four ahead join when their centres are
            // nearer than s.
            for (int j = std::max(0, i - 5); j <= std::min(page->strokeCount - 1, i + 4); ++j) {
                if (j == i || groupOf[static_cast<size_t>(j)] != nullptr || attributes[j] == kAttrTableFrame)
                    continue;
                const Box bj = StrokeBox(page, j);
                if (!(bj.w() - 1 > 30 || bj.h() - 1 > 30)) continue;
                if (rounded_length(bj.cx(), bj.cy(), cx, cy) >= s) continue;
                if (!add(g, j)) return 254;
                const Box u = Unite(bx, bj);
                // Later neighbours are measured from the middle of stroke i and the one just
                // added.
                cx = u.cx(), cy = u.cy();
            }
        }
    }
    // The cover test and MergeGroup read group boxes, which are not valid before this call.
    BuildGroupRect(page);
    bListNode* top = page->tree.firstGroup;
    if (!polylines) {
        for (bListNode* g = top->firstChild; g; g = g->next) {
            if (GroupCode(g) == 1) continue;
            for (const bListNode* c = top->firstChild; c; c = c->next)
                if (c != g && GroupCode(c) == 1 && Is_Stroke_Cover_By_CloseShape(page, g, c)) {
                    // Code 3 keeps a covered group from collecting others in MergeGroup.
                    SetGroupCode(g, 3);
                    break;
                }
        }
        if (MergeGroup(page, a, b, s, big) != 0) return 254;
        // Strokes have changed groups, so the boxes are built again before their sizes are judged.
        BuildGroupRect(page);
    }
    if (GetGroupEntropy(page, imposed, a, b, result, big) != 0) return 254;
    if (imposed == 0) RemoveErrorShape(page);
    return 0;
}

// Runs the whole shapes stage and returns 254 as soon as a step that can fail does so, without
// reporting further progress.
int16_t Process_Shape_Object(AnalysisPage* page, int imposed, bool text, int16_t* attributes,
                             const AnalysisInk* ink, AnalysisResult* result, const point_type* points,
                             bool big, AnalysisProgress progress) {
    if (DistinguishShapeandText(page, imposed, attributes, result, big) != 0) return 254;
    AdvanceProgress(progress, wProgress_Remaing / 3);
    // This must come before FindCornerPoints, which takes corners only from strokes marked
    // kAttrShape.
    SetStrokeAttr(page, attributes);
    if (FindCornerPoints(page, text, imposed, points, attributes, result, ink) != 0) return 254;
    // Needs the finished records, so it runs after all groups have been classified.
    UnderStanding_ShapeObject(page, result);
    AdvanceProgress(progress, 2 * wProgress_Remaing / 3);
    return 0;
}

HWR_NAMESPACE_END
