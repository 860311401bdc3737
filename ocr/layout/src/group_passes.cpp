// The group passes after `GroupLines`: fragments of one row joined, small groups absorbed by the large
// groups they overlap, neighbouring groups merged (turned first when their direction was decided wrongly),
// lines of one row merged inside each group, and groups that do not look like text pruned.
#include "ocrlayout/group_passes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ocrlayout/doc_analysis.h"
#include "ocrlayout/layout_entries.h"
#include "ocrlayout/layout_nodes.h"
#include "ocrlayout/line_grouping.h"

namespace ocr {

namespace {

int PassHeight(const OcrNode* n) {
    return n->box.top - n->box.bottom + 1;
}
int PassWidth(const OcrNode* n) {
    return n->box.right - n->box.left + 1;
}
long PassArea(const OcrNode* n) {
    return static_cast<long>(n->box.right + 1 - n->box.left) * (n->box.top + 1 - n->box.bottom);
}
int PassLineCount(const OcrNode* g) {
    return static_cast<int>(ChildCount(g));
}
int PageW(OcrImage image) {
    return image.header != nullptr ? image.header->biWidth : 0;
}
int PageH(OcrImage image) {
    return image.header != nullptr ? image.header->biHeight : 0;
}

// The box of a node brought into the other frame by the transform its own orient selects.
PackedRect OtherFrame(PackedRect r, std::uint16_t orient, OcrImage image) {
    const auto w = static_cast<std::int16_t>(PageW(image)), h = static_cast<std::int16_t>(PageH(image));
    if (orient == 0) {
        deRotationRECT(&r, 3, w, h);
    } else {
        deRotationRECT(&r, 1, h, w);
    }
    return r;
}

bool IsSmall(const OcrNode* g, int size) {
    const auto t14 = static_cast<std::int16_t>(14 * size);
    return 10 * g->charSize <= t14;
}

void AbsorbInto(OcrNodeList* tree, OcrNode* h, OcrNode* g) {
    MergeLinesByTop(h, g);
    UpdateGroupRange(g);
    ReturnGroup(tree, h);
}

// A group h of g's orientation goes into g when its lines lie in or beside g's lines.
bool AbsorbsSameOrient(const OcrNode* g, const OcrNode* h, int size) {
    const int hG = PassHeight(g), sG = g->charSize;
    int n = 0;
    // Count h's lines that cross g's box.
    for (const OcrNode* l = h->firstChild; l != nullptr; l = l->next)
        if (RectIntersects(l->box, g->box)) ++n;
    // A small h beside a normal g may join on a thinner row overlap (three tenths of its line height, not
    // five).
    const int f = (!IsSmall(h, size) || IsSmall(g, size)) ? 5 : 3;
    const bool mid = IsSmall(h, size) && !IsSmall(g, size);
    const bool horizontal = g->orient == 0;
    int intersecting = 0, matched = 0;
    for (const OcrNode* l = h->firstChild; l != nullptr; l = l->next) {
        const int hL = PassHeight(l);
        for (const OcrNode* m = g->firstChild; m != nullptr; m = m->next) {
            const int hM = PassHeight(m);
            // A line as tall as a group over 250 pixels is no guide: skip it.
            if (hG > 250 && hM == hG) continue;
            // An h line crossing a g line counts as inside g.
            if (RectIntersects(m->box, l->box)) {
                ++intersecting;
                break;
            }
            // Otherwise it must lie beside a g line on shared rows, within two character sizes, and overlap
            // it enough.
            if (!RectOverlapsY(m->box, l->box) || RectOverlapsX(m->box, l->box)) continue;
            const int ov = RectOverlapLength(m->box, l->box, horizontal ? 1 : 0);
            const int gap = RectGap(m->box, l->box, horizontal ? 0 : 1);
            if (10 * ov < f * hL || gap > 2 * sG) continue;
            const bool enough = 10 * ov >= 3 * (m->box.top - m->box.bottom) + 3 ||
                                (hL < hM && f == 3 && 10 * ov >= 2 * hM) || (gap < 6 && mid && hL < hM);
            if (!enough) continue;
            // The h line then counts when no taller than 1.2 times g's character size or that line's height.
            if (10 * hL <= 12 * sG || 10 * hL <= 12 * hM) {
                ++matched;
                break;
            }
        }
    }
    // h goes into g when all its lines cross g's lines, or all lie beside them (for ten lines or more, half).
    if (intersecting == n && n > 0) return true;
    if (n < 10) return matched == n && matched > 0;
    return matched > 0 && !(2 * matched < n && matched != n);
}

// A group h of the other orientation goes into g when it lies wholly on g's lines.
bool AbsorbsOtherOrient(const OcrNode* g, const OcrNode* h, OcrImage image) {
    const int w = PageW(image), ph = PageH(image);
    if (NodeOverlapClass(g, h, 95, 1, w, ph) != 0) return false;
    const int both = g->orient == 0 ? 1 : 0;
    // Every character of h must lie on one of g's lines.
    for (const OcrNode* l = h->firstChild; l != nullptr; l = l->next)
        for (const OcrNode* c = l->firstChild; c != nullptr; c = c->next) {
            bool covered = false;
            for (const OcrNode* m = g->firstChild; m != nullptr && !covered; m = m->next)
                covered = NodeOverlapClass(m, c, 90, both, w, ph) == 0;
            if (!covered) return false;
        }
    return true;
}

// Two neighbouring groups hold the halves of the same lines, pair by pair.
bool SameLineHalves(const OcrNode* g, const OcrNode* h) {
    const int alongY = g->orient == 0 ? 1 : 0;
    const OcrNode* b = h->firstChild;
    for (const OcrNode* a = g->firstChild; a != nullptr && b != nullptr; a = a->next, b = b->next) {
        const int ov = RectOverlapLength(a->box, b->box, alongY);
        if (10 * ov < 8 * PassWidth(a) && 10 * ov < 8 * PassWidth(b)) return false;
    }
    return true;
}

// Stacked blocks and a line beside a block are judged by one line gap: the larger of the two groups',
// or m for two small groups without one.
int SharedLineGap(const OcrNode* g, const OcrNode* h, int m, int size) {
    int lg = std::max(GroupLineGap(g), GroupLineGap(h));
    if (lg == 0) lg = (IsSmall(g, size) && IsSmall(h, size)) ? m : 0;
    return lg;
}

bool StackedBlocks(const OcrNode* g, const OcrNode* h, int m, int size) {
    const int lg = SharedLineGap(g, h, m, size);
    const int dg = RectGap(g->box, h->box, g->orient == 0 ? 1 : 0);
    const int ox = RectOverlapsX(g->box, h->box) ? RectOverlapLength(g->box, h->box, 0) : 999;
    const int w = std::min(g->box.right - g->box.left, h->box.right - h->box.left);
    const int sG = g->charSize, sH = h->charSize;
    // Blocks one above the other: under two line gaps apart, sharing eight tenths of the narrower width,
    // sizes within 2.5 times.
    if (ox == 999 || dg >= 2 * lg || 10 * ox < 8 * (w + 1) || 2 * sG > 5 * sH || 2 * sH > 5 * sG)
        return false;
    // A small block always joins; a single line joins a block when its characters are under 1.5 times the
    // block's.
    if (IsSmall(g, size) || IsSmall(h, size)) return true;
    const int lG = PassLineCount(g), lH = PassLineCount(h);
    if (lG == 1 && lH >= 2) return 2 * sG < 3 * sH;
    if (lG >= 2 && lH == 1) return 2 * sH < 3 * sG;
    return lG >= 2 && lH >= 2;
}

bool OneLineInLine(const OcrNode* g, const OcrNode* h, int d, int m, int size) {
    if (PassLineCount(h) != 1) return false;
    const int lg = SharedLineGap(g, h, m, size);
    if (!RectOverlapsY(g->box, h->box) || d >= 2 * lg) return false;
    // A one-line h joins when a line of g shares eight tenths of its height and it lies within three heights
    // of g.
    int best = 0;
    for (const OcrNode* l = g->firstChild; l != nullptr; l = l->next)
        best = std::max<int>(best, RectOverlapLength(l->box, h->box, 1));
    return 10 * best >= 8 * PassHeight(h) && RectGapX(g->box, h->box) <= 3 * PassHeight(h);
}

// A neighbour h of the other orientation that, turned, reads as part of g.
bool TurnedNeighbour(const OcrNode* g, const OcrNode* h, int d, int m, bool sim, OcrImage image) {
    const PackedRect hb = OtherFrame(h->box, h->orient, image);
    const int sG = g->charSize, sH = h->charSize;
    // A close one-line h, under two sizes high once turned, joins when its characters within g's rows each
    // lie on a line of g.
    if (PassLineCount(h) == 1 && d < 2 * m && g->firstChild != nullptr && hb.top - hb.bottom < 2 * sG) {
        int inside = 0, placed = 0;
        for (const OcrNode* c = h->firstChild->firstChild; c != nullptr; c = c->next) {
            const PackedRect cb = OtherFrame(c->box, h->orient, image);
            if (cb.bottom >= g->box.bottom && cb.top <= g->box.top) ++inside;
            for (const OcrNode* l = g->firstChild; l != nullptr; l = l->next)
                if (cb.bottom >= l->box.bottom && cb.top <= l->box.top) {
                    ++placed;
                    break;
                }
        }
        if (inside == placed && inside > 0) return true;
    }
    // Otherwise h must be under two character sizes high and close for its size and line count.
    const int x = PassLineCount(h) == 1 ? 2 * m : m / 2;
    if (PassHeight(h) >= 2 * sH || !((d < x && sim) || (d < m && !sim && d > 0))) return false;
    const int hh = hb.top - hb.bottom;
    int counted = 0;
    bool allOverlap = true;
    // Its turned height must match one line of g, or several that overlap each other, within two tenths.
    for (const OcrNode* l = g->firstChild; l != nullptr; l = l->next) {
        const int ov = RectOverlapLength(l->box, hb, 1);
        if (10 * ov >= 8 * (hh + 1) && 10 * ov <= 12 * (hh + 1)) ++counted;
        if (l->next != nullptr && !RectOverlapsY(l->box, l->next->box)) allOverlap = false;
        if (counted >= 2 && !allOverlap) break;
    }
    return counted == 1 || (counted >= 2 && allOverlap);
}

}  // namespace

void MoveGroup(OcrNode* group, OcrNodeList* tree, OcrNode* before, OcrNode* after) {
    if (group->prev != nullptr) {
        group->prev->next = group->next;
    } else if (tree->firstGroup == group) {
        tree->firstGroup = group->next;
    }
    if (group->next != nullptr) group->next->prev = group->prev;
    group->prev = before;
    group->next = after;
    if (before != nullptr) {
        before->next = group;
    } else {
        tree->firstGroup = group;
    }
    if (after != nullptr) after->prev = group;
}

void SortGroupsByArea(OcrNodeList* tree, bool ascending) {
    OcrNode* cur = tree->firstGroup;
    while (cur != nullptr) {
        OcrNode* pick = cur;
        for (OcrNode* x = cur->next; x != nullptr; x = x->next)
            if (ascending ? PassArea(x) < PassArea(pick) : PassArea(x) > PassArea(pick)) pick = x;
        if (pick == cur) {
            cur = cur->next;
        } else {
            MoveGroup(pick, tree, cur->prev, cur);
        }
    }
}

int JoinOneRowGroupLines(OcrNodeList* tree, int size) {
    int changed = 0;
    for (OcrNode* g = tree->firstGroup; g != nullptr; g = g->next) {
        const int c = g->charSize;
        // A group no taller than 1.2 character sizes and five wide holds one row: join all its lines into
        // one.
        if (PassLineCount(g) < 2 || c > 2 * size || 10 * (g->box.top - g->box.bottom) + 10 > 12 * c ||
            PassWidth(g) < 5 * c)
            continue;
        OcrNode* first = g->firstChild;
        while (first->next != nullptr) {
            OcrNode* other = first->next;
            InsertLine(other, first);
            ReturnLine(tree, other);
        }
        UpdateLineRange(first, 1);
        changed = 1;
    }
    return changed;
}

int AbsorbGroups(OcrNodeList* tree, int size, OcrImage image) {
    const int w = PageW(image), ph = PageH(image);
    int changed = 0;
    for (OcrNode* g = tree->firstGroup; g != nullptr; g = g->next) {
        for (OcrNode* h = tree->firstGroup; h != nullptr;) {
            OcrNode* next = h->next;
            const int sG = g->charSize, sH = h->charSize;
            // Only a group overlapping g, no larger in area or lines, with characters under 1.5 times g's,
            // can be absorbed.
            if (h == g || !NodeBoxesIntersect(g, h, w, ph) || PassArea(h) > PassArea(g) ||
                PassLineCount(h) > PassLineCount(g) || 2 * sH > 3 * sG) {
                h = next;
                continue;
            }
            bool absorb = h->orient == g->orient && sH <= sG && AbsorbsSameOrient(g, h, size);
            if (!absorb && h->orient != g->orient && AbsorbsOtherOrient(g, h, image)) {
                TurnGroup(h, image);
                absorb = true;
            }
            if (absorb) {
                if (next == g) next = g->next;
                AbsorbInto(tree, h, g);
                changed = 1;
            }
            h = next;
        }
    }
    return changed;
}

int MergeNeighbourGroups(OcrNodeList* tree, int size, OcrImage image) {
    const int w = PageW(image), ph = PageH(image);
    const int q = std::max(w, ph) / 4;
    int changed = 0;
    for (OcrNode* g = tree->firstGroup; g != nullptr; g = g->next) {
        // On a large page a single line over a quarter of the page long is left alone.
        if (q > 500 && PassLineCount(g) == 1 &&
            std::max(g->box.top - g->box.bottom, g->box.right - g->box.left) >= q)
            continue;
        for (OcrNode* h = tree->firstGroup; h != nullptr;) {
            const int sG = g->charSize, sH = h->charSize;
            // Candidates lie apart from g, at most twice its area; a small g does not take an h with
            // characters over twice its own.
            if (h == g || PassArea(g) < PassArea(h) / 2 || NodeBoxesIntersect(g, h, w, ph) != 0 ||
                (IsSmall(g, size) && !IsSmall(h, size) && sH / 2 > sG)) {
                h = h->next;
                continue;
            }
            const bool sim = 10 * sG <= 12 * sH && 10 * sH <= 12 * sG;
            const int d = NodeGap(g, h, g->orient == 0 ? 0 : 1, w, ph);
            const int m = std::max(std::min(sG, sH), size);
            bool merge = false;
            if (h->orient == g->orient) {
                // Same orientation: halves of the same lines side by side, blocks one above the other, or a
                // single line beside g's lines.
                merge = (d < m / 2 && sim && PassLineCount(g) == PassLineCount(h) && SameLineHalves(g, h)) ||
                        StackedBlocks(g, h, m, size) || OneLineInLine(g, h, d, m, size);
            } else {
                // The other orientation: h is turned when, turned, it reads as part of g.
                merge = TurnedNeighbour(g, h, d, m, sim, image);
                if (merge) TurnGroup(h, image);
            }
            if (!merge) {
                h = h->next;
                continue;
            }
            AbsorbInto(tree, h, g);
            GroupLineMetrics(g);
            changed = 1;
            // g has grown: look at every group again.
            h = tree->firstGroup;
        }
    }
    return changed;
}

void MergeSameRowLines(OcrNodeList* tree, OcrNode* group) {
    for (OcrNode* a = group->firstChild; a != nullptr; a = a->next) {
        for (OcrNode* b = group->firstChild; b != nullptr;) {
            OcrNode* next = b->next;
            if (b != a) {
                const int ov = RectOverlapLength(a->box, b->box, 1);
                // Lines sharing seven tenths of the shorter one's height are one row: join them.
                if (ov >= 0 && 10 * ov >= 7 * std::min(PassHeight(a), PassHeight(b))) {
                    InsertLine(b, a);
                    UpdateLineRange(a, 1);
                    ReturnLine(tree, b);
                }
            }
            b = next;
        }
    }
}

namespace {

enum GroupClass : std::uint32_t { kRemove = 0, kText = 1, kDoubtful = 2, kClustered = 3 };

// A group of large characters may be a picture or doubtful; answers true when its class is settled.
bool ClassifyLargeGroup(OcrNode* g, int size, int size1, std::uint32_t* cls) {
    const int c = g->charSize, k = PassLineCount(g);
    const bool huge = c > 10 * size;
    const bool pic = huge && IsSparseMixedBlock(g) != 0;
    int pictureLike = 0, maxC = 0, wide = 0;
    for (const OcrNode* l = g->firstChild; l != nullptr; l = l->next) {
        const int nC = static_cast<int>(ChildCount(l)), t = LineCharSize(l);
        // In a huge group, a line holding large pieces or a single huge character looks like a picture.
        if (huge &&
            (HasLargeChildren(l, static_cast<std::uint16_t>(size1)) != 0 || (nC == 1 && t >= 10 * size)))
            ++pictureLike;
        // The most characters in a line of normal size for the group, and the lines spanning half the group's
        // width.
        if (c < 5 * t) maxC = std::max(maxC, nC);
        if (2 * (l->box.right - l->box.left) + 2 >= PassWidth(g)) ++wide;
    }
    const bool allPicture = pictureLike == k;
    // A group of picture-like lines goes, unless it is one or two lines all wide across the group.
    if (allPicture && (k > 2 || wide != k)) {
        *cls = kRemove;
        return true;
    }
    // A few short lines are doubtful.
    if (k <= 5 && maxC <= 5) {
        *cls = kDoubtful;
        return true;
    }
    // A huge group of narrow or picture-like lines, or a sparse mixed block, is doubtful.
    if (huge && (2 * wide < k || 2 * pictureLike >= k || pic)) {
        *cls = kDoubtful;
        return !(allPicture && k < 3 && wide == k);
    }
    return false;
}

std::uint32_t ClassifySmallGroup(const OcrNode* g, int size, int q, int half) {
    const int c = g->charSize, k = PassLineCount(g), width = PassWidth(g);
    // More than four lines, or a quarter of the page tall, is text.
    if (k > 4 || PassHeight(g) >= q) return kText;
    // Otherwise a group under five of its characters wide is doubtful (for large characters, under 2.5, or
    // under 3 when it spans half the page).
    if (c < 3 * size) return width < 5 * c ? kDoubtful : kText;
    return (width < 3 * c && (2 * width < 5 * c || g->box.right - g->box.left >= half)) ? kDoubtful : kText;
}

// A line of specks or of characters whose sizes scatter is not text.
bool IsBadLine(const OcrNode* line, int n) {
    int counted = 0, small = 0, tiny = 0;
    double sw = 0, sh = 0, sww = 0, shh = 0;
    for (const OcrNode* c = line->firstChild; c != nullptr; c = c->next) {
        const int cw = PassWidth(c), ch = PassHeight(c);
        // Pieces of twelve sizes or more are left out.
        if (cw >= 12 * n || ch >= 12 * n) continue;
        ++counted;
        // Small pieces are under two thirds of a size both ways, specks under a third.
        if (cw < 2 * n / 3 && ch < 2 * n / 3) ++small;
        if (cw < n / 3 && ch < n / 3) ++tiny;
        sw += cw;
        sh += ch;
        sww += static_cast<double>(cw) * cw;
        shh += static_cast<double>(ch) * ch;
    }
    float cvW = 0, cvH = 0;
    if (counted > 0) {
        const auto meanW = static_cast<float>(sw / counted), meanH = static_cast<float>(sh / counted);
        const auto varW = static_cast<float>(sww / counted) - meanW * meanW;
        const auto varH = static_cast<float>(shh / counted) - meanH * meanH;
        cvW = meanW > 0 ? std::sqrt(std::max(varW, 0.0f)) / meanW : 0;
        cvH = meanH > 0 ? std::sqrt(std::max(varH, 0.0f)) / meanH : 0;
    }
    // Mostly small pieces of scattered sizes, half specks, only specks, or widely scattered sizes make a bad
    // line; a long line of mostly real characters never is.
    const bool irregular = (100 * small >= 65 * counted && cvW >= 0.52f && cvH >= 0.52f) ||
                           (counted >= 3 && 10 * tiny >= 5 * counted) || (counted <= 2 && tiny == counted) ||
                           (cvW >= 0.75f && cvH >= 0.75f);
    return irregular && !(counted >= 20 && 10 * (counted - tiny) > 6 * counted);
}

}  // namespace

int PruneGroups(OcrNodeList* tree, std::int16_t code, int size1, int size2, OcrImage image) {
    if (tree->firstGroup == nullptr || tree->firstGroup->next == nullptr) return 1;
    const int size = std::max(size1, size2), sMin = std::min(size1, size2);
    const int side = std::max(PageW(image), PageH(image));
    const int q = side / 4, half = side / 2;
    for (OcrNode* g = tree->firstGroup; g != nullptr; g = g->next) {
        std::uint32_t cls = kText;
        if (g->charSize <= 5 * size || !ClassifyLargeGroup(g, size, size1, &cls))
            cls = ClassifySmallGroup(g, size, q, half);
        g->weight = cls;
    }
    // Three or more doubtful or removed groups within a quarter page of each other are not text: remove them
    // all.
    for (OcrNode* g = tree->firstGroup; g != nullptr; g = g->next) {
        if (g->weight != kDoubtful) continue;
        PackedRect b = g->box;
        int members = 1;
        for (OcrNode* h = g->next; h != nullptr; h = h->next) {
            if (h->weight == kText) continue;
            const PackedRect hb = h->orient != g->orient ? OtherFrame(h->box, h->orient, image) : h->box;
            const bool joins = h->weight == kRemove || (RectGapX(b, hb) <= q && RectGapY(b, hb) <= q);
            if (!joins) continue;
            RectUnion(b, hb, &b);
            ++members;
            if (h->weight == kDoubtful) h->weight = kClustered;
        }
        const std::uint32_t to = members >= 3 ? kRemove : kDoubtful;
        if (members >= 3) g->weight = kRemove;
        for (OcrNode* h = g->next; h != nullptr; h = h->next)
            if (h->weight == kClustered) h->weight = to;
    }
    // From here a group's weight is its line count, zero for removal.
    for (OcrNode* g = tree->firstGroup; g != nullptr; g = g->next)
        if (g->weight != kRemove) g->weight = ChildCount(g);
    const int n = std::min(sMin, 50);
    for (OcrNode* g = tree->firstGroup; g != nullptr; g = g->next) {
        const int k = static_cast<int>(g->weight);
        if (k == 0) continue;
        if (g->box.top == g->box.bottom || g->box.left == g->box.right) {
            g->weight = 0;
            continue;
        }
        // Groups of three to eight lines are examined too, but their share of bad lines never removes them.
        if (k <= 2 && code != kArabicCode) {
            bool allBad = true;
            for (const OcrNode* l = g->firstChild; l != nullptr && allBad; l = l->next)
                allBad = IsBadLine(l, n);
            if (allBad) {
                g->weight = 0;
                continue;
            }
        }
        // Up to three short lines thinner than the smaller character size are not text (a lone line taller
        // than its characters is kept).
        if (k < 4 && !(k == 1 && PassHeight(g) >= g->charSize)) {
            bool fewChars = true;
            for (const OcrNode* l = g->firstChild; l != nullptr; l = l->next)
                if (ChildCount(l) > 5) fewChars = false;
            if (std::min(g->box.right - g->box.left, g->box.top - g->box.bottom) + 1 < sMin && fewChars)
                g->weight = 0;
        }
    }
    for (OcrNode* g = tree->firstGroup; g != nullptr;) {
        OcrNode* next = g->next;
        if (g->weight == 0) ReturnGroup(tree, g);
        g = next;
    }
    int count = 0;
    for (OcrNode* g = tree->firstGroup; g != nullptr; g = g->next)
        ++count;
    // Keep at most the 70 largest groups.
    if (count >= 71) {
        SortGroupsByArea(tree, false);
        OcrNode* g = tree->firstGroup;
        for (int i = 0; i < 70 && g != nullptr; ++i)
            g = g->next;
        while (g != nullptr) {
            OcrNode* next = g->next;
            ReturnGroup(tree, g);
            g = next;
        }
    }
    return 1;
}

void TurnGroup(OcrNode* group, OcrImage image) {
    group->box = OtherFrame(group->box, group->orient, image);
    const std::uint16_t orient = group->orient == 0 ? 1 : 0;
    group->orient = orient;
    for (OcrNode* l = group->firstChild; l != nullptr; l = l->next)
        TurnLine(l, image);
    // The title mark and block index ride in the same record: keep them, the layout passes turn groups too.
    GroupSetUp(group, orient, group->cand.rejected, group->cand.count, true);
}

namespace {

// Every line of `from` goes in front of the first line of `into` whose top it does not pass; with `turn`
// a line of the other frame is compared and moved turned into `into`'s frame.
void MergeLinesByTopIn(OcrNode* from, OcrNode* into, bool turn, OcrImage image) {
    OcrNode* at = into->firstChild;
    OcrNode* last = nullptr;
    while (from->firstChild != nullptr) {
        OcrNode* line = from->firstChild;
        from->firstChild = line->next;
        if (line->next != nullptr) line->next->prev = nullptr;
        const int top = turn ? OtherFrame(line->box, from->orient, image).top : line->box.top;
        while (at != nullptr && top > at->box.top) {
            last = at;
            at = at->next;
        }
        if (turn) TurnLine(line, image);
        line->parent = into;
        line->prev = last;
        line->next = at;
        if (last != nullptr) {
            last->next = line;
        } else {
            into->firstChild = line;
        }
        if (at != nullptr) at->prev = line;
        last = line;
    }
}

}  // namespace

void MergeLinesByTop(OcrNode* from, OcrNode* into) {
    MergeLinesByTopIn(from, into, false, OcrImage{});
}

void MergeLinesByTopTurning(OcrNode* from, OcrNode* into, OcrImage image) {
    MergeLinesByTopIn(from, into, from->orient != into->orient, image);
}

int GetGroupPasses(OcrNodeList* tree, std::uint16_t direction, std::int16_t code, int size1, int size2,
                   OcrImage image) {
    if (tree == nullptr || tree->firstGroup == nullptr) return 0;
    const int size = std::max(size1, size2);
    // With the direction left open, first turn groups whose shape or profile reads the other way.
    if (direction == kDirectionAuto) {
        TurnByShape(tree, image);
        TurnByProfile(tree, size, image);
        AbsorbLineGroups(tree, nullptr, nullptr, image);
    }
    SortGroupsByArea(tree, true);
    JoinOneRowGroupLines(tree, size);
    AbsorbGroups(tree, size, image);
    if (MergeNeighbourGroups(tree, size, image) != 0) AbsorbGroups(tree, size, image);
    SplitGroups(tree, size);
    for (OcrNode* g = tree->firstGroup; g != nullptr; g = g->next)
        MergeSameRowLines(tree, g);
    PruneGroups(tree, code, size1, size2, image);
    return 0;
}

}  // namespace ocr
