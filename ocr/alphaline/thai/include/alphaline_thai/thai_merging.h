// The Thai build's part in the engine's context pass over classified glyphs: the class sets it reads, its
// own punctuation rules (the apostrophe by its height on the line, a colon of flat pieces as sara a), the
// re-ranking factor of a double quote, and its look-alike rules for o, O and the Thai digit zero, the
// backslash, h before g, 9 and 5.
#pragma once

#include "alphaline/glyph_merging.h"

namespace alphaline::thai {

// The forms and rules of the merging pass, the character rules and the address repair in this build.
const MergeRules& ThaiMergeRules();

}  // namespace alphaline::thai
