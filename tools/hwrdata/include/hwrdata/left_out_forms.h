// The font, KanjiVG and drawn letter forms left out of the templates: each came first, read by real writers
// with the templates of every form but their own, only for other letters.
#pragma once

#include "hwrdata/source_char.h"

namespace hwrdata {

// True for a form the builder leaves out: a form named in the table, by its character, source and name.
// A form carrying a writing-sequence code is never left out (the word recogniser's rules know it by code).
bool leftOutForm(const SourceChar& c);

}  // namespace hwrdata
