// Letter case of whole words in the second-generation builds: the majority case of listed words, and the
// case that a word's distinct letters tell where most letters look alike in both cases.
#include <cstring>

#include "alphaline/second_words.h"
#include "alphaline/word_passes.h"

namespace alphaline {

namespace {

constexpr std::uint8_t kSmallType = 3, kCapitalType = 5;

std::uint8_t typeOf(const LineRecognitionContext* context, const ComponentRecord* g) {
    const std::uint16_t k = g->candidates[0];
    return k < context->profile->classCount && k < kMaxClasses ? context->state->classType[k] : 0;
}

std::uint8_t codeOf(const LineRecognitionContext* context, const ComponentRecord* g) {
    const std::uint16_t k = g->candidates[0];
    return k < context->profile->classCount ? static_cast<std::uint8_t>(context->profile->classToCode[k]) : 0;
}

void takePartner(const LineRecognitionContext* context, ComponentRecord* g, CasePartner partner,
                 bool keepDistance = false) {
    if (g->candidateCount == 0) return;
    const int k = partner(context, g->candidates[0]);
    if (k >= 0) TakeClassFirst(g, static_cast<std::uint16_t>(k), keepDistance);
}

// Calls `visit` with the first glyph and the length of every word of the line.
template <typename Visit>
void forEachWord(const LineRecognitionContext* context, ComponentRecord* group, std::uint8_t italic,
                 Visit visit) {
    char word[64];
    ComponentRecord* start = group->firstChild;
    while (start) {
        ComponentRecord *first = nullptr, *next = nullptr;
        ExtractNextWord(context, start, &first, &next, word, italic);
        if (!first) break;
        visit(first, word);
        start = next;
    }
}

}  // namespace

void UnifyListedWordCase(const LineRecognitionContext* context, ComponentRecord* group, std::uint8_t italic,
                         CasePartner partner, bool (*leavesWord)(const char* word)) {
    if (!context->state) return;
    forEachWord(context, group, italic, [&](ComponentRecord* first, const char* word) {
        const int n = static_cast<int>(std::strlen(word));
        if (n < 4 || !IsListedWord(context, word, 0) || (leavesWord && leavesWord(word))) return;
        int capitals = 0, smalls = 0;
        ComponentRecord* g = first->next;
        for (int i = 1; i < n && g; ++i, g = g->next) {
            capitals += typeOf(context, g) == kCapitalType;
            smalls += typeOf(context, g) == kSmallType;
        }
        if (capitals == smalls) return;
        g = first;
        for (int i = 0; i < n && g; ++i, g = g->next) {
            const std::uint8_t t = typeOf(context, g);
            if ((capitals > smalls && t == kSmallType) || (capitals < smalls && i > 0 && t == kCapitalType))
                takePartner(context, g, partner);
        }
    });
}

void SetWordCaseByDistinctLetters(const LineRecognitionContext* context, ComponentRecord* group,
                                  std::uint8_t italic, const WordCaseLetters& letters, CasePartner partner) {
    if (!context->state) return;
    forEachWord(context, group, italic, [&](ComponentRecord* first, const char* word) {
        const int n = static_cast<int>(std::strlen(word));
        int capitals = 0, smalls = 0, lastDistinct = 0, lastShared = 0;
        bool distinctSmall = false;
        ComponentRecord* g = first;
        for (int i = 0; i < n && g; ++i, g = g->next) {
            const std::uint8_t t = typeOf(context, g), c = codeOf(context, g);
            capitals += t == kCapitalType;
            smalls += t == kSmallType;
            if (t == kCapitalType && letters.distinctCapital(c)) lastDistinct = i;
            if (t == kCapitalType && letters.sharedCapital(c)) lastShared = i;
            if (t == kSmallType && letters.distinctSmall(c)) distinctSmall = true;
        }
        const bool lower = lastDistinct < 1 && (capitals < smalls || capitals < 2 || distinctSmall);
        if (lower && (lastShared < 1 || !(capitals <= smalls || distinctSmall))) return;
        g = first;
        for (int i = 0; i < n && g; ++i, g = g->next) {
            const std::uint8_t t = typeOf(context, g);
            if (lower ? (i > 0 && t == kCapitalType && letters.takesPart(context, g->candidates[0], true))
                      : (t == kSmallType && letters.takesPart(context, g->candidates[0], false)))
                takePartner(context, g, partner, true);
        }
    });
}

}  // namespace alphaline
