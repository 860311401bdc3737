// The joining steps of CJK line finding: after chaining, a text line is often still cut into several line
// nodes (by gaps, a larger or smaller character, punctuation off the base line, vertical stacking); these
// steps join the pieces, each comparing only lines of one `orient`, most of them in passes over union-find
// labels until a pass joins nothing.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "cjk_steps.h"
#include "ocrlayout/layout_nodes.h"

namespace ocr::cjk {

namespace {

constexpr std::uint16_t kUnassigned = 0xFFFF;
// A pass that keeps reporting joins without merging anything would never end; no real page needs more.
constexpr int kMaxPasses = 200;

inline int JoinCentreY(const OcrNode* n) {
    return (n->box.bottom + n->box.top) / 2;
}
inline int JoinCentreX(const OcrNode* n) {
    return (n->box.left + n->box.right) / 2;
}
// Rows shared by two lines (min top - max bottom) and the column gap (max left - min right).
inline int JoinRowOverlap(const OcrNode* a, const OcrNode* b) {
    return std::min(a->box.top, b->box.top) - std::max(a->box.bottom, b->box.bottom);
}
inline int ColumnGap(const OcrNode* a, const OcrNode* b) {
    return std::max(a->box.left, b->box.left) - std::min(a->box.right, b->box.right);
}
inline bool ColumnsOverlap(const OcrNode* a, const OcrNode* b) {
    return a->box.left <= b->box.right && b->box.left <= a->box.right;
}

// One label table entry per line number, all unassigned.
struct Labels {
    std::vector<std::uint16_t> entries;
    explicit Labels(int lines) : entries(static_cast<std::size_t>(std::min(lines + 1, 16385)), kUnassigned) {}
    LabelTable table() { return LabelTable{entries.data(), static_cast<std::uint32_t>(entries.size())}; }
    std::uint32_t Root(std::uint32_t x) const {
        // Entries point to smaller labels, but an entry written over can still close a loop: the walk is
        // bounded by the table's size.
        for (std::size_t guard = 0;
             x < entries.size() && entries[x] != kUnassigned && entries[x] != x && guard < entries.size();
             ++guard)
            x = entries[x];
        return x;
    }
    // Joins the sets of two labels, the larger root pointing to the smaller.
    void Join(std::uint32_t a, std::uint32_t b) {
        a = Root(a), b = Root(b);
        if (a == b) return;
        const std::uint32_t hi = std::max(a, b);
        if (hi < entries.size()) entries[hi] = static_cast<std::uint16_t>(std::min(a, b));
    }
};

int NumberLines(OcrNode* group) {
    int k = 0;
    for (OcrNode* l = group->firstChild; l != nullptr; l = l->next)
        l->weight = static_cast<std::uint32_t>(k++);
    return k;
}

void ResolveLabels(OcrNode* group, const Labels& labels) {
    for (OcrNode* l = group->firstChild; l != nullptr; l = l->next)
        l->weight = labels.Root(l->weight);
}

// Moves M's characters into L in left-edge order and returns M to the pool.
void MergeLineInto(OcrNodeList* list, OcrNode* l, OcrNode* m) {
    InsertLine(m, l);
    ReturnLine(list, m);
    MergeOverlappingNeighbours(list, l);
    UpdateLineRange(l, 1);
}

void Refit(OcrNode* l) {
    H_SortChar(l);
    UpdateLineRange(l, 1);
    SetNodeCharSize(l, static_cast<std::uint16_t>(LineCharSize(l)));
}

// Merges every later line that carries L's value into L (each line's value being its resolved label);
// `eligible` decides which lines take part. Returns whether anything was merged.
template <typename Eligible>
bool MergeSameLabel(OcrNodeList* list, OcrNode* group, Eligible eligible) {
    bool merged = false;
    for (OcrNode* l = group->firstChild; l != nullptr; l = l->next) {
        if (!eligible(l)) continue;
        bool any = false;
        for (OcrNode* m = l->next; m != nullptr;) {
            OcrNode* next = m->next;
            if (m->weight == l->weight && eligible(m)) {
                InsertLine(m, l);
                ReturnLine(list, m);
                any = true;
            }
            m = next;
        }
        if (any) {
            MergeOverlappingNeighbours(list, l);
            Refit(l);
            merged = true;
        }
    }
    return merged;
}

void Finish(OcrNode* group) {
    UpdateGroupRange(group);
    H_SortLine(group);
}

// Whether the union of two lines' characters, with column-overlapping neighbours merged as a line merge
// would merge them, holds a character taller than 1.3 times its width.
bool TrialMergeHasTallChar(const OcrNode* a, const OcrNode* b) {
    std::vector<PackedRect> boxes;
    for (const OcrNode* c = a->firstChild; c != nullptr; c = c->next)
        boxes.push_back(c->box);
    for (const OcrNode* c = b->firstChild; c != nullptr; c = c->next)
        boxes.push_back(c->box);
    std::stable_sort(boxes.begin(), boxes.end(),
                     [](const PackedRect& x, const PackedRect& y) { return x.left < y.left; });
    std::vector<PackedRect> merged;
    for (const PackedRect& r : boxes) {
        if (!merged.empty() && r.left < merged.back().right) {
            PackedRect u;
            RectUnion(merged.back(), r, &u);
            merged.back() = u;
        } else {
            merged.push_back(r);
        }
    }
    for (const PackedRect& r : merged)
        if (10 * (r.top - r.bottom + 1) > 13 * (r.right - r.left + 1)) return true;
    return false;
}

}  // namespace

int EstimateLineHeight(DaContext*, OcrNode* group) {
    if (group == nullptr) return 24;
    const OcrNode* ref = nullptr;
    int refCount = 0;
    // The reference line is the widest one, passing over wider lines with under half its characters.
    for (const OcrNode* l = group->firstChild; l != nullptr; l = l->next) {
        const int n = CharCount(l);
        if (ref == nullptr || (W(l) >= W(ref) && 2 * n >= refCount)) ref = l, refCount = n;
    }
    if (ref == nullptr) return 24;
    const int r = W(ref);
    int count[100] = {}, sum[100] = {};
    bool any = false;
    // Count heights in 3-pixel bins over lines at least a quarter as wide as the reference.
    for (const OcrNode* l = group->firstChild; l != nullptr; l = l->next) {
        const int h = H(l);
        if (h > 299 || W(l) < (r >> 2)) continue;
        ++count[h / 3];
        sum[h / 3] += h;
        any = true;
    }
    if (!any) return 24;
    // The fullest bin (the taller on a tie) gives the usual height; the previous fullest is the runner-up.
    int best = 0, runnerUp = 0;
    for (int i = 0; i < 100; ++i) {
        if (count[i] >= count[best]) {
            runnerUp = best;
            best = i;
        }
    }
    int chosen = best;
    // A fullest bin of one line, or one far above the runner-up, is doubtful: fall back on the runner-up.
    if (count[best] == 1 || best - runnerUp >= 7) {
        if (count[runnerUp] == 1) {
            chosen = runnerUp;
            for (int i = 0; i <= best - 2; ++i)
                if (count[i] == 1 && count[i + 1] == 1) chosen = i + 1;
        } else if (count[runnerUp] == count[best]) {
            chosen = runnerUp;
        }
    }
    if (count[chosen] == 0) return 24;
    // The estimate is the chosen bin's mean height, never under 24 pixels.
    return std::max(24, sum[chosen] / count[chosen]);
}

int JoinLinesByNeighbourSearch(DaContext* context, OcrNode* group, int s, int direction, int w, int h) {
    OcrNodeList* list = &context->list;
    for (int pass = 0; pass < kMaxPasses && group->firstChild != nullptr; ++pass) {
        const int n = NumberLines(group);
        Labels labels(n);
        if (pass == 0)
            for (OcrNode* l = group->firstChild; l != nullptr; l = l->next)
                SetNodeCharSize(l, static_cast<std::uint16_t>(LineCharSize(l)));
        bool changed = false;
        for (OcrNode* l = group->firstChild; l != nullptr; l = l->next) {
            if (l->charSize == 0) continue;
            // On a large page a lone piece covering a third of the page both ways is not a text line: leave
            // it.
            if (w >= 640 && h >= 200 && l->firstChild != nullptr && l->firstChild->next == nullptr) {
                const int pw = l->orient == 1 ? h : w, ph = l->orient == 1 ? w : h;
                if (3 * H(l) > ph && 3 * W(l) > pw) continue;
            }
            OcrNode* candidates[10] = {};
            std::int16_t last = -1, forward = -1;
            int verdict = EvaluateNeighbourLines(l, l, candidates, labels.table(), s, 15 * s, &last, &forward,
                                                 direction != 0);
            const bool rejected = verdict == -2;
            if (rejected) verdict = 0;
            if (verdict == -3) changed = true;
            bool positive = verdict > 0;
            if (positive) l->charSize = 0;
            OcrNode* found[10] = {};
            std::copy(candidates, candidates + 10, found);
            if (!positive && verdict == 0 && last >= 0) {
                for (int i = 0; i <= last && i < 10 && !positive; ++i) {
                    OcrNode* c = found[i];
                    if (c == nullptr || Dh(l) > Dh(c)) continue;
                    OcrNode* scratch[10] = {};
                    std::int16_t l2 = -1, f2 = -1;
                    const int v = EvaluateNeighbourLines(l, c, scratch, labels.table(), s, 15 * s, &l2, &f2,
                                                         direction != 0);
                    if (v == -3) changed = true;
                    if (v > 0) {
                        c->charSize = 0;
                        positive = true;
                    }
                }
            }
            if (positive) continue;
            for (int i = 0; i <= last && i < 10; ++i) {
                OcrNode* c = found[i];
                if (c == nullptr || c->charSize == 0 || c->weight >= labels.entries.size() ||
                    labels.entries[c->weight] != kUnassigned)
                    continue;
                const int lh = H(l), ch = H(c);
                // Unless the test rejected them, lines of clearly different heights (1.7 times, over 1.5 s)
                // stay apart.
                if (!rejected &&
                    ((10 * lh >= 17 * ch && 10 * lh >= 15 * s) || (10 * ch >= 17 * lh && 10 * ch >= 15 * s)))
                    continue;
                const int mn = std::min(lh, ch), mx = std::max(lh, ch);
                const int ov = JoinRowOverlap(l, c), gap = ColumnGap(l, c),
                          dcy = std::abs(JoinCentreY(l) - JoinCentreY(c));
                // Join when the rows overlap enough for the gap between the lines.
                bool join = (10 * ov > 6 * mx && gap < std::min(mx, s)) ||
                            (mx - mn <= 29 && 3 * ov > 2 * mn && gap < std::min(mn, 25)) ||
                            (5 * ov > 4 * mn && gap < std::min(mx, 100));
                // Lines centred on nearly the same row join on a looser overlap.
                if (!join && 2 * dcy <= std::min(mn, 40))
                    join = (2 * ov > mn && gap < std::min(mx, 50)) ||
                           (2 * ov > mx && 3 * mx < 5 * mn && gap < mx);
                if (join) {
                    labels.Join(l->weight, c->weight);
                    changed = true;
                }
            }
        }
        // Merge each set of joined labels into one line and pass again until nothing joins.
        if (!changed) break;
        ResolveLabels(group, labels);
        const bool merged = MergeSameLabel(list, group, [](const OcrNode* l) { return l->charSize != 0; });
        Finish(group);
        if (!merged) break;
    }
    return 1;
}

int AbsorbLinesIntoWider(DaContext* context, OcrNode* group) {
    OcrNodeList* list = &context->list;
    const int s = EstimateLineHeight(context, group);
    for (OcrNode* l = group->firstChild; l != nullptr; l = l->next)
        l->weight = 0;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        bool merged = false;
        for (OcrNode* l = group->firstChild; l != nullptr;) {
            OcrNode* next = l->next;
            const int lh = H(l), lw = W(l);
            // A line's size is its height, or its longer side when it is under twice as wide as tall.
            const int ls = lw < 2 * lh ? std::max(lh, lw) : lh;
            const int lm = MeanChildHeight(l);
            OcrNode* chosen = nullptr;
            int bestD = 32767;
            for (OcrNode* m = group->firstChild; m != nullptr && m->box.top > l->box.bottom; m = m->next) {
                if (m == l || m->orient != l->orient || m->box.bottom >= l->box.top || !ColumnsOverlap(l, m))
                    continue;
                // Only a wider line, nine tenths as tall or more and sharing over half the rows, can absorb
                // it.
                if (Dw(m) <= Dw(l) || 10 * H(m) < 9 * lh) continue;
                const int ov = JoinRowOverlap(l, m);
                if (2 * (ov + 1) <= lh) continue;
                const int mm = MeanChildHeight(m);
                // The host's characters may be larger than the line's by a factor that shrinks as the line
                // grows.
                const bool fits = (mm <= 10 * ls && 2 * ls <= s) || (mm <= 7 * ls && 2 * ls > s && ls <= s) ||
                                  (mm <= 5 * ls && ls > s && ls <= 2 * s) || (mm <= 4 * ls && ls > 2 * s);
                if (!fits) continue;
                const long ax = std::min(l->box.right, m->box.right) - std::max(l->box.left, m->box.left) + 1;
                const long ay = ov + 1;
                const long smaller = std::min(static_cast<long>(lw) * lh, static_cast<long>(W(m)) * H(m));
                // Boxes overlapping over eight tenths of the smaller one join at once.
                if (ax > 0 && ay > 0 && 10 * ax * ay > 8 * smaller) {
                    chosen = m;
                    break;
                }
                // Otherwise the host whose fitted line passes nearest the line's centre takes it.
                float slope = 0, intercept = 0;
                if (!LineFit(m, &slope, &intercept)) continue;
                const int d =
                    std::abs(JoinCentreY(l) -
                             static_cast<int>(slope * static_cast<float>(JoinCentreX(l)) + intercept));
                if (d <= bestD && (10 * d < 7 * mm || (mm <= 80 && lm <= 80 && d < mm))) {
                    bestD = d;
                    chosen = m;
                }
            }
            if (chosen != nullptr) {
                if (next == chosen) next = chosen->next;
                MergeLineInto(list, chosen, l);
                merged = true;
            }
            l = next;
        }
        if (!merged) break;
        Finish(group);
    }
    return 1;
}

int JoinLinesByPairTest(DaContext* context, OcrNode* group) {
    OcrNodeList* list = &context->list;
    const int p = 15 * EstimateLineHeight(context, group);
    int joined = 0;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        H_SortLine_LR(group);
        const int n = NumberLines(group);
        Labels labels(n);
        bool success = false, forwardDone = false;
        for (OcrNode* l = group->firstChild; l != nullptr; l = l->next) {
            const int lh = H(l), lw = W(l), count = CharCount(l);
            // Only short lines take part: one character or no wider than twice its height, and 20 pixels one
            // way.
            if ((count > 1 && lw > 2 * lh) || (lh < 20 && lw < 20)) continue;
            // A lone wide character (three to seven times its height) is sized by its width.
            const int size = count == 1 && Dw(l) >= 3 * lh && lw < 7 * lh ? std::max(lh, lw) : lh;
            bool found = false;
            // Forward searches stop for the pass once one succeeds; backward searches run for every line.
            if (!forwardDone) {
                for (OcrNode* c = l->next; c != nullptr && !found; c = c->next)
                    found = LineContinuesAt(l, c, size, lh, JoinCentreX(l), JoinCentreY(l), labels.table(), p,
                                            true) != 0;
                forwardDone = found;
            }
            for (OcrNode* c = l->prev; c != nullptr && !found; c = c->prev)
                found = LineContinuesAt(l, c, size, lh, JoinCentreX(l), JoinCentreY(l), labels.table(), p,
                                        false) != 0;
            success = success || found;
        }
        if (!success) break;
        joined = 1;
        ResolveLabels(group, labels);
        MergeSameLabel(list, group, [](const OcrNode*) { return true; });
        UpdateGroupRange(group);
    }
    Finish(group);
    return joined;
}

int JoinLinesByLabelTest(DaContext* context, OcrNode* group) {
    OcrNodeList* list = &context->list;
    int joined = 0;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        int k = 1;
        for (OcrNode* l = group->firstChild; l != nullptr; l = l->next, ++k)
            if (pass == 0 || l->weight != 0) l->weight = static_cast<std::uint32_t>(k);
        Labels labels(k);
        bool any = false;
        for (OcrNode* l = group->firstChild; l != nullptr; l = l->next) {
            if (l->weight == 0) continue;
            const OcrNode* partner = FindHostLine(group, l, true);
            if (partner == nullptr) continue;
            labels.Join(l->weight, partner->weight);
            any = true;
        }
        if (!any) break;
        ResolveLabels(group, labels);
        bool merged = false;
        for (OcrNode* l = group->firstChild; l != nullptr; l = l->next) {
            if (l->weight == 0) continue;
            bool into = false;
            for (OcrNode* m = l->next; m != nullptr;) {
                OcrNode* next = m->next;
                if (m->weight == l->weight) {
                    // Joined lines must stay within the larger one's extent in rows.
                    const int ml = std::max(H(l), W(l)), mm = std::max(H(m), W(m));
                    const int span =
                        std::max(l->box.top, m->box.top) - std::min(l->box.bottom, m->box.bottom);
                    if (span <= std::max(ml, mm) && span < 10 * std::min(ml, mm)) {
                        InsertLine(m, l);
                        ReturnLine(list, m);
                        into = true;
                    } else {
                        m->weight = 0;
                    }
                }
                m = next;
            }
            if (into) {
                MergeOverlappingNeighbours(list, l);
                Refit(l);
                merged = true;
            }
        }
        if (!merged) break;
        joined = 1;
        UpdateGroupRange(group);
    }
    if (joined) Finish(group);
    return joined;
}

int JoinShortLines(DaContext* context, OcrNode* group) {
    OcrNodeList* list = &context->list;
    int joined = 0;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        const int n = NumberLines(group);
        Labels labels(n);
        bool any = false;
        for (OcrNode* l = group->firstChild; l != nullptr; l = l->next) {
            const int count = CharCount(l);
            // Lines of one to three characters may join a short line stacked directly on them in the same
            // columns.
            if (count < 1 || count > 3) continue;
            int wideL = 0;
            for (const OcrNode* c = l->firstChild; c != nullptr; c = c->next)
                if (10 * W(c) > 13 * H(c)) ++wideL;
            const OcrNode* partner = nullptr;
            for (OcrNode* m = group->firstChild; m != nullptr; m = m->next) {
                if (m == l || m->orient != l->orient) continue;
                const int ovx = std::min(l->box.right, m->box.right) - std::max(l->box.left, m->box.left);
                // The two must share nine tenths of the narrower width, with at most 5 pixels between them.
                if (10 * (ovx + 1) <= 9 * (std::min(Dw(l), Dw(m)) + 1)) continue;
                if (std::max(l->box.bottom, m->box.bottom) - std::min(l->box.top, m->box.top) > 5) continue;
                const int mc = CharCount(m);
                if (mc > 3 || H(l) >= 200 || H(m) >= 200) continue;
                int wideM = 0;
                for (const OcrNode* c = m->firstChild; c != nullptr; c = c->next)
                    if (10 * W(c) > 13 * H(c)) ++wideM;
                // Unless one holds a wide character or is over three times the other's height, they stay
                // apart.
                if (wideL == 0 && wideM == 0 && std::max(H(l), H(m)) <= 3 * std::min(H(l), H(m))) continue;
                // Join only when the merged characters hold none taller than 1.3 times its width.
                if (!TrialMergeHasTallChar(l, m)) partner = m;
            }
            if (partner != nullptr) {
                labels.Join(l->weight, partner->weight);
                any = true;
            }
        }
        if (!any) break;
        ResolveLabels(group, labels);
        if (!MergeSameLabel(list, group, [](const OcrNode*) { return true; })) break;
        joined = 1;
        UpdateGroupRange(group);
    }
    Finish(group);
    return joined;
}

int JoinStackedLines(DaContext* context, OcrNode* group) {
    OcrNodeList* list = &context->list;
    int r = 0;
    {
        // The mean character size over lines of 13 to 250 pixels.
        long sum = 0;
        int count = 0;
        for (OcrNode* l = group->firstChild; l != nullptr; l = l->next) {
            H_SortChar(l);
            SetNodeCharSize(l, static_cast<std::uint16_t>(LineCharSize(l)));
            if (l->charSize >= 13 && l->charSize <= 250) sum += l->charSize, ++count;
        }
        r = static_cast<int>(sum / std::max(count, 1));
    }
    auto flat = [](const OcrNode* x) { return 2 * H(x) <= 3 * W(x); };
    auto narrow = [](const OcrNode* x) { return W(x) <= 19 && 3 * H(x) > W(x); };
    auto full = [r](const OcrNode* x) { return CharCount(x) >= 2 || 2 * H(x) >= r; };
    auto fits = [r](int sx, int sy) { return (2 * sy > 3 * r && sx <= 2 * sy) || 2 * sx < 5 * r; };
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        const int n = NumberLines(group);
        Labels labels(n);
        bool any = false;
        for (OcrNode* l = group->firstChild; l != nullptr; l = l->next) {
            if (l->charSize == 0) continue;
            // A line over 3.2 character sizes tall is no single line: clear its size so it takes no part in
            // joins.
            if (10 * H(l) > 32 * l->charSize) {
                l->charSize = 0;
                continue;
            }
            const bool lFlatOrSmall = 2 * H(l) <= 3 * W(l) || (3 * H(l) > W(l) && W(l) < 20);
            for (OcrNode* m = l->next; m != nullptr && m->box.bottom <= l->box.top; m = m->next) {
                if (m->orient != l->orient || m->charSize == 0) continue;
                const int gap = ColumnGap(l, m);
                if (SideLinesJoinable(l, m, H(l), W(l), gap) == 0) continue;
                const int sl = l->charSize, sm = m->charSize;
                const int big = std::max(sl, sm), small = std::min(sl, sm);
                bool join = false;
                // Close flat or narrow lines of modest size join unless both are full lines failing each
                // other's size test.
                if (2 * gap <= big && big < 2 * r && lFlatOrSmall && (flat(m) || narrow(m))) {
                    const bool mBlocks =
                        full(m) && (10 * sl <= 8 * sm || 10 * W(l) <= 8 * W(m) || !fits(sl, sm));
                    const bool lBlocks =
                        full(l) && (10 * sm <= 8 * sl || 10 * W(m) <= 8 * W(l) || !fits(sm, sl));
                    join = !(mBlocks && lBlocks);
                }
                // Otherwise lines of matching size on shared rows join when a neighbouring line reads as text
                // across their gap.
                if (!join) {
                    const int mx = std::max(H(l), H(m)), mn = std::min(H(l), H(m));
                    const int span =
                        std::max(l->box.top, m->box.top) - std::min(l->box.bottom, m->box.bottom);
                    const bool close =
                        !(14 * small <= 10 * big && 10 * mx >= 14 * mn) && 10 * big < 15 * small;
                    if (10 * span < 15 * mx && span < 2 * mn && 10 * JoinRowOverlap(l, m) > 3 * mn && close &&
                        gap > 0) {
                        const int x0 = std::min(l->box.right, m->box.right),
                                  x1 = std::max(l->box.left, m->box.left);
                        auto covers = [&](OcrNode* x) {
                            if (x == l || x == m || x->orient != l->orient) return false;
                            const int ov =
                                std::max(0, std::min<int>(x->box.right, x1) - std::max<int>(x->box.left, x0));
                            const int cs = x->charSize;
                            return 5 * ov >= 4 * gap && 3 * cs > sl + sm && 4 * cs < 3 * (sl + sm) &&
                                   LineLooksLikeText(x, x0, x1, gap, 0) != nullptr;
                        };
                        for (OcrNode* x = l->prev;
                             x != nullptr && !join && x->box.bottom - l->box.top <= 2 * H(l); x = x->prev)
                            if (x->box.bottom - l->box.top <= H(l)) join = covers(x);
                        for (OcrNode* x = m->next;
                             x != nullptr && !join && m->box.bottom - x->box.top <= H(l); x = x->next)
                            join = covers(x);
                    }
                }
                if (join) {
                    labels.Join(l->weight, m->weight);
                    any = true;
                }
            }
        }
        if (!any) break;
        ResolveLabels(group, labels);
        bool merged = false;
        for (OcrNode* l = group->firstChild; l != nullptr; l = l->next) {
            bool into = false;
            for (OcrNode* m = l->next; m != nullptr;) {
                OcrNode* next = m->next;
                // Joined lines must stay within 1.7 times the taller line's height in rows.
                if (m->weight == l->weight && JoinRowOverlap(l, m) >= 0) {
                    const int span =
                        std::max(l->box.top, m->box.top) - std::min(l->box.bottom, m->box.bottom);
                    if (10 * span <= 17 * std::max(H(l), H(m))) {
                        InsertLine(m, l);
                        ReturnLine(list, m);
                        into = true;
                    } else {
                        m->charSize = 0;
                    }
                }
                m = next;
            }
            if (into) {
                MergeOverlappingNeighbours(list, l);
                Refit(l);
                merged = true;
            }
        }
        Finish(group);
        if (!merged) break;
    }
    return 1;
}

int AbsorbEnclosedLines(DaContext* context, OcrNode* group) {
    OcrNodeList* list = &context->list;
    const int s = EstimateLineHeight(context, group);
    for (OcrNode* l = group->firstChild; l != nullptr; l = l->next) {
        l->weight = 0;
        if (l->charSize == 0) SetNodeCharSize(l, static_cast<std::uint16_t>(LineCharSize(l)));
    }
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        bool merged = false;
        for (OcrNode* l = group->firstChild; l != nullptr;) {
            OcrNode* next = l->next;
            // A line of one or two characters lying wholly inside a larger line is part of it.
            if (CharCount(l) > 2) {
                l = next;
                continue;
            }
            const int lh = H(l), lw = W(l);
            int ls = lw < 2 * lh ? std::max(lh, lw) : lh;
            OcrNode* host = nullptr;
            for (OcrNode* m = group->firstChild; m != nullptr && m->box.top > l->box.bottom; m = m->next) {
                if (m == l || m->orient != l->orient || CharCount(m) < 2) continue;
                if (!(l->box.left > m->box.left && l->box.right < m->box.right &&
                      l->box.bottom > m->box.bottom && l->box.top < m->box.top && std::max(lh, lw) > 4))
                    continue;
                // The enclosed piece must be smaller than the host's characters and the host wider and nine
                // tenths as tall or more.
                if (ls >= m->charSize) continue;
                const int size = std::max(lh, lw);
                if (W(m) <= lw || 10 * H(m) < 9 * lh) continue;
                // The host's characters may be larger than the piece by a factor that shrinks as the piece
                // grows; a thin lone stroke may sit in much larger text.
                const int mm = MeanChildHeight(m), thin = std::min(lw, lh);
                const bool fits =
                    (2 * size <= s && mm <= 12 * size) || (2 * size > s && size <= s && mm <= 10 * size) ||
                    (size > s && size <= 2 * s && mm <= 8 * size) || (size > 2 * s && mm <= 6 * size) ||
                    (2 * thin <= s && mm >= 20 * thin && CharCount(l) == 1);
                if (fits) {
                    ls = size;
                    host = m;
                    break;
                }
            }
            if (host != nullptr) {
                if (next == host) next = host->next;
                MergeLineInto(list, host, l);
                merged = true;
            }
            l = next;
        }
        if (!merged) break;
        Finish(group);
    }
    return 1;
}

}  // namespace ocr::cjk
