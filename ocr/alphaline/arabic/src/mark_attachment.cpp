// Marks attached to the letter body they belong to: dot-sized bodies turned into marks, marks and bodies at
// impossible sizes or heights dropped, overhangs carved into marks, marks regrouped by side, and the mark
// records taken out of the line once the glyphs hold their pixels.
#include <algorithm>
#include <cstdlib>

#include "alphaline/components.h"
#include "alphaline_arabic/script_passes.h"

namespace alphaline::arabic {

namespace {

bool within(int v, int lo, int hi) {
    return lo <= v && v <= hi;
}

// An empty chain yields the body itself, so link hooks a first mark the same way as a later one.
// The walk stops only at a null nextMark, so a chain must never loop.
ComponentRecord* lastOfChain(ComponentRecord* body) {
    ComponentRecord* r = body;
    while (Ar(r).nextMark)
        r = Ar(r).nextMark;
    return r;
}

// A record that gathered marks while it was still a body (a dot-sized body beside a letter) brings them
// along: every mark stays in one chain, and a body counts the marks of its own chain.
void link(ComponentRecord* body, ComponentRecord* mark) {
    ArabicFields& m = Ar(mark);
    // A body holding 1 mark that receives a record carrying 2 ends with 1 + 1 + 2 = 4. With
    // nothing carried, nextMark is cleared, since a stale pointer would pull foreign records into
    // the chain.
    const int carried = m.nextMark ? m.markCount : 0;
    if (!carried) m.nextMark = nullptr;
    m.markCount = 0;
    Ar(lastOfChain(body)).nextMark = mark;
    Ar(body).markCount += 1 + carried;
}

// A mark below the body's baseline at its first column lies below.
void append(ComponentRecord* body, ComponentRecord* mark) {
    link(body, mark);
    const ArabicFields& b = Ar(body);
    // Without a baseline row the mark counts as above (0). Only this mark gets a side here; marks
    // it carried keep the one they had.
    Ar(mark).markSide = b.baselineRow && mark->yMin < b.baselineRow[0] ? 1 : 0;
}

// t is the stroke width and D the halfDotSize argument, which is the mean of the dot's width and
// height, not half of it: a 9 by 10 dot gives 10. q is about 1.3 D and q2 twice q, so D = 10 gives
// 13 and 26.
struct Sizes {
    int t, D, q, q2;
};

// Step 3 of the attachment: a mark between two bodies goes to the right one when it sits nearer to it.
bool goesRight(ComponentRecord* r, ComponentRecord* L, ComponentRecord* R, const Sizes& z) {
    // Set when the mark reaches R's columns and the next mark in the line, starting no further
    // right than R ends, follows within one mark width: the two then count as one group over R.
    bool near = false;
    if (r->xMax >= R->xMin) {
        for (ComponentRecord* s = r->next; s && s->xMin <= R->xMax; s = s->next) {
            if (!IsMark(s)) continue;
            near = s->xMin <= R->xMax && s->xMin - r->xMax < Width(r) && s->yMin - r->yMin < Width(r);
            break;
        }
    }
    // The right body is considered at all only if the mark overlaps L by less than half its own
    // width, or one of the conditions below holds.
    bool c = L->xMax + 1 - r->xMin < Width(r) / 2 ? true : near;
    if (r->xMin < R->xMin && r->xMax > R->xMax) c = true;
    if (Ar(L).joinForm == kFinal && Ar(L).strokeFlags == 1 && r->yMin > L->yMax && L->xMax <= r->xMax)
        c = true;
    // Centre in 16.16 fixed point: the sum of the edges times 32768 is their half times 65536. R's
    // distance is shortened by m, so near ties go right: with L ending at 20, R starting at 40, m
    // = 4 and the centre at 29, 36 - 29 = 7 is less than 9.
    const std::int64_t centre = static_cast<std::int64_t>(r->xMin + r->xMax) * 32768;
    const int m = std::min(Width(r), z.t);
    bool toR = c && static_cast<std::int64_t>(R->xMin - m) * 65536 - centre <
                        centre - static_cast<std::int64_t>(L->xMax) * 65536;
    // Even a mark nearer to R stays with L when its bottom is around R's baseline, it is less than
    // D from L, and its height fits L's join form.
    const bool onR =
        within(r->yMin, Ar(R).meanBaseline - z.q2, Ar(R).meanBaseline + z.q) && r->yMax > R->yMin;
    const ArabicFields& l = Ar(L);
    if (l.joinForm == kInitial && within(r->yMin, L->yMin - z.q, L->yMin + z.q) && r->xMin - L->xMax < z.D &&
        onR)
        toR = false;
    if (l.joinForm == kIsolated && within(r->yMin, l.meanBaseline - z.q2, l.meanBaseline + z.q) &&
        r->yMin > L->yMin + z.q2 && r->xMin - L->xMax < z.D && onR)
        toR = false;
    return toR;
}

// Marks the record as out of the chain of its body: the successor takes its place.
void dropFromChain(ComponentPool* pool, ComponentRecord* body, ComponentRecord* before,
                   ComponentRecord* mark) {
    // The predecessor may be the body itself when the first mark goes. The body's side becomes
    // that of the successor, or 0 at the end of the chain.
    ComponentRecord* successor = Ar(mark).nextMark;
    Ar(before).nextMark = successor;
    --Ar(body).markCount;
    Ar(body).markSide = successor ? Ar(successor).markSide : 0;
    RemoveComponent(pool, mark);
}

bool sameSize(const ComponentRecord* a, const ComponentRecord* b) {
    return std::abs(Width(a) - Width(b)) < 2 && std::abs(Height(a) - Height(b)) < 2;
}

// Rules 1-8 of the mark filter; true keeps the mark.
bool keepMark(const ComponentRecord* r, const ComponentRecord* m, const ComponentRecord* prev, int s, int hi,
              int lo, int D) {
    const int mw = Width(m), mh = Height(m);
    const ArabicFields& a = Ar(r);
    // With s = 4 a 4 by 4 mark is dropped and a 4 by 5 one kept.
    if (mw < s || mh < s || (mw < s + 1 && mh < s + 1)) return false;
    // Beyond the height limits a mark longer than 2.5 D survives only as a flat stroke close over
    // a body with strokeFlags 2. The division is integral, so at height 10 widths 26 to 39 pass
    // and 40 does not.
    if ((m->yMin > hi || m->yMax < lo) && (10 * mw > 25 * D || 10 * mh > 25 * D))
        return a.strokeFlags == 2 && 10 * mw > 25 * mh && mw / mh <= 3 && m->yMin - r->yMax < mh;
    const bool outside = m->xMin > r->xMax || m->xMax < r->xMin;
    if (Ar(m).markSide == 0) {
        if ((m->yMin - r->yMax) * 10 > 18 * D) {
            // A far mark may stand on another upper mark. For the first mark prev is the body, and
            // a gap over 1.8 D cannot also be under D, so this needs a mark already kept.
            if (m->yMin - prev->yMax < D && Ar(prev).markSide == 0 && a.markCount >= 2) return true;
            if (Height(r) < 2 * D && sameSize(m, r)) return true;
            // Otherwise it must stand over a wider kind-0 record just before it in the line, which
            // covers it on both sides.
            const ComponentRecord* before = m->previous;
            return before && Ar(before).kind == 0 && before->xMax > m->xMax && before->xMin < m->xMin &&
                   before->yMin < m->yMin;
        }
        if ((m->yMin - r->yMax) * 10 > 12 * D && outside) {
            // Beside the body, with D = 10 and a gap of 13 to 18, the mark must sit 1 to 5 pixels
            // over the previous one. A first mark measures against the body and fails.
            const int d = m->yMin - prev->yMax;
            return !(d < 1 || d > D / 2);
        }
        return true;
    }
    const int e = (std::min<int>(a.meanBaseline, r->yMin) - m->yMax) * 10;
    if (e > 18 * D) return Height(r) < 2 * D && sameSize(m, r);
    // For these bodies a mark that is not clearly wide must hang close under the middle, or almost
    // touch the bottom. Failing that, it must follow another lower mark within D / 2; the
    // comparison of tops rules out prev being the body itself.
    if (a.strokeFlags & 1 && 10 * mw < 15 * mh) {
        const int centre = (r->xMin + r->xMax) / 2;
        const bool nearBottom = (r->yMin - m->yMax) * 10 <= 7 * D &&
                                ((m->xMin <= centre + 2 && m->xMax >= centre - 2) || r->yMin - m->yMax < 3);
        if (!nearBottom)
            return !(prev->yMax == r->yMax || Ar(prev).markSide != 1 || (m->xMin - prev->xMax) * 10 > 5 * D);
    }
    return !(e > 15 * D && outside);
}

}  // namespace

void AttachMarksToBodies(ComponentRecord* line, std::int32_t strokeWidth, std::int32_t halfDotSize) {
    const int D = halfDotSize, q = (13 * D + 5) / 10;
    const Sizes z{strokeWidth, D, q, 2 * q};
    for (ComponentRecord* r = line->firstChild; r; r = r->next) {
        if (IsGapMarker(r)) continue;
        if (IsBody(r)) {
            // At D = 10 this is up to 26 wide and 13 high, so a flat pair of dots fits too.
            const bool dotSized = Width(r) <= z.q2 && Height(r) <= z.q;
            if (dotSized) {
                ComponentRecord* p = PreviousBody(r);
                if (!p) continue;
                const ArabicFields& pa = Ar(p);
                const bool placed =
                    (pa.joinForm == kIsolated &&
                     within(r->yMin, pa.meanBaseline - z.q2, pa.meanBaseline + z.q) &&
                     r->yMin > p->yMin + z.q2) ||
                    (pa.joinForm == kInitial && within(r->yMin, p->yMin - z.q, p->yMin + z.q));
                const bool close = (r->xMin - p->xMax) * 10 < 5 * D;
                // The previous body must have no marks yet, or a single one that starts below its
                // baseline.
                const bool free =
                    pa.markCount == 0 || (pa.markCount == 1 && pa.nextMark->yMin < pa.meanBaseline);
                if (placed && close && free) {
                    Ar(r).kind = 0;
                    append(p, r);
                }
            } else if (Ar(r).joinForm == kIsolated && Ar(r).strokeFlags == 2) {
                ComponentRecord* L = PreviousBody(r);
                ComponentRecord* R = NextBody(r);
                if (!L || !R || Ar(L).joinForm != kIsolated || Ar(R).joinForm != kIsolated) continue;
                // The middle body overlaps at least half of each neighbour, with L above its own
                // baseline and R reaching below its own: the neighbours become the upper and lower
                // mark of the middle one.
                if (L->yMin > Ar(L).meanBaseline && R->yMin < Ar(R).meanBaseline &&
                    L->xMax - r->xMin >= Width(L) / 2 && r->xMax - R->xMin >= Width(R) / 2) {
                    Ar(L).kind = 0;
                    Ar(R).kind = 0;
                    // Marks gathered earlier by this body are let go, so the chain starts with L
                    // and whatever L carried.
                    Ar(r).nextMark = nullptr;
                    Ar(r).markCount = 0;
                    link(r, L);
                    link(r, R);
                    Ar(L).markSide = 0;
                    Ar(R).markSide = 1;
                    // The walk resumes after R. Visited again as a mark, R could be linked behind
                    // itself and close the chain into a loop.
                    r = R;
                }
            }
            continue;
        }
        ComponentRecord* L = PreviousBody(r);
        ComponentRecord* R = NextBody(r);
        // On a line without bodies the mark stays unattached.
        if (!L && !R) continue;
        ComponentRecord* to = !L ? R : !R ? L : goesRight(r, L, R, z) ? R : L;
        append(to, r);
    }
}

// The caller sets the box's rows and this function its columns. On success *body is the next body
// to the right, or null at the line's end; false means that no gap record could be had.
bool RemoveBodyAndGaps(ComponentPool* pool, ComponentRecord* line, ComponentRecord** body, Box box) {
    ComponentRecord* r = *body;
    const std::uint8_t f = Ar(r).joinForm;
    // A lone mark outlives its body and becomes a body on the same baseline, so the searches below
    // can find it as a neighbour.
    if (Ar(r).markCount == 1 && Ar(r).nextMark) {
        Ar(Ar(r).nextMark).kind = 1;
        Ar(Ar(r).nextMark).meanBaseline = Ar(r).meanBaseline;
    }
    const Box removed = r->box();
    ComponentRecord* before = r->previous;
    ComponentRecord* after = r->next;
    RemoveComponent(pool, r);
    ComponentRecord* left = nullptr;
    // Gap markers up to the nearest body go, while marks on the way stay in the line.
    for (ComponentRecord* c = before; c;) {
        ComponentRecord* previous = c->previous;
        if (IsGapMarker(c)) {
            RemoveComponent(pool, c);
        } else if (IsBody(c)) {
            left = c;
            break;
        }
        c = previous;
    }
    box.xMin = left ? left->xMax : removed.xMin;
    // An initial letter joins the one to its left, so that one loses its right join: final becomes
    // isolated, medial becomes initial. The right side mirrors this for a removed final letter. A
    // removed medial letter changes neither neighbour.
    if (left && f == kInitial) Ar(left).joinForm = Ar(left).joinForm == kFinal ? kIsolated : kInitial;
    ComponentRecord* right = nullptr;
    for (ComponentRecord* c = after; c;) {
        ComponentRecord* next = c->next;
        if (IsGapMarker(c)) {
            RemoveComponent(pool, c);
        } else if (IsBody(c)) {
            right = c;
            break;
        }
        c = next;
    }
    *body = right;
    if (!right) return true;
    box.xMax = right->xMin;
    if (f == kFinal) Ar(right).joinForm = Ar(right).joinForm == kInitial ? kIsolated : kFinal;
    if (left) {
        // Neighbours may overlap: left ending at 50 and right starting at 46 give a gap of 46 to
        // 50. This one marker replaces all those removed between them.
        if (box.xMax < box.xMin) std::swap(box.xMax, box.xMin);
        ComponentRecord* g = RequestCharacter(pool, line, right->previous, right, box);
        if (!g) return false;
        Ar(g).kind = 0;
        g->space = 1;
    }
    return true;
}

bool FilterAttachedMarks(ComponentPool* pool, ComponentRecord* line, std::int32_t strokeWidth,
                         std::int32_t tallLetterHeight, std::int32_t halfDotSize) {
    const int D = halfDotSize, t = strokeWidth;
    // The smallest accepted side: D = 18 gives 7, D = 10 gives 4 and D = 5 gives 3.
    const int s = 4 * D >= 70 ? 7 : 4 * D >= 30 ? 4 * D / 10 : 3;
    const int big = 15 * D / 10;
    for (ComponentRecord* r = line->firstChild; r;) {
        if (!IsBody(r)) {
            r = r->next;
            continue;
        }
        const int w = Width(r), h = Height(r);
        const int hi = std::min<int>(line->yMax, Ar(r).meanBaseline + tallLetterHeight - t);
        const int lo = std::max(0, Ar(r).meanBaseline - 25 * D / 10);
        const bool tiny = w < s || h < s || (w < s + 1 && h < s + 1);
        // Dot-like sizes are spared at odd heights. With D = 10 a high body stays if it is 15 to
        // 30 tall and at least 1.3 times as tall as wide, a low one if both sides are 15 to 30.
        const bool tooHigh = r->yMin > hi && !(h >= big && 13 * w <= 10 * h && w <= 2 * big && h <= 2 * big);
        const bool tooLow = r->yMax < lo && !(w >= big && h >= big && w <= 2 * big && h <= 2 * big);
        if (tiny || tooHigh || tooLow) {
            Box box{0, static_cast<std::int16_t>(line->yMax - 1), 0,
                    static_cast<std::int16_t>(line->yMin + 1)};
            // The call has already moved r on to the next body or null, so the loop must not
            // advance it again.
            if (!RemoveBodyAndGaps(pool, line, &r, box)) return false;
            continue;
        }
        ComponentRecord* prev = r;
        ComponentRecord* before = r;
        for (ComponentRecord* m = Ar(r).nextMark; m;) {
            // Read first, because m may be removed. Only kept marks become prev, so a dropped mark
            // never supports the next one.
            ComponentRecord* next = Ar(m).nextMark;
            if (keepMark(r, m, prev, s, hi, lo, D)) {
                prev = m;
                before = m;
            } else {
                dropFromChain(pool, r, before, m);
            }
            m = next;
        }
        r = r->next;
    }
    return true;
}

bool CarveOverhangs(ComponentPool* pool, ComponentRecord* line, const LabelMap& labels,
                    std::int32_t dotWidth) {
    for (ComponentRecord* g = line->firstChild; g; g = g->next) {
        if (!IsGapMarker(g) || g->xMin != g->xMax) continue;
        ComponentRecord* L = PreviousBody(g);
        ComponentRecord* R = NextBody(g);
        if (!L || !R) continue;
        const ArabicFields& l = Ar(L);
        if (!(R->yMin < L->yMin && (l.joinForm == kIsolated || l.joinForm == kInitial) &&
              R->xMin + dotWidth / 3 <= L->xMax))
            continue;
        const auto label = static_cast<std::uint16_t>(R->label);
        auto rowHasLabel = [&](int y) {
            for (int x = R->xMin; x <= L->xMax - 1; ++x)
                if (labels.inside(x, y) && labels.at(x, y) == label) return true;
            return false;
        };
        // Only rows from R's bottom up to L's bottom are searched, in the columns both share.
        // Without ink of R there, nothing hangs under L.
        int highest = -1, lowest = -1;
        for (int y = L->yMin; y >= R->yMin && highest < 0; --y)
            if (rowHasLabel(y)) highest = y;
        for (int y = R->yMin; y <= L->yMin && lowest < 0; ++y)
            if (rowHasLabel(y)) lowest = y;
        if (highest < 0 || lowest < 0) continue;
        bool carve = R->xMin < L->xMin;
        // With one lower mark already on L, the strip must be narrower than that mark and under
        // twice its height.
        if (!carve && l.strokeFlags == 0 && l.markCount == 1) {
            const ComponentRecord* m = l.nextMark;
            carve = Ar(m).markSide == 1 && L->xMax - R->xMin < Width(m) &&
                    highest - lowest + 1 < 2 * Height(m) && m->xMin < L->xMin;
        }
        // An unmarked L needs an overlap above 0.7 of its width: for width 20, 15 columns pass
        // (140 < 150) and 14 do not.
        if (!carve && l.markCount == 0) carve = 7 * Width(L) < 10 * (L->xMax - R->xMin + 1);
        if (!carve) continue;
        Box box{R->xMin, static_cast<std::int16_t>(highest), L->xMax, static_cast<std::int16_t>(lowest)};
        ComponentRecord* mark = RequestCharacter(pool, line, g->previous, g, box);
        if (!mark) return false;
        Ar(mark).kind = 0;
        // The label map is not rewritten: the mark shares R's label, and its box tells which
        // pixels it means.
        mark->label = R->label;
        append(L, mark);
        // R now starts right after the gap column, but never past its own right edge.
        R->xMin = static_cast<std::int16_t>(std::min<int>(R->xMax, g->xMax + 1));
    }
    return true;
}

void RegroupMarkSide(int side, ComponentRecord* body, ComponentRecord** marks, int n) {
    if (n < 1) return;
    ArabicFields& a = Ar(body);
    const int prior = a.markCount;
    // Of more than five marks the largest by area are linked; the others end up in no chain.
    if (n > 5) {
        std::stable_sort(marks, marks + n, [](const ComponentRecord* x, const ComponentRecord* y) {
            return Width(x) * Height(x) > Width(y) * Height(y);
        });
        n = 5;
    }
    for (int i = 0; i < n; ++i) {
        link(body, marks[i]);
        // The count stops at 3 while the chain can be longer, so the chain must be walked by
        // nextMark, not by markCount. Side 2 means a final letter with marks both above and below.
        a.markCount = std::min(a.markCount, 3);
        if (prior != 0 && side == 1 && a.joinForm == kFinal) a.markSide = 2;
    }
    // Three marks above and one below still count 3, and the side stays as it was. One above and
    // one below count 2, and the side becomes 1 unless it is already 2.
    if (a.markCount <= prior)
        a.markCount = prior;
    else if (a.markSide != 2)
        a.markSide = static_cast<std::uint8_t>(side);
}

void RegroupMarks(ComponentRecord* line) {
    for (ComponentRecord* r = line->firstChild; r; r = r->next) {
        if (!IsBody(r)) continue;
        // append reads the baseline row to choose a side, so marks must be attached before this
        // pass.
        FreeColumnArrays(r);
        ComponentRecord* above[10];
        ComponentRecord* below[10];
        int na = 0, nb = 0;
        for (ComponentRecord* m = Ar(r).nextMark; m;) {
            ComponentRecord* next = Ar(m).nextMark;
            // Each mark is detached before relinking, or link would follow the old chain. Upper
            // marks are relinked first, then lower ones; past ten on a side they are left out.
            Ar(m).nextMark = nullptr;
            if (Ar(m).markSide == 0) {
                if (na < 10) above[na++] = m;
            } else if (nb < 10) {
                below[nb++] = m;
            }
            m = next;
        }
        Ar(r).nextMark = nullptr;
        Ar(r).markCount = 0;
        RegroupMarkSide(0, r, above, na);
        RegroupMarkSide(1, r, below, nb);
    }
}

// Runs after the letter bitmaps are built, since the mark records go here. The bodies keep their
// mark count and side.
bool DropMarkRecords(ComponentPool* pool, ComponentRecord* line) {
    for (ComponentRecord* r = line->firstChild; r;) {
        ComponentRecord* next = r->next;
        if (IsMark(r)) {
            if (r->previous)
                r->previous->next = r->next;
            else
                line->firstChild = r->next;
            if (r->next) r->next->previous = r->previous;
            --pool->components;
            FreeColumnArrays(r);
            std::free(r->bitmap);
            r->bitmap = nullptr;
        }
        r = next;
    }
    // False when nothing but marks was left, which fails the whole line.
    return line->firstChild != nullptr;
}

}  // namespace alphaline::arabic
