// The Central European build's word check as its passes use it: the build's mapped list, the vote that
// the grouping and splitting passes ask, the three per-class tables of word correction, and the hooks by
// which the engine's word passes fold and check this build's words.
#pragma once

#include <cstdint>

#include "alphaline/records.h"
#include "alphaline_ce/ce_word_list.h"

namespace alphaline::ce {

inline constexpr int kWordClassCount = 176;

// The list the build maps at its start; process-wide, like the rest of the build's state.
WordListState& BuildWordList();

// 1 when the build's word check (list and Hungarian or Slovak rules) accepts `word`, else -1.
std::int32_t LexiconWordVote(const char* word);

// The word-correction classes as code lists (code page 1250): letters whose correction threshold is
// relaxed, letters whose case only size tells, and marks that may stand for a letter joining a word.
extern const char kRelaxedCorrectionCodes[];
extern const char kCaseBySizeCodes[];
extern const char kJoinableMarkCodes[];
// The same as per-class tables (nonzero = member) in the frame's class order.
const std::uint8_t* RelaxedCorrectionClasses();
const std::uint8_t* CaseBySizeClasses();
const std::uint8_t* JoinableMarkClasses();

// FoldCase1250 and the word check on BuildWordList(), for the build's profile.
extern const WordHooks kWordHooks;

// The build's numbers of word correction (its PassTables): letters kept of a word text, the longest word
// corrected, and the distance above which a candidate that misfits the glyph's zones is still tried.
inline constexpr int kWordTextLimit = 31;
inline constexpr int kCorrectableLength = 30;
inline constexpr std::uint16_t kZoneDistanceBound = 2100;

}  // namespace alphaline::ce
