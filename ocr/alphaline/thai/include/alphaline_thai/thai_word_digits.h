// A digit or an old sign read between two Thai letters of one word: no prose writes one there.
#pragma once

#include "alphaline/records.h"

namespace alphaline::thai {

// Reads each glyph whose best class is a Latin or Thai digit, fongman (U+0E4F), angkhankhu (U+0E5A) or
// khomut (U+0E5B) and whose neighbours on both sides, with no space between, read as Thai letters, as its
// first candidate that is a single Thai letter (no cluster), when it has one. Returns the number of glyphs
// read anew.
int ReadThaiLettersForSignsInWords(ComponentRecord* group);

}  // namespace alphaline::thai
