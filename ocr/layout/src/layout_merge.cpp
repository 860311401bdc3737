// The block passes that turn rows of blocks into columns: blocks of one row merged and split again by x
// position, sections that follow each other down the page joined column by column, loose groups
// attached, and sections side by side joined; `OrderBlocks` runs them with the splitting and clean-up
// passes in between and after.
#include <algorithm>

#include "ocrlayout/doc_analysis.h"
#include "ocrlayout/group_passes.h"
#include "ocrlayout/layout_nodes.h"
#include "ocrlayout/layout_passes.h"
#include "ocrlayout/line_grouping.h"

namespace ocr {

namespace {

// Two blocks side by side are columns of text, read down each, when both hold at least this many lines
// and are at least this many character sizes wide (about twenty characters a line).
constexpr int kColumnMinLines = 3;
constexpr int kColumnMinWidthSizes = 10;

long MergeBoxArea(PackedRect r) {
    return static_cast<long>(r.right + 1 - r.left) * (r.top + 1 - r.bottom);
}
int MergeBoxWidth(PackedRect r) {
    return r.right + 1 - r.left;
}
int MergeLineCount(const OcrNode* g) {
    return static_cast<int>(ChildCount(g));
}
bool OneGroupOneLine(const LayoutEntry* block) {
    return block->firstGroup != nullptr && block->firstGroup->next == nullptr &&
           MergeLineCount(block->firstGroup) == 1;
}
PackedRect ToPage(PackedRect r, OcrImage image) {
    if (image.header != nullptr)
        deRotationRECT(&r, 1, static_cast<std::int16_t>(image.header->biHeight),
                       static_cast<std::int16_t>(image.header->biWidth));
    return r;
}

}  // namespace

const OcrNode* EntryGroup(const LayoutEntry* e) {
    if (e == nullptr) return nullptr;
    if (e->firstGroup != nullptr) return e->firstGroup;
    return e->firstChild != nullptr ? e->firstChild->firstGroup : nullptr;
}

int EntryOrient(const LayoutEntry* e) {
    const OcrNode* g = EntryGroup(e);
    return g != nullptr ? g->orient : 0;
}

int EntryBlockCount(const LayoutEntry* section) {
    int n = 0;
    for (const LayoutEntry* b = section->firstChild; b != nullptr; b = b->next)
        ++n;
    return n;
}

int EntryGroupCount(const LayoutEntry* block) {
    int n = 0;
    for (const OcrNode* g = block->firstGroup; g != nullptr; g = g->next)
        ++n;
    return n;
}

bool StateRefuses(const LayoutEntry* e, PackedRect partner) {
    if (e->state == 1) return partner.top < e->box.top;
    if (e->state == 2) return partner.top > e->box.top;
    return false;
}

void MergeNearBlocks(OcrNodeList* tree, int size, LayoutEntry*, LayoutEntry* blocks, std::int32_t* blockCount,
                     const std::uint16_t* orientFilter) {
    for (std::int32_t i = 1; i <= *blockCount; ++i) {
        LayoutEntry* e = &blocks[i];
        if (e->firstGroup == nullptr) continue;
        const int orient = e->firstGroup->orient;
        if (orientFilter != nullptr && orient != *orientFilter) continue;
        const int c = e->firstGroup->charSize;
        const long areaE = MergeBoxArea(e->box);
        int lastBelow = -2, lastOther = -2;
        bool letThrough = false;
        for (;;) {
            LayoutEntry* x = nullptr;
            int best = 999;
            // Try candidate blocks nearest first, on each side of e separately.
            for (std::int32_t j = 1; j <= *blockCount; ++j) {
                LayoutEntry* cand = &blocks[j];
                if (j == i || cand->firstGroup == nullptr || cand->firstGroup->orient != orient ||
                    !EntriesMayCombine(e, cand))
                    continue;
                const int d = RectGap(e->box, cand->box, orient == 0 ? 0 : 1);
                const int last = cand->box.top < e->box.top ? lastBelow : lastOther;
                if (d < 999 && d > last && d < best) {
                    best = d;
                    x = cand;
                }
            }
            if (x == nullptr) break;
            (x->box.top < e->box.top ? lastBelow : lastOther) = best;
            const bool eSmaller = areaE < MergeBoxArea(x->box);
            LayoutEntry* small = eSmaller ? e : x;
            LayoutEntry* big = eSmaller ? x : e;
            const int c2 = x->firstGroup->charSize;
            // Blocks of character sizes 1.6 times apart merge only when the smaller is one line inside a
            // block of two lines or more.
            if (16 * c < 10 * c2 || 10 * c > 16 * c2) {
                if (!RectContains(big->box, small->box) || !OneGroupOneLine(small) ||
                    MergeLineCount(big->firstGroup) < 2)
                    continue;
                if (small->firstGroup->charSize > big->firstGroup->charSize) {
                    // A lone line of larger characters needs a line of the block in its columns, as wide as
                    // it, above or below it.
                    bool framed = false;
                    for (const OcrNode* g = big->firstGroup; g != nullptr && !framed; g = g->next)
                        framed = RectOverlapsX(g->box, small->box) && !RectOverlapsY(g->box, small->box) &&
                                 g->box.right - g->box.left >= small->box.right - small->box.left;
                    if (!framed) continue;
                }
            } else if (OneGroupOneLine(small) && small->box.right + 1 - small->box.left <
                                                     3 * (small->box.top - small->box.bottom + 1)) {
                // A lone line less than three times as wide as tall does not merge by nearness.
                continue;
            }
            letThrough = true;
            // No merging across a title.
            if (TitleBetween(tree, e, x, nullptr) != 0) continue;
            const int cx = x->firstGroup->charSize;
            // A block of small characters takes the other's larger size, as long as that stays under the
            // page's.
            if (e->firstGroup->charSize < size && cx > e->firstGroup->charSize && cx < size)
                SetNodeCharSize(e->firstGroup, static_cast<std::uint16_t>(cx));
            MergeEntryInto(x, e);
        }
        // The block's own section: in the first run the one BuildBlocks made with it, and after the
        // section splits the one it has moved to.
        if (letThrough && e->parent != nullptr) EntryBoxFromChildren(e->parent);
    }
}

namespace {

bool MatchesInX(PackedRect box, const OcrNode* g) {
    return RectOverlapClassX(box, g->box, 80) == 0 || RectOverlapClassX(g->box, box, 80) == 0;
}

}  // namespace

int SplitBlocksByColumn(OcrNodeList* tree, LayoutEntry* a, LayoutEntry* stop, LayoutEntry* blocks,
                        std::int32_t* blockCount) {
    LayoutEntry* first = a->firstChild;
    if (first == nullptr || first->firstGroup == nullptr || first->firstGroup->orient != 0 || first == stop)
        return 2;
    int result = 2;
    for (LayoutEntry* b = first; b != nullptr && b != stop; b = b->next) {
        if (b->firstGroup == nullptr) continue;
        b->box = b->firstGroup->box;
        b->tag = b->firstGroup->tag;
        LayoutEntry* made = nullptr;
        // Groups that do not line up with the block in x go to a new block beside it.
        for (OcrNode* g = b->firstGroup->next; g != nullptr;) {
            OcrNode* next = g->next;
            if (MatchesInX(b->box, g)) {
                RectUnion(b->box, g->box, &b->box);
            } else {
                if (made == nullptr) {
                    if (NewEntry(blocks, blockCount, a, b, b->next) != 0) return -2;
                    made = &blocks[*blockCount];
                }
                AddGroupToEntry(tree, blocks, static_cast<std::int32_t>(made->index), g);
            }
            g = next;
        }
        if (made == nullptr) continue;
        // Groups of the new block that line up with the grown block go back to it, until none do.
        for (bool moved = true; moved && made->firstGroup != nullptr;) {
            moved = false;
            for (OcrNode* g = made->firstGroup; g != nullptr;) {
                OcrNode* next = g->next;
                if (MatchesInX(b->box, g)) {
                    RectUnion(b->box, g->box, &b->box);
                    AddGroupToEntry(tree, blocks, static_cast<std::int32_t>(b->index), g);
                    moved = true;
                }
                g = next;
            }
        }
        if (made->firstGroup != nullptr) {
            EntryBoxFromGroups(made);
            RectUnion(a->box, b->box, &a->box);
            result = 0;
        } else if (static_cast<std::int32_t>(made->index) == *blockCount) {
            // An emptied new block at the end of the table is given back.
            --*blockCount;
        }
    }
    return result;
}

namespace {

int EntryLineCount(const LayoutEntry* block) {
    int n = 0;
    for (const OcrNode* g = block->firstGroup; g != nullptr; g = g->next)
        n += MergeLineCount(g);
    return n;
}

// A block of several long lines: a column of text rather than a caption or a cell of a table.
bool IsTextColumn(const LayoutEntry* block, int c) {
    return EntryLineCount(block) >= kColumnMinLines && MergeBoxWidth(block->box) >= kColumnMinWidthSizes * c;
}

}  // namespace

int AbsorbSections(OcrNodeList* tree, LayoutEntry* sections, std::int32_t* sectionCount) {
    bool changed = false;
    for (std::int32_t i = 1; i <= *sectionCount; ++i) {
        LayoutEntry* b1 = sections[i].firstChild;
        // A horizontal section of exactly two blocks may become one.
        if (b1 == nullptr || b1->firstGroup == nullptr || b1->firstGroup->orient != 0 ||
            b1->next == nullptr || b1->next->next != nullptr)
            continue;
        LayoutEntry* b2 = b1->next;
        if (b2->firstGroup == nullptr || !EntriesMayCombine(b1, b2)) continue;
        const int n1 = EntryGroupCount(b1), n2 = EntryGroupCount(b2);
        if (n1 > 1 && n2 != 1) continue;
        const int d = RectGap(b1->box, b2->box, 0), c = b1->firstGroup->charSize,
                  c2 = b2->firstGroup->charSize;
        // The two merge when within four character sizes, one holding several lines and the other's
        // characters of a like size.
        // Two columns of text side by side stay apart however narrow the gutter, or their lines would be
        // read across it.
        const bool merge =
            d <= 4 * c &&
            ((n1 == 1 && MergeLineCount(b1->firstGroup) >= 2 && 5 * c <= 6 * c2 &&
              (n2 > 1 || MergeLineCount(b2->firstGroup) > 1) &&
              !(IsTextColumn(b1, c) && IsTextColumn(b2, c))) ||
             (OneGroupOneLine(b2) && 5 * c2 <= 6 * c && (n1 > 1 || MergeLineCount(b1->firstGroup) >= 2)));
        if (merge) {
            MergeEntryInto(b2, b1);
            changed = true;
        }
    }
    for (std::int32_t i = 1; i <= *sectionCount; ++i) {
        if (sections[i].firstChild == nullptr || EntryOrient(&sections[i]) != 0) continue;
        for (LayoutEntry* b = sections[i].firstChild; b != nullptr; b = b->next) {
            OcrNode* g = b->firstGroup;
            if (g == nullptr) continue;
            g->weight =
                (g->next == nullptr && MergeLineCount(g) >= 2 && MergeBoxWidth(g->box) < 5 * g->charSize) ? 1
                                                                                                          : 0;
        }
    }
    auto horizontal = [](const LayoutEntry* s) {
        return s->firstChild != nullptr && EntryGroup(s) != nullptr && EntryOrient(s) == 0;
    };
    for (int pass = 0; pass < 4 * kLayoutTableSlots; ++pass) {
        bool passMerged = false;
        for (std::int32_t i = 1; i <= *sectionCount; ++i) {
            LayoutEntry* e = &sections[i];
            if (!horizontal(e)) continue;
            const int c = EntryGroup(e)->charSize;
            PackedRect k{9999, 9999, 0, 0};
            int last = -2;
            for (int guard = 0; guard < 4 * kLayoutTableSlots * kLayoutTableSlots && horizontal(e); ++guard) {
                LayoutEntry* x = nullptr;
                int best = 0;
                for (std::int32_t j = 1; j <= *sectionCount; ++j) {
                    LayoutEntry* s = &sections[j];
                    // The next section to join is the nearest smaller one in e's columns, within ten of its
                    // character sizes unless inside e.
                    if (j == i || !horizontal(s) || !RectOverlapsX(e->box, s->box) ||
                        MergeBoxArea(s->box) > MergeBoxArea(e->box))
                        continue;
                    const int d = RectGap(e->box, s->box, 1);
                    if (d > 10 * EntryGroup(s)->charSize && !RectContains(e->box, s->box)) continue;
                    if (d <= last || TitleBetween(tree, e, s, nullptr) != 0) continue;
                    if (x == nullptr || d < best ||
                        (d == best && MergeBoxArea(s->box) > MergeBoxArea(x->box))) {
                        x = s;
                        best = d;
                    }
                }
                if (x == nullptr || best > 10 * c) break;
                if (k.left < k.right && RectOverlapsX(x->box, k) &&
                    (x->box.top > k.top || x->box.bottom < k.bottom))
                    break;
                auto extend = [&] {
                    if (x->box.top <= e->box.top) {
                        k.bottom = x->box.bottom;
                    } else {
                        k.top = x->box.top;
                    }
                    k.left = std::min(k.left, x->box.left);
                    k.right = std::max(k.right, x->box.right);
                };
                bool merged = false;
                for (LayoutEntry* r = x->firstChild; r != nullptr;) {
                    LayoutEntry* next = r->next;
                    if (r->firstGroup == nullptr) {
                        r = next;
                        continue;
                    }
                    // A block of x joins the single block of e in its columns (a narrow marked block only one
                    // of like width).
                    LayoutEntry* only = nullptr;
                    int matches = 0;
                    const int wR = MergeBoxWidth(r->box);
                    for (LayoutEntry* q = e->firstChild; q != nullptr; q = q->next) {
                        if (q->firstGroup == nullptr || !RectOverlapsX(q->box, r->box) ||
                            StateRefuses(r, q->box))
                            continue;
                        const int wQ = MergeBoxWidth(q->box);
                        if ((r->firstGroup->weight == 1 || q->firstGroup->weight == 1) &&
                            !(5 * wR <= 6 * wQ && 5 * wQ <= 6 * wR))
                            continue;
                        ++matches;
                        only = q;
                    }
                    if (matches == 1 && !StateRefuses(only, r->box)) {
                        const int g = RectGap(only->box, r->box, 1);
                        // It stays apart when they share under seven tenths of the narrower width, lie too
                        // far apart, or a title stands between.
                        const bool skip = 10 * RectOverlapLength(only->box, r->box, 0) <
                                              7 * std::min(wR, MergeBoxWidth(only->box)) ||
                                          (best >= 0 && g > 10 * c) || (best < 0 && 2 * g > 30 * c) ||
                                          TitleBetween(tree, r, only, nullptr) == 1;
                        if (!skip) {
                            // When another block of x stands in those columns too, it is passed over instead.
                            bool shared = false;
                            for (LayoutEntry* o = x->firstChild; o != nullptr && !shared; o = o->next)
                                shared =
                                    o != r && o->firstGroup != nullptr && RectOverlapsX(o->box, only->box);
                            if (shared) {
                                extend();
                            } else {
                                MergeEntryInto(r, only);
                                merged = true;
                            }
                        }
                    } else if (matches >= 2) {
                        extend();
                    }
                    r = next;
                }
                if (!merged) {
                    last = best;
                    continue;
                }
                changed = passMerged = true;
                EntryBoxFromChildren(e);
                EntryBoxFromChildren(x);
                if (x->firstChild != nullptr && RectOverlapClass(e->box, x->box, 90, 0) == 0) {
                    while (x->firstChild != nullptr)
                        MoveBlockTo(sections, static_cast<std::int32_t>(e->index), x->firstChild,
                                    sectionCount);
                    EntryBoxFromChildren(e);
                    x->box = PackedRect{};
                }
            }
        }
        if (!passMerged) break;
    }
    return changed ? 1 : 2;
}

namespace {

// Whether G lies across two or more side-by-side blocks of the section.
bool AcrossSideBySide(const LayoutEntry* a, PackedRect g) {
    PackedRect u{};
    int counted = 0;
    for (const LayoutEntry* b = a->firstChild; b != nullptr; b = b->next) {
        if (b->firstGroup == nullptr || !RectOverlapsX(b->box, g)) continue;
        if (counted == 0) {
            u = b->box;
            counted = 1;
        } else if (RectOverlapsY(b->box, u) && !RectOverlapsX(b->box, u)) {
            RectUnion(u, b->box, &u);
            ++counted;
        }
    }
    return counted > 1;
}

}  // namespace

int AttachLooseGroups(OcrNodeList* tree, LayoutEntry* sections, std::int32_t* sectionCount,
                      LayoutEntry* blocks, OcrImage image) {
    bool any = false;
    for (bool pass = true; pass;) {
        pass = false;
        for (OcrNode* g = tree->firstGroup; g != nullptr;) {
            OcrNode* nextGroup = g->next;
            // Only groups with line gaps no wider than their characters are attached.
            const int gap = GroupLineGap(g);
            if (!(gap == 0 || gap <= g->charSize)) {
                g = nextGroup;
                continue;
            }
            const int w = MergeBoxWidth(g->box), c = g->charSize;
            for (std::int32_t i = 1; i <= *sectionCount; ++i) {
                LayoutEntry* a = &sections[i];
                if (a->firstChild == nullptr || EntryGroup(a) == nullptr) continue;
                const int aOrient = EntryOrient(a);
                const bool same = aOrient == g->orient;
                // A group four characters wide or more is attached only to a section of its own orientation.
                if (w >= 4 * c && !same) continue;
                // Against a section of the other orientation the vertical one of the two is compared in
                // the page frame (a vertical G only gets here when it is narrow).
                auto frame = [&](PackedRect r, int orient) {
                    return !same && orient == 1 ? ToPage(r, image) : r;
                };
                const PackedRect gBox = frame(g->box, g->orient);
                // The section must lie within four of its character sizes, and the group not run across
                // side-by-side blocks.
                if (RectGap(frame(a->box, aOrient), gBox, 1) > 4 * EntryGroup(a)->charSize) continue;
                if (same && AcrossSideBySide(a, gBox)) continue;
                LayoutEntry* b = a->firstChild;
                // A one-block section just beside the group, with characters a tenth to a half of the
                // group's, goes into the group.
                if (same && b->next == nullptr && b->firstGroup != nullptr &&
                    ((b->state == 2 && b->box.top < g->box.top) ||
                     (b->state == 1 && b->box.top > g->box.top)) &&
                    RectGap(b->box, g->box, 1) <= 2 * b->firstGroup->charSize &&
                    2 * b->firstGroup->charSize < c && c < 10 * b->firstGroup->charSize) {
                    bool beside = false;
                    // A vertical group standing beside another vertical section keeps to itself.
                    if (g->orient == 1)
                        for (std::int32_t j = 1; j <= *sectionCount && !beside; ++j) {
                            const LayoutEntry* x = &sections[j];
                            if (j == i || x->firstChild == nullptr || EntryGroup(x) == nullptr ||
                                EntryOrient(x) != 1 || OneGroupOneLine(x->firstChild))
                                continue;
                            beside =
                                RectOverlapsY(x->box, a->box) && RectOverlapClassX(g->box, x->box, 50) == 0;
                        }
                    if (beside) continue;
                    while (b->firstGroup != nullptr) {
                        OcrNode* taken = b->firstGroup;
                        b->firstGroup = taken->next;
                        MergeLinesByTop(taken, g);
                        RectUnion(g->box, taken->box, &g->box);
                        ReturnLooseGroup(tree, taken);
                    }
                    b->parent = nullptr;
                    a->firstChild = nullptr;
                    if (a->prev != nullptr) a->prev->next = a->next;
                    if (a->next != nullptr) a->next->prev = a->prev;
                    a->prev = a->next = nullptr;
                    a->box = PackedRect{};
                    continue;
                }
                bool attached = false;
                // Otherwise the group joins a block it overlaps, or in the same orientation one it lines up
                // under, close and of a like width.
                for (LayoutEntry* cb = a->firstChild; cb != nullptr && !attached; cb = cb->next) {
                    if (cb->firstGroup == nullptr || StateRefuses(cb, g->box)) continue;
                    const int cs = cb->firstGroup->charSize, cw = MergeBoxWidth(cb->box);
                    if (same) {
                        attached = RectOverlapClass(cb->box, g->box, 70, 0) == 0 ||
                                   (RectOverlapClassX(cb->box, g->box, 70) == 0 && w <= cw &&
                                    RectGap(cb->box, g->box, 1) <= 4 * cs && 10 * w >= 7 * cw && c < 10 * cs);
                    } else {
                        const PackedRect cPage = aOrient == 1 ? ToPage(cb->box, image) : cb->box;
                        const PackedRect gPage = g->orient == 1 ? ToPage(g->box, image) : g->box;
                        attached = RectOverlapClass(cPage, gPage, 70, 0) == 0;
                        if (attached) TurnGroup(g, image);
                    }
                    if (attached) {
                        AddGroupToEntry(tree, blocks, static_cast<std::int32_t>(cb->index), g);
                        RectUnion(a->box, g->box, &a->box);
                    }
                }
                if (attached) {
                    any = pass = true;
                    break;
                }
            }
            g = nextGroup;
        }
    }
    return any ? 1 : 2;
}

void MergeSideBySideSections(LayoutEntry* sections, std::int32_t* sectionCount) {
    auto usable = [](const LayoutEntry* s) {
        return s->firstChild != nullptr && s->firstChild->firstGroup != nullptr;
    };
    for (std::int32_t i = 1; i <= *sectionCount; ++i) {
        LayoutEntry* e = &sections[i];
        if (!usable(e)) continue;
        const int orient = EntryOrient(e), c = EntryGroup(e)->charSize;
        const int extent = orient == 0 ? e->box.top - e->box.bottom + 1 : e->box.right - e->box.left + 1;
        for (std::int32_t j = 1; j <= *sectionCount; ++j) {
            LayoutEntry* x = &sections[j];
            if (j == i || !usable(x) || EntryOrient(x) != orient) continue;
            const int d = RectGap(e->box, x->box, orient == 0 ? 0 : 1);
            const int c2 = EntryGroup(x)->charSize;
            // Sections side by side within four character sizes, sizes within 1.5 times, sharing seven tenths
            // of the rows and of like extent, merge.
            if (d == 999 || d > 4 * c || 15 * c < 10 * c2 || 15 * c2 < 10 * c) continue;
            const int ex = orient == 0 ? x->box.top - x->box.bottom + 1 : x->box.right - x->box.left + 1;
            const int m = std::max(extent, ex);
            if (10 * RectOverlapLength(e->box, x->box, orient == 0 ? 1 : 0) < 7 * m ||
                m > std::min(extent, ex) + 4 * c)
                continue;
            if (orient == 0) {
                while (x->firstChild != nullptr)
                    MoveBlockTo(sections, static_cast<std::int32_t>(e->index), x->firstChild, sectionCount);
            } else {
                MergeEntryInto(x->firstChild, e->firstChild);
            }
            // e has grown: look at every section again.
            j = 0;
        }
    }
}

int OrderBlocks(OcrNodeList* tree, std::int16_t code, int size, LayoutEntry* sections,
                std::int32_t* sectionCount, LayoutEntry* blocks, OcrImage image, std::int32_t* blockCount) {
    MergeNearBlocks(tree, size, sections, blocks, blockCount, nullptr);
    for (std::int32_t i = 1; i <= *sectionCount; ++i)
        if (SplitBlocksByColumn(tree, &sections[i], nullptr, blocks, blockCount) == -2) return -2;
    AbsorbSections(tree, sections, sectionCount);
    if (SplitSections(tree, sections, sectionCount, blocks, blockCount) == -2) return -2;
    if (AttachLooseGroups(tree, sections, sectionCount, blocks, image) == 1) {
        AbsorbSections(tree, sections, sectionCount);
        if (code <= 3) {
            const std::uint16_t vertical = 1;
            MergeNearBlocks(tree, size, sections, blocks, blockCount, &vertical);
        }
    }
    MergeSideBySideSections(sections, sectionCount);
    OrderEntries(tree, sections, *sectionCount, image, code == kArabicCode);
    CleanSections(tree, sections, *sectionCount);
    MergeLooseGroups(tree, sections, *sectionCount);
    MergeContainedSections(tree, sections, *sectionCount);
    MergeStackedSections(tree, sections, *sectionCount, image);
    if (PlaceLooseGroups(tree, sections, *sectionCount, blocks) == 1)
        MergeStackedSections(tree, sections, *sectionCount, image);
    return 0;
}

}  // namespace ocr
