// Section splitting: a wide loose group lying across a section (a heading that was not placed) separates
// the blocks above it from those below and beside it, and a vertical section is cut into the columns its
// first block's groups stand in.
#include <algorithm>
#include <vector>

#include "ocrlayout/doc_analysis.h"
#include "ocrlayout/layout_passes.h"

namespace ocr {

namespace {

int SplitBoxWidth(PackedRect r) {
    return r.right + 1 - r.left;
}

// Whether some block holds a group with two or more tall groups stacked above or below it.
bool SectionIsStacked(const LayoutEntry* a) {
    for (const LayoutEntry* b = a->firstChild; b != nullptr; b = b->next)
        for (const OcrNode* p = b->firstGroup; p != nullptr; p = p->next) {
            int count = 0;
            PackedRect u{};
            for (const OcrNode* q = b->firstGroup; q != nullptr; q = q->next) {
                if (q == p || !RectOverlapsX(q->box, p->box) || RectOverlapsY(q->box, p->box) ||
                    q->box.top + 1 - q->box.bottom < 3 * p->charSize)
                    continue;
                if (count > 0 && RectOverlapClassX(u, q->box, 10) != 0) continue;
                RectUnion(u, q->box, &u);
                if (++count >= 2) return true;
            }
        }
    return false;
}

struct Flags {
    bool above = false, below = false;
};

// The flags of a block against G, or none when G does not qualify as a cutter through it (nullopt as
// `stop`).
bool BlockFlags(const LayoutEntry* b, const OcrNode* g, bool stacked, Flags* f, bool* stop) {
    const int wG = SplitBoxWidth(g->box);
    if (RectIntersects(b->box, g->box)) {
        bool anyAbove = false, anyBelow = false;
        for (const OcrNode* p = b->firstGroup; p != nullptr; p = p->next) {
            // A group of the block whose columns hold g's, with g at most 1.2 times as wide, makes g part of
            // the block's text: no cutter.
            if (!stacked && RectOverlapClassX(p->box, g->box, 80) == 0 &&
                5 * wG <= 6 * (p->box.right - p->box.left) + 6) {
                *stop = true;
                return false;
            }
            anyAbove = anyAbove || p->box.bottom > g->box.top;
            anyBelow = anyBelow || p->box.top < g->box.bottom;
        }
        // A block g lies in counts as above and below it only when it has groups on both sides.
        f->above = f->below = anyAbove && anyBelow;
        return true;
    }
    f->above = b->box.bottom > g->box.top;
    f->below = b->box.top < g->box.bottom;
    return true;
}

}  // namespace

OcrNode* FindCuttingGroup(OcrNodeList* tree, LayoutEntry* a) {
    const OcrNode* f = EntryGroup(a);
    if (f == nullptr) return nullptr;
    const bool stacked = SectionIsStacked(a);
    for (OcrNode* g = tree->firstGroup; g != nullptr; g = g->next) {
        // A cutter is a group of the section's orientation at least four characters wide, within the section
        // (or with 95 percent of its columns in it), and too wide for the section's blocks unless it is
        // stacked.
        if (g->orient != f->orient || SplitBoxWidth(g->box) < 4 * g->charSize) continue;
        if (!RectContains(a->box, g->box) && RectOverlapClassX(a->box, g->box, 95) != 0) continue;
        if (!stacked && FitsEntryWidth(a, g) == 1) continue;
        // It cuts when two blocks it lies in have groups above and below it, or when blocks over its columns
        // lie on both sides of it.
        int straddles = 0;
        bool cutter = false, stop = false;
        for (const LayoutEntry* b = a->firstChild; b != nullptr && !cutter && !stop; b = b->next) {
            if (!RectOverlapsX(b->box, g->box)) continue;
            Flags fl;
            if (!BlockFlags(b, g, stacked, &fl, &stop)) break;
            bool laterAbove = false, laterBelow = false;
            for (const LayoutEntry* l = b->next; l != nullptr; l = l->next) {
                if (!RectOverlapsX(l->box, g->box)) continue;
                laterAbove = laterAbove || l->box.bottom > g->box.top;
                laterBelow = laterBelow || l->box.top < g->box.bottom;
            }
            if (fl.above && fl.below && ++straddles >= 2) cutter = true;
            if ((laterAbove && fl.below) || (laterBelow && fl.above) || (laterBelow && laterAbove))
                cutter = true;
        }
        if (cutter && !stop) return g;
    }
    return nullptr;
}

namespace {

// Moves a block into the section of `*index`, making that section (after the block's old one) when the
// index is still 0. False when the section table is full.
bool MoveToMade(LayoutEntry* sections, std::int32_t* sectionCount, std::int32_t* index, LayoutEntry* block) {
    if (*index == 0) {
        if (*sectionCount >= kLayoutTableLimit) return false;
        MoveBlockTo(sections, 0, block, sectionCount);
        *index = *sectionCount;
        return true;
    }
    MoveBlockTo(sections, *index, block, sectionCount);
    return true;
}

int SplitVerticalSectionFrom(LayoutEntry* sections, std::int32_t* sectionCount, LayoutEntry* blocks,
                             std::int32_t* blockCount, std::int32_t index, OcrNodeList* tree);

}  // namespace

int SplitSectionAtCutter(OcrNodeList* tree, std::int32_t index, LayoutEntry* sections,
                         std::int32_t* sectionCount, LayoutEntry* blocks, std::int32_t* blockCount) {
    if (index < 1) return 2;
    LayoutEntry* a = &sections[index];
    if (a->firstChild == nullptr) return 2;
    OcrNode* c = FindCuttingGroup(tree, a);
    if (c == nullptr) return 2;
    const bool horizontal = EntryOrient(a) == 0;
    std::int32_t below = 0, left = 0, right = 0;
    std::vector<LayoutEntry*> aside;
    for (LayoutEntry* b = a->firstChild; b != nullptr;) {
        LayoutEntry* next = b->next;
        // Blocks apart from the cutter wait aside; blocks beside it go to new sections left or right; blocks
        // on its columns and lower go to the section below.
        const bool ox = RectOverlapsX(b->box, c->box) != 0, oy = RectOverlapsY(b->box, c->box) != 0;
        if (!ox && !oy) {
            aside.push_back(b);
        } else if (!ox) {
            if (!MoveToMade(sections, sectionCount, c->box.left < b->box.left ? &right : &left, b)) return -2;
        } else if (!oy) {
            if (b->box.top < c->box.top && !MoveToMade(sections, sectionCount, &below, b)) return -2;
        } else {
            // A block the cutter crosses goes below when it has groups below the cutter; its other groups
            // first split off into a block that stays, joining one on its columns that reaches as high.
            auto isBelow = [&](const OcrNode* g) {
                return g->box.bottom <= c->box.top && g->box.bottom <= c->box.bottom - 5 &&
                       (g->box.top <= c->box.top + 5 || g->box.top < c->box.bottom);
            };
            int belowGroups = 0, others = 0;
            for (const OcrNode* g = b->firstGroup; g != nullptr; g = g->next)
                (isBelow(g) ? belowGroups : others) += 1;
            if (belowGroups > 0) {
                if (others > 0) {
                    if (NewEntry(blocks, blockCount, nullptr, nullptr, nullptr) != 0) return -2;
                    LayoutEntry* made = &blocks[*blockCount];
                    made->state = 1;
                    for (OcrNode* g = b->firstGroup; g != nullptr;) {
                        OcrNode* gn = g->next;
                        if (g->box.bottom > c->box.top || g->box.bottom > c->box.bottom - 5)
                            AddGroupToEntry(tree, blocks, static_cast<std::int32_t>(made->index), g);
                        g = gn;
                    }
                    if (made->firstGroup == nullptr) {
                        made->box = PackedRect{};
                        --*blockCount;
                    } else {
                        MoveBlockTo(sections, index, made, sectionCount);
                        for (LayoutEntry* x = a->firstChild; x != nullptr; x = x->next)
                            if (x != b && x != made && x->box.top >= made->box.top &&
                                RectOverlapClassX(made->box, x->box, 80) == 0) {
                                MergeEntryInto(made, x);
                                break;
                            }
                    }
                    EntryBoxFromGroups(b);
                }
                if (!MoveToMade(sections, sectionCount, &below, b)) return -2;
            }
        }
        b = next;
    }
    if (a->firstChild != nullptr) EntryBoxFromChildren(a);
    // When only a section below was made and it still meets what is left, the cut is undone: its blocks come
    // back, joining the first block where they share its columns.
    if (below != 0 && left == 0 && right == 0 && a->firstChild != nullptr &&
        RectIntersects(a->box, sections[below].box)) {
        LayoutEntry* s = &sections[below];
        while (s->firstChild != nullptr) {
            LayoutEntry* b = s->firstChild;
            if (RectOverlapsX(b->box, a->firstChild->box)) {
                MergeEntryInto(b, a->firstChild);
            } else {
                MoveBlockTo(sections, index, b, sectionCount);
            }
        }
        EntryBoxFromChildren(a);
        return 2;
    }
    // The section above no longer combines with anything below it, nor the section below with anything
    // above.
    if (below != 0) {
        a->state = 1;
        sections[below].state = 2;
    }
    // Blocks aside join the left or right section when they lie on that side of the cutter.
    for (LayoutEntry* b : aside) {
        if (left != 0 && b->box.left <= c->box.left) {
            MoveBlockTo(sections, left, b, sectionCount);
        } else if (right != 0 && c->box.right <= b->box.left) {
            MoveBlockTo(sections, right, b, sectionCount);
        }
    }
    if (a->firstChild != nullptr) EntryBoxFromChildren(a);
    // A right section beside what is left rejoins it when a group other than the cutter spans eight tenths
    // of both.
    if (right != 0 && below != 0 && RectOverlapsY(a->box, sections[right].box)) {
        for (const OcrNode* g = tree->firstGroup; g != nullptr; g = g->next)
            if (g != c && RectOverlapClassX(g->box, a->box, 80) == 0 &&
                RectOverlapClassX(g->box, sections[right].box, 80) == 0) {
                DissolveSection(&sections[right], a, sections, sectionCount);
                break;
            }
    }
    // Horizontal sections, this one and those just made, are split by column; a vertical one is cut into the
    // columns its groups stand in.
    if (horizontal) {
        auto isNew = [&](const LayoutEntry* s) {
            const auto i = static_cast<std::int32_t>(s->index);
            return i == below || i == left || i == right;
        };
        for (LayoutEntry* s = a; s != nullptr;) {
            if (SplitBlocksByColumn(tree, s, nullptr, blocks, blockCount) == -2) return -2;
            LayoutEntry* next = s->next;
            s = next != nullptr && isNew(next) ? next : nullptr;
        }
    } else if (SplitVerticalSectionFrom(sections, sectionCount, blocks, blockCount, index, tree) == -2) {
        return -2;
    }
    return 1;
}

namespace {

int SplitVerticalSectionFrom(LayoutEntry* sections, std::int32_t* sectionCount, LayoutEntry* blocks,
                             std::int32_t* blockCount, std::int32_t index, OcrNodeList* tree) {
    if (index < 1) return 0;
    const std::int32_t highest = *sectionCount;
    int made = 0;
    for (LayoutEntry* x = &sections[index]; x != nullptr;) {
        LayoutEntry* after = x->next;
        LayoutEntry* b = x->firstChild;
        // The first block keeps the groups over the columns of its first group (widening as they join); the
        // others move to one new section after this one.
        if (b != nullptr && b->firstGroup != nullptr && b->firstGroup->next != nullptr) {
            b->box = b->firstGroup->box;
            b->tag = b->firstGroup->tag;
            LayoutEntry* section = nullptr;
            LayoutEntry* block = nullptr;
            for (bool moved = true; moved;) {
                moved = false;
                for (OcrNode* g = b->firstGroup->next; g != nullptr;) {
                    OcrNode* next = g->next;
                    if (RectOverlapsX(g->box, b->box)) {
                        RectUnion(b->box, g->box, &b->box);
                    } else {
                        if (block == nullptr) {
                            if (NewEntry(sections, sectionCount, nullptr, x, x->next) != 0) return -2;
                            section = &sections[*sectionCount];
                            if (NewEntry(blocks, blockCount, section, nullptr, nullptr) != 0) return -2;
                            block = &blocks[*blockCount];
                        }
                        AddGroupToEntry(tree, blocks, static_cast<std::int32_t>(block->index), g);
                        moved = true;
                    }
                    g = next;
                }
            }
            // Groups of the new block that meet the widened columns come back; a new block left empty is
            // dropped.
            if (block != nullptr) {
                for (OcrNode* g = block->firstGroup; g != nullptr;) {
                    OcrNode* next = g->next;
                    if (RectOverlapsX(g->box, b->box))
                        AddGroupToEntry(tree, blocks, static_cast<std::int32_t>(b->index), g);
                    g = next;
                }
                if (block->firstGroup == nullptr) {
                    --*blockCount;
                    --*sectionCount;
                } else {
                    EntryBoxFromGroups(block);
                    section->box = block->box;
                    section->tag = block->tag;
                    made = 1;
                }
            }
            x->box = b->box;
            x->tag = b->tag;
        }
        if (static_cast<std::int32_t>(x->index) == highest) break;
        x = after;
    }
    return made;
}

}  // namespace

int SplitVerticalSection(OcrNodeList* tree, std::int32_t index, LayoutEntry* sections,
                         std::int32_t* sectionCount, LayoutEntry* blocks, std::int32_t* blockCount) {
    return SplitVerticalSectionFrom(sections, sectionCount, blocks, blockCount, index, tree);
}

int SplitSections(OcrNodeList* tree, LayoutEntry* sections, std::int32_t* sectionCount, LayoutEntry* blocks,
                  std::int32_t* blockCount) {
    if (*sectionCount == 0) return 2;
    bool any = false;
    for (std::int32_t i = 1; i <= *sectionCount; ++i) {
        const int r = SplitSectionAtCutter(tree, i, sections, sectionCount, blocks, blockCount);
        if (r == -2) return -2;
        any = any || r == 1;
    }
    for (std::int32_t i = 1; i <= *sectionCount; ++i) {
        int r = SplitVerticalSectionAtGap(tree, i, sections, sectionCount, blocks, blockCount);
        if (r == -2) return -2;
        any = any || r == 1;
        r = SplitBlocksAtGutter(tree, i, sections, blocks, blockCount);
        if (r == -2) return -2;
        any = any || r == 1;
    }
    return any ? 1 : 2;
}

}  // namespace ocr
