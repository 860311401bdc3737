// Letter case of the Vietnamese line, on records that hold codes: listed words take the case most of their
// letters have, and marked capital O and U vowels between small letters become small.
#include "alphaline/classifier.h"
#include "alphaline/second_words.h"
#include "alphaline_vietnamese/viet_build.h"
#include "alphaline_vietnamese/viet_post_correction.h"
#include "alphaline_vietnamese/viet_word_correction.h"

namespace alphaline::vietnamese {

namespace {

constexpr std::uint8_t kSmallType = 3, kCapitalType = 5;

std::uint8_t typeOfCode(std::uint16_t code) {
    return VietClassType(VietCodeToClass(code));
}

bool isSmallLetter(const ComponentRecord* r) {
    return r && !r->space && r->candidateCount && LetterCaseOfCode(r->candidates[0]) == 1;
}

bool isCapitalLetter(const ComponentRecord* r) {
    return r && !r->space && r->candidateCount && LetterCaseOfCode(r->candidates[0]) == 2;
}

bool isSpace(const ComponentRecord* r) {
    return r && r->space;
}

void unifyWordCase(ComponentRecord* first, int length) {
    int capitals = 0, smalls = 0;
    const ComponentRecord* r = first->next;
    for (int i = 1; i < length && r; ++i, r = r->next) {
        const std::uint8_t t = typeOfCode(r->candidates[0]);
        capitals += t == kCapitalType;
        smalls += t == kSmallType;
    }
    if (capitals == smalls) return;
    ComponentRecord* g = first;
    for (int i = 0; i < length && g; ++i, g = g->next) {
        const std::uint16_t code = g->candidates[0];
        const std::uint8_t t = typeOfCode(code);
        if (capitals > smalls && t == kSmallType)
            TakeClassFirst(g, VietToUpper(code));
        else if (capitals < smalls && i > 0 && t == kCapitalType)
            TakeClassFirst(g, VietToLower(code));
    }
}

// A marked capital O or U between small letters (or after a capital and before a small letter that ends
// the word or goes on in small letters, or last after a small letter) takes its small form when that is a
// candidate.
void lowerStrayVowel(ComponentRecord* r) {
    const std::uint16_t code = r->candidates[0];
    const std::uint16_t k = VietCodeToClass(code);
    const int kind = VietOuVowelKind(k);
    if (k <= kLastMarkClass || (kind != 1 && kind != 3)) return;
    const ComponentRecord* P = r->previous;
    const ComponentRecord* N = r->next;
    if (!P || P->space) return;
    bool lower;
    if (N && !N->space) {
        const ComponentRecord* NN = N->next;
        lower = (isSmallLetter(P) && isSmallLetter(N)) ||
                (isCapitalLetter(P) && isSmallLetter(N) && (isSpace(NN) || isSmallLetter(NN)));
    } else {
        lower = isSmallLetter(P);
    }
    if (!lower) return;
    const std::uint16_t small = VietToLower(code);
    for (int i = 1; i < r->candidateCount && i < kCandidateLimit; ++i)
        if (r->candidates[i] == small) {
            PromoteCandidate(r->candidates, r->distances, i);
            return;
        }
}

}  // namespace

void FixLetterCase(ComponentRecord* group, ComponentPool*, bool slashJoins) {
    ComponentRecord* start = group->firstChild;
    while (start) {
        std::uint16_t word[kWordTextUnits];
        ComponentRecord *first = nullptr, *next = nullptr;
        ExtractNextWordCodes(start, &first, &next, word, slashJoins);
        if (!first) break;
        int length = 0;
        while (word[length])
            ++length;
        if (length >= 4 && LookupLexiconWordWide(word) == 0) unifyWordCase(first, length);
        start = next;
    }
    for (ComponentRecord* r = group->firstChild; r; r = r->next)
        if (!r->space && r->candidateCount) lowerStrayVowel(r);
}

}  // namespace alphaline::vietnamese
