// The Western European letter case of listed words and of capitals beyond ASCII among small letters.
#include "alphaline_we/we_letter_case.h"

#include <cstring>

#include "alphaline/classifier.h"
#include "alphaline/line_geometry.h"
#include "alphaline/second_words.h"

namespace alphaline::we {

namespace {

constexpr std::uint8_t kSmall = 3, kCapital = 5;
// A second reading is near when its distance is within 13/10 of the first's.
constexpr std::uint32_t kNearNumerator = 13, kNearDenominator = 10;

bool keepsItsCase(const char* word) {
    return std::strcmp(word, "gmbh") == 0;
}

std::uint8_t codeOf(const LineRecognitionContext* context, std::uint16_t k) {
    const Profile& p = *context->profile;
    return k < p.classCount ? static_cast<std::uint8_t>(p.classToCode[k] & 0xFF) : 0;
}

// Ç, Ì-Ï and Ò-Ö: the capitals whose small letters the line's context tells.
bool lowersByContext(std::uint8_t code) {
    return code == 0xC7 || (code >= 0xCC && code <= 0xCF) || (code >= 0xD2 && code <= 0xD6);
}

// Where `k` stands among the glyph's readings after the first, when it is a near one; -1 otherwise.
int nearReading(const ComponentRecord* g, int k) {
    for (int i = 1; i < g->candidateCount && i < kCandidateLimit; ++i)
        if (k >= 0 && g->candidates[i] == k)
            return g->distances[0] * kNearNumerator < g->distances[i] * kNearDenominator ? -1 : i;
    return -1;
}

// A glyph too small for a capital (short for the line, or a mark's size) read as a capital whose small letter
// has its shape (O and o, S and s, ...) is that small letter when it reads nearly as well: the shapes cannot
// tell them apart, the size does. A small "o" raised beside a capital is one.
void lowerCapitalsBySize(const LineRecognitionContext* context, ComponentRecord* group) {
    const Profile& p = *context->profile;
    for (ComponentRecord* g = group->firstChild; g; g = g->next) {
        if (g->space || g->candidateCount < 2 || !(g->zoneFlags & (kShort | kTinyMark))) continue;
        const std::uint16_t k = g->candidates[0];
        if (ClassTypeOf(context, g) != kCapital || !p.ambiguousShape || k >= p.classCount ||
            !p.ambiguousShape[k])
            continue;
        const int at = nearReading(g, CasePartner(context, k));
        if (at > 0) PromoteCandidate(g->candidates, g->distances, at);
    }
}

// A capital I straight after a small letter of its word is the l it looks like when l reads nearly as well
// (the two are one stroke in many faces), so that "al" is no change of case that splits the word.
void lowerCapitalIAfterSmallLetters(const LineRecognitionContext* context, ComponentRecord* group) {
    const Profile& p = *context->profile;
    const std::uint16_t capitalI = ClassOfCode(p, 'I'), smallL = ClassOfCode(p, 'l');
    for (ComponentRecord* g = group->firstChild; g; g = g->next) {
        if (g->space || g->candidateCount < 2 || g->candidates[0] != capitalI) continue;
        if (ClassTypeOf(context, g->previous) != kSmall) continue;
        const int at = nearReading(g, smallL);
        if (at > 0) PromoteCandidate(g->candidates, g->distances, at);
    }
}

void lowerCapitalsByContext(const LineRecognitionContext* context, ComponentRecord* group) {
    for (ComponentRecord* g = group->firstChild; g; g = g->next) {
        if (g->space || g->candidateCount < 2 || !lowersByContext(codeOf(context, g->candidates[0])))
            continue;
        const int partner = CasePartner(context, g->candidates[0]);
        int at = -1;
        for (int i = 1; i < g->candidateCount && i < kCandidateLimit && at < 0; ++i)
            if (partner >= 0 && g->candidates[i] == partner) at = i;
        if (at < 0 || g->distances[0] * 13u < g->distances[at] * 10u) continue;
        const ComponentRecord* P = g->previous;
        const ComponentRecord* N = g->next;
        if (!P) continue;
        const ComponentRecord* after = N ? N->next : nullptr;
        const std::uint8_t tp = ClassTypeOf(context, P), tn = ClassTypeOf(context, N);
        const bool pWord = !P->space, nWord = N && !N->space;
        const bool lower = (pWord && nWord && tp == kSmall && tn == kSmall) ||
                           (pWord && nWord && tp == kCapital && tn == kSmall && after &&
                            (after->space || ClassTypeOf(context, after) == kSmall)) ||
                           (pWord && !nWord && tp == kSmall);
        if (lower) PromoteCandidate(g->candidates, g->distances, at);
    }
}

}  // namespace

int CasePartner(const LineRecognitionContext* context, std::uint16_t k) {
    const std::uint8_t code = codeOf(context, k);
    if (code == 0xDF || code == 0xFF || k >= context->profile->classCount) return -1;
    if (k < 26) return k + 26;
    if (k < 52) return k - 26;
    if (k >= 94 && k <= 124) return k + 31;
    if (k >= 125 && k <= 155) return k - 31;
    return -1;
}

void NormalizeLetterCase(const LineRecognitionContext* context, ComponentRecord* group, std::uint8_t italic) {
    if (!context->state) return;
    UnifyListedWordCase(context, group, italic, &CasePartner, &keepsItsCase);
    lowerCapitalsBySize(context, group);
    lowerCapitalIAfterSmallLetters(context, group);
    lowerCapitalsByContext(context, group);
}

}  // namespace alphaline::we
