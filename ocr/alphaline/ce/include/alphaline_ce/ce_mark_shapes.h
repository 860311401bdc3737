// The Central European build's check of marks on the glyph bitmap: a glyph read as the t or d with caron
// that shows no caron beside its stem, or as i or i with acute whose mark does not stand apart from its stem,
// gives way to the plain letter among its candidates; one read as o or u with double acute whose marks are
// dots, to the letter with diaeresis.
#pragma once

#include "alphaline/glyph_merging.h"
#include "alphaline/records.h"

namespace alphaline::ce {

// Whether a glyph read as the t with caron shows its caron: ink to the right of its stem above the crossbar
// (true also where the shape cannot tell: no room above the bar, a run much wider than the stem).
bool CaronBesideStem(const ComponentRecord* glyph);
// Whether a glyph read as the d with caron shows its caron: ink to the right of its ascender above the bowl.
bool CaronBesideAscender(const ComponentRecord* glyph);
// Whether a glyph read as o or u (or O, U) with double acute shows the strokes of a double acute: its marks
// (the rows above the first empty one) stand taller than they are wide, where dots stand about as tall (true
// also where the shape cannot tell: no marks apart from the letter).
bool DoubleAcuteShown(const ComponentRecord* glyph);
// On classes: a glyph read as the t or d with caron without a caron takes t or d; one read as i or i with
// acute on an upright line (a slanted i's mark may stand beside its stem's top) without an empty row between
// mark and stem takes l when l's distance is within 13/10 of the best; one read as o, u, O or U with double
// acute whose marks are dots takes the letter with diaeresis within 13/10; each only when the letter is a
// candidate.
void RecheckGlyphMarks(const Profile& profile, ComponentRecord* glyph, int italic);
// The build's leading merge rule: RecheckGlyphMarks on the glyph, then the shared rules (false).
bool RecheckMarksBeforeMerging(const MergeRuleCall& call);

}  // namespace alphaline::ce
