// Word spaces of a Thai line: the character gap and word gap measured from the uncovered column runs, and
// space entries inserted where a gap is a word gap.
#pragma once

#include <cstdint>

#include "alphaline/records.h"

namespace alphaline::thai {

// The gaps of a line: G (between characters) and T (between words), both from the mean gap g.
struct WordGaps {
    int meanGap = 0;    // g
    int character = 0;  // G
    int word = 0;       // T
};
WordGaps MeasureWordGaps(const ComponentRecord* group, int W);

// Inserts a space entry wherever a gap reads as a word gap; `gap` gets G. False when a space entry or its
// bitmap could not be made.
bool InsertWordSpaces(ComponentRecord* group, ComponentPool* pool, int W, int italic, std::uint16_t* gap);

}  // namespace alphaline::thai
