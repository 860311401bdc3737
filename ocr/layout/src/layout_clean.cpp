// The passes at the end of the block ordering: the blocks of each section put in reading order, noise
// sections and loose groups dropped, loose groups merged with each other, contained and stacked one-block
// sections folded together, and the groups still in the chain placed into sections.
#include <algorithm>

#include "ocrlayout/doc_analysis.h"
#include "ocrlayout/layout_nodes.h"
#include "ocrlayout/layout_passes.h"
#include "ocrlayout/line_grouping.h"

namespace ocr {

namespace {

long CleanBoxArea(PackedRect r) {
    return static_cast<long>(r.right + 1 - r.left) * (r.top + 1 - r.bottom);
}
int CleanBoxWidth(PackedRect r) {
    return r.right + 1 - r.left;
}
int CleanLineCount(const OcrNode* g) {
    return static_cast<int>(ChildCount(g));
}
PackedRect GapBand(PackedRect a, PackedRect b) {
    return PackedRect{std::min(a.left, b.left), std::max(a.bottom, b.bottom), std::max(a.right, b.right),
                      std::min(a.top, b.top)};
}
bool Usable(const LayoutEntry* s) {
    return s->firstChild != nullptr && s->firstChild->firstGroup != nullptr;
}
void UnlinkSection(LayoutEntry* s) {
    if (s->prev != nullptr) s->prev->next = s->next;
    if (s->next != nullptr) s->next->prev = s->prev;
    s->prev = s->next = nullptr;
    s->firstChild = nullptr;
    s->box = PackedRect{};
}

}  // namespace

void ReturnLooseGroup(OcrNodeList* tree, OcrNode* group) {
    if (group == nullptr) return;
    if (group->prev != nullptr) group->prev->next = group->next;
    if (group->next != nullptr) group->next->prev = group->prev;
    group->prev = group->next = nullptr;
    // Unlinked from its block's list, it no longer heads any chain: ReturnGroup leaves the tree's first
    // group alone and returns its lines and characters with it.
    ReturnGroup(tree, group);
}

void SortEntryList(LayoutEntry* section, LayoutEntry*, OcrImage, bool rightToLeft) {
    // Blocks in reading order: first from the top down,
    for (LayoutEntry* cur = section->firstChild; cur != nullptr;) {
        LayoutEntry* pick = cur;
        for (LayoutEntry* b = cur->next; b != nullptr; b = b->next)
            if (b->box.top > pick->box.top) pick = b;
        if (pick == cur) {
            cur = cur->next;
        } else {
            MoveEntry(pick, section, cur->prev, cur);
        }
    }
    // then blocks on the same row from left to right, or from right to left on a right-to-left page (its
    // columns stand in the order its lines are read).
    for (LayoutEntry* cur = section->firstChild; cur != nullptr;) {
        LayoutEntry* pick = cur;
        for (LayoutEntry* b = cur->next; b != nullptr; b = b->next) {
            const bool row =
                RectOverlapClassY(cur->box, b->box, 80) == 0 || RectOverlapClassY(b->box, cur->box, 80) == 0;
            const bool before = rightToLeft ? b->box.right > pick->box.right : b->box.left < pick->box.left;
            if (row && before) pick = b;
        }
        if (pick == cur) {
            cur = cur->next;
        } else {
            MoveEntry(pick, section, cur->prev, cur);
        }
    }
}

void OrderEntries(OcrNodeList* tree, LayoutEntry* sections, std::int32_t sectionCount, OcrImage image,
                  bool rightToLeft) {
    SortGroupsByTop(tree, image);
    for (std::int32_t i = 1; i <= sectionCount; ++i)
        if (sections[i].firstChild != nullptr)
            SortEntryList(&sections[i], sections[i].firstChild, image, rightToLeft);
}

void DropNoiseSections(OcrNodeList* tree, LayoutEntry* sections, std::int32_t sectionCount, int m) {
    const int h = std::min(m / 2, 10);
    for (std::int32_t i = 1; i <= sectionCount; ++i) {
        LayoutEntry* s = &sections[i];
        if (!Usable(s)) continue;
        LayoutEntry* first = s->firstChild;
        // A section of one lone character is dropped.
        if (first->next == nullptr && first->firstGroup->next == nullptr) {
            OcrNode* g = first->firstGroup;
            if (CleanLineCount(g) == 1 && ChildCount(g->firstChild) == 1) {
                ReturnLooseGroup(tree, g);
                first->firstGroup = nullptr;
                first->parent = nullptr;
                UnlinkSection(s);
            }
            continue;
        }
        // A section whose groups all hold only tiny characters (mean height near half the usual size, 10 at
        // most) is noise.
        bool noise = true;
        for (const LayoutEntry* b = first; b != nullptr && noise; b = b->next)
            for (const OcrNode* g = b->firstGroup; g != nullptr && noise; g = g->next) {
                long sum = 0;
                int n = 0;
                for (const OcrNode* l = g->firstChild; l != nullptr; l = l->next)
                    for (const OcrNode* c = l->firstChild; c != nullptr; c = c->next)
                        if (c->box.top - c->box.bottom >= h / 2) {
                            sum += c->box.top - c->box.bottom + 1;
                            ++n;
                        }
                noise = n > 0 && static_cast<double>(sum) / n <= h + 3;
            }
        if (!noise) continue;
        for (LayoutEntry* b = first; b != nullptr; b = b->next) {
            while (b->firstGroup != nullptr) {
                OcrNode* g = b->firstGroup;
                b->firstGroup = g->next;
                ReturnLooseGroup(tree, g);
            }
            b->parent = nullptr;
        }
        UnlinkSection(s);
    }
}

int IsSpread(const OcrNode* g) {
    const int n = CleanLineCount(g), gap = GroupLineGap(g);
    // A group whose height matches its line count at its line pitch (within two lines) is not spread out.
    const int p = g->charSize + gap;
    const int r = (g->box.top + 1 - g->box.bottom) + gap - n * p;
    if (-2 * p <= r && r <= 2 * p) return 0;
    // Otherwise it is spread when no two lines overlap in x by half its width.
    int o = 0;
    for (const OcrNode* a = g->firstChild; a != nullptr; a = a->next)
        for (const OcrNode* b = a->next; b != nullptr; b = b->next)
            if (RectOverlapsX(a->box, b->box)) o = std::max<int>(o, RectOverlapLength(a->box, b->box, 0));
    return 2 * o < CleanBoxWidth(g->box) ? 1 : 0;
}

void PruneLooseGroups(OcrNodeList* tree, int m) {
    const int limit = m == 999 ? 999 : 10 * m;
    for (OcrNode* g = tree->firstGroup; g != nullptr;) {
        OcrNode* next = g->next;
        // Spread groups go, and so do single lines of one character, lines ten sizes tall, or lines of tall
        // narrow pieces.
        bool drop = IsSpread(g) != 0;
        if (!drop && CleanLineCount(g) == 1) {
            const int n = static_cast<int>(ChildCount(g->firstChild));
            drop = n == 1 || (n >= 2 && (g->box.top - g->box.bottom >= limit ||
                                         (g->box.top - g->box.bottom + 1) * n > 10 * CleanBoxWidth(g->box)));
        }
        if (drop) ReturnGroup(tree, g);
        g = next;
    }
}

void CleanSections(OcrNodeList* tree, LayoutEntry* sections, std::int32_t sectionCount) {
    long sum = 0;
    int n = 0;
    for (std::int32_t i = 1; i <= sectionCount; ++i)
        for (const LayoutEntry* b = sections[i].firstChild; b != nullptr; b = b->next)
            if (b->firstGroup != nullptr) {
                sum += b->firstGroup->charSize;
                ++n;
            }
    const int m = n > 0 ? static_cast<int>(sum / n) : 999;
    DropNoiseSections(tree, sections, sectionCount, m);
    PruneLooseGroups(tree, m);
}

void MergeLooseGroups(OcrNodeList* tree, LayoutEntry* sections, std::int32_t sectionCount) {
    for (OcrNode* g = tree->firstGroup; g != nullptr; g = g->next) {
        for (;;) {
            OcrNode* best = nullptr;
            int bestGap = 0;
            for (OcrNode* h = g->next; h != nullptr; h = h->next) {
                if (h->orient != g->orient ||
                    !(RectOverlapsX(g->box, h->box) || RectOverlapsY(g->box, h->box)))
                    continue;
                const int gap = RectGap(g->box, h->box, 1);
                // Join the nearest loose group on its rows or columns within one character size, unless a
                // section lies between.
                if (gap == 999 || gap >= g->charSize || (best != nullptr && gap >= bestGap)) continue;
                const PackedRect band = GapBand(g->box, h->box);
                bool blocked = false;
                for (std::int32_t i = 1; i <= sectionCount && !blocked; ++i)
                    blocked = Usable(&sections[i]) && EntryOrient(&sections[i]) == g->orient &&
                              RectIntersects(sections[i].box, band);
                if (blocked) continue;
                best = h;
                bestGap = gap;
            }
            if (best == nullptr) break;
            MergeLinesByTop(best, g);
            ReturnGroup(tree, best);
            UpdateGroupRange(g);
        }
    }
}

void MergeContainedSections(OcrNodeList* tree, LayoutEntry* sections, std::int32_t sectionCount) {
    for (std::int32_t i = 1; i <= sectionCount; ++i) {
        LayoutEntry* e = &sections[i];
        for (;;) {
            if (!Usable(e) || e->firstChild->next != nullptr || EntryOrient(e) != 0) break;
            LayoutEntry* x = nullptr;
            for (std::int32_t j = 1; j <= sectionCount && x == nullptr; ++j) {
                LayoutEntry* s = &sections[j];
                if (j != i && Usable(s) && s->firstChild->next == nullptr && EntryOrient(s) == 0 &&
                    RectContains(e->box, s->box))
                    x = s;
            }
            if (x == nullptr || TitleBetween(tree, e, x, nullptr) == 1) break;
            RectUnion(e->box, x->box, &e->box);
            MergeEntryInto(x->firstChild, e->firstChild);
        }
    }
}

void MergeStackedSections(OcrNodeList* tree, LayoutEntry* sections, std::int32_t sectionCount,
                          OcrImage image) {
    for (std::int32_t i = 1; i <= sectionCount; ++i) {
        LayoutEntry* e = &sections[i];
        if (!Usable(e) || EntryOrient(e) != 0) continue;
        const int blocks = EntryBlockCount(e);
        if (blocks > 2) continue;
        long largerArea = 0;
        int largerWidth = 0;
        bool twoBlocks = blocks == 2;
        if (twoBlocks) {
            LayoutEntry* a = e->firstChild;
            LayoutEntry* b = a->next;
            LayoutEntry* smaller = CleanBoxArea(a->box) <= CleanBoxArea(b->box) ? a : b;
            LayoutEntry* larger = smaller == a ? b : a;
            const OcrNode* g = smaller->firstGroup;
            if (g == nullptr || g->next != nullptr || CleanLineCount(g) != 1 ||
                smaller->box.right - smaller->box.left >= 5 * (smaller->box.top - smaller->box.bottom + 1))
                continue;
            largerArea = CleanBoxArea(larger->box);
            largerWidth = CleanBoxWidth(larger->box);
        }
        for (int guard = 0; guard < kLayoutTableSlots; ++guard) {
            PackedRect w = e->box;
            LayoutEntry* best = nullptr;
            int bestGap = 0;
            for (std::int32_t j = 1; j <= sectionCount; ++j) {
                LayoutEntry* x = &sections[j];
                if (j == i || !Usable(x) || EntryOrient(x) != EntryOrient(e)) continue;
                if (!RectOverlapsX(x->box, w) && RectOverlapClassY(x->box, w, 95) == 0) {
                    RectUnion(w, x->box, &w);
                    continue;
                }
                const int o = RectOverlapLength(e->box, x->box, 0);
                const int narrower = std::min(CleanBoxWidth(e->box), CleanBoxWidth(x->box));
                if (10 * o < 7 * narrower || o <= 0) continue;
                const int gap = RectGap(e->box, x->box, 1);
                if (best == nullptr || gap < bestGap) {
                    best = x;
                    bestGap = gap;
                }
            }
            if (best == nullptr || best->firstChild->next != nullptr) break;
            if (!RectOverlapsY(best->box, w) && ((best->box.top < e->box.top && w.bottom < e->box.bottom) ||
                                                 (best->box.top > e->box.top && w.top > e->box.top)))
                break;
            if (!EntriesMayCombine(e, best)) break;
            const int wE = CleanBoxWidth(e->box), wB = CleanBoxWidth(best->box);
            if (!(2 * wE < 3 * wB && 3 * wE > 2 * wB)) {
                const LayoutEntry* narrow = wE <= wB ? e : best;
                const LayoutEntry* wide = narrow == e ? best : e;
                bool paragraph = false;
                for (const OcrNode* g = narrow->firstChild->firstGroup; g != nullptr; g = g->next)
                    if (CleanLineCount(g) >= 2) paragraph = true;
                if (paragraph) {
                    bool between = false;
                    for (std::int32_t j = 1; j <= sectionCount && !between; ++j) {
                        const LayoutEntry* s = &sections[j];
                        between = s != e && s != best && Usable(s) && EntryOrient(s) == 0 &&
                                  RectOverlapsX(s->box, wide->box) && RectOverlapsY(s->box, narrow->box);
                    }
                    if (between) break;
                }
            }
            if (twoBlocks && 2 * largerWidth < wB && largerArea > 2 * CleanBoxArea(best->box)) break;
            if (TitleBetween(tree, e, best, nullptr) == 1) break;
            const PackedRect band = GapBand(e->box, best->box);
            bool vertical = false;
            for (std::int32_t j = 1; j <= sectionCount && !vertical; ++j) {
                const LayoutEntry* s = &sections[j];
                if (!Usable(s) || EntryOrient(s) != 1 || image.header == nullptr) continue;
                PackedRect r = s->box;
                deRotationRECT(&r, 1, static_cast<std::int16_t>(image.header->biHeight),
                               static_cast<std::int16_t>(image.header->biWidth));
                vertical = RectOverlapClassY(band, r, 100) == 0;
            }
            if (vertical) break;
            RectUnion(e->box, best->box, &e->box);
            MergeEntryInto(best->firstChild, e->firstChild);
            if (twoBlocks && e->firstChild->next != nullptr &&
                RectOverlapsX(e->firstChild->box, e->firstChild->next->box)) {
                MergeEntryInto(e->firstChild->next, e->firstChild);
                twoBlocks = false;
            }
        }
    }
}

namespace {

void Place(OcrNodeList* tree, LayoutEntry* section, LayoutEntry* blocks, OcrNode* g) {
    RectUnion(section->box, g->box, &section->box);
    AddGroupToEntry(tree, blocks, static_cast<std::int32_t>(section->firstChild->index), g);
}

bool OneBlock(const LayoutEntry* s) {
    return Usable(s) && s->firstChild->next == nullptr;
}

}  // namespace

int PlaceLooseGroups(OcrNodeList* tree, LayoutEntry* sections, std::int32_t sectionCount,
                     LayoutEntry* blocks) {
    bool placed = false;
    for (bool again = true; again;) {
        again = false;
        for (OcrNode* g = tree->firstGroup; g != nullptr;) {
            OcrNode* next = g->next;
            for (std::int32_t i = 1; i <= sectionCount; ++i) {
                LayoutEntry* s = &sections[i];
                if (!OneBlock(s) || EntryOrient(s) != g->orient) continue;
                if (RectContains(s->box, g->box) || RectOverlapClass(s->box, g->box, 80, 0) == 0) {
                    Place(tree, s, blocks, g);
                    again = placed = true;
                    break;
                }
            }
            g = next;
        }
        for (OcrNode* g = tree->firstGroup; g != nullptr;) {
            OcrNode* next = g->next;
            if (g->orient != 0) {
                g = next;
                continue;
            }
            int last = -2;
            for (int guard = 0; guard < kLayoutTableSlots; ++guard) {
                LayoutEntry* best = nullptr;
                int bestGap = 0;
                for (std::int32_t i = 1; i <= sectionCount; ++i) {
                    LayoutEntry* s = &sections[i];
                    if (!Usable(s) || EntryOrient(s) != 0 ||
                        10 * RectOverlapLength(s->box, g->box, 0) < 8 * (g->box.right - g->box.left) + 8)
                        continue;
                    const int gap = RectGap(s->box, g->box, 1);
                    if (gap > last && (best == nullptr || gap < bestGap)) {
                        best = s;
                        bestGap = gap;
                    }
                }
                if (best == nullptr) break;
                if (best->firstChild->next != nullptr) {
                    last = bestGap;
                    continue;
                }
                PackedRect u;
                RectUnion(best->box, g->box, &u);
                bool crossed = false;
                for (std::int32_t i = 1; i <= sectionCount && !crossed; ++i)
                    crossed = &sections[i] != best && Usable(&sections[i]) &&
                              EntryOrient(&sections[i]) == 0 && RectIntersects(sections[i].box, u);
                if (!crossed) {
                    Place(tree, best, blocks, g);
                    again = placed = true;
                }
                break;
            }
            g = next;
        }
    }
    int counts[2] = {0, 0};
    for (std::int32_t i = 1; i <= sectionCount; ++i)
        if (Usable(&sections[i])) ++counts[EntryOrient(&sections[i]) != 0 ? 1 : 0];
    if (counts[0] >= 2 && counts[1] >= 2) return placed ? 1 : 2;
    for (OcrNode* g = tree->firstGroup; g != nullptr;) {
        OcrNode* next = g->next;
        const int orient = g->orient != 0 ? 1 : 0;
        if (counts[orient] < 2) {
            for (std::int32_t i = 1; i <= sectionCount; ++i) {
                LayoutEntry* s = &sections[i];
                if (!OneBlock(s) || EntryOrient(s) != g->orient || !RectOverlapsX(s->box, g->box)) continue;
                if (CleanLineCount(s->firstChild->firstGroup) == 1 &&
                    RectGap(g->box, s->box, orient == 0 ? 1 : 0) > g->charSize)
                    continue;
                if (CleanBoxWidth(g->box) > 2 * (s->box.right - s->box.left) + 2) continue;
                Place(tree, s, blocks, g);
                placed = true;
                break;
            }
        }
        g = next;
    }
    return placed ? 1 : 2;
}

}  // namespace ocr
