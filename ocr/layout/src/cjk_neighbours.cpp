// Neighbour-line evaluation of CJK line finding: whether the lines around a line stand with it as fellow
// lines of one column, recorded as label joins in the step's label table, a rejection, or a verdict.
#include <algorithm>

#include "cjk_steps.h"

namespace ocr::cjk {

namespace {

constexpr int kMaxCandidates = 10;

inline int NeighbourWidth(const OcrNode* n) {
    return n->box.right - n->box.left + 1;
}
inline int NeighbourHeight(const OcrNode* n) {
    return n->box.top - n->box.bottom + 1;
}
inline int BoxHeight(PackedRect b) {
    return b.top - b.bottom + 1;
}
int Children(const OcrNode* n) {
    return static_cast<int>(ChildCount(n));
}
void Clear(OcrNode** candidates, int i, int j) {
    if (j >= 0) candidates[j] = nullptr;
    if (i >= 0) candidates[i] = nullptr;
}

// The label table holds one 16-bit entry per line label; labels outside it are not written.
void SetLabel(LabelTable table, std::uint32_t label, std::uint16_t value) {
    if (label < table.count) table.entries[label] = value;
}

}  // namespace

int IsNeighbourCandidate(const OcrNode* l, const OcrNode* c, int s, OcrNode* const* candidates, int last,
                         bool narrow) {
    if (l->charSize == 0) return 0;
    const int ch = c->box.top - c->box.bottom, cw = c->box.right - c->box.left;
    // A narrow line takes no candidate shorter than the size; one ten times taller than wide (and a size
    // tall) is a rule; one 2.5 sizes (or its own heights) or more away across is too far.
    if (narrow && ch + 1 < s) return 0;
    if (ch >= 10 * cw + 10 && ch >= s) return 0;
    const int gx = std::max(c->box.left, l->box.left) - std::min(c->box.right, l->box.right);
    if (2 * gx >= 5 * std::max(ch + 1, s)) return 0;
    // With under half its width over l's columns, it is a candidate when it shares rows of half the smaller
    // height or three tenths of the size (while fewer than nine are held).
    const int oy = std::min(c->box.top, l->box.top) - std::max(c->box.bottom, l->box.bottom);
    const int ox = std::min(c->box.right, l->box.right) - std::max(c->box.left, l->box.left);
    const int a =
        2 * ox < cw + 1 && last < 9 && (oy * 10 >= 5 * std::min(s, ch + 1) || oy * 10 >= 3 * s) ? 1 : 0;
    // Sharing rows with l, it is also one when its size matches a held candidate's within two tenths.
    if (oy < 1 || last < 0) return a;
    // The words compared hold the size in the low half and the orientation in the high half.
    const std::uint32_t z = NodeSizeOrientWord(c);
    for (int k = 0; k <= last && k < kMaxCandidates; ++k) {
        if (candidates[k] == nullptr) continue;
        const std::uint32_t y = NodeSizeOrientWord(candidates[k]);
        if (10u * y <= 12u * z && 10u * z <= 12u * y) return 1;
    }
    return a;
}

int JudgeNeighbourPair(const OcrNode* l, const OcrNode* c, OcrNode** candidates, int i, int last, int w,
                       int s, int v, std::int32_t* pairs, int* pairCount) {
    // Only a candidate at least 21 pixels tall and 11 wide is judged, against the candidates after it that
    // share six tenths of the narrower of its width and l's in columns.
    if (c == nullptr || c->box.top - c->box.bottom < 20 || 2 * NeighbourWidth(c) < 21 || i + 1 > last)
        return 0;
    for (int j = i + 1; j <= last && j < kMaxCandidates; ++j) {
        const OcrNode* d = candidates[j];
        if (d == nullptr || d == c) continue;
        const int ov = std::min(d->box.right, c->box.right) - std::max(d->box.left, c->box.left);
        if (ov < 1 || ov * 10 < 6 * std::min(w, NeighbourWidth(c))) continue;
        // Two over 1.5 sizes tall are both dropped.
        if (2 * NeighbourHeight(c) > 3 * s && 2 * NeighbourHeight(d) > 3 * s) {
            Clear(candidates, i, j);
            return 0;
        }
        const int top = std::max(c->box.top, d->box.top), bottom = std::min(c->box.bottom, d->box.bottom);
        // Two small upright ones (each at most 1.5 heights wide and half a size tall) are dropped when
        // together they span over eight tenths of l's size; two single characters apart in rows are noted as
        // a pair.
        if (2 * NeighbourWidth(c) <= 3 * NeighbourHeight(c) &&
            2 * NeighbourWidth(d) <= 3 * NeighbourHeight(d) && 2 * NeighbourHeight(c) <= s &&
            2 * NeighbourHeight(d) <= s) {
            if ((top - bottom) * 10 > 8 * l->charSize) {
                Clear(candidates, i, j);
            } else if (Children(c) == 1 && Children(d) == 1 && !RectOverlapsY(c->box, d->box) && i >= 0 &&
                       *pairCount + 1 <= 8) {
                pairs[++*pairCount] = i;
                pairs[++*pairCount] = j;
            }
            return 0;
        }
        if (d->box.top - d->box.bottom < 20 || 2 * NeighbourWidth(d) < 21) continue;
        const int spanLeft = std::min(c->box.left, d->box.left),
                  spanRight = std::max(c->box.right, d->box.right);
        // l's reach towards the pair, widened by other candidates lying between the two.
        int lo = l->box.left, hi = l->box.right;
        for (int k = 0; k <= last && k < kMaxCandidates; ++k) {
            const OcrNode* e = candidates[k];
            if (e == nullptr || e == c || e == d) continue;
            if (spanLeft > hi && e->box.left > l->box.right && e->box.right < spanLeft)
                hi = std::max<int>(hi, e->box.right);
            if (spanRight < lo && e->box.right < l->box.left && e->box.left > spanRight)
                lo = std::min<int>(lo, e->box.left);
        }
        const bool k = 15 * s <= v && Children(l) == 1 &&
                       std::max(c->box.top - c->box.bottom, d->box.top - d->box.bottom) >= s;
        const int h2 = top - bottom + 1;
        const int distance = std::max({spanLeft - hi, lo - spanRight, 0});
        const bool far = k ? distance > 2 * l->charSize : 2 * distance > 3 * l->charSize;
        if ((15 * s >= v && (4 * s > w || top - bottom > 6 * c->charSize)) ||
            (5 * h2 > 6 * s && (h2 < 2 * s || !k)) || far) {
            // A flat d (seven times as wide as tall) is dropped with c.
            if (d->box.right - d->box.left >= 7 * (d->box.top - d->box.bottom) + 7) Clear(candidates, i, j);
            return 1;
        }
    }
    return 0;
}

const OcrNode* FindSideLineOfSize(const OcrNode* l, int s, PackedRect u) {
    // The nearest line of l's orientation, on rows within a size of l's, that starts past u within six tenths
    // of u's distance from l and has a height within two tenths of the size.
    int reach = 6 * (u.left - l->box.right) / 10;
    const OcrNode* found = nullptr;
    auto test = [&](const OcrNode* m) {
        const int d = m->box.left - u.right, h = NeighbourHeight(m);
        if (d < 0 || d > reach || d >= 1000 || 12 * h < 10 * s) return;
        if (10 * h <= 12 * s) {
            found = m;
            reach = d;
        }
    };
    for (const OcrNode* m = l->prev; m != nullptr; m = m->prev) {
        if (m->orient != l->orient) continue;
        if (l->box.bottom - m->box.top > s) break;
        test(m);
    }
    for (const OcrNode* m = l->next; m != nullptr; m = m->next) {
        if (m->orient != l->orient) continue;
        if (m->box.bottom - l->box.top > s) break;
        test(m);
    }
    return found;
}

PackedRect NeighbourhoodBox(const OcrNode* node) {
    // The node's box widened by the lines before and after it that reach into its columns.
    PackedRect u = node->box;
    for (const OcrNode* p = node->prev; p != nullptr; p = p->prev)
        if (p->box.right >= node->box.left) RectUnion(u, p->box, &u);
    for (const OcrNode* n = node->next; n != nullptr && n->box.left <= node->box.right; n = n->next)
        RectUnion(u, n->box, &u);
    return u;
}

int EvaluateNeighbourLines(OcrNode* l, const OcrNode* o, OcrNode** candidates, LabelTable table, int s, int v,
                           std::int16_t* count, std::int16_t* forwardCount, bool stop) {
    if (candidates == nullptr || table.entries == nullptr) return 0;
    std::fill(candidates, candidates + kMaxCandidates, nullptr);
    *count = *forwardCount = -1;
    int last = -1;
    const int w = NeighbourWidth(l);
    const bool narrow = 10 * w < s;
    // Up to ten candidates of l's orientation: first after l (with `stop`, until one lies wholly below it),
    // then before it (with `stop`, up to two sizes above).
    for (OcrNode* c = l->next; c != nullptr && last <= 8; c = c->next) {
        if (c->orient != l->orient) continue;
        if (stop && c->box.top < l->box.bottom) break;
        if (IsNeighbourCandidate(l, c, s, candidates, last, narrow)) candidates[++last] = c;
    }
    *forwardCount = static_cast<std::int16_t>(last);
    // The backward scan runs also when the forward one found nothing.
    for (OcrNode* c = l->prev; c != nullptr && last <= 8; c = c->prev) {
        if (c->orient != l->orient) continue;
        if (stop && c->box.top - l->box.top > 2 * s) break;
        if (IsNeighbourCandidate(l, c, s, candidates, last, narrow)) candidates[++last] = c;
    }
    *count = static_cast<std::int16_t>(last);
    if (last < 0) return 0;

    std::int32_t pairs[10];
    int pairCount = -1;
    int verdict = 0;
    // Pairs are judged against o when it is given, otherwise each candidate against the later ones.
    if (last >= 1) {
        if (o != l) {
            verdict = JudgeNeighbourPair(l, o, candidates, -1, last, w, s, v, pairs, &pairCount);
        } else {
            for (int i = 0; i <= last; ++i)
                verdict +=
                    JudgeNeighbourPair(l, candidates[i], candidates, i, last, w, s, v, pairs, &pairCount);
        }
    }
    if (verdict < 0) return verdict;
    if (verdict > 0) {
        PackedRect u{};
        bool any = false;
        for (int i = 1; i <= last; ++i) {
            if (candidates[i] == nullptr) continue;
            u = any ? PackedRect{std::min(u.left, candidates[i]->box.left),
                                 std::max(u.top, candidates[i]->box.top),
                                 std::max(u.right, candidates[i]->box.right),
                                 std::min(u.bottom, candidates[i]->box.bottom)}
                    : candidates[i]->box;
            any = true;
        }
        // The verdict is withdrawn when the candidates after the first together stand a size tall (within two
        // tenths) and a line of that size lies beyond them.
        if (any && 12 * BoxHeight(u) >= 10 * s && 10 * BoxHeight(u) <= 12 * s &&
            FindSideLineOfSize(l, s, u) != nullptr) {
            verdict = 0;
            const OcrNode* widest = nullptr;
            for (int i = 0; i <= last; ++i)
                if (candidates[i] != nullptr &&
                    (widest == nullptr || candidates[i]->box.right - candidates[i]->box.left >
                                              widest->box.right - widest->box.left))
                    widest = candidates[i];
            if (widest != nullptr && 10 * s >= v && 10 * w >= 9 * NeighbourWidth(widest) &&
                Children(widest) < 5)
                return -2;
        }
    } else if (pairCount >= 0) {
        PackedRect u{};
        bool any = false;
        int smallest = 999;
        for (int k = 0; k <= pairCount; ++k) {
            const OcrNode* c = candidates[pairs[k]];
            if (c == nullptr) continue;
            u = any ? PackedRect{std::min(u.left, c->box.left), std::max(u.top, c->box.top),
                                 std::max(u.right, c->box.right), std::min(u.bottom, c->box.bottom)}
                    : c->box;
            any = true;
            smallest = std::min<int>(smallest, static_cast<std::int16_t>(c->weight));
        }
        // Noted pairs between half a size and 1.2 sizes tall, with a line of that size beyond them, take the
        // smallest label among them.
        if (any && 2 * BoxHeight(u) >= s && 10 * BoxHeight(u) <= 12 * s &&
            FindSideLineOfSize(l, s, u) != nullptr) {
            for (int k = 0; k <= pairCount; ++k) {
                const OcrNode* c = candidates[pairs[k]];
                if (c != nullptr && static_cast<std::int16_t>(c->weight) != smallest)
                    SetLabel(table, c->weight, static_cast<std::uint16_t>(smallest));
            }
            return -3;
        }
    } else {
        const OcrNode* j = nullptr;
        for (int i = 0; i <= last && j == nullptr; ++i) {
            const OcrNode* c = candidates[i];
            if (c == nullptr || c->box.left <= l->box.right) continue;
            const int n = Children(c), cw = NeighbourWidth(c), ch = NeighbourHeight(c);
            if (n < 1 || n > 2 || cw - 1 >= s || ch - 1 >= s || 5 * ch > s) continue;
            if ((3 * cw >= s && cw - 1 < 6 * ch) || (3 * cw <= s && 5 * cw <= 6 * ch)) j = c;
        }
        if (j != nullptr) {
            const int h = NeighbourHeight(j);
            // A small candidate right of l, within l's rows and 1.5 times its own height of it, shares l's
            // label.
            if (h - 1 < s && 2 * (j->box.left - l->box.right) < 3 * h && j->box.bottom >= l->box.bottom &&
                j->box.top <= l->box.top && !RectOverlapsX(j->box, l->box)) {
                SetLabel(table, std::max(j->weight, l->weight),
                         static_cast<std::uint16_t>(std::min(j->weight, l->weight)));
                return -3;
            }
            if (FindSideLineOfSize(l, s, j->box) != nullptr) return -2;
        }
    }

    // Two narrow candidates stacked one over the other, each of the other's size, join L's column.
    const OcrNode* r = nullptr;
    for (int i = 0; i <= last; ++i) {
        const OcrNode* c = candidates[i];
        if (c == nullptr || NeighbourWidth(c) - 1 >= w || NeighbourWidth(c) - 1 >= 5 * NeighbourHeight(c))
            continue;
        if (r == nullptr) {
            r = c;
            continue;
        }
        const int gap = RectGap(r->box, c->box, 1);
        if (gap <= 0 || gap == 999 || gap >= NeighbourHeight(r)) continue;
        if (2 * NeighbourWidth(c) > 3 * NeighbourWidth(r) || 2 * NeighbourWidth(r) > 3 * NeighbourWidth(c))
            continue;
        if (2 * NeighbourHeight(c) > 3 * NeighbourHeight(r) ||
            2 * NeighbourHeight(r) > 3 * NeighbourHeight(c))
            continue;
        PackedRect u;
        RectUnion(r->box, c->box, &u);
        const int uw = u.right - u.left + 1;
        if (std::max(u.left, l->box.left) - 2 * std::min(u.right, l->box.right) < uw &&
            12 * BoxHeight(u) >= 10 * s && 10 * BoxHeight(u) <= 12 * s) {
            const std::uint32_t smallest = std::min({l->weight, r->weight, c->weight});
            if (l->weight != smallest) SetLabel(table, l->weight, static_cast<std::uint16_t>(smallest));
            if (r->weight != smallest) SetLabel(table, r->weight, static_cast<std::uint16_t>(smallest));
            if (c->weight != smallest) SetLabel(table, c->weight, static_cast<std::uint16_t>(smallest));
            return -3;
        }
        break;
    }
    if (verdict <= 0) return verdict;
    // For a line six sizes wide, the verdict stands only when over half the candidates are three times as
    // wide as tall.
    if (l->box.right - l->box.left < 6 * s) return verdict;
    int notWide = 0, total = 0;
    for (int i = 0; i <= last; ++i) {
        if (candidates[i] == nullptr) continue;
        ++total;
        if (NeighbourWidth(candidates[i]) - 1 < 3 * NeighbourHeight(candidates[i])) ++notWide;
    }
    return 2 * notWide < total ? verdict : -1;
}

}  // namespace ocr::cjk
