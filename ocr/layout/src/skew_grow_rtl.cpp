// Right-to-left line growing for Arabic pages: letter pieces (dots and marks) are merged into their
// letters first, then lines grow from each seed with a first window that also reaches left, a backward
// walk from the seed, and a candidate test that keeps marks stacked steeply over their letters.
#include <algorithm>
#include <cstdlib>

#include "skew_grow.h"
#include "skew_page.h"

namespace ocr::skew {

namespace {

using S16 = std::int16_t;

bool In(int v, int lo, int hi) {
    return v >= lo && v <= hi;
}

// Judges the candidates of one window against a moving reference. Verdicts go into states: 0
// undecided, 1 taken, -1 refused. Both walks of a round share them, and TakeAcceptedCandidates
// acts on the 1s.
struct Judge {
    SkewComp** cand;
    std::int16_t* states;
    int last;
    int smallLimit;
    int gapLimit;
    int* joinFlag;

    // ShareBodyRows expects the component with the higher base first, which is the one with the
    // smaller row number.
    void Share(int i, SkewComp* r, SkewComp* c) {
        if (r->baseRow >= c->baseRow) {
            ShareBodyRows(i, c, r->topRow, r, c->baseRow, joinFlag, last, cand, states);
        } else {
            ShareBodyRows(i, r, c->topRow, c, r->baseRow, joinFlag, last, cand, states);
        }
    }

    // 0 ends the walk, 1 goes on; the reference may move.
    int operator()(int i, SkewComp** ref) {
        SkewComp* c = cand[i];
        SkewComp* r = *ref;
        if (states[i] == -1) return 1;
        if (states[i] == 1) {
            // A candidate already taken with its line becomes the reference only if its body is no
            // smaller, so a small mark does not become the measure for the next letter.
            if (c->left > r->right && Body(c) >= Body(r)) *ref = c;
            return 1;
        }
        // Works in both directions, as the backward walk meets candidates left of the reference:
        // columns 10 to 20 against 30 to 40 give 10. Overlapping columns give a negative gap.
        const int gap = std::max(c->left, r->left) - std::min(c->right, r->right);
        if (gap > gapLimit) return 0;
        const int hc = Height(*c), hr = Height(*r);
        // With a line body of 40 the limit is 120, so a candidate 12 rows tall or less is refused.
        if (hc * 10 <= smallLimit) {
            states[i] = -1;
            return 1;
        }
        SkewLine* owner = c->owner;
        if (owner != nullptr) {
            if (XOverlapBelow(*r, *c, 100) == 0 && !YRangesOverlap(*r, *c) && Height(*owner) * 10 >= hr * 7)
                return 0;
            if (hc * 10 < hr * 8) {
                SkewBox u;
                BoxUnion(*r, *owner, &u);
                // A small piece of another line is passed over when joining would make the
                // reference and that line over one and a half times as tall as the line: 40 rows
                // allow a union of 60, not 61. It stays undecided, so a later candidate of its
                // line can still bring it in.
                if (Height(u) * 2 > Height(*owner) * 3) return 1;
            }
        }
        int at = 0, ab = 0;
        LineSkewAngle(r, c, &at, &ab);
        if (std::abs(ab) > 10 && std::abs(at) > 10) {
            bool share = YOverlapBothBelow(*r, *c, 30) == 0;
            // Catches a mark close beside its letter: one edge is steep, 60 to 79 degrees, and the
            // other nearly level. Both angles are already over 10 here, so the level one lies
            // between 11 and 20.
            if (!share && gap >= 0 && gap <= 5 &&
                ((In(at, -79, -60) && In(ab, -20, 20)) || (In(at, 60, 79) && In(ab, -20, 20)) ||
                 (In(ab, -79, -60) && In(at, -20, 20)) || (In(ab, 60, 79) && In(at, -20, 20)))) {
                share = hr > 10 || YRangesOverlap(*r, *c);
            }
            if (share) {
                Share(i, r, c);
                *ref = c;
            } else if (owner != nullptr) {
                // Refuses the whole line, including members that were accepted earlier in this
                // round. A free candidate just stays undecided.
                MarkOwnerAccepted(cand, states, 0, last, owner, -1);
            }
            return 1;
        }
        if (std::abs(ab) > 10) {
            if (i == 0 && hc * 10 >= hr * 8 && hc * 10 <= hr * 12 && r->baseRow > c->baseRow) {
                ShareBodyRows(i, c, r->topRow, r, c->baseRow, joinFlag, last, cand, states);
                *ref = c;
                return 1;
            }
            states[i] = 1;
            if (HasComponents(owner)) {
                *joinFlag = 1;
                // Marks from index 0, not from i + 1 as in left-to-right growing, because the
                // walks start in the middle and members may lie on either side.
                MarkOwnerAccepted(cand, states, 0, last, owner, 1);
                // The candidate gets the reference's body height: reference rows 10 to 30 and a
                // candidate top of 14 give a base of 34.
                if (!(YOverlapBelow(*c, *r, 80) != 2 && hr >= hc) && c->left > r->right)
                    c->baseRow = static_cast<S16>(r->baseRow + c->topRow - r->topRow);
            } else if (YOverlapBelow(*c, *r, 40) != 2 && hr >= hc && hc * 10 < hr * 8) {
                // Here the reference gives way and takes the smaller candidate's body height:
                // candidate rows 12 to 24 and a reference top of 10 give a base of 22.
                r->baseRow = static_cast<S16>(c->baseRow + r->topRow - c->topRow);
            } else {
                c->baseRow = static_cast<S16>(r->baseRow + c->topRow - r->topRow);
            }
            *ref = c;
            return 1;
        }
        if (HasComponents(owner)) {
            *joinFlag = 1;
            MarkOwnerAccepted(cand, states, 0, last, owner, 1);
        }
        AlignTopRows(r, c, at, smallLimit);
        states[i] = 1;
        *ref = c;
        return 1;
    }
};

}  // namespace

// Measures across the gap between the facing edges, not between centres, so a small row difference
// between close neighbours gives a steep angle. The pair is put in left-to-right order first; with
// equal left edges, a counts as the left one. Either output may be null.
void LineSkewAngle(const SkewComp* a, const SkewComp* b, int* topAngle, int* baseAngle) {
    const SkewComp* l = b->left < a->left ? b : a;
    const SkewComp* r = l == a ? b : a;
    const int dx = std::abs(r->left - l->right);
    if (topAngle != nullptr) *topAngle = AngleDegrees(l->topRow - r->topRow, dx);
    if (baseAngle != nullptr) *baseAngle = AngleDegrees(l->baseRow - r->baseRow, dx);
}

// Pairs each component with later ones and merges a small piece into its letter when size, overlap
// and distance all fit. Returns 1 if anything was merged.
int MergeArabicPieces(SkewPage* page) {
    int merged = 0;
    for (SkewComp* a = page->components; a != nullptr; a = a->next) {
        if (!(Width(*a) > 4 || Height(*a) > 4)) continue;
        for (SkewComp* b = a->next; b != nullptr;) {
            // Read before any merge, so the walk does not depend on b's link afterwards.
            SkewComp* next = b->next;
            if (b->left > a->right) break;
            if (Width(*b) < 5 && Height(*b) < 5) {
                b = next;
                continue;
            }
            const int wa = Width(*a), wb = Width(*b), ha = Height(*a), hb = Height(*b);
            SkewComp* m;
            const int minW = std::min(wa, wb), maxW = std::max(wa, wb);
            // Height picks the main piece when one is narrow or the widths are within a fifth: 20
            // and 23 go by height, 20 and 24 by width.
            if (minW < 11 || maxW * 5 < minW * 6) {
                m = ha > hb ? a : b;
            } else {
                m = wa >= wb ? a : b;
            }
            SkewComp* o = m == a ? b : a;
            const int overlap = std::min(a->right, b->right) - std::max(a->left, b->left);
            bool skip = !(overlap > 0 && std::max(a->top, b->top) - std::min(a->bottom, b->bottom) <= 4 &&
                          std::min(ha, hb) <= 14);
            const int mw = Width(*m), mh = Height(*m), ow = Width(*o), oh = Height(*o);
            // For a piece 10 wide and 6 tall, the main one must be at least 8 wide and 18 tall.
            if (!skip && !(mw >= 5 * ow && mh >= 4 * oh)) skip = mw * 10 < ow * 8 || mh < 3 * oh;
            if (!skip) skip = oh >= 2 * ow;
            // Once both are at least 10 wide, touching columns are not enough: a narrower width of
            // 20 needs an overlap of 10.
            if (!skip && minW >= 10) skip = overlap < minW / 2;
            if (skip) {
                b = next;
                continue;
            }
            // A roughly square piece, with sides within a ratio of 1.5, is not merged with the
            // main one. It joins a slender upright stroke starting at most 5 rows below it, or
            // stays separate.
            if (oh * 2 < ow * 3 && ow * 2 < oh * 3) {
                SkewComp* t = nullptr;
                for (SkewComp* k = b->next; k != nullptr && k->left <= b->right; k = k->next) {
                    const int below = k->top - o->bottom;
                    if (XRangesOverlap(*k, *o) && below >= 0 && below <= 5 && Height(*k) >= 4 * Width(*k)) {
                        t = k;
                        break;
                    }
                }
                if (t != nullptr) {
                    // The stroke is about to be absorbed, so the walk must step past it.
                    if (next == t) next = t->next;
                    MergeComponents(page, o == b ? b : a, t);
                    merged = 1;
                }
                b = next;
                continue;
            }
            MergeComponents(page, a, b);
            merged = 1;
            b = next;
        }
    }
    return merged;
}

// Components claimed by earlier lines are skipped as seeds. If a line cannot be allocated, seeding
// stops with -2 and the lines grown so far remain.
int GrowLinesRtl(SkewPage* page, int reachFactor) {
    int result = 0;
    for (SkewComp* comp = page->components; comp != nullptr; comp = comp->next) {
        if (comp->owner != nullptr) continue;
        SkewLine* line = StartLine(page, comp);
        if (line == nullptr) {
            result = -2;
            break;
        }
        int size, big, reach;
        SeedReach(page, comp, reachFactor, &size, &big, &reach);
        GrowWindow w;
        // Opens to both sides of the seed: columns 100 to 120 with reach 90 give 10 to 211.
        w.x0 = static_cast<S16>(std::max(0, comp->left - reach));
        w.x1 = static_cast<S16>(comp->right + reach + 1);
        w.y0 = static_cast<S16>(std::max(0, comp->top - size / 2));
        w.y1 = static_cast<S16>(std::min(comp->bottom + size / 2, page->height - 1));
        GrowLineRtl(page, w, line, big, comp, reach, size);
    }
    RemoveEmptyLines(page);
    return result;
}

// Each round collects, judges and takes candidates, then moves the window past the line's last
// component until a round takes nothing.
int GrowLineRtl(SkewPage* page, GrowWindow window, SkewLine* line, int big, SkewComp* seed, int reach,
                int size) {
    SkewComp* cand[kMaxCandidates];
    std::int16_t states[kMaxCandidates];
    for (;;) {
        const int g = Height(*line->firstChar);
        const int n = CollectCandidates(page, window, line, big, size, true, cand);
        if (n == 0) return 0;
        SortCandidates(cand, 0, n - 1, 0);
        std::fill(states, states + n, static_cast<std::int16_t>(0));
        const int s = Height(*seed);
        int tall = 0;
        for (int k = 0; k < n; ++k) {
            // Counts candidates over three times the seed's height. With 5 candidates, 3 tall ones
            // are enough to distrust the seed as a measure.
            if (Height(*cand[k]) > 3 * s) ++tall;
        }
        SkewComp* first = seed;
        if (tall > (n - 1) / 2) {
            if (line->pieceCount == 1) {
                line->state = 1;
                return 0;
            }
            first = BuriedSeedReference(line, seed);
        }
        int joinFlag = 0;
        // Built anew each round, because taking candidates can raise the body height and change
        // the first component. The values follow the field order of Judge.
        Judge judge{cand, states, n - 1, 3 * line->bodyHeight, g, &joinFlag};
        const bool seedFirst = seed == line->firstChar;
        int start = 0;
        // Splits the sorted candidates at the first one starting right of the seed. If there is
        // none, start stays 0 and the forward walk covers them all.
        if (seedFirst) {
            for (int k = 0; k < n; ++k) {
                if (cand[k]->left > seed->left) {
                    start = k;
                    break;
                }
            }
        }
        SkewComp* r = first;
        for (int i = start; i < n; ++i) {
            if (!judge(i, &r)) break;
        }
        // The backward walk starts again from the original reference, since the forward walk has
        // moved r to the right. It keeps the verdicts already made.
        if (seed == line->firstChar) {
            r = first;
            for (int i = start - 1; i >= 0; --i) {
                if (!judge(i, &r)) break;
            }
        }
        if (!TakeAcceptedCandidates(line, cand, states, n, joinFlag)) return 0;
        SortCharChain(line, 0);
        seed = LastComp(line);
        // Later windows open to the right only, so left neighbours have to be picked up while the
        // seed is still the first component.
        window = NextWindow(page, seed, reach, size);
        (void)seedFirst;
    }
}

}  // namespace ocr::skew
