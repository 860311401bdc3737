// The last passes before classification: cuts that split one letter undone, raised strokes read as Latin
// quotation marks, and every body's glyph cut from the label map with its marks and a few columns of its
// connections.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "alphaline_arabic/script_passes.h"

namespace alphaline::arabic {

namespace {

// Ratios are fixed point with 16 fractional bits. The hexadecimal limits below are scaled by the
// same 10 or 100 as the ratio they bound, so 0xF0000 against 10 * ratio is 1.5 and 0xAF0000
// against 100 * ratio is 1.75.
constexpr std::int64_t kOne = 65536;

// Larger over smaller, so the order of the arguments does not matter; the divisor is held at 1 or
// more to avoid dividing by zero. ratio(6, 4) is 98304, and ten times that is exactly 0xF0000,
// which a limit of 0xEFFFF just shuts out.
std::int64_t ratio(std::int64_t x, std::int64_t y) {
    const std::int64_t lo = std::max<std::int64_t>(std::min(x, y), 1);
    return std::max(x, y) * kOne / lo;
}

bool descends(const ComponentRecord* r) {
    return Ar(r).strokeFlags & 1;
}

// The window of JoinSplitLetters and its decisions; each answers the record to walk next.
struct Joiner {
    ComponentPool* pool;
    ComponentRecord* line;
    LabelMap& labels;
    int t;
    // The window fills from A to C with bodies in walking order, so C is set only while A and B
    // are.
    ComponentRecord *A = nullptr, *B = nullptr, *C = nullptr;
    // True at the start of the line and after a gap marker. plainFirst then discards the body it
    // was given, so a plain body there never opens a window, while tailFirst keeps its body and
    // clears the flag.
    bool fresh = true;

    void empty() { A = B = C = nullptr; }
    // Slides the window by one: the walk steps back to B, which becomes the new A. A moves forward
    // each time, so stepping back cannot loop for ever.
    ComponentRecord* dropA() {
        ComponentRecord* b = B;
        empty();
        return b;
    }
    // The successor is read from `a` after the merge because `b` has been removed by then. The
    // walk goes on behind `a`, so the joined body does not open the next window.
    ComponentRecord* merge(ComponentRecord* a, ComponentRecord* b) {
        MergeBodies(pool, line, labels, a, b);
        empty();
        return a->next;
    }
    // Answers 0 when no body precedes A, so the comparisons with it then pass only if the gap on
    // the other side is within their allowance of 10 or 4 columns.
    int gapLeft() const {
        const ComponentRecord* before = PreviousBody(A);
        return before ? A->xMin - before->xMax : 0;
    }

    // Rule 5: a looped third body after the second.
    ComponentRecord* loopedThird(ComponentRecord* next) {
        // B must be narrower than half of C and wider than an eighth of it: with C 20 columns
        // wide, B may have 3 to 9. A takes no part in the join, and a B with marks is walked again
        // as A instead.
        const int wB = Width(B), hB = Height(B), wC = Width(C), hC = Height(C);
        const ArabicFields& c = Ar(C);
        if (10 * wC >= 13 * (hC - t) && c.markSide == 0 && hC >= hB && c.markCount <= 1 && 2 * wB < wC &&
            wC < 8 * wB) {
            ComponentRecord* b = B;
            if (Ar(b).markCount) {
                empty();
                return b;
            }
            return merge(b, C);
        }
        (void)next;
        return dropA();
    }

    // Runs again for the same A as the window grows. With A alone it waits, with B it joins, waits
    // for a third body or gives up, and with C it has to decide.
    ComponentRecord* tailFirst(ComponentRecord* next) {
        const int wA = Width(A);
        if (!C) {
            fresh = false;
            if (!B) return next;
            const ArabicFields& b = Ar(B);
            const int wB = Width(B), hB = Height(B);
            if (descends(B)) {
                // Emptying and going on to `next` passes B over altogether, unlike dropA, which
                // gives B a turn as A.
                empty();
                return next;
            }
            if (b.loopHint && 10 * wB >= 13 * (hB - t) && b.markSide == 0 && b.markCount <= 1 &&
                10 * ratio(wA, wB) <= 0xEFFFF)
                return merge(A, B);
            // Only an upright B without stroke flags, loop or side marks keeps the window open for
            // a third body.
            if (!(b.strokeFlags == 0 && !b.loopHint && hB >= wB && b.markSide == 0)) empty();
            return next;
        }
        const ArabicFields& c = Ar(C);
        if (c.loopHint) return loopedThird(next);
        if (c.strokeFlags) return dropA();
        const int wB = Width(B), hB = Height(B), wC = Width(C), hC = Height(C);
        // C must be within 1.9 times B's width and 1.8 times its height, and A wider than one and
        // a half times C. Merging A with C takes in B too, since MergeBodies absorbs the bodies
        // between its two ends.
        if (hC >= wC && c.markSide == 0 && 10 * ratio(wC, wB) <= 0x130000 && 10 * ratio(hC, hB) <= 0x120000 &&
            wA > 15 * wC / 10 && B->xMin - A->xMax < 2 * wC)
            return merge(A, C);
        return dropA();
    }

    ComponentRecord* plainFirst(ComponentRecord* next) {
        if (fresh) {
            fresh = false;
            empty();
            return next;
        }
        const ArabicFields& a = Ar(A);
        const int wA = Width(A), hA = Height(A);
        if (!B) {
            // A waits for a second body only if it is upright, unmarked and free of stroke flags
            // and row loops; otherwise the next body becomes A.
            if (!(a.strokeFlags == 0 && a.rowLoopHit == 0 && hA >= wA && a.markSide == 0 && a.markCount == 0))
                empty();
            return next;
        }
        const ArabicFields& b = Ar(B);
        const int wB = Width(B), hB = Height(B);
        if (!C) {
            if (descends(B)) {
                empty();
                return next;
            }
            // The counterpart of loopedThird for two bodies: a narrow unmarked A is joined to the
            // looped B that follows it.
            if (b.loopHint && 10 * wB >= 13 * (hB - t) && b.markSide == 0 && hB >= hA && b.markCount <= 1 &&
                2 * wA < wB && wB < 8 * wA && a.markCount == 0)
                return merge(A, B);
            if (b.columnLoopHit == 0 && b.rowLoopHit == 1 && wB >= hB - 1 && 10 * ratio(wA, wB) >= 0xF0000 &&
                10 * ratio(hA, hB) <= 0x100000) {
                // merge() clears A, so the surviving record is kept aside to set its piece count,
                // which replaces the count MergeBodies has just raised.
                ComponentRecord* a0 = A;
                ComponentRecord* after = merge(A, B);
                Ar(a0).pieceCount = 3;
                return after;
            }
            if (b.strokeFlags == 2 || b.loopHint || hB < wB || b.markSide != 0) {
                empty();
                return next;
            }
            // The width limit of 1.75 applies only when A is the wider one; the height limit of
            // 1.5 holds whichever is taller.
            if ((wA > wB && 100 * ratio(wA, wB) > 0xAF0000) || 10 * ratio(hA, hB) > 0xF0000) return dropA();
            // Waits for a third body unless A lies over 10 columns closer to the body before it
            // than to B. With gaps of 3 on the left and 12 to B, 3 >= 2 holds and the window stays
            // open.
            if (gapLeft() >= B->xMin - 10 - A->xMax) return next;
            return dropA();
        }
        const ArabicFields& c = Ar(C);
        const int wC = Width(C), hC = Height(C);
        if (c.strokeFlags || c.loopHint || hC < wC) return c.loopHint ? loopedThird(next) : dropA();
        if (c.markSide != 0 || c.markCount > 1) return dropA();
        // The width ratio rules C out only when the difference also exceeds 5 columns, so narrow
        // strokes 3 and 6 wide still pass although their ratio is 2.
        const int gapL = gapLeft();
        if (gapL < B->xMin - 10 - A->xMax || (100 * ratio(wC, wB) > 0xA50000 && std::abs(wC - wB) > 5) ||
            10 * ratio(hC, hB) > 0x130000)
            return dropA();
        if (gapL >= C->xMin - 4 - B->xMax && 2 * wA >= wC && wA <= 2 * wC && hA < 15 * hC / 10)
            return merge(A, C);
        return dropA();
    }
};

// Rows count upwards, so yMin is the bottom edge: the whole body has to stand more than `lim` rows
// above its mean baseline.
bool floats(const ComponentRecord* r, int lim) {
    return r->yMin - Ar(r).meanBaseline > lim;
}

bool plainIsolated(const ComponentRecord* r) {
    return r && IsBody(r) && Ar(r).joinForm == kIsolated && Ar(r).markCount == 0;
}

}  // namespace

// `b` must follow `a` in the line's list, as the walk ends only at `b` or at the end of the line.
// Bodies and gap markers on the way are absorbed or removed, other records stay, and `a` survives.
// Callers must not use `b` afterwards.
void MergeBodies(ComponentPool* pool, ComponentRecord* line, LabelMap& labels, ComponentRecord* a,
                 ComponentRecord* b) {
    (void)line;
    ArabicFields& fa = Ar(a);
    a->xMax = std::max(a->xMax, b->xMax);
    a->xMin = std::min(a->xMin, b->xMin);
    // `a` takes over the right side of `b`: an initial `b` has no connection there, so a final `a`
    // becomes isolated and a medial one initial. This and the loop hint are read before the loop
    // removes `b`.
    if (Ar(b).joinForm == kInitial) {
        if (fa.joinForm == kFinal) fa.joinForm = kIsolated;
        if (fa.joinForm == kMedial) fa.joinForm = kInitial;
    }
    fa.loopHint = Ar(b).loopHint;
    fa.shapeClass = 0;
    for (ComponentRecord* q = a->next; q;) {
        ComponentRecord* next = q->next;
        const bool last = q == b;
        if (IsGapMarker(q)) {
            RemoveComponent(pool, q);
        } else if (IsBody(q)) {
            a->yMin = std::min(a->yMin, q->yMin);
            a->yMax = std::max(a->yMax, q->yMax);
            ++fa.pieceCount;
            fa.markCount += Ar(q).markCount;
            // The marks of `q` are hung on the end of the chain of `a`, then unhooked from `q`
            // before it is removed.
            ComponentRecord* tail = a;
            while (Ar(tail).nextMark)
                tail = Ar(tail).nextMark;
            Ar(tail).nextMark = Ar(q).nextMark;
            Ar(q).nextMark = nullptr;
            // BuildLetterBitmaps paints a body by its single label, so the absorbed pixels must
            // take the label of `a`. This needs the box of `q` and so comes before its removal.
            if (q->label != a->label)
                for (int y = q->yMin; y <= q->yMax; ++y)
                    for (int x = q->xMin; x <= q->xMax; ++x)
                        if (labels.inside(x, y) && labels.at(x, y) == q->label)
                            labels.at(x, y) = static_cast<std::uint16_t>(a->label);
            RemoveComponent(pool, q);
        }
        if (last) break;
        q = next;
    }
}

// Feeds bodies into the window one at a time and follows the record the Joiner answers, which may
// lie behind the current one. Marks are passed over without touching the window.
void JoinSplitLetters(ComponentPool* pool, ComponentRecord* line, LabelMap& labels,
                      std::int32_t strokeWidth) {
    Joiner j{pool, line, labels, strokeWidth};
    for (ComponentRecord* r = line->firstChild; r;) {
        ComponentRecord* next = r->next;
        if (!IsBody(r)) {
            // Emptying the window here keeps these joins from reaching across a gap.
            if (IsGapMarker(r)) {
                j.empty();
                j.fresh = true;
            }
            r = next;
            continue;
        }
        if (j.A && j.B) {
            // A body that does not start to the right of the last one breaks the left-to-right
            // order the gap sums rely on; it is skipped and the window starts anew.
            if (r->xMin <= j.B->xMin) {
                j.empty();
                r = next;
                continue;
            }
            j.C = r;
        } else if (j.A) {
            if (r->xMin <= j.A->xMin) {
                j.empty();
                r = next;
                continue;
            }
            j.B = r;
        } else {
            j.A = r;
        }
        const bool tail = Ar(j.A).tailShape == 1 && Ar(j.A).markCount == 0;
        r = tail ? j.tailFirst(next) : j.plainFirst(next);
    }
}

// A small floating stroke gets a preset class, alone or with its partner; other close pairs of
// matching upright strokes are only merged. Since `r` survives a merge, the loop can read its
// successor afterwards.
void DetectQuotationMarks(ComponentPool* pool, ComponentRecord* line, LabelMap& labels,
                          std::int32_t strokeWidth, std::int32_t dotWidth, std::int32_t dotHeight) {
    const int t = strokeWidth, lim = 15 * std::min(t, dotHeight) / 10;
    for (ComponentRecord* r = line->firstChild; r; r = r->next) {
        if (!plainIsolated(r)) continue;
        const int w = Width(r), h = Height(r);
        if (h < 4 * dotHeight && w < h && floats(r, lim) && w <= 2 * dotWidth) {
            // The partner is looked for exactly two records on; a gap marker or body in between
            // disappears in the merge.
            ComponentRecord* partner = r->next ? r->next->next : nullptr;
            if (partner && IsBody(partner) && Ar(partner).joinForm == kIsolated && floats(partner, lim) &&
                Height(partner) > Width(partner) && Width(partner) <= 2 * dotWidth &&
                Height(partner) < 4 * dotHeight && partner->xMin - r->xMax < 2 * Width(partner)) {
                MergeBodies(pool, line, labels, r, partner);
                Ar(r).presetClass = 85;  // '"'
            } else {
                Ar(r).presetClass = 84;  // '\''
            }
            continue;
        }
        ComponentRecord* p = r->next && IsGapMarker(r->next) ? r->next->next : r->next;
        if (!plainIsolated(p)) continue;
        const int wp = Width(p), hp = Height(p);
        // A difference below 2 means touching or overlapping columns. Tops and bottoms must agree
        // to less than half a stroke width, and both sizes to less than 1.2 times.
        if (w <= h && p->xMin - r->xMax < 2 && w < 5 * dotWidth && h < 5 * dotHeight &&
            std::abs(r->yMax - p->yMax) < t / 2 && std::abs(r->yMin - p->yMin) < t / 2 &&
            10 * ratio(w, wp) < 0xC0000 && 10 * ratio(h, hp) < 0xC0000 && !Ar(r).rowLoopHit &&
            !Ar(p).rowLoopHit)
            MergeBodies(pool, line, labels, r, p);
    }
}

// Bodies must be taken from left to right: each glyph window is bounded by the right edge of an
// earlier joined body and the still unwidened left edge of the next one. False means an empty line
// or a failed allocation, which leaves earlier bodies already rebuilt.
bool BuildLetterBitmaps(ComponentRecord* line, const LabelMap& labels) {
    if (!line->firstChild) return false;
    bool haveLastRight = false;
    int lastRight = 0;
    for (ComponentRecord* r = line->firstChild; r; r = r->next) {
        if (!IsBody(r)) continue;
        ArabicFields& a = Ar(r);
        // Keeps the body's own box, because the record's box is overwritten with the glyph window
        // at the end of the step.
        a.letterBox[0] = static_cast<std::uint16_t>(r->xMin);
        a.letterBox[1] = static_cast<std::uint16_t>(r->yMax);
        a.letterBox[2] = static_cast<std::uint16_t>(r->xMax);
        a.letterBox[3] = static_cast<std::uint16_t>(r->yMin);
        a.letterBox[4] = 0;
        const int w = Width(r), h = Height(r);
        // The two branches meet at 36, where a ninth is 4; a letter 45 pixels long gets 5.
        const int margin = std::max(w, h) >= 36 ? std::max(w, h) / 9 : 4;
        Box U = r->box();
        for (const ComponentRecord* m = a.nextMark; m; m = Ar(m).nextMark) {
            U.xMin = std::min(U.xMin, m->xMin);
            U.xMax = std::max(U.xMax, m->xMax);
            U.yMin = std::min(U.yMin, m->yMin);
            U.yMax = std::max(U.yMax, m->yMax);
        }
        const ComponentRecord* N = NextBody(r);
        int x0 = U.xMin, x1 = U.xMax, own0 = r->xMin, own1 = r->xMax;
        // The margin stops one column after the last joined body. With U.xMin 50, margin 4 and
        // lastRight 48 the window starts at 49, not 46; if lastRight reaches U.xMin there is no
        // margin.
        auto leftEdge = [&] {
            if (!haveLastRight) return std::max(U.xMin - margin, 0);
            return lastRight < U.xMin ? std::max(U.xMin - margin, lastRight + 1) : static_cast<int>(U.xMin);
        };
        switch (a.joinForm) {
            case kInitial:
                x0 = leftEdge();
                // own0 and own1 limit where the body's own label is painted, which can be narrower
                // than the window; marks are painted over their full boxes.
                own0 = haveLastRight ? std::max(x0, lastRight) : x0;
                break;
            case kMedial:
                x0 = leftEdge();
                // A medial letter gains just one column on the right, and only if the next body
                // leaves it free.
                x1 = !N || N->xMin > U.xMax + 1 ? U.xMax + 1 : U.xMax;
                own0 = haveLastRight ? std::max(x0, lastRight) : x0;
                own1 = N ? std::min<int>(x1, N->xMin) : x1;
                break;
            case kFinal:
                x1 = !N                 ? U.xMax + margin
                     : U.xMax < N->xMin ? std::min(U.xMax + margin, N->xMin - 1)
                                        : U.xMax;
                own1 = N ? std::min<int>(x1, N->xMin) : x1;
                break;
            default:
                break;
        }
        const int gw = x1 - x0 + 1, gh = U.yMax - U.yMin + 1;
        auto* glyph = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(gw) * gh));
        if (!glyph) return false;
        // One byte per pixel, 0xFF for background and 0 for ink, with the lowest row first.
        std::memset(glyph, 0xFF, static_cast<std::size_t>(gw) * gh);
        auto paint = [&](const ComponentRecord* from, int c0, int c1, int r0, int r1) {
            const auto label = static_cast<std::uint16_t>(from->label);
            for (int y = std::max<int>(r0, U.yMin); y <= std::min<int>(r1, U.yMax); ++y)
                for (int x = std::max(c0, x0); x <= std::min(c1, x1); ++x)
                    if (labels.inside(x, y) && labels.at(x, y) == label)
                        glyph[static_cast<std::size_t>(y - U.yMin) * gw + (x - x0)] = 0;
        };
        paint(r, own0, own1, r->yMin, r->yMax);
        for (const ComponentRecord* m = a.nextMark; m; m = Ar(m).nextMark)
            paint(m, m->xMin, m->xMax, m->yMin, m->yMax);
        // The old bitmap is released only once its replacement exists, so a failed allocation
        // leaves it in place. The record then holds the malloc'ed glyph.
        std::free(r->bitmap);
        r->bitmap = glyph;
        // Taken before xMax is widened below, so the next body is bounded by the letter itself and
        // not by its margin.
        if (a.joinForm == kMedial || a.joinForm == kFinal) {
            lastRight = r->xMax;
            haveLastRight = true;
        }
        r->xMin = static_cast<std::int16_t>(x0);
        r->xMax = static_cast<std::int16_t>(x1);
        r->yMin = U.yMin;
        r->yMax = U.yMax;
    }
    return true;
}

}  // namespace alphaline::arabic
