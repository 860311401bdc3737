// The Western European build's own steps of the line pipeline: the word passes on character codes after
// the mapping, and the Italian accented vowels.
#pragma once

#include "alphaline/second_generation.h"

namespace alphaline::we {

// Suggestions, the splits at case changes and of run-together words (twice), suggestions again, and a
// last run-together split, on the line's character codes.
void RunWesternCodePasses(const SecondPassArgs& args);
// The letter-case pass of the word passes on classes.
void NormalizeWesternLetterCase(const SecondPassArgs& args);

// On an Italian line (sub-language 5) a small raised "a" or "o" is the accented vowel: every such glyph
// takes "à" or "ò".
void MarkItalianAccentedVowels(const SecondPassArgs& args);

}  // namespace alphaline::we
