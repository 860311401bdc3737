// Part merging of the grouping: overlapping boxes, runs of occupied columns, and lines too small for text.
#include <vector>

#include "grouping_util.h"

namespace ocr {

using namespace groupingutil;

namespace {
// Merges character boxes that belong together inside a line and drops lines too small to hold
// text. One pass joins pairs of boxes by the area they share, with a threshold that depends on the
// language; another projects a line's characters onto its columns and rebuilds one character for
// each covered run. Both edit the node list in place and hand absorbed nodes back to it, so
// nothing may be read from a node once it is returned. Rows count upwards: a box's top is its
// larger row number.
struct MergeOverlap {
    int ox, oy;
    bool overlaps;
};
MergeOverlap OverlapOf(const OcrNode* c, const OcrNode* d) {
    const int minRight = std::min(c->box.right, d->box.right), maxLeft = std::max(c->box.left, d->box.left);
    const int minTop = std::min(c->box.top, d->box.top), maxBottom = std::max(c->box.bottom, d->box.bottom);
    MergeOverlap o{minRight - maxLeft + 1, minTop - maxBottom + 1, false};
    // Sharing a single column or row is not an overlap. Columns 10 to 20 against 18 to 30 give ox
    // = 3 and pass; against 20 to 30 they give ox = 1 and fail, because the edges are equal. The
    // edges are compared as unsigned 16-bit values, so a negative edge ranks above every positive
    // one.
    o.overlaps = o.ox * o.oy != 0 &&
                 static_cast<std::uint16_t>(minRight) > static_cast<std::uint16_t>(maxLeft) &&
                 static_cast<std::uint16_t>(minTop) > static_cast<std::uint16_t>(maxBottom);
    return o;
}
int MergeArea(const OcrNode* n) {
    return Wid(n) * Hgt(n);
}
}  // namespace

bool CGroupingGlimmet::IsStackedPair(const OcrNode* a, const OcrNode* b) {
    const MergeOverlap o = OverlapOf(a, b);
    // The shared area must reach 80% of the smaller box.
    if (10 * o.ox * o.oy < 8 * std::min(MergeArea(a), MergeArea(b))) return false;
    const OcrNode* taller = Hgt(a) > Hgt(b) ? a : b;
    const int s = taller->box.top + taller->box.bottom;
    // The higher of the two bottoms must lie above the point 3 rows under the taller box's middle.
    // For a taller box from row 10 to 40 the middle is 25, so a mark whose bottom is at row 23
    // passes and one at row 22 does not.
    return std::max(a->box.bottom, b->box.bottom) > s / 2 - 3;
}

bool CGroupingGlimmet::MergeOverlappingParts(OcrNodeList* list) {
    bool changed = false;
    for (OcrNode* g = list->firstGroup; g != nullptr; g = g->next) {
        g->weight = kGroupHorizontal;
        for (OcrNode* line = g->firstChild; line != nullptr; line = line->next) {
            for (OcrNode* c = line->firstChild; c != nullptr; c = c->next) {
                OcrNode* d = c->next;
                while (d != nullptr) {
                    const MergeOverlap o = OverlapOf(c, d);
                    bool merge = false;
                    if (o.overlaps) {
                        if (IsLanguage(kLangKorean) || IsLanguage(kLangThai)) {
                            // A fifth of the smaller box is enough: for an area of 100, a shared
                            // area of 20 merges and 19 does not.
                            merge = 5 * o.ox * o.oy >= std::min(MergeArea(c), MergeArea(d));
                        } else if (IsLanguage(kLangArabic)) {
                            merge = IsStackedPair(c, d);
                        } else {
                            merge = true;
                        }
                    }
                    if (!merge) {
                        d = d->next;
                        continue;
                    }
                    Union(&c->box, d->box);
                    c->weight += d->weight;
                    grouping::ReturnCharacter(list, d);
                    changed = true;
                    // The search restarts right behind c, since its grown box may now reach
                    // characters that were passed over before.
                    d = c->next;
                }
            }
        }
    }
    return changed;
}

// Characters whose columns overlap become one: every character adds its height to the columns it covers
// (two columns in from each side when it is 6 wide or more), and the characters whose centres lie in one
// run of covered columns are replaced by a character of their joint box.
bool CGroupingGlimmet::MergeOverlappingChars(OcrNodeList* list, OcrNode* line) {
    if (line == nullptr) return true;
    const int lineWidth = static_cast<std::uint16_t>(line->box.right + 1 - line->box.left);
    if (lineWidth == 0) return true;
    std::vector<std::uint32_t> profile;
    try {
        profile.assign(static_cast<std::size_t>(lineWidth), 0);
    } catch (const std::bad_alloc&) {
        return true;  // the line stays as it is
    }
    const int left = line->box.left;
    for (const OcrNode* c = line->firstChild; c != nullptr; c = c->next) {
        // The inset keeps neighbours that only touch in separate runs: boxes 0 to 9 and 8 to 17
        // cover columns 2 to 6 and 10 to 14, which leaves a gap between them.
        const int inset = Wid(c) >= 6 ? 2 : 0;
        for (int x = c->box.left + inset; x < c->box.right - inset; ++x)
            if (x - left >= 0 && x - left < lineWidth) profile[static_cast<std::size_t>(x - left)] += Hgt(c);
    }
    int runEnd = 0;
    while (runEnd < lineWidth) {
        int runStart = runEnd;
        while (runStart < lineWidth && profile[static_cast<std::size_t>(runStart)] == 0)
            ++runStart;
        if (runStart >= lineWidth) break;
        runEnd = runStart;
        while (runEnd < lineWidth && profile[static_cast<std::size_t>(runEnd)] != 0)
            ++runEnd;
        // The box starts inside out, so the first union takes over the first character's box.
        PackedRect runBox{32767, -32768, -32768, 32767};
        int removed = 0;
        OcrNode* c = line->firstChild;
        while (c != nullptr) {
            OcrNode* next = c->next;
            const int centre = (c->box.left + c->box.right) / 2 - left;
            if (centre >= runStart && centre <= runEnd) {
                Union(&runBox, c->box);
                grouping::ReturnCharacter(list, c);
                ++removed;
            }
            c = next;
        }
        if (removed > 0) {
            // A run holding a single character is rebuilt too. The new node goes to the front of
            // the line, so the line is no longer in left-to-right order afterwards and needs
            // sorting before order matters.
            OcrNode* merged = grouping::RequestCharacter(list, line, nullptr, line->firstChild, runBox, 0);
            if (merged != nullptr) merged->tag = static_cast<std::uint16_t>(runBox.left);
        }
    }
    return true;
}

bool CGroupingGlimmet::MergeColumnRuns(OcrNodeList* list) {
    for (OcrNode* g = list->firstGroup; g != nullptr; g = g->next)
        for (OcrNode* line = g->firstChild; line != nullptr; line = line->next)
            MergeOverlappingChars(list, line);
    return true;
}

bool CGroupingGlimmet::DropSmallLines(OcrNodeList* list) {
    OcrNode* g = list->firstGroup;
    while (g != nullptr) {
        OcrNode* nextGroup = g->next;
        OcrNode* line = g->firstChild;
        while (line != nullptr) {
            OcrNode* next = line->next;
            if (Hgt(line) <= 9 || Wid(line) <= 9) grouping::ReturnLine(list, line);
            line = next;
        }
        // A group that has lost its last line, or had none to begin with, goes as well.
        if (g->firstChild == nullptr) grouping::ReturnGroup(list, g);
        g = nextGroup;
    }
    return true;
}

}  // namespace ocr
