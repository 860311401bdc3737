// The rule passes right after the letters are classified: which gap markers are word spaces, look-alike
// glyphs pulled into the script that dominates their word, and small marks settled by their height.
#pragma once

#include <cstdint>

#include "alphaline/records.h"

namespace alphaline::arabic {

void DecideWordSpaces(ComponentPool* pool, ComponentRecord* line, std::int32_t ascenderHeight);
void ResolveMixedScriptWords(ComponentRecord* line);
// Marks settled by their height; and an isolated angle bracket without marks that descends below the
// baseline, joined before an Arabic letter, is an isolated ain where ain is among its first candidates, else
// an isolated hah (a Naskh face's bowl after an alef).
void ResolvePunctuationByPosition(ComponentRecord* line, std::int32_t strokeWidth);
// Moves candidate `k` to the top by swapping the classes of slots 0 and k; the distances stay.
void PromoteSlot(ComponentRecord* record, int k);

}  // namespace alphaline::arabic
