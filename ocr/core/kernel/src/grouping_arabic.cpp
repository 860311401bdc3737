// The Arabic passes of the grouping: single marks attached to their line, the pieces of a line gathered
// around its widest piece, and the raggedness test of lines at the image border.
#include "grouping_util.h"

namespace ocr {

using namespace groupingutil;

// A mark fits a line when, among the line's characters that share its columns (and stand with it under 1.6
// line heights tall), the one sharing most columns lies within two thirds of a height (or `limit`) below
// or above it, or one whose columns it covers lies within 6 rows.
bool CGroupingGlimmet::CharFitsLine(const OcrNode* c, const OcrNode* line, int h, int limit) const {
    const int reach = std::min(2 * h / 3, limit);
    bool above = false, below = false;
    int bestAbove = 0, bestBelow = 0;
    for (const OcrNode* other = line->firstChild; other != nullptr && other->box.left <= c->box.right;
         other = other->next) {
        if (other->box.right < c->box.left) continue;
        const int shared = OverlapX(c, other);
        if (shared <= 0) continue;
        const int joint =
            std::abs(std::max(c->box.top, other->box.top) - std::min(other->box.bottom, line->box.bottom)) +
            1;
        if (10 * joint > 16 * Hgt(line)) continue;
        const bool full = shared >= Wid(other) - 2 || 10 * shared >= 9 * Wid(other);
        const int up = c->box.bottom - other->box.top;
        if (shared > bestAbove) {
            bestAbove = shared;
            above = up < reach && c->box.bottom >= other->box.top - 3;
        } else if (up >= 0 && up < 6 && full) {
            above = true;
        }
        const int down = other->box.bottom - c->box.top;
        if (shared > bestBelow) {
            bestBelow = shared;
            below = down < reach && other->box.bottom >= c->box.top - 3;
        } else if (down >= 0 && down < 6 && full) {
            below = true;
        }
    }
    return above || below;
}

// Lines of one character under 20 pixels are marks: each joins the line of two characters and more, taller
// than it, whose character in its columns lies nearest below it (a wide flat mark looks only the other
// way) or nearest above it, within twice its height, when it fits that line.
bool CGroupingGlimmet::JoinLinesByCentre(OcrNodeList* list) {
    OcrNode* group = list->firstGroup;
    if (group == nullptr) return false;
    bool attached = false;
    OcrNode* a = group->firstChild;
    while (a != nullptr) {
        OcrNode* next = a->next;
        int centre, height, count;
        LineCentreAndHeight(a, &centre, &height, &count);
        if (count != 1 || height >= 20) {
            a = next;
            continue;
        }
        const OcrNode* mark = a->firstChild;
        const int markHeight = std::min(Hgt(a), height), limit = 2 * markHeight;
        const bool searchAbove = !(Wid(mark) > Hgt(mark) && Wid(mark) >= 20);
        OcrNode* candAbove = nullptr;
        OcrNode* candBelow = nullptr;
        int bestAbove = limit, bestBelow = limit;
        for (OcrNode* other = group->firstChild; other != nullptr; other = other->next) {
            if (other == a || Count(other) <= 1 || Hgt(other) <= height) continue;
            if (searchAbove && a->box.top >= other->box.bottom &&
                a->box.bottom - other->box.top <= bestAbove) {
                for (const OcrNode* c = other->firstChild; c != nullptr; c = c->next)
                    if (c->box.left <= a->box.right && a->box.left <= c->box.right &&
                        c->box.bottom <= a->box.bottom && a->box.bottom - c->box.top <= bestAbove) {
                        bestAbove = a->box.bottom - c->box.top;
                        candAbove = other;
                    }
            }
            if (a->box.top < other->box.bottom || OverlapY(a, other) >= 0) {
                if (other->box.bottom - a->box.top <= bestBelow)
                    for (const OcrNode* c = other->firstChild; c != nullptr; c = c->next)
                        if (c->box.left <= a->box.right && a->box.left <= c->box.right &&
                            c->box.bottom >= a->box.bottom && c->box.bottom - a->box.top <= bestBelow) {
                            bestBelow = c->box.bottom - a->box.top;
                            candBelow = other;
                        }
            }
        }
        // The line the mark sits on first, the line it hangs under second.
        OcrNode* target = nullptr;
        if (candAbove != nullptr && CharFitsLine(mark, candAbove, Hgt(candAbove), limit)) {
            target = candAbove;
        } else if (candBelow != nullptr && candBelow != candAbove &&
                   CharFitsLine(mark, candBelow, Hgt(candBelow), limit)) {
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

// A line is ragged when at most one of its characters nearly fills its height and its characters' bottoms
// (or tops) stand off the line's by over two thirds of its peak height on average: a line cut by the image.
bool CGroupingGlimmet::IsLineRagged(const OcrNode* line) const {
    LineShape shape;
    MeasureLine(line, &shape);
    int tall = 0, count = 0;
    long bottoms = 0, tops = 0;
    for (const OcrNode* c = line->firstChild; c != nullptr; c = c->next) {
        ++count;
        if (10 * Hgt(c) > 9 * Hgt(line)) ++tall;
        bottoms += c->box.bottom - line->box.bottom;
        tops += line->box.top - c->box.top;
    }
    const long limit = static_cast<long>(2 * shape[3] / 3) * count;
    return tall <= 1 && (bottoms > limit || tops > limit);
}

// The widest line not yet visited (two characters and more, a quarter of the image tall, no wider than the
// last one, and a third of its width at least) gathers the lines that lie level with it, in turn.
bool CGroupingGlimmet::JoinLinesToWidest(OcrNodeList* list) {
    OcrNode* group = list->firstGroup;
    if (group == nullptr) return true;
    const int imageHeight = static_cast<int>(height_);
    // The mark lives in the line's candidate count: 1 unvisited, 2 visited, 0 excluded.
    for (OcrNode* line = group->firstChild; line != nullptr; line = line->next)
        line->cand.count = 1;
    int previousWidth = 1 << 30;
    for (int turn = 0; turn < 10000; ++turn) {
        OcrNode* pick = nullptr;
        for (OcrNode* line = group->firstChild; line != nullptr; line = line->next)
            if (line->cand.count == 1 && Count(line) >= 2 && 4 * Hgt(line) >= imageHeight &&
                Wid(line) <= previousWidth && (pick == nullptr || Wid(line) > Wid(pick)))
                pick = line;
        if (pick == nullptr || (previousWidth != (1 << 30) && 3 * Wid(pick) < previousWidth)) break;
        pick->cand.count = 2;
        previousWidth = Wid(pick);
        const bool nearBorder = pick->box.top >= imageHeight - 10 || pick->box.bottom < 10;
        const bool ragged = nearBorder && IsLineRagged(pick);
        OcrNode* other = group->firstChild;
        while (other != nullptr) {
            OcrNode* nextOther = other->next;
            if (other == pick || other->cand.count == 0 || Hgt(other) > 2 * Hgt(pick)) {
                other = nextOther;
                continue;
            }
            const int sharedRows = OverlapY(other, pick);
            const int shorterHeight = std::min(Hgt(other), Hgt(pick));
            // A line joins when it shares over 70% of the shorter line's rows; not when one lies inside the
            // other, when it shares many columns but under 90% of the rows, when it lies over 2.1 heights to
            // the left, when it is one character from the image's top to its bottom rows, or when it is a
            // ragged line at the image's border not right of a line that is not ragged itself (never asked
            // again).
            bool skip = !(sharedRows >= 0 && 10 * (sharedRows + 1) > 7 * shorterHeight);
            const int sharedColumns = OverlapX(other, pick);
            if (!skip && sharedColumns > 0) {
                if (sharedRows + 1 == shorterHeight && sharedColumns + 1 == std::min(Wid(other), Wid(pick)))
                    skip = true;
                if (10 * (sharedRows + 1) < 9 * shorterHeight &&
                    10 * (sharedColumns + 1) > std::min(9 * Wid(other), Wid(pick)))
                    skip = true;
            }
            if (!skip && other->box.left < pick->box.right &&
                10 * (std::max(other->box.left, pick->box.left) -
                      std::min(other->box.right, pick->box.right)) >
                    21 * Hgt(pick))
                skip = true;
            if (!skip && other->box.top >= imageHeight - 10 &&
                !(Count(other) > 1 || other->box.bottom > 10 || 5 * Hgt(other) > 6 * Hgt(pick)))
                skip = true;
            if (!skip && (other->box.top >= imageHeight - 10 || other->box.bottom < 10) &&
                !(other->box.left > pick->box.right) && !ragged) {
                if (IsLineRagged(other) || ragged) {
                    other->cand.count = 0;
                    skip = true;
                }
            }
            if (!skip) {
                MoveCharactersAndReturn(list, other, pick);
                SortMergeSort(list, pick);
            }
            other = nextOther;
        }
    }
    for (OcrNode* line = group->firstChild; line != nullptr; line = line->next)
        line->cand.count = 0;
    return true;
}

}  // namespace ocr
