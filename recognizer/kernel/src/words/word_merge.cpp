// Merge preference of neighbouring segments: whether taking a block's segments together as one letter
// is more or less plausible than its own distance says, by the readings of its parts and neighbours,
// their boxes and crossings, whether a stem comes back to close the bowl before it, and whether a c loops.
// The English build adds a cross rule, a width rule against a reference letter width and the four merge flags
// that the path costs read.
#include <hwrfeature/raw_input.h>

#include <algorithm>
#include <cstdlib>

#include "cursive.h"
#include "sentence_state.h"
#include "stroke_cross.h"
#include "word_bridge.h"
#include "word_strings.h"

HWR_NAMESPACE_BEGIN
namespace {

// A bowl and its stem written in one stroke and cut at the bowl's foot, read c + l, are one letter when
// the stem comes back to where the bowl began: the stem passes the bowl's start within this share of the
// bowl's height on its way up, and within half as far again on its way down, in percent.
constexpr int kBowlClosedPercent = 45;
// The stem of a d rises above the bowl's top by more than this share of the bowl's height, in percent;
// a lower stem makes an a.
constexpr int kAscenderPercent = 33;
// The letter of a closed bowl and its stem is taken from the block's first candidates: how many, in
// candidates.
constexpr int kBowlLetterRank = 6;
// How far below the mean distance of the bowl and the stem read apart the letter is put, in distance
// units.
constexpr int kBowlLetterMargin = 40;
// A one-segment block read c whose ink crosses itself is an e when the block offers e among this many
// first candidates, in candidates; the e is put this far below the c, in distance units.
constexpr int kLoopedERank = 4;
constexpr int kLoopedEMargin = 10;

struct Ctx {
    WordSegParam& param;
    int s, n;
    SegBlock& M;
};

SegBlock& blk(WordSegParam& param, int length, int first) {
    return param.blocks[block_index(first, length)];
}
uint16_t code0(const SegBlock& b) {
    return b.candCount > 0 ? b.candCode[0] : 0;
}
uint16_t code1(const SegBlock& b) {
    return b.candCount > 1 ? b.candCode[1] : 0;
}
int width(const SegBlock& b) {
    return b.right - b.left;
}
int height(const SegBlock& b) {
    return b.bottom - b.top;
}
int mid(const SegBlock& b) {
    return (b.top + b.bottom) / 2;
}
int midx(const SegBlock& b) {
    return (b.left + b.right) / 2;
}
bool nearer(int v, int a, int b) {
    return std::abs(v - a) < std::abs(v - b);
}
bool isL1(uint16_t c) {
    return c == '1' || c == 'l';
}
bool isO(uint16_t c) {
    return c == '0' || c == 'O' || c == 'o' || c == 0x25CB || c == 0x3002;
}
bool in(uint16_t c, const char* set) {
    for (; *set; ++set)
        if (c == static_cast<uint8_t>(*set)) return true;
    return false;
}
bool wide12(const SegBlock& b) {
    return (height(b) + 1) * 12 < (width(b) + 1) * 10;
}
int stroke(const WordSegParam& p, int k) {
    return p.segments[k].stroke;
}
void lower_to(SegBlock& M, int m) {
    if (M.score >= m) M.score = m;
}
void lower_below(SegBlock& M, int m) {
    if (M.score >= m) M.score = m - 50;
}

bool seg_ends(WordSegParam& param, int k, int count, int16_t se[4]) {
    return GetSegmentStartEnd(param, param.segments[k].stroke, param.segments[k].piece, count, se) != 0;
}
void seg_box(WordSegParam& param, int k, int count, int16_t box[4]) {
    GetSegmentBoundBox(param, param.segments[k].stroke, param.segments[k].piece, count, box);
}
int seg_cross(WordSegParam& param, int a, int b) {
    const CursiveSegment &A = param.segments[a], &B = param.segments[b];
    return DetectSegmentsCross(param, A.stroke, A.piece, 1, B.stroke, B.piece, 1);
}
bool shape_bad(WordSegParam& param, int first, int count, uint16_t code, int v) {
    return IllegalCodeShape(param, first, count, code, v) != 0;
}

// Whether the next segment, a stem, comes back to where the segment `first` starts: on its way up to its
// top within `reach` units of that start, and on its way down again within half as far again.
bool stem_returns_to_start(WordSegParam& param, int first, int reach) {
    if (!get_segment_data(param, first, 1)) return false;
    const point_type start = engine(param).f.workPoints[0];
    if (start.x == -1 || !get_segment_data(param, first + 1, 1)) return false;
    const point_type* w = engine(param).f.workPoints;
    int top = -1, end = 0;
    for (; end < kWorkPointCapacity && !(w[end].x == -1 && w[end].y == 0); ++end)
        if (w[end].x != -1 && (top < 0 || w[end].y < w[top].y)) top = end;
    if (top < 0) return false;
    int64_t up = -1, down = -1;
    for (int i = 0; i < end; ++i) {
        if (w[i].x == -1) continue;
        const int64_t dx = w[i].x - start.x, dy = w[i].y - start.y;
        int64_t& side = i <= top ? up : down;
        if (side < 0 || dx * dx + dy * dy < side) side = dx * dx + dy * dy;
    }
    const int64_t r = reach;
    return up >= 0 && down >= 0 && up <= r * r && 4 * down <= 9 * r * r;
}

// Whether the ink of one segment crosses itself.
bool segment_loops(WordSegParam& param, int first) {
    if (!get_segment_data(param, first, 1)) return false;
    const point_type* w = engine(param).f.workPoints;
    int n = 0;
    while (n < kWorkPointCapacity && w[n].x != -1)
        ++n;
    auto side = [](point_type p, point_type q, point_type r) {
        const int64_t v =
            static_cast<int64_t>(q.x - p.x) * (r.y - p.y) - static_cast<int64_t>(q.y - p.y) * (r.x - p.x);
        return v > 0 ? 1 : v < 0 ? -1 : 0;
    };
    for (int i = 0; i + 1 < n; ++i)
        for (int j = i + 2; j + 1 < n; ++j)
            if (side(w[i], w[i + 1], w[j]) * side(w[i], w[i + 1], w[j + 1]) < 0 &&
                side(w[j], w[j + 1], w[i]) * side(w[j], w[j + 1], w[i + 1]) < 0)
                return true;
    return false;
}

// A one-segment block read c whose ink closes a loop is the e it offers: a c never crosses itself.
bool looped_e(WordSegParam& P, int first, SegBlock& M) {
    int k = 1;
    while (k < M.candCount && k < kLoopedERank && M.candCode[k] != 'e')
        ++k;
    if (k == M.candCount || k == kLoopedERank || !segment_loops(P, first)) return false;
    const int c = M.candDist[0];
    InsertCand(M, 'e', 0);
    M.candDist[0] = static_cast<uint16_t>(std::max(c - kLoopedEMargin, 0));
    M.score = std::min<int>(M.score, M.candDist[0]);
    return true;
}

// A two-segment block of one stroke whose first segment reads c or i (an open bowl) and whose second
// reads as a stem: when the stem returns to the bowl's start, the bowl was closed, and the block is the
// a or d it offers, put first and below the cost of the two pieces read apart.
bool bowl_and_stem(WordSegParam& P, int first, SegBlock& M) {
    const SegBlock &bowl = blk(P, 1, first), &stem = blk(P, 1, first + 1);
    if (bowl.candCount == 0 || stem.candCount == 0 || !in(code0(bowl), "cCiI") || !in(code0(stem), "lLIit'1"))
        return false;
    const int h = height(bowl) + 1;
    if (!stem_returns_to_start(P, first, h * kBowlClosedPercent / 100)) return false;
    const uint16_t letter = 100 * (bowl.top - stem.top) > kAscenderPercent * h ? 'd' : 'a';
    int k = 0;
    while (k < M.candCount && k < kBowlLetterRank && M.candCode[k] != letter)
        ++k;
    if (k == M.candCount || k == kBowlLetterRank) return false;
    const int apart = (bowl.candDist[0] + stem.candDist[0]) / 2 - kBowlLetterMargin;
    InsertCand(M, letter, 0);
    if (M.candDist[0] > apart) M.candDist[0] = static_cast<uint16_t>(std::max(apart, 0));
    M.score = std::min<int>(M.score, M.candDist[0]);
    return true;
}

void one_run(Ctx& c) {
    WordSegParam& P = c.param;
    SegBlock& M = c.M;
    const int s = c.n, n = c.n;
    (void)s;
    const int first = c.s;
    const uint16_t cm = code0(M);
    const int v = M.candCount > 0 ? M.candVariant[0] : -1;
    const int segs = P.segmentCount;
    bool done = false;
    // Backwards block.
    if (first > 0 && M.right <= blk(P, n, first - 1).left) {
        const bool apostrophe = segs >= 3 && first == segs - 1 && M.candCount >= 2 &&
                                (M.candCode[0] == '\'' || M.candCode[1] == '\'');
        if (!apostrophe) M.score += 10000;
        done = true;
    }
    if (!done && n == 2 && stroke(P, first) == stroke(P, first + 1) && bowl_and_stem(P, first, M))
        done = true;
    if (!done && n == 1 && cm == 'c' && looped_e(P, first, M)) done = true;
    if (!done && cm == 'y' && n >= 3 && first + n - 1 < kSegColumns &&
        code0(blk(P, 1, first + n - 1)) == 'z') {
        const SegBlock& Pb = blk(P, n - 1, first);
        if (Pb.candCount > 0 &&
            ((n == 4 && code0(Pb) == 'N') || (n == 3 && (code0(Pb) == 'v' || code0(Pb) == 'V')))) {
            lower_below(M, ((n - 1) * Pb.score + blk(P, 1, first + n - 1).score) / n);
            done = true;
        }
    }
    if (!done && isO(cm) && n == 2 && first > 0 && stroke(P, first) == stroke(P, first - 1)) {
        const SegBlock& a = blk(P, 1, first);
        SegBlock& b = blk(P, 1, first + 1);
        if ((code0(a) == 'r' || (code0(a) == 'i' && code1(a) == 'r')) && isO(code0(b))) {
            int16_t se[4];
            const bool leftwards = seg_ends(P, first + 1, 1, se) && se[2] <= se[0];
            if (leftwards || shape_bad(P, first + 1, 1, 'o', v)) {
                lower_below(M, (a.score + b.score) / 2);
                b.score += 300;
                done = true;
            }
        }
    }
    if (!done && n == 1 && (cm == 'n' || cm == 'u') && first > 0 &&
        stroke(P, first) == stroke(P, first - 1) && shape_bad(P, first, 1, cm, v)) {
        M.score += 300;
        done = true;
    }
    if (!done && cm == 'I' && v >= 0 && SeqMapping(P, v) == 52557 && first == 0 && n == 2) {
        const SegBlock &a = blk(P, 1, 0), &b = blk(P, 1, 1);
        if (code0(a) == 'r' && in(code0(b), "1Ccl") && width(b) < height(b) &&
            (height(b) + 1) * 10 > (height(a) + 1) * 15) {
            lower_below(M, (a.score + b.score) / 2);
            done = true;
        }
    }
    if (!done && isSymbol(cm) && n == 1 &&
        ((first > 0 && stroke(P, first) == stroke(P, first - 1)) ||
         (first + 1 < segs && stroke(P, first) == stroke(P, first + 1)))) {
        M.score += 300;
        done = true;
    }
    if (!done && (n == 2 || n == 3) && isSimilarPattern(P, first, n)) {
        int sum = 0;
        for (int k = first; k < first + n; ++k)
            sum += blk(P, 1, k).score;
        lower_to(M, sum / n);
        done = true;
    }
    if (!done && cm == 'd' && n == 3) {
        bool exception = false;
        int16_t se1[4], se2[4], b0[4], b1[4], b2[4];
        const SegBlock& S0 = blk(P, 1, first);
        seg_box(P, first, 1, b0);
        seg_box(P, first + 1, 1, b1);
        seg_box(P, first + 2, 1, b2);
        if (seg_ends(P, first + 1, 1, se1) && se1[3] <= S0.top + (height(S0) + 1) / 5 && se1[3] < b0[1])
            exception = true;
        const CursiveSegment& g2 = P.segments[first + 2];
        if (!exception && g2.piece == P.strokeCuts[g2.stroke].cutCount && seg_ends(P, first + 2, 1, se2) &&
            se2[1] == blk(P, 1, first + 2).bottom)
            exception = true;
        if (!exception && seg_ends(P, first + 1, 1, se1) && se1[1] < se1[3] && b2[1] < b1[1])
            exception = true;
        if (!exception) {
            M.score += 300;
            done = true;
        }
    }
    if (!done && in(cm, "mMun") && n == 2 && first > 0 &&
        (stroke(P, first) == stroke(P, first - 1) ||
         (first >= 2 && stroke(P, first) == stroke(P, first - 2)))) {
        const SegBlock &a = blk(P, 1, first), &b = blk(P, 1, first + 1);
        if (code0(a) == 'r' && code0(b) == 'r') {
            lower_to(M, (a.score + b.score) / 2);
            const uint16_t d = M.candDist[0];
            if (cm == 'u') InsertCand2(M, 'n', 1, d);
            if (cm == 'n') InsertCand2(M, 'u', 1, d);
            if (cm == 'm' || cm == 'M') {
                InsertCand2(M, 'u', 1, d);
                InsertCand2(M, 'n', 1, d);
            }
            done = true;
        }
    }
    if (!done && cm != 0 && shape_bad(P, first, n, cm, v)) M.score += 300;
    if (first >= 3) {
        SegBlock& b1 = blk(P, n, first - 1);
        if (b1.right <= blk(P, n, first - 2).left && b1.score <= 9999) b1.score += 10000;
    }
}

void two_runs(Ctx& c, const int16_t* rf, const int16_t* rl) {
    WordSegParam& P = c.param;
    SegBlock& M = c.M;
    const int s = c.s, n = c.n;
    SegBlock& A = blk(P, rl[0], rf[0]);
    SegBlock& B = blk(P, rl[1], rf[1]);
    const uint16_t cm = code0(M), cA = code0(A), cB = code0(B);
    const int sA = A.score, sB = B.score, sum = sA + sB, avg = sum / 2, sc = M.score;
    const int vA = A.candCount > 0 ? A.candVariant[0] : -1;
    const int end = s + n;  // the segment after the block
    bool decided = false;
    auto favour = [&] {
        if (sc >= avg) M.score = avg - 50;
        decided = true;
    };
    auto disfavour = [&] {
        if (sc <= avg) M.score = (sum >= 2000 ? sc : avg) + 50;
        decided = true;
    };
    auto penalty = [&] {
        M.score += 300;
        decided = true;
    };
    int16_t se2[4];
    const bool run2Ends = seg_ends(P, rf[1], rl[1], se2);
    const bool run2Down = run2Ends && se2[1] < se2[3];
#if HWR_IS_ENGLISH
    if ((cm == 'k' || cm == 'K') && isL1(cA) && (cB == 'e' || cB == 'l') && sB < 121 && M.candCount > 0)
        for (int i = 0; i < M.candCount; ++i)
            M.candDist[i] = static_cast<uint16_t>(M.candDist[i] * 3 / 2);
#endif
    if (isL1(cA) && cB == '3' && B.left <= A.right) favour();
    if (!decided && cm == 'M' && isL1(cA) && cB == 'n' && 2 * A.bottom > B.top + B.bottom && run2Ends &&
        se2[1] < A.top + (height(A) + 1) / 8 && 4 * (se2[0] - A.right) < height(A) + 1)
        favour();
    if (!decided && cm == 'G' && (cA == 'c' || cA == 'C') && cB == '7' && B.left < A.right && A.top < B.top)
        favour();
    if (!decided && cm == 'D' && isL1(cA) && cB == '7' && B.left <= A.right) favour();
    if (!decided && isL1(cA) && (cB == 'v' || cB == 'V') && nearer(B.top, A.top, mid(A)) &&
        !(end < P.segmentCount && stroke(P, end) == stroke(P, rf[1])) && seg_cross(P, rf[0], rf[1]) > 31)
        favour();
    if (!decided && cm == 'R' && isL1(cA) && cB == '2' && B.left <= A.right) favour();
    if (!decided && isL1(cA) && in(cB, "379") && nearer(B.top, mid(A), A.top) && run2Down &&
        nearer(se2[2], midx(B), B.right))
        favour();
    if (!decided && (cm == 'i' || cm == 'j') &&
        ((isL1(cB) && A.bottom < B.top && 2 * width(B) < height(B)) ||
         (isL1(cA) && B.bottom < A.top && 2 * width(A) < height(A)) ||
         (isL1(cA) && isL1(cB) && (2 * A.bottom < B.top + B.bottom || 2 * B.bottom < A.top + A.bottom))))
        favour();
#if HWR_IS_ENGLISH
    if (!decided && cm == 'b' && isL1(cB) && cA == 'D' && nearer(A.top, mid(B), B.top) && B.right < A.right) {
        M.candForced[0] = 1;
        favour();
    }
#endif
    if (!decided && isL1(cA) && cB == '6' && (height(B) + 1) * 3 < (height(A) + 1) * 2) favour();
    if (!decided && (cm == 'k' || cm == 'K') &&
        ((isL1(cA) && (cB == 'c' || cB == 'C') && sB > 330 && B.left - A.right < 6) ||
         (in(cA, "1Il") && (cB == 'c' || cB == 'C') && B.left <= A.right) ||
         (in(cA, "1lL") && (height(B) + 1) * 3 < (height(A) + 1) * 2 && B.left <= A.right && run2Ends &&
          B.left < se2[0])))
        favour();
    if (!decided && isL1(cA) && in(cB, "379J") && nearer(B.bottom, mid(A), A.bottom) && run2Down &&
        nearer(se2[2], midx(B), B.right))
        favour();
    if (!decided && isL1(cA) && (cB == 'c' || cB == 'C') && B.left < A.left) favour();
    if (!decided && (cA == 'C' || cA == 'c') && isL1(cB) && nearer(A.bottom, mid(B), B.bottom)) favour();
    bool goTo18 = false, goTo17 = !decided;
    if (!decided) {
        if (cm == 'i' || cm == 'j' || cm == '5') {
            goTo18 = true;
            goTo17 = false;
        } else if ((cm == 'y' && in(cA, "LVv") && isL1(cB) && B.left <= A.right) ||
                   (cm == '7' && in(cA, "1Jl") && in(cB, "179l"))) {
            if (nearer(A.bottom, mid(B), B.bottom)) {
                favour();
                goTo17 = false;
            }
        } else if (cm == '4' && in(cA, "6LUVv")) {
            if (isL1(cB) && A.left < B.left && B.right < A.right && A.bottom < B.bottom) {
                favour();
                goTo17 = false;
            }
        }
    }
    if (!decided && goTo17) {
        if (width(B) >= 3 * height(B) + 3 && B.left > A.right) {
            disfavour();
        } else if (cm == 'k' || cm == 'K') {
            int16_t se[4];
            // Run 2's own stroke.
            if ((height(A) + 1) * 10 < (width(A) + 1) * 12 ||
                (GetStrokeStartEndZorvik(P.handle, static_cast<int16_t>(stroke(P, rf[1])), se) &&
                 se[0] == B.left))
                disfavour();
            else
                goTo18 = true;
        } else if (cm == 'F') {
            if (wide12(B) && nearer(B.bottom, mid(A), A.bottom))
                goTo18 = true;
            else
                disfavour();
        } else {
            goTo18 = true;
        }
    }
    if (!decided && goTo18 && wide12(A) && sc > 200 && s > 0) {
        const SegBlock& Pb = blk(P, rl[0], s - 1);
        if (A.left < Pb.right && (height(A) + 1) * 15 < (height(Pb) + 1) * 10 &&
            nearer(A.bottom, mid(Pb), Pb.bottom) && in(code0(Pb), "1LYl") &&
            stroke(P, s) != stroke(P, s - 1) && seg_cross(P, s - 1, s) > 31)
            disfavour();
    }
    if (!decided && cm == 'N' && isL1(cA) && vA >= 0 && SeqMapping(P, vA) == 31298 &&
        (cB == 'v' || cB == 'V') && end < P.segmentCount && stroke(P, end) == stroke(P, rf[1]))
        penalty();
    if (!decided && cm == 't') {
        if (n >= 4) {
            penalty();
        } else if (n == 3 && stroke(P, s) == stroke(P, s + 1)) {
            int16_t se[4];
            const SegBlock &S0 = blk(P, 1, s), &S1 = blk(P, 1, s + 1);
            const bool ends = seg_ends(P, s, 1, se);
            const bool low = !ends || se[3] > S0.top + (height(S0) + 1) / 5;
            // Without its end point the first piece is taken as starting low.
            const bool notFirstHigh = P.segments[s].piece != 0 || !ends || se[1] * 2 <= S1.top + S1.bottom;
            if (low && notFirstHigh) penalty();
        }
    }
    // Closing rules.
    if (wide12(A) && sA > 200 && B.left >= A.left && B.left <= A.right &&
        (height(A) + 1) * 15 < (height(B) + 1) * 10 && nearer(A.bottom, mid(B), B.bottom) &&
        in(cB, "1LUVlv") && seg_cross(P, rf[0], rf[1]) >= 32) {
        if (A.score <= 9999) A.score += 10000;
        if (s > 0) {
            SegBlock& W = blk(P, rl[0] + 1, s - 1);
            if (rl[0] + 1 <= kBlockRows && W.score <= 9999 && seg_cross(P, s - 1, s) <= 31) W.score += 10000;
        }
    }
    if (cm == 't' && n == 2 && s > 0 && code0(blk(P, 2, s - 1)) == 'd' && stroke(P, s) == stroke(P, s - 1) &&
        s + 1 < P.segmentCount && stroke(P, s + 1) != stroke(P, s) &&
        P.strokeCuts[stroke(P, s + 1)].cutCount == 0) {
        int16_t Ps[4], Pn[4];
        seg_box(P, s, 1, Ps);
        seg_box(P, s + 1, 1, Pn);
        if (Pn[3] < Ps[3] && (Pn[2] - Pn[0]) * 10 > (Pn[3] - Pn[1]) * 15 &&
            (std::min(Ps[2], Pn[2]) - std::max(Ps[0], Pn[0])) * 4 + 4 > Pn[2] - Pn[0] + 1)
            blk(P, 2, s - 1).score += 300;
    }
}

void three_runs(Ctx& c, const int16_t* rf, const int16_t* rl) {
    WordSegParam& P = c.param;
    SegBlock& M = c.M;
    const int s = c.s, n = c.n;
    const SegBlock &A = blk(P, rl[0], rf[0]), &B = blk(P, rl[1], rf[1]), &C = blk(P, rl[2], rf[2]);
    const uint16_t cm = code0(M), cB = code0(B);
    if (cm == 'H' && cB == '8') {
        M.score += 5000;
    } else if (cm == 'H' && code0(A) == 'r' &&
               (code0(blk(P, n - 1, s + 1)) == 'i' || code0(blk(P, n - 1, s + 1)) == 't')) {
        M.score += code0(blk(P, n - 1, s + 1)) == 'i' ? 5000 : 50;
    } else if (cm == 'H' && code0(blk(P, n - 1, s)) == 't' && width(A) >= 3 * height(A) + 3) {
        M.score += 50;
    } else if (cm == 'H' && wide12(B) && height(A) + 1 < 2 * (B.left - A.right)) {
        M.score += 50;
    } else if (cm == 'H') {
        const bool x = cB == '2' || B.top <= C.top || B.bottom >= C.bottom ||
                       (height(C) + 1) * 10 <= (width(C) + 1) * 15;
        const bool y = code0(C) == '2' || C.top <= B.top || C.bottom >= B.bottom ||
                       (height(B) + 1) * 10 <= (width(B) + 1) * 15;
        if (x && y) M.score += 300;
    } else if (cm == 'G' && C.left > B.right && (width(C) + 1) * 2 > height(C) + 1) {
        M.score += 5000;
    }
}

#if HWR_IS_ENGLISH
void english_rules(Ctx& c, const int16_t* rf, const int16_t* rl, int runs, int W) {
    WordSegParam& P = c.param;
    SegBlock& M = c.M;
    if (W <= 0 || runs < 2) return;
    const int w = M.right - M.left + 1;
    if (bItalicLine == 0 && bAllowDiff != 0) {
        bool allCross = true;
        for (int i = 0; i < runs && allCross; ++i)
            for (int j = i + 1; j < runs && allCross; ++j)
                allCross = DetectStrokesCross(P.handle, stroke(P, rf[i]), stroke(P, rf[j])) == 64;
        const bool narrow = w < 7 * W / 5;
        if (narrow || (allCross && w < 12 * W / 5)) {
            int widest = 0;
            for (int i = 1; i < runs; ++i)
                if (width(blk(P, rl[i], rf[i])) > width(blk(P, rl[widest], rf[widest]))) widest = i;
            const SegBlock& Rw = blk(P, rl[widest], rf[widest]);
            bool ok = true;
            for (int i = 0; i < runs && ok; ++i) {
                if (i == widest) continue;
                FeatureWork& f = engine(P).f;
                get_box_data(f, static_cast<int16_t>(stroke(P, rf[i])), 1);
                int inside = 0, total = 0;
                for (int k = 0; k < kWorkPointCapacity && f.workPoints[k].x != -1; ++k) {
                    ++total;
                    if (f.workPoints[k].x >= Rw.left && f.workPoints[k].x <= Rw.right) ++inside;
                }
                ok = total > 0 && (narrow ? inside * 10 >= total * 4 : inside * 10 >= total * 3);
            }
            if (ok) {
                if (allCross) M.mergeAllCross = 1;
                bool better = false;
                for (int i = 0; i < runs; ++i)
                    better = better || blk(P, rl[i], rf[i]).candDist[0] < M.candDist[0];
                if (better || allCross) {
                    for (int i = 0; i < M.candCount; ++i)
                        M.candDist[i] = static_cast<uint16_t>(M.candDist[i] * 4 / 5);
                    for (int i = 0; i < runs; ++i) {
                        SegBlock& R = blk(P, rl[i], rf[i]);
                        for (int k = 0; k < R.candCount; ++k)
                            R.candDist[k] = static_cast<uint16_t>(std::min(R.candDist[k] * 6 / 5, 65535));
                        R.score = R.score * 6 / 5;
                    }
                    M.score = M.score * 4 / 5;
                    M.mergeCrossed = 1;
                }
            }
        }
    }
    if (c.n >= 2) {
        const double f = runs == 2 && c.n == 2 ? 2.0 : (M.candDist[0] < 121 ? 3.0 : 2.0);
        if (W >= 200 && w >= 1.7 * W)
            M.score += 300;
        else if (w >= (f + 0.3) * W)
            M.score += 500;
        else if (w >= f * W)
            M.score += 300;
        else if (w >= (f - 0.1) * W)
            M.score += 150;
        else if (w >= (f - 0.2) * W)
            M.score += 100;
        else if (w >= (f - 0.3) * W)
            M.score += 60;
        M.mergeWide = w >= (f - 0.6) * W ? 1 : 0;
        if (M.mergeWide) {
            bool apart = true;
            // The mean stroke box is a letter's only while the strokes are letters: in joined writing it
            // is a run of letters', and no two runs of a block lay apart by a quarter of it.
            const int tol = std::min<int>(Avg_Stroke_Width, W) / 4;
            for (int i = 0; i < runs && apart; ++i) {
                const SegBlock& Ri = blk(P, rl[i], rf[i]);
                apart = width(Ri) > W / 2;
                for (int j = i + 1; j < runs && apart; ++j) {
                    const SegBlock& Rj = blk(P, rl[j], rf[j]);
                    apart = !(Ri.right >= Rj.left - tol && Rj.right >= Ri.left - tol);
                }
            }
            if (apart) {
                if (w < (f - 0.3) * W) M.score += 150;
                M.mergeSeparate = 1;
            }
        }
    }
}
#endif

}  // namespace

int isSimilarPattern(WordSegParam& P, int first, int length) {
    if (length <= 1 || length >= 4) return 0;
    const uint16_t t = code0(blk(P, length, first)), c = code0(blk(P, 1, first)),
                   e = code0(blk(P, 1, first + 1));
    if (length == 3)
        return (t == 'm' || t == 'M') && first > 0 &&
               (stroke(P, first) == stroke(P, first - 1) ||
                (first >= 2 && stroke(P, first) == stroke(P, first - 2))) &&
               c == 'r' && e == 'r' && code0(blk(P, 1, first + 2)) == 'r';
    if (isO(t)) return isL1(c) && (e == 'c' || e == 'C');
    if (t == 'a') return in(c, "CcSs") && e == 'r';
    if (t == 'h' || t == 'u') return e == 'r' && in(c, "Ssr");
    if (t == 'n') return c == 'r' && e == 'r';
    return 0;
}

#if HWR_IS_ENGLISH
int isFavorMerge(WordSegParam& param, int first, int length, SegBlock* block, int16_t W)
#else
int isFavorMerge(WordSegParam& param, int first, int length, SegBlock* block)
#endif
{
    int16_t rf[5], rl[5];
    const int runs = StrokeRuns(param, first, length, rf, rl, 5);
    if (runs > 4) return 0;
    for (int r = 0; r < runs; ++r) {
        SegBlock& R = blk(param, rl[r], rf[r]);
        if (R.right == 0 && R.bottom == 0) {
            int16_t box[4];
            seg_box(param, rf[r], rl[r], box);
            R.left = box[0];
            R.top = box[1];
            R.right = box[2];
            R.bottom = box[3];
        }
    }
    Ctx c{param, first, length, *block};
#if HWR_IS_ENGLISH
    english_rules(c, rf, rl, runs, W);
#endif
    if (runs == 1) one_run(c);
    if (runs == 2) two_runs(c, rf, rl);
    if (runs == 3) three_runs(c, rf, rl);
    return 0;
}

HWR_NAMESPACE_END
