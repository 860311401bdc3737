// The column structure steps of CJK line finding: after joining, a line node can still run across the
// boundary between two columns of text. Lines that bridge the gap between two lines side by side, lines
// that stick out over the common margins of a column block, and lines that reach across a page-wide gutter
// are cut there, only through the split operations of the line tests.
#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

#include "cjk_steps.h"
#include "ocrlayout/layout_nodes.h"

namespace ocr::cjk {

namespace {

inline int ColumnOverlap(const OcrNode* a, const OcrNode* b) {
    return std::min(a->box.right, b->box.right) - std::max(a->box.left, b->box.left);
}
inline int ColumnRowOverlap(const OcrNode* a, const OcrNode* b) {
    return std::min(a->box.top, b->box.top) - std::max(a->box.bottom, b->box.bottom);
}

constexpr std::uint32_t kLabelRecords = 16385;

// A closed range of columns.
struct Span {
    int lo, hi;
    bool Holds(int x) const { return lo <= x && x <= hi; }
};

// The column-block state of `AlignColumnMargins`: the label records, the block's margins and the
// tolerance windows of its lines.
struct Block {
    BreakRecord* rec;
    std::uint16_t number;
    int s, t, half;
    int ls, le, rs, re;
    int m;  // 0 both margins, -1 left only, 1 right only
    Span wl, wr;
    int groupRight;
    bool marked = false;

    BreakRecord& R(const OcrNode* n) const { return rec[n->weight < kLabelRecords ? n->weight : 0]; }
    bool In(const OcrNode* n) const {
        return n->weight != 0 && n->weight < kLabelRecords && R(n).value == number;
    }
    Span Win(const OcrNode* y) const {
        return Span{std::max(y->box.left - t, 0), std::min(y->box.right + t, groupRight)};
    }
    void CutLeft(const OcrNode* y, int x) {
        R(y).breakLeft = static_cast<std::uint16_t>(std::max(x, 0));
        R(y).flag = 1;
        marked = true;
    }
    void CutRight(const OcrNode* y, int x) {
        R(y).breakRight = static_cast<std::uint16_t>(std::max(x, 0));
        R(y).flag = 1;
        marked = true;
    }
};

void RefineSpan(const std::int32_t* hist, int s, int g, std::int32_t sum, std::int32_t* a, std::int32_t* b) {
    for (int gg = std::max(s / 16, 3); gg < g; gg += 2) {
        std::int32_t start = 0, total = 0, end = 0;
        ProfileHeaviestSpan(hist, *a, *b, &start, &total, &end, gg);
        if (10 * total > 7 * sum) {
            *a = start;
            *b = end;
            return;
        }
    }
}

// The cuts each line of a block gets from its chain end and passes back to the lines before it; the row
// gaps between chained lines, summed and counted, give the tolerance of the break joins.
void MarkBreaks(Block& k, OcrNode* l0, long* gapSum, int* gapCount) {
    OcrNode* p = l0;
    int hP = H(l0), best = 0;
    const int s = k.s, t = k.t, half = k.half, m = k.m;
    for (OcrNode* x = l0->next; x != nullptr; x = x->next) {
        if (!k.In(x)) continue;
        // Row gaps between successive lines of the block feed the break-join tolerance.
        const int d = p->box.bottom - x->box.top;
        *gapSum += std::max(d, 0);
        if (d > 0) ++*gapCount;
        const Span winP = k.Win(p), winX = k.Win(x);
        BreakRecord& rx = k.R(x);
        BreakRecord& rp = k.R(p);
        const bool both = rx.flag == 1 && rp.flag == 1;
        if (!both) {
            // A cut on x (p still uncut) moves to p's edge when near it, and p is cut too when its edge lies
            // between the cut and x's.
            if (rx.flag == 1 && rp.flag == 0) {
                if (rx.breakLeft > 0) {
                    if (x->box.left < winP.lo && p->box.left - rx.breakLeft < 2 * s)
                        rx.breakLeft = static_cast<std::uint16_t>(std::max<int>(p->box.left, rx.breakLeft));
                    if (rx.breakLeft - t <= p->box.left && p->box.left <= x->box.left + t)
                        k.CutLeft(p, rx.breakLeft);
                }
                if (rx.breakRight > 0) {
                    if (x->box.right > winP.hi && rx.breakRight - p->box.right < 2 * s)
                        rx.breakRight =
                            static_cast<std::uint16_t>(std::min<int>(p->box.right, rx.breakRight));
                    if (x->box.right - t <= p->box.right && p->box.right <= rx.breakRight + t)
                        k.CutRight(p, rx.breakRight);
                }
            }
            // x reaching out of p's window or past the block's margins is cut at the margin, or at p's edge
            // when that lies in the margin window.
            const bool inside = x->box.left >= winP.lo && x->box.right <= winP.hi && x->box.left >= k.ls &&
                                x->box.right <= k.re;
            if (!inside) {
                bool strong = false;
                if (m <= 0 && rx.breakLeft == 0) {
                    const bool near = x->box.left < winP.lo && k.wl.Holds(p->box.left);
                    if (x->box.left < k.ls || near) {
                        k.CutLeft(x, x->box.left < k.ls ? k.ls : p->box.left);
                        strong = strong || near;
                    }
                }
                if (m >= 0 && rx.breakRight == 0) {
                    const bool near = x->box.right > winP.hi && k.wr.Holds(p->box.right);
                    if (x->box.right > k.re || near) {
                        k.CutRight(x, x->box.right > k.re ? k.re : p->box.right);
                        strong = strong || near;
                    }
                }
                // A cut made against p's edge is undone when half the block reaches out as far: that is the
                // column's own edge.
                if (strong) {
                    int cl = 1, cr = 0;
                    for (const OcrNode* y = x->next; y != nullptr; y = y->next) {
                        if (!k.In(y)) continue;
                        if (y->box.left < winP.lo) ++cl;
                        if (y->box.right > winP.hi) ++cr;
                    }
                    if (cl >= half) rx.breakLeft = 0;
                    if (cr >= half) rx.breakRight = 0;
                    if (rx.breakLeft == 0 && rx.breakRight == 0) rx.flag = 0;
                }
            }
            // A cut on p passes down to x the same way.
            if (rp.flag == 1) {
                if (rp.breakLeft > 0) {
                    if (p->box.left < winX.lo && x->box.left - rp.breakLeft < 2 * s)
                        rp.breakLeft = static_cast<std::uint16_t>(std::max<int>(x->box.left, rp.breakLeft));
                    if (rp.breakLeft - t <= x->box.left && x->box.left <= p->box.left + t)
                        k.CutLeft(x, rp.breakLeft);
                }
                if (rp.breakRight > 0) {
                    if (p->box.right > winX.hi && rp.breakRight - x->box.right < 2 * s)
                        rp.breakRight =
                            static_cast<std::uint16_t>(std::min<int>(x->box.right, rp.breakRight));
                    if (p->box.right - t <= x->box.right && x->box.right <= rp.breakRight + t)
                        k.CutRight(x, rp.breakRight);
                }
            }
            // p reaching out of x's window or past the margins is cut likewise, with the earlier lines
            // reaching as far, unless most of the block does.
            const bool pInside = p->box.left >= winX.lo && p->box.right <= winX.hi && p->box.left >= k.ls &&
                                 p->box.right <= k.re;
            int fl = 0, fr = 0;
            if (!pInside) {
                if (m <= 0)
                    fl = p->box.left < winX.lo && k.wl.Holds(x->box.left) ? 1 : p->box.left < k.ls ? -1 : 0;
                if (m >= 0)
                    fr = p->box.right > winX.hi && k.wr.Holds(x->box.right) ? 1
                         : p->box.right > k.re                              ? -1
                                                                            : 0;
            }
            if (fl != 0 || fr != 0) {
                int cl = fl != 0, cr = fr != 0;
                if (fl > 0 || fr > 0) {
                    for (const OcrNode* q = p->prev; q != nullptr; q = q->prev) {
                        if (!k.In(q) || k.R(q).flag != 0) continue;
                        if (q->box.left < winX.lo && m <= 0 && k.wl.Holds(x->box.left)) ++cl;
                        if (q->box.right > winX.hi && m >= 0 && k.wr.Holds(x->box.right)) ++cr;
                    }
                }
                if (cl >= half && fl > 0 && cr >= half && fr > 0) {
                    // Most of the column runs past this edge too: it is no margin to cut at.
                } else if (cl == 1 || cr == 1) {
                    if (fl != 0 && cl < half && (p->box.left < winX.lo || p->box.left < k.ls)) {
                        if (rp.breakLeft > 0) {
                            if (fl < 0)
                                rp.breakLeft = static_cast<std::uint16_t>(std::min<int>(k.ls, rp.breakLeft));
                            else if (x->box.left - rp.breakLeft < 2 * s)
                                rp.breakLeft =
                                    static_cast<std::uint16_t>(std::min<int>(x->box.left, rp.breakLeft));
                        } else {
                            k.CutLeft(p, p->box.left < k.ls ? k.ls : x->box.left);
                        }
                    }
                    if (fr != 0 && cr < half && (p->box.right > winX.hi || p->box.right > k.re)) {
                        if (rp.breakRight > 0) {
                            if (fr < 0)
                                rp.breakRight =
                                    static_cast<std::uint16_t>(std::max<int>(k.re, rp.breakRight));
                            else if (rp.breakRight - x->box.right < 2 * s)
                                rp.breakRight =
                                    static_cast<std::uint16_t>(std::max<int>(x->box.right, rp.breakRight));
                        } else {
                            k.CutRight(p, p->box.right > k.re ? k.re : x->box.right);
                        }
                    }
                } else {
                    bool leftOn = cl > 0, rightOn = cr > 0;
                    for (OcrNode* q = p; q != nullptr; q = q->prev) {
                        if (q != p && !k.In(q)) continue;
                        BreakRecord& rq = k.R(q);
                        const bool doLeft = leftOn && cl < half && q->box.left < winX.lo;
                        const bool doRight = rightOn && cr < half && q->box.right > winX.hi;
                        if (doLeft) {
                            if (rq.breakLeft > 0) {
                                if (x->box.left - rq.breakLeft < 2 * s)
                                    rq.breakLeft =
                                        static_cast<std::uint16_t>(std::min<int>(x->box.left, rq.breakLeft));
                            } else {
                                k.CutLeft(q, q->box.left < k.wl.lo ? k.wl.lo : x->box.left);
                            }
                        }
                        if (doRight) {
                            if (rq.breakRight > 0) {
                                if (rq.breakRight - x->box.right < 2 * s)
                                    rq.breakRight = static_cast<std::uint16_t>(
                                        std::max<int>(x->box.right, rq.breakRight));
                            } else {
                                k.CutRight(q, q->box.right > k.re ? k.re : x->box.right);
                            }
                        }
                        leftOn = doLeft;
                        rightOn = doRight;
                        if (!doLeft && !doRight) break;
                    }
                }
            }
        }
        // Follow the chain: the next line below p, or one sharing rows with p that overlaps the block's first
        // line more.
        const int yov = ColumnRowOverlap(p, x);
        const int xa = ColumnOverlap(l0, x);
        if ((yov <= 0 && ColumnOverlap(p, x) > 0) || (10 * yov > hP && xa > best)) {
            p = x;
            hP = H(x);
            best = xa;
        }
    }
}

}  // namespace

int SplitBridgingLines(DaContext* context, OcrNode* group) {
    OcrNodeList* list = &context->list;
    for (OcrNode* l = group->firstChild; l != nullptr; l = l->next)
        SetNodeCharSize(l, static_cast<std::uint16_t>(LineCharSize(l)));
    for (OcrNode* l = group->firstChild; l != nullptr; l = l->next) {
        if (l->charSize == 0) continue;
        const int hL = H(l), wL = W(l);
        for (OcrNode* n = l->next; n != nullptr && n->box.bottom <= l->box.top; n = n->next) {
            const int x0 = std::min(l->box.right, n->box.right), x1 = std::max(l->box.left, n->box.left);
            const int gap = x1 - x0;
            // Lines side by side sharing over three tenths of their rows, with matching character sizes, mark
            // a gap between two columns.
            if (gap > 300 || SideLinesJoinable(l, n, hL, wL, gap) == 0) continue;
            if (10 * ColumnRowOverlap(l, n) <= 3 * std::min(hL, H(n))) continue;
            const int sL = l->charSize, sN = n->charSize;
            const int hi = std::max(sL, sN), lo = std::min(sL, sN);
            if (10 * hi >= 15 * lo ||
                (10 * hi >= 14 * lo && 10 * std::max(hL, H(n)) >= 14 * std::min(hL, H(n))))
                continue;
            // Lines above and below within reach that run across that gap are split in it; the search stops
            // at one that covers it but will not split.
            const int sum = sL + sN, reach = ((sum / 2) * 3) / 2, z = std::min(sum / 2, gap);
            auto trySplit = [&](OcrNode* x) {
                if (LineCoversSpan(x, x0, x1, gap, (3 * sum) / 2, sum) == 0) return true;
                return SplitLineInSpan(list, group, x, x0, x1, sum, z) != 0;
            };
            int r = n->box.top;
            for (OcrNode* x = n->prev; x != nullptr; x = x->prev) {
                if (x == l || x == n || x->box.bottom - r > reach) continue;
                r = x->box.top;
                if (!trySplit(x)) break;
            }
            r = n->box.bottom;
            for (OcrNode* y = n->next; y != nullptr; y = y->next) {
                if (y == l) continue;
                if (r - y->box.top > reach) break;
                r = y->box.bottom;
                if (!trySplit(y)) break;
            }
        }
    }
    return 1;
}

int AlignColumnMargins(DaContext* context, OcrNode* group, int w, int h) {
    OcrNodeList* list = &context->list;
    H_SortLine(group);
    std::uint32_t k = 1;
    for (OcrNode* l = group->firstChild; l != nullptr; l = l->next, ++k) {
        l->weight = k < kLabelRecords ? k : 0;
        SetNodeCharSize(l, static_cast<std::uint16_t>(LineCharSize(l)));
    }
    std::vector<BreakRecord> records(kLabelRecords, BreakRecord{0, 0, 0, 0});
    BreakTable table{records.data(), kLabelRecords};
    auto rec = [&](const OcrNode* n) -> BreakRecord& { return records[n->weight]; };

    // Column blocks: the lines stacked under each wide line.
    int blocks = 0;
    for (OcrNode* l = group->firstChild; l != nullptr; l = l->next) {
        const int s = l->charSize;
        // A block starts at a wide line (five times as wide as tall, two characters or more) not yet in a
        // block.
        if (s == 0 || l->weight == 0 || CharCount(l) < 2 || rec(l).value != 0 || W(l) < 5 * H(l)) continue;
        const OcrNode* p = l;
        int hP = H(l), best = 0, r = l->box.bottom;
        const int reach = (3 * s) >> 1;
        bool joined = false;
        for (OcrNode* n = l->next; n != nullptr; n = n->next) {
            // Lines stacked under it, each within one and a half character sizes of the last, join the block.
            if (r - n->box.top > reach) break;
            if (n->weight == 0 || rec(n).value != 0 || CharCount(n) < 2 || n->orient != l->orient ||
                n->box.left > l->box.right || l->box.left > n->box.right)
                continue;
            const int so = StackedOverlapSized(l, n, H(l), W(l));
            if (!(so > 0 || (so < 0 && p != l && StackedOverlapSized(p, n, hP, W(p)) != 0))) continue;
            r = n->box.bottom;
            rec(n).value = static_cast<std::uint16_t>(blocks + 1);
            joined = true;
            // Follow the chain: the next line below p, or one sharing rows with p that overlaps the block's
            // first line more.
            const int yov = ColumnRowOverlap(p, n), xL = ColumnOverlap(l, n);
            if ((yov <= 0 && ColumnOverlap(p, n) > 0) || (10 * yov > hP && xL > best)) {
                p = n;
                hP = H(n);
                best = xL;
            }
        }
        if (joined) rec(l).value = static_cast<std::uint16_t>(++blocks);
    }
    if (blocks == 0) return 0;

    const int bins = std::max(w, h) + 1;
    std::vector<std::int32_t> hist;
    try {
        hist.assign(static_cast<std::size_t>(bins), 0);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    auto bin = [&](int x) { return std::clamp(x, 0, bins - 1); };
    bool anyCut = false;
    for (int b = 1; b <= blocks; ++b) {
        OcrNode* l0 = nullptr;
        int n = 0;
        for (OcrNode* l = group->firstChild; l != nullptr; l = l->next) {
            if (l->weight == 0 || rec(l).value != b) continue;
            if (l0 == nullptr) l0 = l;
            ++n;
        }
        // Blocks of three lines or fewer have no margins worth aligning.
        if (l0 == nullptr || n <= 3) continue;
        Block blk{records.data(),
                  static_cast<std::uint16_t>(b),
                  l0->charSize,
                  l0->charSize >> 2,
                  std::max(n >> 1, 2),
                  0,
                  0,
                  0,
                  0,
                  0,
                  Span{0, 0},
                  Span{0, 0},
                  group->box.right};
        const int s = blk.s, g = s / 3, sig = std::max(n >> 2, 2);
        const int lo = std::max(10, static_cast<int>(group->box.left));
        const int hi = std::min(w - 10, static_cast<int>(group->box.right));
        const int mid = (group->box.left + group->box.right) / 2;
        // The left margin is the heaviest span of line starts in the group's left half; the right margin, of
        // line ends in the right half.
        std::fill(hist.begin(), hist.end(), 0);
        for (OcrNode* l = l0; l != nullptr; l = l->next)
            if (blk.In(l)) ++hist[static_cast<std::size_t>(bin(l->box.left))];
        std::int32_t ls = 0, sl = 0, le = 0;
        ProfileHeaviestSpan(hist.data(), bin(lo), bin(mid), &ls, &sl, &le, g);
        if (sl > sig) RefineSpan(hist.data(), s, g, sl, &ls, &le);
        std::fill(hist.begin(), hist.end(), 0);
        for (OcrNode* l = l0; l != nullptr; l = l->next)
            if (blk.In(l)) ++hist[static_cast<std::size_t>(bin(l->box.right))];
        std::int32_t rs = 0, sr = 0, re = 0;
        ProfileHeaviestSpan(hist.data(), bin(hi), bin(mid + 1), &rs, &sr, &re, g);
        if (sr > sig) RefineSpan(hist.data(), s, g, sr, &re, &rs);
        // A refinement scanned from the right end reports the span's ends as (start, end) in index order.
        if (rs > re) std::swap(rs, re);
        // A margin needs more than a quarter of the block's lines (and over two) in its span.
        const bool hasLeft = sl > sig, hasRight = sr > sig;
        if (!hasLeft && !hasRight) continue;
        blk.m = hasLeft && hasRight ? 0 : hasLeft ? -1 : 1;
        blk.ls = ls, blk.le = le, blk.rs = rs, blk.re = re;
        // Lines may start up to a character size left of the left margin and end up to one right of the right
        // margin.
        blk.wl = Span{std::max(ls - s, 0), std::min<int>(le, group->box.right)};
        blk.wr = Span{std::max(rs, 0), std::min<int>(re + s, group->box.right)};
        long gapSum = 0;
        int gapCount = 0;
        MarkBreaks(blk, l0, &gapSum, &gapCount);
        if (!blk.marked) continue;

        // The mean row gap between block lines is the tolerance of the break joins.
        const int v = gapCount > 0 ? static_cast<int>(gapSum / gapCount) : 0;
        const int leftLimit = std::max(le + 2 * s, 1), rightLimit = std::max(re - 2 * s, 1);
        const OcrNode* o = nullptr;
        for (OcrNode* x = l0; x != nullptr; x = x->next) {
            if (!blk.In(x)) continue;
            if (rec(x).flag != 1) {
                o = x;
                continue;
            }
            const int s2 = std::min<int>(x->charSize, s);
            const int gk = LineWideGap(x);
            // The gap needed to split: three tenths of a character size, or the line's clear wide gap and at
            // least eight tenths of a size.
            const int t = gk == 999 ? 3 * s2 : std::max(8 * s2, 10 * gk);
            OcrNode* r = x;
            // A line cut at the left margin splits there, unless the piece joins back across the break.
            if (blk.m <= 0 && rec(x).breakLeft > 0 && rec(x).breakLeft <= leftLimit &&
                SplitLineAtGap(list, group, x, ls, le, t) != 0) {
                OcrNode* piece = x->next;
                if (JoinAcrossBreak(list, x, table, o, v, 2, static_cast<std::uint16_t>(b)) == 0) {
                    piece->weight = x->weight;
                    x->weight = 0;
                    r = piece;
                    anyCut = true;
                }
            }
            // Likewise at the right margin.
            if (blk.m >= 0 && r->weight != 0 && rec(r).breakRight >= rightLimit &&
                SplitLineAtGap(list, group, r, std::max<int>(rs, rec(r).breakRight), re, t) != 0) {
                OcrNode* piece = r->next;
                if (JoinAcrossBreak(list, r, table, o, v, 3, static_cast<std::uint16_t>(b)) == 0) {
                    piece->weight = 0;
                    anyCut = true;
                }
            }
            o = r;
            x = r;
        }
    }
    return anyCut ? 1 : 0;
}

int SplitAtColumnGutters(DaContext* context, OcrNode* group, int w, int h) {
    OcrNodeList* list = &context->list;
    const int n = std::max(w, h);
    std::vector<std::int32_t> hist[2];
    try {
        hist[0].assign(static_cast<std::size_t>(n), 0);
        hist[1].assign(static_cast<std::size_t>(n), 0);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    auto upper = [&](int o) { return (o == 0 ? w : h) - 21; };
    // Lines reaching within 20 pixels of either page edge, with two characters and 16 pixels wide, take part.
    auto qualifies = [&](const OcrNode* l) {
        const int o = l->orient == 0 ? 0 : 1;
        if (l->box.left > 20 && l->box.right < upper(o)) return false;
        return CharCount(l) >= 2 && W(l) >= 16;
    };
    int count[2] = {}, leftCount[2] = {}, rightCount[2] = {};
    long sum[2] = {};
    bool any = false;
    for (OcrNode* l = group->firstChild; l != nullptr; l = l->next) {
        if (!qualifies(l)) continue;
        any = true;
        const int o = l->orient == 0 ? 0 : 1;
        SetNodeCharSize(l, static_cast<std::uint16_t>(LineCharSize(l)));
        ++count[o];
        sum[o] += l->charSize;
        if (l->box.left < 20)
            ++leftCount[o];
        else
            ++rightCount[o];
        // Count, per column, how many lines have a gap between characters there.
        int r = l->firstChild->box.right;
        for (const OcrNode* c = l->firstChild->next; c != nullptr; c = c->next) {
            for (int x = r + 1; x < c->box.left; ++x)
                if (x >= 0 && x < n) ++hist[o][static_cast<std::size_t>(x)];
            r = std::max<int>(r, c->box.right);
        }
    }
    if (!any) return 0;
    // The gutter is the middle of the longest plateau in that count.
    std::int32_t start[2] = {}, length[2] = {}, level[2] = {};
    auto plateau = [&]() {
        for (int o = 0; o < 2; ++o)
            ProfilePlateau(hist[o].data(), n, count[o], static_cast<int>(sum[o]), &length[o], &start[o],
                           &level[o]);
        return start[0] != 0 || start[1] != 0;
    };
    if (!plateau()) return 0;
    int gutter[2] = {};
    bool leftSide[2] = {};
    for (int o = 0; o < 2; ++o) {
        gutter[o] = start[o] != 0 ? start[o] + length[o] / 2 : 0;
        leftSide[o] = gutter[o] < (o == 0 ? w : h) / 2;
    }
    bool left = false;
    // Lines that do not cross the gutter leave the count, and the plateau is found again.
    for (OcrNode* l = group->firstChild; l != nullptr; l = l->next) {
        if (!qualifies(l)) continue;
        const int o = l->orient == 0 ? 0 : 1;
        if (gutter[o] == 0 || (l->box.right >= gutter[o] && l->box.left <= gutter[o])) continue;
        --count[o];
        sum[o] -= l->charSize;
        if (l->box.right < gutter[o])
            --leftCount[o];
        else
            --rightCount[o];
        left = true;
    }
    if (left && !plateau()) return 0;
    bool accept = false;
    // The gutter holds when its level reaches seven tenths of the lines on its side of the page (and at least
    // one).
    for (int o = 0; o < 2; ++o) {
        if (count[o] == 0) continue;
        const int c = leftSide[o] ? leftCount[o] : rightCount[o];
        if (10 * level[o] >= std::max(7 * c, 10)) accept = true;
    }
    if (!accept) return 0;
    int limit[2] = {};
    for (int o = 0; o < 2; ++o) {
        gutter[o] = start[o] != 0 ? start[o] + length[o] / 2 : 0;
        limit[o] = count[o] != 0 ? static_cast<int>(8 * (sum[o] / count[o])) : 0;
    }
    for (OcrNode* l = group->firstChild; l != nullptr;) {
        OcrNode* next = l->next;
        const int o = l->orient == 0 ? 0 : 1;
        if (qualifies(l) && start[o] != 0) {
            const int g = gutter[o], lw = W(l), span = l->box.right - l->box.left;
            bool passed;
            // Lines crossing the gutter from the page edge split there; one five times the gutter's width
            // with the gutter well inside it stays whole.
            if (leftSide[o]) {
                passed = l->box.right < g || l->box.left > 20;
                if (!passed && span >= 5 * length[o] && g > l->box.left + lw / 4) passed = true;
            } else {
                passed = l->box.left > g || l->box.right < upper(o);
                if (!passed && span >= 5 * length[o] && g < l->box.right - lw / 4) passed = true;
            }
            // The split keeps only characters that end right of its first column: the gutter's first
            // column is the one after the character before it, so the search starts two columns left.
            if (!passed) SplitLineAtGap(list, group, l, std::max(start[o] - 2, 0), g, limit[o]);
        }
        l = next;
    }
    return 1;
}

}  // namespace ocr::cjk
