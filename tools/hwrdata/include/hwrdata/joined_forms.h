// Letters as the cut of a joined word leaves them: the join before a letter runs on into it. A joined e is
// the up stroke from the base line rising into its loop, which, with the size of the writing gone, the
// fonts' and the drawn forms' letters read as a looped l, b, h or k. A joined s leaves a loop at its foot
// and its exit climbs back through it, which a cut that leaves the exit on makes a g or an 8 of; joined
// on into a tall letter, the exit climbs on to the ascender line. A joined r climbs from the base line to its
// shoulder. A t whose bar is drawn back leftwards, once the stem has run on into its exit, is none of the
// fonts' and drawn forms' t's (their bars run rightwards); nor is a cursive x written in one stroke, the back
// of a c joined up to a c, any x of theirs; nor a k written as a stem and then, from the stem, a shoulder
// come to a point, a tuck back, the leg and the exit (theirs have arms or a loop); nor an f whose stem runs
// from a hook at the top down to the descender line, its bar drawn back leftwards once the stem is down, or
// that, from the same hook, loops back up from the descender line into its exit (the drawn forms' barred f's
// stop at the base line and draw their bars rightwards, their looped f starts from the middle line).
#pragma once

#include <string>
#include <vector>

#include "hwrdata/source_char.h"

namespace hwrdata {

// Every joined form, in the source box as the drawn forms lie in it, marked with the joined forms' writing
// code (hwrkernel/writing_codes.h): only a word recogniser reading the letters of a word matches them, so a
// letter written alone is never read as one. `errors` gets one line per drawing that does not parse.
std::vector<SourceChar> buildJoinedForms(std::vector<std::string>* errors);

// Whether `c` is a joined form. The tables that all forms share (the feature projection, the HMM direction
// codebook, stroke components and pre-classification codebooks and clusters) are fitted without the joined
// forms, which only take the nearest of what the others fitted: so adding, changing or dropping a joined
// form changes the reading of the other forms by nothing but the templates of its own.
bool isJoinedForm(const SourceChar& c);

}  // namespace hwrdata
