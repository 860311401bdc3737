// The English build's last passes over glyphs that carry character codes: spaces where two words were
// read as one (at a case change, between run-together listed words), and symbols that stand for letters or
// digits.
#pragma once

#include <cstdint>

#include "alphaline/records.h"

namespace alphaline {

// 0 when `code` belongs to a word between `previous` and `next` (0 where there is no neighbour), 1 when it
// ends one.
std::int32_t IsWordBreak(std::uint16_t previous, std::uint16_t code, std::uint16_t next);

void SplitWordsAtCaseChange(const LineRecognitionContext* context, ComponentRecord* group,
                            ComponentPool* pool, std::uint8_t italic);
void SplitRunTogetherWords(const LineRecognitionContext* context, ComponentRecord* group, ComponentPool* pool,
                           std::uint16_t subLanguage, std::uint8_t italic);
// 1, or 0 when a work buffer cannot be allocated.
std::int32_t RepairSymbolMisreads(const LineRecognitionContext* context, ComponentRecord* group,
                                  ComponentPool* pool, std::uint16_t subLanguage);

}  // namespace alphaline
