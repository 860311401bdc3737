// Operations of the skew path that the analysis itself does not run: merging broken pieces of a character
// back into one component, a component's nearest neighbours in four directions, a vote on how thinly the
// lines are covered by their components, and a test whether one box continues another downwards.
#include <algorithm>
#include <memory>
#include <new>

#include "skew_offered.h"

namespace ocr::skew {

namespace {

// Edges are inclusive, hence the + 1: columns 10 to 20 against 18 to 30 give 3, and boxes that
// stand apart give 0 or less.
int ColumnOverlap(const SkewBox& a, const SkewBox& b) {
    return std::min(a.right, b.right) - std::max(a.left, b.left) + 1;
}
int RowOverlap(const SkewBox& a, const SkewBox& b) {
    return std::min(a.bottom, b.bottom) - std::max(a.top, b.top) + 1;
}
bool NearlySquare(const SkewBox& b) {
    const int w = Width(b), h = Height(b);
    return std::max(w, h) * 10 <= std::min(w, h) * 11;
}
SkewBox Union(const SkewBox& a, const SkewBox& b) {
    SkewBox u;
    BoxUnion(a, b, &u);
    return u;
}

// Merges `piece` into `comp`, moving the caller's walk on when it stood on the piece.
void Absorb(SkewPage* page, SkewComp* comp, SkewComp* piece, SkewComp** head) {
    // piece->next has to be read before the merge, while the piece is still a component of its
    // own.
    if (head != nullptr && *head == piece) *head = piece->next;
    MergeComponents(page, comp, piece);
}

// The components met by the neighbour walks around comp: the backward walk only when comp lies far from
// the first component, the forward walk until components start well below comp.
template <typename Visit>
void WalkAround(SkewPage* page, SkewComp* comp, const CompNeighbours* n, Visit visit) {
    // Both walks end at a distance only once a neighbour on that side is known, so n must be the
    // record that visit fills. A comp near the head of the list needs no backward walk, as the
    // forward one then begins at the head.
    const int reach = page->maxCompHeight + 100;
    SkewComp* first = page->components;
    SkewComp* from = first;
    if (first != nullptr && comp->top - first->top > reach) {
        for (SkewComp* s = comp->prev; s != nullptr; s = s->prev) {
            if (comp->top - s->top > reach && n->comp[kAbove] != nullptr) break;
            visit(s);
        }
        from = comp->next;
    }
    for (SkewComp* s = from; s != nullptr; s = s->next) {
        if (s == comp) continue;
        if (s->top - comp->bottom >= 101 && n->comp[kBelow] != nullptr) break;
        visit(s);
    }
}

}  // namespace

// Takes o as a neighbour if it shares columns or rows with comp but not both; an intersecting or
// diagonal box returns 0. A result of 1 does not mean that n changed.
int UpdateNearest(const SkewComp* comp, SkewComp* o, CompNeighbours* n) {
    const bool x = XRangesOverlap(*comp, *o) != 0, y = YRangesOverlap(*comp, *o) != 0;
    if (x == y) return 0;
    auto offer = [&](int side, int d, int overlap, int (*overlapOf)(const SkewBox&, const SkewBox&)) {
        // Opposite sides are both offered and the wrong one is negative: comp on rows 100 to 120
        // and o on 130 to 150 give -50 above and 10 below. An equal gap goes to the larger
        // overlap.
        if (d < 0) return;
        if (d < n->gap[side] ||
            (d == n->gap[side] && n->comp[side] != nullptr && overlap > overlapOf(*comp, *n->comp[side]))) {
            n->comp[side] = o;
            n->gap[side] = static_cast<std::int16_t>(d);
        }
    };
    if (x) {
        const int overlap = ColumnOverlap(*comp, *o);
        offer(kAbove, comp->top - o->bottom, overlap, ColumnOverlap);
        offer(kBelow, o->top - comp->bottom, overlap, ColumnOverlap);
    } else {
        const int overlap = RowOverlap(*comp, *o);
        offer(kLeft, comp->left - o->right, overlap, RowOverlap);
        offer(kRight, o->left - comp->right, overlap, RowOverlap);
    }
    return 1;
}

int FindCompNeighbours(SkewPage* page, SkewComp* comp, CompNeighbours* n, bool skipNew) {
    *n = CompNeighbours{};
    WalkAround(page, comp, n, [&](SkewComp* s) {
        if (!(skipNew && s->orientation == 4)) UpdateNearest(comp, s, n);
    });
    return 1;
}

// Merges the fitting candidates into comp and sets their entries to null. A merge restarts the
// scan, since the larger comp may now accept one refused earlier; this ends because a restart uses
// up an entry. maxCompHeight is raised on both exits, as WalkAround and CollectIntersecting limit
// their walks by it.
int MergeComponentGroup(SkewPage* page, SkewComp* comp, SkewComp** candidates, int n, SkewComp** head) {
    if (n < 1) {
        page->maxCompHeight = std::max(page->maxCompHeight, Height(*comp));
        return 0;
    }
    int merged = 0;
    for (int i = 0; i < n;) {
        SkewComp* c = candidates[i];
        if (c == nullptr) {
            ++i;
            continue;
        }
        const int w = Width(*comp), h = Height(*comp);
        const int s = std::min(w, h), l = std::max(w, h);
        const int cs = std::min(Width(*c), Height(*c)), cl = std::max(Width(*c), Height(*c));
        if (std::min(s, cs) * 4 < std::max(s, cs) && (cl < 3 * cs || cl > 6 * cs) &&
            AreaOverlapBelow(*comp, *c, 50, 0) != 0 && !(n == 1 && l > cl)) {
            ++i;
            continue;
        }
        const SkewBox u = Union(*comp, *c);
        // The union must stay under about twice the larger part in both directions: widths 10 and
        // 12 allow a union 23 wide, as 23 / 2 = 11, but not 24.
        if (Width(u) / 2 < std::max(w, Width(*c)) && Height(u) / 2 < std::max(h, Height(*c))) {
            Absorb(page, comp, c, head);
            candidates[i] = nullptr;
            merged = 1;
            i = 0;
            continue;
        }
        ++i;
    }
    page->maxCompHeight = std::max(page->maxCompHeight, Height(*comp));
    return merged;
}

namespace {

// Up to ten components intersecting comp; -1 when there are more.
int CollectIntersecting(SkewPage* page, SkewComp* comp, SkewComp** out) {
    // out must have room for ten. An eleventh hit makes the result -1, which the callers treat
    // like having no candidates.
    int n = 0;
    bool crowded = false;
    SkewComp* first = page->components;
    SkewComp* from = first;
    auto take = [&](SkewComp* s) {
        if (s == comp || !BoxesIntersect(*comp, *s)) return;
        if (n == 10) {
            crowded = true;
        } else {
            out[n++] = s;
        }
    };
    // Going back, a component that starts more than maxCompHeight above comp cannot reach down to
    // it, so the walk may end there. This holds while the list is ordered by top and maxCompHeight
    // is kept up to date.
    if (first != nullptr && comp->top - first->top > page->maxCompHeight) {
        for (SkewComp* s = comp->prev; s != nullptr && !crowded && comp->top - s->top <= page->maxCompHeight;
             s = s->prev)
            take(s);
        from = comp->next;
    }
    for (SkewComp* s = from; s != nullptr && !crowded && s->top <= comp->bottom; s = s->next)
        take(s);
    return crowded ? -1 : n;
}

}  // namespace

int MergeOverlapComponents(SkewPage* page, SkewComp* comp, SkewComp** head) {
    int any = 0;
    // The grown box may meet components it missed before, so collecting repeats until a round
    // merges nothing.
    for (;;) {
        SkewComp* candidates[10];
        const int n = CollectIntersecting(page, comp, candidates);
        if (n <= 0 || MergeComponentGroup(page, comp, candidates, n, head) == 0) break;
        any = 1;
    }
    return any;
}

int TryMergeNeighbour(SkewComp* comp, int direction, CompNeighbours* n, bool big, SkewPage* page, int mode,
                      int a, int b, int d, SkewComp** head) {
    SkewComp* other = n->comp[direction];
    if (other == nullptr) return 0;
    if (NearlySquare(*comp) && NearlySquare(*other)) return 0;
    if (n->gap[direction] * 10 > 2 * page->charWidth) return 0;
    const SkewBox u = Union(*comp, *other);
    const long uw = Width(u), uh = Height(u);
    if (!big && 10 * (mode == 1 ? uh : uw) > d) return 0;
    const int e1 = mode == 1 ? Height(*comp) : Width(*comp), e2 = mode == 1 ? Height(*other) : Width(*other);
    if (std::max(e1, e2) > 5 * std::min(e1, e2)) return 0;
    const long t = 15L * page->charHeight;
    // Cross-multiplied test that the union's width to height ratio lies between (a - t) / b and (a
    // + t) / b, for a positive b. Failing that, another neighbour may serve as the model if its
    // size across the merge direction is 0.8 to 1.2 of the union's.
    if (!((a - t) * uh <= b * uw && b * uw <= (a + t) * uh)) {
        const SkewComp* m = nullptr;
        for (int k = 0; k < 4 && m == nullptr; ++k) {
            const SkewComp* c = n->comp[k];
            if (c == nullptr || c == other) continue;
            const long size = mode == 0 ? Height(*c) : Width(*c), own = mode == 0 ? uh : uw;
            if (8 * own <= 10 * size && 10 * size <= 12 * own) m = c;
        }
        if (m == nullptr) return 0;
        const long mw = Width(*m), mh = Height(*m);
        // The ratio may differ from the model's by 0.15, so with a 20 by 20 model the union needs
        // 0.85 to 1.15.
        if (!((mw * 100 - 15 * mh) * uh <= uw * mh * 100 && uw * mh * 100 <= (mw * 100 + 15 * mh) * uh))
            return 0;
    }
    Absorb(page, comp, other, head);
    return 1;
}

int MergeBrokenComponents(SkewComp* comp, SkewPage* page, int a, int b, int c, int d, SkewComp** head) {
    int merged = 0;
    for (;;) {
        // A comp whose longer side times ten exceeds c is exempt from the size limit d. This is
        // judged again in each round, as comp grows.
        const bool big = std::max(Width(*comp), Height(*comp)) * 10 > c;
        CompNeighbours n;
        FindCompNeighbours(page, comp, &n, false);
        bool success = false;
        // The first success ends the round, because comp has grown and its neighbours must be
        // searched afresh.
        for (int k : {kAbove, kBelow, kLeft, kRight}) {
            if (TryMergeNeighbour(comp, k, &n, big, page, k == kAbove || k == kBelow ? 1 : 0, a, b, d,
                                  head) == 1) {
                success = true;
                break;
            }
        }
        if (success) {
            page->maxCompHeight = std::max(page->maxCompHeight, Height(*comp));
            merged = 1;
            continue;
        }
        // Overlaps are dealt with only after a neighbour merge, and another neighbour round needs
        // both overlap steps to have merged something.
        if (merged == 0) return 0;
        SkewComp* candidates[10];
        const int count = CollectIntersecting(page, comp, candidates);
        if (count <= 0) break;
        if (MergeComponentGroup(page, comp, candidates, count, head) == 0) break;
        if (MergeOverlapComponents(page, comp, head) == 0) break;
    }
    return merged;
}

int LineCoverageVote(SkewPage* page) {
    int lines = 0, thin = 0;
    for (const SkewLine* line = page->lines; line != nullptr; line = line->next) {
        ++lines;
        const int ext = line->orientation == 0 ? Width(*line) : Height(*line);
        if (ext <= 0) continue;
        std::unique_ptr<std::int32_t[]> cover(new (std::nothrow) std::int32_t[ext]());
        std::unique_ptr<std::int32_t[]> tops(new (std::nothrow) std::int32_t[ext]());
        std::unique_ptr<std::int32_t[]> bottoms(new (std::nothrow) std::int32_t[ext]());
        if (cover == nullptr || tops == nullptr || bottoms == nullptr) return -2;
        std::fill(tops.get(), tops.get() + ext, 32767);
        std::fill(bottoms.get(), bottoms.get() + ext, -32768);
        for (const SkewComp* c = line->firstChar; c != nullptr; c = c->nextInLine) {
            const int col = std::clamp(c->left - line->left, 0, ext - 1);
            int shared = 0;
            // The start values 32767 and -32768 mark a column as unused. Rows are remembered at a
            // component's starting column, so shared rows are subtracted only between components
            // with the same clamped start.
            if (tops[col] <= bottoms[col])
                shared = std::max(
                    0, std::min<int>(c->bottom, bottoms[col]) - std::max<int>(c->top, tops[col]) + 1);
            tops[col] = std::min<int>(tops[col], c->top);
            bottoms[col] = std::max<int>(bottoms[col], c->bottom);
            const int coverage = Height(*c) - shared;
            const int from = std::max(0, c->left - line->left), to = std::min(ext - 1, c->right - line->left);
            for (int k = from; k <= to; ++k)
                cover[k] += coverage;
        }
        const int h = Height(*line);
        long sum = 0;
        int runs = 0, runMax = 0;
        bool open = false;
        for (int k = 0; k < ext; ++k) {
            if (cover[k] > 0) {
                if (!open) {
                    open = true;
                    ++runs;
                    runMax = 0;
                }
                runMax = std::max(runMax, cover[k]);
            } else if (open) {
                sum += h - runMax;
                open = false;
            }
        }
        // Closes a run that reaches the last column.
        if (open) sum += h - runMax;
        // A run adds the line height less its peak coverage. For h 20 and peaks of 6 and 10 the
        // sum is 24, and 48 > 40 marks the line as thin.
        if (sum > 0 && 2 * sum > static_cast<long>(runs) * h) ++thin;
    }
    if (lines == 0) return 1;
    // Of ten lines, one thin line gives 2 and two give 1.
    return thin * 10 < lines * 2 ? 2 : 1;
}

// With size 10, b must be at least 22 high, as 21 / 2 = 10 is not enough, and its top at most 20
// rows under a's bottom. A negative minTop switches off both the check against c and the limit on
// the tops.
int StackedBelow(const SkewBox& a, const SkewBox& b, const SkewBox* c, int size, int minTop) {
    const bool below =
        XRangesOverlap(a, b) && a.bottom < b.top && Height(b) / 2 > size && b.top - a.bottom <= 2 * size;
    if (minTop < 0) return below ? 1 : 0;
    if (!below) return 0;
    if (c != nullptr && !YRangesOverlap(*c, b)) return 0;
    return std::min(a.top, b.top) >= minTop ? 1 : 0;
}

}  // namespace ocr::skew
