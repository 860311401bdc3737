// The Western European letter case of listed words and of capitals beyond ASCII among small letters.
#include "alphaline_we/we_letter_case.h"

#include <cstring>

#include "alphaline/classifier.h"
#include "alphaline/second_words.h"

namespace alphaline::we {

namespace {

constexpr std::uint8_t kSmall = 3, kCapital = 5;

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
    lowerCapitalsByContext(context, group);
}

}  // namespace alphaline::we
