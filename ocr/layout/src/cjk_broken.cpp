// Broken-character joining for CJK line finding: a character drawn in several ink components (radicals,
// dots, strokes that do not touch) is joined into one character node before its text direction is
// decided, either with one of its four nearest neighbours or with the pieces whose boxes cross its own.
#include <algorithm>

#include "cjk_steps.h"

namespace ocr::cjk {

namespace {

inline bool NearlySquare(const OcrNode* n) {
    return 10 * (std::max(Dw(n), Dh(n)) + 1) <= 11 * (std::min(Dw(n), Dh(n)) + 1);
}

// Returns an absorbed node to the pool, moving the caller's noted successor past it.
void Absorb(DaContext* context, OcrNode* x, OcrNode* n, PackedRect u, OcrNode** successor) {
    if (*successor == n) *successor = n->next;
    ReturnCharacter(&context->list, n);
    x->box = u;
}

OcrNode* FirstLine(DaContext* context) {
    OcrNode* g = context->list.firstGroup;
    return g != nullptr ? g->firstChild : nullptr;
}

}  // namespace

int TryJoinNeighbour(DaContext* context, OcrNode* x, int k, OcrNode** successor, const Slots& slots, bool big,
                     const int* gaps, int measure, int a, int b, int t1, int t2, int t4) {
    OcrNode* n = slots.n[k];
    if (n == nullptr) return 0;
    if (NearlySquare(x) && NearlySquare(n)) return 0;
    PackedRect u;
    RectUnion(x->box, n->box, &u);
    const long uw = u.right - u.left + 1, uh = u.top - u.bottom + 1;
    if (Dw(x) > Dh(x)) {
        if (uh > uw || uw > 3L * a) return 0;
    } else if (uw > uh || uh > 3L * b) {
        return 0;
    }
    if (10L * gaps[k] > 2L * a) return 0;
    // Measure 1 looks at heights, measure 0 at widths.
    const long across = measure == 1 ? uh : uw;
    if (!big && 10 * across > t4) return 0;
    const int sx = measure == 1 ? Dh(x) : Dw(x), sn = measure == 1 ? Dh(n) : Dw(n);
    if (std::max(sx, sn) + 1 > 5 * (std::min(sx, sn) + 1)) return 0;
    if (t2 * uw < (t1 - 15L * b) * uh || t2 * uw > (t1 + 15L * b) * uh) {
        const OcrNode* r = nullptr;
        for (int s = 0; s < 4; ++s) {
            const OcrNode* o = slots.n[s];
            if (o == nullptr || s == k || o == n) continue;
            const long size = measure == 1 ? W(o) : H(o), own = measure == 1 ? uw : uh;
            if (8 * size <= 10 * own && 10 * own <= 12 * size) r = o;
        }
        if (r == nullptr) return 0;
        const long rw = W(r), rh = H(r);
        if (!((100 * rw - 15 * rh) * uh <= 100 * uw * rh && 100 * uw * rh <= (100 * rw + 15 * rh) * uh))
            return 0;
    }
    Absorb(context, x, n, u, successor);
    return 1;
}

int JoinBrokenChars(DaContext* context, std::int16_t t1, std::int16_t t2, std::int16_t t3, std::int16_t t4,
                    int a, int b, int* c) {
    OcrNode* line = FirstLine(context);
    if (line == nullptr || line->firstChild == nullptr) return 0;
    int any = 0;
    for (OcrNode* x = line->firstChild; x != nullptr;) {
        OcrNode* successor = x->next;
        for (bool joined = true; joined;) {
            joined = false;
            const bool big = 10 * (std::max(Dw(x), Dh(x)) + 1) > t3;
            Slots slots;
            FindNeighbours(x, &slots, false, false, *c, std::max(a, b));
            for (int k = 0; k < 4 && !joined; ++k)
                joined = TryJoinNeighbour(context, x, k, &successor, slots, big, slots.gap, 1, a, b, t1, t2,
                                          t4) == 1;
            if (joined) {
                any = 1;
                if (Dh(x) >= *c) *c = Dh(x) + 1;
            }
        }
        x = successor;
    }
    return any;
}

int JoinIntersectingPieces(DaContext* context, OcrNode* x, OcrNode** pieces, int n, OcrNode** successor,
                           int* c) {
    int cw = W(x), ch = H(x);
    int mn = std::min(cw, ch), mx = std::max(cw, ch);
    int joined = 0;
    for (int i = 0; i < n;) {
        OcrNode* p = pieces[i];
        const int pmin = std::min(Dw(p), Dh(p)) + 1, pmax = std::max(Dw(p), Dh(p));
        if (std::max(pmin, mn) > 4 * std::min(pmin, mn)) {
            const bool inside = RectOverlapClass(x->box, p->box, 50, 0) == 0;
            if (!inside && !(n == 1 && mx > pmax + 1)) {
                ++i;
                continue;
            }
        }
        PackedRect u;
        RectUnion(x->box, p->box, &u);
        const int uw = u.right - u.left + 1, uh = u.top - u.bottom + 1;
        if (uw / 2 >= std::max(cw, W(p)) || uh / 2 >= std::max(ch, H(p))) {
            ++i;
            continue;
        }
        Absorb(context, x, p, u, successor);
        std::copy(pieces + i + 1, pieces + n, pieces + i);
        --n;
        cw = W(x);
        ch = H(x);
        mn = std::min(cw, ch);
        mx = std::max(cw, ch);
        joined = 1;
        i = 0;
    }
    if (ch > *c) *c = ch;
    return joined;
}

int JoinCrossingPieces(DaContext* context, int* c) {
    OcrNode* g = context->list.firstGroup;
    if (g == nullptr) return 0;
    constexpr int kMaxPieces = 10;
    int any = 0;
    for (OcrNode* line = g->firstChild; line != nullptr; line = line->next) {
        for (OcrNode* x = line->firstChild; x != nullptr;) {
            OcrNode* successor = x->next;
            OcrNode* pieces[kMaxPieces];
            int n = 0;
            bool crowded = false;
            auto take = [&](OcrNode* s) {
                if (!RectIntersects(x->box, s->box)) return;
                if (n == kMaxPieces) {
                    crowded = true;
                } else {
                    pieces[n++] = s;
                }
            };
            // The siblings are sorted by their bottom: the forward walk ends at the first one lying
            // wholly above x.
            OcrNode* first = line->firstChild;
            if (x->box.bottom - first->box.bottom > *c) {
                for (OcrNode* s = x->prev; s != nullptr && !crowded && x->box.bottom - s->box.bottom <= *c;
                     s = s->prev)
                    take(s);
                for (OcrNode* s = successor; s != nullptr && !crowded && s->box.bottom <= x->box.top;
                     s = s->next)
                    take(s);
            } else {
                for (OcrNode* s = first; s != nullptr && !crowded && s->box.bottom <= x->box.top; s = s->next)
                    if (s != x) take(s);
            }
            if (!crowded && n > 0 && JoinIntersectingPieces(context, x, pieces, n, &successor, c) == 1) {
                any = 1;
                continue;
            }
            x = successor;
        }
    }
    return any;
}

}  // namespace ocr::cjk
