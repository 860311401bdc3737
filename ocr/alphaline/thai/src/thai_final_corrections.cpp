// Letter case of listed words, the lakkhangyao rule and clusters read with a tone mark beside a thanthakhat,
// the Thai pipeline's final step.
#include "alphaline_thai/thai_final_corrections.h"

#include "alphaline/classifier.h"
#include "alphaline_thai/thai_build.h"
#include "alphaline_thai/thai_classes.h"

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

// The class read in place of k in a word the list does not hold: a tone mark beside a thanthakhat (U+0E4C)
// left out, the obsolete kho khuat and kho khon (U+0E03, U+0E05) as kho khai and kho khwai; -1 when k stays.
int modernClass(std::uint16_t k) {
    if (k >= kClassCount) return -1;
    std::uint16_t n = 1;
    const std::uint16_t single = k < kSingleClassCount ? kClassToCode[k] : 0;
    const std::uint16_t* codes = k < kFirstCluster ? &single : ExpandThaiClass(k, &n);
    auto isTone = [](std::uint16_t c) { return c >= 0x0E48 && c <= 0x0E4B; };
    auto isObsolete = [](std::uint16_t c) { return c == 0x0E03 || c == 0x0E05; };
    bool thanthakhat = false, tone = false, obsolete = false;
    for (int i = 0; i < n; ++i) {
        thanthakhat = thanthakhat || codes[i] == 0x0E4C;
        tone = tone || isTone(codes[i]);
        obsolete = obsolete || isObsolete(codes[i]);
    }
    const bool toneGoes = thanthakhat && tone;
    if (!toneGoes && !obsolete) return -1;
    std::uint16_t kept[4];
    std::uint16_t m = 0;
    for (int i = 0; i < n && m < 4; ++i) {
        if (toneGoes && isTone(codes[i])) continue;
        kept[m++] = isObsolete(codes[i]) ? static_cast<std::uint16_t>(codes[i] - 1) : codes[i];
    }
    const int target = m == 1 ? ThaiCodeToClass(kept[0]) : ThaiCodesToClass(kept, m);
    return target >= 0 && target < kClassCount && target != k ? target : -1;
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
    // No listed word writes a tone mark beside a thanthakhat (a blotted thanthakhat over ร at 150 dpi read as
    // ร์่), and only one each the obsolete ฃ and ฅ (read for ข and ค): in an unlisted word such a glyph reads
    // as its modern cluster.
    start = group->firstChild;
    while (start) {
        ComponentRecord *first = nullptr, *next = nullptr;
        const int count = ExtractNextWord(start, &first, &next, word, italic != 0);
        if (!first) break;
        if (LookupLexiconWordWide(word) != 0) {
            ComponentRecord* r = first;
            for (int i = 0; i < count && r; ++i, r = r->next) {
                if (r->space || r->candidateCount == 0) continue;
                const int target = modernClass(r->candidates[0]);
                if (target >= 0) switchTo(r, static_cast<std::uint16_t>(target));
            }
        }
        start = next;
    }
}

}  // namespace alphaline::thai
