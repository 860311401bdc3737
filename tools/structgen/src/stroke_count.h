// Rewriting a character's strokes to another stroke count, as writers do who keep the pen down between
// strokes or lift it inside one: joining a stroke to the next where the pen has least far to go (in
// writing order and direction), or splitting a stroke at its sharpest turn.
#pragma once

#include "hwrdata/ink.h"

namespace structgen {

// The strokes rewritten to exactly n strokes (n >= 1); the strokes unchanged when they already are n.
hwrdata::Strokes withStrokeCount(hwrdata::Strokes strokes, int n);

}  // namespace structgen
