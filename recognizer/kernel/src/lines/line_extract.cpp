// Line extraction: the page's stroke stream is cut into lines by distance in writing order, pieces of one
// line are joined by five kinds of merge, and lines that swallowed a character of the next line are split.
#include <algorithm>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "block_measures.h"

HWR_NAMESPACE_BEGIN
namespace {

using namespace measure;

// The measures of a line that the partner search asks for at every pair: its largest character side, the
// stroke range its ends give, its character count and last character. Each walks the line's characters,
// and the search meets each line once per other line, so while it runs they are kept per line; a join
// changes only the two lines joined, whose entries are dropped. Outside the search they are measured as
// asked.
struct LineSummary {
    int size = 0;
    bool ordered = false;
    int first = 0, last = 0;
    int chars = 0;
    const bListNode* tail = nullptr;
};

// Entries are keyed by the line's address, so an entry must be dropped before its line changes or
// goes back to the tree; otherwise a node reused at the same address would answer with the old
// line's measures.
class LineSummaries {
  public:
    const LineSummary& of(const bListNode* line) {
        auto [at, fresh] = known_.try_emplace(line);
        if (fresh) {
            LineSummary& s = at->second;
            s.size = GetMaxCharWH(line);
            int count = 0;
            s.ordered = GetLineStrokeRange(line, &s.first, &s.last, &count) != 0;
            s.chars = ChildCount(line);
            s.tail = LastChild(line);
        }
        // The reference stays valid while other lines are added, because an unordered_map does not
        // move its elements, but changed() on this line ends it.
        return at->second;
    }
    void changed(const bListNode* line) { known_.erase(line); }

  private:
    std::unordered_map<const bListNode*, LineSummary> known_;
};

// Null means measure directly. Merge_Colinear_Line_HW points it at its own table while it
// searches, and being thread_local it keeps pages handled on different threads from sharing
// measures.
thread_local LineSummaries* t_summaries = nullptr;

int size_of(const bListNode* line) {
    return t_summaries ? t_summaries->of(line).size : GetMaxCharWH(line);
}

// GetLineStrokeRange without the stroke count, which the merges here do not use.
bool stroke_range(const bListNode* line, int* first, int* last) {
    if (!t_summaries) {
        int count = 0;
        return GetLineStrokeRange(line, first, last, &count) != 0;
    }
    const LineSummary& s = t_summaries->of(line);
    // The outputs stay untouched here when the line's ends give no range, so callers must test the
    // result before reading them.
    if (!s.ordered) return false;
    *first = s.first;
    *last = s.last;
    return true;
}

int chars_of(const bListNode* line) {
    return t_summaries ? t_summaries->of(line).chars : ChildCount(line);
}

const bListNode* last_char(const bListNode* line) {
    return t_summaries ? t_summaries->of(line).tail : LastChild(line);
}

// Rows grow upward, so this counts the free rows between two boxes: 100..60 over 50..10 gives 60 -
// 50 - 1 = 9. Boxes that share rows give a negative result: 100..60 and 80..20 give 60 - 80 - 1 =
// -21.
int vgap(const bListNode* a, const bListNode* b) {
    return std::max(a->bottom, b->bottom) - std::min(a->top, b->top) - 1;
}

// Measures two lines lying side by side from the left line's last character to the right line's
// first. Each shared row takes four off the horizontal gap, so a gap of 20 with 30 shared rows
// gives 20 - 120 = -100. The overlap is handed back negated, which is why callers test ovl < 0 for
// lines that share rows. An empty line gives 32767, too far for any join by cost.
int GetNotXOverlapLineDist(const bListNode* a, const bListNode* b, int* gap, int* overlap) {
    const bListNode* left = b->left < a->right ? b : a;
    const bListNode* right = left == b ? a : b;
    const bListNode* P = last_char(left);
    const bListNode* Q = right->firstChild;
    if (!P || !Q) {
        *gap = 32767;
        *overlap = 32767;
        return 32767;
    }
    int ov = std::min(P->top, Q->top) - std::max(P->bottom, Q->bottom);
    // The end characters may be a comma or a dash that misses the other line's rows although the
    // lines are level. The search then goes inward to the nearest character more than half its
    // line's size, and keeps the end character if there is none.
    if (ov <= 0) {
        const int sl = size_of(left), sr = size_of(right);
        const bListNode* Pp = P;
        if (2 * (h(P) + 1) < sl)
            for (const bListNode* x = P->prev; x; x = x->prev)
                if (2 * (h(x) + 1) > sl) {
                    Pp = x;
                    break;
                }
        const bListNode* Qp = Q;
        if (2 * (h(Q) + 1) < sr)
            for (const bListNode* x = Q->next; x; x = x->next)
                if (2 * (h(x) + 1) > sr) {
                    Qp = x;
                    break;
                }
        const int reach = 2 * std::max(size_of(a), size_of(b));
        // If the left line's own last character stands as the reference, it alone is compared. If
        // a larger one further back was taken, that one and all before it are tried, as long as
        // they lie within reach.
        for (const bListNode* p = Pp; p; p = Pp == P ? nullptr : p->prev) {
            for (const bListNode* c = right->firstChild; c; c = c->next) {
                // Characters are taken in order from the left, so once one is out of reach the
                // later ones are too.
                if (c->left - p->right > reach) break;
                ov = std::max<int>(ov, std::min(p->top, c->top) - std::max(p->bottom, c->bottom));
                if (c == Qp) break;
            }
        }
    }
    *gap = Q->left - P->right;
    *overlap = -ov;
    return *gap - 4 * ov;
}

// Mean vertical gap of A's characters to B's; `flag` asks for the reverse measure too.
int GetXOverlapLineDist1(const bListNode* A, const bListNode* B, int a, bool* flag) {
    // Each character of A that shares columns with B adds its smallest vertical gap to any
    // character of B, and the result is the mean of these. Characters of A outside B's columns
    // count only in total, which helps decide whether the reverse measure is wanted.
    int sum = 0, compared = 0, smallN = 0, total = 0;
    for (const bListNode* n = A->firstChild; n; n = n->next) {
        ++total;
        if (xov(n, B) < 1) continue;
        int d = 32767;
        const bListNode* nearest = nullptr;
        const bListNode* lastScanned = nullptr;
        const bListNode* firstShare = nullptr;
        const bListNode* lastShare = nullptr;
        // The walk stops at the first character starting right of n, which relies on B's
        // characters being in order of their left edges. lastScanned is then the last one starting
        // no further right than n's right edge.
        for (const bListNode* m = B->firstChild; m && m->left <= n->right; m = m->next) {
            lastScanned = m;
            if (xov(n, m) < 1) continue;
            if (!firstShare) firstShare = m;
            lastShare = m;
            const int g = vgap(n, m);
            if (g < d) {
                d = g;
                nearest = m;
            }
        }
        // n lies within B's width but over a space between B's characters, so the characters on
        // either side of that space stand in for the ones it would have faced.
        if (!firstShare) {
            if (lastScanned) {
                d = std::min(d, vgap(n, lastScanned));
                nearest = lastScanned;
            }
            const bListNode* next = lastScanned ? lastScanned->next : B->firstChild;
            if (next && vgap(n, next) < d) {
                d = vgap(n, next);
                nearest = next;
            }
        }
        // A short character such as a dot or a dash gives a misleading gap to what lies straight
        // below or above it. With a = 80, a height under 50 on either side makes the search take
        // in characters outside the shared columns, up to 80 columns away, and keep the smallest
        // gap.
        const bool shortOne = 16 * (h(n) + 1) < 10 * a || (nearest && 16 * (h(nearest) + 1) < 10 * a);
        if (d > 0 && shortOne && firstShare) {
            for (const bListNode* m = B->firstChild; m; m = m->next) {
                const bool outside = m->right < firstShare->left || m->left > lastShare->right;
                const int hd = std::max(n->left - m->right, m->left - n->right);
                if (outside && hd <= a) d = std::min(d, vgap(n, m));
            }
        }
        if (2 * (h(n) + 1) < a || (nearest && 2 * (h(nearest) + 1) < a)) ++smallN;
        sum += d;
        ++compared;
    }
    // Lines that share columns while none of A's characters does cannot be measured: they stay apart.
    if (compared == 0) {
        *flag = false;
        return 32767;
    }
    // The reverse measure is asked for only when part of A lies outside B's columns, the lines do
    // not already overlap, and at least half of the compared pairs involve a character under half
    // of a in height.
    const int mean = sum / compared;
    *flag = compared < total && mean > 0 && 2 * smallN >= compared;
    return mean;
}

// The narrow line is measured against the wide one, since more of its characters are likely to
// find a partner there. The lines share columns, so gap is 0 and overlap carries the mean itself,
// negative when the rows overlap, the same sign as in GetNotXOverlapLineDist.
int GetXOverlapLineDist(const bListNode* a, const bListNode* b, int* gap, int* overlap) {
    const int s = std::max(size_of(a), size_of(b));
    const bListNode* narrow = (a->right - a->left) <= (b->right - b->left) ? a : b;
    const bListNode* wide = narrow == a ? b : a;
    bool flag = false;
    int mean = GetXOverlapLineDist1(narrow, wide, s, &flag);
    if (flag) {
        bool again = false;
        // A reverse measure that finds nothing to compare returns 32767, so taking the minimum
        // leaves the first mean in place.
        mean = std::min(mean, GetXOverlapLineDist1(wide, narrow, s, &again));
    }
    *gap = 0;
    *overlap = mean;
    return mean;
}

// Keeps up to three cheapest partners, cheapest first. Costs 5, 9 and 7 are held as 5, 7, 9, and a
// further 6 makes them 5, 6, 7. Equal costs keep the order in which they were offered, so line[0]
// is the earliest line in the group with the lowest cost.
struct Partners {
    bListNode* line[3] = {};
    int cost[3] = {};
    int n = 0;
    void offer(bListNode* l, int c) {
        int at = n;
        while (at > 0 && cost[at - 1] > c)
            --at;
        if (at >= 3) return;
        for (int i = std::min(n, 2); i > at; --i) {
            line[i] = line[i - 1];
            cost[i] = cost[i - 1];
        }
        line[at] = l;
        cost[at] = c;
        n = std::min(n + 1, 3);
    }
};

// Whether `marks` holds only dots and bars standing over the upper half of `line`'s letters, within its
// width and half a letter to either side (slanted writing puts a last i's dot past its stem): the i's
// dots and t's bars a writer adds once the word is written. Where they were written does not matter;
// the pen may come back to them from anywhere in the word, after other marks.
bool marks_over(const bListNode* marks, const bListNode* line) {
    const int size = size_of(line);
    if (!marks->firstChild || marks == line) return false;
    for (const bListNode* c = marks->firstChild; c; c = c->next) {
        // For a size of 80, a mark may be at most 20 high and 40 wide. One character failing
        // either test rejects the whole line as marks.
        const bool small = 4 * (h(c) + 1) <= size && 2 * (w(c) + 1) <= size;
        const bool over = c->left >= line->left - size / 2 && c->right <= line->right + size / 2 &&
                          c->top + c->bottom > line->top + line->bottom;
        if (!small || !over) return false;
    }
    return true;
}

// Decides for merge mode 5 whether two lines sharing columns could have been written as one. Lines
// written one after the other must follow directly and near each other; lines whose strokes
// interleave are refused only when the join is illegal, they do not overlap, and neither is a
// small part written inside the other.
bool stroke_order_ok(PageParam* page, bListNode* group, bListNode* q, bListNode* n, int K) {
    if (kEnglishBuild && (marks_over(q, n) || marks_over(n, q)))
        return isLegalMergeLine(&page->tree, q, n) == 1;
    int fq, lq, fn, ln;
    if (!stroke_range(q, &fq, &lq) || !stroke_range(n, &fn, &ln)) return false;
    bList* tree = &page->tree;
    int gap, ovl;
    const int dist = GetLineDist(q, n, &gap, &ovl);
    const bool legal = isLegalMergeLine(tree, q, n) == 1;
    const int Lq = h(q) + 1, Ln = h(n) + 1;
    // The stroke ranges are disjoint when the earlier end comes before the later start: 3..7 and
    // 8..12 give 7 < 8. Only directly consecutive ranges pass, and strokes 7 and 8 are then
    // compared for nearness.
    if (std::min(lq, ln) < std::max(fq, fn)) {
        int lastOfEarlier, firstOfLater;
        if (fn == lq + 1) {
            lastOfEarlier = lq;
            firstOfLater = fn;
        } else if (fq == ln + 1) {
            lastOfEarlier = ln;
            firstOfLater = fq;
        } else {
            return false;
        }
        TreeRect r1, r2;
        if (!GetStrokeMyRect(page->strokeRect, page->strokeCount, page->maxY, lastOfEarlier, &r1) ||
            !GetStrokeMyRect(page->strokeRect, page->strokeCount, page->maxY, firstOfLater, &r2))
            return false;
        // The stroke rectangles come from the page's own list while the lines of a vertical group
        // are held rotated, so both rectangles are turned before their columns are compared.
        if (hwr::is_vertical_group(group)) {
            deRotationRECT(&r1, 3, page->maxX, page->maxY);
            deRotationRECT(&r2, 3, page->maxX, page->maxY);
        }
        if (std::max(r1.left, r2.left) - std::min(r1.right, r2.right) >= 4 * K) return false;
        if (!legal && dist >= 0) return false;
        return true;
    }
    // Both lines have several characters and their strokes interleave, yet the join would be too
    // tall. It passes only when the taller line is more than twice the other's height and its
    // stroke range encloses the other's at both ends.
    if (!legal && dist >= 0 && chars_of(q) >= 2 && chars_of(n) >= 2)
        return (fn < fq && lq < ln && Ln > 2 * Lq) || (fq < fn && ln < lq && Lq > 2 * Ln);
    return true;
}

// Tests whether q may join n under one merge mode and sets the cost by which
// Merge_Colinear_Line_HW ranks partners. The cost counts only when the result is true, as some
// modes write it before their last test. Modes 4 and 6 are one-sided: q is the small line and n
// the large one.
bool partner_test(PageParam* page, bListNode* group, bListNode* q, bListNode* n, int mode, int K, int* cost) {
    const int Lq = h(q) + 1, Ln = h(n) + 1;
    const int xo = xov(q, n), vo = vov(q, n);
    // The overlaps are negative when the lines are apart, so negating them gives the horizontal
    // and vertical gaps.
    const int gx = -xo, gv = -vo;
    int gap = 0, ovl = 0;
    switch (mode) {
        case 1:
            // Side by side and level: with heights 60 and 80 the gap must be under 120 and more
            // than 30 rows must be shared.
            if (!(gx >= 0 && 10 * gx < 15 * std::max(Lq, Ln) && 2 * vo > std::min(Lq, Ln))) return false;
            *cost = GetLineDist(q, n, &gap, &ovl);
            return ovl < 0;
        case 3: {
            // A wider gap, up to two and a half heights, and a single shared row are enough here,
            // because the stroke order must also show that the line further right was finished
            // later.
            if (!(gx >= 0 && 10 * gx < 25 * std::max(Lq, Ln) && vo >= 1)) return false;
            int fq, lq, fn, ln;
            if (!stroke_range(q, &fq, &lq) || !stroke_range(n, &fn, &ln)) return false;
            const bool later = (q->left < n->left && lq < ln) || (n->left < q->left && ln < lq);
            if (!later) return false;
            *cost = GetLineDist(q, n, &gap, &ovl);
            return true;
        }
        case 4:
            // A small q at the edge of a line more than twice its height: rows may overlap or be
            // apart by less than a fifth of n's height, and the measured distance must also stay
            // under a fifth of n's character size.
            if (!(xo >= 1 && Ln > 5 * std::abs(vo) && Ln > 2 * Lq && isLegalMergeLine(&page->tree, q, n)))
                return false;
            *cost = GetLineDist(q, n, &gap, &ovl);
            return 5 * *cost < size_of(n);
        case 5:
            if (xo < 1 || (vo <= 0 && gv >= K)) return false;
            if (!stroke_order_ok(page, group, q, n, K)) return false;
            *cost = GetLineDist(q, n, &gap, &ovl);
            return true;
        case 6:
            // q lies mostly inside n, with over two thirds of its width and height shared and n
            // more than twice as wide. GetLineDist2 confirms that their characters really stand
            // side by side; the fixed cost makes all such partners equal, so the first in the
            // group is taken.
            if (!(3 * xo > 2 * (w(q) + 1) && 3 * vo > 2 * Lq && w(n) + 1 > 2 * (w(q) + 1) &&
                  GetLineDist2(q, n) == -1))
                return false;
            *cost = -1;
            return true;
        case 7:
            // No limit on the horizontal gap: what joins the lines is that the characters compared
            // by GetLineDist share rows.
            if (!(gx >= 0 && vo >= 1)) return false;
            *cost = GetLineDist(q, n, &gap, &ovl);
            return ovl < 0;
        default:
            return false;
    }
}

// Moves the characters of `from` into `to` and brings the bounds of `to` up to date. `from` goes
// back to the tree, so a caller walking the lines must have read its next pointer beforehand.
void join_into(bList* tree, bListNode* from, bListNode* to) {
    InsertLine(tree, from, to);
    ProjectLine(tree, to, 1);
    UpdateLineRange(to, true);
    ReturnLine(tree, from);
}

// One way to cut a character: `up` bounds the strokes through `stroke`, `down` bounds the rest,
// and gap is the number of free rows between them.
struct SplitCandidate {
    int gap;
    int stroke;
    TreeRect up, down;
};

TreeRect strokes_rect(const bListNode* c, int from, int to) {
    // Starts inside out, so that the first stroke taken sets all four sides.
    TreeRect r{32767, -32768, -32768, 32767};
    int i = 0;
    for (const bListNode* s = c->firstChild; s; s = s->next, ++i)
        if (i >= from && i <= to) {
            r.left = std::min(r.left, s->left);
            r.top = std::max(r.top, s->top);
            r.right = std::max(r.right, s->right);
            r.bottom = std::min(r.bottom, s->bottom);
        }
    return r;
}

// Tries a cut after each stroke but the last and keeps the three with the widest gaps, widest
// first, so `out` needs room for three. A character of one stroke has no cut and gives 0. With
// flag 0 the upper strokes must lie wholly above the lower ones.
int GetCharSpiltRect(const bListNode* c, int a, SplitCandidate* out, int flag) {
    const int k = ChildCount(c) - 1;
    int n = 0;
    for (int i = 0; i < k; ++i) {
        const TreeRect U = strokes_rect(c, 0, i), D = strokes_rect(c, i + 1, k);
        if (flag == 0 && !(U.bottom > D.top)) continue;
        auto shares_half = [](const bListNode* x, TreeRect r) {
            return 2 * vov(x->rect(), r) > std::min(h(x) + 1, r.top - r.bottom + 1);
        };
        auto near = [a](const bListNode* x, TreeRect r) {
            return std::max(x->left - r.right, r.left - x->right) <= 2 * a;
        };
        bool rejected = false;
        // A nearby earlier character level with the lower part, or a later one level with the
        // upper part, contradicts an upper line written before a lower one, so the cut is dropped.
        // Characters of one and a half times a or taller are not consulted, since they may span
        // both lines themselves.
        for (const bListNode* x = c->prev; x && !rejected; x = x->prev)
            if (near(x, D) && 10 * (h(x) + 1) < 15 * a && shares_half(x, D)) rejected = true;
        for (const bListNode* x = c->next; x && !rejected; x = x->next)
            if (near(x, U) && 10 * (h(x) + 1) < 15 * a && 2 * (w(x) + 1) > a && 2 * (h(x) + 1) > a &&
                shares_half(x, U))
                rejected = true;
        if (rejected) continue;
        const bListNode* si = GetChildNodeByIndex(c, i);
        const SplitCandidate cand{U.bottom - D.top - 1, static_cast<int16_t>(si->key), U, D};
        int at = n;
        while (at > 0 && out[at - 1].gap < cand.gap)
            --at;
        if (at >= 3) continue;
        for (int j = std::min(n, 2); j > at; --j)
            out[j] = out[j - 1];
        out[at] = cand;
        n = std::min(n + 1, 3);
    }
    return n;
}

// The stroke index of character c's best split (the strokes up to it above, the rest below), or -1 when no
// split is accepted; `out` receives the split candidates, at most 3.
int GetSplitStrokeIndex(const bListNode* c, int a, int flag, SplitCandidate* out) {
    return GetCharSpiltRect(c, a, out, flag) == 0 ? -1 : out[0].stroke;
}

bool tall(const bListNode* x, int c) {
    return 2 * (h(x) + 1) > c;
}

// Judges a cut made by SplitLine: np holds the strokes up to the cut and p the rest. Every test
// must pass, since a refusal makes the caller join the two lines again.
bool keep_split(bList* tree, bListNode* np, bListNode* p, int c) {
    (void)tree;
    if (!(2 * (w(p) + 1) >= w(np) + 1)) return false;
    if (!(2 * (w(np) + 1) >= c || 2 * (h(np) + 1) >= c)) return false;
    int gap, ovl;
    if (!(10 * (w(np) + 1) >= 18 * c || 2 * (h(np) + 1) >= c || 5 * GetLineDist(np, p, &gap, &ovl) >= c))
        return false;
    const bListNode* f = p->firstChild;
    const bListNode* lastNp = LastChild(np);
    if (!f || !lastNp) return false;
    // The last character of np may itself be the piece cut off the tall one, so the one before it
    // is checked as well: sharing half its rows or more with p's first character means both still
    // stand on one line.
    if (const bListNode* s = lastNp->prev)
        if (!(2 * (std::min(s->top, f->top) - std::max(s->bottom, f->bottom)) < std::min(h(s), h(f)) + 1))
            return false;
    // Looks at the characters around the cut, up to 3c apart. If two tall ones, one from each
    // side, share a quarter of the smaller height, the cut went through a single line.
    for (const bListNode* r = lastNp; r && f->left - r->right <= 3 * c; r = r->prev) {
        if (!tall(r, c)) continue;
        for (const bListNode* t = f; t && t->left - r->right <= 3 * c; t = t->next)
            if (tall(t, c) &&
                4 * (std::min(r->top, t->top) - std::max(r->bottom, t->bottom)) >= std::min(h(r), h(t)) + 1)
                return false;
    }
    const int sp = size_of(p);
    // The lower line must start back under the upper one: a character over half of p's size has to
    // begin at or before np's right edge. Without one, p merely carries on to the right.
    for (const bListNode* x = p->firstChild; x && x->left <= np->right; x = x->next)
        if (2 * (h(x) + 1) > sp) return true;
    return false;
}

}  // namespace

// The smaller the result, the closer the lines; negative means they overlap in rows. Which measure
// applies depends on whether the lines share any columns, and both need the characters in order
// from left to right.
int GetLineDist(const bListNode* a, const bListNode* b, int* gap, int* overlap) {
    if (xov(a, b) <= 0) return GetNotXOverlapLineDist(a, b, gap, overlap);
    return GetXOverlapLineDist(a, b, gap, overlap);
}

// Returns -1 when the narrow line's characters stand level with near ones of the wide line, and 0
// otherwise. Characters of one and a half line sizes or taller are left out on both sides, and a
// narrow line five sizes wide or more is never taken as a fragment.
int GetLineDist2(const bListNode* a, const bListNode* b) {
    const bListNode* wide = (a->right - a->left) > (b->right - b->left) ? a : b;
    const bListNode* narrow = wide == a ? b : a;
    const int s = size_of(wide);
    if (narrow->right - narrow->left >= 5 * s) return 0;
    int counted = 0, matches = 0;
    for (const bListNode* n = narrow->firstChild; n; n = n->next) {
        if (!(2 * h(n) < 3 * s)) continue;
        ++counted;
        for (const bListNode* m = wide->firstChild; m; m = m->next)
            if (m->left - n->right <= 3 * s && n->left - m->right <= 3 * s && 2 * h(m) < 3 * s &&
                std::min(h(m), h(n)) + 1 < 2 * (std::min(m->top, n->top) - std::max(m->bottom, n->bottom))) {
                ++matches;
                break;
            }
    }
    // A third of the counted characters must match: of 7, 3 are enough (9 >= 7) and 2 are not (6 <
    // 7). With none counted the answer is 0.
    return counted > 0 && 3 * matches >= counted ? -1 : 0;
}

// Returns 1 when the lines may be joined: they share no columns, or no run of joined boxes in the
// shared columns reaches twice the larger character size. With sizes 40 and 50 the limit is 100,
// so a run covering rows 120 down to 21 is exactly 100 high and forbids the join.
int isLegalMergeLine(bList*, const bListNode* a, const bListNode* b) {
    if (xov(a, b) <= 0) return 1;
    const int x0 = std::max(a->left, b->left), x1 = std::min(a->right, b->right);
    std::vector<TreeRect> boxes;
    for (const bListNode* line : {a, b})
        for (const bListNode* c = line->firstChild; c && c->left <= x1; c = c->next)
            if ((c->left >= x0 && c->left <= x1) || (c->right >= x0 && c->right <= x1))
                boxes.push_back(c->rect());
    // Boxes sharing a column are joined until none do: the joined boxes are the runs of columns the boxes
    // cover together, whatever the order of joining, so one sweep in order of left edges finds them (joining
    // pair by pair from the start again grows with the cube of the boxes, and dense ink has thousands).
    // A box without columns (right before left) shares none and stays as it is.
    const int limit = 2 * std::max(size_of(a), size_of(b));
    for (const TreeRect& r : boxes)
        if (r.right < r.left && r.top - r.bottom + 1 >= limit) return 0;
    std::erase_if(boxes, [](const TreeRect& r) { return r.right < r.left; });
    std::sort(boxes.begin(), boxes.end(),
              [](const TreeRect& l, const TreeRect& r) { return l.left < r.left; });
    // Boxes at columns 0-10, 8-20 and 25-30 make two runs, 0-20 and 25-30. Sorting by left edge
    // guarantees that once a box starts beyond the run, no later box can reach back into it.
    for (size_t i = 0; i < boxes.size();) {
        TreeRect u = boxes[i];
        for (++i; i < boxes.size() && boxes[i].left <= u.right; ++i) {
            u.right = std::max(u.right, boxes[i].right);
            u.top = std::max(u.top, boxes[i].top);
            u.bottom = std::min(u.bottom, boxes[i].bottom);
        }
        if (u.top - u.bottom + 1 >= limit) return 0;
    }
    return 1;
}

// Empties the group's first line, which holds all its characters in writing order, into new lines,
// starting another whenever the pen jumps further than T. Returns 0 when there is nothing to cut
// or no line can be had.
int Initial_Line(PageParam* page, bListNode* group) {
    bList* tree = &page->tree;
    bListNode* start = group->firstChild;
    if (!start || !start->firstChild) return 0;
    const EngineState& st = *state_of(page->handle);
    // The scale K is the largest character side, with a floor that keeps a page of tiny marks from
    // breaking into many lines: 100 for a resWidth under 2000, and for 3000 a twentieth of it,
    // 150.
    const int K = std::max(size_of(start), st.resWidth < 2000 ? 100 : static_cast<int>(st.resWidth / 20));
    // The merges and SpiltErrorMergeLine read K back from the low 16 bits of the key, so those
    // bits must be clear before this.
    group->key |= static_cast<uint32_t>(K & 0xFFFF);
    const int T = (page->mode & 0x80000) ? 32752 : K * 3 / 2;
    bListNode* line = nullptr;
    bListNode* r = nullptr;
    // The larger of the horizontal and vertical gaps: a row overlap of 20 and a column overlap of
    // -30 give -min(20, -30) = 30. Characters overlapping both ways give a negative distance and
    // stay together.
    auto distance = [](const bListNode* p, const bListNode* c) { return -std::min(vov(p, c), xov(p, c)); };
    auto close = [&](bListNode* l) {
        ProjectLine(tree, l, 1);
        UpdateLineRange(l, true);
    };
    // The line being filled only grows at its end: its last character and bounds are kept as it grows.
    bListNode* p = nullptr;
    TreeRect bounds = EmptyBounds();
    // The loop ends because each character appended to a line leaves start.
    while (bListNode* c = start->firstChild) {
        int e = p ? distance(p, c) : 32767;
        // r is the character at the line's right edge. After the pen goes back to dot an i, the
        // next letter is far from the dot but near r, so the line goes on.
        if (line && r) e = std::min(e, distance(r, c));
        if (!line || e > T) {
            if (line) close(line);
            bListNode* fresh =
                RequestLine(tree, group, line ? line : start, (line ? line : start)->next, c->rect());
            if (!fresh) return 0;
            line = fresh;
            r = nullptr;
            p = nullptr;
            bounds = EmptyBounds();
        }
        AppendCharacter(c, line, p, &bounds);
        p = c;
        // This must come after the append, which widens the line: c becomes the right-edge
        // character only if the line now ends where c does.
        if (line->right == c->right) r = c;
    }
    if (line) close(line);
    ReturnLine(tree, start);
    H_SortLine(tree, group);
    return 1;
}

// Joins each line to its cheapest partner under one mode and repeats until a pass joins nothing,
// since a grown line may reach partners it missed before. Every join removes a line, so the passes
// come to an end. Returns 1 if anything was joined.
int Merge_Colinear_Line_HW(PageParam* page, bListNode* group, int mode) {
    bList* tree = &page->tree;
    const int K = tree->firstGroup ? static_cast<int>(tree->firstGroup->key & 0xFFFF) : 0;
    int any = 0;
    LineSummaries summaries;
    // The table is a local of this call, so the earlier pointer must be put back before returning;
    // an exit added between here and the end would leave t_summaries dangling.
    LineSummaries* const outer = t_summaries;
    t_summaries = &summaries;
    for (bool merged = true; merged;) {
        merged = false;
        for (bListNode* q = group->firstChild; q;) {
            bListNode* next = q->next;
            int f, l;
            if ((mode == 4 && chars_of(q) > 3) || ((mode == 3 || mode == 5) && !stroke_range(q, &f, &l))) {
                q = next;
                continue;
            }
            Partners partners;
            for (bListNode* n = group->firstChild; n; n = n->next) {
                if (n == q) continue;
                int cost = 0;
                if (partner_test(page, group, q, n, mode, K, &cost)) partners.offer(n, cost);
            }
            if (partners.n > 0) {
                // Both entries go before the join: q is handed back to the tree and its partner
                // grows. The sort after the pass only reorders lines, so the other entries remain
                // good.
                summaries.changed(q);
                summaries.changed(partners.line[0]);
                join_into(tree, q, partners.line[0]);
                merged = true;
                any = 1;
            }
            // A join removes q and never its partner, so the saved next line is still in the group
            // even when it was the one q joined.
            q = next;
        }
        if (merged) H_SortLine(tree, group);
    }
    t_summaries = outer;
    return any;
}

// Moves the strokes numbered up to k into a new line placed just before this one. Returns 1 when
// both lines hold characters; on 0 no new line remains and all strokes are in the old one.
int SplitLine(bList* tree, bListNode* line, int k) {
    bListNode* fresh = RequestLine(tree, line->parent, line->prev, line, line->rect());
    if (!fresh) return 0;
    bool done = false;
    for (bListNode* c = line->firstChild; c && !done;) {
        bListNode* nextChar = c->next;
        for (bListNode* s = c->firstChild; s && !done;) {
            bListNode* nextStroke = s->next;
            if (static_cast<int16_t>(s->key) <= k) {
                bListNode* nc = RequestCharacter(tree, fresh, LastChild(fresh), nullptr, s->rect());
                if (!nc) {
                    done = true;
                    break;
                }
                ChangeCharacter(tree, c, s, nc);
                // The walk ends once stroke k is moved, so characters further along the line stay
                // whole even if they hold lower-numbered strokes.
                if (static_cast<int16_t>(s->key) == k) done = true;
            }
            s = nextStroke;
        }
        if (!c->firstChild) ReturnCharacter(tree, c);
        c = nextChar;
    }
    if (!fresh->firstChild) {
        ReturnLine(tree, fresh);
        return 0;
    }
    AdjustLineData(tree, fresh);
    ProjectLine(tree, fresh, 1);
    UpdateLineRange(fresh, true);
    if (line->firstChild) {
        UpdateLineRange(line, true);
        return 1;
    }
    // Every stroke went to the new line, so there is no cut: the characters go back and are
    // sorted, and the new line is dropped.
    while (bListNode* c = fresh->firstChild)
        MoveCharacter(tree, c, line, LastChild(line));
    SortChar(tree, line, 1);
    ReturnLine(tree, fresh);
    return 0;
}

int SpiltErrorMergeLine(PageParam* page, bListNode* group) {
    bList* tree = &page->tree;
    const int K = static_cast<int>(group->key & 0xFFFF);
    int changed = 0;
    for (bListNode* p = group->firstChild; p;) {
        bListNode* nextLine = p->next;
        int c = size_of(p);
        // A line whose largest character is under half the group's scale is judged by that scale:
        // with K = 100, a size of 40 becomes 100 while 60 stays.
        if (2 * c < K) c = K;
        bListNode* suspects[3];
        int ns = 0;
        auto add = [&](bListNode* x) {
            // The same character can be named twice, first as the neighbour of one tall character
            // and then in its own turn, so repeats are skipped to keep the three places for
            // different suspects.
            for (int i = 0; i < ns; ++i)
                if (suspects[i] == x) return;
            if (ns < 3) suspects[ns++] = x;
        };
        // Two written lines taken for one show as characters almost two lines high beside neighbours that sit
        // in one of the two: such a character, or its neighbour, is where the lines were joined (at most
        // three suspects a line).
        for (bListNode* q = p->firstChild; q && q->next && ns < 3; q = q->next) {
            bListNode* n = q->next;
            bListNode* m = n->next;
            const int u = h(q) + 1;
            // With c = 60, q must be at least 108 high and its top more than 48 above the top of
            // n, where n is over half size, or else more than 48 above the top of m.
            if (10 * u >= 18 * c && 10 * (q->top - n->top) > 8 * c &&
                (2 * h(n) + 2 > c || (m && 10 * (q->top - m->top) > 8 * c))) {
                add(q);
                continue;
            }
            // The tall one after a full-size character reaching lower down.
            if (10 * (h(n) + 1) >= 18 * c && 2 * u > c && 10 * (q->bottom - n->bottom) > 8 * c) {
                add(n);
                continue;
            }
            // A tall character followed by one lower and one back up: the middle one.
            if (10 * u >= 16 * c && 2 * (q->top - n->top) > K && h(n) >= c && m && 2 * h(m) + 2 > c &&
                m->top < n->top && u < 2 * (q->top - m->top)) {
                add(n);
                continue;
            }
            // A tall character between a lower neighbour after it and a higher one before it.
            bListNode* r = q->prev;
            if (u > c && n->top < q->top && 2 * h(n) + 2 > c && r && 2 * h(r) + 2 > c && n->top < r->bottom &&
                2 * (r->bottom - q->bottom) > c) {
                add(q);
                continue;
            }
            // A tall character whose small first stroke was written amid the previous character's strokes:
            // the writer went back from the next line.
            bListNode* rr = r ? r->prev : nullptr;
            if (u > c && q->top > n->top && ChildCount(q) >= 2 && r && rr && 2 * (rr->top - q->top) > c &&
                2 * (rr->bottom - q->bottom) > c) {
                const int rl = last_key(r), q0 = first_key(q),
                          q1 = static_cast<int16_t>(q->firstChild->next->key);
                // If the previous character's last stroke is 6, q's first stroke 5 and its second
                // 7, then 5 < 6 < 7 shows the small stroke was made before the previous character
                // was finished.
                const bListNode* s0 = q->firstChild;
                if (q0 < rl && rl < q1 && 2 * (h(s0) + 1) < c && 2 * (w(s0) + 1) < c) add(q);
            }
        }
        // The line is cut where the suspect's strokes pass to the next written line (adjusted to the strokes
        // of the character before the cut); a cut that does not leave two good lines is undone.
        int b = -1;
        // Each suspect that yields a split replaces the one before, so the line is cut once, at
        // the last usable suspect.
        for (int i = 0; i < ns; ++i) {
            SplitCandidate cands[3];
            int split = GetSplitStrokeIndex(suspects[i], c, 0, cands);
            if (split < 0) continue;
            const int lc = last_key(suspects[i]);
            bListNode* after = suspects[i]->next;
            // Passes over characters begun no later than the suspect's last stroke. The one before
            // the stopping point is where the cut may have to move.
            while (after && first_key(after) <= lc)
                after = after->next;
            bListNode* before = after ? after->prev : LastChild(p);
            if (before && before != suspects[i]) {
                int o = -1;
                for (const bListNode* s = before->firstChild; s; s = s->next) {
                    const int key = static_cast<int16_t>(s->key);
                    if (key >= split && key <= lc) o = std::max(o, key);
                }
                const bool lastStroke = o >= 0 && o == last_key(before);
                const bool singleSmall =
                    ChildCount(before) == 1 && 2 * (h(before) + 1) < c && 2 * (w(before) + 1) < c;
                // With a split at 7, a suspect ending at stroke 10 and a previous character with
                // strokes 8 and 12, o is 8 and the cut moves there. When o is that character's
                // last stroke, the cut moves only if the character is a single small mark.
                if (o >= 0 && !(lastStroke && !singleSmall)) split = o;
            }
            b = split;
        }
        // SplitLine puts the new line just before p, so it is p->prev. To undo the cut p is joined
        // into it and given back, which is why nextLine was read at the start.
        if (b >= 0 && SplitLine(tree, p, b)) {
            bListNode* np = p->prev;
            if (keep_split(tree, np, p, c)) {
                changed = 1;
            } else {
                join_into(tree, p, np);
            }
        }
        p = nextLine;
    }
    return changed;
}

// Initial_Line must run first in each group because it makes the lines and stores the scale the
// later steps use. Splitting follows all the merges, as it looks for lines they or the first cut
// wrongly put together.
int LineExtract(PageParam* page, int, int, bList* tree) {
    for (bListNode* g = tree->firstGroup; g; g = g->next) {
        Initial_Line(page, g);
        // With this mode bit Initial_Line uses a limit of 32752, so the strokes practically stay
        // one line; merging and splitting are skipped, and only the first group is handled.
        if (page->mode & 0x80000) return 1;
        // Mode 1 takes level neighbours at close range first; mode 7, which sets no limit on the
        // horizontal gap, runs last, when the nearer pieces are already joined.
        for (int mode : {1, 3, 4, 5, 6, 7})
            Merge_Colinear_Line_HW(page, g, mode);
        SpiltErrorMergeLine(page, g);
        AdjustGroupData(tree, g);
    }
    return 1;
}

// Joins a narrower line into a wider one that covers much the same rows and shares columns with
// it, taking the closest, and repeats until nothing changes. No summary table is set here, so
// sizes are measured afresh after each join.
int Merge_Overlapped_Small_HW(bList* tree, bListNode* group) {
    int any = 0;
    for (bool merged = true; merged;) {
        merged = false;
        for (bListNode* q = group->firstChild; q;) {
            bListNode* next = q->next;
            bListNode* best = nullptr;
            int bestCost = 0;
            // The walk stops at the first line whose top is not above q's bottom, which relies on
            // the lines being sorted from the top down; that is why they are sorted again after a
            // pass with joins.
            for (bListNode* n = group->firstChild; n && n->top > q->bottom; n = n->next) {
                if (n == q || !(n->bottom < q->top) || xov(n, q) < 1) continue;
                if (!((q->right - q->left) < (n->right - n->left))) continue;
                // For a q 60 high, n must be at least 54 high and share more than 30 rows with it.
                if (!(10 * (h(n) + 1) >= 9 * (h(q) + 1) && h(q) + 1 < 2 * vov(q, n))) continue;
                int gap, ovl;
                const int d = GetLineDist(n, q, &gap, &ovl);
                if (!(10 * d < size_of(n))) continue;
                if (!best || d < bestCost) {
                    best = n;
                    bestCost = d;
                }
            }
            if (best) {
                join_into(tree, q, best);
                merged = true;
                any = 1;
            }
            q = next;
        }
        if (merged) H_SortLine(tree, group);
    }
    return any;
}

// Tells whether the first group can be one character whose parts were cut into separate lines. A
// single line passes at once; two or three lines must pass every test of proportion, stroke count,
// width and nearness.
int isSingleCharLine(bList* tree) {
    bListNode* g = tree->firstGroup;
    if (!g) return 0;
    const int lines = ChildCount(g);
    if (lines == 1) return 1;
    if (lines > 3 || lines == 0) return 0;
    // For a group 100 high, the width must be from 51 to 249.
    if (!(10 * (w(g) + 1) < 25 * (h(g) + 1) && h(g) + 1 < 2 * (w(g) + 1))) return 0;
    int strokes = 0, s = 0;
    for (const bListNode* l = g->firstChild; l; l = l->next) {
        if (ChildCount(l) > 5) return 0;
        strokes += GetLineStrokeCount(l);
        s = std::max(s, size_of(l));
    }
    if (strokes > 48) return 0;
    // The allowed gap is a tenth of the largest character side but at least 10: a side of 200
    // gives 20, and each line must then be under 80 wide.
    const int T = std::max(10, s / 10);
    for (const bListNode* l = g->firstChild; l; l = l->next)
        if (!(w(l) + 1 < 4 * T)) return 0;
    // A line of one flat stroke, at least about twice as wide as high. Between two such bars the
    // distance is capped at the thinner one's height plus one, so thin parallel bars count as near
    // even when set well apart.
    auto flatSingle = [](const bListNode* l) {
        const bListNode* c = l->firstChild;
        return c && !c->next && ChildCount(c) == 1 && 2 * (h(c) + 1) <= w(c);
    };
    for (const bListNode* l = g->firstChild; l; l = l->next) {
        int nearest = 32767;
        for (const bListNode* o = g->firstChild; o; o = o->next) {
            if (o == l) continue;
            int d = vgap(l, o);
            if (flatSingle(l) && flatSingle(o)) d = std::min(d, std::min(h(l), h(o)) + 1);
            nearest = std::min(nearest, d);
        }
        // Every line needs another within T rows; one stray line is enough to refuse the group.
        if (nearest > T) return 0;
    }
    return 1;
}

// Folds all lines of the first group into its first line when they look like one character. A
// group with a single line is left alone and gives 0, although isSingleCharLine accepts it.
int Merge_Small_Line(bList* tree) {
    bListNode* g = tree->firstGroup;
    if (!g || ChildCount(g) <= 1 || !isSingleCharLine(tree)) return 0;
    bListNode* first = g->firstChild;
    // Each line folded in is returned to the tree, which brings the next one up behind first. The
    // bounds are rebuilt once after the loop, not for every line.
    while (bListNode* l = first->next) {
        InsertLine(tree, l, first);
        ReturnLine(tree, l);
    }
    ProjectLine(tree, first, 1);
    UpdateLineRange(first, true);
    return 1;
}

// The same count of free rows as vgap, for plain rectangles; negative when they share rows.
int GetRectDist(TreeRect a, TreeRect b) {
    return std::max(a.bottom, b.bottom) - std::min(a.top, b.top) - 1;
}

HWR_NAMESPACE_END
