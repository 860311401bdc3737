// Small measures of one stroke or segment: the shape class of a one-segment stroke, the turn points of a
// segment, its straight pieces and the descending ones among them, where a piece reaches a height, and a
// backward search for a step pattern.
#include <hwrfeature/geometry.h>
#include <hwrfeature/raw_input.h>

#include <algorithm>
#include <cstdlib>

#include "cursive.h"

// Measures strokes by integer geometry on their raw points, where y grows downward. GetLineSegment
// turns a piece number into point bounds and hands them to GetLinePieces, which splits that run at
// the given turns, measures the parts and joins consecutive downward ones. GetTD_Segment then
// filters such a list, and get_pt_x reads a height off one entry, using point indices that count
// from the stroke's first point. GetStrokeAttr and GetSegmentTypeSeq work from the stored cuts and
// turns instead, and the latter fills entries of the type that GetLinePieces takes as turns.
HWR_NAMESPACE_BEGIN
namespace {

// Both ends of the range count as downward. Codes of joined pieces start at 65 and so fall outside
// it, which is why callers test for them separately.
bool descending(int dir) {
    return dir >= 36 && dir <= 60;
}

// The stroke's raw points from its first, and the index of its last point.
const point_type* stroke_points(WordSegParam& param, int stroke, int* last) {
    FeatureWork& f = engine(param).f;
    // This call selects the stroke in the shared feature state, so it has to come before the start
    // and end points are read. The resulting last index can be negative for a very short stroke,
    // and callers must allow for that.
    get_box_pointer(f, static_cast<int16_t>(stroke), 1);
    *last = std::min(f.charEndPoint - f.charStartPoint - 2, kRawPointCapacity - 1 - f.charStartPoint);
    return f.rawPoints + f.charStartPoint;
}

bool valid_stroke(const WordSegParam& param, int stroke) {
    return stroke >= 0 && stroke < kWordStrokes && stroke < engine(param).f.rawStrokeCount;
}

}  // namespace

// Returns a bit set: 3 as the base class, with 8 and 4 added independently. A result of 0 can mean
// a cut stroke, missing end points, a strongly bent path or simply no matching shape.
int GetStrokeAttr(WordSegParam& param, int stroke) {
    if (!valid_stroke(param, stroke)) return 0;
    const StrokeCutInfo& cut = param.strokeCuts[stroke];
    if (cut.cutCount != 0) return 0;
    int16_t b[4], se[4];
    GetSegmentBoundBox(param, stroke, 0, 1, b);
    if (!GetSegmentStartEnd(param, stroke, 0, 1, se)) return 0;
    const int w = b[2] - b[0] + 1, h = b[3] - b[1] + 1;
    const int x0 = se[0], y0 = se[1], x1 = se[2], y1 = se[3];
    const int c = length(x0, y0, x1, y1), P = cut.totalLength;
    // A path at least twice its chord is too bent to class, except a single-turn hook that ends
    // right of and above its start and stays under three chords. With a chord of 20, a path of 50
    // may pass as a hook, while one of 60 may not.
    if (P >= 30 && P >= 2 * c) {
        const bool hook = x0 < x1 && y1 < y0 && P < 3 * c && cut.turnCount == 1 &&
                          (cut.turnType[0] == 6 || cut.turnType[0] == 7 || cut.turnType[0] == 12);
        if (!hook) return 0;
    }
    int attr;
    if (x0 <= x1 + 5 && (y0 <= y1 + 5 || 10 * w > 15 * h))
        attr = 3;
    else
        attr = w <= 19 && h <= 19 ? 3 : 0;
    // Bit 8 marks a fall to the left that starts in the top third of the box and ends in the
    // bottom third.
    if (x0 > x1 && y0 < y1 && y0 < b[1] + h / 3 && y1 > b[3] - h / 3) attr |= 8;
    // Bit 4 marks a rightward stroke that is wider than one and a half heights, such as 31 by 20,
    // or one at least 21 wide, over half as wide as high and nearly straight (path under 1.3
    // chords).
    if (x0 < x1 && (10 * w > 15 * h || (w >= 21 && 10 * w > 5 * h && 10 * P < 13 * c))) attr |= 4;
    return attr;
}

int GetSegmentTypeSeq(WordSegParam& param, int stroke, int piece, int16_t counters[kTurnTypeCounters],
                      TurnEntry* list) {
    // Cleared before the stroke is checked, so the counters are valid even when 0 is returned.
    std::fill(counters, counters + kTurnTypeCounters, int16_t{0});
    if (stroke < 0 || stroke >= kWordStrokes) return 0;
    const StrokeCutInfo& cut = param.strokeCuts[stroke];
    const int from = piece <= 0 ? 0 : cut.cutPoint[std::min(piece, kMaxCuts) - 1];
    const int to = piece < cut.cutCount ? cut.cutPoint[piece] : cut.pointSlots;
    if (cut.turnCount <= 0) return 0;
    int n = 0;
    for (int k = 0; k < cut.turnCount && k < kMaxCuts; ++k) {
        const int p = cut.turnPoint[k];
        // Stopping here relies on turn points being stored in ascending order. Both bounds are
        // exclusive, so a turn lying exactly on a cut belongs to neither neighbour.
        if (p >= to) break;
        if (p <= from) continue;
        const int type = cut.turnType[k];
        if (type >= 0 && type < kTurnTypeCounters) ++counters[type];
        // A full list stops only the recording; counting goes on, so the counters may add up to
        // more than the returned number. A type outside the counter range is listed but not
        // counted.
        if (n < kMaxLinePieces)
            list[n++] = TurnEntry{static_cast<int16_t>(type), static_cast<int16_t>(stroke),
                                  static_cast<int16_t>(p), static_cast<int16_t>(piece)};
    }
    return n;
}

// Both indices are inclusive. For an empty run left and top become 9999, while right and bottom
// keep their former values.
void GetBox(const point_type* points, int first, int last, LinePiece& piece) {
    piece.left = piece.top = 9999;
    if (last < first) return;
    piece.right = points[first].x;
    piece.bottom = points[first].y;
    for (int i = first; i <= last; ++i) {
        piece.left = std::min(piece.left, points[i].x);
        piece.top = std::min(piece.top, points[i].y);
        piece.right = std::max(piece.right, points[i].x);
        piece.bottom = std::max(piece.bottom, points[i].y);
    }
}

int GetLineSegment(WordSegParam& param, int stroke, int piece, const TurnEntry* turns, int turnCount,
                   LinePiece* out) {
    if (!valid_stroke(param, stroke)) return 0;
    const StrokeCutInfo& cut = param.strokeCuts[stroke];
    // The large value stands for the stroke's end, since GetLinePieces clamps it to the last
    // point.
    const int pieceEnd = piece < cut.cutCount ? cut.cutPoint[piece] : 0x7FFF;
    const int s0 = piece <= 0 ? 0 : cut.cutPoint[std::min(piece, kMaxCuts) - 1];
    return GetLinePieces(param, stroke, s0, pieceEnd, pieceEnd, turns, turnCount, out);
}

int GetLinePieces(WordSegParam& param, int stroke, int from, int firstEnd, int runEnd, const TurnEntry* turns,
                  int turnCount, LinePiece* out) {
    if (!valid_stroke(param, stroke)) return 0;
    int last = 0;
    const point_type* P = stroke_points(param, stroke, &last);
    if (last < 0) return 0;
    // Clamping needs an upper bound of at least 0, which the return above ensures.
    auto clampPoint = [&](int i) { return std::clamp(i, 0, last); };
    const int pieceEnd = clampPoint(runEnd);
    const int s0 = clampPoint(from);

    int n = 0;
    auto add = [&](int from, int to) {
        if (n >= kMaxLinePieces) return;
        LinePiece& L = out[n];
        L = LinePiece{};
        L.startPoint = static_cast<int16_t>(from);
        L.endPoint = static_cast<int16_t>(to);
        L.firstPiece = L.lastPiece = static_cast<int16_t>(n);
        ++n;
    };
    // The first part runs to the first turn, or to firstEnd when there are none. Neighbouring
    // parts share their turn point, so turns at 10 and 20 in a run 0 to 30 give 0-10, 10-20 and
    // 20-30.
    add(s0, turnCount > 0 ? clampPoint(turns[0].point) : clampPoint(firstEnd));
    for (int j = 0; j < turnCount && n < kMaxLinePieces; ++j) {
        // A following turn on another stroke or with a negative point ends the chain here, so this
        // part extends to the run's end.
        const bool next =
            j + 1 < turnCount && turns[j + 1].stroke == turns[j].stroke && turns[j + 1].point >= 0;
        add(clampPoint(turns[j].point), next ? clampPoint(turns[j + 1].point) : pieceEnd);
    }

    for (int k = 0; k < n; ++k) {
        LinePiece& L = out[k];
        const point_type a = P[L.startPoint], b = P[L.endPoint];
        L.startX = a.x;
        L.startY = a.y;
        L.endX = b.x;
        L.endY = b.y;
        L.dir = static_cast<int16_t>(dir_64(a.x, a.y, b.x, b.y));
        if (L.dir >= 61) {
            // A nearly level end: take the direction towards the last point above the end instead.
            for (int i = L.endPoint - 1; i > L.startPoint; --i)
                if (P[i].y < b.y) {
                    L.dir = static_cast<int16_t>(dir_64(a.x, a.y, P[i].x, P[i].y));
                    break;
                }
        }
        L.rise = static_cast<int16_t>(std::abs(b.y - a.y + 1));
        L.stroke = static_cast<int16_t>(stroke);
        GetBox(P, L.startPoint, L.endPoint, L);
    }

    // After a join k stays put, so the grown piece is tried against its new neighbour. Directions
    // 40, 45, 50 become 65 and then 66: the code minus 64 tells how many joins were made.
    for (int k = 0; k + 1 < n;) {
        LinePiece& a = out[k];
        const LinePiece& b = out[k + 1];
        if (a.stroke == b.stroke && (descending(a.dir) || a.dir >= 65) && descending(b.dir)) {
            a.endX = b.endX;
            a.endY = b.endY;
            a.endPoint = b.endPoint;
            a.dir = static_cast<int16_t>(a.dir >= 65 ? a.dir + 1 : 65);
            a.rise = static_cast<int16_t>(std::abs(a.endY - a.startY + 1));
            a.lastPiece = b.lastPiece;
            a.left = std::min(a.left, b.left);
            a.top = std::min(a.top, b.top);
            a.right = std::max(a.right, b.right);
            a.bottom = std::max(a.bottom, b.bottom);
            // Closes the gap in the array; firstPiece and lastPiece still hold the numbers from
            // before joining.
            for (int j = k + 1; j + 1 < n; ++j)
                out[j] = out[j + 1];
            --n;
        } else {
            ++k;
        }
    }
    return n;
}

// Keeps the order, and since n never passes k, out may be the same array as pieces.
int GetTD_Segment(const LinePiece* pieces, int count, LinePiece* out) {
    int n = 0;
    for (int k = 0; k < count && n < kMaxLinePieces; ++k)
        if (descending(pieces[k].dir) || pieces[k].dir > 64) out[n++] = pieces[k];
    return n;
}

// Mode 1 looks for the first point at or below y, other modes for the first at or above it. If no
// point before the piece's last one qualifies, x is left untouched, so the caller should set it
// beforehand.
void get_pt_x(const point_type* points, const LinePiece& piece, int mode, int y, int16_t* x) {
    const int a = piece.startPoint, b = piece.endPoint;
    if (a >= b) {
        *x = points[a].x;
        return;
    }
    int i = a;
    while (i < b && (mode == 1 ? points[i].y < y : points[i].y > y))
        ++i;
    if (i == a) {
        *x = points[a].x;
        return;
    }
    if (i == b) return;
    const int d = mode == 1 ? points[i].y - points[i - 1].y : points[i - 1].y - points[i].y;
    if (d <= 0) return;
    // Interpolates back from the point that reached y. In mode 1, from (10,20) to (14,28) with y
    // 22, d is 8 and dy is 6, giving 14 + 6 * (10 - 14) / 8 = 11.
    const int dy = mode == 1 ? points[i].y - y : y - points[i].y;
    *x = static_cast<int16_t>(points[i].x + dy * (points[i - 1].x - points[i].x) / d);
}

int isBackSearchPatternExist(WordSegParam& param, int stroke, int firstPiece, int pieceCount, int from,
                             int to, int type) {
    if (!valid_stroke(param, stroke)) return 0;
    const StrokeCutInfo& cut = param.strokeCuts[stroke];
    int last = 0;
    const point_type* P = stroke_points(param, stroke, &last);
    // A negative end means the cut that closes the last of the given pieces, or the stroke's last
    // point when there is no such cut.
    if (to < 0) {
        const int piece = firstPiece + pieceCount - 1;
        to = piece >= 0 && piece < cut.cutCount ? cut.cutPoint[piece] : last;
    }
    to = std::min(to, last);
    from = std::max(from, 0);
    if (type < 0 || type > 2) return to > from ? 1 : 0;
    auto rightDown = [&](int i) { return P[i].x > P[i - 1].x && P[i].y > P[i - 1].y; };
    int i = to;
    // Type 1 asks for any step to the left. Keeping i above from means the earlier point of each
    // step is still inside the range.
    if (type == 1) {
        while (i > from && !(P[i].x < P[i - 1].x))
            --i;
        return i > from ? 1 : 0;
    }
    while (i > from && !rightDown(i))
        --i;
    if (type == 0 || i <= from) return i > from ? 1 : 0;
    const int A = i;
    // Type 2 goes on back from the right-and-down step to the nearest right-and-up step. Only that
    // one is judged, by a distance of at least 10; earlier ones are not tried.
    for (int k = A - 1; k > from; --k)
        if (P[k].x > P[k - 1].x && P[k].y < P[k - 1].y)
            return length(P[A].x, P[A].y, P[k].x, P[k].y) >= 10 ? 1 : 0;
    return 0;
}

HWR_NAMESPACE_END
