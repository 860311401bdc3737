// Passes of the Vietnamese line over classified components: the italic test, word spaces, the choice
// between an o-family and an a-family vowel by the shape of the glyph's lower half, and the horned vowels
// formed where u or o touches the next letter at its top.
#pragma once

#include <cstdint>

#include "alphaline/records.h"

namespace alphaline::vietnamese {

// 1 when the line slants: the contour slant of its well read upright-stroke letters, or of every member
// when none is. A first class of 230 or more is set to 229 in the record.
int DetectItalicLine(ComponentRecord* group);

// The thresholds word spaces are decided by: gaps up to `small` never get a space, gaps above `space`
// always do (the tests between apply to those up to it), and the mean gap after the outliers are dropped.
struct SpaceThresholds {
    int small = 0;  // A
    int space = 0;  // B
    int meanGap = 0;
};
// From the gaps between the columns the members cover, W the character width; false when the column
// occupancy cannot be allocated.
bool MeasureSpaceThresholds(const ComponentRecord* group, int W, int italic, SpaceThresholds* thresholds);
// Inserts a space entry wherever a gap reads as a word gap; `gap` gets the small-gap threshold. False when
// the occupancy array or a space entry's bitmap cannot be allocated.
bool InsertWordSpaces(ComponentRecord* group, ComponentPool* pool, int W, int italic, std::uint16_t* gap);

// The mirror test of the lower half and the dot-below test: true when the glyph reads as the rival vowel.
bool TestMirrorAsymmetry(const ComponentRecord* glyph);
bool TestDotBelowAsymmetry(const ComponentRecord* glyph);
// On an upright line, an o-family reading with its a-family rival second or third, less than 300 distance
// units behind it, takes the rival's place when its glyph is asymmetric (the distances stay in place).
void ResolveOaConfusion(ComponentRecord* group, int italic);

// u or o (plain or with a tone mark) followed within a column by m, n, p, t or a whose left column meets
// its right one in the upper rows becomes the horned vowel with the same mark.
void FormHornVowels(ComponentRecord* group);

}  // namespace alphaline::vietnamese
