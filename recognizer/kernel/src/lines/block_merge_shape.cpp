// Stroke-shape block merges: single strokes joined to the characters they belong to by their shape,
// position and writing order (six alternating strokes, dots beside tall strokes, rising strokes, three
// strokes written middle first, falling strokes, and small strokes near a neighbour).
#include <cstdlib>

#include "block_measures.h"

// Joins characters by the form of single strokes, in walks over rec.line that leave a vertical
// line unchanged. MergeBlockBySpecailCase1 and MergeBlockBySpecailCase match fixed patterns on the
// current character and its neighbours, the latter through rule_b to rule_f, where the first rule
// to merge ends the attempts at that place. MergeBlockBySmallStroke weighs one stroke against both
// neighbours. A merge removes a node, so each walk has to go on from one that survived.
// Consecutive keys mean strokes written one after the other, which several rules rely on.
HWR_NAMESPACE_BEGIN
namespace {

using namespace measure;

// Being constexpr, it settles at compile time whether the rules also check that neighbours stand
// in order of their left edges.
constexpr bool kOrderTests = !kEnglishBuild;

// Higher than S/2 and over 2.5 times as high as wide. With S = 40, h = 24 and w = 8 pass (225 <
// 250), but w = 9 fails (250 < 250).
bool tall_narrow(const bListNode* c, int S) {
    return 2 * h(c) + 2 > S && 25 * (w(c) + 1) < 10 * (h(c) + 1);
}

bool straight18(const LineParam& rec, const bListNode* c) {
    const int k = key(c);
    return k >= 0 && isSimilarLineF(rec, k, 18) == 1;
}

// Six one-stroke characters from c1, alternately small and tall-narrow, within 1.4 of the tall ones'
// height wide. strict: the rule of MergeBlockBySpecailCase1 (strict order, spans and stroke shapes).
bool six_strokes(const LineParam& rec, bListNode* c1, int S, bool strict) {
    bListNode* c[6];
    c[0] = c1;
    for (int i = 1; i < 6; ++i) {
        c[i] = c[i - 1] ? c[i - 1]->next : nullptr;
        if (!c[i]) return false;
    }
    for (int i = 0; i < 6; ++i)
        if (key(c[i]) < 0) return false;
    for (int i = 0; i < 6; i += 2)
        if (!small(c[i], S) || !tall_narrow(c[i + 1], S)) return false;
    // Equal left edges pass only in the loose form.
    for (int i = 1; i < 6; ++i)
        if (strict ? c[i]->left <= c[i - 1]->left : c[i]->left < c[i - 1]->left) return false;
    if (strict) {
        if (!(c[0]->right < c[2]->right && c[2]->right < c[4]->right)) return false;
        if (!(c[1]->right < c[3]->right && c[3]->right < c[5]->right)) return false;
        auto spans = [](const bListNode* tall, const bListNode* s) {
            // Top is the larger number in node boxes, so the tall stroke must reach beyond the
            // small one at both ends.
            return tall->top > s->top && tall->bottom < s->bottom;
        };
        if (!spans(c[1], c[0]) || !spans(c[1], c[2]) || !spans(c[3], c[2]) || !spans(c[3], c[4]) ||
            !spans(c[5], c[4]))
            return false;
        for (int i = 0; i < 6; i += 2)
            if (!straight18(rec, c[i]) || !nearly_straight(rec, key(c[i + 1]))) return false;
    }
    // The height runs from the highest top to the lowest bottom of the three tall strokes: for 60
    // the six may be at most 83 wide.
    const int T = std::max({c[1]->top, c[3]->top, c[5]->top});
    const int B = std::min({c[1]->bottom, c[3]->bottom, c[5]->bottom});
    return 10 * (c[5]->right - c[0]->left + 1) < 14 * (T - B + 1);
}

void absorb_next(LineParam& rec, bListNode* into, int count) {
    // into->next is read anew each time, since the node just merged has left the list. Stops early
    // at the end of the line.
    for (int i = 0; i < count && into->next; ++i)
        MergeChar(rec.tree, into, into->next);
}

// Measures one stroke's own extent, so it also works for a stroke that shares its character with
// others.
bool stroke_small(const StrokeShape& s, int S) {
    return 2 * (s.maxX - s.minX) + 2 < S && 2 * (s.maxY - s.minY) + 2 < S;
}

// Rule B of MergeBlockBySpecailCase. Returns the character to go on with, or null for no merge.
bListNode* rule_b(LineParam& rec, bListNode* c0, bListNode* c1, bListNode* c2, bListNode* c3, int S,
                  bool* merged) {
    *merged = false;
    if (!c2) return nullptr;
    if (kOrderTests && !(c1->left <= c2->left && (!c3 || c2->left <= c3->left))) return nullptr;
    if (strokes(c1) != 1 || strokes(c2) >= 3) return nullptr;
    const int H1 = h(c1) + 1, H2 = h(c2) + 1;
    // c1 is a short upright stroke; c2 is slender and more than 5/3 as high.
    if (!(2 * h(c1) + 2 < S && 10 * H1 > 15 * (w(c1) + 1) && 10 * H2 > 25 * (w(c2) + 1) && 6 * H2 > 10 * H1))
        return nullptr;
    // c2 must reach past c1 at both ends, with its middle below c1's top, and the next test wants
    // c1's bottom nearer to c2's middle than to c2's bottom. c1 from 60 down to 45 beside c2 from
    // 80 down to 20 passes: 100 < 120, then 25 > 5.
    if (!(c2->top > c1->top && c2->bottom < c1->bottom && c2->top + c2->bottom < 2 * c1->top)) return nullptr;
    if (!(std::abs(c1->bottom - c2->bottom) > std::abs(c1->bottom - (c2->top + c2->bottom) / 2)))
        return nullptr;
    if (!(c2->left - c1->right < H1)) return nullptr;
    if (c0) {
        // A previous character as near as c2, or nearer, blocks the merge. With order tests on, it
        // does so only if it does not start to the right of c1.
        const bool nearer = c1->left - c0->right <= c2->left - c1->right;
        if (kOrderTests ? (nearer && c0->left <= c1->right) : nearer) return nullptr;
    }
    if (!nearly_straight(rec, key(c1))) return nullptr;
    MergeChar(rec.tree, c1, c2);
    *merged = true;
    // Looks for a second short stroke on the far side of the pair just joined. It has to have a
    // successor, and the three together must stay narrower than 0.6 of the joined height.
    if (strokes(c1) == 2 && c3 && strokes(c3) == 1 && c3->next && 10 * (h(c3) + 1) < 6 * (h(c1) + 1) &&
        c3->top < c1->top && c3->bottom > c1->bottom &&
        std::abs(c3->bottom - c1->bottom) > std::abs(c3->bottom - (c1->top + c1->bottom) / 2) &&
        c3->left - c1->right < h(c3) + 1 && 10 * (c3->right - c1->left + 1) < 6 * (h(c1) + 1)) {
        bListNode* after = c3->next;
        MergeChar(rec.tree, c1, c3);
        return after;
    }
    return c1->next;
}

bool rule_c(LineParam& rec, bListNode* c0, bListNode* c1, bListNode* c2) {
    if (!c0 || strokes(c1) != 1 || strokes(c0) >= 3) return false;
    if (kOrderTests && !(c0->left <= c1->left && (!c2 || c1->left <= c2->left))) return false;
    if (!(w(c0) < h(c0) && c1->top < c0->top && c1->bottom - (h(c1) + 1) / 4 < c0->bottom &&
          c1->left <= c0->right))
        return false;
    const int k = key(c1);
    const StrokeShape s = stroke_shape(rec, k);
    if (!s.ok) return false;
    if (!(s.left(s.sx, 3) && s.bottom(s.sy, 3) && s.right(s.ex, 3) && s.top(s.ey, 3))) return false;
    if (!nearly_straight(rec, k)) return false;
    const bListNode* only = c0->firstChild;
    if (!only) return false;
    // Key of the last stroke of c0, which holds one or two. c1 has to be the very next stroke
    // written.
    const int ref =
        strokes(c0) == 1 ? static_cast<int16_t>(only->key) : static_cast<int16_t>(only->next->key);
    if (k != ref + 1) return false;
    MergeChar(rec.tree, c0, c1);
    return true;
}

bool rule_d(LineParam& rec, bListNode* c0, bListNode* c1, bListNode* c2, int S) {
    if (!c2 || (kOrderTests && c1->left > c2->left)) return false;
    const int k = key(c1);
    if (k < 0 || !small(c1, S)) return false;
    if (c0) {
        // c1 goes to c2 only when c2 is strictly nearer than c0, or when c0 lies wholly to the
        // right of c1.
        const bool nearer = c2->left - c1->right < c1->left - c0->right;
        if (!(nearer || (kOrderTests && c1->right < c0->left))) return false;
    }
    // The three strokes are taken by writing order, not from the nodes: k is c1, while k + 1 and k
    // + 2 are simply the next two written. The position tests below tie them together, with s2 the
    // upright one and s1 reaching further right.
    const StrokeShape s0 = stroke_shape(rec, k), s1 = stroke_shape(rec, k + 1), s2 = stroke_shape(rec, k + 2);
    if (!s0.ok || !s1.ok || !s2.ok) return false;
    if (!stroke_small(s1, S)) return false;
    if (!(15 * s2.W() < 10 * s2.H())) return false;
    if (!(s2.maxX < s1.maxX && s2.minX < s1.minX && s2.minY < s1.minY)) return false;
    // Both small strokes must end before the last third of s2: with maxY 60 and H 60, below 40.
    const int third = s2.maxY - s2.H() / 3;
    if (!(s1.maxY < third && s0.maxY < third && s2.minY < s0.minY)) return false;
    if (!(4 * (s2.minX - c1->right) < S)) return false;
    MergeChar(rec.tree, c2, c1);
    return true;
}

bool rule_e(LineParam& rec, bListNode* c0, bListNode* c1, bListNode* c2, bListNode* c3) {
    if (!c2 || !c3) return false;
    const int k1 = key(c1), k2 = key(c2), k3 = key(c3);
    if (k1 < 0 || k2 < 0 || k3 < 0) return false;
    if (kOrderTests && !(c1->left <= c2->left && c2->left <= c3->left)) return false;
    // Left, middle and right need keys such as 4, 3 and 5: the middle is written first, then the
    // left, then the right.
    if (k1 != k2 + 1 || k3 != k1 + 1) return false;
    const int H2 = h(c2) + 1, q = H2 / 4;
    if (!(15 * (w(c2) + 1) < 10 * H2)) return false;
    // Each side stroke must start lower than the middle one by more than a quarter of its height,
    // and may end below it by less than a quarter.
    for (const bListNode* x : {c1, c3})
        if (!(x->top < c2->top - q && x->bottom > c2->bottom - q)) return false;
    if (!(2 * (c2->left - c1->right) < H2 && 2 * (c3->left - c2->right) < H2)) return false;
    if (c0 && !(c2->left - c1->right < c1->left - c0->right || (kOrderTests && c1->right < c0->left)))
        return false;
    // The right stroke must be nearer to the middle one than to the character after it.
    if (c3->next && !(c3->left - c2->right < c3->next->left - c3->right)) return false;
    const StrokeShape a = stroke_shape(rec, k1), b = stroke_shape(rec, k3);
    if (!a.ok || !b.ok) return false;
    // Both side strokes run the same way in y; the left one must not drift right, nor the right
    // one left.
    if (!(a.ey > a.sy && a.ex <= a.sx && b.ey > b.sy && b.ex >= b.sx)) return false;
    if (!nearly_straight(rec, k1) || !nearly_straight(rec, k3)) return false;
    absorb_next(rec, c1, 2);
    return true;
}

bool rule_f(LineParam& rec, bListNode* c0, bListNode* c1, bListNode* c2) {
    if (!c2 || (kOrderTests && c2->left < c1->left)) return false;
    if (strokes(c1) != 1 || strokes(c2) <= 1) return false;
    if (c0) {
        const bool nearer = c1->left - c0->right <= c2->left - c1->right;
        if (kOrderTests ? (nearer && c0->left <= c1->right) : nearer) return false;
    }
    const TreeRect u = unite(c1, c2);
    if (!(10 * (c2->left - c1->right) < height(u) && 3 * (w(c1) + 1) <= h(c1))) return false;
    const int k = key(c1);
    int16_t e1[4], es[4], et[4];
    const bListNode* s = c2->firstChild;
    // s and t are the first two strokes of c2; the strokes(c2) <= 1 test above guarantees that t
    // exists.
    const bListNode* t = s->next;
    if (!nearly_straight(rec, k) || !GetStrokeMyStartEnd(rec, k, e1) || !(e1[1] > e1[3])) return false;
    if (!GetStrokeMyStartEnd(rec, static_cast<int16_t>(s->key), es) ||
        !GetStrokeMyStartEnd(rec, static_cast<int16_t>(t->key), et))
        return false;
    if (!(es[3] < es[1] && es[2] > es[0])) return false;
    // The second stroke starts between the first one's start and end in height, and to the left of
    // where the first one ends.
    if (!(et[3] < et[1] && et[1] < es[1] && et[0] < es[2] && es[3] < et[1])) return false;
    auto common = [](const bListNode* a, const bListNode* b) {
        return std::min(a->top, b->top) - std::max(a->bottom, b->bottom);
    };
    // More than 70% of t's height must be shared with s. The next test asks for over 80% of the
    // lower of c1 and s.
    if (!(7 * (h(t) + 1) < 10 * common(s, t))) return false;
    if (!(8 * (std::min(h(c1), h(s)) + 1) < 10 * common(c1, s) && s->top + s->bottom < 2 * c1->top &&
          6 * (h(s) + 1) < 10 * (h(c1) + 1) && 10 * (w(s) + 1) < 18 * (h(s) + 1)))
        return false;
    // Left to the end because it walks the stroke's points, while the tests before it compare only
    // boxes and end points.
    if (!isS028(rec, static_cast<int16_t>(s->key))) return false;
    MergeChar(rec.tree, c2, c1);
    return true;
}

}  // namespace

// Follows the stroke through a 3 by 3 grid of its box, cells numbered row by row, and wants 0, 1,
// 2, 5, 8: along the first row, then down the last column. Points that stay in a cell are skipped,
// and jumping a cell, as in 0, 1, 5, fails. Cell 0 is assumed at the start, so a stroke that
// begins in cell 1 can pass too. Points after cell 8 are not looked at.
bool isS028(const LineParam& rec, int s) {
    const StrokeShape b = stroke_shape(rec, s);
    if (!b.ok) return false;
    static const int kSequence[] = {1, 2, 5, 8};
    int cell = 0, next = 0;
    const int from = s == 0 ? 0 : rec.strokeEnd[s - 1];
    const int last = rec.strokeEnd[s] - 2;
    for (int i = from; i <= last; ++i) {
        const point_type q = rec.points[i];
        const int col = q.x < b.minX + b.W() / 3 ? 0 : q.x < b.minX + 2 * b.W() / 3 ? 1 : 2;
        const int row = q.y < b.minY + b.H() / 3 ? 0 : q.y < b.minY + 2 * b.H() / 3 ? 1 : 2;
        const int c = 3 * row + col;
        if (c == cell) continue;
        if (c != kSequence[next]) return false;
        cell = c;
        if (++next == 4) return true;
    }
    return false;
}

int MergeBlockBySpecailCase1(LineParam& rec) {
    if (line_is_vertical(rec)) return 0;
    const int S = AvgMaxCharHeight(rec.line);
    int changed = 0;
    for (bListNode* c = rec.line->firstChild; c;) {
        if (six_strokes(rec, c, S, true)) {
            absorb_next(rec, c, 5);
            changed = 1;
        }
        c = c->next;
    }
    return changed;
}

int MergeBlockBySpecailCase(LineParam& rec) {
    if (line_is_vertical(rec)) return 0;
    const int S = AvgMaxCharHeight(rec.line);
    int changed = 0;
    for (bListNode* c1 = rec.line->firstChild; c1;) {
        // The neighbours are taken before any rule runs, so c2 remains a valid place to go on
        // after c1 has been absorbed by rule_c, rule_d or rule_f. rule_e and the six-stroke case
        // keep c1 and step on from it.
        bListNode* c0 = c1->prev;
        bListNode* c2 = c1->next;
        bListNode* c3 = c2 ? c2->next : nullptr;
        if (six_strokes(rec, c1, S, false)) {
            absorb_next(rec, c1, 5);
            changed = 1;
            c1 = c1->next;
            continue;
        }
        bool merged = false;
        bListNode* go = rule_b(rec, c0, c1, c2, c3, S, &merged);
        if (merged) {
            changed = 1;
            c1 = go;
            continue;
        }
        if (rule_c(rec, c0, c1, c2)) {
            changed = 1;
            c1 = c2;
            continue;
        }
        if (rule_d(rec, c0, c1, c2, S)) {
            changed = 1;
            c1 = c2;
            continue;
        }
        if (rule_e(rec, c0, c1, c2, c3)) {
            changed = 1;
            c1 = c1->next;
            continue;
        }
        if (rule_f(rec, c0, c1, c2)) {
            changed = 1;
            c1 = c2;
            continue;
        }
        c1 = c2;
    }
    return changed;
}

int MergeBlockBySmallStroke(LineParam& rec) {
    if (line_is_vertical(rec)) return 0;
    const int S = AvgMaxCharHeight(rec.line);
    int a = S;
    // On a line at least 3S wide the size is measured again from heights and widths, and the
    // limits below use that value.
    if (rec.line->right - rec.line->left >= 3 * S)
        a = std::max(AvgMaxCharHeight1(rec.line), AvgMaxCharWidth1(rec.line));
    int changed = 0;
    for (bListNode* c = rec.line->firstChild; c;) {
        bListNode* p = c->prev;
        bListNode* n = c->next;
        bListNode* m = n ? n->next : nullptr;
        const int k = key(c);
        // c is gone after into_prev, so the walk goes on at n. In take_next c absorbs n, and the
        // walk skips to m without testing the joined character again.
        auto into_prev = [&] {
            MergeChar(rec.tree, p, c);
            changed = 1;
            c = n;
        };
        auto take_next = [&] {
            MergeChar(rec.tree, c, n);
            changed = 1;
            c = m;
        };
        const StrokeShape s = stroke_shape(rec, k);
        // Rule 1: a small falling stroke is a dot of the neighbour it touches or nearly touches, not a
        // character of its own; written after the next one's strokes began, or level with its lower half, it
        // goes there.
        if (k >= 0 && s.ok && small(c, a) && s.left(s.sx, 3) && s.top(s.sy, 3) && s.right(s.ex, 2) &&
            s.bottom(s.ey, 2) && nearly_straight(rec, k)) {
            // 32767 stands for a missing neighbour, or one out of left order, so it reads as far
            // away in the tests below.
            const int o = (!p || (kOrderTests && c->left < p->left)) ? 32767 : c->left - p->right;
            const int t = (!n || (kOrderTests && n->left < c->left)) ? 32767 : n->left - c->right;
            const int nf = first_key(n);
            // Holds when c->top is at or above the mean of n's top and bottom: for 80 and 20, from
            // 50 upwards.
            const bool lowerHalf = n && 2 * c->top >= n->top + n->bottom;
            if (o <= 0 && t > 0) {
                into_prev();
                continue;
            }
            if (t <= 0 && o > 0) {
                // A gap of 20 or less on the other side leaves the case open, and the stroke
                // passes on to the later rules.
                if (o > 20 && (k >= nf || lowerHalf)) {
                    take_next();
                    continue;
                }
            } else if (o <= 0 && t <= 0) {
                // Touching both sides, the stroke goes to the next character if that was begun
                // earlier. Otherwise it goes to the previous one, unless the next was begun right
                // after it and has its middle below the stroke's top; then later rules decide.
                if (nf < k) {
                    take_next();
                    continue;
                }
                if (!(k + 1 == nf && n->top + n->bottom < 2 * c->top)) {
                    into_prev();
                    continue;
                }
            } else if (o > 0 && t > 0) {
                // Touching neither side, it joins only when one gap is at most 10 and the other
                // above 20; gaps of 8 and 15 decide nothing here.
                if (p && o <= 10 && t > 20) {
                    into_prev();
                    continue;
                }
                if (n && t <= 10 && o > 20 && (k >= nf || lowerHalf)) {
                    take_next();
                    continue;
                }
            }
        }
        // Rule 2: a tiny rightward stroke touching a neighbour is its tick when written just after it, or
        // amid the next one's strokes.
        if (k >= 0 && s.ok && 5 * (std::max(w(c), h(c)) + 1) < a && s.sx < s.ex) {
            if (p && p->right >= c->left && (!kOrderTests || c->left >= p->left) &&
                (!n || c->right < n->left) && k == last_key(p) + 1) {
                into_prev();
                continue;
            }
            if (n && c->right >= n->left && (!kOrderTests || n->left >= c->left) &&
                (!p || p->right < c->left)) {
                const int nf = first_key(n), nl = last_key(n);
                // For a next character with first key 3 and last key 6, k of 4, 5 or 7 qualifies.
                if ((nf < k && k < nl) || k == nl + 1) {
                    take_next();
                    continue;
                }
            }
        }
        // Rule 3: a small or upright stroke close before a character written earlier is a late stroke of it.
        if (k >= 0 && n && 3 * (n->left - c->right) < a && (!kOrderTests || n->left >= c->left) &&
            (small(c, a) || (10 * (h(c) + 1) >= 15 * (w(c) + 1) && nearly_straight(rec, k))) &&
            first_key(n) < k) {
            take_next();
            continue;
        }
        // Rule 4: a falling-left stroke and the falling-right one written next, overlapping it, are the two
        // legs of one character (人, 八).
        if (k >= 0 && s.ok && n && (!kOrderTests || n->left >= c->left) && s.right(s.sx, 4) &&
            s.top(s.sy, 4) && s.left(s.ex, 4) && s.bottom(s.ey, 4) && nearly_straight(rec, k) &&
            first_key(n) == k + 1) {
            // first_key(n) == k + 1 has just been checked, so this shape belongs to n. More than
            // two thirds of its height must be shared: for H 30, a common part of 21 passes (60 <
            // 63) and 20 does not.
            const StrokeShape o = stroke_shape(rec, k + 1);
            if (o.ok && o.minX < s.maxX && s.minY < o.minY &&
                2 * o.H() < 3 * (std::min(s.maxY, o.maxY) - std::max(s.minY, o.minY)) && o.left(o.sx, 3) &&
                o.top(o.sy, 3) && o.right(o.ex, 2) && o.bottom(o.ey, 2) && nearly_straight(rec, k + 1)) {
                take_next();
                continue;
            }
        }
        c = n;
    }
    return changed;
}

HWR_NAMESPACE_END
