// Attaching small line fragments (accents, dots, punctuation, short words) to the line they belong to,
// and the merge of two lines that every refinement pass uses.
#include <algorithm>
#include <vector>

#include "skew_page.h"

namespace ocr::skew {

namespace {

using S16 = std::int16_t;

// A row of marks over or under a line (in parts of the host line's body height): each piece at most six
// tenths of the body tall and at least a fifth of it tall or wide (no speck; a tone mark at 12 pt and 300 dpi
// is 7 rows of a 30-row body), at most a quarter of the body away from the piece it stands on, and
// overlapping that piece by at most an eighth of the body.
constexpr int kMarkMaxHeightTenths = 6;
constexpr int kMarkMinSizeFifths = 1;
constexpr int kMarkMaxGapEighths = 2;
constexpr int kMarkMaxOverlapEighths = 1;
// An Arabic mark may stand farther from the letter under it, in eighths of the body: a Kufi face's hamza
// over an alef as tall as the lams is 6 rows clear of it at 12 pt and 300 dpi, over a body of 21 rows.
constexpr int kArabicCode = 28;
constexpr int kArabicMarkMaxGapEighths = 3;
// A row of marks holds at most as many pieces as the small lines the attachment takes (nine), and its host
// is a line of text, of at least three pieces.
constexpr int kMarkRowMaxPieces = 9;
constexpr int kMarkHostMinPieces = 3;

void TakeRows(SkewLine* line, const SkewComp* from, const SkewComp* also) {
    int top = from->topRow, base = from->baseRow;
    if (also != nullptr) {
        top = (top + also->topRow) / 2;
        base = (base + also->baseRow) / 2;
    }
    for (SkewComp* c = line->firstChar; c != nullptr; c = c->nextInLine) {
        c->topRow = static_cast<S16>(top);
        c->baseRow = static_cast<S16>(base);
    }
}

SkewBox Box(int left, int top, int right, int bottom) {
    return SkewBox{static_cast<S16>(left), static_cast<S16>(top), static_cast<S16>(right),
                   static_cast<S16>(bottom)};
}

int VerticalGap(SkewBox a, SkewBox b) {
    return AxisGapKind(a, b, 1, nullptr);
}
int HorizontalGap(SkewBox a, SkewBox b) {
    return AxisGapKind(a, b, 0, nullptr);
}

int TryAttachStacked(SkewPage* page, SkewLine* l, SkewComp* a, int pageBottom, int reach) {
    if (a == nullptr) return 0;
    SkewLine* m = a->owner;
    const int h = page->charHeight;
    // A fragment under a tenth of the line's height is not attached here.
    if (Height(*l) * 10 < Height(*m)) return 0;
    // A fragment of text size inside a line three times taller is a line of its own, not a mark.
    if (BoxContains(*m, *l) && 3 * Height(*l) >= 2 * h && 3 * Height(*l) < Height(*m)) return 0;
    // The fragment belongs when it reaches into the band from the line's ascender top to its base row.
    const SkewBox p = Box(std::min(l->left, m->left), std::max(0, a->topRow - m->ascent),
                          std::max(l->right, m->right), a->baseRow);
    if (BoxesIntersect(p, *l)) {
        TakeRows(l, a, nullptr);
        return MergeLines(page, m, l);
    }
    // Over a wide piece (letters run together) the band reaches up to the piece's own top as well.
    if (Width(*a) > 2 * m->bodyHeight) {
        const SkewBox p2 = Box(p.left, std::max(0, std::min(p.top, a->top) - m->ascent), p.right, p.bottom);
        if (BoxesIntersect(p2, *l)) {
            TakeRows(l, a, a->nextInLine);
            return MergeLines(page, m, l);
        }
    }
    // Beyond reach it stays apart; a fragment below the piece belongs when within reach under its base row.
    if (VerticalGap(*a, *l) > reach) return 0;
    if (l->top > a->bottom) {
        const SkewBox p3 = Box(p.left, std::max(0, a->topRow - m->ascent), p.right,
                               std::min(pageBottom, a->baseRow + reach));
        if (BoxesIntersect(p3, *l)) {
            TakeRows(l, a, nullptr);
            return MergeLines(page, m, l);
        }
    }
    // A fragment wholly above a piece of nearly full ascender-and-body height belongs to its line.
    if (l->bottom >= a->top || Height(*a) * 10 < (m->ascent + m->bodyHeight) * 8) return 0;
    TakeRows(l, a, nullptr);
    return MergeLines(page, m, l);
}

int TryAttachSide(SkewPage* page, SkewLine* l, SkewComp* b) {
    if (b == nullptr) return 0;
    SkewLine* m = b->owner;
    int x0, x1;
    // The band runs from the fragment to the piece beside it, over the line's ascender-to-base rows.
    if (b->right >= l->left) {
        x0 = l->left;
        x1 = b->left - 1;
    } else {
        x0 = b->right + 1;
        x1 = l->right;
    }
    const SkewBox p = Box(x0, std::max(0, b->topRow - m->ascent), x1, b->baseRow);
    if (BoxesIntersect(p, *l)) {
        TakeRows(l, b, nullptr);
        return MergeLines(page, m, l);
    }
    if (Width(*b) <= 2 * m->bodyHeight) return 0;
    const SkewBox p2 = Box(x0, std::max(0, std::min(p.top, b->top) - m->ascent), x1, p.bottom);
    if (!BoxesIntersect(p2, *l)) return 0;
    TakeRows(l, b, b->nextInLine);
    return MergeLines(page, m, l);
}

void FindAttachCandidates(SkewPage* page, SkewLine* l, SkewLine** intersecting, SkewLine** best, int* count,
                          int size) {
    const int wL = Width(*l), hL = Height(*l), h = page->charHeight;
    const bool narrow = l->pieceCount < 3 && wL * 10 < hL * 13;
    int bestGap = size;
    *best = nullptr;
    *count = 0;
    for (SkewLine* m = page->lines; m != nullptr; m = m->next) {
        if (m->top > l->bottom + size) break;
        // Candidates are as wide and six tenths as tall; up to five that overlap the fragment are listed
        // apart.
        if (m->state != 0 || m == l || Width(*m) < wL || Height(*m) * 10 < 6 * hL) continue;
        if (BoxesIntersect(*m, *l) && *count < 5) {
            intersecting[(*count)++] = m;
            continue;
        }
        // Otherwise the nearest line with more pieces and a larger body, not too tall, on its rows or above
        // or below.
        if (!(m->pieceCount > l->pieceCount && m->bodyHeight > l->bodyHeight)) continue;
        if (Height(*m) > 2 * h && Height(*m) > (narrow ? 5 : 3) * hL) continue;
        if (YRangesOverlap(*m, *l)) {
            const int gap = HorizontalGap(*m, *l);
            if (gap < bestGap) {
                *best = m;
                bestGap = gap;
            }
        } else if (XRangesOverlap(*m, *l) && VerticalGap(*m, *l) <= size) {
            for (SkewComp* c = m->firstChar; c != nullptr; c = c->nextInLine) {
                if (!XRangesOverlap(*c, *l)) continue;
                const int gap = VerticalGap(*c, *l);
                if (gap < bestGap) {
                    *best = m;
                    bestGap = gap;
                }
            }
        }
    }
}

}  // namespace

int InkFreeRows(const SkewPage* page, const SkewLine* line, const SkewComp* comp, int fromBottom) {
    const int h = Height(*comp);
    const int x0 = std::max<int>(0, line->left), x1 = std::min<int>(page->width - 1, line->right);
    for (int k = 0; k < h; ++k) {
        const int y = fromBottom ? comp->bottom - k : comp->top + k;
        if (y < 0 || y >= page->height) continue;
        const std::uint8_t* row = page->pixels + static_cast<long>(y) * page->width;
        for (int x = x0; x <= x1; ++x) {
            if (row[x] < kInkRejected) return k;
        }
    }
    return h;
}

int MergeLines(SkewPage* page, SkewLine* t, SkewLine* s) {
    if (s == nullptr || s == t || s->firstChar == nullptr) return 0;
    SkewComp* end = LastComp(t);
    for (SkewComp* c = s->firstChar; c != nullptr; c = c->nextInLine) {
        c->owner = t;
        c->orientation = t->orientation;
    }
    if (end == nullptr) {
        t->firstChar = s->firstChar;
    } else {
        end->nextInLine = s->firstChar;
        s->firstChar->prevInLine = end;
    }
    t->pieceCount = static_cast<S16>(t->pieceCount + s->pieceCount);
    s->firstChar = nullptr;
    SortLineChars(t);
    const int mx = std::max(t->bodyHeight, s->bodyHeight), mn = std::min(t->bodyHeight, s->bodyHeight);
    // Lines of like body height are measured afresh, keeping the larger metrics when the new body is far off.
    if (mx <= 2 * mn) {
        const int ta = t->ascent, td = t->descent, sa = s->ascent, sd = s->descent;
        MeasureLineMetrics(t, page->height, 0);
        const int nb = t->bodyHeight;
        if (std::max(nb, mx) * 2 > std::min(nb, mx) * 3) {
            t->bodyHeight = static_cast<S16>(std::max(nb, mx));
            t->ascent = static_cast<S16>(std::max({static_cast<int>(t->ascent), ta, sa}));
            t->descent = static_cast<S16>(std::max({static_cast<int>(t->descent), td, sd}));
        }
    } else {
        t->bodyHeight = static_cast<S16>(mx);
        t->ascent = std::max(t->ascent, s->ascent);
        t->descent = std::max(t->descent, s->descent);
    }
    const SkewBox sBox = *s;
    SkewLine* sPrev = s->prev;
    SkewLine* sNext = s->next;
    SkewLineRemove(page, s);
    if (sBox.top < t->top && sPrev != t && sNext != t && page->lines != nullptr) {
        // T takes S's former place, which keeps the list ordered by top edge.
        if (t->prev != nullptr) t->prev->next = t->next;
        if (t->next != nullptr) t->next->prev = t->prev;
        if (page->lines == t) page->lines = t->next;
        t->prev = sPrev;
        t->next = sNext;
        if (sNext != nullptr) sNext->prev = t;
        if (sPrev != nullptr) {
            sPrev->next = t;
        } else {
            page->lines = t;
        }
    }
    SkewBox u;
    BoxUnion(*t, sBox, &u);
    static_cast<SkewBox&>(*t) = u;
    // A body taller than the merged box is shrunk to fit it.
    if (t->bodyHeight > Height(*t)) {
        t->bodyHeight = static_cast<S16>(Height(*t) - 2);
        t->ascent = t->descent = 1;
    }
    return 1;
}

void FindNeighbourChars(SkewPage* page, SkewLine* l, SkewLine* m, SkewComp** stacked, SkewComp** side,
                        int pageBottom, int* gapS, int* gapD) {
    SkewComp* lFirst = l->firstChar;
    SkewComp* lLast = LastComp(l);
    for (SkewComp* c = m->firstChar; c != nullptr && c->left <= *gapD + l->right; c = c->nextInLine) {
        // A piece over or under: nearest by rows (a wide piece's blank rows counted), below only within half
        // a descent.
        if (XRangesOverlap(*c, *l)) {
            const int vgap = VerticalGap(*c, *lFirst);
            int d = vgap;
            if (Width(*c) > 2 * m->bodyHeight) d += InkFreeRows(page, l, c, l->top > c->bottom ? 1 : 0);
            if (l->top > c->bottom) {
                if (d <= m->descent / 2) {
                    *stacked = c;
                    *gapS = d;
                }
            } else if (d < *gapS) {
                *stacked = c;
                *gapS = d;
            } else if (d - vgap < *gapS) {
                *stacked = c;
                *gapS = d - vgap;
            }
        } else {
            // A piece beside it: the nearest whose ascender-to-descender band meets the fragment's facing
            // piece.
            const int d = HorizontalGap(*c, *l);
            if (d >= *gapD) continue;
            const SkewComp* t = c->right < l->right ? lFirst : lLast;
            const SkewBox probe = Box(c->left, std::max(0, c->topRow - m->ascent), c->right,
                                      std::min(c->baseRow + m->descent, pageBottom));
            if (YRangesOverlap(*t, probe)) {
                *side = c;
                *gapD = d;
            }
        }
    }
    auto limit = [](const SkewComp* r) {
        if (r == nullptr) return 0;
        const int hr = Height(*r);
        return hr < r->owner->bodyHeight ? 15 * hr : 10 * hr;
    };
    const int tS = limit(*stacked), tD = limit(*side);
    // A fragment with a piece taller than the found neighbour (1.5 times one under the body) is not its mark.
    for (SkewComp* c = lFirst; c != nullptr && (*stacked != nullptr || *side != nullptr); c = c->nextInLine) {
        if (tS > 0 && Height(*c) * 10 > tS) *stacked = nullptr;
        if (tD > 0 && Height(*c) * 10 > tD) *side = nullptr;
    }
}

SkewLine* ChooseAttachTarget(SkewPage* page, SkewLine* l, SkewComp* stacked, SkewComp* side, int pageBottom,
                             int gapS, int gapD) {
    const int reach = stacked != nullptr ? stacked->owner->descent / 2 : 0;
    SkewLine* sLine = stacked != nullptr ? stacked->owner : nullptr;
    SkewLine* dLine = side != nullptr ? side->owner : nullptr;
    // Try the nearer kind of neighbour first.
    if (gapS > gapD) {
        if (TryAttachSide(page, l, side)) return dLine;
        if (TryAttachStacked(page, l, stacked, pageBottom, reach)) return sLine;
    } else {
        if (TryAttachStacked(page, l, stacked, pageBottom, reach)) return sLine;
        if (TryAttachSide(page, l, side)) return dLine;
    }
    return nullptr;
}

SkewLine* AttachSmallLine(SkewPage* page, SkewLine* l, int pageBottom, int size) {
    SkewLine* inter[5];
    SkewLine* best = nullptr;
    int count = 0;
    FindAttachCandidates(page, l, inter, &best, &count, size);
    int gapS = size, gapD = size;
    SkewComp* stacked = nullptr;
    SkewComp* side = nullptr;
    if (count > 0) {
        for (int k = 0; k < count; ++k)
            FindNeighbourChars(page, l, inter[k], &stacked, &side, pageBottom, &gapS, &gapD);
        if (best != nullptr) {
            if (YRangesOverlap(*best, *l)) {
                SkewComp* c = best->left > l->right ? best->firstChar : LastComp(best);
                const int gap = HorizontalGap(*best, *l);
                if (gap < gapD) {
                    side = c;
                    gapD = gap;
                }
            } else if (XRangesOverlap(*best, *l)) {
                SkewComp* s2 = nullptr;
                SkewComp* d2 = nullptr;
                int gs = size, gd = size;
                FindNeighbourChars(page, l, best, &s2, &d2, pageBottom, &gs, &gd);
                if (s2 != nullptr && gs < gapS) {
                    stacked = s2;
                    gapS = gs;
                }
                if (d2 != nullptr && gd < gapD) {
                    side = d2;
                    gapD = gd;
                }
            }
        }
        return ChooseAttachTarget(page, l, stacked, side, pageBottom, gapS, gapD);
    }
    if (best == nullptr) return nullptr;
    // A lone candidate on the fragment's rows takes it when the fragment reaches into its band beside it.
    if (YRangesOverlap(*best, *l)) {
        SkewComp* anchor;
        int x0, x1;
        if (best->left > l->right) {
            anchor = best->firstChar;
            x0 = l->left;
            x1 = best->left - 1;
        } else {
            anchor = LastComp(best);
            x0 = best->right + 1;
            x1 = l->right;
        }
        const SkewBox probe = Box(x0, std::max(0, anchor->topRow - best->ascent), x1,
                                  std::min(anchor->baseRow + best->descent, pageBottom));
        if (!BoxesIntersect(probe, *l)) return nullptr;
        TakeRows(l, anchor, nullptr);
        MergeLines(page, best, l);
        return best;
    }
    if (XRangesOverlap(*best, *l)) {
        SkewComp* slot = nullptr;
        int gs = size, gd = size;
        SkewComp* s2 = nullptr;
        SkewComp* d2 = nullptr;
        FindNeighbourChars(page, l, best, &s2, &d2, pageBottom, &gs, &gd);
        // Both kinds go to one slot: the later find replaces the earlier.
        slot = d2 != nullptr ? d2 : s2;
        const int gap = d2 != nullptr ? gd : gs;
        return ChooseAttachTarget(page, l, slot, nullptr, pageBottom, gap, size);
    }
    return nullptr;
}

namespace {

// The vertical gap from mark c to the nearest of the pieces it may stand on (side 1: c over the piece;
// side -1: c under it), with that piece's index; a large value when none shares c's columns on that side.
int MarkGap(const std::vector<SkewComp*>& pieces, const SkewComp* c, int side, int overlap,
            std::size_t* under) {
    int best = 1 << 20;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const SkewComp* a = pieces[k];
        if (a == c || !XRangesOverlap(*c, *a)) continue;
        const int gap = side > 0 ? a->top - c->bottom - 1 : c->top - a->bottom - 1;
        if (gap < -overlap || gap >= best) continue;
        best = gap;
        *under = k;
    }
    return best;
}

// How far the row of marks l stands from line m on one side: every piece of l mark-sized and standing on a
// piece of m, or on a mark of l that does (a tone mark over a vowel mark); the largest of those gaps, with
// the piece of m under the first mark placed on one, or a large value when a piece finds nothing to stand on.
int MarkRowGap(const SkewLine* l, const SkewLine* m, int side, int maxGapEighths, SkewComp** anchor) {
    const int body = m->bodyHeight, overlap = body * kMarkMaxOverlapEighths / 8;
    const int maxGap = body * maxGapEighths / 8;
    SkewComp* marks[kMarkRowMaxPieces];
    int n = 0;
    for (SkewComp* c = l->firstChar; c != nullptr; c = c->nextInLine) {
        const bool markSized = Height(*c) * 10 <= body * kMarkMaxHeightTenths &&
                               std::max(Height(*c), Width(*c)) * 5 >= body * kMarkMinSizeFifths;
        if (!markSized || n == kMarkRowMaxPieces) return 1 << 20;
        marks[n++] = c;
    }
    std::vector<SkewComp*> pieces;
    for (SkewComp* a = m->firstChar; a != nullptr; a = a->nextInLine)
        pieces.push_back(a);
    const std::size_t hostPieces = pieces.size();
    bool placed[kMarkRowMaxPieces] = {};
    int worst = -(1 << 20), left = n;
    *anchor = nullptr;
    for (bool progress = true; progress && left > 0;) {
        progress = false;
        for (int k = 0; k < n; ++k) {
            if (placed[k]) continue;
            std::size_t under = 0;
            const int gap = MarkGap(pieces, marks[k], side, overlap, &under);
            if (gap > maxGap) continue;
            worst = std::max(worst, gap);
            if (*anchor == nullptr && under < hostPieces) *anchor = pieces[under];
            placed[k] = progress = true;
            --left;
            pieces.push_back(marks[k]);
        }
    }
    return left == 0 && *anchor != nullptr ? worst : 1 << 20;
}

// The text line that the row of marks l stands on (or hangs from) nearest, with the piece of it that takes
// the marks' reference rows; null when there is none within `maxGapEighths` of its body.
SkewLine* MarkRowHost(SkewPage* page, const SkewLine* l, int maxGapEighths, SkewComp** anchor) {
    if (l->state != 0 || l->pieceCount > kMarkRowMaxPieces) return nullptr;
    SkewLine* host = nullptr;
    int hostGap = 1 << 20;
    for (SkewLine* m = page->lines; m != nullptr; m = m->next) {
        const int body = m->bodyHeight;
        if (m == l || m->state < 0 || m->pieceCount < kMarkHostMinPieces || body <= 0) continue;
        if (!XRangesOverlap(*l, *m) || l->bottom < m->top - body || l->top > m->bottom + body) continue;
        for (int side : {1, -1}) {
            SkewComp* under = nullptr;
            const int gap = MarkRowGap(l, m, side, maxGapEighths, &under);
            if (gap <= body * maxGapEighths / 8 && gap < hostGap) {
                host = m;
                hostGap = gap;
                *anchor = under;
            }
        }
    }
    return host;
}

}  // namespace

int AttachMarkRows(SkewPage* page, int code) {
    const int maxGapEighths = code == kArabicCode ? kArabicMarkMaxGapEighths : kMarkMaxGapEighths;
    int merged = 0;
    for (SkewLine* l = page->lines; l != nullptr;) {
        SkewLine* next = l->next;
        SkewComp* anchor = nullptr;
        SkewLine* host = MarkRowHost(page, l, maxGapEighths, &anchor);
        if (host != nullptr) {
            TakeRows(l, anchor, nullptr);
            merged += MergeLines(page, host, l);
        }
        l = next;
    }
    return merged;
}

void AttachSmallLines(SkewPage* page, int pageBottom) {
    const int h = page->charHeight;
    SkewLine* prev = nullptr;
    for (SkewLine* l = page->lines; l != nullptr;) {
        SkewLine* next = l->next;
        // Only fragments of few pieces and a body under nine tenths of a character (half, from five pieces)
        // attach.
        bool skip = l->pieceCount > 9 || l->state == -1;
        if (!skip && l->state == 0) skip = l->pieceCount > 4 || l->bodyHeight >= h;
        if (!skip && l->pieceCount > 4) skip = !(2 * l->bodyHeight <= h);
        if (!skip) skip = l->bodyHeight * 10 >= h * 9;
        if (!skip) {
            const int size = std::max(h, Height(*l));
            SkewLine* host = AttachSmallLine(page, l, pageBottom, size);
            if (host == nullptr) {
                prev = l;
            } else if (prev != nullptr && prev != host) {
                // An unattached fragment before may now join the host its neighbour went to.
                const bool beside = HorizontalGap(*prev, *host) <= size && YRangesOverlap(*prev, *host);
                const bool stackedNear = VerticalGap(*prev, *host) <= size && XRangesOverlap(*prev, *host);
                if ((beside || stackedNear) && AttachSmallLine(page, prev, pageBottom, size) != nullptr) {
                    if (next == prev) next = prev->next;
                    prev = nullptr;
                }
            }
        }
        l = next;
    }
}

}  // namespace ocr::skew
