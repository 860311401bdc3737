// Right-to-left line joining for Arabic pages: Arabic text breaks into many pieces (letters with dots and
// marks above and below, words that line growing left apart, lines whose parts drift). Pairs of lines that
// share rows are joined when a gap test or a detailed decision agrees, and small lines of marks are hung
// onto the line they sit just above or below, or onto a much larger line that encloses them.
#include <algorithm>
#include <cstdlib>

#include "skew_page.h"

namespace ocr::skew {

namespace {

inline int TextHeight(const SkewLine* l) {
    return l->bodyHeight + l->ascent + l->descent;
}
inline int RowsShared(const SkewBox& a, const SkewBox& b) {
    return std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
}
inline int ColumnsShared(const SkewBox& a, const SkewBox& b) {
    return std::min(a.right, b.right) - std::max(a.left, b.left);
}
inline int CentreRow(const SkewBox& b) {
    return (b.top + b.bottom) / 2;
}
// Overlap of two ranges in rows or columns, plus one, or 0 when they do not meet.
inline int PositiveOverlap(int ov) {
    return ov + 1 > 0 ? ov + 1 : 0;
}

// P's stacking (U above or below V) and where Q stands against it.
struct Stacking {
    bool flat = true;
    bool inside = false;
    bool beside = false;
};

// Whether P runs on one band of rows (flat) or its two ends stand one above the other (stacked), and for a
// stacked P whether Q lies on the rows of P's middle (inside) or only beside them.
Stacking ClassifyStacking(const SkewLine* p, const SkewLine* q) {
    Stacking st;
    // U, P's last wide piece (its very last piece aside), and V, its first, stand for the two ends of P.
    const SkewComp* last = LastComp(p);
    const SkewComp* u = nullptr;
    for (const SkewComp* c = p->firstChar; c != nullptr; c = c->nextInLine)
        if (c != last && Width(*c) >= 16) u = c;
    const SkewComp* v = p->firstChar;
    for (const SkewComp* c = p->firstChar; c != nullptr; c = c->nextInLine) {
        if (Width(*c) > 14) {
            v = c;
            break;
        }
    }
    if (u == nullptr || v == nullptr) return st;
    // Ends that stick out of their shared rows by about as much (within 1.2 times), and share at least a
    // third of the shorter one's rows, lie on one band.
    const int ov = RowsShared(*u, *v);
    const int a = Height(*v) - ov, b = Height(*u) - ov;
    if (10 * a < 12 * b && 10 * b < 12 * a && 3 * std::max(a, b) <= 2 * std::min(Height(*u), Height(*v)))
        return st;
    // Otherwise P is stacked when U lies wholly above V's centre row or has its centre below V.
    if (CentreRow(*u) <= v->bottom) {
        if (u->bottom >= CentreRow(*v)) return st;  // U not wholly above V's centre row: flat
    }
    st.flat = false;
    // Q is placed against P's piece nearest P's middle column: a piece of Q on its columns and rows lies
    // inside P, pieces on its columns alone beside it.
    const int centre = (p->left + p->right) / 2;
    const SkewComp* k = nullptr;
    int kd = 0x7FFFFFFF;
    for (const SkewComp* c = p->firstChar; c != nullptr; c = c->nextInLine) {
        const int d = c->right < centre ? centre - c->right : std::abs(c->left - centre);
        if (d > kd) break;
        kd = d;
        k = c;
    }
    bool sharesColumns = false;
    if (k != nullptr) {
        for (const SkewComp* c = q->firstChar; c != nullptr && c->left <= k->right; c = c->nextInLine) {
            if (ColumnsShared(*c, *k) < 0) continue;
            sharesColumns = true;
            if (RowsShared(*c, *k) >= 0) {
                st.inside = true;
                return st;
            }
        }
    }
    if (sharesColumns) {
        st.beside = true;
        return st;
    }
    // With nothing of Q over that piece, Q is judged by the rows of the end of P on its side: U when P's
    // middle lies in Q's left half, V otherwise.
    const SkewComp* ref = centre - q->left <= q->right - centre ? u : v;
    if (RowsShared(*q, *ref) >= 0)
        st.inside = true;
    else
        st.beside = true;
    return st;
}

// The mean step of `baseRow` between consecutive components of Q at least half of `textH` tall, steps
// against the running sum skipped.
int BaseSlope(const SkewLine* q, int textH) {
    const SkewComp* prev = nullptr;
    int sum = 0, steps = 0;
    for (const SkewComp* c = q->firstChar; c != nullptr; c = c->nextInLine) {
        if (2 * Height(*c) < textH) continue;
        if (prev != nullptr) {
            const int step = c->baseRow - prev->baseRow;
            if ((sum > 0 && step < 0) || (sum < 0 && step > 0)) continue;  // measured from prev next time
            sum += step;
            ++steps;
        }
        prev = c;
    }
    return steps > 0 ? sum / steps : 0;
}

}  // namespace

int RtlGapCheck(int h, const SkewLine* a, const SkewLine* b, int sA, int sB, int* merge, int* check) {
    const int hi = std::max(sA, sB), lo = std::min(sA, sB);
    const SkewLine* lft = a->left < b->left ? a : b;
    const SkewLine* rgt = lft == a ? b : a;
    const int g = rgt->left - std::min(a->right, b->right);
    const int rowOv = RowsShared(*a, *b);
    const int hA = Height(*a), hB = Height(*b);
    const int sL = TextHeight(lft), sR = TextHeight(rgt);
    // The facing pieces: the left line's last tall piece and the right line's first tall piece on its rows.
    const SkewComp* e = LastComp(lft);
    for (const SkewComp* c = e; c != nullptr; c = c->prevInLine) {
        if (2 * Height(*c) >= sL) {
            e = c;
            break;
        }
    }
    if (e == nullptr || rgt->firstChar == nullptr) return 0;
    const SkewComp* f = rgt->firstChar;
    for (const SkewComp* c = rgt->firstChar; c != nullptr; c = c->nextInLine) {
        if (2 * Height(*c) >= sR && RowsShared(*e, *c) >= 0) {
            f = c;
            break;
        }
    }
    int ov = RowsShared(*e, *f);
    // Lines of clearly different text size but like height go to the detailed decision unless 1.4 heights
    // apart.
    if (10 * hi >= 12 * lo) {
        if (5 * std::max(hA, hB) < 6 * std::min(hA, hB)) {
            if (10 * g > 14 * std::max(hA, hB)) return 0;
            *check = 1;
        }
    } else if (lo >= 21) {
        // Lines of like size (over 20 pixels) merge at once when their facing pieces are close, sharing rows.
        if (f->left - e->right <= 2 * hi && std::min(Height(*f), Height(*e)) < 2 * ov &&
            std::min(hA, hB) < 2 * rowOv)
            *merge = 1;
    }
    int shape = 1;
    if (Height(*e) <= 5 * Width(*e) &&
        !(lft->pieceCount == 1 && Width(*lft) < 9 && Height(*e) > 4 * Width(*e))) {
        if (Height(*f) <= 5 * Width(*f)) {
            shape = rgt->pieceCount == 1 && Width(*rgt) < 9 ? (Height(*f) > 4 * Width(*f) ? 1 : 0) : 0;
        }
    }
    // When the facing pieces share too few rows, look for another pair nearer the ends that does.
    const int t = 3 * std::min(Height(*e), Height(*f)) - 10;
    if (10 * ov < t) {
        bool found = false;
        for (const SkewComp* c = e->prevInLine; c != nullptr && !found; c = c->prevInLine) {
            if (10 * RowsShared(*c, *f) > t) {
                ov = RowsShared(*c, *f);
                found = true;
            }
        }
        for (const SkewComp* c = f->nextInLine; c != nullptr && !found; c = c->nextInLine) {
            if (10 * RowsShared(*c, *e) > t) {
                ov = RowsShared(*c, *e);
                found = true;
            }
        }
    }
    // The facing pieces must share three tenths of their height, and the lines over half of theirs.
    if (10 * ov < t || 2 * rowOv <= std::min(hA, hB)) return 0;
    // A gap within two character heights goes to the detailed decision.
    if (g <= std::min(2 * h, lo + hi)) {
        *check = 1;
        return 0;
    }
    // A wider gap does only for facing pieces of like height, 5 pixels wide or more, shaped as letters,
    // within 1.5 sizes.
    if (shape == 0 || 2 * g > 3 * std::min(h, hi) || Width(*e) < 5) return 0;
    if (Width(*f) < 5 || 10 * Height(*e) > 11 * Height(*f) || 10 * Height(*f) > 11 * Height(*e)) return 0;
    *check = 1;
    return 0;
}

int RtlJoinDecision(SkewPage* page, const SkewLine* a, const SkewLine* b, int sA, int sB, int nA, int nB) {
    const int hA = Height(*a), hB = Height(*b), wA = Width(*a), wB = Width(*b);
    // p is the main line: with up to 25 pieces in b, a when it has as many pieces and is 1.2 times as wide;
    // with more, a when it has five more pieces or the larger area.
    const bool aMain = (nB <= 25 && nA >= nB && 5 * wA >= 6 * wB) ||
                       (nB > 25 && (nA >= nB + 5 || static_cast<long>(hA) * wA > static_cast<long>(hB) * wB));
    const SkewLine* p = aMain ? a : b;
    const SkewLine* q = aMain ? b : a;
    const int rowOv = PositiveOverlap(RowsShared(*a, *b)), colOv = PositiveOverlap(ColumnsShared(*a, *b));
    const int maxH = std::max(hA, hB), minH = std::min(hA, hB), minW = std::min(wA, wB);
    // Text heights stand in for box heights unless 10 pixels or more above them.
    const int hMax = std::max(sA, sB) < maxH + 10 ? std::max(sA, sB) : maxH;
    const int hMin = std::min(sA, sB) < minH + 10 ? std::min(sA, sB) : minH;
    const int g = std::max(a->left, b->left) - std::min(a->right, b->right);
    const int h = page->charHeight;
    const int minTop = std::min(a->top, b->top), maxBottom = std::max(a->bottom, b->bottom);

    // Lines that share neither rows nor columns stay apart.
    if (rowOv == 0 && colOv == 0) return 0;
    if (rowOv == minH) {
        const SkewLine* lower = hA <= hB ? a : b;
        if (colOv == Width(*lower) && 2 * hMax <= 3 * hMin && 5 * hMax >= 6 * hMin) {
            const int c = std::min(a->bottom, b->bottom) + maxH / 2;
            if ((minTop > c - 3 && maxBottom < c + 3) || (minTop < c && hMax < 2 * rowOv)) return 1;
        } else if (colOv >= 1 && colOv < Width(*lower) && hMax <= 3 * hMin && 5 * hMax >= 6 * hMin &&
                   2 * rowOv <= minW && hMax < 2 * h && 2 * hMin <= 3 * h) {
            return 1;
        }
    }
    // A line over 100 pixels tall beside one under half its height, or a pair spanning over 1.5 times the
    // taller's height together, stays apart.
    if (hMax >= 101 && hMax > 2 * hMin) return 0;
    if (2 * (maxBottom - minTop + 1) > 3 * maxH) return 0;

    // The remaining tests depend on whether p's pieces stack and where q stands against them.
    const Stacking st = ClassifyStacking(p, q);
    const bool stacked = !st.flat;
    const bool open = !stacked || st.inside;
    // Side by side on eight tenths of the shorter's rows, with centre rows within 5 pixels and heights within
    // 1.8 times, the lines join.
    if (open && 10 * rowOv >= 8 * minH) {
        const int d = CentreRow(*a) - CentreRow(*b);
        if (5 * hMax <= 9 * hMin) {
            if (colOv == 0 && d >= -5 && d <= 5) return 1;
        } else if (5 * maxH <= 9 * minH && d >= -5 && minH <= 2 * hMin && colOv == 0 && d < 6) {
            return 1;
        }
    }
    if (colOv == 0 && (st.flat || st.inside)) {
        // Lines aligned at top or bottom within 5 pixels, closer than the shorter's height, join when their
        // heights are within 1.5 times or the taller is twice as wide.
        if (hMax <= 2 * hMin && (std::abs(a->top - b->top) <= 5 || std::abs(a->bottom - b->bottom) <= 5) &&
            g < minH) {
            const SkewLine* taller = hA >= hB ? a : b;
            const SkewLine* other = taller == a ? b : a;
            if (2 * maxH <= 3 * minH || Width(*taller) > 2 * Width(*other)) return 1;
        }
        // Beside a flat p, q joins when most of p's tall pieces end on q's bottom row (within p's descent) or
        // have q's text height (within 1.2 times).
        if (st.flat && maxH <= 3 * minH && g <= minH) {
            const int sQ = TextHeight(q);
            int k = 0, nearBottom = 0, sized = 0;
            for (const SkewComp* c = p->firstChar; c != nullptr; c = c->nextInLine) {
                if (2 * Height(*c) < hMax) continue;
                ++k;
                if (std::abs(q->bottom - c->bottom) <= p->descent) ++nearBottom;
                if (6 * Height(*c) >= 5 * sQ && 5 * Height(*c) <= 6 * sQ) ++sized;
            }
            if (2 * nearBottom > k || 2 * sized > k) return 1;
        }
    }
    if (colOv == 0 && st.inside && !(5 * hMax > 9 * hMin && (5 * maxH > 9 * minH || minH > 2 * hMin)) &&
        3 * g <= 2 * minH)
        return 1;
    // Or they join when the base rows of p's tall pieces drift from its first by no more than twice q's base
    // slope.
    if (colOv == 0 && maxH <= 3 * minH && g <= minH && (st.flat || st.inside)) {
        const int slope = BaseSlope(q, hMin);
        const SkewComp* first = nullptr;
        int sum = 0, count = 0;
        for (const SkewComp* c = p->firstChar; c != nullptr; c = c->nextInLine) {
            if (2 * Height(*c) < hMax) continue;
            if (first == nullptr) {
                first = c;
                continue;
            }
            const int d = c->baseRow - first->baseRow;
            if (d == 0 || slope == 0 || (d > 0) == (slope > 0)) {
                sum += d;
                ++count;
            }
        }
        const int offset = count > 0 && sum != 0 ? sum / count : 0;
        if (count > 0 && std::abs(offset) <= 2 * std::abs(slope)) return 1;
    }
    if (st.inside && 10 * rowOv >= 5 * minH && colOv > 0) {
        const bool tooApart = 10 * hMax > 16 * hMin && 10 * maxH > 16 * minH;
        const bool tooClose = 10 * hMin > 7 * hMax && 10 * minH > 7 * maxH;
        if (!tooApart && !tooClose) return 1;
    }
    if (open) {
        if (10 * rowOv >= 5 * minH && 10 * hMax <= 13 * hMin && 10 * maxH <= 13 * minH && colOv > 0 &&
            2 * colOv < minW)
            return 1;
        if (st.flat && 10 * rowOv >= 8 * minH) {
            if (10 * hMax <= 15 * hMin) return colOv > 0 ? 1 : 0;  // without overlap the later tests fail
            if (10 * maxH <= 17 * minH && colOv > 0) return 1;
        }
    }
    // Lines sharing rows over half the smaller height and a few columns (under half the narrower width, and
    // not a small pair) join beside a flat p when no taller than a character or within 1.5 times of each
    // other.
    if (2 * rowOv > hMin && colOv >= 1 && !((std::min(nA, nB) < 3 && hMin < 16) || 2 * colOv >= minW)) {
        if (hMin <= h) return st.flat ? 1 : 0;
        if (3 * hMin >= 2 * hMax && st.flat) return 1;
    }
    // From here p is flat: the lines must share a third of q's rows and some columns, at heights within three
    // times, and join at once when the shorter is under two thirds of a character height.
    if (stacked) return 0;
    const int hQ = Height(*q);
    const int rowNeed = hQ >= 6 ? std::max(2, hQ / 3) : 2;
    if (!(rowOv > rowNeed && colOv >= 1)) return 0;
    if (hMax > 3 * hMin) return 0;
    if (2 * colOv >= minW && 2 * rowOv <= hQ) return 0;
    if (std::min(nA, nB) < 2 && 5 * hMin <= 3 * hMax) return 0;
    if (3 * hMin < 2 * h) return 1;

    // Taller ones join when no piece of p 16 pixels or taller lies over q's, or when such pieces average
    // under two thirds of a character height, share rows with q's, and the upper line reaches past the
    // other's top.
    const SkewComp* q1 = q->firstChar;
    if (q1 == nullptr) return 0;
    const SkewComp* p1 = p->firstChar;
    while (p1 != nullptr && p1->right < q1->left)
        p1 = p1->nextInLine;
    int pairs = 0, sum = 0, upperBottom = -1, otherTop = -1;
    const SkewLine* upper = q->top <= p->top ? q : p;
    const SkewLine* other = upper == q ? p : q;
    for (const SkewComp* qc = q1; qc != nullptr; qc = qc->nextInLine) {
        for (const SkewComp* pc = p1; pc != nullptr; pc = pc->nextInLine) {
            if (Height(*pc) < 16 || ColumnsShared(*pc, *qc) < 0) continue;
            ++pairs;
            sum += Height(*pc);
            if (upperBottom < 0 && RowsShared(*pc, *qc) >= 0) {
                upperBottom = upper->bottom;
                otherTop = other->top;
            }
        }
    }
    if (pairs == 0) return 1;
    if (3 * sum >= 2 * h * pairs || upperBottom < 1 || otherTop < 1) return 0;
    return upperBottom > otherTop ? 1 : 0;
}

void JoinRtlLines(SkewPage* page) {
    const int h = page->charHeight;
    for (bool merged = true; merged;) {
        merged = false;
        for (SkewLine* a = page->lines; a != nullptr && a->next != nullptr; a = a->next) {
            for (SkewLine* b = a->next; b != nullptr;) {
                SkewLine* next = b->next;
                // Only lines that share rows are joined.
                if (!YRangesOverlap(*a, *b)) {
                    b = next;
                    continue;
                }
                const int sA = TextHeight(a), sB = TextHeight(b);
                int merge = 0, check = 0;
                // Lines meeting in columns go to the detailed decision; lines further apart than 1.2 times
                // the largest of twelve character heights and their text heights stay apart; the rest take
                // the gap check.
                if (a->left <= b->right + 1 && b->left <= a->right + 1) {
                    check = 1;
                } else {
                    const int g = std::max(a->left, b->left) - std::min(a->right, b->right);
                    if (10 * g > 12 * std::max({12 * h, sA, sB})) {
                        b = next;
                        continue;
                    }
                    RtlGapCheck(h, a, b, sA, sB, &merge, &check);
                }
                if (!merge && check)
                    merge = RtlJoinDecision(page, a, b, sA, sB, a->pieceCount, b->pieceCount);
                if (merge && MergeLines(page, a, b)) {
                    SortLineChars(a);
                    merged = true;
                }
                b = next;
            }
        }
    }
}

// A character of m over l's columns that l sits on or hangs from within reach, where m with it grows no
// taller than 1.6 times its height.
SkewComp* FindRtlTouchingChar(const SkewLine* l, const SkewLine* m, int reach) {
    for (SkewComp* c = m->firstChar; c != nullptr && c->left <= l->right; c = c->nextInLine) {
        if (ColumnsShared(*c, *l) < 0) continue;
        const int top = std::min(l->top, c->top);
        if (top < m->top || c->bottom > m->bottom) reach /= 4;
        if (10 * (std::max(c->bottom, m->bottom) - top + 1) > 16 * Height(*m)) continue;
        if ((l->bottom <= c->top + 3 && c->top - l->bottom < reach) ||
            (c->bottom <= l->top + 3 && l->top - c->bottom < reach))
            return c;
    }
    return nullptr;
}

int AttachRtlMarks(SkewPage* page) {
    int any = 0;
    for (SkewLine* l = page->lines; l != nullptr;) {
        SkewLine* next = l->next;
        // A small line (text under 23 pixels, under five pieces) looks for a host within twice its height;
        // one wider than 21 pixels and than its height may not rest on a line below.
        const int s = TextHeight(l), reach = 2 * std::min(Height(*l), s);
        const bool small = s < 23 && l->pieceCount < 5;
        const bool mayRest = !(Width(*l) > 21 && Width(*l) > Height(*l));
        SkewLine *lower = nullptr, *upper = nullptr, *enclosing = nullptr;
        int lowest = reach, highest = reach;
        for (SkewLine* m = page->lines; m != nullptr; m = m->next) {
            // Hosts hold two pieces or more, with text 23 pixels or taller.
            if (m == l || m->pieceCount <= 1 || TextHeight(m) < 23) continue;
            const bool rowsMeet = YRangesOverlap(*l, *m) != 0;
            // The nearest line below l with a character under l's columns.
            if (small && mayRest && (rowsMeet || (m->top > l->bottom && m->top - l->bottom <= reach))) {
                for (const SkewComp* c = m->firstChar; c != nullptr && c->left <= l->right;
                     c = c->nextInLine) {
                    if (c->right < l->left || c->bottom < l->bottom) continue;
                    const int d = c->top - l->bottom;
                    if (d < lowest) {
                        lowest = d;
                        lower = m;
                    }
                }
            }
            // The nearest line above l with a character over its columns.
            if (small && (rowsMeet || (m->bottom < l->top && l->top - m->bottom <= reach))) {
                for (const SkewComp* c = m->firstChar; c != nullptr && c->left <= l->right;
                     c = c->nextInLine) {
                    if (c->right < l->left || c->bottom > l->bottom) continue;
                    const int d = l->top - c->bottom;
                    if (d < highest) upper = m;
                    if (d <= highest) highest = d;
                }
            }
            // A line enclosing l with over ten times its area is its host at once.
            if (m->left <= l->left && l->right <= m->right && m->top <= l->top && l->bottom <= m->bottom) {
                const long areaM = static_cast<long>(Width(*m)) * Height(*m);
                const long areaL = static_cast<long>(Width(*l)) * Height(*l);
                // The ratio to five decimals above 10.00000: exactly 10 * areaL < areaM up to that precision.
                if (areaL > 0 && (areaM * 100000) / areaL > 1000000) {
                    enclosing = m;
                    break;
                }
            }
        }
        // The enclosing line comes first; then the line below, then the one above, when a character of it
        // touches l.
        SkewLine* host = enclosing;
        if (host == nullptr && lower != nullptr && FindRtlTouchingChar(l, lower, reach) != nullptr)
            host = lower;
        if (host == nullptr && upper != nullptr && upper != lower &&
            FindRtlTouchingChar(l, upper, reach) != nullptr)
            host = upper;
        if (host != nullptr && MergeLines(page, host, l)) {
            SortLineChars(host);
            any = 1;
        }
        l = next;
    }
    return any;
}

}  // namespace ocr::skew
