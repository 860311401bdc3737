// The Western European letter case, on class numbers: listed words of four letters or more take the case
// most of their letters after the first have; a glyph too small for a capital, read as a capital of its
// small letter's shape (O o, S s, ...), becomes that small letter, and a capital I after a small letter of
// its word the l, when they read nearly as well; and a capital Ç, Ì-Ï or Ò-Ö standing among small letters
// becomes small when its small partner reads nearly as well.
#pragma once

#include <cstdint>

#include "alphaline/records.h"

namespace alphaline::we {

// The case partner of a class: a-z with A-Z (class ± 26), the letters 0xC0-0xDE with 0xE0-0xFE (classes
// 94-124 with 125-155, ± 31); -1 for every other class, ß and ÿ among them.
int CasePartner(const LineRecognitionContext* context, std::uint16_t classNumber);

// Words from the engine's `ExtractNextWord` (the profile's word hooks: `CheckWesternWord` with the recorded
// sub-language); GmbH keeps its case.
void NormalizeLetterCase(const LineRecognitionContext* context, ComponentRecord* group, std::uint8_t italic);

}  // namespace alphaline::we
