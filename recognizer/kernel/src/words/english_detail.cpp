// English detail matching: the last step of English block recognition in a sentence. It settles letters
// that a whole-shape match cannot separate (i and j dots, a closed 'a', a looped 'b', the hump of 'h' and
// 'n', a plain 'l', a crossed 't') from the structure recogniser's reading and details of the block's ink.
#include <algorithm>
#include <string_view>

#include "cursive.h"
#include "sentence_state.h"
#include "stroke_cross.h"
#include "word_strings.h"

HWR_NAMESPACE_BEGIN

#if HWR_IS_ENGLISH

namespace {

int struct_code(const StructResult* r, int i) {
    return r != nullptr && r->count > i ? r->codes[i] >> 8 : 0;
}

void put_top(SegBlock& b, uint16_t code, bool forced) {
    InsertCand(b, code, 0);
    if (forced) b.candForced[0] = 1;
}

int position_of(const SegBlock& b, uint16_t code, int from, int to) {
    int at = -1;
    for (int i = from; i < to; ++i)
        if (b.candCode[i] == code) at = i;
    return at;
}

// The points read for `count` segments from `first`, their number and their box; false when they cannot be
// read.
struct ReadPoints {
    const point_type* p = nullptr;
    int n = 0;
    int16_t left = 32767, top = 32767, right = -32768, bottom = -32768;
};
bool read_points(WordSegParam& param, int first, int count, ReadPoints* out) {
    if (!get_segment_data(param, first, count)) return false;
    const point_type* p = engine(param).f.workPoints;
    int n = 0;
    while (n < kWorkPointCapacity && p[n].x != -1) {
        out->left = std::min(out->left, p[n].x), out->right = std::max(out->right, p[n].x);
        out->top = std::min(out->top, p[n].y), out->bottom = std::max(out->bottom, p[n].y);
        ++n;
    }
    out->p = p;
    out->n = n;
    return n > 0;
}

// A cut of kind v1 or v2, else a turn point of that type (with `turnWins`, a turn point found replaces a
// cut found before), of stroke `s` at or after its point `from`, as a point number of the stroke; -1 when
// there is none. A stroke without cuts or turns gets them computed for the search and cleared after it.
int stroke_detail(WordSegParam& param, int s, int from, int v1, int v2, bool turnWins) {
    if (s < 0 || s >= kWordStrokes) return -1;
    StrokeCutInfo& cut = param.strokeCuts[s];
    const bool computed = cut.cutCount == 0 && cut.turnCount == 0;
    if (computed) GetStrokeCutPos(param, s);
    int found = -1;
    for (int i = 0; i < std::min<int>(cut.cutCount, kMaxCuts) && found < 0; ++i)
        if ((cut.cutKind[i] == v1 || cut.cutKind[i] == v2) && cut.cutPoint[i] >= from)
            found = cut.cutPoint[i];
    if (found < 0 || turnWins)
        for (int i = 0; i < std::min<int>(cut.turnCount, kMaxCuts); ++i)
            if ((cut.turnType[i] == v1 || cut.turnType[i] == v2) && cut.turnPoint[i] >= from) {
                found = cut.turnPoint[i];
                break;
            }
    if (computed) {
        cut.cutCount = cut.turnCount = 0;
        std::fill(std::begin(cut.cutPoint), std::end(cut.cutPoint), 0);
        std::fill(std::begin(cut.cutKind), std::end(cut.cutKind), 0);
        std::fill(std::begin(cut.turnPoint), std::end(cut.turnPoint), 0);
        std::fill(std::begin(cut.turnType), std::end(cut.turnType), 0);
    }
    return found;
}

// The detail point of segment `seg` as a point number of that segment's own points; -1 when there is none.
// A later piece of a joined stroke is a letter of its own: its point is looked for from the piece's start
// on, not taken from a letter written before it on the same stroke.
int detail_point(WordSegParam& param, int seg, int v1, int v2, bool turnWins) {
    const int s = param.segments[seg].stroke, piece = param.segments[seg].piece;
    if (s < 0 || s >= kWordStrokes) return -1;
    const StrokeCutInfo& cut = param.strokeCuts[s];
    const int from = piece <= 0 ? 0 : cut.cutPoint[std::min(piece, kMaxCuts) - 1];
    const int found = stroke_detail(param, s, from, v1, v2, turnWins);
    return found < 0 ? -1 : found - from;
}

// Whether the stroke of segment `seg` has a cut of kind v or a turn point of type v anywhere.
bool stroke_has_detail(WordSegParam& param, int seg, int v) {
    return stroke_detail(param, param.segments[seg].stroke, 0, v, v, false) >= 0;
}

bool is_line(const ReadPoints& r) {
    return r.n >= 2 && DetectLine1(r.p, &r.p[0], &r.p[r.n - 1], Avg_Stroke_Height, Avg_Stroke_Width, 1) > 0;
}

int dir_of(const ReadPoints& r) {
    return dir_64(r.p[0].x, r.p[0].y, r.p[r.n - 1].x, r.p[r.n - 1].y);
}

bool vertical(int d) {
    return d >= 42 && d <= 54;
}
bool horizontal(int d) {
    return d <= 6 || d >= 58;
}

}  // namespace

int EngHWR_Detail_Matching(WordSegParam& param, int runs, int first, int length, const StructResult* result,
                           int t, SegBlock* block) {
    SegBlock& b = *block;
    const auto code = [&](int i) { return i < b.candCount ? static_cast<int>(b.candCode[i]) : 0; };
    const int code0 = code(0);

    // G or s.
    if (runs == 1 && length == 1 && first > 0 && code0 == 'G' && b.candDist[0] >= 130) {
        InsertCand(b, 's', std::min<int>(3, b.candCount));
        return 1;
    }
    // An i or j dot.
    if (runs == 2 && length == 2 && code0 != 'i' && code0 != 'j' && (code0 == 'l' || t == 'i' || t == 'j')) {
        const int to = std::min<int>(b.candCount, 4);
        const int pi = position_of(b, 'i', 1, to), pj = position_of(b, 'j', 1, to);
        ReadPoints A, B;
        if ((pi >= 0 || pj >= 0) && read_points(param, first, 1, &A) &&
            read_points(param, first + 1, 1, &B)) {
            const int wa = A.right - A.left, wb = B.right - B.left;
            const int wide = std::max(A.right, B.right) - std::min(A.left, B.left);
            if (wa <= Avg_Stroke_Width && wb <= Avg_Stroke_Width && 5 * wide <= 6 * Avg_Stroke_Width) {
                const int ha = A.bottom - A.top, hb = B.bottom - B.top;
                const bool aAbove = A.bottom <= B.top, bAbove = B.bottom <= A.top;
                const auto both = [&] {
                    const uint16_t firstCode = pi < pj ? 'i' : 'j', second = pi < pj ? 'j' : 'i';
                    put_top(b, firstCode, true);
                    InsertCand(b, second, 1);
                    b.candForced[1] = 1;
                };
                if ((5 * ha < hb && aAbove) || (5 * hb < ha && bAbove)) {
                    if (pi >= 0 && pj >= 0)
                        both();
                    else
                        put_top(b, pi >= 0 ? 'i' : 'j', true);
                } else if ((t == 'i' || t == 'j') && ((aAbove && ha < hb) || (bAbove && hb < ha))) {
                    if (pi >= 0 && pj >= 0) {
                        both();
                    } else {
                        put_top(b, pi >= 0 ? 'i' : 'j', true);
                        return 1;
                    }
                }
            }
        }
    }
    // A closed 'a'.
    if (b.candCount >= 2 && runs == 1 && length == 1 && code(0) != 'a' && (t == 'a' || code(1) == 'a')) {
        if (param.strokeCount == 1 && param.segmentCount == 1) {
            put_top(b, 'a', false);
            return 1;
        }
        const int k = detail_point(param, first, 8, 9, true);
        ReadPoints r;
        if (k >= 0) {
            if (!read_points(param, first, 1, &r)) return 0;
            if (k < r.n) {
                if (3 * (r.right - r.p[k].x) <= (r.right - r.left) / 2) {
                    put_top(b, 'a', true);
                    return 1;
                }
            } else if (t == 'a' && b.candDist[0] >= 186) {
                put_top(b, 'a', false);
                return 1;
            }
        } else if (t == 'a' && b.candDist[0] >= 186) {
            put_top(b, 'a', false);
            return 1;
        }
    }
    // A looped 'b'.
    if ((t == 'b' || struct_code(result, 1) == 'b') && b.candCount >= 2 &&
        (code(0) == 'v' || code(0) == 'V' || code(1) == 'v' || code(1) == 'V') && runs == 1 && length == 1 &&
        stroke_has_detail(param, first, 11)) {
        put_top(b, 'b', true);
        return 1;
    }
    // The hump of 'h' and 'n'.
    const bool hAsN = (t == 'n' && code(0) == 'h') || (b.candCount >= 2 && code(0) == 'h' && code(1) == 'n');
    const bool nAsH = (t == 'h' && code(0) == 'n') || (b.candCount >= 2 && code(0) == 'n' && code(1) == 'h');
    if ((hAsN || nAsH) && runs == 1) {
        const int k = detail_point(param, first, 9, 9, false);
        if (k >= 0) {
            ReadPoints r;
            if (!read_points(param, first, length, &r)) return 0;
            if (k < r.n) {
                const int y = r.p[k].y, height = r.bottom - r.top;
                const bool fires = hAsN ? 3 * (y - r.top) <= height
                                        : y - r.top > r.bottom - y && height > 4 * Avg_Stroke_Height / 3;
                if (fires) {
                    put_top(b, hAsN ? 'n' : 'h', true);
                    b.candDist[0] = static_cast<uint16_t>(b.candDist[0] - b.candDist[0] / 5);
                    return 1;
                }
            }
        }
    }
    // A plain 'l'.
    if (code(0) == 'l' && runs == 1 && length == 1) {
        const int s = param.segments[first].stroke;
        int occurrences = 0;
        for (int i = 0; i < param.segmentCount; ++i)
            occurrences += param.segments[i].stroke == s;
        if (occurrences == 1) {
            ReadPoints r;
            if (!read_points(param, first, 1, &r)) return 0;
            const auto crosses = [&](int other) { return DetectStrokesCross(param.handle, s, other) > 31; };
            if (is_line(r) && vertical(dir_of(r)) &&
                r.p[r.n - 1].y - r.p[0].y >= 9 * Avg_Stroke_Height / 10 &&
                !(s + 1 < param.strokeCount && crosses(s + 1)) && !(s > 0 && crosses(s - 1)) &&
                b.candDist[0] >= 170) {
                b.candDist[0] = static_cast<uint16_t>(b.candDist[0] * 3 / 5);
                b.candForced[0] = 1;
            }
        }
        return 1;
    }
    // A crossed 't'.
    if (!(runs == 2 && length == 2 && (t == 't' || struct_code(result, 1) == 't'))) return 1;
    if (code(0) == 't' || param.strokeCount < 3) return 1;
    ReadPoints A, B;
    if (!read_points(param, first, 1, &A)) return 0;
    const int dA = dir_of(A);
    const point_type a0 = A.p[0], a1 = A.p[A.n - 1];
    if (!is_line(A) || !(vertical(dA) || horizontal(dA))) return 1;
    if (!read_points(param, first + 1, 1, &B)) return 0;
    const int dB = dir_of(B);
    const point_type b0 = B.p[0], b1 = B.p[B.n - 1];
    const bool lineB = is_line(B);
    const bool vh = vertical(dA) && horizontal(dB) && b0.y > a0.y;
    const bool hv = horizontal(dA) && vertical(dB) && a0.y > b0.y;
    if (lineB && (vh || hv)) {
        put_top(b, 't', true);
        return 1;
    }
    int check = -1;
    if (vh)
        check = first;
    else if (hv)
        check = first + 1;
    else if (horizontal(dB) && a0.x >= b0.x && a0.x <= b1.x)
        check = first;
    else if (horizontal(dA) && b0.x >= a0.x && b0.x <= a1.x)
        check = first + 1;
    if (check < 0) return 1;
    ReadPoints c;
    if (!read_points(param, check, 1, &c)) return 0;
    SegBlock scratch{};
    if (!RecognizeChar(param.handle, c.p, &scratch)) return 0;
    if (scratch.candCount > 0 &&
        std::string_view("CLcl").find(static_cast<char>(scratch.candCode[0])) != std::string_view::npos)
        put_top(b, 't', true);
    return 1;
}

#else

int EngHWR_Detail_Matching(WordSegParam&, int, int, int, const StructResult*, int, SegBlock*) {
    return 1;
}

#endif

HWR_NAMESPACE_END
