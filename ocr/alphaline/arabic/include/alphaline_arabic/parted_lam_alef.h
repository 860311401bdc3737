// A rule pass after classification for a lam-alef with hamza that the cutting parted at its foot (a Kufi
// face's lam-alef joined at the baseline).
#pragma once

#include "alphaline_arabic/arabic_records.h"

namespace alphaline::arabic {

// A final thal or zain read on a body narrower than eight tenths of its height, with one mark above taller
// than wide, right after (left of, in the line's list the next record) an initial or medial lam, is that
// lam-alef's alef with hamza above: it reads the final alef with hamza above. A zain whose stroke descends
// below the baseline stays.
void ResolvePartedLamAlefHamza(ComponentRecord* line);

}  // namespace alphaline::arabic
