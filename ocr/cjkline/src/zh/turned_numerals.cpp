// Numerals and strokes of a horizontal line read top to bottom: strokes of 一 二 三 cut into pieces are
// joined, merged numerals split, and dashes, tildes and bars relabelled. No pass order runs it.
#include <algorithm>
#include <cstdlib>

#include "ocrcjkline/cocr_line.h"

namespace ocr {

namespace {

// A stroke is held by the next one when that is at least this many pixels taller (a dash or 一).
constexpr int kHeldByStrokePx = 4;

PackedRect ZhNumeralBox(const CocrLineContext* c, int entry) {
    return c->cells[c->path[entry]].box;
}
EngineCharCode ZhNumeralCode(const CocrLineContext* c, int entry) {
    return entry >= 0 && entry < c->pathLength ? PathCode(c, entry) : 0;
}

// Gives the joined entry i leading segments of entry i + 1 while each is a narrow upright piece near it.
void TakeLeadingSegments(CocrLineContext* c, int i) {
    if (i + 1 >= c->pathLength) return;
    const int joined = c->path[i], next = c->path[i + 1];
    const int nextSpan = CellSpan(c, next), nextFirst = CellFirst(c, next);
    if (nextSpan < 2) return;
    const PackedRect jb = c->cells[joined].box;
    int k = 0;
    while (k + 1 < nextSpan && CellSpan(c, joined) + k + 1 <= kSegMaxSpan) {
        const PackedRect s = c->cells[nextFirst + k].box;
        const int w = BoxWidth(s), h = BoxHeight(s);
        if (!(3 * w < 2 * c->hanziWidth && w < h && s.right < jb.left + c->hanziWidth + 5)) break;
        ++k;
    }
    if (k == 0) return;
    c->path[i] = static_cast<std::int16_t>(CellIndex(c, CellFirst(c, joined), CellSpan(c, joined) + k));
    c->path[i + 1] = static_cast<std::int16_t>(CellIndex(c, nextFirst + k, nextSpan - k));
    SegLatticeCell(c, i, i, 0);
    SegLatticeCell(c, i + 1, i + 1, 0);
}

}  // namespace

void TurnedNumeralPass(CocrLineContext* c) {
    if (!(c->orientation == 0 && c->readingDirection == 1) || c->hanziHeight == 0) return;
    const int HH = c->hanziHeight, HW = c->hanziWidth;
    const EngineCharCode ONE = ByScript(c, 0xA440, 0xD2BB), TWO = ByScript(c, 0xA447, 0xB6FE),
                         THREE = ByScript(c, 0xA454, 0xC8FD);
    auto insert = [&](int entry, EngineCharCode code) {
        c->build->candListInsert(&PathCell(c, entry).cand, code, 0);
    };
    for (int i = 0; i < c->pathLength; ++i) {
        SegmentCell& cell = PathCell(c, i);
        if (cell.cand.count == 0) continue;
        const PackedRect b = cell.box;
        const int h = BoxHeight(b), w = BoxWidth(b);
        // 1. Relabelling.
        if (cell.cand.codes[0] == ',' && w >= 4 * h && cell.cand.count >= 2)
            std::swap(cell.cand.codes[0], cell.cand.codes[1]);
        const EngineCharCode original = cell.cand.codes[0];
        if (original == '-' && 3 * h > 2 * HH) {
            insert(i, ONE);
        } else if (original == '2' && w > 3 * h) {
            insert(i, '~');
        } else if (original == '~') {
            insert(i, 3 * h > 2 * HH ? ONE : '-');
        } else if (original == '1' || original == 'I' || original == 'l') {
            int e = i - 1;
            while (e >= 0 &&
                   (ZhNumeralCode(c, e) == '0' || ZhNumeralCode(c, e) == 'O' || ZhNumeralCode(c, e) == 'o'))
                --e;
            if (e >= 0 && IsDoubleByte(ZhNumeralCode(c, e))) insert(i, '|');
        }
        // 2. Runs of strokes.
        const int span = CellSpan(c, c->path[i]);
        const bool strokeA = 3 * h < 2 * HH && (h > 2 * w || (span == 2 && h > w));
        bool strokeB = false;
        if ((original == '-' || original == '~' || original == ONE) && 10 * h > 17 * w) {
            bool heldByNext = false;
            if (i + 1 < c->pathLength) {
                const PackedRect n = ZhNumeralBox(c, i + 1);
                const EngineCharCode nc = ZhNumeralCode(c, i + 1);
                const int taller = BoxHeight(n) - h;
                heldByNext =
                    n.top >= b.top && b.bottom >= n.bottom &&
                    (((nc == '-' || nc == ONE) && taller >= kHeldByStrokePx) || (nc == TWO && taller >= 1));
            }
            if (!(h < HH - 2) && !heldByNext) continue;
            strokeB = true;
        }
        if (strokeA || strokeB) {
            int first = i, last = i;
            while (first - 1 >= 0 &&
                   (ZhNumeralCode(c, first - 1) == '-' || ZhNumeralCode(c, first - 1) == ONE) &&
                   b.right - ZhNumeralBox(c, first - 1).left <= HW + 5)
                --first;
            while (last + 1 < c->pathLength &&
                   (ZhNumeralCode(c, last + 1) == '-' || ZhNumeralCode(c, last + 1) == ONE ||
                    ZhNumeralCode(c, last + 1) == TWO) &&
                   ZhNumeralBox(c, last + 1).right - ZhNumeralBox(c, first).left <= HW + 5)
                ++last;
            if (last == first) continue;
            if (last - first == 1 && CellSpan(c, c->path[first]) == 1 && CellSpan(c, c->path[last]) == 1 &&
                BoxHeight(ZhNumeralBox(c, last)) < BoxHeight(ZhNumeralBox(c, first)) + 4)
                continue;
            if (SegPathMerge(c, first, last, 0) < 0) continue;
            if (3 * BoxHeight(ZhNumeralBox(c, first)) < 2 * HH) TakeLeadingSegments(c, first);
            i = first;
            continue;
        }
        // 3. A merged numeral whose first stroke stands apart.
        if (span < 2) continue;
        const int s0 = CellFirst(c, c->path[i]);
        const PackedRect p0 = c->cells[s0].box;
        const int h0 = BoxHeight(p0), w0 = BoxWidth(p0);
        const EngineCharCode now = cell.cand.codes[0];
        if (!(3 * h0 > 2 * HH || h0 < w0)) continue;
        const bool twoOrThree = (now == TWO || now == THREE) && h <= w && HW < HH;
        const bool two = now == TWO && (h0 >= c->sizes[s0 + 1].height || h0 < w0);
        if (!twoOrThree && !two) continue;
        const std::int16_t pieces[2] = {static_cast<std::int16_t>(s0),
                                        static_cast<std::int16_t>(CellIndex(c, s0 + 1, span - 1))};
        SegPathReplace(c, i, 1, pieces, 2);
        for (int e = i; e <= i + 1; ++e) {
            SegLatticeCell(c, e, e, 0);
            const EngineCharCode ec = ZhNumeralCode(c, e);
            if ((ec == '-' || ec == '~') && 3 * BoxHeight(ZhNumeralBox(c, e)) > 2 * HH) insert(e, ONE);
        }
        ++i;
    }
}

}  // namespace ocr
