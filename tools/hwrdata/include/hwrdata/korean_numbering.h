// The template numbering of the Korean (language-4) data file. Language 4 turns every template number into
// a code through the one main table, whichever template set is active, so both sets begin with the same
// alphanumeric templates under the same numbers; the character set goes on with the other symbols, the
// gestures and the Hangul syllables.
//
// Groups: Hangul (group 0, matched from two strokes fewer than written up to the stroke estimate), digits
// (10), other symbols (11) and ASCII symbols (12) within the estimated stroke range, small letters (13),
// capitals (14) and gestures (18) with the exact stroke count; the alphanumeric set holds groups 10, 12, 13
// and 14.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "hwrdata/numbering.h"

namespace hwrdata {

namespace group {
inline constexpr int kHangul = 0, kKoreanDigits = 10, kOtherSymbols = 11;
}  // namespace group

namespace type {
inline constexpr uint32_t kKorean = 0x800;
}  // namespace type

// Numbers the templates of a language-4 file (Hangul, letters, digits, symbols and gestures; any other
// script is left out with a warning). nullopt and `error` when they need more than kMaxTemplates numbers.
std::optional<NumberingPlan> planKoreanNumbering(const std::vector<TemplateRequest>& requests,
                                                 std::string* error);

}  // namespace hwrdata
