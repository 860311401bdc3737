// Direction codes read as quadrants, and the quadrant patterns that find the turns of a stroke: the
// pattern tables (count, element masks, then one slot per element that a match fills) and the matchers
// that walk a chain of steps through them.
#pragma once

#include "word_records.h"

HWR_NAMESPACE_BEGIN

// Quadrant bits of a direction code: 1 for 0..16, 2 for 16..32, 4 for 32..48, 8 for 48..63 and 0, with
// 0x40 on the four axis codes; 0 outside 0..63.
uint16_t quadrant(int d);

// Pattern tables: word 0 the element count N, words 1..N the element masks, words N+1..2N the slots,
// word 2N+1 spare. Writable: every match rewrites the slots of the pattern it is given.
extern int16_t SearchPattern[30];
extern int16_t Pattern1_1[6], Pattern1_2[6], Pattern1_3[6], Pattern1_4[8];
extern int16_t Pattern2_12[8], Pattern2_13[8], Pattern2_14[8], Pattern2_21[8], Pattern2_23[8], Pattern2_32[8],
    Pattern2_34[8], Pattern2_41[8], Pattern2_43[8];
extern int16_t Pattern3_121[16], Pattern3_123[16], Pattern3_143[16], Pattern3_234[16], Pattern3_321[16],
    Pattern3_341[16], Pattern3_414[16], Pattern3_432[16];
extern int16_t Pattern4_1234[16], Pattern4_4324[16], Pattern4_4323[16], Pattern5_32143[16];

inline int16_t* pattern_slots(int16_t* pattern) {
    return pattern + 1 + pattern[0];
}

// Whether steps first..last walk through the pattern's elements in order from the first (1 also when the
// walk ends early, and when first > last).
int isPatternMatch(const PointInfo* steps, int count, int first, int last, int16_t* pattern);
// Index of the last step of the first complete occurrence inside first..last, or -1.
int isPatternExist(const PointInfo* steps, int count, int first, int last, int16_t* pattern);
// Follows the pattern from step start forwards (forward != 0) or backwards; the index of the last step
// of the run when every element was entered, else -1.
int PatternSearch(const PointInfo* steps, int count, int start, int forward, int16_t* pattern);
// A pattern search over pieces firstPiece.. of a cut stroke (mode 1 PatternSearch forwards, 2 or more
// isPatternExist); the result and the slots as point indexes within the stroke, or -1.
int SegmentPatternSearch(WordSegParam& param, int stroke, int firstPiece, int pieceCount, int mode,
                         int16_t* pattern);

HWR_NAMESPACE_END
