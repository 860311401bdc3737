// The English build's stroke patterns per letter (pattern_mapping.cpp): for each of a to z, the
// sequences of stroke classes (A, B, C, D, K, L, M, R, U) that may write it, space-separated.
#pragma once

#include "../build.h"

#include <cstdint>

HWR_NAMESPACE_BEGIN

#if HWR_IS_ENGLISH

inline constexpr int kPatternMappingText = 256;  // a record's token text with its 0
inline constexpr int kPatternTokenLetters = 3;

struct PatternMappingEntry {
    uint16_t letter;
    char tokens[kPatternMappingText];
};
static_assert(sizeof(PatternMappingEntry) == 258);

extern const PatternMappingEntry Pattern_Mapping[26];

// Token `token` (from 0) of letter index `letter` (0 for a): a string that stays until the next call,
// or null when the letter has fewer tokens (a trailing space makes none).
const char* Extract_Pattern_By_Index_eng(int letter, int token);

#endif

HWR_NAMESPACE_END
