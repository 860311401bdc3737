// Character size and text direction for CJK line finding: the page's typical character size, each
// character's direction from its nearest neighbours and a vote of the characters around it, the page-wide
// majority for Korean, and the turn of vertical material into the frame of the line steps.
#include <algorithm>
#include <cstdlib>

#include "cjk_steps.h"
#include "ocrlayout/layout_nodes.h"

namespace ocr::cjk {

namespace {

using S16 = std::int16_t;

// Rows set with little leading leave the gap to the next line about as wide as the gap to the next
// character, and the nearest-gap rule then reads them as columns. Gaps across and along that differ by no
// more than this share of the typical character size (and at least the pixels below), or by no more than
// this ratio (in tenths), set the character in a grid; a grid reads horizontally. Vertical columns stand
// half an em or more apart and their characters far closer, so they stay clear of both.
constexpr int kGridGapPercent = 12;      // percent of the typical character size
constexpr int kGridGapMinPixels = 2;     // pixels
constexpr int kGridGapRatioTenths = 16;  // tenths: the wider gap over the narrower one

inline int Side(const OcrNode* n) {
    return std::max(Dw(n), Dh(n));
}

void Offer(const OcrNode* x, OcrNode* s, Slots* slots, bool bigOnly, int size) {
    const bool ox = RectOverlapsX(x->box, s->box) != 0;
    const bool oy = RectOverlapsY(x->box, s->box) != 0;
    // Only a neighbour in x's columns or on its rows (one, not both) competes.
    if (ox == oy) return;
    // Around a large piece, neighbours under half its size are passed over.
    if (bigOnly && (std::min(Dw(x), Dh(x)) + 1) * 5 > 14 * size) {
        const int half = (Side(x) + 1) / 2;
        if (half > 0 && Side(s) + 1 < half) return;
    }
    // The nearest neighbour on each side wins; on a tie, the one sharing more of x's extent.
    auto compete = [&](int slot, int gap, int overlap) {
        if (gap < 0) return;
        if (gap < slots->gap[slot] || (gap == slots->gap[slot] && slots->n[slot] == nullptr)) {
            slots->gap[slot] = gap;
            slots->n[slot] = s;
            return;
        }
        if (gap == slots->gap[slot]) {
            const int old = RectOverlapLength(x->box, slots->n[slot]->box, slot >= kLeft ? 1 : 0);
            if (overlap > old) slots->n[slot] = s;
        }
    };
    if (ox) {
        const int along = RectOverlapLength(x->box, s->box, 0);
        compete(kBelow, x->box.bottom - s->box.top, along);
        compete(kAbove, s->box.bottom - x->box.top, along);
    } else {
        const int along = RectOverlapLength(x->box, s->box, 1);
        compete(kLeft, x->box.left - s->box.right, along);
        compete(kRight, s->box.left - x->box.right, along);
    }
}

struct Nearest {
    int vmin, vmax, hmin, hmax, m;
    int vSlot, hSlot;
    bool mIsH;
};

Nearest Measure(const int* g) {
    Nearest r{};
    r.vSlot = g[kBelow] <= g[kAbove] ? kBelow : kAbove;
    r.vmin = static_cast<S16>(g[r.vSlot]);
    r.vmax = static_cast<S16>(std::max(g[kBelow], g[kAbove]));
    r.hSlot = g[kLeft] <= g[kRight] ? kLeft : kRight;
    r.hmin = static_cast<S16>(g[r.hSlot]);
    r.hmax = static_cast<S16>(std::max(g[kLeft], g[kRight]));
    r.mIsH = r.hmin < r.vmin;
    r.m = r.mIsH ? r.hmin : r.vmin;
    return r;
}

// Whether the nearest gaps across and along are too much alike to say which way the text runs.
bool SetInGrid(const Nearest& r, int size) {
    const int narrow = std::min(r.hmin, r.vmin), wide = std::max(r.hmin, r.vmin);
    if (wide >= 999) return false;
    const int alike = std::max(kGridGapMinPixels, size * kGridGapPercent / 100);
    return wide <= narrow + alike || 10 * wide <= kGridGapRatioTenths * narrow;
}

bool IsSmallNeighbour(const OcrNode* n, const OcrNode* x) {
    return n != nullptr && 2 * (Side(n) + 1) < Side(x) + 1;
}

int Vote(OcrNode* x, int W, int a, int b, int c, int t65) {
    const int side = Side(x) + 1;
    const int s = std::max(side, a), t = std::max(side, b);
    const int L = std::max(0, x->box.left - 3 * s), R = std::min(x->box.right + 3 * s, W - 1);
    const int B = x->box.bottom, T = x->box.top;
    // Nine probes: two bands of three sizes each left and right of x on its rows, x's own span, two bands
    // below and above.
    const PackedRect probes[9] = {
        {static_cast<S16>(L - 6 * s), static_cast<S16>(T), static_cast<S16>(L - 3 * s), static_cast<S16>(B)},
        {static_cast<S16>(L - 3 * s), static_cast<S16>(T), static_cast<S16>(L), static_cast<S16>(B)},
        {static_cast<S16>(R), static_cast<S16>(T), static_cast<S16>(R + 3 * s), static_cast<S16>(B)},
        {static_cast<S16>(R + 3 * s), static_cast<S16>(T), static_cast<S16>(R + 6 * s), static_cast<S16>(B)},
        {static_cast<S16>(L), static_cast<S16>(T), static_cast<S16>(R), static_cast<S16>(B)},
        {static_cast<S16>(L), static_cast<S16>(B - 3 * t), static_cast<S16>(R), static_cast<S16>(B - 6 * t)},
        {static_cast<S16>(L), static_cast<S16>(B), static_cast<S16>(R), static_cast<S16>(B - 3 * t)},
        {static_cast<S16>(L), static_cast<S16>(T + 3 * t), static_cast<S16>(R), static_cast<S16>(T)},
        {static_cast<S16>(L), static_cast<S16>(T + 6 * t), static_cast<S16>(R), static_cast<S16>(T + 3 * t)},
    };
    long sums[9][2] = {};
    // Only neighbours of about x's size (seven tenths of its thin side up to 1.2 typical sizes) vote.
    const int lo = 7 * std::min(Dw(x), Dh(x)) + 7;
    const int hi = 12 * (side > t65 ? side : a);
    auto use = [&](OcrNode* n) {
        const int w10 = 10 * (Dw(n) + 1), h10 = 10 * (Dh(n) + 1);
        bool ok = w10 > lo && w10 < hi;
        if (!ok) ok = RectOverlapClassY(n->box, x->box, 70) == 0 && h10 > lo && h10 < hi;
        if (!ok || NodeSizeOrientWord(n) > 0x1FFFF || n->orient > 1) return;
        // Each probe sums the area of horizontal and of vertical neighbours inside it.
        for (int k = 0; k < 9; ++k) {
            PackedRect cut;
            if (RectIntersect(probes[k], n->box, &cut)) {
                sums[k][n->orient] +=
                    static_cast<long>(cut.right - cut.left + 1) * (cut.top - cut.bottom + 1);
            }
        }
    };
    for (OcrNode* n = x->prev; n != nullptr && x->box.bottom - n->box.bottom <= c + 6 * t; n = n->prev)
        use(n);
    for (OcrNode* n = x->next; n != nullptr && n->box.bottom - x->box.top <= 6 * t; n = n->next)
        use(n);
    // Six votes from runs of probes, each for the direction with more area; x's own direction counts twice.
    static constexpr int kVotes[6][3] = {{0, 1, 4}, {3, 2, 4}, {1, 2, 4}, {5, 6, 4}, {6, 7, 4}, {7, 8, 4}};
    int vertical = 0, horizontal = 0;
    for (const auto& v : kVotes) {
        const long hs = sums[v[0]][0] + sums[v[1]][0] + sums[v[2]][0];
        const long vs = sums[v[0]][1] + sums[v[1]][1] + sums[v[2]][1];
        if (hs + vs == 0) continue;
        if (hs <= vs) {
            ++vertical;
        } else {
            ++horizontal;
        }
    }
    if (x->orient == 1) vertical += 2;
    if (x->orient == 0) horizontal += 2;
    if (vertical > horizontal) return 1;
    if (horizontal > vertical) return 0;
    // A tie keeps x's direction.
    return x->orient;
}

}  // namespace

void FindNeighbours(OcrNode* x, Slots* slots, bool skipUndecided, bool bigOnly, int reach, int size) {
    *slots = Slots{};
    for (OcrNode* s = x->prev; s != nullptr; s = s->prev) {
        if (skipUndecided && s->orient == 4) continue;
        if (x->box.bottom - s->box.bottom > reach + 100 && slots->n[kBelow] != nullptr) break;
        Offer(x, s, slots, bigOnly, size);
    }
    for (OcrNode* s = x->next; s != nullptr; s = s->next) {
        if (skipUndecided && s->orient == 4) continue;
        if (s->box.bottom - x->box.top >= 101 && slots->n[kAbove] != nullptr) break;
        Offer(x, s, slots, bigOnly, size);
    }
}

int EstimateCharSize(DaContext* context, int* a, int* b, int* c, OcrImage image) {
    *a = *b = *c = 0;
    OcrNode* g = context->list.firstGroup;
    if (g == nullptr || g->firstChild == nullptr || g->firstChild->firstChild == nullptr) return 0;
    const int W = image.header->biWidth, H = image.header->biHeight;
    OcrNode* line = g->firstChild;
    SortChildrenByBottomInPage(line, W, H);
    long wc[150] = {}, ws[150] = {}, hc[150] = {}, hs[150] = {};
    for (OcrNode* n = line->firstChild; n != nullptr; n = n->next) {
        const int w = Dw(n) + 1, h = Dh(n) + 1;
        // On a large page, specks under 1/450 of the page are left out.
        if (W > 999 && (450 * w < W || 450 * h < H)) continue;
        if (Dh(n) >= *c) *c = h;
        // Count widths and heights under 450 in 3-pixel bins; the fullest bin above the specks gives the
        // size.
        if (w < 450) {
            ++wc[w / 3];
            ws[w / 3] += w;
        }
        if (h < 450) {
            ++hc[h / 3];
            hs[h / 3] += h;
        }
    }
    auto mode = [](const long* count) {
        int m = 149;
        for (int k = 148; k >= 5; --k)
            if (count[k] > count[m]) m = k;
        return m;
    };
    int wm = mode(wc), hm = mode(hc);
    if (wc[wm] == 0 || hc[hm] == 0) return 0;
    *a = static_cast<int>(ws[wm] / wc[wm]);
    *b = static_cast<int>(hs[hm] / hc[hm]);
    // With no clear bin, fall back on the 15-pixel bin, or 15 pixels.
    if (hm == 149) {
        *b = hc[5] > 0 ? static_cast<int>(hs[5] / hc[5]) : 15;
        hm = 5;
    }
    if (wm == 149) {
        *a = wc[5] > 0 ? static_cast<int>(ws[5] / wc[5]) : 15;
        wm = 5;
    }
    auto above = [](const long* count, int from) {
        int best = -1;
        for (int k = from + 1; k < 150; ++k)
            if (count[k] > 0 && (best < 0 || count[k] >= count[best])) best = k;
        return best;
    };
    // While width and height disagree by half, move the smaller one up to its next fullest bin.
    for (int round = 0; round < 6; ++round) {
        if (10 * *b < 5 * *a) {
            const int k = above(hc, hm);
            if (k < 0) break;
            hm = k;
            *b = static_cast<int>(hs[k] / hc[k]);
        } else if (10 * *b > 15 * *a) {
            const int k = above(wc, wm);
            if (k < 0) break;
            wm = k;
            *a = static_cast<int>(ws[k] / wc[k]);
        } else {
            break;
        }
    }
    return 1;
}

int SetNodeOrientation(DaContext* context, int direction) {
    std::uint16_t value;
    if (direction == 4) {
        value = 4;
    } else if (direction == 16) {
        value = 0;
    } else if (direction == 32) {
        value = 1;
    } else {
        return 0;
    }
    for (OcrNode* g = context->list.firstGroup; g != nullptr; g = g->next) {
        for (OcrNode* l = g->firstChild; l != nullptr; l = l->next) {
            l->orient = value;
            for (OcrNode* c = l->firstChild; c != nullptr; c = c->next)
                c->orient = value;
        }
    }
    return 1;
}

int MajorityDirection(DaContext* context) {
    long horizontal = 0, other = 0;
    for (OcrNode* g = context->list.firstGroup; g != nullptr; g = g->next) {
        for (OcrNode* l = g->firstChild; l != nullptr; l = l->next) {
            for (OcrNode* c = l->firstChild; c != nullptr; c = c->next) {
                if (NodeSizeOrientWord(c) < 0x10000) {
                    ++horizontal;
                } else {
                    ++other;
                }
            }
        }
    }
    return horizontal + other == 0 || horizontal > other ? 16 : 32;
}

int ClassifyCharDirection(OcrNode* group, int, int, int a, int b, int c) {
    if (group == nullptr || group->firstChild == nullptr || group->firstChild->firstChild == nullptr)
        return 0;
    const int t65 = std::min(a, b) * 65 / 100;
    const int size = std::max(a, b);
    for (OcrNode* x = group->firstChild->firstChild; x != nullptr; x = x->next) {
        const int w = Dw(x) + 1, h = Dh(x) + 1;
        // Only pieces near the typical shape, and larger than 0.65 of the smaller typical side, are
        // classified here.
        if (10 * a * h < (10 * b - 2 * a) * w || 10 * a * h > (10 * b + 2 * a) * w || std::min(w, h) <= t65)
            continue;
        Slots slots;
        int g[4];
        Nearest r{};
        for (int look = 0; look < 2; ++look) {
            FindNeighbours(x, &slots, false, look == 1, c, size);
            for (int k = 0; k < 4; ++k) {
                const OcrNode* n = slots.n[k];
                g[k] = n != nullptr && Side(n) < 10 * std::max(w, h) ? slots.gap[k] : 999;
                // A thin neighbour's gap counts a quarter character less.
                if (n != nullptr && (k <= kAbove ? Dh(n) < t65 : Dw(n) < t65)) g[k] -= a >> 2;
            }
            r = Measure(g);
            if (look == 1) break;
            OcrNode* nh = r.hmin != 999 ? slots.n[r.hSlot] : nullptr;
            OcrNode* nv = r.vmin != 999 ? slots.n[r.vSlot] : nullptr;
            // When the nearest neighbour is a small piece, look again among large ones only.
            if (!(nh != nullptr && nv != nullptr && IsSmallNeighbour(r.mIsH ? nh : nv, x))) break;
        }
        // Gaps alike across and along set it in a grid of rows. Otherwise gaps clearly wider across than
        // along a column make it vertical; the same across a row makes it horizontal.
        if (SetInGrid(r, size)) {
            x->orient = 0;
        } else if (r.hmin > r.vmax || (g[kBelow] > r.hmax && r.hmin > g[kAbove]) ||
                   (g[kAbove] > r.hmax && r.hmin > g[kBelow])) {
            x->orient = 1;
        } else if (r.vmin > r.hmax || (g[kLeft] > r.vmax && r.vmin > g[kRight]) ||
                   (g[kRight] > r.vmax && r.vmin > g[kLeft])) {
            x->orient = 0;
        } else {
            // Otherwise it takes the direction of its nearest neighbour.
            for (int k : {kLeft, kRight, kBelow, kAbove}) {
                if (g[k] != r.m || slots.n[k] == nullptr) continue;
                const std::uint16_t o = slots.n[k]->orient;
                x->orient = o == 4 ? (k >= kLeft ? 0 : 1) : o;
                break;
            }
        }
    }
    return 1;
}

int ResolveCharDirection(OcrNode* group, int W, int, int a, int b, int c) {
    if (group == nullptr || group->firstChild == nullptr) return 1;
    const int t65 = std::min(a, b) * 65 / 100;
    const int size = std::max(a, b);
    OcrNode* line = group->firstChild;
    for (OcrNode* x = line->firstChild; x != nullptr; x = x->next) {
        if (x->orient < 4) continue;
        Slots slots;
        Nearest r{};
        for (int look = 0; look < 2; ++look) {
            FindNeighbours(x, &slots, false, look == 1, c, size);
            int g[4];
            for (int k = 0; k < 4; ++k) {
                g[k] = slots.gap[k];
                if (slots.n[k] != nullptr && (k <= kAbove ? Dh(x) < t65 : Dw(x) < t65)) g[k] -= a >> 2;
            }
            r = Measure(g);
            if (look == 1) break;
            OcrNode* nh = r.hmin != 999 ? slots.n[r.hSlot] : nullptr;
            OcrNode* nv = r.vmin != 999 ? slots.n[r.vSlot] : nullptr;
            if (!(nh != nullptr && nv != nullptr && IsSmallNeighbour(r.mIsH ? nh : nv, x))) break;
        }
        // An undecided piece reads along the side its nearest neighbour is on, a piece of full size set in a
        // grid along its row; then every piece is put to the vote.
        const bool fullSize = std::min(Dw(x), Dh(x)) + 1 > t65;
        x->orient = r.mIsH || (fullSize && SetInGrid(r, size)) ? 0 : 1;
    }
    for (OcrNode* x = line->firstChild; x != nullptr; x = x->next)
        x->orient = static_cast<std::uint16_t>(Vote(x, W, a, b, c, t65));
    return 1;
}

void TurnVerticalCharacters(OcrImage image, DaContext* context, int orientation) {
    const auto W = static_cast<S16>(image.header->biWidth), H = static_cast<S16>(image.header->biHeight);
    for (OcrNode* g = context->list.firstGroup; g != nullptr; g = g->next)
        for (OcrNode* l = g->firstChild; l != nullptr; l = l->next)
            for (OcrNode* c = l->firstChild; c != nullptr; c = c->next)
                if (c->orient == 1) deRotationRECT(&c->box, static_cast<std::uint16_t>(orientation), W, H);
}

void TurnVerticalGroups(OcrImage image, DaContext* context, int orientation) {
    const auto W = static_cast<S16>(image.header->biWidth), H = static_cast<S16>(image.header->biHeight);
    const auto o = static_cast<std::uint16_t>(orientation);
    for (OcrNode* g = context->list.firstGroup; g != nullptr; g = g->next) {
        if (g->weight != kGroupVertical) continue;
        deRotationRECT(&g->box, o, W, H);
        for (OcrNode* l = g->firstChild; l != nullptr; l = l->next) {
            deRotationRECT(&l->box, o, W, H);
            for (OcrNode* c = l->firstChild; c != nullptr; c = c->next)
                deRotationRECT(&c->box, o, W, H);
        }
    }
}

}  // namespace ocr::cjk
