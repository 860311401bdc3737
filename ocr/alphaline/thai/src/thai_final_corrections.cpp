// Letter case of listed words and the lakkhangyao rule, the Thai pipeline's final step.
#include "alphaline_thai/thai_final_corrections.h"

#include "alphaline/classifier.h"
#include "alphaline_thai/thai_build.h"

namespace alphaline::thai {

namespace {

// Moves `target` to the top: from among the later candidates, or in place of the last one at distance 1.
void switchTo(ComponentRecord* c, std::uint16_t target) {
    for (int i = 1; i < c->candidateCount; ++i)
        if (c->candidates[i] == target) {
            PromoteCandidate(c->candidates, c->distances, i);
            return;
        }
    const int last = c->candidateCount > 0 ? c->candidateCount - 1 : 0;
    c->candidates[last] = target;
    c->distances[last] = 1;
    if (c->candidateCount == 0) c->candidateCount = 1;
    PromoteCandidate(c->candidates, c->distances, last);
}

void unifyCase(ComponentRecord* first, int count) {
    int upper = 0, lower = 0;
    ComponentRecord* r = first;
    for (int i = 0; i < count && r; ++i, r = r->next) {
        if (i == 0) continue;
        const std::uint8_t t = ThaiClassType(r->candidates[0]);
        upper += t == 5;
        lower += t == 3;
    }
    if (upper == lower) return;
    r = first;
    for (int i = 0; i < count && r; ++i, r = r->next) {
        const std::uint16_t k = r->candidates[0];
        const std::uint8_t t = ThaiClassType(k);
        if (upper > lower && t == 3) switchTo(r, static_cast<std::uint16_t>(k + 26));
        if (upper < lower && t == 5 && i > 0) switchTo(r, static_cast<std::uint16_t>(k - 26));
    }
}

int heightOf(const ComponentRecord* c) {
    const int d = c->yMax - c->yMin;
    return (d < 0 ? -d : d) + 1;
}

// The nearest tall Thai component within 3 H, to the left first.
const ComponentRecord* baseNeighbour(const ComponentRecord* c, int H) {
    auto qualifies = [&](const ComponentRecord* n) {
        return !n->space && n->candidateCount > 0 && 2 * heightOf(n) > H &&
               n->candidates[0] > kLastPunctuationClass;
    };
    for (const ComponentRecord* n = c->previous; n && c->xMin - n->xMax <= 3 * H; n = n->previous)
        if (qualifies(n)) return n;
    for (const ComponentRecord* n = c->next; n && n->xMin - c->xMax <= 3 * H; n = n->next)
        if (qualifies(n)) return n;
    return nullptr;
}

}  // namespace

void ApplyFinalThaiCorrections(ComponentRecord* group, ComponentPool*, int H, int italic) {
    std::uint16_t word[kLongestWord + 1];
    ComponentRecord* start = group->firstChild;
    while (start) {
        ComponentRecord *first = nullptr, *next = nullptr;
        const int count = ExtractNextWord(start, &first, &next, word, italic != 0);
        if (!first) break;
        int units = 0;
        while (word[units])
            ++units;
        if (units >= 4 && LookupLexiconWordWide(word) == 0) unifyCase(first, count);
        start = next;
    }
    const std::uint16_t yao = ThaiCodeToClass(0x0E45), aa = ThaiCodeToClass(0x0E32);
    for (ComponentRecord* c = group->firstChild; c; c = c->next) {
        if (c->space || c->candidateCount == 0 || c->candidates[0] != yao) continue;
        const ComponentRecord* n = baseNeighbour(c, H);
        if (!n) continue;
        const int d = c->yMin > n->yMin ? c->yMin - n->yMin : n->yMin - c->yMin;
        const bool onBaseline = 10 * d < 2 * H;
        const bool aboveDescender =
            (ThaiClassShapeFlags(n->candidates[0]) & 8) && 10 * d > 2 * H && c->yMin > n->yMin;
        if (!onBaseline && !aboveDescender) continue;
        for (int i = 1; i < c->candidateCount; ++i)
            if (c->candidates[i] == aa) {
                PromoteCandidate(c->candidates, c->distances, i);
                break;
            }
    }
}

}  // namespace alphaline::thai
