// Left-to-right line growing: every free component seeds a line that is extended window by window to
// the right, following the reference rows of its last component, so skewed lines are followed.
#include <algorithm>
#include <cstdlib>

#include "skew_grow.h"
#include "skew_page.h"

namespace ocr::skew {

namespace {

using S16 = std::int16_t;

// Left to right, a line that is not big takes no component taller than this many page character heights
// (pixels against pixels), whatever its own body has grown to: with tight leading a descender that touches
// the letter below makes one component over two lines, and a line whose body an accented capital raised would
// otherwise take it and grow over the next line.
constexpr int kMaxCharHeightsTaken = 2;

}  // namespace

void AlignTopRows(SkewComp* r, SkewComp* c, int at, int smallLimit) {
    // Top rows more than 10 degrees apart are brought into line by giving one the other's body height: a
    // small reference takes that of a candidate four times its height; otherwise the slope's sign says which
    // gives way.
    if (std::abs(at) < 11) return;
    if (at >= 11 && Height(*r) * 10 <= smallLimit) {
        if (Height(*c) >= 4 * Height(*r)) r->topRow = static_cast<S16>(c->topRow + r->baseRow - c->baseRow);
    } else if (at <= -11) {
        r->topRow = static_cast<S16>(c->topRow + r->baseRow - c->baseRow);
    } else {
        c->topRow = static_cast<S16>(r->topRow + c->baseRow - r->baseRow);
    }
}

void MarkOwnerAccepted(SkewComp** candidates, std::int16_t* states, int from, int last, const SkewLine* owner,
                       std::int16_t state) {
    for (int k = from; k <= last; ++k) {
        if (candidates[k]->owner == owner) states[k] = state;
    }
}

SkewLine* StartLine(SkewPage* page, SkewComp* comp) {
    SkewLine* line = SkewLineAppend(page);
    if (line == nullptr) return nullptr;
    static_cast<SkewBox&>(*line) = *comp;
    line->orientation = comp->orientation;
    line->pieceCount = 1;
    line->firstChar = comp;
    const int h = Height(*comp);
    line->bodyHeight = static_cast<S16>(h);
    line->ascent = static_cast<S16>(6 * h);
    line->descent = 0;
    line->state = 0;
    comp->owner = line;
    comp->prevInLine = comp->nextInLine = nullptr;
    return line;
}

void SeedReach(const SkewPage* page, const SkewComp* comp, int reachFactor, int* size, int* big, int* reach) {
    const int h = Height(*comp);
    // A seed's size is the page's character height, or its own when taller; a seed over 1.4 character heights
    // is big and reaches 1.2 sizes, others twice the factor in tenths of a size.
    *size = std::max<int>(page->charHeight, h);
    *big = *size * 10 > page->charHeight * 14 ? 1 : 0;
    *reach = *big ? 2 * ((*size * 6) / 10) : 2 * ((*size * reachFactor) / 10);
}

int CollectCandidates(const SkewPage* page, GrowWindow window, const SkewLine* line, int big, int size,
                      bool heightOnly, SkewComp** out) {
    const SkewBox w{window.x0, window.y0, window.x1, window.y1};
    const int half = line->bodyHeight / 2;
    int dbl = 2 * line->bodyHeight;
    if (!heightOnly) dbl = std::min(dbl, kMaxCharHeightsTaken * page->charHeight);
    int n = 0;
    for (SkewComp* c = page->components; c != nullptr && n < kMaxCandidates; c = c->next) {
        if (c->top > window.y1) break;
        if (c->owner == line) continue;
        const int h = Height(*c);
        // A big line takes nothing under half its body height, others nothing over twice it (left to
        // right, nor over twice the page's character height; a component shorter than the size measured
        // by its longer side).
        const int e = (!heightOnly && h < size) ? std::max(Width(*c), h) : h;
        if ((big && e < half) || (!big && e > dbl)) continue;
        if (BoxesIntersect(*c, w)) out[n++] = c;
    }
    return n;
}

static void AppendChain(SkewLine* line, SkewComp* first) {
    SkewComp* end = LastComp(line);
    for (SkewComp* c = first; c != nullptr;) {
        SkewComp* next = c->nextInLine;
        c->owner = line;
        c->prevInLine = end;
        c->nextInLine = nullptr;
        if (end == nullptr) {
            line->firstChar = c;
        } else {
            end->nextInLine = c;
        }
        end = c;
        c = next;
    }
}

int TakeAcceptedCandidates(SkewLine* line, SkewComp** candidates, const std::int16_t* states, int n,
                           int joinFlag) {
    int changed = 0;
    // Lines that accepted candidates belong to join whole first; then free accepted components are added.
    if (joinFlag) {
        for (int k = 0; k < n; ++k) {
            SkewLine* other = candidates[k]->owner;
            if (states[k] != 1 || other == nullptr || other == line || !HasComponents(other)) continue;
            line->bodyHeight = std::max(line->bodyHeight, other->bodyHeight);
            SkewBox u;
            BoxUnion(*line, *other, &u);
            static_cast<SkewBox&>(*line) = u;
            line->pieceCount = static_cast<S16>(line->pieceCount + other->pieceCount);
            AppendChain(line, other->firstChar);
            other->firstChar = nullptr;
            other->pieceCount = 0;
            static_cast<SkewBox&>(*other) = SkewBox{0, 0, 0, 0};
            changed = 1;
        }
    }
    for (int k = 0; k < n; ++k) {
        SkewComp* c = candidates[k];
        if (states[k] != 1 || c->owner != nullptr) continue;
        c->nextInLine = nullptr;
        AppendChain(line, c);
        SkewBox u;
        BoxUnion(*line, *c, &u);
        static_cast<SkewBox&>(*line) = u;
        ++line->pieceCount;
        line->bodyHeight = static_cast<S16>(std::max<int>(line->bodyHeight, Height(*c)));
        changed = 1;
    }
    return changed;
}

GrowWindow NextWindow(const SkewPage* page, const SkewComp* e, int reach, int size) {
    GrowWindow w;
    // The next window starts past the last component and reaches right, over its reference rows widened by
    // half a size each way.
    w.x0 = static_cast<S16>(e->right + 1);
    w.x1 = static_cast<S16>(std::min(page->width - 1, e->right + 1 + reach));
    w.y0 = static_cast<S16>(std::max(0, e->topRow - size / 2));
    w.y1 = static_cast<S16>(std::min(page->height - 1, e->baseRow + size / 2));
    return w;
}

SkewComp* BuriedSeedReference(SkewLine* line, SkewComp* seed) {
    // The component before the seed when an earlier one shares its columns, else the one after it, else the
    // one before.
    bool earlierShares = false;
    for (SkewComp* c = line->firstChar; c != nullptr && c != seed; c = c->nextInLine) {
        if (XRangesOverlap(*c, *seed)) earlierShares = true;
    }
    if (earlierShares && seed->prevInLine != nullptr) return seed->prevInLine;
    if (seed->nextInLine != nullptr) return seed->nextInLine;
    if (seed->prevInLine != nullptr) return seed->prevInLine;
    return seed;
}

// Takes the candidate at `index` (with the rest of its line) and gives the higher-based component a and the
// other, b, one body: a takes b's top row and b takes a's base row.
void ShareBodyRows(int index, SkewComp* a, int topValue, SkewComp* b, int baseValue, int* joinFlag, int last,
                   SkewComp** candidates, std::int16_t* states) {
    states[index] = 1;
    SkewLine* owner = candidates[index]->owner;
    if (HasComponents(owner)) {
        *joinFlag = 1;
        MarkOwnerAccepted(candidates, states, index + 1, last, owner, 1);
    }
    // When a's base lies above b's top row, the shared body would be empty: a's base moves down to its bottom
    // edge when that reaches below b's top row, else the top row moves up to just above a's base.
    int t = topValue, v = baseValue;
    if (a->baseRow < t) {
        if (a->bottom > t) {
            a->baseRow = a->bottom;
            v = a->bottom;
        } else {
            t = a->baseRow - 1;
        }
    }
    // A base still above b's top row: when b's box reaches above it, both take b's top edge as top row and b
    // takes that base; otherwise the base moves to just above b's box.
    if (v < b->topRow) {
        if (v > b->top) {
            b->topRow = b->top;
            a->topRow = b->top;
            b->baseRow = static_cast<S16>(v);
            return;
        }
        v = b->top - 1;
    }
    a->topRow = static_cast<S16>(t);
    b->baseRow = static_cast<S16>(v);
}

int GrowLinesLtr(SkewPage* page, int reachFactor) {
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
        w.x0 = static_cast<S16>(comp->right + 1);
        w.x1 = static_cast<S16>(comp->right + reach + 1);
        w.y0 = static_cast<S16>(std::max(0, comp->top - size / 2));
        w.y1 = static_cast<S16>(std::min(comp->bottom + size / 2, page->height - 1));
        GrowLineLtr(page, w, line, big, comp, reach, size);
    }
    RemoveEmptyLines(page);
    return result;
}

void RemoveEmptyLines(SkewPage* page) {
    for (SkewLine* l = page->lines; l != nullptr;) {
        SkewLine* next = l->next;
        if (l->firstChar == nullptr) SkewLineRemove(page, l);
        l = next;
    }
}

int GrowLineLtr(SkewPage* page, GrowWindow window, SkewLine* line, int big, SkewComp* seed, int reach,
                int size) {
    SkewComp* cand[kMaxCandidates];
    std::int16_t states[kMaxCandidates];
    // One window after the other; every round adds a component or a line, so the walk ends.
    for (;;) {
        const int g = Height(*line->firstChar);
        const int smallLimit = line->ascent;
        const int n = CollectCandidates(page, window, line, big, size, false, cand);
        if (n == 0) return 0;
        SortCandidates(cand, 0, n - 1, 0);
        std::fill(states, states + n, static_cast<std::int16_t>(0));
        const int last = n - 1;
        const int s = Height(*seed);
        // When most candidates are over twice the seed's height, a lone seed stops its line (marked in its
        // state), and a longer line measures from a neighbour of the seed instead.
        int tall = 0;
        for (int k = 0; k < n; ++k) {
            if (s < Height(*cand[k]) / 2) ++tall;
        }
        SkewComp* r = seed;
        if (tall > (n - 1) / 2) {
            if (line->pieceCount == 1) {
                line->state = 1;
                return 0;
            }
            r = BuriedSeedReference(line, seed);
        }
        int joinFlag = 0;
        for (int i = 0; i < n; ++i) {
            SkewComp* c = cand[i];
            if (states[i] == -1) continue;
            // A candidate already taken with its line becomes the reference when it lies right of it.
            if (states[i] == 1) {
                if (c->left > r->right && !(Body(c) < Body(r))) r = c;
                continue;
            }
            // A candidate further right of the reference than the first component's height ends the window;
            // one no taller than a tenth of the line's ascent is left out.
            if (c->left - r->right > g) break;
            if (Height(*c) * 10 <= smallLimit) {
                states[i] = -1;
                continue;
            }
            const int dx = std::abs(c->centreX - r->centreX);
            const int ab = AngleDegrees(r->baseRow - c->baseRow, dx);
            if (std::abs(ab) > 10) {
                const int at = AngleDegrees(r->topRow - c->topRow, dx);
                // Top rows also more than 10 degrees apart: unless the two share half of each one's rows, the
                // candidate's line is refused; when they do, they share body rows.
                if (std::abs(at) > 10) {
                    if (YOverlapBothBelow(*r, *c, 50) != 0) {
                        if (c->owner != nullptr) MarkOwnerAccepted(cand, states, 0, last, c->owner, -1);
                    } else {
                        if (r->baseRow >= c->baseRow) {
                            ShareBodyRows(i, c, r->topRow, r, c->baseRow, &joinFlag, last, cand, states);
                        } else {
                            ShareBodyRows(i, r, c->topRow, c, r->baseRow, &joinFlag, last, cand, states);
                        }
                        r = c;
                    }
                    continue;
                }
                const int hc10 = Height(*c) * 10, hr = Height(*r);
                // A first candidate of like height (within two tenths) whose base lies above the reference's
                // shares body rows with it.
                if (r->baseRow > c->baseRow && i == 0 && hc10 >= 8 * hr && hc10 <= 12 * hr) {
                    ShareBodyRows(i, c, r->topRow, r, c->baseRow, &joinFlag, last, cand, states);
                    r = c;
                    continue;
                }
                // Otherwise it is taken, with the rest of its line, and one base row is set from the other's
                // body height.
                states[i] = 1;
                if (HasComponents(c->owner)) {
                    joinFlag = 1;
                    MarkOwnerAccepted(cand, states, i + 1, last, c->owner, 1);
                    if (!(YOverlapBelow(*c, *r, 80) != 2 && hr >= Height(*c)) && c->left > r->right) {
                        c->baseRow = static_cast<S16>(c->topRow + (r->baseRow - r->topRow));
                    }
                } else if (YOverlapBelow(*c, *r, 40) != 2 && hr >= Height(*c) && hc10 < hr * 8) {
                    r->baseRow = static_cast<S16>(c->baseRow + r->topRow - c->topRow);
                } else {
                    c->baseRow = static_cast<S16>(c->topRow + (r->baseRow - r->topRow));
                }
                r = c;
                continue;
            }
            // Base rows in line: the candidate is taken, with the rest of its line, and top rows are aligned.
            if (HasComponents(c->owner)) {
                joinFlag = 1;
                MarkOwnerAccepted(cand, states, i + 1, last, c->owner, 1);
            }
            const int at = AngleDegrees(r->topRow - c->topRow, dx);
            AlignTopRows(r, c, at, smallLimit);
            states[i] = 1;
            r = c;
        }
        // Nothing taken ends the line; otherwise the next window opens past its new last component.
        if (!TakeAcceptedCandidates(line, cand, states, n, joinFlag)) return 0;
        SortCharChain(line, 0);
        seed = LastComp(line);
        window = NextWindow(page, seed, reach, size);
    }
}

}  // namespace ocr::skew
