// Joining of broken frame lines and their grouping into frame groups of lines that meet.
#include <algorithm>
#include <climits>
#include <numeric>

#include "docanalysis/frame_lines.h"

HWR_NAMESPACE_BEGIN

namespace {

// Joins the pieces of one direction; `across` reads a line's position across it, `along` its extent.
bool joinPieces(FrameLines& lines, int band, int gap, bool horizontal, std::vector<int>& label) {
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
            if (lo(b) > hi(a) + band) break;
            if (hi(b) < lo(a) - band) continue;
            if (from(b) - to(a) > gap || from(a) - to(b) > gap) continue;
            const int small = std::min(label[static_cast<size_t>(i)], label[static_cast<size_t>(j)]);
            const int large = std::max(label[static_cast<size_t>(i)], label[static_cast<size_t>(j)]);
            for (int& l : label)
                if (l == large) l = small;
            FrameLine& r = lines[static_cast<size_t>(small)];
            for (const FrameLine* o : {&a, &b}) {
                r.x1 = std::min(r.x1, o->x1), r.y1 = std::min(r.y1, o->y1);
                r.x2 = std::max(r.x2, o->x2), r.y2 = std::max(r.y2, o->y2);
                r.weight = std::max(r.weight, o->weight);
            }
            if (horizontal && r.y1 != r.y2) r.y1 = r.y2 = (r.y1 + r.y2) / 2;
            if (!horizontal && r.x1 != r.x2) r.x1 = r.x2 = (r.x1 + r.x2) / 2;
            joined = true;
        }
    return joined;
}

}  // namespace

void SortLine(FrameLines& h, FrameLines& v) {
    std::stable_sort(h.begin(), h.end(), [](const FrameLine& a, const FrameLine& b) { return a.y1 < b.y1; });
    std::stable_sort(v.begin(), v.end(), [](const FrameLine& a, const FrameLine& b) { return a.x1 < b.x1; });
}

int16_t ConnectBrokenLine(FrameLines& h, FrameLines& v, int u, bool far) {
    const int band = 10 * u + 30, gap = far ? 80 * u : 10 * u;
    for (FrameLines* list : {&h, &v}) {
        std::vector<int> label;
        if (!joinPieces(*list, band, gap, list == &h, label)) continue;
        FrameLines kept;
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

int findRoot(std::vector<int>& label, int i) {
    while (label[static_cast<size_t>(i)] != i)
        i = label[static_cast<size_t>(i)];
    return i;
}
void joinLabels(std::vector<int>& label, int a, int b) {
    const int ra = findRoot(label, a), rb = findRoot(label, b);
    if (ra != rb) label[static_cast<size_t>(std::max(ra, rb))] = std::min(ra, rb);
}

struct Extent {
    int32_t l, t, r, b;
};
Extent extentOf(const FrameLines& h, const FrameLines& v, const LineGroup& g) {
    Extent e{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int i : g.h) {
        const FrameLine& l = h[static_cast<size_t>(i)];
        e.l = std::min(e.l, l.x1), e.t = std::min(e.t, l.y1), e.r = std::max(e.r, l.x2),
        e.b = std::max(e.b, l.y2);
    }
    for (int i : g.v) {
        const FrameLine& l = v[static_cast<size_t>(i)];
        e.l = std::min(e.l, l.x1), e.t = std::min(e.t, l.y1), e.r = std::max(e.r, l.x2),
        e.b = std::max(e.b, l.y2);
    }
    return e;
}

}  // namespace

int16_t myPreSetupLineGroup(FrameLines& h, FrameLines& v, LineGroupList& groups, bool second, int u) {
    const int t = second ? 26 * u : 10 * u;
    const int nh = static_cast<int>(h.size()), nv = static_cast<int>(v.size());
    std::vector<int> label(static_cast<size_t>(nh + nv));
    std::iota(label.begin(), label.end(), 0);
    std::vector<bool> vMet(static_cast<size_t>(nv), false);
    std::vector<int32_t> hMinX(static_cast<size_t>(nh), INT32_MAX),
        hMaxX1(static_cast<size_t>(nh), INT32_MIN);
    std::vector<int32_t> vMinY2(static_cast<size_t>(nv), INT32_MAX),
        vMaxY1(static_cast<size_t>(nv), INT32_MIN);
    for (int i = 0; i < nh; ++i)
        for (int j = 0; j < nv; ++j) {
            FrameLine& H = h[static_cast<size_t>(i)];
            FrameLine& V = v[static_cast<size_t>(j)];
            const int tt = t + ((i == nh - 1 || j == nv - 1) ? t / 2 : 0);
            if (!(V.x1 >= H.x1 - tt && V.x1 <= H.x2 + tt && V.y2 >= H.y1 - tt && V.y1 <= H.y2 + tt)) continue;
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
    std::vector<int> groupOfRoot(static_cast<size_t>(nh + nv), -1);
    for (int i = 0; i < nh; ++i) {
        const int r = findRoot(label, i);
        if (groupOfRoot[static_cast<size_t>(r)] < 0) {
            groupOfRoot[static_cast<size_t>(r)] = static_cast<int>(groups.size());
            groups.emplace_back();
        }
        groups[static_cast<size_t>(groupOfRoot[static_cast<size_t>(r)])].h.push_back(i);
    }
    for (int j = 0; j < nv; ++j) {
        const int r = findRoot(label, nh + j);
        if (!vMet[static_cast<size_t>(j)] || groupOfRoot[static_cast<size_t>(r)] < 0) {
            groups.push_back(LineGroup{{}, {j}});
            continue;
        }
        groups[static_cast<size_t>(groupOfRoot[static_cast<size_t>(r)])].v.push_back(j);
    }
    if (!second) {
        // Groups whose boxes overlap enough become one.
        bool joined = true;
        while (joined) {
            joined = false;
            for (size_t a = 0; a < groups.size() && !joined; ++a)
                for (size_t b = a + 1; b < groups.size() && !joined; ++b) {
                    const Extent ea = extentOf(h, v, groups[a]), eb = extentOf(h, v, groups[b]);
                    const int64_t ow = std::min(ea.r, eb.r) - std::max(ea.l, eb.l);
                    const int64_t oh = std::min(ea.b, eb.b) - std::max(ea.t, eb.t);
                    if (ow < 0 || oh < 0) continue;
                    const int64_t areaA = int64_t(ea.r - ea.l) * (ea.b - ea.t),
                                  areaB = int64_t(eb.r - eb.l) * (eb.b - eb.t);
                    const bool single = groups[a].h.size() + groups[a].v.size() == 1 ||
                                        groups[b].h.size() + groups[b].v.size() == 1;
                    if (!single && ow * oh <= 0.2 * std::min(areaA, areaB)) continue;
                    groups[a].h.insert(groups[a].h.end(), groups[b].h.begin(), groups[b].h.end());
                    groups[a].v.insert(groups[a].v.end(), groups[b].v.begin(), groups[b].v.end());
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
