// The Central European build's word check as its passes use it: the build's mapped list, the vote that
// the grouping and splitting passes ask, the three per-class tables of word correction, and the hooks by
// which the engine's word passes fold and check this build's words.
#pragma once

#include <array>
#include <cstdint>

#include "alphaline/records.h"
#include "alphaline_ce/ce_word_list.h"

namespace alphaline::ce {

inline constexpr int kWordClassCount = 176;

// The list the build maps at its start; process-wide, like the rest of the build's state.
WordListState& BuildWordList();

// 1 when the build's word check (list and Hungarian or Slovak rules) accepts `word`, else -1.
std::int32_t LexiconWordVote(const char* word);

// Per class, nonzero = member: letters whose correction threshold is relaxed, letters whose case only
// size tells, and marks that may stand for a letter joining a word.
extern const std::array<std::uint8_t, kWordClassCount> RelaxedCorrectionClasses;
extern const std::array<std::uint8_t, kWordClassCount> CaseBySizeClasses;
extern const std::array<std::uint8_t, kWordClassCount> JoinableMarkClasses;

// FoldCase1250 and the word check on BuildWordList(), for the build's profile.
extern const WordHooks kWordHooks;

}  // namespace alphaline::ce
