// Gutter splits of the layout: a vertical section is cut at the widest gutter between two side-by-side
// groups (or the group spanning that gutter is cut in two), and a horizontal block is cut at the band of a
// gutter between two side-by-side groups under a spanning group, so that the column split can separate
// them.
#include <algorithm>
#include <vector>

#include "ocrlayout/group_passes.h"
#include "ocrlayout/layout_nodes.h"
#include "ocrlayout/layout_passes.h"
#include "ocrlayout/line_grouping.h"

namespace ocr {

namespace {

int GutterLineCount(const OcrNode* g) {
    int n = 0;
    for (const OcrNode* l = g->firstChild; l != nullptr; l = l->next)
        ++n;
    return n;
}

// Moves the groups into a block keeping their order (each move puts a group at the head of the block).
void MoveGroupsInOrder(OcrNodeList* tree, LayoutEntry* blocks, std::int32_t index,
                       const std::vector<OcrNode*>& groups) {
    for (auto it = groups.rbegin(); it != groups.rend(); ++it)
        AddGroupToEntry(tree, blocks, index, *it);
}

// Unlinks a section made by the caller from the chain and gives its slot back.
void DropNewSection(LayoutEntry* s, std::int32_t* sectionCount) {
    if (s->prev != nullptr) s->prev->next = s->next;
    if (s->next != nullptr) s->next->prev = s->prev;
    s->prev = s->next = nullptr;
    s->firstChild = nullptr;
    s->box = PackedRect{};
    --*sectionCount;
}

// A new section linked after `after` (before its old next) with one new block under it.
int NewSectionWithBlock(LayoutEntry* sections, std::int32_t* sectionCount, LayoutEntry* blocks,
                        std::int32_t* blockCount, LayoutEntry* after, LayoutEntry** section,
                        LayoutEntry** block) {
    if (*sectionCount >= kLayoutTableLimit || *blockCount >= kLayoutTableLimit) return -2;
    NewEntry(sections, sectionCount, nullptr, after, after->next);
    *section = &sections[*sectionCount];
    NewEntry(blocks, blockCount, *section, nullptr, nullptr);
    *block = &blocks[*blockCount];
    return 0;
}

struct Gutter {
    PackedRect box{};
    bool found = false;
};

// One pass of the gutter search over pairs of side-by-side groups. `avoid` (second search) names a gutter
// that a kept one must not overlap in x. Returns whether any side-by-side pair was seen; `more` tells
// whether another candidate than the kept one exists.
bool SearchGutter(const LayoutEntry* b, const Gutter* avoid, Gutter* kept, bool* more) {
    bool anyPair = false;
    for (const OcrNode* g = b->firstGroup; g != nullptr; g = g->next) {
        // Side-by-side pairs: groups of two lines or more, apart in x, one mostly on the other's rows, within
        // four sizes.
        if (GutterLineCount(g) < 2) continue;
        for (const OcrNode* h = g->next; h != nullptr; h = h->next) {
            if (RectOverlapsX(g->box, h->box) || GutterLineCount(h) < 2) continue;
            if (RectOverlapClassY(g->box, h->box, 80) != 0 && RectOverlapClassY(h->box, g->box, 80) != 0)
                continue;
            if (RectGap(g->box, h->box, 0) >= 4 * g->charSize) continue;
            anyPair = true;
            // The gutter between them spans the gap in x and both groups' rows.
            const PackedRect cand{std::min(g->box.right, h->box.right), std::max(g->box.top, h->box.top),
                                  std::max(g->box.left, h->box.left), std::min(g->box.bottom, h->box.bottom)};
            const int width = cand.right - cand.left;
            if (avoid != nullptr && RectOverlapsX(cand, avoid->box)) continue;
            // Keep the widest gutter, replacing it only by a wider one overlapping it; the others count as
            // more candidates.
            const bool wider = !kept->found || width > kept->box.right - kept->box.left;
            if (wider && (!kept->found || RectOverlapsX(cand, kept->box))) {
                kept->box = cand;
                kept->found = true;
            } else {
                *more = true;
            }
        }
    }
    return anyPair;
}

// The group spanning the gutter and the side-by-side pair under it; false when either is missing.
bool FindSpanAndPair(const LayoutEntry* a, const LayoutEntry* b, PackedRect gutter, OcrNode** k, int* cut,
                     int* pairGap) {
    const int height = a->box.top + 1 - a->box.bottom;
    OcrNode* best = nullptr;
    int bestGap = height;
    // The spanning group is the nearest one covering the gutter's columns.
    for (OcrNode* g = b->firstGroup; g != nullptr; g = g->next) {
        if (RectOverlapClassX(g->box, gutter, 80) != 0) continue;
        const int d = RectGap(g->box, gutter, 1);
        if (d < bestGap) {
            bestGap = d;
            best = g;
        }
    }
    if (best == nullptr) return false;
    // Under it, two groups side by side in its columns give the cut (the left one's right edge) and their
    // gap.
    for (const OcrNode* p = b->firstGroup; p != nullptr; p = p->next) {
        if (p == best || !RectOverlapsX(p->box, best->box)) continue;
        for (const OcrNode* q = b->firstGroup; q != nullptr; q = q->next) {
            if (q == best || q == p || !RectOverlapsX(q->box, best->box) || !RectOverlapsY(q->box, p->box))
                continue;
            *k = best;
            *cut = std::min(p->box.right, q->box.right);
            *pairGap = RectGap(p->box, q->box, 0);
            return true;
        }
    }
    return false;
}

// Whether every line of K holding a character pair on both sides of the cut leaves a character gap of at
// least 0.9 of the pair gap there, with at least one such line.
bool CutFitsLines(const OcrNode* k, int cut, int pairGap) {
    const OcrNode* line = k->firstChild;
    while (line != nullptr && line->box.bottom <= 0)
        line = line->next;
    bool any = false;
    for (; line != nullptr; line = line->next)
        for (const OcrNode* c = line->firstChild; c != nullptr && c->next != nullptr; c = c->next) {
            const OcrNode* d = c->next;
            if (c->box.right <= cut && cut < d->box.left) {
                if (10 * (d->box.left - c->box.right) < 9 * pairGap) return false;
                any = true;
            }
        }
    return any;
}

// Puts the lines of a part back at the head of K and returns the part to the pool.
void RestorePart(OcrNodeList* tree, OcrNode* part, OcrNode* k) {
    if (part == nullptr) return;
    OcrNode* last = part->firstChild;
    while (last != nullptr && last->next != nullptr)
        last = last->next;
    for (OcrNode* l = last; l != nullptr;) {
        OcrNode* prev = l->prev;
        MoveLineTo(l, k, nullptr, k->firstChild);
        l = prev;
    }
    ReturnLooseGroup(tree, part);
}

// Cuts the spanning group K in two at x = cut. 1 when both parts were made and K is gone, 2 when K was
// restored, -2 when the pool ran out (K restored as far as its lines go).
int CutSpanningGroup(OcrNodeList* tree, LayoutEntry* block, OcrNode* k, int cut) {
    OcrNode* partA = nullptr;
    OcrNode* partB = nullptr;
    int status = 0;
    while (k->firstChild != nullptr) {
        OcrNode* line = k->firstChild;
        status = SplitLineAt(tree, &partA, &partB, line, cut, 0);
        // Split the group's lines one by one at the cut, stopping when a line cannot be moved.
        if (status == -2 || k->firstChild == line) break;
    }
    if (partA == nullptr && partB == nullptr) return status == -2 ? -2 : 2;
    // Unless both parts were made from all of its lines, put the group back together.
    if (status == -2 || partA == nullptr || partB == nullptr || k->firstChild != nullptr) {
        RestorePart(tree, partB, k);
        RestorePart(tree, partA, k);
        UpdateGroupRange(k);
        return status == -2 ? -2 : 2;
    }
    for (OcrNode* part : {partA, partB}) {
        GroupSetUp(part, k->orient, GroupTitleMark(k), GroupBlockIndex(k), true);
        UpdateGroupRange(part);
    }
    if (block->firstGroup == k) block->firstGroup = k->next;
    ReturnLooseGroup(tree, k);
    return 1;
}

}  // namespace

int SplitVerticalSectionAtGap(OcrNodeList* tree, std::int32_t index, LayoutEntry* sections,
                              std::int32_t* sectionCount, LayoutEntry* blocks, std::int32_t* blockCount) {
    if (index < 1 || index >= kLayoutTableLimit) return 2;
    LayoutEntry* a = &sections[index];
    LayoutEntry* b = a->firstChild;
    if (b == nullptr || b->firstGroup == nullptr || b->firstGroup->orient != 1) return 2;
    Gutter first;
    bool more = false;
    if (!SearchGutter(b, nullptr, &first, &more) || !first.found) return 2;
    Gutter gutter = first;
    OcrNode* k = nullptr;
    int cut = 0, pairGap = 0;
    if (!FindSpanAndPair(a, b, gutter.box, &k, &cut, &pairGap)) {
        if (!more) return 2;
        Gutter second;
        bool ignored = false;
        SearchGutter(b, &first, &second, &ignored);
        if (!second.found || !FindSpanAndPair(a, b, second.box, &k, &cut, &pairGap)) return 2;
        gutter = second;
    }
    if (CutFitsLines(k, cut, pairGap)) {
        const int r = CutSpanningGroup(tree, b, k, cut);
        if (r != 1) return r;
        return SplitVerticalSection(tree, index, sections, sectionCount, blocks, blockCount) == -2 ? -2 : 1;
    }

    // The spanning group cannot be cut: the section itself is split at the gutter.
    const PackedRect gb = gutter.box;
    const std::uint16_t s = k->box.bottom <= gb.bottom ? 2 : 1;
    LayoutEntry* section = nullptr;
    LayoutEntry* block = nullptr;
    if (NewSectionWithBlock(sections, sectionCount, blocks, blockCount, a, &section, &block) != 0) return -2;
    // A rule that would take every group leaves the block where it is, as one that takes none does.
    const int total = EntryGroupCount(b);
    std::vector<OcrNode*> moving;
    // The spanning group and the groups on its side of the gutter move to the new section; failing that,
    // those right of it.
    for (OcrNode* g = b->firstGroup; g != nullptr; g = g->next)
        if (k->box.bottom > gb.bottom ? g->box.bottom > gb.top : g->box.top < gb.bottom) moving.push_back(g);
    if (static_cast<int>(moving.size()) == total) moving.clear();
    if (moving.empty())
        for (OcrNode* g = b->firstGroup; g != nullptr; g = g->next)
            if (g->box.right > gb.right) moving.push_back(g);
    if (static_cast<int>(moving.size()) == total) moving.clear();
    if (moving.empty()) {
        block->parent = nullptr;
        --*blockCount;
        DropNewSection(section, sectionCount);
        return 2;
    }
    MoveGroupsInOrder(tree, blocks, static_cast<std::int32_t>(block->index), moving);
    EntryBoxFromGroups(block);
    section->box = block->box;
    section->tag = block->tag;

    // Groups of a section's first block that stand beside its first group go to a section of their own.
    const std::int32_t highest = *sectionCount;
    for (LayoutEntry* x = a; x != nullptr;) {
        LayoutEntry* next = x->next;
        LayoutEntry* xb = x->firstChild;
        if (xb != nullptr && xb->firstGroup != nullptr) {
            std::vector<OcrNode*> aside;
            for (OcrNode* g = xb->firstGroup->next; g != nullptr; g = g->next)
                if (!RectOverlapsX(g->box, xb->firstGroup->box)) aside.push_back(g);
            if (!aside.empty()) {
                LayoutEntry* last = &sections[*sectionCount];
                LayoutEntry* ns = nullptr;
                LayoutEntry* nb = nullptr;
                if (NewSectionWithBlock(sections, sectionCount, blocks, blockCount, last, &ns, &nb) != 0)
                    return -2;
                MoveGroupsInOrder(tree, blocks, static_cast<std::int32_t>(nb->index), aside);
                EntryBoxFromGroups(nb);
                ns->box = nb->box;
                ns->tag = nb->tag;
            }
        }
        if (static_cast<std::int32_t>(x->index) == highest) break;
        x = next;
    }
    for (LayoutEntry* x = a; x != nullptr; x = x->next) {
        EntryBoxFromChildren(x);
        x->state = s;
        if (x->firstChild != nullptr) x->firstChild->state = s;
        if (static_cast<std::int32_t>(x->index) == *sectionCount) break;
    }
    return 2;
}

int SplitBlockAtLevel(OcrNodeList* tree, LayoutEntry* block, LayoutEntry* blocks, std::int32_t* blockCount,
                      int level, bool byBottom) {
    std::vector<OcrNode*> moving;
    int total = 0;
    for (OcrNode* g = block->firstGroup; g != nullptr; g = g->next) {
        ++total;
        if ((byBottom ? g->box.bottom : g->box.top) < level) moving.push_back(g);
    }
    // A level under which every group lies would leave the block empty: there is nothing to cut.
    if (moving.empty() || static_cast<int>(moving.size()) == total) return 0;
    if (NewEntry(blocks, blockCount, block->parent, block, block->next) != 0) return -2;
    LayoutEntry* made = &blocks[*blockCount];
    made->state = 2;
    MoveGroupsInOrder(tree, blocks, static_cast<std::int32_t>(made->index), moving);
    EntryBoxFromGroups(made);
    EntryBoxFromGroups(block);
    return 1;
}

int MergeBlocksUpTo(LayoutEntry* block, LayoutEntry* stop, std::int32_t* blockCount) {
    if (block->parent == nullptr || block->next == nullptr) return 0;
    while (block->next != nullptr && block->next != stop) {
        MergeEntryInto(block->next, block);
        --*blockCount;
    }
    return 1;
}

namespace {

bool NarrowLine(const OcrNode* g) {
    return (g->weight >> 16) != 0;
}

struct GutterCut {
    PackedRect box{};
    bool found = false;
    int lastSize = 0;
};

// The widest gutter of a block between two side-by-side groups under (or over) a spanning group.
GutterCut FindBlockGutter(const LayoutEntry* e) {
    GutterCut out;
    const int height = e->box.top + 1 - e->box.bottom;
    for (const OcrNode* g = e->firstGroup; g != nullptr; g = g->next) {
        // A gutter runs between two groups on shared rows, apart in x, the first of three lines or more,
        // neither a narrow line.
        if (NarrowLine(g) || (g->weight & 0xFFFF) < 3) continue;
        for (const OcrNode* h = e->firstGroup; h != nullptr; h = h->next) {
            if (h == g || !RectOverlapsY(g->box, h->box) || RectOverlapsX(g->box, h->box)) continue;
            PackedRect u;
            RectUnion(g->box, h->box, &u);
            const OcrNode* k = nullptr;
            int best = height;
            // The spanning group is the nearest one above or below both, lying in both their columns.
            for (const OcrNode* c = e->firstGroup; c != nullptr; c = c->next) {
                if (c == g || c == h || NarrowLine(c) || RectOverlapsY(c->box, g->box) ||
                    RectOverlapsY(c->box, h->box) || !RectOverlapsX(c->box, g->box) ||
                    !RectOverlapsX(c->box, h->box))
                    continue;
                const int d = std::max(c->box.bottom, u.bottom) - std::min(c->box.top, u.top);
                if (d < best) {
                    best = d;
                    k = c;
                }
            }
            if (k == nullptr) continue;
            const int c = k->charSize;
            out.lastSize = c;
            const int minRight = std::min(g->box.right, h->box.right);
            const int maxLeft = std::max(g->box.left, h->box.left);
            const int w = maxLeft - minRight + 1;
            const int maxTop = std::max(g->box.top, h->box.top);
            PackedRect cand{static_cast<std::int16_t>(minRight), 0, static_cast<std::int16_t>(maxLeft), 0};
            // The gutter reaches from the pair's far edge to the spanning group.
            if (k->box.top > maxTop) {
                cand.top = static_cast<std::int16_t>(k->box.bottom - 1);
                cand.bottom = std::min(g->box.bottom, h->box.bottom);
            } else {
                cand.top = static_cast<std::int16_t>(maxTop);
                cand.bottom = static_cast<std::int16_t>(k->box.top + 1);
            }
            // A gutter must be at least 0.8 of the spanning group's character size and under five of them
            // (and 150 pixels).
            if (8 * c > 10 * w || w >= std::min(5 * c, 150)) continue;
            // Keep the widest; a wider gutter on nearly the same rows keeps only the rows both share.
            if (out.found && w <= out.box.right - out.box.left + 1) continue;
            if (out.found && RectOverlapClassY(out.box, cand, 95) == 0) {
                cand.top = std::max(cand.top, out.box.top);
                cand.bottom = std::min(cand.bottom, out.box.bottom);
            }
            out.box = cand;
            out.found = true;
        }
    }
    return out;
}

}  // namespace

int SplitBlocksAtGutter(OcrNodeList* tree, std::int32_t index, LayoutEntry* sections, LayoutEntry* blocks,
                        std::int32_t* blockCount) {
    if (index < 1 || index > kLayoutTableLimit - 1) return 2;
    LayoutEntry* a = &sections[index];
    if (a->firstChild == nullptr || a->firstChild->firstGroup == nullptr ||
        a->firstChild->firstGroup->orient != 0)
        return 2;
    int result = 2;
    for (LayoutEntry* e = a->firstChild; e != nullptr; e = e->next) {
        for (OcrNode* g = e->firstGroup; g != nullptr; g = g->next) {
            const int lines = GutterLineCount(g);
            // Weight each group with its line count, flagging single lines under five characters wide.
            const bool narrow = lines == 1 && g->box.right + 1 - g->box.left < 5 * g->charSize;
            g->weight = static_cast<std::uint32_t>(std::min(lines, 0xFFFF)) | (narrow ? 0x10000u : 0u);
        }
        const GutterCut gutter = FindBlockGutter(e);
        // A gutter narrower than 0.8 of the last spanning group's character size is no cut.
        if (!gutter.found || 10 * (gutter.box.right - gutter.box.left + 1) < 8 * gutter.lastSize) continue;
        LayoutEntry* n0 = e->next;
        LayoutEntry* piece = e;
        bool cut = false;
        // Cut the block at the gutter's top; undo when the pieces still lie in each other's columns on shared
        // rows.
        if (gutter.box.top < e->box.top) {
            const int r = SplitBlockAtLevel(tree, e, blocks, blockCount, gutter.box.top, true);
            if (r == -2) return -2;
            if (r == 0) continue;
            LayoutEntry* n = e->next;
            bool undo = RectOverlapsY(n->box, e->box) && RectOverlapClassX(e->box, n->box, 95) == 0;
            if (!undo && RectOverlapsY(n->box, e->box)) {
                const int again = SplitBlockAtLevel(tree, e, blocks, blockCount, n->box.top, true);
                if (again == -2) return -2;
                undo = again == 0 || (e->next != nullptr && RectOverlapsY(e->box, e->next->box));
            }
            if (undo) {
                MergeBlocksUpTo(e, n0, blockCount);
            } else {
                piece = n;
                cut = true;
            }
        }
        // Cut again at the gutter's bottom.
        if (piece->box.bottom < gutter.box.bottom) {
            const int r = SplitBlockAtLevel(tree, piece, blocks, blockCount, gutter.box.bottom, false);
            if (r == -2) return -2;
            cut = cut || r == 1;
        }
        if (!cut) continue;
        // The cuts stand only when the column split then separates the groups beside the gutter; else merge
        // back.
        bool split = false;
        if (e->firstGroup != nullptr) {
            const int r = SplitBlocksByColumn(tree, a, n0, blocks, blockCount);
            if (r == -2) return -2;
            split = r == 0;
        }
        if (split) {
            result = 1;
        } else {
            MergeBlocksUpTo(e, n0, blockCount);
        }
    }
    return result;
}

}  // namespace ocr
