// The line steps of CJK line finding: components chained into lines from left to right, page-spanning
// material removed, and the final filter with the limit of 512 lines.
#include <algorithm>
#include <cstdlib>

#include "cjk_steps.h"
#include "ocrlayout/layout_nodes.h"

namespace ocr::cjk {

namespace {

// Builds text lines from loose components and refines them until only plausible lines remain.
// GetLineSteps drives the work: chaining first gives each line a run of components from left to
// right, then joins and absorptions alternate because each can open the way for the other, then
// splits undo joins that went too far. Everything is edited in place in the context's node list,
// so a loop that may move or return a node reads its next pointer first. Boxes have top above
// bottom, and turned lines (orient 1) are measured against the page with its sides swapped.
int ChainReach(int hB) {
    return 2 * hB <= 29 ? 30 : std::min(2 * hB, 120);
}

// Decides whether c can follow a reference box b on the same row. Sizes must be within about five
// times each other and rows must overlap; then one of three tests suffices: overlap of three
// fifths of the taller, four fifths of the shorter with similar height and width, or more than
// four fifths of the shorter across a small gap. With heights 40 and 50, an overlap of 30 passes
// the first, as 150 >= 150.
bool Accepts(const PackedRect& b, const OcrNode* c) {
    const int hB = b.top - b.bottom + 1, wB = b.right - b.left + 1;
    const int side = std::max(Dw(c), Dh(c));
    if (hB > 5 * (side + 1) || side >= 5 * hB) return false;
    if (!(c->box.top > b.bottom && c->box.bottom < b.top)) return false;
    const int ov = std::min(b.top, c->box.top) - std::max(b.bottom, c->box.bottom) + 1;
    const int ch = H(c), cw = W(c);
    if (5 * ov >= 3 * std::max(hB, ch)) return true;
    if (5 * ov >= 4 * std::min(hB, ch) && std::abs(hB - ch) <= 49 &&
        10 * std::min(wB, cw) >= 7 * std::max(wB, cw))
        return true;
    return c->box.left - b.right <= std::min({cw, wB, 25}) && std::abs(ch - hB) <= 29 &&
           10 * ov > 8 * std::min(hB, ch);
}

int CountLines(const DaContext* context) {
    int n = 0;
    for (const OcrNode* g = context->list.firstGroup; g != nullptr; g = g->next)
        for (const OcrNode* l = g->firstChild; l != nullptr; l = l->next)
            ++n;
    return n;
}

}  // namespace

// Expects all loose components under the first line of the first group. Each round takes the
// leftmost remaining one as the seed of a new line, so the source shrinks every time and is
// returned at the end. The result is 0 only when no line node could be had.
int BuildLinesByChaining(DaContext* context) {
    OcrNodeList* list = &context->list;
    OcrNode* g = list->firstGroup;
    if (g == nullptr || g->firstChild == nullptr) return 1;
    OcrNode* p = g->firstChild;
    H_SortChar(p);
    int result = 1;
    while (p->firstChild != nullptr && list->inUse <= 16383) {
        OcrNode* seed = p->firstChild;
        OcrNode* n = RequestLine(list, g, p, p->next, seed->box, 0);
        if (n == nullptr) {
            result = 0;
            break;
        }
        // The seed must move before the scan: it gives n the first child that the append below
        // follows to its end.
        MoveCharacterTo(seed, n, nullptr, nullptr);
        n->weight = 0;
        n->charSize = 0;
        n->orient = seed->orient;
        PackedRect b = seed->box;
        OcrNode* scan = p->firstChild;
        while (scan != nullptr) {
            OcrNode* accepted = nullptr;
            for (OcrNode* c = scan; c != nullptr; c = c->next) {
                // Components are sorted by left edge, so once one is out of reach the later ones
                // are too. A box 20 high reaches 40 pixels.
                if (c->box.left - b.right > ChainReach(b.top - b.bottom + 1)) break;
                if (c->orient != n->orient || !Accepts(b, c)) continue;
                accepted = c;
                break;
            }
            if (accepted == nullptr) break;
            PackedRect e{b.left, std::max(b.top, accepted->box.top), std::max(b.right, accepted->box.right),
                         std::min(b.bottom, accepted->box.bottom)};
            const int eh = e.top - e.bottom + 1;
            // Sweeps up every fitting component as far as the right edge of the enlarged box,
            // including those passed over before the accepted one. Those that don't fit stay in p
            // and can seed or join a later line.
            OcrNode* d = scan;
            while (d != nullptr && d->box.left <= e.right) {
                OcrNode* next = d->next;
                const int side = std::max(Dw(d), Dh(d));
                const int ov = std::min(d->box.top, e.top) - std::max(d->box.bottom, e.bottom) + 1;
                if (d->orient == n->orient && side < 5 * eh && eh - 1 < 5 * (side + 1) &&
                    d->box.top >= e.bottom && d->box.bottom <= e.top && 5 * ov >= 4 * std::min(H(d), eh)) {
                    OcrNode* last = n->firstChild;
                    while (last->next != nullptr)
                        last = last->next;
                    MoveCharacterTo(d, n, last, nullptr);
                }
                d = next;
            }
            // The reference moves on to the accepted piece's surroundings instead of growing with
            // the line, so the row test stays local.
            b = NeighbourhoodBox(accepted);
            // The sweep has gone past the accepted piece, so each round advances and the loop
            // ends.
            scan = d;
        }
        UpdateLineRange(n, 1);
        MergeOverlappingNeighbours(list, n);
    }
    ReturnLine(list, p);
    H_SortLine(g);
    return result;
}

// Removes lines made of a single component that measures exactly the page's full width or height.
// Smaller pages are left alone, as there a real line could fill the page.
int DropPageSpanningLines(DaContext* context, int w, int h) {
    if (w < 640 || h < 200) return 1;
    OcrNodeList* list = &context->list;
    for (OcrNode* g = list->firstGroup; g != nullptr; g = g->next) {
        for (OcrNode* l = g->firstChild; l != nullptr;) {
            OcrNode* next = l->next;
            if (l->firstChild != nullptr && l->firstChild->next == nullptr) {
                const int across = l->orient == 1 ? h : w, along = l->orient == 1 ? w : h;
                if (W(l) == across || H(l) == along) ReturnLine(list, l);
            }
            l = next;
        }
        UpdateGroupRange(g);
    }
    return 1;
}

int FinalLineFilter(DaContext* context, OcrImage image) {
    const int w = image.header->biWidth, h = image.header->biHeight;
    if (w < 640 || h < 200) return 1;
    OcrNodeList* list = &context->list;
    for (OcrNode* g = list->firstGroup; g != nullptr; g = g->next) {
        for (OcrNode* l = g->firstChild; l != nullptr;) {
            OcrNode* next = l->next;
            const int x = l->orient == 1 ? h - 1 : w - 1, y = l->orient == 1 ? w - 1 : h - 1;
            const int lw = W(l), lh = H(l), cy = (l->box.bottom + l->box.top) / 2;
            bool drop = lh <= 13 || 2 * lw < lh;
            // A lone component spanning over nine tenths of one side and a tenth of the other is
            // no text line. On an upright 1000 by 800 page, 950 by 90 is dropped while a 950 by 60
            // strip passes this test.
            if (!drop && l->firstChild != nullptr && l->firstChild->next == nullptr)
                drop = (10 * lw > 9 * x && 10 * lh > y) || (10 * lh > 9 * y && 10 * lw > x);
            if (!drop)
                drop = l->box.left > x || cy > y || l->box.right < 0 || l->box.bottom + l->box.top < -1;
            if (drop) ReturnLine(list, l);
            l = next;
        }
        UpdateGroupRange(g);
    }
    ReturnEmptyNodes(list);
    // The cut is made in width order, then H_SortLine restores the line order that the sort by
    // width disturbed.
    if (CountLines(context) >= 513) {
        for (OcrNode* g = list->firstGroup; g != nullptr; g = g->next) {
            SortChildrenByWidth(g);
            int k = 0;
            for (OcrNode* l = g->firstChild; l != nullptr;) {
                OcrNode* next = l->next;
                if (++k > 512) ReturnLine(list, l);
                l = next;
            }
            H_SortLine(g);
        }
    }
    return 1;
}

int FlipTallSingleLines(DaContext* context, int w, int h, int a, int b) {
    OcrNode* g = context->list.firstGroup;
    if (g == nullptr) return 1;
    const int size = std::max(static_cast<std::int16_t>(a), static_cast<std::int16_t>(b));
    for (OcrNode* l = g->firstChild; l != nullptr; l = l->next) {
        OcrNode* c = l->firstChild;
        if (c == nullptr || c->next != nullptr) continue;
        if (l->charSize == 0) SetNodeCharSize(l, static_cast<std::uint16_t>(LineCharSize(l)));
        if (static_cast<std::int16_t>(Dw(l)) < size) continue;
        const int o = l->orient;
        // A lone piece keeps its orientation unless it is about five times taller than wide or as
        // high as the page: at a Dw of 20, a Dh of 104 stays and 105 is turned.
        if (Dh(l) < 5 * Dw(l) + 5 && ((o == 1 && H(l) < w) || (o == 0 && H(l) < h))) continue;
        const std::uint16_t turn = o == 1 ? 1 : 3;
        const auto tw = static_cast<std::int16_t>(o == 1 ? h : w),
                   th = static_cast<std::int16_t>(o == 1 ? w : h);
        // The line and its only child must turn together, or the line's box would no longer
        // enclose its content; o keeps the old orientation that turn, tw and th were derived from.
        SetNodeOrient(l, o == 0 ? 1 : 0);
        deRotationRECT(&l->box, turn, tw, th);
        SetNodeOrient(c, l->orient);
        deRotationRECT(&c->box, turn, tw, th);
    }
    return 1;
}

int GetLineSteps(DaContext* context, int direction, int a, int b, int c, OcrImage image) {
    OcrNode* g = context->list.firstGroup;
    const int w = image.header->biWidth, h = image.header->biHeight;
    BuildLinesByChaining(context);
    DropPageSpanningLines(context, w, h);
    // With fewer than two lines there is nothing to join, so the remaining steps are skipped, the
    // size fill and the final filter included.
    if (CountLines(context) < 2 || g == nullptr) return 1;
    int s = 0;
    if (direction != 0) {
        s = EstimateLineHeight(context, g);
    } else {
        FlipTallSingleLines(context, w, h, a, b);
        s = std::max(a, b);
    }
    JoinLinesByNeighbourSearch(context, g, s, direction, w, h);
    AbsorbLinesIntoWider(context, g);
    JoinLinesByNeighbourSearch(context, g, s, direction, w, h);
    // Absorbing again is worthwhile only if the join changed something, since only then are there
    // wider lines to take in others.
    if (JoinLinesByPairTest(context, g)) AbsorbLinesIntoWider(context, g);
    if (JoinLinesByLabelTest(context, g)) AbsorbLinesIntoWider(context, g);
    if (JoinShortLines(context, g)) JoinLinesByNeighbourSearch(context, g, s, direction, w, h);
    JoinStackedLines(context, g);
    JoinLinesByNeighbourSearch(context, g, s, direction, w, h);
    AbsorbLinesIntoWider(context, g);
    if (direction == 0 && ResolveMixedDirections(context, a, b, c, image)) {
        JoinLinesByLabelTest(context, g);
        JoinLinesByNeighbourSearch(context, g, s, 0, w, h);
    }
    SplitBridgingLines(context, g);
    AlignColumnMargins(context, g, w, h);
    SplitAtColumnGutters(context, g, w, h);
    AbsorbEnclosedLines(context, g);
    // Later steps leave finished lines with no size; grouping reads each line's character size.
    for (OcrNode* gr = context->list.firstGroup; gr != nullptr; gr = gr->next)
        for (OcrNode* l = gr->firstChild; l != nullptr; l = l->next)
            if (l->charSize == 0) SetNodeCharSize(l, static_cast<std::uint16_t>(LineCharSize(l)));
    FinalLineFilter(context, image);
    return 1;
}

}  // namespace ocr::cjk
