// The Central European build's word passes: its confusion tables and suggestion settings, the letter case
// of listed words with capitals beyond ASCII lowered by context, and the splits after the code mapping with
// the Polish "i".
#pragma once

#include <cstdint>

#include "alphaline/second_generation.h"
#include "alphaline/second_words.h"

namespace alphaline::ce {

const SecondWordSpec& WordSpec();

// The case partner of a class (ASCII letters 26 apart, the code page's own letters by their code pairs),
// or -1.
int CasePartner(const LineRecognitionContext* context, std::uint16_t classNumber);
void NormalizeLetterCase(const SecondPassArgs& args);
// SplitWordsAtCaseChange, then SplitRunTogetherWords with the Polish rule.
void SplitWordsAfterMapping(const SecondPassArgs& args);
// Polish (sub-language 2): a word starting with "i" whose rest is listed splits after the "i" when the
// line is italic or the gap after it is 2 pixels or more; the split position, or 0.
int PolishLeadingSplit(const LineRecognitionContext* context, const char* word, int gapAfterFirst,
                       std::uint8_t italic);

}  // namespace alphaline::ce
