// Clusters read with a mark in a zone of the line that their glyph does not reach: a glyph that reaches
// nowhere above the x-height line carries no mark above, one that reaches nowhere below the baseline no
// mark below, and one that reaches a single mark's height above no second mark stacked on the first.
#pragma once

#include "alphaline/records.h"

namespace alphaline::thai {

// Reads each glyph whose best class is a cluster with a mark in an unreached zone as that cluster without
// the marks of the zones its glyph does not reach, and without a second mark above when its glyph stops
// short of the line's top (the consonant alone when the class model has no such cluster), measured against
// the line's zone lines. Returns the number of glyphs read anew.
int DropMarksOutsideTheirGlyphs(const LineRecognitionContext* context, ComponentRecord* group);

}  // namespace alphaline::thai
