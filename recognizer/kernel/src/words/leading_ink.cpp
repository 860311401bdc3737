// The lead-in of a letter: the connecting stroke a writer draws into the first letter (or from the
// previous letter), found by the cut rules applied to the first turn only, and its removal from a list.
#include <hwrfeature/geometry.h>
#include <hwrfeature/raw_input.h>

#include <algorithm>
#include <cstdlib>

#include "cursive.h"

HWR_NAMESPACE_BEGIN
namespace {

int axis_bits(int d, int prevQ) {
    const int q = quadrant(d);
    if ((q & 0x40) && (prevQ & q & 0xF) && !(prevQ & 0x40)) return prevQ;
    return q;
}

}  // namespace

int GetLeadingIndex(WordSegParam& param, const point_type* points) {
    int n = 0, total = 0;
    const PointInfo* S = GetPointInfoAry(param, points, 0, &n, &total);
    for (int k = 0; k <= SearchPattern[0]; ++k)
        SearchPattern[SearchPattern[0] + 1 + k] = 0;
    if (n < 2) return -1;
    auto pt = [&](int step) { return step < 0 ? points[0] : points[S[step].point]; };
    auto fwd = [&](int from, int16_t* pattern) { return PatternSearch(S, n, from, 1, pattern); };
    auto back = [&](int from, int16_t* pattern) { return PatternSearch(S, n, from, 0, pattern); };

    int prevDir = S[0].dir, prevQ = quadrant(prevDir), prevPrevDir = -1, lastStep = 0;
    for (int i = 1; i < n; ++i) {
        const int d = S[i].dir;
        const bool considered =
            S[i].len >= 3 || dif_dir(d, prevDir) < 10 || (i + 1 < n && dif_dir(S[i + 1].dir, d) < 10);
        if (!considered) continue;
        const int q = axis_bits(d, prevQ), D = dif_dir(prevDir, d);
        int cut = -1;
        if ((prevQ & 1) && (q & 4)) {
            cut = i - 1;
        } else if (prevQ == 1 && (q & 8) && D > 11) {
            cut = i - 1;
        } else if (prevQ == 1 && (q & 2)) {
            const int e = fwd(i, Pattern2_23);
            if (e >= 0 && S[e].dir > 39) cut = i - 1;
        } else if (prevQ == 1 && (q & 8)) {
            const int j = fwd(i, Pattern1_4);
            if (j >= 1) {
                for (int k = i + 1; k <= j; ++k)
                    if (dif_dir(S[k].dir, prevDir) > 11) return S[i - 1].point;
                int v = -1;
                for (int k = 0; k <= i - 1; ++k)
                    if (S[k].dir > 15) v = k;
                const point_type a = pt(v + 1), b = pt(i - 1), c = pt(j);
                if (dif_dir(dir_64(a.x, a.y, b.x, b.y), dir_64(b.x, b.y, c.x, c.y)) >= 12) cut = i - 1;
            }
        }
        if (cut < 0 && prevQ == 8 && (q == 1 || q == 2) && D > 11 && back(lastStep, Pattern2_41) >= 0) {
            const int e = fwd(i, q == 2 ? Pattern2_23 : Pattern3_123);
            if (e >= 0 && pt(e).x < pt(i - 1).x) cut = i - 1;
        }
        if (cut >= 0) return S[cut].point;
        if (d >= 17 && d <= 47) return -1;
        const point_type p0 = points[0], pi = pt(i - 1);
        const bool bottomTurn =
            i > 1 && prevQ == 8 && (q & 1) && !((prevDir == 48 || prevDir == 49) && d >= prevDir - 32) &&
            !(d == 16 && i + 1 < n && quadrant(S[i + 1].dir) == 2) && S[i - 1].point != 0 &&
            4 * std::abs(p0.x - pi.x + 1) < 10 * std::abs(p0.y - pi.y + 1);
        const bool loopTurn = (prevQ & 4) && (q & 1) && (prevDir < 40 || d < prevDir - 32) &&
                              (prevDir != 32 || prevPrevDir < 40 || d < prevPrevDir - 32) &&
                              !(prevDir == 32 && d == 16 && back(i - 1, Pattern1_3) >= 1);
        const bool sharpUp = ((prevQ & 2) || prevDir == 16) && (q & 1) && D >= 10;
        if (bottomTurn || loopTurn || sharpUp) return -1;
        prevPrevDir = prevDir;
        prevDir = d;
        prevQ = q;
        lastStep = i;
    }
    return -1;
}

int GetDelLeadingInk(WordSegParam& param, point_type* points) {
    const int r = GetLeadingIndex(param, points);
    if (r > 0) {
        int k = r;
        int w = 0;
        for (; k < kWorkPointCapacity; ++k) {
            points[w++] = points[k];
            if (points[k].x == -1 && points[k].y == 0) break;
        }
    }
    return r;
}

int GetVerLineBegX(WordSegParam& param, int stroke, int piece) {
    if (stroke < 0 || stroke >= kWordStrokes) return 0;
    FeatureWork& f = engine(param).f;
    const StrokeCutInfo& cut = param.strokeCuts[stroke];
    get_box_pointer(f, static_cast<int16_t>(stroke), 1);
    const int F = f.charStartPoint, span = f.charEndPoint - F;
    const int from = piece <= 0 ? 0 : cut.cutPoint[std::min(piece, kMaxCuts) - 1];
    int to = piece < cut.cutCount ? cut.cutPoint[piece] : std::min(span - 1, 998);
    to = std::min(to, kRawPointCapacity - 1 - F);
    point_type* list = f.workPoints;
    int n = 0, top = -1;
    for (int k = from; k <= to && n < kWorkPointCapacity - 1; ++k) {
        const point_type p = f.rawPoints[F + k];
        if (p.x == -1) break;
        if (p.y >= 0 && (top < 0 || p.y < list[top].y)) top = n;
        list[n++] = p;
    }
    list[n] = {-1, 0};
    const int r = GetLeadingIndex(param, list);
    if (r > 0 && r < n) return list[r].x;
    return top >= 0 ? list[top].x : 0;
}

HWR_NAMESPACE_END
