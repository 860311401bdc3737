// Italic detection from the lean of the strokes' edges, and the removal of stray components at the line's
// ends, of lone apostrophes and of space entries inside numbers and punctuation.
#include "alphaline/line_passes.h"

#include "alphaline/classifier.h"
#include "alphaline/components.h"
#include "alphaline/word_passes.h"

namespace alphaline {

namespace {

// Judges whether a group is set in italics and deletes components that are probably not text.
// DetectItalicLine sums the edge counts of countLean, first over flagged classes and, if those
// give nothing, over all glyphs. RemoveStrayComponents trims both ends, then drops lone
// apostrophes, needless space entries and, in alphanumeric profiles, low components. The order
// counts, because later passes judge a component by the neighbours that earlier ones left. Without
// context->state typeOf gives 0, so the digit and symbol rules do not apply.
constexpr std::uint8_t kDigitType = 8, kSymbolType = 16;

// n counts edge pixels, u those with ink diagonally up to the right, d those with ink diagonally
// down to the right. On an upright stroke u and d cancel; a lean to the right makes u the larger.
struct Lean {
    std::int64_t n = 0, u = 0, d = 0;
};

void countLean(const ComponentRecord* c, Lean* lean) {
    if (!c->bitmap) return;
    const int w = c->width(), h = c->height();
    auto ink = [&](int x, int y) {
        return x >= 0 && x < w && y >= 0 && y < h && c->bitmap[static_cast<std::size_t>(y) * w + x] == 0;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!ink(x, y)) continue;
            if (x == 0 || x == w - 1) {
                ++lean->n;
                continue;
            }
            if (y > 0 && y < h - 1) {
                // Pixels with ink on all eight sides say nothing about the edge and would only
                // water down the ratio.
                bool interior = true;
                for (int dy = -1; dy <= 1 && interior; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if ((dx || dy) && !ink(x + dx, y + dy)) {
                            interior = false;
                            break;
                        }
                if (interior) continue;
            }
            ++lean->n;
            if (y > 0 && ink(x + 1, y - 1)) ++lean->d;
            if (y < h - 1 && ink(x + 1, y + 1)) ++lean->u;
        }
}

std::uint8_t typeOf(const LineRecognitionContext* context, std::uint16_t k) {
    return context->state && k < context->profile->classCount ? context->state->classType[k] : 0;
}

// Null, a space entry or a component without candidates gives false, so callers can pass a
// neighbour unchecked.
bool reads(const Profile& p, const ComponentRecord* c, char code) {
    return c && !c->space && c->candidateCount > 0 && c->candidates[0] < p.classCount &&
           p.classToCode[c->candidates[0]] == static_cast<std::uint8_t>(code);
}

ComponentRecord* lastOf(ComponentRecord* group) {
    ComponentRecord* c = group->firstChild;
    while (c && c->next)
        c = c->next;
    return c;
}

// The nearest component outward whose top class counts as a letter here (type below 6, not class 0).
const ComponentRecord* nearestLetter(const LineRecognitionContext* context, const ComponentRecord* c,
                                     bool forward) {
    for (const ComponentRecord* r = forward ? c->next : c->previous; r; r = forward ? r->next : r->previous) {
        const std::uint16_t k = r->candidates[0];
        if (k != 0 && context->state && k < kMaxClasses && context->state->classType[k] < 6) return r;
    }
    return nullptr;
}

bool loneApostrophe(const LineRecognitionContext* context, const ComponentRecord* a, int R, int g) {
    const Profile& p = *context->profile;
    const ComponentRecord* P = a->previous;
    const ComponentRecord* N = a->next;
    const bool left = P && !P->space, right = N && !N->space;
    if (!left && !right) return true;
    auto against = [&](const ComponentRecord* X, bool secondTest) {
        if (!X->space) {
            // Rows count upwards, so yMax is the top edge. With g 2 and a neighbour's top at 37,
            // an apostrophe topping out at 39 is lone and one at 40 passes. A neighbour of the
            // same class is exempt, which lets two apostrophes stand side by side.
            const bool ascending = (X->zoneFlags & 0x04) && (typeOf(context, X->candidates[0]) & 1);
            if (!ascending && a->yMax <= X->yMax + g && X->candidates[0] != a->candidates[0]) return true;
        }
        return secondTest && a->yMax < X->yMax - g;
    };
    if (P && against(P, true)) return true;
    if (N && against(N, N->candidates[0] != 0)) return true;
    const ComponentRecord* L = nearestLetter(context, a, false);
    const ComponentRecord* Rt = nearestLetter(context, a, true);
    (void)p;
    return L && Rt && a->xMin - L->xMax > R && Rt->xMin - a->xMax > R;
}

}  // namespace

int DetectItalicLine(const LineRecognitionContext* context, const ComponentRecord* group) {
    const Profile& p = *context->profile;
    const std::uint8_t* strokes = p.passes ? p.passes->italicStroke : nullptr;
    Lean lean;
    for (const ComponentRecord* c = group->firstChild; c; c = c->next) {
        if (c->space || c->candidateCount == 0 || c->distances[0] >= 1700) continue;
        const std::uint16_t k = c->candidates[0];
        if (strokes && k < kMaxClasses && strokes[k]) countLean(c, &lean);
    }
    if (lean.n > 0) {
        const std::int64_t r = (lean.u - lean.d) * 1000 / lean.n;
        // 90 up and 60 down over 400 edge pixels give 75, enough alone; 120 and 98 give 55, which
        // passes only because u is above 100.
        return (r > 70 || (lean.u >= 101 && r > 50)) ? 1 : 0;
    }
    // All strokes count here, diagonal and curved ones too, so the bar is higher.
    Lean all;
    for (const ComponentRecord* c = group->firstChild; c; c = c->next)
        if (!c->space) countLean(c, &all);
    return all.n > 0 && (all.u - all.d) * 1000 / all.n > 100 ? 1 : 0;
}

void RemoveStrayComponents(const LineRecognitionContext* context, ComponentPool* pool, ComponentRecord* G,
                           int, int H) {
    const Profile& p = *context->profile;
    const std::uint32_t bound = p.alphanumeric ? 2701 : 3301;
    auto symbol = [&](const ComponentRecord* c) { return typeOf(context, c->candidates[0]) == kSymbolType; };
    // Weak components at the line's start.
    while (ComponentRecord* c = G->firstChild) {
        const std::uint32_t d0 = c->distances[0];
        // Below 2501 the score alone keeps a component. A score of 2900 can still stay in a
        // general profile, if case, zone and type allow it, but not in an alphanumeric one.
        if (!c->space && (d0 < 2501 || (d0 < bound && c->caseFit && c->zoneState != 1 && !symbol(c)))) break;
        DeleteComponent(pool, c);
    }
    if (!G->firstChild) return;
    // And at its end.
    while (ComponentRecord* c = lastOf(G)) {
        const std::uint32_t d0 = c->distances[0];
        // The end is judged more strictly, with case and zone counting from 2301 on. A hyphen
        // scoring 1901 or more goes if a space or nothing stands before it, but may stay directly
        // after a glyph.
        bool removed;
        if (c->space || d0 >= bound)
            removed = true;
        else if (d0 >= 2301 && (!c->caseFit || c->zoneState == 1 || (d0 >= 2501 && symbol(c))))
            removed = true;
        else
            removed = !(d0 < 1901 || !reads(p, c, '-') || (c->previous && !c->previous->space));
        if (!removed) break;
        DeleteComponent(pool, c);
    }
    if (!G->firstChild) return;
    // Lone apostrophes, and a space entry that starts the line.
    const int R = G->firstChild->xMax - G->firstChild->xMin;
    const int g = H >> 4;
    for (ComponentRecord* c = G->firstChild; c;) {
        ComponentRecord* next = c->next;
        // c->previous is read afresh, so a space that followed a deleted opening apostrophe goes
        // too.
        if ((c->space && !c->previous) ||
            (!p.alphanumeric && reads(p, c, '\'') && loneApostrophe(context, c, R, g)))
            DeleteComponent(pool, c);
        c = next;
    }
    // Space entries inside numbers and around punctuation.
    for (ComponentRecord* S = G->firstChild; S;) {
        ComponentRecord* next = S->next;
        ComponentRecord* P = S->previous;
        ComponentRecord* N = S->next;
        if (!S->space || !P || !N) {
            S = next;
            continue;
        }
        const bool narrow = 2 * S->width() < H;
        const std::uint8_t tp = P->space ? 0 : typeOf(context, P->candidates[0]);
        const std::uint8_t tn = N->space ? 0 : typeOf(context, N->candidates[0]);
        bool removed;
        if (tp == kDigitType && tn == kDigitType) {
            // A 1 is narrow and leaves wide gaps around it, so a space beside it is doubtful. With
            // H 30 it goes at up to 14 columns.
            removed = (reads(p, P, '1') || reads(p, N, '1')) && narrow;
        } else if (tp == kSymbolType && tn == kSymbolType && !reads(p, N, '(') && !reads(p, P, ')')) {
            // A symbol much taller than the stop or comma before it keeps its space: heights 12
            // and 5 give 120 > 115.
            if ((reads(p, P, '.') || reads(p, P, ',')) && N->height() * 10 > P->height() * 23)
                removed = false;
            else
                removed = narrow;
        } else {
            // Here the space goes whatever its width.
            removed = reads(p, N, '.') || reads(p, N, ',') || reads(p, N, '-') || reads(p, P, '-');
        }
        if (removed) DeleteComponent(pool, S);
        S = next;
    }
    if (p.alphanumeric)
        for (ComponentRecord* c = G->firstChild; c;) {
            ComponentRecord* next = c->next;
            if (2 * c->height() < H) DeleteComponent(pool, c);
            c = next;
        }
}

}  // namespace alphaline
