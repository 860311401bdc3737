// The Cyrillic build's own rule in the merging pass.
#pragma once

#include "alphaline/glyph_merging.h"

namespace alphaline::cyrillic {

// A numero sign not followed by a number takes its second reading.
void CyrillicCharacterRules(const MergeRuleCall& call);

}  // namespace alphaline::cyrillic
