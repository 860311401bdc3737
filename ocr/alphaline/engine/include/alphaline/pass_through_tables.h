// The table set of stand-in classifier tables: the first 64 features pass through the projection unchanged
// (scaled by 64), the value table is linear, and each class has one prototype (its first 64 features).
#pragma once

#include "alphaline/records.h"

namespace alphaline {

// The most classes a stand-in set serves (the Thai build's 1,109).
inline constexpr int kPassThroughClassLimit = 1109;

// A set over `classes` (at most the limit) prototypes of 64 bytes, for a context of projection shift `shift`.
ClassifierTableSet PassThroughTableSet(int shift, const std::uint8_t* prototypes, int classes);

}  // namespace alphaline
