// Joining of broken frame lines and their grouping into frame groups of lines that meet.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <numeric>

#include "docanalysis/frame_lines.h"

// Turns loose horizontal and vertical line pieces into frames: pieces lying nearly in line are
// merged, lines that meet are grouped, and open ends are then moved, linked or given an added
// border. Lines live in two lists and a group holds only indices into them, so code that inserts,
// drops or reorders lines must account for those indices. Flag bits set during grouping carry the
// result forward: 8 and 4 mark the left and right end of a horizontal line as met, 2 and 1 the top
// and bottom of a vertical one. SortLine has to run before ConnectBrokenLine, and the groups must
// exist before FillOpenLine and myOpenFormDetect use them.
HWR_NAMESPACE_BEGIN

namespace {

// Joins the pieces of one direction; `across` reads a line's position across it, `along` its extent.
bool joinPieces(FrameLines& lines, int band, int gap, bool horizontal, std::vector<int>& label) {
    // Each line starts as its own label. A merged set carries the smallest index among its
    // members, so afterwards `label[i] == i` marks the one line that holds the joined extent and
    // the others can be dropped.
    const int n = static_cast<int>(lines.size());
    label.assign(static_cast<size_t>(n), 0);
    std::iota(label.begin(), label.end(), 0);
    auto lo = [&](const FrameLine& l) { return horizontal ? l.y1 : l.x1; };
    auto hi = [&](const FrameLine& l) { return horizontal ? l.y2 : l.x2; };
    auto from = [&](const FrameLine& l) { return horizontal ? l.x1 : l.y1; };
    auto to = [&](const FrameLine& l) { return horizontal ? l.x2 : l.y2; };
    bool joined = false;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            const FrameLine &a = lines[static_cast<size_t>(i)], &b = lines[static_cast<size_t>(j)];
            // The list is sorted by position, so once a line starts beyond the band the later ones
            // are taken to do so too. An unsorted list would end the search too early.
            if (lo(b) > hi(a) + band) break;
            if (hi(b) < lo(a) - band) continue;
            // A negative difference means that the pieces overlap along their direction, which
            // passes for any non-negative gap. With a gap of 20, pieces at 0..100 and 115..200
            // join, while 0..100 and 125..200 do not.
            if (from(b) - to(a) > gap || from(a) - to(b) > gap) continue;
            const int small = std::min(label[static_cast<size_t>(i)], label[static_cast<size_t>(j)]);
            const int large = std::max(label[static_cast<size_t>(i)], label[static_cast<size_t>(j)]);
            // The whole set is relabelled, not just this pair, so that lines joined earlier
            // through `large` follow to the new representative.
            for (int& l : label)
                if (l == large) l = small;
            // `r` may be the same object as `a` or `b`. That does no harm here, as minima and
            // maxima give the same result when a line is merged with itself.
            FrameLine& r = lines[static_cast<size_t>(small)];
            for (const FrameLine* o : {&a, &b}) {
                r.x1 = std::min(r.x1, o->x1), r.y1 = std::min(r.y1, o->y1);
                r.x2 = std::max(r.x2, o->x2), r.y2 = std::max(r.y2, o->y2);
                r.weight = std::max(r.weight, o->weight);
            }
            // Pieces at slightly different heights leave a box with some thickness, which is
            // flattened to its middle: pieces at 100 and 104 give a line at 102.
            if (horizontal && r.y1 != r.y2) r.y1 = r.y2 = (r.y1 + r.y2) / 2;
            if (!horizontal && r.x1 != r.x2) r.x1 = r.x2 = (r.x1 + r.x2) / 2;
            joined = true;
        }
    return joined;
}

}  // namespace

void SortLine(FrameLines& h, FrameLines& v) {
    // Stable sorting keeps lines at equal positions in their previous order. The ascending order
    // is what lets joinPieces stop its inner loop early.
    std::stable_sort(h.begin(), h.end(), [](const FrameLine& a, const FrameLine& b) { return a.y1 < b.y1; });
    std::stable_sort(v.begin(), v.end(), [](const FrameLine& a, const FrameLine& b) { return a.x1 < b.x1; });
}

// Merges pieces within each direction and replaces the list by the representatives. With u = 2 the
// band is 50 and the allowed gap 20, or 160 when `far` is set.
int16_t ConnectBrokenLine(FrameLines& h, FrameLines& v, int u, bool far) {
    const int band = 10 * u + 30, gap = far ? 80 * u : 10 * u;
    for (FrameLines* list : {&h, &v}) {
        std::vector<int> label;
        // A list in which nothing was joined is left exactly as it was, so the weight limit below
        // applies only after at least one join.
        if (!joinPieces(*list, band, gap, list == &h, label)) continue;
        FrameLines kept;
        // Besides the absorbed pieces, this drops representatives whose weight reaches the limit,
        // for example 40 for u = 2. The lower bound of 1 on u keeps the limit at 20 or more.
        for (size_t i = 0; i < list->size(); ++i)
            if (label[i] == static_cast<int>(i) && (*list)[i].weight < 20 * std::max(u, 1))
                kept.push_back((*list)[i]);
        *list = kept;
    }
    return 0;
}

HWR_NAMESPACE_END

HWR_NAMESPACE_BEGIN

namespace {

// Follows parent links up to the entry that points to itself. The walk ends because joinLabels
// hangs the larger root below the smaller one, so the links lead strictly downwards and cannot
// form a cycle.
int lineFindRoot(std::vector<int>& label, int i) {
    while (label[static_cast<size_t>(i)] != i)
        i = label[static_cast<size_t>(i)];
    return i;
}
// With the smaller root winning, a set that contains a horizontal line has a horizontal line as
// its root, since horizontal lines are numbered before vertical ones.
void joinLabels(std::vector<int>& label, int a, int b) {
    const int ra = lineFindRoot(label, a), rb = lineFindRoot(label, b);
    if (ra != rb) label[static_cast<size_t>(std::max(ra, rb))] = std::min(ra, rb);
}

// The bounding box of a group's lines: left, top, right, bottom.
void extentOf(const FrameLines& h, const FrameLines& v, const LineGroup& g, int32_t e[4]) {
    // The inverted start box is neutral for the union, so the first line sets all four sides. A
    // group without lines would keep the inverted box.
    e[0] = e[1] = INT32_MAX, e[2] = e[3] = INT32_MIN;
    for (const auto* list : {&g.h, &g.v})
        for (int i : *list) {
            const FrameLine& l = (list == &g.h ? h : v)[static_cast<size_t>(i)];
            const int32_t r[4] = {l.x1, l.y1, l.x2, l.y2};
            myUnionRect(e, r, e);
        }
}

}  // namespace

// Finds which horizontal and vertical lines meet, marks the met ends and builds the groups from
// scratch. The first call uses the narrower tolerance and merges groups with overlapping boxes,
// the second uses the wider one and adjusts open ends instead. Flags are only added here, so marks
// from an earlier call persist.
int16_t myPreSetupLineGroup(FrameLines& h, FrameLines& v, LineGroupList& groups, bool second, int u) {
    const int t = second ? 26 * u : 10 * u;
    const int nh = static_cast<int>(h.size()), nv = static_cast<int>(v.size());
    // Both directions share one label array: horizontal line i has entry i, vertical line j has
    // entry nh + j.
    std::vector<int> label(static_cast<size_t>(nh + nv));
    std::iota(label.begin(), label.end(), 0);
    std::vector<bool> vMet(static_cast<size_t>(nv), false);
    // The extreme positions of the crossing lines met by each line. The INT32_MAX and INT32_MIN
    // start values double as a mark that nothing was met.
    std::vector<int32_t> hMinX(static_cast<size_t>(nh), INT32_MAX),
        hMaxX1(static_cast<size_t>(nh), INT32_MIN);
    std::vector<int32_t> vMinY2(static_cast<size_t>(nv), INT32_MAX),
        vMaxY1(static_cast<size_t>(nv), INT32_MIN);
    for (int i = 0; i < nh; ++i)
        for (int j = 0; j < nv; ++j) {
            FrameLine& H = h[static_cast<size_t>(i)];
            FrameLine& V = v[static_cast<size_t>(j)];
            // Pairs with the last line of either list get half as much tolerance again: with u = 2
            // in the first call, 30 instead of 20.
            const int tt = t + ((i == nh - 1 || j == nv - 1) ? t / 2 : 0);
            if (!(V.x1 >= H.x1 - tt && V.x1 <= H.x2 + tt && V.y2 >= H.y1 - tt && V.y1 <= H.y2 + tt)) continue;
            // The start is tested first, and one crossing line marks at most one end. For H from
            // 100 to 500 and a tolerance of 20, a vertical line at 110 marks the left end, one at
            // 490 the right end, and one at 300 neither, though it still joins the group.
            if (H.x1 >= V.x1 - tt)
                H.flags |= 8;
            else if (V.x2 + tt >= H.x2)
                H.flags |= 4;
            if (V.y1 >= H.y1 - tt)
                V.flags |= 2;
            else if (H.y2 + tt >= V.y2)
                V.flags |= 1;
            joinLabels(label, i, nh + j);
            vMet[static_cast<size_t>(j)] = true;
            hMinX[static_cast<size_t>(i)] = std::min(hMinX[static_cast<size_t>(i)], V.x1);
            hMaxX1[static_cast<size_t>(i)] = std::max(hMaxX1[static_cast<size_t>(i)], V.x1);
            vMinY2[static_cast<size_t>(j)] = std::min(vMinY2[static_cast<size_t>(j)], H.y2);
            vMaxY1[static_cast<size_t>(j)] = std::max(vMaxY1[static_cast<size_t>(j)], H.y1);
        }
    groups.clear();
    // Maps a root label to its position in `groups`. Groups are created in the order of their
    // first horizontal line, and indices are appended in ascending order.
    std::vector<int> groupOfRoot(static_cast<size_t>(nh + nv), -1);
    for (int i = 0; i < nh; ++i) {
        const int r = lineFindRoot(label, i);
        if (groupOfRoot[static_cast<size_t>(r)] < 0) {
            groupOfRoot[static_cast<size_t>(r)] = static_cast<int>(groups.size());
            groups.emplace_back();
        }
        groups[static_cast<size_t>(groupOfRoot[static_cast<size_t>(r)])].h.push_back(i);
    }
    for (int j = 0; j < nv; ++j) {
        const int r = lineFindRoot(label, nh + j);
        // A vertical line that met nothing forms a group of its own. One that met a horizontal
        // line shares its root, for which the loop above has already created the group.
        if (!vMet[static_cast<size_t>(j)] || groupOfRoot[static_cast<size_t>(r)] < 0) {
            groups.push_back(LineGroup{{}, {j}});
            continue;
        }
        groups[static_cast<size_t>(groupOfRoot[static_cast<size_t>(r)])].v.push_back(j);
    }
    if (!second) {
        // Groups whose boxes overlap enough become one.
        bool joined = true;
        // A merge enlarges a box and shifts the later groups, so the search leaves both loops and
        // starts over until a full pass finds nothing to merge. Each merge removes one group, so
        // this ends.
        while (joined) {
            joined = false;
            for (size_t a = 0; a < groups.size() && !joined; ++a)
                for (size_t b = a + 1; b < groups.size() && !joined; ++b) {
                    int32_t ea[4], eb[4], common[4];
                    extentOf(h, v, groups[a], ea);
                    extentOf(h, v, groups[b], eb);
                    if (!myIntersectRect(ea, eb, common)) continue;
                    // Widened to 64 bits before multiplying, since the product of two page lengths
                    // can exceed 32 bits.
                    const int64_t overlap = int64_t(common[2] - common[0]) * (common[3] - common[1]);
                    const int64_t areaA = int64_t(ea[2] - ea[0]) * (ea[3] - ea[1]),
                                  areaB = int64_t(eb[2] - eb[0]) * (eb[3] - eb[1]);
                    // A single line may have a box of zero area, which makes a share of the area
                    // meaningless, so touching is enough for it. Otherwise the overlap must exceed
                    // a fifth of the smaller box: with areas of 10000 and 2000, more than 400.
                    const bool single = groups[a].h.size() + groups[a].v.size() == 1 ||
                                        groups[b].h.size() + groups[b].v.size() == 1;
                    if (!single && overlap <= 0.2 * std::min(areaA, areaB)) continue;
                    groups[a].h.insert(groups[a].h.end(), groups[b].h.begin(), groups[b].h.end());
                    groups[a].v.insert(groups[a].v.end(), groups[b].v.begin(), groups[b].v.end());
                    // Appending broke the ascending order of the indices, so it is restored here.
                    std::sort(groups[a].h.begin(), groups[a].h.end());
                    std::sort(groups[a].v.begin(), groups[a].v.end());
                    groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(b));
                    joined = true;
                }
        }
        return 0;
    }
    // Second call: open ends reach to the lines of their group that lie wholly beside them.
    for (const LineGroup& g : groups) {
        if (g.h.size() + g.v.size() <= 1) continue;
        for (int i : g.h) {
            FrameLine& H = h[static_cast<size_t>(i)];
            for (int j : g.v) {
                const FrameLine& V = v[static_cast<size_t>(j)];
                const bool spans = V.y1 <= H.y1 && V.y2 >= H.y2;
                if (!(H.flags & 8) && spans && V.x2 < H.x1 && hMinX[static_cast<size_t>(i)] != INT32_MAX) {
                    // The bound of `H.x2 - 1` keeps the line at least one unit long. The flag set
                    // next prevents a further vertical line of the group from moving this end
                    // again.
                    H.x1 = std::min(H.x2 - 1, hMinX[static_cast<size_t>(i)]);
                    H.flags |= 8;
                }
                if (!(H.flags & 4) && spans && V.x1 > H.x2 && hMaxX1[static_cast<size_t>(i)] != INT32_MIN) {
                    H.x2 = std::max(H.x1 + 1, hMaxX1[static_cast<size_t>(i)]);
                    H.flags |= 4;
                }
            }
        }
        for (int j : g.v) {
            FrameLine& V = v[static_cast<size_t>(j)];
            for (int i : g.h) {
                const FrameLine& H = h[static_cast<size_t>(i)];
                const bool spans = H.x1 <= V.x1 && H.x2 >= V.x2;
                if (!(V.flags & 2) && spans && H.y2 < V.y1 && vMinY2[static_cast<size_t>(j)] != INT32_MAX) {
                    V.y1 = std::min(V.y2 - 1, vMinY2[static_cast<size_t>(j)]);
                    V.flags |= 2;
                }
                if (!(V.flags & 1) && spans && H.y1 > V.y2 && vMaxY1[static_cast<size_t>(j)] != INT32_MIN) {
                    V.y2 = std::max(V.y1 + 1, vMaxY1[static_cast<size_t>(j)]);
                    V.flags |= 1;
                }
            }
        }
    }
    return 0;
}

HWR_NAMESPACE_END

// Rectangle and memory helpers of the frame extraction, the insertion of border lines, and the closing of
// open line ends against neighbouring lines and posts.
HWR_NAMESPACE_BEGIN

int myCheckIntersect(const int32_t a[4], const int32_t b[4]) {
    // Edges are inclusive, so rectangles that merely touch count as meeting: {0,0,10,10} and
    // {10,10,20,20} give 1. Both are expected with left <= right and top <= bottom.
    return a[0] <= b[2] && b[0] <= a[2] && a[1] <= b[3] && b[1] <= a[3] ? 1 : 0;
}

// Leaves `out` untouched when the rectangles do not meet, so callers must check the result before
// reading it. The common part may have zero width or height.
int myIntersectRect(const int32_t a[4], const int32_t b[4], int32_t out[4]) {
    if (!myCheckIntersect(a, b)) return 0;
    out[0] = std::max(a[0], b[0]), out[1] = std::max(a[1], b[1]);
    out[2] = std::min(a[2], b[2]), out[3] = std::min(a[3], b[3]);
    return 1;
}

void myUnionRect(const int32_t a[4], const int32_t b[4], int32_t out[4]) {
    // The result is built in a local array first, so `out` may be one of the inputs, as extentOf
    // relies on when it accumulates into the same box.
    const int32_t r[4] = {std::min(a[0], b[0]), std::min(a[1], b[1]), std::max(a[2], b[2]),
                          std::max(a[3], b[3])};
    std::copy(r, r + 4, out);
}

void* GlobalAlloc2(size_t size) {
    // The block is zeroed, and a size of 0 still asks for one byte, so a null result means
    // failure. The caller owns the block and releases it with free.
    return std::calloc(1, size == 0 ? 1 : size);
}

void* GlobalReAlloc2(void* block, size_t size) {
    // Asking for at least one byte avoids the unclear meaning of a zero size in realloc. On
    // failure the result is null and the old block remains valid, so the caller must not overwrite
    // its only pointer. Added bytes are not zeroed.
    return std::realloc(block, size == 0 ? 1 : size);
}

// Appends the chain of `b` to the chain of `a`. `chain` names the first line of a chain and `next`
// the following one, with a negative value at the end. For chains 0-1 and 2-3, a call with 1 and 3
// gives 0-1-2-3, all with chain 0.
void MarkLine(int a, int b, std::vector<LineChain>& chains) {
    const int ca = chains[static_cast<size_t>(a)].chain, cb = chains[static_cast<size_t>(b)].chain;
    // Linking two members of the same chain would close it into a ring, and the walks along `next`
    // would not end.
    if (ca == cb) return;
    int tail = ca;
    while (chains[static_cast<size_t>(tail)].next >= 0)
        tail = chains[static_cast<size_t>(tail)].next;
    chains[static_cast<size_t>(tail)].next = cb;
    for (int k = cb; k >= 0; k = chains[static_cast<size_t>(k)].next)
        chains[static_cast<size_t>(k)].chain = ca;
}

namespace {

FrameLine insertedLine(const AnalysisPage* page, const int32_t rect[4]) {
    FrameLine l{};
    l.x1 = rect[0], l.y1 = rect[1], l.x2 = rect[2], l.y2 = rect[3];
    // A positive weight matters because joinChains discards lines whose weight is zero or less.
    l.weight = 1;
    l.inserted = 1;
    l.stroke = page->strokeCount;
    return l;
}

// One direction of the lines: `lo`/`hi` along the line, `at`/`atHi` across it, and the flags of its
// start (left or top) and end (right or bottom).
struct Axis {
    bool horizontal;
    int32_t lo(const FrameLine& l) const { return horizontal ? l.x1 : l.y1; }
    int32_t hi(const FrameLine& l) const { return horizontal ? l.x2 : l.y2; }
    int32_t at(const FrameLine& l) const { return horizontal ? l.y1 : l.x1; }
    int32_t atHi(const FrameLine& l) const { return horizontal ? l.y2 : l.x2; }
    void setLo(FrameLine& l, int32_t v) const { (horizontal ? l.x1 : l.y1) = v; }
    void setHi(FrameLine& l, int32_t v) const { (horizontal ? l.x2 : l.y2) = v; }
    void setAt(FrameLine& l, int32_t a, int32_t b) const {
        (horizontal ? l.y1 : l.x1) = a;
        (horizontal ? l.y2 : l.x2) = b;
    }
    uint16_t startFlag() const { return horizontal ? 8 : 2; }
    uint16_t endFlag() const { return horizontal ? 4 : 1; }
};

// Closes the open ends of one direction's lines of a group: a line is linked with a collinear neighbour
// across a small gap, or reaches to the post (a line of the other direction) beside its end. Returns true
// when some lines were linked.
bool closeOpenEnds(FrameLines& lines, const FrameLines& posts, const std::vector<int>& own,
                   const std::vector<int>& others, Axis a, int32_t extent, int band, int reach,
                   std::vector<LineChain>& chains) {
    // `b` reads the posts. Since they run the other way, `b.at(p)` is a post's position along `a`,
    // comparable with `a.lo(L)`, while `b.lo(p)` and `b.hi(p)` tell whether the post extends to
    // the height of L.
    const Axis b{!a.horizontal};
    bool linked = false;
    auto meets = [&](const FrameLine& p, const FrameLine& l) {
        return b.lo(p) - reach <= a.atHi(l) && b.hi(p) + reach >= a.at(l);
    };
    auto link = [&](int i, int n) {
        MarkLine(i, n, chains);
        linked = true;
    };
    // The nearest post satisfying `side`, by its position: the largest (left of a point) or the smallest.
    auto post = [&](const FrameLine& l, auto side, bool largest) -> const FrameLine* {
        const FrameLine* best = nullptr;
        for (int j : others) {
            const FrameLine& p = posts[static_cast<size_t>(j)];
            if (!side(p) || !meets(p, l)) continue;
            if (best == nullptr || (largest ? b.at(p) > b.at(*best) : b.at(p) < b.at(*best))) best = &p;
        }
        return best;
    };
    for (int i : own) {
        FrameLine& L = lines[static_cast<size_t>(i)];
        // Only ends without their flag are worked on. Moving an end below does not set the flag,
        // so it still counts as open for later lines.
        if ((L.flags & a.startFlag()) && (L.flags & a.endFlag())) continue;
        auto inBand = [&](const FrameLine& n) {
            return a.at(n) >= a.at(L) - band && a.atHi(n) <= a.atHi(L) + band;
        };
        if (!(L.flags & a.startFlag())) {
            int n = -1;
            int64_t gap = 0;
            for (int k : own) {
                const FrameLine& N = lines[static_cast<size_t>(k)];
                if (k == i || !inBand(N) || a.hi(N) >= a.hi(L)) continue;
                const int64_t g = int64_t(a.lo(L)) - a.hi(N);
                // The gap is negative when the neighbour overlaps L, so the smallest value prefers
                // the deepest overlap over a mere near neighbour.
                if (n < 0 || g < gap) n = k, gap = g;
            }
            const FrameLine* N = n >= 0 ? &lines[static_cast<size_t>(n)] : nullptr;
            if (N != nullptr && gap < extent && !(N->flags & a.endFlag())) {
                // Two open ends facing each other are linked only if the gap is under a third of
                // the extent. With an extent of 900, a gap of 250 links and one of 300 does not,
                // in which case no post is tried either.
                if (3 * gap < extent) link(i, n);
            } else if (N == nullptr || gap < extent) {
                const FrameLine* P = post(
                    L, [&](const FrameLine& p) { return b.at(p) + reach < a.lo(L); }, true);
                const FrameLine* Q = post(
                    L, [&](const FrameLine& p) { return b.atHi(p) - reach > a.lo(L); }, false);
                const int64_t q = Q != nullptr ? b.at(*Q) : a.hi(L);
                if (P != nullptr && q - b.atHi(*P) > 0) {
                    // The share of the cell between the posts P and Q that L leaves uncovered.
                    // With posts at 100 and 300, a line from 150 to 290 gives (10 + 50) / 200 =
                    // 0.3 and is pulled to 100, while one from 250 to 290 gives 0.8 and stays
                    // open.
                    const double ratio = static_cast<double>(std::max<int64_t>(0, q - a.hi(L)) +
                                                             std::max<int64_t>(0, a.lo(L) - b.at(*P))) /
                                         static_cast<double>(q - b.atHi(*P));
                    if (ratio < 0.7) {
                        // If the neighbour already reaches the post, linking bridges the cell;
                        // otherwise L alone is extended to the post.
                        if (N != nullptr && a.hi(*N) >= b.at(*P) - reach)
                            link(i, n);
                        else
                            a.setLo(L, b.atHi(*P));
                    }
                }
            }
        }
        if (!(L.flags & a.endFlag())) {
            int n = -1;
            int64_t gap = 0;
            for (int k : own) {
                const FrameLine& N = lines[static_cast<size_t>(k)];
                if (k == i || !inBand(N) || a.lo(N) <= a.lo(L)) continue;
                const int64_t g = int64_t(a.lo(N)) - a.hi(L);
                if (n < 0 || g < gap) n = k, gap = g;
            }
            const FrameLine* N = n >= 0 ? &lines[static_cast<size_t>(n)] : nullptr;
            // A neighbour whose facing end is open links from that end.
            if (N == nullptr || (gap < extent && (N->flags & a.startFlag()))) {
                const FrameLine* Q = post(
                    L, [&](const FrameLine& p) { return b.atHi(p) - reach > a.hi(L); }, false);
                const FrameLine* P = post(
                    L, [&](const FrameLine& p) { return b.at(p) + reach < a.hi(L); }, true);
                // Without a post before the end, the line's own start serves as the cell's near
                // side, so only the stretch up to Q counts as uncovered.
                const int64_t p = P != nullptr ? b.atHi(*P) : a.lo(L);
                if (Q != nullptr && b.at(*Q) - p > 0) {
                    const double ratio = static_cast<double>(std::max<int64_t>(0, b.at(*Q) - a.hi(L)) +
                                                             std::max<int64_t>(0, a.lo(L) - p)) /
                                         static_cast<double>(b.at(*Q) - p);
                    if (ratio < 0.7) {
                        if (N != nullptr && a.lo(*N) <= b.atHi(*Q) + reach)
                            link(i, n);
                        else
                            a.setHi(L, b.at(*Q));
                    }
                }
            }
        }
    }
    return linked;
}

// Joins every chain into its first line and rebuilds the list from the lines that remain, leaving out a
// line that lies inside another within the band.
void joinChains(FrameLines& lines, std::vector<LineChain>& chains, Axis a, int band) {
    for (size_t i = 0; i < lines.size(); ++i) {
        // Only the first line of a chain with at least two members is processed, so each chain is
        // joined once.
        if (chains[i].chain != static_cast<int>(i) || chains[i].next < 0) continue;
        FrameLine& head = lines[i];
        int32_t lo = a.lo(head), hi = a.hi(head), at = a.at(head), atHi = a.atHi(head);
        uint16_t start = head.flags & a.startFlag(), end = head.flags & a.endFlag();
        for (int k = chains[i].next; k >= 0; k = chains[static_cast<size_t>(k)].next) {
            FrameLine& o = lines[static_cast<size_t>(k)];
            // The flag travels with the end: whichever piece supplies the outermost end also
            // decides whether that end counts as met. Flags at the inner ends vanish with the
            // join.
            if (a.lo(o) < lo) lo = a.lo(o), start = o.flags & a.startFlag();
            if (a.hi(o) > hi) hi = a.hi(o), end = o.flags & a.endFlag();
            at = std::min(at, a.at(o)), atHi = std::max(atHi, a.atHi(o));
            head.weight = std::max(head.weight, o.weight);
            // Zero weight marks the piece as absorbed, and the rebuild below skips it.
            o.weight = 0;
        }
        if (at != atHi) at = atHi = static_cast<int32_t>((int64_t(at) + atHi) / 2);
        a.setLo(head, lo), a.setHi(head, hi), a.setAt(head, at, atHi);
        head.flags = static_cast<uint16_t>((head.flags & ~(a.startFlag() | a.endFlag())) | start | end);
    }
    FrameLines kept;
    for (const FrameLine& c : lines) {
        if (c.weight <= 0) continue;
        auto near = [&](const FrameLine& k) { return std::abs(int64_t(a.at(c)) - a.at(k)) <= band; };
        bool inside = false;
        int replaced = -1;
        for (size_t k = 0; k < kept.size() && !inside; ++k) {
            if (!near(kept[k])) continue;
            if (a.lo(kept[k]) <= a.lo(c) && a.hi(c) <= a.hi(kept[k]))
                inside = true;
            else if (a.lo(c) <= a.lo(kept[k]) && a.hi(kept[k]) <= a.hi(c) && replaced < 0)
                replaced = static_cast<int>(k);
        }
        if (inside) continue;
        // A line that covers a kept one takes its slot, which can disturb the order by position,
        // hence the sort at the end.
        if (replaced >= 0)
            kept[static_cast<size_t>(replaced)] = c;
        else
            kept.push_back(c);
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [&](const FrameLine& x, const FrameLine& y) { return a.at(x) < a.at(y); });
    lines = std::move(kept);
}

}  // namespace

// Inserts before the first line whose bottom edge is not above that of `rect`. The returned index
// lets the caller shift the indices it holds, since lines from there on move up by one.
int InsertHorLine(const AnalysisPage* page, FrameLines& h, const int32_t rect[4]) {
    size_t at = 0;
    while (at < h.size() && h[at].y2 < rect[3])
        ++at;
    h.insert(h.begin() + static_cast<std::ptrdiff_t>(at), insertedLine(page, rect));
    return static_cast<int>(at);
}

int InsertVerLine(const AnalysisPage* page, FrameLines& v, const int32_t rect[4]) {
    size_t at = 0;
    while (at < v.size() && v[at].x2 < rect[2])
        ++at;
    v.insert(v.begin() + static_cast<std::ptrdiff_t>(at), insertedLine(page, rect));
    return static_cast<int>(at);
}

int16_t FillOpenLine(const AnalysisPage* page, FrameLines& h, FrameLines& v, const LineGroupList& groups,
                     int u) {
    const int band = 10 * u, reach = 5 * u;
    // The ink box has inclusive edges, hence the added 1: ink from 0 to 99 is 100 wide.
    const int32_t W = page->ink[2] - page->ink[0] + 1, H = page->ink[3] - page->ink[1] + 1;
    auto freshChains = [](size_t n) {
        std::vector<LineChain> c(n);
        for (size_t i = 0; i < n; ++i)
            c[i] = LineChain{static_cast<int>(i), -1};
        return c;
    };
    std::vector<LineChain> hChains = freshChains(h.size()), vChains = freshChains(v.size());
    bool hLinked = false, vLinked = false;
    for (const LineGroup& g : groups) {
        // Small groups give too little structure to judge a gap by, so at least two lines of each
        // direction and five in total are needed.
        if (g.h.size() + g.v.size() < 5 || g.h.size() < 2 || g.v.size() < 2) continue;
        hLinked |= closeOpenEnds(h, v, g.h, g.v, Axis{true}, W, band, reach, hChains);
        // Runs after the horizontal pass on purpose or not, it sees the horizontal ends just
        // moved, because `meets` reads the extent of the posts.
        vLinked |= closeOpenEnds(v, h, g.v, g.h, Axis{false}, H, band, reach, vChains);
    }
    // Joining waits until all groups are done, because it renumbers the lines while the group
    // indices still refer to the old order. Ends that were only moved need no rebuild.
    if (hLinked) joinChains(h, hChains, Axis{true}, band);
    if (vLinked) joinChains(v, vChains, Axis{false}, band);
    return 0;
}

int16_t myOpenFormDetect(const AnalysisPage* page, FrameLines& h, FrameLines& v, LineGroupList& groups,
                         int u) {
    const int32_t far = 40 * u, thick = 20 * u;
    for (size_t gi = 0; gi < groups.size(); ++gi) {
        LineGroup& g = groups[gi];
        if (g.h.size() + g.v.size() < 3 || g.h.empty() || g.v.empty()) continue;
        int32_t gx0 = INT32_MAX, gy0 = INT32_MAX, gx1 = INT32_MIN, gy1 = INT32_MIN;
        int32_t vx0 = INT32_MAX, vx1 = INT32_MIN, hy0 = INT32_MAX, hy1 = INT32_MIN;
        for (int i : g.h) {
            const FrameLine& l = h[static_cast<size_t>(i)];
            gx0 = std::min(gx0, l.x1), gx1 = std::max(gx1, l.x2), gy0 = std::min(gy0, l.y1),
            gy1 = std::max(gy1, l.y2);
            hy0 = std::min(hy0, l.y1), hy1 = std::max(hy1, l.y2);
        }
        for (int j : g.v) {
            const FrameLine& l = v[static_cast<size_t>(j)];
            gx0 = std::min(gx0, l.x1), gx1 = std::max(gx1, l.x2), gy0 = std::min(gy0, l.y1),
            gy1 = std::max(gy1, l.y2);
            vx0 = std::min(vx0, l.x1), vx1 = std::max(vx1, l.x2);
        }
        // The frame's side is the outermost vertical line when the horizontal ends overshoot it by
        // at most `far`, else the outermost end itself. With u = 2 and lines starting at 100, a
        // vertical line at 150 makes `left` 150, but one at 200 leaves it at 100.
        const int32_t left = vx0 - gx0 <= far ? vx0 : gx0, right = gx1 - vx1 <= far ? vx1 : gx1;
        const int32_t top = hy0 - gy0 <= far ? hy0 : gy0, bottom = gy1 - hy1 <= far ? hy1 : gy1;
        // The outer lines reach across the frame; inner lines close their open ends on it.
        auto stretch = [](FrameLines& lines, const std::vector<int>& own, Axis a, int32_t from, int32_t to,
                          int32_t edgeLo, int32_t edgeHi) {
            int first = own.front(), last = own.front();
            for (int k : own) {
                const FrameLine& l = lines[static_cast<size_t>(k)];
                if (a.at(l) < a.at(lines[static_cast<size_t>(first)])) first = k;
                if (a.atHi(l) > a.atHi(lines[static_cast<size_t>(last)])) last = k;
            }
            for (int k : own) {
                FrameLine& l = lines[static_cast<size_t>(k)];
                // The outermost line replaces both its ends, met or not, only if it lies within 9
                // units of a frame side. Other lines keep the ends that were met.
                const bool edge = std::abs(a.at(l) - edgeLo) <= 9 || std::abs(a.at(l) - edgeHi) <= 9;
                if ((k == first || k == last) && edge) {
                    a.setLo(l, from), a.setHi(l, to);
                    continue;
                }
                if (!(l.flags & a.startFlag())) a.setLo(l, from);
                if (!(l.flags & a.endFlag())) a.setHi(l, to);
            }
        };
        stretch(h, g.h, Axis{true}, left, right, top, bottom);
        stretch(v, g.v, Axis{false}, top, bottom, left, right);
        // Borders the form was drawn without.
        auto anyH = [&](auto test) {
            return std::any_of(g.h.begin(), g.h.end(),
                               [&](int i) { return test(h[static_cast<size_t>(i)]); });
        };
        auto anyV = [&](auto test) {
            return std::any_of(g.v.begin(), g.v.end(),
                               [&](int j) { return test(v[static_cast<size_t>(j)]); });
        };
        // A border is added when a horizontal line is open on this side and no vertical line
        // stands near it. `stretch` moves ends but leaves the flags alone, so they still tell
        // which ends met nothing. All four decisions are made before the first insertion, so one
        // added border cannot influence another.
        const bool addLeft = anyH([&](const FrameLine& l) { return !(l.flags & 8) && l.x1 - left <= far; }) &&
                             !anyV([&](const FrameLine& l) { return l.x1 - left <= far; });
        const bool addRight =
            anyH([&](const FrameLine& l) { return !(l.flags & 4) && right - l.x2 <= far; }) &&
            !anyV([&](const FrameLine& l) { return right - l.x2 <= far; });
        const bool addTop = anyV([&](const FrameLine& l) { return !(l.flags & 2) && l.y1 - top <= far; }) &&
                            !anyH([&](const FrameLine& l) { return l.y1 - top <= far; });
        const bool addBottom =
            anyV([&](const FrameLine& l) { return !(l.flags & 1) && bottom - l.y2 <= far; }) &&
            !anyH([&](const FrameLine& l) { return bottom - l.y2 <= far; });
        auto addLine = [&](bool horizontal, const int32_t rect[4]) {
            const int at = horizontal ? InsertHorLine(page, h, rect) : InsertVerLine(page, v, rect);
            // The insertion moves later lines up, so the indices of all groups are shifted before
            // the new one is stored. Inserting at 2 turns {1, 2, 4} into {1, 3, 5}, and then 2 is
            // appended, so this group's indices may no longer be ascending.
            for (LineGroup& other : groups)
                for (int& k : horizontal ? other.h : other.v)
                    if (k >= at) ++k;
            (horizontal ? g.h : g.v).push_back(at);
        };
        if (addLeft) {
            // The added border lies inside the frame: with u = 2 and `left` at 100 it covers 100
            // to 140.
            const int32_t r[4] = {left, top, left + thick, bottom};
            addLine(false, r);
        }
        if (addRight) {
            const int32_t r[4] = {right - thick, top, right, bottom};
            addLine(false, r);
        }
        if (addTop) {
            const int32_t r[4] = {left, top, right, top + thick};
            addLine(true, r);
        }
        if (addBottom) {
            const int32_t r[4] = {left, bottom - thick, right, bottom};
            addLine(true, r);
        }
    }
    return 0;
}

HWR_NAMESPACE_END
