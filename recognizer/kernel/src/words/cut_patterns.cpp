// Quadrant bits of direction codes, the quadrant pattern tables and the matchers over chains of steps.
#include "cut_patterns.h"

#include <hwrfeature/geometry.h>
#include <hwrfeature/raw_input.h>

// Turns of a stroke are found by walking its chain of direction steps through a table of quadrant
// masks. SegmentPatternSearch builds that chain from raw points and hands it to a matcher, which
// advances a shared Walk step by step. The matchers differ in what a step outside both the awaited
// and the current element does: it fails the match, is passed over, or ends the run. The tables
// are shared writable globals, so slots must be read before the same table is matched again.
HWR_NAMESPACE_BEGIN

int16_t SearchPattern[30] = {4, 4, 2, 1, 14};
int16_t Pattern1_1[6] = {1, 1};
int16_t Pattern1_2[6] = {1, 2};
int16_t Pattern1_3[6] = {1, 4};
int16_t Pattern1_4[8] = {1, 8};
int16_t Pattern2_12[8] = {2, 1, 2};
int16_t Pattern2_13[8] = {2, 1, 4};
int16_t Pattern2_14[8] = {2, 1, 8};
int16_t Pattern2_21[8] = {2, 2, 1};
int16_t Pattern2_23[8] = {2, 2, 4};
int16_t Pattern2_32[8] = {2, 4, 2};
int16_t Pattern2_34[8] = {2, 4, 8};
int16_t Pattern2_41[8] = {2, 8, 1};
int16_t Pattern2_43[8] = {2, 8, 4};
int16_t Pattern3_121[16] = {3, 1, 2, 1};
int16_t Pattern3_123[16] = {3, 1, 2, 4};
int16_t Pattern3_143[16] = {3, 1, 8, 4};
int16_t Pattern3_234[16] = {3, 2, 4, 8};
int16_t Pattern3_321[16] = {3, 4, 2, 1};
int16_t Pattern3_341[16] = {3, 4, 8, 1};
int16_t Pattern3_414[16] = {3, 8, 1, 8};
int16_t Pattern3_432[16] = {3, 8, 4, 2};
int16_t Pattern4_1234[16] = {4, 1, 2, 4, 8};
int16_t Pattern4_4324[16] = {4, 8, 4, 2, 4};
int16_t Pattern4_4323[16] = {4, 8, 4, 2, 8};
int16_t Pattern5_32143[16] = {5, 4, 2, 1, 8, 4};

uint16_t quadrant(int d) {
    // A negative code wraps to a large value and gives 0, so the -1 used for "no previous step"
    // carries no quadrant. Code 16 gives 1 | 2 | 0x40 = 0x43.
    const uint16_t u = static_cast<uint16_t>(d);
    if (u > 63) return 0;
    uint16_t q = 0;
    if (u <= 16) q |= 1;
    if (u >= 16 && u <= 32) q |= 2;
    if (u >= 32 && u <= 48) q |= 4;
    if (u >= 48 || u == 0) q |= 8;
    if (u % 16 == 0) q |= 0x40;
    return q;
}

namespace {

// The walk through a pattern's elements shared by the three matchers.
struct Walk {
    int16_t* pattern;
    int n;
    int prev, prevQ;
    // j counts the element awaited, g is its mask and e the mask last entered. Once done, j and g
    // stay on the last element, so more steps in its quadrant still fit.
    int j = 0, g, e = 0;
    bool done = false;

    Walk(int16_t* p, int prevDir, int prevBits)
        : pattern(p), n(p[0]), prev(prevDir), prevQ(prevBits), g(p[1]) {}

    enum Outcome { kSkip, kEnter, kStay, kBreak };

    // One step; `axisTakesElement` gives an entering axis direction the element's mask (PatternSearch).
    Outcome step(const PointInfo* steps, int count, int i, bool axisTakesElement) {
        const int d = steps[i].dir;
        const int q = quadrant(d);
        int m = q;
        // An axis code borders two quadrants; after a step inside one of them it counts as that
        // one only. Code 16 after code 10 is read as 1, so it does not yet enter quadrant 2.
        if ((q & 0x40) && (prevQ & q & 0xF) && !(prevQ & 0x40)) m = prevQ;
        // A short step that turns sharply from both neighbours is ignored, and prev stays, so the
        // next step is compared with the one before it.
        if (steps[i].len <= 3 && dif_dir(d, prev) >= 10 &&
            (i + 1 >= count || dif_dir(d, steps[i + 1].dir) >= 10))
            return kSkip;
        Outcome out;
        if (m & g) {
            const int entered = g;
            // The slot keeps the first step that entered the element; later steps in the last
            // quadrant do not move it.
            if (!done) pattern_slots(pattern)[j] = static_cast<int16_t>(i);
            if (j + 1 == n) {
                done = true;
            } else {
                ++j;
                g = pattern[1 + j];
            }
            e = entered;
            // Without this, two steps of code 16 would fill both elements of {2, 1, 2}; with it
            // the second step reads as 1 and stays in the first element.
            if (axisTakesElement && (m & 0x40)) m = entered;
            out = kEnter;
        } else if (j > 0 && (m & e)) {
            out = kStay;
        } else {
            return kBreak;
        }
        prev = d;
        prevQ = m;
        return out;
    }
};

void clear_slots(int16_t* pattern) {
    int16_t* s = pattern_slots(pattern);
    // Runs to k = N, so the spare word is cleared too and a table needs 2N + 2 words.
    for (int k = 0; k <= pattern[0]; ++k)
        s[k] = 0;
}

}  // namespace

int isPatternMatch(const PointInfo* steps, int count, int first, int last, int16_t* pattern) {
    if (first > last) return 1;
    const int prev = first >= 1 ? steps[first - 1].dir : -1;
    Walk w(pattern, prev, quadrant(prev));
    for (int i = first; i <= last && i < count; ++i)
        if (w.step(steps, count, i, false) == Walk::kBreak) return 0;
    return 1;
}

int isPatternExist(const PointInfo* steps, int count, int first, int last, int16_t* pattern) {
    clear_slots(pattern);
    if (first > last) return -1;
    const int prev = first >= 1 ? steps[first - 1].dir : -1;
    Walk w(pattern, prev, quadrant(prev));
    for (int i = first; i <= last && i < count; ++i) {
        if (w.step(steps, count, i, false) != Walk::kBreak) continue;
        if (w.done) return i - 1;
        // The element counter is not set back: the walk goes on looking for the same element.
        if (w.j > 0) clear_slots(pattern);
    }
    return w.done ? last : -1;
}

int PatternSearch(const PointInfo* steps, int count, int start, int forward, int16_t* pattern) {
    const int step = forward ? 1 : -1, limit = forward ? count : -1;
    if (start == limit || start < 0 || start >= count) return -1;
    Walk w(pattern, -1, 0);
    // Going backwards, directions are used as stored: codes 5, 20 searched from step 1 match {2,
    // 2, 1} with slots 1 and 0, and return 0.
    for (int i = start; i != limit; i += step) {
        if (w.step(steps, count, i, true) == Walk::kBreak) return w.done ? i - step : -1;
    }
    return w.done ? limit - step : -1;
}

int SegmentPatternSearch(WordSegParam& param, int stroke, int firstPiece, int pieceCount, int mode,
                         int16_t* pattern) {
    EngineState& st = engine(param);
    FeatureWork& f = st.f;
    const int lastPiece = firstPiece + pieceCount - 1;
    if (stroke < 0 || stroke >= f.rawStrokeCount || stroke >= kWordStrokes || firstPiece < 0) return -1;
    const StrokeCutInfo& cut = param.strokeCuts[stroke];
    if (lastPiece > cut.cutCount || lastPiece < firstPiece) return -1;
    get_box_pointer(f, static_cast<int16_t>(stroke), 1);
    const int F = f.charStartPoint, span = f.charEndPoint - F;
    // Cuts split a stroke into cutCount + 1 pieces: pieces 1 and 2 of a stroke with three cuts run
    // from cutPoint[0] to cutPoint[2].
    const int from = firstPiece == 0 ? 0 : cut.cutPoint[firstPiece - 1];
    const int to = lastPiece < cut.cutCount ? cut.cutPoint[lastPiece] : span > 999 ? 997 : span - 2;

    PointInfo* steps = param.pointInfo;
    int n = 0;
    int start = from;
    for (int k = from + 1; k <= to && n < kPointInfoSlots && F + k < kRawPointCapacity; ++k) {
        const point_type p = f.rawPoints[F + k], s = f.rawPoints[F + start];
        if (p.x == -1) break;
        const int len = length(s.x, s.y, p.x, p.y);
        // The anchor `start` stays put here, so tiny moves add up until they make a step with a
        // usable direction.
        if (len <= 1) continue;
        steps[n++] = PointInfo{static_cast<int16_t>(dir_64(s.x, s.y, p.x, p.y)), static_cast<int16_t>(len),
                               static_cast<int16_t>(k)};
        start = k;
    }
    int r;
    if (mode == 1)
        r = PatternSearch(steps, n, 0, 1, pattern);
    else if (mode >= 2)
        r = isPatternExist(steps, n, 0, n - 1, pattern);
    else
        return -1;
    // On failure the slots are not converted and may hold step indexes, so callers should use them
    // only with a result of 0 or more.
    if (r < 0) return -1;
    int16_t* slots = pattern_slots(pattern);
    for (int k = 0; k < pattern[0]; ++k)
        if (slots[k] >= 0 && slots[k] < n) slots[k] = steps[slots[k]].point;
    return steps[r].point;
}

HWR_NAMESPACE_END
