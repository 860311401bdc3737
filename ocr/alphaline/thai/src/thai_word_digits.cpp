// A digit or an old sign read between two Thai letters of one word, read as the letter it stands for. Round
// letters of a loopless face (o ang, ngo ngu, wo waen) come out of the classifier as zeros, a ro rua as a
// fongman; Thai numbers stand apart from the letters around them.
#include "alphaline_thai/thai_word_digits.h"

#include "alphaline/classifier.h"
#include "alphaline_thai/thai_classes.h"

namespace alphaline::thai {

namespace {

constexpr std::uint16_t kFongmanClass = 156, kAngkhankhuClass = 167, kKhomutClass = 168;
constexpr std::uint16_t kBahtClass = 148, kMaiYamokClass = 155;
constexpr std::uint16_t kFirstThaiDigitClass = 157, kLastThaiDigitClass = 166;

bool isSign(std::uint16_t k) {
    return IsDigitClass(k) || (k >= kFirstThaiDigitClass && k <= kLastThaiDigitClass) || k == kFongmanClass ||
           k == kAngkhankhuClass || k == kKhomutClass;
}

// A Thai consonant or vowel: the Thai single classes but the baht sign, mai yamok, digits and signs.
bool isSingleThaiLetter(std::uint16_t k) {
    return k >= kFirstThaiClass && k < kFongmanClass && k != kBahtClass && k != kMaiYamokClass;
}

// A Thai consonant or vowel, or a cluster.
bool isThaiLetter(std::uint16_t k) {
    if (k >= kFirstCluster) return k < kClassCount;
    return isSingleThaiLetter(k);
}

bool readsThaiLetter(const ComponentRecord* c) {
    return c && !c->space && c->candidateCount > 0 && isThaiLetter(c->candidates[0]);
}

}  // namespace

int ReadThaiLettersForSignsInWords(ComponentRecord* group) {
    int changed = 0;
    for (ComponentRecord* c = group->firstChild; c; c = c->next) {
        if (c->space || c->candidateCount == 0 || !isSign(c->candidates[0])) continue;
        if (!readsThaiLetter(c->previous) || !readsThaiLetter(c->next)) continue;
        // A glyph read as a digit or a sign carries no marks: a cluster among its candidates is passed over.
        for (int i = 1; i < c->candidateCount; ++i)
            if (isSingleThaiLetter(c->candidates[i])) {
                PromoteCandidate(c->candidates, c->distances, i);
                ++changed;
                break;
            }
    }
    return changed;
}

}  // namespace alphaline::thai
