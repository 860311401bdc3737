// Geometry of the segments of cut strokes: boxes, end points, the point list of a run of segments as the
// one-character recogniser reads it, and crossings of segment ranges and of whole strokes.
#include <hwrfeature/geometry.h>
#include <hwrfeature/raw_input.h>

#include <algorithm>

#include "cursive.h"
#include "stroke_cross.h"

HWR_NAMESPACE_BEGIN
namespace {

bool valid_stroke(const WordSegParam& param, int stroke) {
    return stroke >= 0 && stroke < kWordStrokes && stroke < engine(param).f.rawStrokeCount;
}

// Point index at which piece `piece` of a stroke begins (0 for the first piece).
int piece_start(const StrokeCutInfo& cut, int piece) {
    return piece <= 0 ? 0 : cut.cutPoint[std::min(piece, kMaxCuts) - 1];
}

}  // namespace

int GetSegmentBoundBox(WordSegParam& param, int stroke, int first, int count, int16_t box[4]) {
    box[0] = box[1] = 32767;
    box[2] = box[3] = 0;
    if (!valid_stroke(param, stroke)) return 1;
    const StrokeCutInfo& cut = param.strokeCuts[stroke];
    const int last = std::min(first + count - 1, static_cast<int>(cut.cutCount));
    FeatureWork& f = engine(param).f;
    get_box_data(f, static_cast<int16_t>(stroke), 1);
    const int from = piece_start(cut, first);
    const int to = last >= cut.cutCount ? 32767 : last < 0 ? -1 : cut.cutPoint[last];
    for (int i = 0; i < kWorkPointCapacity && f.workPoints[i].x != -1; ++i) {
        if (i < from || i > to) continue;
        const point_type p = f.workPoints[i];
        if (p.x < box[0]) box[0] = p.x;
        if (p.y < box[1]) box[1] = p.y;
        if (p.x > box[2]) box[2] = p.x;
        if (p.y > box[3]) box[3] = p.y;
    }
    return 1;
}

int GetSegmentStartEnd(WordSegParam& param, int stroke, int first, int count, int16_t out[4]) {
    if (param.handle == nullptr || param.handle->pPrivate == nullptr || out == nullptr) return 0;
    if (!valid_stroke(param, stroke)) return 0;
    const StrokeCutInfo& cut = param.strokeCuts[stroke];
    const int last = std::min(first + count - 1, static_cast<int>(cut.cutCount));
    FeatureWork& f = engine(param).f;
    get_box_pointer(f, static_cast<int16_t>(stroke), 1);
    const int F = f.charStartPoint, span = f.charEndPoint - F;
    const int from = piece_start(cut, first);
    int to = last >= cut.cutCount ? (span > 999 ? 997 : span - 2) : last < 0 ? 0 : cut.cutPoint[last];
    to = std::clamp(to, 0, kRawPointCapacity - 1 - F);
    const point_type a = f.rawPoints[F + std::clamp(from, 0, kRawPointCapacity - 1 - F)],
                     b = f.rawPoints[F + to];
    out[0] = a.x;
    out[1] = a.y;
    out[2] = b.x;
    out[3] = b.y;
    return 1;
}

int get_segment_data(WordSegParam& param, int first, int count) {
    FeatureWork& f = engine(param).f;
    point_type* out = f.workPoints;
    // Two entries stay free for the end marks.
    constexpr int kRoom = kWorkPointCapacity - 2;
    int w = 0;
    const int end = std::min(first + count, kSegColumns);
    auto is_mark = [](point_type p) { return p.x == -1; };
    for (int i = std::max(first, 0); i < end;) {
        const int S = param.segments[i].stroke, s0 = param.segments[i].piece;
        int j = i;
        while (j + 1 < end && param.segments[j + 1].stroke == S)
            ++j;
        const int s1 = param.segments[j].piece;
        if (!valid_stroke(param, S)) return 0;
        get_box_pointer(f, static_cast<int16_t>(S), 1);
        const int F = f.charStartPoint;
        const int span = std::min({f.charEndPoint - F, 999, kRawPointCapacity - F});
        if (span <= 0) return 0;
        const StrokeCutInfo& cut = param.strokeCuts[S];
        int from = 0, to = span - 1;
        if (cut.cutCount > 0) {
            from = piece_start(cut, s0);
            if (s1 != cut.cutCount && s1 >= 0 && s1 < kMaxCuts) to = cut.cutPoint[s1];
        }
        to = std::min(to, span - 1);
        for (int k = from; k <= to && w < kRoom; ++k)
            out[w++] = f.rawPoints[F + k];
        if (j == end - 1 && w > 0 && !is_mark(out[w - 1])) {
            // A short tail into the next letter helps the recogniser see how this one ends.
            int sum = 0;
            for (int k = to + 1; k < span && w < kRoom && !is_mark(f.rawPoints[F + k]); ++k) {
                const point_type p = f.rawPoints[F + k], q = out[w - 1];
                sum += length(q.x, q.y, p.x, p.y);
                out[w++] = p;
                if (sum > 9) break;
            }
        }
        if (w == 0 || !is_mark(out[w - 1])) out[w++] = {-1, -1};
        i = j + 1;
    }
    if (w > 0 && is_mark(out[w - 1]))
        out[w - 1].y = 0;
    else
        out[w++] = {-1, 0};
    return 1;
}

int DetectSegmentsCross(WordSegParam& param, int strokeA, int firstA, int countA, int strokeB, int firstB,
                        int countB) {
    if (strokeA == strokeB || !valid_stroke(param, strokeA) || !valid_stroke(param, strokeB)) return 0;
    FeatureWork& f = engine(param).f;
    int range[2][2];
    const int strokes[2] = {strokeA, strokeB}, firsts[2] = {firstA, firstB}, counts[2] = {countA, countB};
    for (int side = 0; side < 2; ++side) {
        const StrokeCutInfo& cut = param.strokeCuts[strokes[side]];
        get_box_pointer(f, static_cast<int16_t>(strokes[side]), 1);
        int start = 0, end = std::min(f.charEndPoint - f.charStartPoint, 999) - 1;
        if (cut.cutCount > 0) {
            start = piece_start(cut, firsts[side]);
            const int last = firsts[side] + counts[side] - 1;
            if (firsts[side] + counts[side] <= cut.cutCount && last >= 0) end = cut.cutPoint[last];
        }
        range[side][0] = start;
        range[side][1] = end;
    }
    return DetectPointsCross(param, strokeA, range[0][0], range[0][1], strokeB, range[1][0], 0, range[1][1]);
}

int DetectStrokesCrossS(WordSegParam& param, int strokeA, int strokeB) {
    int16_t a[4], b[4];
    if (!GetBoundBoxZorvik(param.handle, static_cast<int16_t>(strokeA), 1, a) ||
        !GetBoundBoxZorvik(param.handle, static_cast<int16_t>(strokeB), 1, b))
        return 0;
    if (std::min(a[2], b[2]) < std::max(a[0], b[0])) return 0;
    const int wA = a[2] - a[0] + 1, wB = b[2] - b[0] + 1;
    const int narrow = wA > wB ? strokeB : strokeA, wide = wA > wB ? strokeA : strokeB;
    const int16_t* nb = wA > wB ? b : a;
    if (std::max(wA, wB) <= 2 * std::min(wA, wB)) return DetectStrokesCross(param.handle, strokeA, strokeB);
    if (!valid_stroke(param, wide) || !valid_stroke(param, narrow)) return 0;
    const int pieces = param.strokeCuts[wide].cutCount + 1;
    int firstHit = -1, lastHit = -1;
    for (int k = 0; k < pieces; ++k) {
        int16_t sb[4];
        GetSegmentBoundBox(param, wide, k, 1, sb);
        if (std::min(sb[2], nb[2]) - std::max(sb[0], nb[0]) > 0) {
            if (firstHit < 0) firstHit = k;
            lastHit = k;
        }
    }
    // Boxes that meet in one column only: no segment lies under the narrow stroke.
    if (firstHit < 0) return 16;
    return DetectSegmentsCross(param, wide, firstHit, lastHit - firstHit + 1, narrow, 0,
                               param.strokeCuts[narrow].cutCount + 1);
}

HWR_NAMESPACE_END
