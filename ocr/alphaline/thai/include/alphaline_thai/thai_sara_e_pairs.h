// Two sara e (U+0E40) read side by side: Thai writes no such pair, and a face that draws sara ae (U+0E41)
// as two plain strokes leaves exactly that when the joined strokes classify as nothing near sara ae.
#pragma once

#include "alphaline/records.h"

namespace alphaline::thai {

// Joins each pair of neighbouring glyphs read sara e, no space entry between them, standing side by side
// on one row (their gap at most kSaraEPairGapPercent of H), into one glyph read sara ae: the union of their
// boxes and bitmaps, sara ae first at the larger of their best distances, then the first glyph's other
// readings. Returns the number of pairs joined; a pair whose bitmap cannot be made stays as it was.
int JoinSaraEPairs(ComponentRecord* group, ComponentPool* pool, int H);

}  // namespace alphaline::thai
