// Letters O and o read inside a number (1.O, O.O, 68o2o) of the second-generation builds, whose classifiers
// read a zero as the letter it looks like.
#pragma once

#include "alphaline/records.h"

namespace alphaline {

// On classes: every O and o of a run of glyphs between spaces that, less its opening and closing marks, holds
// only digits, O, o and full stops, and at least one digit or a full stop between two others, becomes 0.
void ReadZerosInNumbers(const LineRecognitionContext* context, ComponentRecord* group);

}  // namespace alphaline
