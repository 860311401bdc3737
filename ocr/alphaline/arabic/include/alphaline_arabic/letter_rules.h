// The letter rule passes after classification: letters of two bodies merged, alef, dal and tooth letters
// settled by rows of their pixels, readings corrected by marks and shape fields, and bodies holding two or
// three letters split.
#pragma once

#include <cstdint>

#include "alphaline_arabic/arabic_records.h"

namespace alphaline::arabic {

void MergeTwoPartLetters(ComponentPool* pool, ComponentRecord* line, LabelMap& labels, const LineMeasures& m);
void ResolveAlefAndDalShapes(ComponentRecord* line, const LabelMap& labels, const LineMeasures& m);
void ResolveLetterShapes(ComponentRecord* line, const LineMeasures& m);
// False when a record cannot be had.
bool SplitCombinedBodies(ComponentPool* pool, ComponentRecord* line, const LabelMap& labels,
                         const LineMeasures& m);

}  // namespace alphaline::arabic
