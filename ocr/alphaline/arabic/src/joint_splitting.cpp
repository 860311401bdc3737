// Word parts cut at long baseline joints, gap markers between bodies, and marks moved in front of the body
// they belong to.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "alphaline_arabic/script_passes.h"

namespace alphaline::arabic {

namespace {

// The left-to-right part [first, last] of a body's columns as a new body before `next`, with its own
// copies of the per-column arrays and its rows taken from them; null when out of records or memory.
ComponentRecord* pieceOf(ComponentPool* pool, ComponentRecord* line, ComponentRecord* body, int first,
                         int last, ComponentRecord* previous, ComponentRecord* next) {
    const ArabicFields& a = Ar(body);
    // The range must hold at least one column and lie within the body, as it indexes the body's
    // arrays directly.
    const int k0 = first - body->xMin, n = last - first + 1;
    // The highest top and lowest bottom in the range give the piece a tight box, which can be
    // lower than the body's.
    int top = a.topProfile[k0], bottom = a.bottomProfile[k0];
    for (int k = k0; k < k0 + n; ++k) {
        top = std::max<int>(top, a.topProfile[k]);
        bottom = std::min<int>(bottom, a.bottomProfile[k]);
    }
    Box box{static_cast<std::int16_t>(first), static_cast<std::int16_t>(top), static_cast<std::int16_t>(last),
            static_cast<std::int16_t>(bottom)};
    ComponentRecord* piece = RequestCharacter(pool, line, previous, next, box);
    if (!piece) return nullptr;
    ArabicFields& p = Ar(piece);
    p.kind = 1;
    // The pixels in the label map are not rewritten, so the pieces share the body's label and are
    // told apart by their boxes.
    piece->label = body->label;
    const std::size_t bytes = static_cast<std::size_t>(n) * 2;
    p.topProfile = static_cast<std::uint16_t*>(std::malloc(bytes));
    p.bottomProfile = static_cast<std::uint16_t*>(std::malloc(bytes));
    p.baselineRow = static_cast<std::uint16_t*>(std::malloc(bytes));
    // Whatever was allocated already hangs on the piece's record and is released with it.
    if (!p.topProfile || !p.bottomProfile || !p.baselineRow) return nullptr;
    std::memcpy(p.topProfile, a.topProfile + k0, bytes);
    std::memcpy(p.bottomProfile, a.bottomProfile + k0, bytes);
    if (a.baselineRow)
        std::memcpy(p.baselineRow, a.baselineRow + k0, bytes);
    else
        std::memset(p.baselineRow, 0, bytes);
    return piece;
}

// Relinks a record directly in front of another of the same line. Both unlinking and insertion
// must handle the head, where the line's firstChild changes instead of a neighbour's next.
void moveBefore(ComponentRecord* line, ComponentRecord* record, ComponentRecord* before) {
    if (record == before || record->next == before) return;
    if (record->previous)
        record->previous->next = record->next;
    else
        line->firstChild = record->next;
    if (record->next) record->next->previous = record->previous;
    record->previous = before->previous;
    record->next = before;
    if (before->previous)
        before->previous->next = record;
    else
        line->firstChild = record;
    before->previous = record;
}

// The search includes the record passed in, so callers hand over the successor to move on.
ComponentRecord* nextMark(ComponentRecord* r) {
    for (; r; r = r->next)
        if (IsMark(r)) return r;
    return nullptr;
}

}  // namespace

// The source body stays in the line; removing it is left to the caller.
ComponentRecord* SplitBodyColumns(ComponentPool* pool, ComponentRecord* line, ComponentRecord* body,
                                  int first, int last, ComponentRecord* previous, ComponentRecord* next) {
    return pieceOf(pool, line, body, first, last, previous, next);
}

bool SplitAtBaselineJoints(ComponentPool* pool, ComponentRecord* line, LabelMap& labels,
                           std::int32_t strokeWidth) {
    const int t = strokeWidth;
    for (ComponentRecord* r = line->firstChild; r;) {
        if (!IsBody(r) || !Ar(r).topProfile || !Ar(r).baselineRow) {
            r = r->next;
            continue;
        }
        // A cut keeps at least a stroke width from either end, so both pieces have columns. For
        // xMin = 100, xMax = 160 and t = 10 columns 110 to 149 are tried; a body too narrow for
        // this is never cut.
        const int lo = std::min(r->xMin + t, static_cast<int>(r->xMax));
        const int hi = std::max(r->xMax - t, static_cast<int>(r->xMin));
        const ArabicFields& a = Ar(r);
        int cut = -1;
        for (int x = lo; x < hi && cut < 0; ++x) {
            const int k = x - r->xMin, T = a.topProfile[k], B = a.bottomProfile[k], b = a.baselineRow[k];
            // A joint is thin ink lying on the baseline stroke. With t = 10 and baseline 50, top
            // 51 and bottom 47 qualify: 4 is below 5, 51 is at most one row above, and 47 is above
            // 40.
            if (T - B < t / 2 && T <= b + 1 && B > b - t) cut = x;
        }
        if (cut < 0) {
            r = r->next;
            continue;
        }
        const int k = cut - r->xMin;
        for (int y = a.bottomProfile[k] + 1; y <= a.topProfile[k]; ++y)
            if (labels.at(cut, y) == r->label) labels.at(cut, y) = 0;
        // Both pieces go in front of the body and copy from its arrays, so it may be removed only
        // after the second one exists.
        ComponentRecord* left = pieceOf(pool, line, r, r->xMin, cut - 1, r->previous, r);
        if (!left) return false;
        ComponentRecord* right = pieceOf(pool, line, r, cut + 1, r->xMax, left, r);
        if (!right) return false;
        RemoveComponent(pool, r);
        // The scan goes on in the right piece, which may hold more joints. The left one lies
        // wholly before the first joint found.
        r = right;
    }
    return true;
}

bool InsertGapMarkers(ComponentPool* pool, ComponentRecord* line) {
    // The body reaching furthest right so far, which is not necessarily the one directly before.
    ComponentRecord* prev = nullptr;
    for (ComponentRecord* c = line->firstChild; c; c = c->next) {
        if (!IsBody(c)) continue;
        if (!prev) {
            prev = c;
            continue;
        }
        Box box{};
        bool marker = false;
        // A clear gap gets a marker spanning it. An overlapping body gets one of a single column
        // when it reaches more than five columns further: after a body ending at 200, one ending
        // at 206 does and one ending at 205 does not.
        if (prev->xMax < c->xMin) {
            box = Box{prev->xMax, c->yMax, c->xMin, c->yMin};
            marker = true;
        } else if (c->xMax > prev->xMax + 5) {
            box = Box{prev->xMax, c->yMax, prev->xMax, c->yMin};
            marker = true;
        }
        if (marker) {
            if (box.yMax < box.yMin) std::swap(box.yMax, box.yMin);
            if (box.xMax < box.xMin) std::swap(box.xMax, box.xMin);
            ComponentRecord* g = RequestCharacter(pool, line, c->previous, c, box);
            if (!g) return false;
            Ar(g).kind = 0;
            g->space = 1;
        }
        // A body lying inside the previous one's extent does not pull the reference edge back.
        if (c->xMax > prev->xMax) prev = c;
    }
    return true;
}

// Bodies and gap markers keep their order; marks alone are moved. The cursor is the next mark to
// place, and it goes in front of the first body that starts right of its left edge, or the first
// gap marker that ends right of its right edge.
void OrderMarksAmongBodies(ComponentRecord* line) {
    ComponentRecord* first = line->firstChild;
    while (first && !IsBody(first))
        first = first->next;
    if (!first) return;
    ComponentRecord* cursor = nextMark(first->next);
    for (ComponentRecord* c = first->next; c && cursor; c = c->next) {
        if (IsBody(c)) {
            while (cursor && c->xMin > cursor->xMin) {
                moveBefore(line, cursor, c);
                // After the move the mark's successor is c, so the search for the next mark
                // resumes there.
                cursor = nextMark(cursor->next);
            }
        } else if (IsGapMarker(c)) {
            while (cursor && c->xMax > cursor->xMax) {
                moveBefore(line, cursor, c);
                cursor = nextMark(cursor->next);
            }
        }
    }
}

}  // namespace alphaline::arabic
