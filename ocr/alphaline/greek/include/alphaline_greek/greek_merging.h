// The Greek build's own rules in the merging pass (the percent join, the T join, the re-splits of touching
// pairs and its look-alike rules), and the two operations its mixed-script pass shares with them.
#pragma once

#include <cstdint>

#include "alphaline/glyph_merging.h"
#include "alphaline/records.h"

namespace alphaline::greek {

// Puts class x first: moved up when it is among the candidates from position 1, else inserted in front
// with the old best distance (the list grows by one, the tenth entry falls off a full list). Always 1.
int PlaceCandidateFirst(ComponentRecord* record, std::uint16_t x);

// Gives columns 0..s of the joint bitmap J (box left, top, right, bottom) to `record` and the rest to its
// next record, each cropped to its ink rows and classified anew. J stays the caller's. False, with nothing
// changed, when a part would have no column, there is no next glyph, or a part cannot be allocated.
bool ResplitGlyphPair(LineRecognitionContext* context, int H, int W, ComponentRecord* record,
                      const std::uint8_t* J, const std::int16_t box[4], int s);

// The hooks the build's merging pass runs.
bool GreekPunctuationRule(const MergeRuleCall& call);
void GreekCharacterRules(const MergeRuleCall& call);

}  // namespace alphaline::greek
