// Rewriting a character's strokes to another stroke count, as writers do who keep the pen down between
// strokes or lift it inside one: joining the strokes whose ends lie closest, or splitting a stroke at its
// sharpest turn.
#pragma once

#include "hwrdata/ink.h"

namespace structgen {

// The strokes rewritten to exactly n strokes (n >= 1); the strokes unchanged when they already are n.
hwrdata::Strokes withStrokeCount(hwrdata::Strokes strokes, int n);

}  // namespace structgen
