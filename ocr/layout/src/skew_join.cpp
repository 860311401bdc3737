// Joining what line growing split: small lines inside or against a larger line are absorbed, and
// pieces that continue each other on one text row are joined when their facing ends line up.
#include <algorithm>
#include <cstdlib>

#include "skew_page.h"

namespace ocr::skew {

namespace {

using S16 = std::int16_t;

int Body(const SkewLine* l) {
    return l->bodyHeight;
}

// A result of 0 counts as enough shared rows. The callers ask with the boxes in both orders.
bool RowsOverlapBy80(SkewBox a, SkewBox b) {
    return YOverlapBelow(a, b, 80) == 0;
}

// Joins m into l and keeps `rightmost` on the component of l that ends furthest right.
int JoinLinesAndTrack(SkewPage* page, SkewLine* l, SkewLine* m, SkewComp** rightmost) {
    MergeLines(page, l, m);
    for (SkewComp* c = l->firstChar; c != nullptr; c = c->nextInLine) {
        if (*rightmost == nullptr || c->right > (*rightmost)->right) *rightmost = c;
    }
    return 1;
}

// Decides whether l and m belong to one row and, if so, merges m into l and returns 1. Rejections
// on rows, size and gap come first; then close pairs may join on overlap or similar size, and
// wider gaps need aligned ends or a last fallback. *rightmost must already be a component of l.
int TryJoinLines(SkewPage* page, SkewLine* l, SkewLine* m, SkewComp** rightmost, int reach, int minGap,
                 int halfBody, int body15, int code) {
    const int h = page->charHeight;
    const int hL = Height(*l), hM = Height(*m);
    // Negative when the lines share columns. With l on columns 10 to 50 and m on 58 to 90 the gap
    // is 58 - 50 = 8.
    const int gap = std::max(l->left, m->left) - std::min(l->right, m->right);
    SkewLine* s = Width(*l) < Width(*m) ? l : m;
    SkewLine* g = s == l ? m : l;
    if (!YRangesOverlap(*l, *m)) return 0;
    if (YOverlapBelow(*l, *m, 15) == 2 && YOverlapBelow(*m, *l, 15) == 2) return 0;
    const SkewComp* lf = l->firstChar;
    const SkewComp* mf = m->firstChar;
    // A line over three times as tall as the other, and over two character heights, is refused
    // unless the smaller line begins with a flat component more than three times as wide as high.
    if (hM > 3 * hL && hM > 2 * h && Width(*lf) <= 3 * Height(*lf)) return 0;
    if (hL > 3 * hM && hL > 2 * h && Width(*mf) <= 3 * Height(*mf)) return 0;
    if (gap > reach) return 0;
    bool shape;
    bool shortcut = true;
    // Code 28 drops the plain 80 percent row shortcut in favour of tests on body height. There
    // shape starts as true, so an XOverlapBelow result of 0 refuses the pair unless s is a small,
    // compact mark.
    if (code != 28) {
        shape = (s->pieceCount == 1 && Width(*s->firstChar) > 3 * Height(*s)) || s->pieceCount > 2;
    } else {
        shortcut = false;
        if (Width(*s) < 3 * Height(*s) && Height(*s) > 3 * h && Height(*s) > 2 * Height(*g)) return 0;
        if (10 * Body(s) >= 13 * Body(g) && 10 * Body(s) >= 18 * h && 10 * Body(g) <= 7 * h) return 0;
        if (10 * Body(g) >= 13 * Body(s) && 10 * Body(g) >= 18 * h && 10 * Body(s) <= 7 * h) return 0;
        if (LinesOverlapCheck(l, m) == 0) return 0;
        shape = true;
        if (s->pieceCount < 3 && 2 * Body(s) <= h && 3 * Body(s) <= 2 * Body(g))
            shape = 2 * Width(*s) > 3 * Height(*s);
    }
    if (XOverlapBelow(*g, *s, 10) == 0 && shape) return 0;
    if (Width(*g) <= Body(g)) return 0;
    const bool oneSmallPiece = s->pieceCount == 1 && Body(s) <= 2 * Body(g);
    // Lines of similar width must both have modest bodies: g 100 wide and s 80 gives 700 <= 800
    // and lands here, while s 60 does not. One small piece is exempt in either branch.
    if (7 * Width(*g) <= 10 * Width(*s)) {
        const bool bothSmall = code == 28 ? (Body(s) <= 2 * h && Body(g) <= 2 * h)
                                          : (2 * Body(s) < 3 * h && 2 * Body(g) < 3 * h);
        if (!bothSmall && !oneSmallPiece) return 0;
    } else if (10 * Body(g) < 8 * Body(s) && 10 * Height(*g) < 8 * Height(*s) && !oneSmallPiece) {
        return 0;
    }
    if (gap <= minGap) {
        bool join = shortcut && (RowsOverlapBy80(*l, *m) || RowsOverlapBy80(*m, *l));
        if (!join && code == 28) {
            join = (RowsOverlapBy80(*l, *m) && (5 * Body(m) < 4 * h || 2 * Body(l) <= 5 * Body(m))) ||
                   (RowsOverlapBy80(*m, *l) &&
                    (5 * Body(l) < 4 * h || (5 * Body(l) >= h && 2 * Body(m) <= 5 * Body(l))));
        }
        // At this short distance, heights or bodies within 20 percent of m's are enough without
        // overlap; for a height of 30 that is 24 to 36.
        if (!join) join = 10 * hL >= 8 * hM && 10 * hL <= 12 * hM;
        if (!join) join = 10 * Body(l) >= 8 * Body(m) && 10 * Body(l) <= 12 * Body(m);
        if (!join) join = Height(*s) <= 19 && Height(*s) < Height(*g) && YOverlapBelow(*g, *s, 75) == 0;
        if (join) return JoinLinesAndTrack(page, l, m, rightmost);
    }
    SkewLine* a;
    SkewLine* b;
    SkewComp* edge;
    // Under code 28, l leads if it ends no later than m begins; otherwise centres decide. When m
    // leads, the null edge makes LinesAligned look up the rightmost component of m, as the tracked
    // one belongs to l.
    const bool lFirst = code != 28 ? (*rightmost)->centreX <= mf->centreX : l->right <= m->left;
    if (lFirst) {
        a = l;
        b = m;
        edge = *rightmost;
    } else {
        a = m;
        b = l;
        edge = nullptr;
    }
    int minAngle = 0;
    if (LinesAligned(a, b, edge, reach, 2 * h, &minAngle, code)) {
        // The limits come from l's body as it stood when its visit began; a body of 20 admits 10
        // to 30 for m. A mismatch ends the attempt without reaching the fallback below.
        if (Body(m) >= halfBody && 10 * Body(m) <= body15) return JoinLinesAndTrack(page, l, m, rightmost);
        return 0;
    }
    if (10 * Height(*g) < 8 * Height(*s) || Height(*g) > 2 * Height(*s) || minAngle > 30 ||
        YOverlapBelow(*g, *s, 30) != 0)
        return 0;
    // The fallback accepts gaps up to midway between the two limits: minGap 9 and reach 36 allow
    // 22.
    if (2 * gap > minGap + reach) return 0;
    return JoinLinesAndTrack(page, l, m, rightmost);
}

// When no component reaches columns lo to hi, empty stays true and the zero box carries no
// meaning, so the caller must test the flag first.
SkewBox UnionOfReaching(const SkewLine* l, int lo, int hi, bool* empty) {
    SkewBox u{0, 0, 0, 0};
    *empty = true;
    for (SkewComp* c = l->firstChar; c != nullptr; c = c->nextInLine) {
        if (c->left > hi || c->right < lo) continue;
        if (*empty) {
            u = *c;
            *empty = false;
        } else {
            BoxUnion(u, *c, &u);
        }
    }
    return u;
}

}  // namespace

// Compares the parts of the lines that face each other over their shared columns, so a tilted line
// is judged locally and not by its full box. Without shared columns, half row overlap in either
// order decides.
int LinesOverlapCheck(const SkewLine* l, const SkewLine* m) {
    if (RowsOverlapBy80(*l, *m) || RowsOverlapBy80(*m, *l)) return 1;
    const int lo = std::max(l->left, m->left), hi = std::min(l->right, m->right);
    if (hi >= lo) {
        bool e1, e2;
        const SkewBox u1 = UnionOfReaching(l, lo, hi, &e1);
        const SkewBox u2 = UnionOfReaching(m, lo, hi, &e2);
        if (e1 || e2) return 1;
        if (YRangesOverlap(u1, u2)) return 1;
        const int body = std::max(l->bodyHeight, m->bodyHeight);
        // Parts on separate rows are still accepted if both are small against the larger body: for
        // a body of 30, both heights or both widths at most 24.
        if (std::max(Height(u1), Height(u2)) * 10 <= 8 * body) return 1;
        return std::max(Width(u1), Width(u2)) * 10 <= 8 * body ? 1 : 0;
    }
    return YOverlapBelow(*l, *m, 50) == 0 || YOverlapBelow(*m, *l, 50) == 0 ? 1 : 0;
}

// Tries the body above the base row, the body below the top row and then the raw box, and returns
// 1 at the first whose top and base angles are both within the tolerance. A null edge means the
// rightmost component of a.
int LinesAligned(SkewLine* a, SkewLine* b, SkewComp* edge, int reach, int twoCharH, int* minAngle, int code) {
    if (a == nullptr || b == nullptr || a->firstChar == nullptr || b->firstChar == nullptr) return 0;
    if (edge == nullptr) edge = RightmostComp(a);
    const SkewComp* bf = b->firstChar;
    if (Width(*edge) > 2 * reach && Height(*edge) * 10 > 8 * b->bodyHeight && a->bodyHeight > twoCharH &&
        b->bodyHeight > twoCharH)
        return 0;
    const int t = code == 28 ? 15 : 10;
    const int x0 = code == 28 ? edge->right : edge->centreX;
    const int x1 = code == 28 ? bf->left : bf->centreX;
    int top = 0, base = 0;
    auto within = [&](int t0, int b0, int t1, int b1, int xa, int xb) {
        PointAngles(xa, t0, b0, xb, t1, b1, &top, &base);
        return std::abs(top) <= t && std::abs(base) <= t;
    };
    if (within(edge->baseRow - a->bodyHeight, edge->baseRow, bf->baseRow - b->bodyHeight, bf->baseRow, x0,
               x1))
        return 1;
    if (within(edge->topRow, edge->topRow + a->bodyHeight, bf->topRow, bf->topRow + b->bodyHeight, x0, x1))
        return 1;
    if (within(edge->top, edge->bottom, bf->top, bf->bottom, x0, x1)) return 1;
    if (code == 28 && within(edge->top, edge->bottom, bf->top, bf->bottom, edge->centreX, bf->centreX))
        return 1;
    // top and base hold the angles of the last attempt. A stored 0 counts as not yet set, so the
    // caller starts minAngle at 0.
    const int smaller = std::min(std::abs(top), std::abs(base));
    if (minAngle != nullptr && (*minAngle == 0 || *minAngle >= smaller)) *minAngle = smaller;
    return 0;
}

void AbsorbInnerLines(SkewPage* page) {
    const int h = page->charHeight;
    const int limit = std::max(10 * std::max<int>(page->charWidth, h), 200);
    const int pageBottom = page->height - 1;
    for (SkewLine* l = page->lines; l != nullptr;) {
        const int hL = Height(*l);
        if (l->state == -1 || hL > limit) {
            l = l->next;
            continue;
        }
        int b7 = 7 * l->bodyHeight, ext = Width(*l);
        const int size = 2 * std::max(h, hL);
        bool changed = false;
        auto tryAbsorb = [&](SkewLine* m) {
            const int hM = Height(*m);
            if (!BoxesIntersect(*m, *l) || m->bodyHeight * 10 > b7 || Width(*m) > ext || m->state == -1)
                return false;
            // m may hang below l by a third of its own height and must be at least a fifth as tall
            // as l.
            if (l->bottom < m->bottom - hM / 3 || 5 * hM < hL) return false;
            if (BoxContains(*l, *m) && 3 * hM >= 2 * h && 3 * hM < hL) return false;
            // Below a third of l's height, m passes only with a body of at most half a character;
            // from there up it need only be no taller than l.
            if (3 * hM < hL ? !(2 * m->bodyHeight <= h && hM <= hL) : hM > hL) return false;
            SkewComp* stacked = nullptr;
            SkewComp* side = nullptr;
            int gs = size, gd = size;
            FindNeighbourChars(page, m, l, &stacked, &side, pageBottom, &gs, &gd);
            if (ChooseAttachTarget(page, m, stacked, side, pageBottom, gs, gd) == nullptr) return false;
            b7 = 7 * l->bodyHeight;
            ext = Width(*l);
            return true;
        };
        // Stopping at the first line that starts below l relies on the list being ordered by top.
        for (SkewLine* m = l->next; m != nullptr && m->top <= l->bottom;) {
            SkewLine* next = m->next;
            if (m != l && tryAbsorb(m)) {
                changed = true;
                break;
            }
            m = next;
        }
        if (!changed) {
            for (SkewLine* m = l->prev; m != nullptr && m->bottom >= l->top;) {
                SkewLine* prev = m->prev;
                if (m != l && tryAbsorb(m)) {
                    changed = true;
                    break;
                }
                m = prev;
            }
        }
        // After an absorption l is visited again, because its box and body may have changed and
        // other lines may now fit.
        if (!changed) l = l->next;
    }
}

int JoinLinePieces(SkewPage* page, int code) {
    const int maxGap = 5 * std::max(page->charWidth, page->charHeight);
    int change = 0;
    for (SkewLine* l = page->lines; l != nullptr;) {
        if (l->state < 0 || l->next == nullptr) {
            l = l->next;
            continue;
        }
        const int s = l->bodyHeight + l->ascent + l->descent;
        // For a character 18 wide and 20 high, and a line with body 24, ascent 6 and descent 6,
        // maxGap is 100, s is 36, reach is 36 and minGap is 9.
        const int reach = std::max<int>(page->charHeight, std::min(maxGap, s));
        const int minGap = std::max(5, reach / 4);
        SkewComp* rightmost = RightmostComp(l);
        const int halfBody = l->bodyHeight / 2, body15 = 15 * l->bodyHeight;
        bool below = false, above = false;
        for (SkewLine* m = l->next; m != nullptr && m->top <= l->bottom;) {
            if (TryJoinLines(page, l, m, &rightmost, reach, minGap, halfBody, body15, code)) {
                below = true;
                // l may have grown and m is no longer a line of its own, so the scan starts over
                // from l's current neighbour.
                m = l->next;
            } else {
                m = m->next;
            }
        }
        if (below && l->prev != nullptr) {
            for (SkewLine* m = l->prev; m != nullptr && m->bottom >= l->top;) {
                if (TryJoinLines(page, l, m, &rightmost, reach, minGap, halfBody, body15, code)) {
                    above = true;
                    m = l->prev;
                } else {
                    m = m->prev;
                }
            }
        }
        if (above) {
            change = 1;
        } else {
            l = l->next;
        }
    }
    return change;
}

}  // namespace ocr::skew
