// The Arabic passes of the grouping: single marks attached to their line, the pieces of a line gathered
// around its widest piece, and the raggedness test of lines at the image border.
#include "grouping_util.h"

namespace ocr {

using namespace groupingutil;

bool CGroupingGlimmet::CharFitsLine(const OcrNode* c, const OcrNode* line, int h, int limit) const {
    const int lim = std::min(2 * h / 3, limit);
    bool above = false, below = false;
    int bestAbove = 0, bestBelow = 0;
    for (const OcrNode* d = line->firstChild; d != nullptr && d->box.left <= c->box.right; d = d->next) {
        if (d->box.right < c->box.left) continue;
        const int ov = OverlapX(c, d);
        if (ov <= 0) continue;
        const int joint =
            std::abs(std::max(c->box.top, d->box.top) - std::min(d->box.bottom, line->box.bottom)) + 1;
        if (10 * joint > 16 * Hgt(line)) continue;
        const bool full = ov >= Wid(d) - 2 || 10 * ov >= 9 * Wid(d);
        const int up = c->box.bottom - d->box.top;
        if (ov > bestAbove) {
            bestAbove = ov;
            above = up < lim && c->box.bottom >= d->box.top - 3;
        } else if (up >= 0 && up < 6 && full) {
            above = true;
        }
        const int down = d->box.bottom - c->box.top;
        if (ov > bestBelow) {
            bestBelow = ov;
            below = down < lim && d->box.bottom >= c->box.top - 3;
        } else if (down >= 0 && down < 6 && full) {
            below = true;
        }
    }
    return above || below;
}

bool CGroupingGlimmet::JoinLinesByCentre(OcrNodeList* list) {
    OcrNode* group = list->firstGroup;
    if (group == nullptr) return false;
    bool attached = false;
    OcrNode* a = group->firstChild;
    while (a != nullptr) {
        OcrNode* next = a->next;
        int centre, h, n;
        LineCentreAndHeight(a, &centre, &h, &n);
        if (n != 1 || h >= 20) {
            a = next;
            continue;
        }
        const OcrNode* only = a->firstChild;
        const int r = std::min(Hgt(a), h), limit = 2 * r;
        const bool searchAbove = !(Wid(only) > Hgt(only) && Wid(only) >= 20);
        OcrNode* candAbove = nullptr;
        OcrNode* candBelow = nullptr;
        int bestAbove = limit, bestBelow = limit;
        for (OcrNode* b = group->firstChild; b != nullptr; b = b->next) {
            if (b == a || Count(b) <= 1 || Hgt(b) <= h) continue;
            if (searchAbove && a->box.top >= b->box.bottom && a->box.bottom - b->box.top <= bestAbove) {
                for (const OcrNode* d = b->firstChild; d != nullptr; d = d->next)
                    if (d->box.left <= a->box.right && a->box.left <= d->box.right &&
                        d->box.bottom <= a->box.bottom && a->box.bottom - d->box.top <= bestAbove) {
                        bestAbove = a->box.bottom - d->box.top;
                        candAbove = b;
                    }
            }
            if (a->box.top < b->box.bottom || OverlapY(a, b) >= 0) {
                if (b->box.bottom - a->box.top <= bestBelow)
                    for (const OcrNode* d = b->firstChild; d != nullptr; d = d->next)
                        if (d->box.left <= a->box.right && a->box.left <= d->box.right &&
                            d->box.bottom >= a->box.bottom && d->box.bottom - a->box.top <= bestBelow) {
                            bestBelow = d->box.bottom - a->box.top;
                            candBelow = b;
                        }
            }
        }
        OcrNode* target = nullptr;
        if (candAbove != nullptr && CharFitsLine(only, candAbove, Hgt(candAbove), limit)) {
            target = candAbove;
        } else if (candBelow != nullptr && candBelow != candAbove &&
                   CharFitsLine(only, candBelow, Hgt(candBelow), limit)) {
            target = candBelow;
        }
        if (target != nullptr) {
            grouping::ChangeLine(list, a, a->firstChild, target);
            if (next == a) next = a->next;
            grouping::ReturnLine(list, a);
            SortMergeSort(list, target);
            attached = true;
        }
        a = next;
    }
    return attached;
}

bool CGroupingGlimmet::IsLineRagged(const OcrNode* line) const {
    LineShape shape;
    MeasureLine(line, &shape);
    int tall = 0, n = 0;
    long bottoms = 0, tops = 0;
    for (const OcrNode* c = line->firstChild; c != nullptr; c = c->next) {
        ++n;
        if (10 * Hgt(c) > 9 * Hgt(line)) ++tall;
        bottoms += c->box.bottom - line->box.bottom;
        tops += line->box.top - c->box.top;
    }
    const long lim = static_cast<long>(2 * shape[3] / 3) * n;
    return tall <= 1 && (bottoms > lim || tops > lim);
}

bool CGroupingGlimmet::JoinLinesToWidest(OcrNodeList* list) {
    OcrNode* group = list->firstGroup;
    if (group == nullptr) return true;
    const int H = static_cast<int>(height_);
    // The mark lives in the line's candidate count: 1 unvisited, 2 visited, 0 excluded.
    for (OcrNode* l = group->firstChild; l != nullptr; l = l->next)
        l->cand.count = 1;
    int previousWidth = 1 << 30;
    for (int turn = 0; turn < 10000; ++turn) {
        OcrNode* pick = nullptr;
        for (OcrNode* l = group->firstChild; l != nullptr; l = l->next)
            if (l->cand.count == 1 && Count(l) >= 2 && 4 * Hgt(l) >= H && Wid(l) <= previousWidth &&
                (pick == nullptr || Wid(l) > Wid(pick)))
                pick = l;
        if (pick == nullptr || (previousWidth != (1 << 30) && 3 * Wid(pick) < previousWidth)) break;
        pick->cand.count = 2;
        previousWidth = Wid(pick);
        const bool nearBorder = pick->box.top >= H - 10 || pick->box.bottom < 10;
        const bool ragged = nearBorder && IsLineRagged(pick);
        OcrNode* b = group->firstChild;
        while (b != nullptr) {
            OcrNode* bNext = b->next;
            if (b == pick || b->cand.count == 0 || Hgt(b) > 2 * Hgt(pick)) {
                b = bNext;
                continue;
            }
            const int ov = OverlapY(b, pick);
            const int minH = std::min(Hgt(b), Hgt(pick));
            bool skip = !(ov >= 0 && 10 * (ov + 1) > 7 * minH);
            const int xo = OverlapX(b, pick);
            if (!skip && xo > 0) {
                if (ov + 1 == minH && xo + 1 == std::min(Wid(b), Wid(pick))) skip = true;
                if (10 * (ov + 1) < 9 * minH && 10 * (xo + 1) > std::min(9 * Wid(b), Wid(pick))) skip = true;
            }
            if (!skip && b->box.left < pick->box.right &&
                10 * (std::max(b->box.left, pick->box.left) - std::min(b->box.right, pick->box.right)) >
                    21 * Hgt(pick))
                skip = true;
            if (!skip && b->box.top >= H - 10 &&
                !(Count(b) > 1 || b->box.bottom > 10 || 5 * Hgt(b) > 6 * Hgt(pick)))
                skip = true;
            if (!skip && (b->box.top >= H - 10 || b->box.bottom < 10) && !(b->box.left > pick->box.right) &&
                !ragged) {
                if (IsLineRagged(b) || ragged) {
                    b->cand.count = 0;
                    skip = true;
                }
            }
            if (!skip) {
                MoveCharactersAndReturn(list, b, pick);
                SortMergeSort(list, pick);
            }
            b = bNext;
        }
    }
    for (OcrNode* l = group->firstChild; l != nullptr; l = l->next)
        l->cand.count = 0;
    return true;
}

}  // namespace ocr
