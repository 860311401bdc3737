// Cheap shape descriptors of every letter body against the baseline: descender and ascender, aspect, rows
// and columns that cross two strokes, and the course of a free tail or a raised hook.
#include <algorithm>

#include "alphaline_arabic/script_passes.h"

namespace alphaline::arabic {

namespace {

// One in 16.16 fixed point; the shares and the descender depth below are scaled by it, so a share
// of one half is 32768.
constexpr std::int64_t kOne = 65536;

// Averages the baseline over the body's columns, truncating toward zero; the width must be at
// least 1 and baselineRow must hold one entry per column.
void meanBaselineOfBody(ComponentRecord* r) {
    ArabicFields& a = Ar(r);
    std::int64_t sum = 0;
    for (int k = 0; k < Width(r); ++k)
        sum += a.baselineRow[k];
    a.meanBaseline = static_cast<std::int32_t>(sum / Width(r));
}

void markStrokeFlags(ComponentRecord* r, int t, int A) {
    ArabicFields& a = Ar(r);
    // The descender depth in fixed point: twice the stroke, or 1.6 times it for a thick stroke
    // under a low ascender. With t = 20 that is 32 rows at A = 40, but 40 rows at A = 41.
    const std::int64_t th = t > 15 && A <= 2 * t ? static_cast<std::int64_t>(t) * 1048576 / 10
                                                 : static_cast<std::int64_t>(t) * 131072;
    std::uint8_t flags = 0;
    for (int k = 0; k < Width(r); ++k) {
        const int T = a.topProfile[k], B = a.bottomProfile[k], b = a.baselineRow[k];
        if (flags == 0 && (b - B) * kOne >= th) {
            // An initial form's ink deep below the baseline is the next letter's, not a descender.
            if (a.joinForm != kInitial) flags = 1;
            continue;
        }
        // Leaving at the first ascender column means a descender is recorded only if it came
        // earlier in the scan: flags of 2 say that no such descender preceded the ascender, 3 that
        // one did.
        if (T - b >= A) {
            flags |= 2;
            break;
        }
    }
    a.strokeFlags = flags;
}

void classifyBodyAspect(ComponentRecord* r) {
    ArabicFields& a = Ar(r);
    const int w = Width(r), h = Height(r);
    // Needs strokeFlags already set. At width 10, a height of 9 gives 0, 10 to 20 gives 1, and 21
    // gives 2 only with an ascender.
    a.shapeClass = h < w ? 0 : h > 2 * w && (a.strokeFlags & 2) ? 2 : 1;
}

void measureTwoStrokeCrossings(ComponentRecord* r, const LabelMap& labels, int t) {
    ArabicFields& a = Ar(r);
    const int w = Width(r), h = Height(r);
    const int mid = r->yMin + t / 2;
    // Rows start half a stroke above the bottom, leaving out the lowest ink; the clamp to yMax
    // keeps at least one row in a very flat body, so the share's divisor stays positive.
    Box upper{r->xMin, r->yMax, r->xMax, static_cast<std::int16_t>(std::min<int>(mid, r->yMax))};
    const int rows2 = CountCrossingLines(r, labels, upper, 0, 2);
    a.twoRunRowShare = static_cast<std::int32_t>(rows2 * kOne / (std::abs(r->yMax - upper.yMin) + 1));
    const int cols2 = CountCrossingLines(r, labels, r->box(), 1, 2);
    a.twoRunColumnShare = static_cast<std::int32_t>(cols2 * kOne / w);
    // A fifth of the height above one stroke, or three rows for low bodies: h = 45 and t = 5 need
    // 8 rows.
    const int need = h - t > 19 ? (h - t) / 5 : 3;
    a.rowLoopHit = rows2 >= need;
    a.columnLoopHit = cols2 >= w / 4;
    a.loopHint = a.rowLoopHit && a.columnLoopHit && rows2 < cols2;
}

// Walks the columns of a body that descends without an ascender and sets tailShape to 2 or 1 on a
// match; otherwise the field keeps its earlier value.
void classifyTailShape(ComponentRecord* r, int t, int A) {
    ArabicFields& a = Ar(r);
    if (a.strokeFlags != 1) return;
    int deep = std::min(-12 * t / 10, -t - 1);
    if (t >= 16 && A <= 2 * t && a.joinForm == kFinal) deep = 1 - t;
    const int low = std::min(-175 * t / 100, -6 - t);
    const int stretch = std::min(2 * t, 15);
    enum { kStart, kDeepStart, kNear, kBelow } state = kStart;
    bool clean = true;
    int lift = 0, rise = 0;
    for (int k = 0; k < Width(r); ++k) {
        const int T = a.topProfile[k], B = a.bottomProfile[k], b = a.baselineRow[k];
        const int d = T - b;
        switch (state) {
            case kStart:
            case kDeepStart:
                // The whole column lies below the baseline stroke. One that is not deep enough
                // clears `clean`, which rules out shape 2 for good unless kDeepStart was already
                // reached.
                if (T < b - t - 1) {
                    if (d < deep) {
                        if (k > t / 2 && clean) state = kDeepStart;
                    } else {
                        clean = false;
                    }
                } else if (state == kDeepStart && k > stretch) {
                    // Shape 2: the body opened with deep columns and came back to the baseline
                    // only after `stretch` columns, 15 at most.
                    a.tailShape = 2;
                    return;
                } else {
                    lift = d;
                    state = kNear;
                }
                break;
            case kNear:
                lift = std::max(lift, d);
                // Both edges must be low: at t = 10 outside the thick-stroke case, the top 12 rows
                // and the bottom 17 rows under the baseline.
                if (d <= deep && B - b <= low) state = kBelow;
                break;
            case kBelow:
                rise = std::max(rise, d);
                // Shape 1: after the dip the top climbs back to the earlier height, or clearly
                // beyond it with a lower current column. At t = 9 that is d >= 3 with rise >=
                // lift, or d >= 1 with rise > lift + 3.
                if ((d >= t / 3 && rise >= lift) || (d >= t / 5 && rise > lift + (t < 6 ? t / 2 : 3))) {
                    a.tailShape = 1;
                    return;
                }
                break;
        }
    }
}

void detectRaisedHook(ComponentRecord* r, int t, int A) {
    ArabicFields& a = Ar(r);
    const int w = Width(r), h = Height(r);
    if (a.strokeFlags != 2 || 10 * h <= 15 * w) return;
    const int near = t > 15 ? t / 2 : 7;
    int peak = 0, k = 0, d = 0, e = 0;
    for (; k < w; ++k) {
        d = a.topProfile[k] - a.baselineRow[k];
        peak = std::max(peak, d);
        e = a.baselineRow[k] - t - a.bottomProfile[k];
        // Stops where the top has fallen more than an ascender from its peak to near the baseline,
        // past the first third and within the last two stroke widths.
        if (peak - d > A && d < near && k > w / 3 && k > w - 2 * t) break;
    }
    // Without a stop k equals w and this is -1, so only the second test can set the flag, from d
    // and e of the last column.
    const int rest = w - 1 - k;
    const int need = w > 15 ? w / 4 : 3;
    a.hookFlag = rest > need || (d < 0 && e >= 1);
}

}  // namespace

// Counts the rows (direction 0) or columns (otherwise) of the inclusive box that hold at least
// `need` runs of this body's label; other labels and places outside the map count as empty.
int CountCrossingLines(const ComponentRecord* body, const LabelMap& labels, Box box, int direction,
                       int need) {
    const auto label = static_cast<std::uint16_t>(body->label);
    auto own = [&](int x, int y) { return labels.inside(x, y) && labels.at(x, y) == label; };
    const int outerFirst = direction == 0 ? box.yMin : box.xMin,
              outerLast = direction == 0 ? box.yMax : box.xMax;
    const int innerFirst = direction == 0 ? box.xMin : box.yMin,
              innerLast = direction == 0 ? box.xMax : box.yMax;
    int counted = 0;
    for (int o = outerFirst; o <= outerLast; ++o) {
        auto at = [&](int i) { return direction == 0 ? own(i, o) : own(o, i); };
        int runs = 0;
        bool inRun = false;
        for (int i = innerFirst; i <= innerLast && runs < need; ++i) {
            const bool here = at(i);
            const bool hasNext = i < innerLast;
            // Past the box's edge counts as empty, so with need 2, ink in the last pixel alone
            // starts no run: 110011 has two runs, 11001 and 11011 one.
            const bool next = hasNext && at(i + 1);
            if (need == 2) {
                // A single-pixel hole does not end a run, nor does a single pixel start one.
                if (!inRun && here && next) {
                    inRun = true;
                    ++runs;
                } else if (inRun && !here && !next) {
                    inRun = false;
                }
            } else if (!inRun && here) {
                inRun = true;
                ++runs;
            } else if (inRun && !here) {
                inRun = false;
            }
        }
        if (runs >= need) ++counted;
    }
    return counted;
}

void DescribeBodyShapes(ComponentRecord* line, const LabelMap& labels, std::int32_t strokeWidth,
                        std::int32_t ascenderHeight) {
    const int t = strokeWidth, A = ascenderHeight;
    for (ComponentRecord* r = line->firstChild; r; r = r->next) {
        if (!IsBody(r) || !Ar(r).baselineRow || !Ar(r).topProfile) continue;
        meanBaselineOfBody(r);
        // Must come before the aspect, tail and hook steps, which all read strokeFlags.
        markStrokeFlags(r, t, A);
        classifyBodyAspect(r);
        measureTwoStrokeCrossings(r, labels, t);
        switch (Ar(r).joinForm) {
            case kIsolated:
            case kFinal:
                classifyTailShape(r, t, A);
                break;
            case kInitial:
                detectRaisedHook(r, t, A);
                break;
            default:
                // Other forms are tested only directly before a gap marker; the line's last record
                // has no next and is skipped.
                if (r->next && IsGapMarker(r->next)) detectRaisedHook(r, t, A);
        }
    }
}

}  // namespace alphaline::arabic
