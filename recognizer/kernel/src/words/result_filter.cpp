// The result filter: after a block was recognised, letters whose shape the block's ink cannot have are
// taken out of its candidate list. The counted cuts and turns of each stroke of the block and its straight
// (and descending) pieces are held against per-letter rules for runs of one stroke, and for the letters
// often written with two strokes (f, i, j, t, x, 4, 5, 7, A, B, E, H, I, J, K) against rules for two.
#include <hwrfeature/geometry.h>

#include <algorithm>
#include <cstdlib>

#include "cursive.h"
#include "result_filter.h"

HWR_NAMESPACE_BEGIN
namespace {

constexpr int kMaxEvents = 30;
constexpr int kKindCounters = 10;
constexpr int kTypeCounters = 20;

}  // namespace

// clang-format off
const int16_t Model_b[28][10] = {
    {7, 1, 52}, {7, 2, 52, 59}, {7, 2, 52, 3}, {7, 3, 52, 3, 59}, {7, 3, 52, 59, 3}, {7, 3, 52, 59, 61},
    {7, 3, 52, 59, 53}, {7, 3, 4, 52, 59}, {7, 3, 1, 59, 1}, {7, 3, 1, 59, 53}, {7, 4, 4, 52, 59, 53},
    {7, 4, 52, 59, 52, 2}, {7, 4, 52, 59, 52, 3}, {7, 4, 52, 59, 52, 61}, {7, 4, 52, 59, 61, 52},
    {7, 4, 52, 3, 59, 61}, {7, 4, 52, 3, 59, 53}, {7, 5, 52, 3, 59, 53, 61}, {4, 4, 4, 52, 59, 61},
    {4, 4, 4, 52, 3, 59}, {4, 5, 4, 52, 59, 52, 3}, {4, 5, 4, 52, 59, 52, 61}, {2, 3, 52, 59, 59},
    {2, 4, 52, 59, 61, 59}, {2, 4, 52, 59, 53, 59}, {2, 5, 52, 59, 52, 3, 59}, {2, 5, 4, 52, 59, 53, 59},
    {0},
};
const int16_t Model_g[19][10] = {
    {7, 2, 52, 58}, {7, 2, 1, 58}, {7, 3, 52, 60, 51}, {7, 3, 52, 60, 58}, {7, 3, 52, 57, 58},
    {7, 4, 52, 60, 51, 58}, {7, 4, 52, 60, 58, 0}, {7, 5, 52, 60, 51, 13, 58}, {7, 6, 62, 12, 52, 60, 51, 58},
    {7, 6, 9, 4, 52, 60, 51, 58}, {7, 7, 9, 12, 52, 60, 51, 13, 58}, {4, 3, 52, 60, 51}, {4, 3, 60, 51, 58},
    {4, 4, 3, 59, 51, 58}, {4, 4, 59, 51, 13, 58}, {4, 5, 3, 59, 51, 13, 58}, {2, 6, 1, 60, 51, 13, 58, 5},
    {2, 7, 3, 59, 51, 13, 58, 5, 9},
    {0},
};
// clang-format on

namespace {

bool element_fits(int element, int code) {
    switch (element) {
        case 50:
            return code == 7 || code == 8;
        case 51:
            return code == 7 || code == 8 || code == 9 || code == 13;
        case 52:
            return code == 7 || code == 8 || code == 10;
        case 53:
            return code >= 7 && code <= 10;
        case 54:
            return code == 1 || code == 7 || code == 8 || code == 10;
        case 55:
            return code == 7 || code == 10;
        case 56:
            return code == 8 || code == 9;
        case 57:
            return code == 8 || code == 9 || code == 13;
        case 58:
            return code == 2 || code == 11;
        case 59:
            return code == 2 || code == 4;
        case 60:
            return code >= 2 && code <= 4;
        case 61:
            return code == 0 || code == 1;
        case 62:
            return code == 0 || code == 9;
        default:
            return code == element;
    }
}

int table_length(const int16_t (*table)[10]) {
    int n = 0;
    while (table[n][0] != 0)
        ++n;
    return n;
}

int first_match(const TurnEntry* events, int n, int mask, const int16_t (*table)[10]) {
    for (int i = 0; table[i][0] != 0; ++i)
        if (isTypeSeqMatch(events, n, mask, table[i])) return i;
    return -1;
}

// The facts of one stroke of the run that the rules read.
struct StrokeView {
    const int16_t* k;  // cut kinds
    const int16_t* t;  // turn types
    const TurnEntry* E;
    int n;
    const LinePiece* L;
    int nl;
    LinePiece D[kMaxLinePieces];
    int m;
    int stroke, p0, pieces;
    bool atEnd;
    int hPrev, kNext;

    int e(int i) const { return i >= 0 && i < n ? E[i].type : -1; }
    int last() const { return e(n - 1); }
    int w() const { return k[2] + t[2] + k[4] + t[4]; }
    // Index of the first event of either type, -1 when none.
    int first_event(int a, int b) const {
        for (int i = 0; i < n; ++i)
            if (E[i].type == a || E[i].type == b) return i;
        return -1;
    }
    // The line piece that covers unmerged piece number i (an empty one past the end).
    const LinePiece& piece_at(int i) const {
        static const LinePiece kNone{};
        for (int j = 0; j < nl; ++j)
            if (L[j].firstPiece <= i && i <= L[j].lastPiece) return L[j];
        return kNone;
    }
};

StrokeView make_view(WordSegParam& param, const FilterStroke& s) {
    StrokeView v{};
    v.k = s.kinds;
    v.t = s.types;
    v.E = s.events;
    v.n = s.eventCount;
    v.L = s.pieces;
    v.nl = s.pieceCount;
    v.m = GetTD_Segment(s.pieces, s.pieceCount, v.D);
    v.stroke = s.summary.stroke;
    const CursiveSegment& first = param.segments[s.first];
    const CursiveSegment& lastSeg = param.segments[s.first + s.count - 1];
    v.p0 = first.piece;
    v.pieces = s.count;
    const StrokeCutInfo& cut = param.strokeCuts[v.stroke];
    v.atEnd = lastSeg.piece >= cut.cutCount;
    v.hPrev = v.p0 <= 0 ? -1 : cut.cutKind[std::min(v.p0, kMaxCuts) - 1];
    v.kNext = v.atEnd ? -1 : cut.cutKind[std::min<int>(lastSeg.piece, kMaxCuts - 1)];
    return v;
}

// The rule "the first event of type 1 or 3 is E0, or E1 after an E0 above 5".
bool early_turn_back(const StrokeView& v) {
    if (v.k[1] + v.k[3] <= 0) return false;
    const int i = v.first_event(1, 3);
    return i == 0 || (i == 1 && v.e(0) > 5);
}

// The m rule on the gap between the first two descending pieces; `limit` 9 for m, 14 for n.
bool gap_between_strokes(const StrokeView& v, int limit) {
    const LinePiece &D0 = v.D[0], &D1 = v.D[1];
    if (D1.firstPiece - D0.lastPiece != 3) return false;
    const int j = D0.lastPiece + 1;
    const int code = v.e(j);
    if (code == 5) return false;
    const LinePiece& mid = v.piece_at(j);
    return code != 0 || length(mid.endX, mid.endY, D1.startX, D1.startY) > limit;
}

const LinePiece kNoPiece{};

// The rules of a run of one stroke read as one letter: what the stroke's descending pieces (D0 to D3), its
// first line pieces (L0, L1), its events (E0 to E2, the last) and its cut kinds and turn types (k, t) say of
// each letter. Each rule answers 1 when the stroke cannot be the letter (the candidate is illegal) and 0
// when it may be.
struct OneStroke {
    WordSegParam& param;
    const StrokeView& v;
    int first;
    uint16_t code;
    int s;
    int blockH;
    const LinePiece &D0 = v.D[0], &D1 = v.D[1], &D2 = v.D[2], &D3 = v.D[3];
    const LinePiece& L0 = v.nl > 0 ? v.L[0] : kNoPiece;
    const LinePiece& L1 = v.nl > 1 ? v.L[1] : kNoPiece;
    int m = v.m, n = v.n, E0 = v.e(0), E1 = v.e(1), E2 = v.e(2), last = v.last(), w = v.w();
    const int16_t *k = v.k, *t = v.t;
    bool lastIs24 = last == 2 || last == 4;

    bool back(int point, int type) const {
        return isBackSearchPatternExist(param, v.stroke, v.p0, v.pieces, point, -1, type) != 0;
    }
    int point_of(int i) const { return i >= 0 && i < n ? v.E[i].point : 0; }

    // C and c.
    int rule_c() const {
        if (m == 2) {
            if (D0.endX >= D1.startX && D0.endY < D1.endY - D1.rise / 3) return 0;
            if (E0 != 4) return 1;
            return D0.startX >= D0.endX ? 1 : 0;
        }
        if (m != 1 || t[11] >= 1) return 1;
        if (v.p0 == 0 && L0.dir >= 0 && L0.dir <= 15 && L0.rise > 15 && L0.startX < D0.left) return 1;
        if (n >= 2 && (E0 == 3 || E0 == 10) && E1 == 13) return 1;
        const int i = v.first_event(2, 4);
        if (i >= 0) return back(point_of(i), 0) ? 1 : 0;
        return 0;
    }

    // K and k.
    int rule_k() const {
        if (m == 4) {
            if (!(E0 == 4 && D3.startX < D2.startX && D2.startY < D3.startY)) return 1;
            return 5 * D2.rise >= 10 * (D2.startY - D1.startY) ? 1 : 0;
        }
        if (m == 3) {
            if (E0 == 4 && 5 * D2.rise < 10 * (D2.startY - D1.startY)) return 0;
            if (D1.startY < D2.startY && 5 * D1.rise < 10 * (D1.startY - D0.startY)) return 0;
            return 1;
        }
        if (m == 2) return 5 * D1.rise >= 10 * (D1.startY - D0.startY) ? 1 : 0;
        return 1;
    }

    // P and p.
    int rule_p() const {
        if (m == 3) {
            if (E0 == 4 && 3 * D2.rise < 10 * (D1.endY - D2.endY)) return 0;
            if (3 * D1.rise < 10 * (D0.endY - D1.endY) && n == D2.lastPiece && D2.startX < D1.startX)
                return D1.startY >= D2.startY ? 1 : 0;
            return 1;
        }
        if (m == 2) return D1.rise >= 4 * (D0.endY - D1.endY) ? 1 : 0;
        return 1;
    }

    // a.
    int rule_a() const {
        if (v.kNext == 5) return 1;
        if (m == 1 && n >= 2) {
            const int i = v.first_event(2, 4);
            if (i < 0) return 1;
            if (back(point_of(i), 0)) return 0;
        }
        const bool high = 10 * (D0.top - D1.startY) < 7 * (D0.bottom - D0.top) + 7;
        if (m == 3 && D0.endY < D1.endY - D1.rise / 3 && high) return 0;
        if (m == 2 && high && w <= 2) {
            if (w == 2 && !(v.atEnd && lastIs24)) return 1;
            return 5 * D1.rise < D0.rise ? 1 : 0;
        }
        return 1;
    }

    // b.
    int rule_b() const {
        if (s != 31425) return 0;
        if (m == 2 && (E0 != 4 || D0.lastPiece != 0) && 10 * D0.rise < 12 * D1.rise) return 1;
        return isModelMatch(v.E, n, v.p0 == 0, v.atEnd, Model_b) == -1 ? 1 : 0;
    }

    // d.
    int rule_d() const {
        if (s != 31428) return 0;
        if (early_turn_back(v)) return 1;
        if (m == 2) {
            if (4 * (D0.bottom - D0.top) + 4 < 10 * (D0.startY - D1.startY)) return 0;
            if (v.p0 == 0 && D1.startX < D0.endX &&
                4 * (D1.bottom - D1.top) + 4 < 10 * (D1.startY - D0.startY))
                return 0;
            return 1;
        }
        if (m == 3) {
            if (D0.endY >= D1.endY - D1.rise / 3 || D1.startX >= D0.endX) return 1;
            return 4 * (D1.bottom - D1.top) + 4 >= 10 * (D1.startY - D2.startY) ? 1 : 0;
        }
        return 1;
    }

    // e.
    int rule_e() const {
        if (k[0] >= 1) return 1;
        if (m == 2) {
            if (E0 == 4 && D0.startX < D0.endX) return 0;
            if (v.p0 == 0 && (E0 == 2 || E0 == 3 || E0 == 4)) return 0;
            if (v.atEnd && n == D1.lastPiece && 2 * D1.rise < D0.rise) return 0;
            return 1;
        }
        if (m == 1) {
            if (!v.atEnd && E0 != 4 && w > 0 && !(w == 1 && last == 2 && v.kNext == 4)) return 1;
            if (!(n == 1 && E0 == 9)) return 0;
            return back(point_of(0), 1) ? 0 : 1;
        }
        return 1;
    }

    // f.
    int rule_f() const {
        if (s != 51017) return 0;
        return isModelMatch(v.E, n, v.p0 == 0, v.atEnd, Model_b) == -1 ? 1 : 0;
    }

    // g.
    int rule_g() const {
        if (s != 31439 && s != 31895) return 0;
        if (m == 2 && 6 * (D0.bottom - D0.top) + 6 < 10 * (D1.bottom - D0.bottom)) return 0;
        if (isModelMatch(v.E, n, v.p0 == 0, v.atEnd, Model_g) == -1) return 1;
        if (m == 1) return 0;
        if (m == 2) return 5 * (D0.bottom - D0.top) + 5 >= 10 * (D1.bottom - D0.bottom) ? 1 : 0;
        if (m == 3) {
            if (D0.endY >= D1.endY - D1.rise / 3) return 1;
            return D0.top - D1.startY < D0.bottom - D0.top + 1 ? 0 : 1;
        }
        return 1;
    }

    // h.
    int rule_h() const {
        if (t[10] > 1 || k[1] >= 1 || t[7] > 1) return 1;
        if (m == 2) return 10 * (D1.startY - std::min(D0.top, D0.startY)) < 5 * D1.rise ? 1 : 0;
        const bool up = E0 == 7 || E0 == 8 || E0 == 10, down = E1 == 2 || E1 == 4;
        if (m == 1) {
            if (v.p0 == 0 && n == 1 && E0 == 2) return 0;
            if (n == 2 && up && down && back(point_of(1), 0)) return 0;
            if (v.atEnd && n == 3 && up && down && E2 == 4) return 0;
            if (v.atEnd && back(D0.endPoint, 0)) return 0;
            return 1;
        }
        if (m == 3) {
            if (E0 == 4 && 5 * D2.rise < 10 * (D2.startY - D1.startY)) return 0;
            if (v.p0 != 0 || D0.firstPiece != 0 || D0.rise > 14) return 1;
            return 5 * D2.rise >= 10 * (D2.startY - D1.startY) ? 1 : 0;
        }
        return 1;
    }

    // l.
    int rule_l() const {
        if (s != 31893) return 0;
        if (k[0] >= 1 || (w >= 2 && !v.atEnd) || t[7] + t[8] + t[9] + t[10] > 1) return 1;
        if (m == 2) {
            if (E0 == 4) return 0;
            if (v.p0 != 0 || D0.firstPiece != 0 || D0.rise > 14) return 1;
            if (D1.top + D1.rise / 2 < D0.top) return 0;
        } else if (m == 1 && t[11] < 1) {
            const int i = D0.lastPiece;
            const bool endsPlain = i >= n || v.e(i) == 3 || !back(point_of(i), 0);
            const bool noLoop = n != 1 || E0 != 9 || back(point_of(0), 1);
            if (endsPlain && noLoop) return 0;
        }
        return 1;
    }

    // m.
    int rule_m() const {
        if (v.kNext == 1 || m <= 1) return 1;
        if (gap_between_strokes(v, 9)) return 1;
        if (m == 2 && n > 2) {
            int downs = 0;
            for (int i = 0; i < n; ++i)
                downs += v.E[i].type == 2 || v.E[i].type == 4 || v.E[i].type == 5;
            if (downs < 2) return 1;
            if (back(D1.endPoint, 0)) return 0;
        }
        if (m == 3) {
            auto near = [](const LinePiece& a, const LinePiece& b) {
                return std::abs(a.startY - b.startY) * 100 < std::max(85 * std::max(a.rise, b.rise), 1500);
            };
            if (near(D0, D1) && near(D2, D1)) return 0;
        }
        return 1;
    }

    // n.
    int rule_n() const {
        if (v.kNext == 1) return 1;
        if (m > 1 && gap_between_strokes(v, 14)) return 1;
        if (m == 1 && n >= 2) {
            bool down = false;
            for (int i = 0; i < n; ++i)
                down = down || v.E[i].type == 2 || v.E[i].type == 4 || v.E[i].type == 5;
            if (!down) return 1;
            if (back(D0.endPoint, 0)) return 0;
        }
        if (m == 3) {
            if (E0 != 4 || 5 * D0.rise >= D1.rise) return 1;
            return 10 * (D2.startY - D1.startY) < 5 * D2.rise ? 0 : 1;
        }
        if (m == 2) return 10 * (D1.startY - D0.startY) < 5 * D1.rise ? 0 : 1;
        return 1;
    }

    // O and o.
    int rule_o() const {
        if (m == 0 && v.hPrev == 4 && n >= 1 && E0 == 4 && L1.endY < L0.top) return 0;
        if (m == 3) return D0.endY >= D1.endY - D1.rise / 3 ? 1 : 0;
        if (m == 2) return 0;
        if (m == 1) {
            const int bound = L0.startY - L0.rise / 5;
            if (v.hPrev == 4 && D0.endY < bound && E0 != 4) {
                if (n == D0.lastPiece) return 1;
                const LinePiece& lastPiece = v.L[std::max(v.nl - 1, 0)];
                if (n == D0.lastPiece + 1 && (lastPiece.dir == 0 || lastPiece.dir > 60) &&
                    lastPiece.endY < bound)
                    return 1;
            }
            if (n == 1 && D0.lastPiece == 1 && L0.right < D0.right && !back(point_of(0), 1)) return 1;
            return 0;
        }
        return m >= 4 ? 1 : 0;
    }

    // q.
    int rule_q() const {
        if (m == 1) return t[7] == 1 && lastIs24 ? 0 : 1;
        if (m == 2) return 5 * D0.rise >= 10 * (D1.endY - D0.endY) ? 1 : 0;
        if (m == 3) {
            if (5 * D0.rise < 10 * (D1.endY - D0.endY) && D1.startY < D2.startY && D2.endY < D1.endY)
                return 0;
            if (D0.endY < D1.endY - D1.rise / 3 && 5 * D1.rise < 10 * (D2.endY - D1.endY)) return 0;
            return 1;
        }
        if (m == 4) {
            if (D0.endY >= D1.endY - D1.rise / 3 || 5 * D1.rise >= 10 * (D2.endY - D1.endY)) return 1;
            return D2.startY < D3.startY && D3.endY < D2.endY ? 0 : 1;
        }
        return 1;
    }

    // r.
    int rule_r() const {
        if (s == 31466) {
            if (m == 1) return 0;
            if (m != 2 || !v.atEnd) return 1;
            return D1.rise >= D0.rise ? 1 : 0;
        }
        if (s != 51024) return 0;
        if (m == 2) {
            if (E0 == 4) return 0;
            if (n >= 2 && E1 == 4 && D0.endY < L0.endY + L0.rise / 2 && D0.endY < D1.startY + D1.rise / 2)
                return 0;
            if (v.p0 != 0 || D0.firstPiece != 0 || D0.rise > 14) return 1;
            return D1.top + D1.rise / 2 < D0.top ? 0 : 1;
        }
        if (m == 1) {
            if (4 * D0.rise < blockH) return 1;
            const int i = v.first_event(2, 4);
            if (i >= 0 && !((v.p0 == 0 && i == 0) || v.atEnd || i == n - 1 ||
                            v.piece_at(i).endY < D0.startY + D0.rise / 2))
                return 1;
            return back(D0.endPoint, 2) ? 1 : 0;
        }
        return 1;
    }

    // S and s.
    int rule_s() const {
        if (s != 31897) return 0;
        const bool loop = n > 0 && !back(point_of(0), 1);
        auto in7to9 = [](int c) { return c >= 7 && c <= 9; };
        if (n > 0 && m == 1 && !v.atEnd && in7to9(last) && v.kNext == 4 && loop) return 1;
        if (m == 1 && v.atEnd &&
            ((n >= 2 && in7to9(v.e(n - 2)) && last == 4 && loop) || (in7to9(E0) && loop)))
            return 1;
        const int turns = t[7] + t[8] + t[9];
        if (m == 1) {
            if (v.p0 != 0 && v.hPrev != 5 && D0.firstPiece == 1 && L0.startY < D0.startY + D0.rise / 4)
                return 1;
            const int i = v.first_event(2, 4);
            if (i >= 0 && i != n - 1 && !(v.p0 == 0 && i == 0) && !v.atEnd) return 1;
            if (turns == 1 || t[13] == 1) return 0;
        }
        if (m != 2) return 1;
        if (D1.startX < D0.right && D0.startY < D1.startY &&
            (t[10] + k[0] + turns == 1 || (t[10] + k[0] + k[1] == 1 && turns + t[1] == 1) ||
             k[0] + turns == 2))
            return 0;
        if (v.p0 != 0 || D0.firstPiece != 0 || D0.rise > 14 || (turns != 1 && t[13] != 1)) return 1;
        return 0;
    }

    // u and U.
    int rule_u() const {
        if (code == 'U' && s != 31473 && s != 32719 && s != 32774) return k[5] > 0 ? 1 : 0;
        if (k[5] >= 1 || early_turn_back(v)) return 1;
        if (m == 1 && w == 1) {
            const int i = v.first_event(2, 4);
            if (i < 0) return 1;
            if (back(point_of(i), 0)) return 0;
        }
        if (m == 2 && w == 1) return 0;
        if (m == 2 && v.atEnd && w == 2 && lastIs24) return 0;
        return 1;
    }

    // V and v.
    int rule_v() const {
        if (m == 1 && w == 1) return 0;
        if (m == 1 && v.atEnd && last == 4 && w == 2 && v.piece_at(n).startY < D0.startY + D0.rise / 2)
            return 0;
        if (m == 2 && (w == 1 || (v.atEnd && last == 4 && w == 2))) return 0;
        if (m == 2 && w == 2) {
            const int i = v.first_event(4, 4);
            if (i >= 0 && i < D0.firstPiece && v.piece_at(i).endY < D0.startY + D0.rise / 2) return 0;
        }
        return 1;
    }

    // W and w.
    int rule_w() const {
        if (t[11] >= 1) return 1;
        if ((m == 1 || m == 2) && (w == 2 || (v.atEnd && last == 4 && w == 3))) return 0;
        if (m == 3 && w > 0 && (w + t[12] == 2 || w + t[12] + t[13] == 2)) return 0;
        if (m == 3 && v.atEnd && last == 4 && w == 3) return 0;
        return 1;
    }

    // y.
    int rule_y() const {
        if (s != 31485) return 0;
        if (m == 2) return D0.endY >= D1.endY - D1.rise / 4 ? 1 : 0;
        if (m == 1) {
            if (E0 == 4 && L0.endY < D0.endY - D0.rise / 4) return 0;
            if (v.p0 == 0 && ((E0 != 4 && (E0 == 8 || E0 == 9) && L0.startY < L0.bottom) ||
                              (E0 == 4 && D0.startPoint == 0 && D0.lastPiece > 0)))
                return 0;
            return 1;
        }
        if (m == 3) {
            if (D0.endY >= D1.endY - D1.rise / 4 || !v.atEnd || n != D2.lastPiece) return 1;
            return D0.startY < D2.startY && D2.endY < D1.endY ? 0 : 1;
        }
        return 1;
    }

    // Z.
    int rule_Z() const {
        if (s != 31896) return 0;
        if (m == 1) return 0;
        if (m != 2) return 1;
        return D0.endY >= D1.startY + D1.rise / 2 ? 1 : 0;
    }

    // The other capitals, which start a stroke and end it unless they start the word.
    int other_capital() const {
        switch (code) {
            case 'B':
                if (m == 1) return D0.firstPiece == 1 && 2 * blockH < 3 * D0.rise ? 0 : 1;
                if (m == 2) {
                    if (D0.firstPiece == 1 && 2 * blockH < 3 * L0.rise && D0.startY < D1.startY &&
                        D0.endY < D1.endY)
                        return 0;
                    return 2 * blockH < 3 * D0.rise && 2 * blockH < 3 * D1.rise ? 0 : 1;
                }
                if (m == 3) {
                    if (2 * blockH >= 3 * D0.rise || D1.startY >= D2.startY) return 1;
                    return D1.endY < D2.endY ? 0 : 1;
                }
                return 1;
            case 'E':
                return s == 32651 && m == 1 && n == 0 ? 1 : 0;
            case 'G': {
                const bool order = D0.startY < D1.startY && D1.endY < D0.endY && D1.endY < D2.endY;
                if (m == 2 && w <= 2 && n == D1.lastPiece) return 0;
                if (m == 2 && w == 2 && n == D1.lastPiece + 1 && lastIs24) return 0;
                if (m == 3 && w == 2 && n == D2.lastPiece && order) return 0;
                if (m == 3 && v.atEnd && w == 3 && n == D2.lastPiece + 1 && order) return 0;
                return 1;
            }
            case 'I':
                return s == 52557 && m == 1 && L0.startY < D0.startY + D0.rise / 2 ? 1 : 0;
            case 'J':
                return m == 1 ? 0 : 1;
            case 'L':
                if (m == 1) return 0;
                if (m == 2) {
                    if (D0.startY + D0.rise / 2 < D1.startY && (v.atEnd || k[4] + t[4] == 0)) return 0;
                    return E0 == 4 && D1.startY < D0.startY && D0.endY < D1.endY ? 0 : 1;
                }
                if (m == 3) {
                    if (E0 != 4 || D1.startY >= D0.startY) return 1;
                    return D0.endY < D2.startY && D1.startY + D1.rise / 2 < D2.startY ? 0 : 1;
                }
                return 1;
            case 'R':
                if (m == 3) return D2.startX < D1.startX && D1.startY < D2.startY ? 0 : 1;
                if (m == 2)
                    return isBackSearchPatternExist(param, v.stroke, v.p0, v.pieces, D1.startPoint,
                                                    D1.endPoint, 1)
                               ? 0
                               : 1;
                return 1;
            default:
                return 0;
        }
    }
};

int one_stroke(WordSegParam& param, int first, const StrokeView& v, uint16_t code, int s, int blockH) {
    const OneStroke o{param, v, first, code, s, blockH};
    switch (code) {
        case 'C':
        case 'c':
            return o.rule_c();
        case 'K':
        case 'k':
            return o.rule_k();
        case 'P':
        case 'p':
            return o.rule_p();
        case 'a':
            return o.rule_a();
        case 'b':
            return o.rule_b();
        case 'd':
            return o.rule_d();
        case 'e':
            return o.rule_e();
        case 'f':
            return o.rule_f();
        case 'g':
            return o.rule_g();
        case 'h':
            return o.rule_h();
        case 'l':
            return o.rule_l();
        case 'm':
            return o.rule_m();
        case 'n':
            return o.rule_n();
        case 'O':
        case 'o':
            return o.rule_o();
        case 'q':
            return o.rule_q();
        case 'r':
            return o.rule_r();
        case 'S':
        case 's':
            return o.rule_s();
        case 'u':
        case 'U':
            return o.rule_u();
        case 'V':
        case 'v':
            return o.rule_v();
        case 'W':
        case 'w':
            return o.rule_w();
        case 'y':
            return o.rule_y();
        case 'Z':
            return o.rule_Z();
        default:
            break;
    }
    if (code < 'A' || code > 'Y') return 0;
    // The other capitals start a stroke, and end it unless they start the word.
    if (v.p0 != 0 || (!v.atEnd && first != 0)) return 1;
    return o.other_capital();
}

struct Box {
    int left, top, right, bottom;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

Box union_box(const StrokeView& v) {
    int16_t b[4];
    GetLineSegSeqAryBox(v.L, v.nl, b);
    return {b[0], b[1], b[2], b[3]};
}

// Whether the other stroke's run is crossed by piece 0 of `bar`; from piece 0 of the other stroke when
// fromStart.
bool crosses(WordSegParam& param, const StrokeView& bar, const StrokeView& other, bool fromStart) {
    const int firstPiece = fromStart ? 0 : other.p0;
    const int count = other.p0 + other.pieces - firstPiece;
    return DetectSegmentsCross(param, bar.stroke, 0, 1, other.stroke, firstPiece, count) >= 32;
}

int two_strokes(WordSegParam& param, const StrokeView& a, const StrokeView& b, const FilterStroke* s,
                uint16_t code, int seq) {
    const int attrA = s[0].summary.attr, attrB = s[1].summary.attr;
    const int g = a.m, g1 = b.m;
    const Box B0 = union_box(a), B1 = union_box(b);
    static const LinePiece kNone{};
    auto top_of = [&](const StrokeView& v) { return v.nl > 0 ? v.L[0].top : kNone.top; };
    switch (code) {
        case 'X':
        case 'x': {
            if (!((attrA | attrB) & 8)) return 1;
            const StrokeView& slash = attrA & 8 ? a : b;
            const StrokeView& other = attrA & 8 ? b : a;
            const int o = other.m;
            if (o > 1) {
                const LinePiece &T0 = other.D[0], &T1 = other.D[1];
                if (!(o == 2 && other.p0 == 0 && T0.firstPiece == 0 && T0.rise <= 14 && T1.top < T0.top &&
                      T1.bottom > T0.bottom))
                    return 1;
                return crosses(param, slash, other, true) ? 0 : 1;
            }
            return crosses(param, slash, other, false) ? 0 : 1;
        }
        case 'i':
        case 'j': {
            const int bit = code == 'i' ? 1 : 2;
            const bool dotA = attrA & bit, dotB = attrB & bit;
            if (!dotA && !dotB) return 1;
            const bool first = dotA && (!dotB || top_of(a) <= top_of(b));
            const StrokeView& dot = first ? a : b;
            const StrokeView& body = first ? b : a;
            const int dotTop = top_of(dot);
            if (code == 'j') return body.m == 1 && dotTop < top_of(body) ? 0 : 1;
            if (body.m == 1) {
                if (dotTop >= body.D[0].top) return 1;
                return body.D[0].firstPiece < 3 ? 0 : 1;
            }
            if (body.m == 2) return body.e(0) == 4 && dotTop < body.D[1].top ? 0 : 1;
            if (body.m > 0 || body.nl != 1) return 1;
            return isBackSearchPatternExist(param, body.stroke, body.p0, 1, body.L[0].startPoint,
                                            body.L[0].endPoint, 0)
                       ? 0
                       : 1;
        }
        case 't': {
            if (!((attrA | attrB) & 4)) return 1;
            const StrokeView& bar = attrA & 4 ? a : b;
            const StrokeView& stem = attrA & 4 ? b : a;
            const int o = stem.m;
            if (o == 2) {
                if (!(stem.e(0) == 4 && stem.p0 == 0 && 2 * stem.D[0].rise < stem.D[1].rise)) return 1;
                return crosses(param, bar, stem, true) ? 0 : 1;
            }
            if (o == 1) {
                const int lastCut = param.strokeCuts[stem.stroke].cutCount;
                const bool endsAtLast = stem.p0 + stem.pieces - 1 >= lastCut;
                if (!endsAtLast && stem.w() > 0 && !(stem.last() == 2 || stem.last() == 4)) return 1;
                return crosses(param, bar, stem, false) ? 0 : 1;
            }
            return 1;
        }
        case 'f': {
            if (param.strokeCuts[a.stroke].cutCount > 0 || param.strokeCuts[b.stroke].cutCount > 0) return 1;
            if (DetectSegmentsCross(param, a.stroke, a.p0, a.pieces, b.stroke, b.p0, b.pieces) < 32) return 1;
            if (g == 1 && g1 == 0 && B1.bottom < B0.bottom) return 0;
            if (g == 0 && g1 == 1 && B0.bottom < B1.bottom) return 0;
            if (g == 1 && g1 == 1) {
                const int H0 = B0.height(), H1 = B1.height();
                if (H1 < H0 && H1 < B1.width() && B0.top < B1.top && B1.bottom < B0.bottom) return 0;
                if (H0 >= H1 || H0 >= B0.width() || B1.top >= B0.top) return 1;
                return B0.bottom < B1.bottom ? 0 : 1;
            }
            return 1;
        }
        default:
            break;
    }
    if (code >= 'A' && code <= 'Z' && code != 'P' && a.p0 != 0) return 1;
    auto overlaps_well = [&] {
        const int overlap = std::min(B1.right, B0.right) - std::max(B0.left, B1.left);
        return std::min(B1.width(), B0.width()) + 1 < 2 * overlap;
    };
    auto bar_inside = [&] {
        return B1.width() > B1.height() && B0.top < B1.top && B1.bottom < B0.bottom && overlaps_well();
    };
    switch (code) {
        case '4':
            return g == 1 && g1 == 1 && B1.right < B0.right && B0.left < B1.left ? 0 : 1;
        case '5':
            if (g > 0 && g1 == 0 && B1.bottom < B0.bottom) return 0;
            if (g1 < 1 || g != 0) return 1;
            return B0.bottom < B1.bottom ? 0 : 1;
        case '7': {
            const LinePiece &T0 = a.D[0], &T1 = b.D[0];
            if (g == 1 && g1 == 1 && T0.endY < T1.endY - T1.rise / 3) return 0;
            return g == 1 && g1 == 0 && B1.bottom < T0.bottom && T0.top < B1.bottom ? 0 : 1;
        }
        case 'A': {
            if (bar_inside()) return 0;
            const LinePiece &T0 = a.D[0], &T1 = b.D[0];
            if (g == 1 && a.nl == 1 && T0.endX < T0.startX && g1 > 0 && b.nl > 1 && T1.endX > T1.startX &&
                B0.left < B1.left && B1.left < std::min(B1.right, B0.right))
                return 0;
            return 1;
        }
        case 'B':
            return g == 1 && 15 * B0.width() < 10 * B0.height() && g1 > 0 && B0.width() < B1.width() ? 0 : 1;
        case 'E':
            return bar_inside() ? 0 : 1;
        case 'H':
            return seq == 32667 && (g != 1 || g1 > 2) ? 1 : 0;
        case 'I':
        case 'J': {
            const int bits = code == 'I' ? (1 | 4) : (2 | 4);
            return (attrA & bits) && g1 == 1 && top_of(a) < top_of(b) ? 0 : 1;
        }
        case 'K':
        case 'k':
            if (g != 1) return 1;
            if (g1 == 1) return 0;
            return g1 == 2 && b.D[1].startX < b.D[0].startX && b.D[1].startY > b.D[0].startY ? 0 : 1;
        default:
            return 0;
    }
}

}  // namespace

int isTypeSeqMatch(const TurnEntry* events, int n, int mask, const int16_t* entry) {
    if (!(entry[0] & mask) || entry[1] != n || n > 8) return 0;
    for (int i = 0; i < n; ++i)
        if (!element_fits(entry[2 + i], events[i].type)) return 0;
    return 1;
}

int isModelMatch(const TurnEntry* events, int n, bool atStart, bool atEnd, const int16_t (*table)[10]) {
    if (n <= 0) return -1;
    const int mask = (atStart ? 4 : 0) + (atEnd ? 2 : 1);
    int i = first_match(events, n, mask, table);
    if (i >= 0) return i;
    if (atStart && (events[0].type == 2 || events[0].type == 4)) {
        i = first_match(events + 1, n - 1, atEnd ? 2 : 1, table);
        if (i >= 0) return table_length(table) + i;
    }
    if (atEnd) {
        i = first_match(events, n - 1, mask, table);
        if (i >= 0) return i;
    }
    return -1;
}

int GetLineSegmentSeq(WordSegParam& param, int first, int count, const TurnEntry* events, int eventCount,
                      LinePiece* out) {
    if (count <= 0 || first < 0 || first + count > param.segmentCount) return 0;
    const CursiveSegment& s0 = param.segments[first];
    const CursiveSegment& sLast = param.segments[first + count - 1];
    if (s0.stroke < 0 || s0.stroke >= kWordStrokes) return 0;
    const StrokeCutInfo& cut = param.strokeCuts[s0.stroke];
    auto cut_after = [&](int piece) { return piece < cut.cutCount ? cut.cutPoint[piece] : 0x7FFF; };
    const int from = s0.piece <= 0 ? 0 : cut.cutPoint[std::min<int>(s0.piece, kMaxCuts) - 1];
    return GetLinePieces(param, s0.stroke, from, cut_after(s0.piece), cut_after(sLast.piece), events,
                         std::min(eventCount, kMaxEvents), out);
}

int GetLineSegSeqAryBox(const LinePiece* pieces, int count, int16_t box[4]) {
    box[0] = box[1] = 9999;
    box[2] = box[3] = 0;
    for (int i = 0; i < count; ++i) {
        box[0] = std::min(box[0], pieces[i].left);
        box[1] = std::min(box[1], pieces[i].top);
        box[2] = std::max(box[2], pieces[i].right);
        box[3] = std::max(box[3], pieces[i].bottom);
    }
    return 1;
}

int isCodeInResult(uint16_t code, const SegBlock& block) {
    for (int i = 0; i < block.candCount && i < kBlockCandidates; ++i)
        if (block.candCode[i] == code) return 1;
    return 0;
}

int IllegalCodeCheck2(WordSegParam& param, int first, int strokeCount, const FilterStroke* strokes,
                      uint16_t code, int blockHeight, int variant) {
    if (strokeCount < 1 || strokeCount > 2) return 0;
    const int seq = variant >= 0 ? SeqMapping(param, variant) : -1;
    const StrokeView a = make_view(param, strokes[0]);
    if (strokeCount == 1) return one_stroke(param, first, a, code, seq, blockHeight);
    const StrokeView b = make_view(param, strokes[1]);
    return two_strokes(param, a, b, strokes, code, seq);
}

void FilterResult(WordSegParam& param, int first, int length, SegBlock* block) {
    SegBlock& b = *block;
    int16_t runFirst[3], runLength[3];
    const int runs = StrokeRuns(param, first, length, runFirst, runLength, 3);
    if (runs > 2 || runs < 1) return;

    int16_t kinds[2][kKindCounters] = {}, types[2][kTypeCounters] = {};
    TurnEntry events[2][kMaxEvents] = {};
    LinePiece pieces[2][kMaxLinePieces] = {};
    FilterStroke strokes[2] = {};
    for (int r = 0; r < runs; ++r) {
        FilterStroke& s = strokes[r];
        s.first = runFirst[r];
        s.count = runLength[r];
        s.kinds = kinds[r];
        s.types = types[r];
        s.events = events[r];
        s.pieces = pieces[r];
        s.eventCount = GetCutTypeSeq(param, s.first, s.count, kinds[r], types[r], events[r]);
        s.pieceCount = GetLineSegmentSeq(param, s.first, s.count, events[r], s.eventCount, pieces[r]);
        const CursiveSegment& seg = param.segments[s.first];
        s.summary = {GetStrokeAttr(param, seg.stroke), seg.stroke, seg.piece,
                     param.segments[s.first + s.count - 1].piece};
    }

    const int blockHeight = b.bottom - b.top + 1;
    for (int j = 0; j < b.candCount && j < kBlockCandidates;) {
        const uint16_t code = b.candCode[j];
        const int variant = b.candVariant[j];
        bool illegal;
        if (runs == 1)
            illegal = IllegalCodeCheck(param, first, length, code, variant, kinds[0], types[0], events[0],
                                       strokes[0].eventCount) != 0 ||
                      IllegalCodeCheck2(param, first, 1, strokes, code, blockHeight, variant) != 0;
        else
            illegal = IllegalCodeCheck2(param, first, 2, strokes, code, blockHeight, variant) != 0;
        if (!illegal) {
            ++j;
            continue;
        }
        for (int i = j; i + 1 < b.candCount && i + 1 < kBlockCandidates; ++i) {
            b.candCode[i] = b.candCode[i + 1];
            b.candVariant[i] = b.candVariant[i + 1];
            b.candDist[i] = b.candDist[i + 1];
            b.candRecord[i] = b.candRecord[i + 1];
        }
        --b.candCount;
    }
    if (b.candCount == 0) b.candDist[0] = 5000;
}

HWR_NAMESPACE_END
