// The last word pass of the Western European build, on character codes: misreadings the classifier makes
// in a fixed way (brackets read as E or J, a slash for i or l, ri read as n', mi as nù, guillemets and
// quotes read as letters, letters inside numbers, a few Italian words, an f touching an ö, an italic s read
// k) repaired where the word check says the repair makes a word.
#pragma once

#include <cstdint>

#include "alphaline/records.h"

namespace alphaline::we {

// The rules in their order over the group node's components, each word checked by `CheckWesternWord` on
// the build's lists with sub-language `s`. False only when the number rule cannot allocate its list.
bool ApplyWesternWordRules(ComponentRecord* group, ComponentPool* pool, std::uint16_t s);

// For every word of at least 4 characters that the check rejects and that holds `pattern` (two codes): the
// first occurrence is replaced by `replacement` when that makes the word, or the word without its last
// character, accepted.
void ReplacePairInWords(ComponentRecord* group, std::uint16_t s, const char* pattern,
                        const char* replacement);

}  // namespace alphaline::we
