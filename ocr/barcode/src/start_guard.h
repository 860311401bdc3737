// The EAN/UPC start guard chosen among its candidate positions from whole-number sums: the rule one candidate
// at a time, and the same choice with the processor's wider vector units.
#pragma once

#include "run_symbol.h"

namespace ocr::barcode {

// Where a guard's one-module bars and spaces lie from its start, in runs, and how far from one module each
// the guard may lie.
struct StartGuardShape {
    int bars[6] = {};
    int barCount = 0;
    int spaces[5] = {};
    int spaceCount = 0;
    double limit = 0;
};

// The start guard as the family reader's choice among `starts` takes it, told from whole-number sums (runs
// are whole pixels): the NB bars of sum S lie the sum of |NB x - S| over their widths x, divided by S, from
// one module each, and the NS spaces alike, which is the guard distance's sum as a real number; a later
// candidate is taken when it lies closer by more than 0.5. `best` receives the candidate taken and `far`
// whether it lies beyond the limit. False when a comparison lies too close to tell (within a rounding of the
// step-by-step sum) or a sum is 0, and for a shape of other than 6 bars and 5 spaces or 5 bars and 4
// spaces: the step-by-step distance then decides.
bool RealStartGuard(Runs runs, const Candidates& starts, bool backward, const StartGuardShape& shape,
                    int* best, bool* far);

// RealStartGuard one candidate at a time, the rule the vector form keeps.
bool RealStartGuardByCandidate(Runs runs, const Candidates& starts, bool backward,
                               const StartGuardShape& shape, int* best, bool* far);

// RealStartGuard with the wider vector units, eight candidates in one step: 1 or 0 as it answers true or
// false (`best` and `far` set only for 1), -1 where the processor lacks the units, the candidates do not lie
// two runs apart in the direction read, or a width is kVectorWidthsBelow or more, whose sums would overflow
// its 32-bit lanes.
inline constexpr std::uint32_t kVectorWidthsBelow = 1u << 24;
int VectorStartGuard(Runs runs, const Candidates& starts, bool backward, const StartGuardShape& shape,
                     int* best, bool* far);

}  // namespace ocr::barcode
