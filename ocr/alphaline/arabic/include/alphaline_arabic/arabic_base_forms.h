// Base forms of Arabic words: 18 affix rules, tried in a fixed order, that reduce an inflected word (16-bit
// units in logical order, zero-terminated) to a form the word list holds.
#pragma once

#include "langres/u16_string.h"

namespace alphaline::arabic {

using langres::U16;

// The word-list lookup that candidates are tried against: 0 listed, -1 not listed (or a length the list
// does not hold), -2 no list or no words of that length.
using WordLookup = int (*)(const U16* word);

// Longer words are not searched: no rule shortens a word by more than a dozen units, and the list holds
// words of at most 22.
inline constexpr int kLongestSearchedWord = 48;

// The rules over one lookup. Every candidate is built in the caller's output buffer, which must hold the
// word's length + 2 units; when a try finds its candidate the buffer holds it. The word is only read.
class ArabicBaseForms {
  public:
    explicit ArabicBaseForms(WordLookup lookup) : lookup_(lookup) {}

    // The number of the first of the rules 1, 6, 5, 23, 2, 3, 4, 7, 19, 20, 8, 10, 11, 15, 17, 18, 21, 22
    // that finds a listed form (left in `output`), or 0 when none does.
    int FindArabicPrototypeWord(const U16* word, U16* output) const;
    // The same order without rules 1 and 6: 0 at the first rule that succeeds, else -1.
    int RunRuleCascade(const U16* word, U16* output) const;

    // Each rule: 0 when one of its tries found its candidate, else -1 or the result of its last try.
    int ArabicRule1(const U16* word, U16* output) const;
    int ArabicRule2(const U16* word, U16* output) const;
    int ArabicRule3(const U16* word, U16* output) const;
    int ArabicRule4(const U16* word, U16* output) const;
    int ArabicRule5(const U16* word, U16* output) const;
    int ArabicRule6(const U16* word, U16* output) const;
    int ArabicRule7(const U16* word, U16* output) const;
    int ArabicRule8(const U16* word, U16* output) const;
    int ArabicRule10(const U16* word, U16* output) const;
    int ArabicRule11(const U16* word, U16* output) const;
    int ArabicRule15(const U16* word, U16* output) const;
    int ArabicRule17(const U16* word, U16* output) const;
    int ArabicRule18(const U16* word, U16* output) const;
    int ArabicRule19(const U16* word, U16* output) const;
    int ArabicRule20(const U16* word, U16* output) const;
    int ArabicRule21(const U16* word, U16* output) const;
    int ArabicRule22(const U16* word, U16* output) const;
    int ArabicRule23(const U16* word, U16* output) const;

    // The stem in `output` (room for two more units), then the stem with teh marbuta, with alef, and for a
    // stem ending in waw that waw replaced by teh marbuta and by alef.
    int TryFeminineForms(U16* output) const;
    // Alef + the word without its first three units: the cascade on it, then the string itself.
    int TryAlefStemVariant(const U16* word, U16* output) const;

  private:
    WordLookup lookup_;
};

}  // namespace alphaline::arabic
