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
// Space entries beside the digit one: between a digit and '1' (or '1' and a digit) when 2 x width < H,
// between a digit's '.' and '1' likewise, and beside '-' when width < H.
void RemoveSpacesBesideDigitOne(ComponentPool* pool, ComponentRecord* group, int W, int H);

}  // namespace alphaline::thai
