// The pass that corrects look-alike Thai consonants, upper vowels and tone marks by shape: each component
// whose best class involves one of them is labelled into pieces, the piece that carries each part of the
// class goes to its rule, and the class is rebuilt from the corrected codes.
#pragma once

#include <cstdint>

#include "alphaline/records.h"

namespace alphaline::thai {

// Which parts of a class the rules look at: 1 set, -1 clear. The fourth is always clear.
struct ShapeRuleFlags {
    std::int16_t consonant;   // the base is one of the confusable consonants
    std::int16_t upperVowel;  // the cluster's vowel is U+0E31, U+0E34..U+0E37 or U+0E4D
    std::int16_t tone;        // the cluster carries a tone mark
    std::int16_t unused;
};

// Runs the rules over the line's components; `referenceHeight` is the line's character height.
// Changes best classes only (and marks a cluster whose U+0E4D it read as U+0E31 before a U+0E32); true.
bool RunThaiShapeRules(ComponentRecord* group, int referenceHeight);

// The corrected class of a component whose best class has the given codes, or -1 for no change (also
// when out of memory).
std::int16_t ApplySingleCodeShapeRules(ComponentRecord* component, const std::uint16_t* codes, int count,
                                       const ShapeRuleFlags& flags);
std::int16_t ApplyTwoCodeShapeRules(ComponentRecord* component, const std::uint16_t* codes, int count,
                                    const ShapeRuleFlags& flags);
std::int16_t ApplyThreeCodeShapeRules(ComponentRecord* component, const std::uint16_t* codes, int count,
                                      const ShapeRuleFlags& flags, int referenceHeight);

}  // namespace alphaline::thai
