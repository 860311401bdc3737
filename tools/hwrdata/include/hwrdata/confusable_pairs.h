// The confusable-pair lists of the character set's template table: pairs of templates that the matcher
// confuses and that the second-stroke measure of the final match tells apart. The pairs are chosen by
// tools/hwrpairs on the builder's own training writers' ink and kept as a table of characters and
// template indices, so that a build whose numbering differs still finds the same templates.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "hwrdata/numbering.h"

namespace hwrdata {

// Pairs the lists hold at most: 117 words each, the last the terminating 0.
inline constexpr size_t kConfusableListPairs = 116;

struct ConfusablePair {
    char32_t a = 0;  // list A: the character whose second stroke the measure finds
    int aIndex = 0;  // which of a's templates, in template-number order from 0
    char32_t b = 0;  // list B: its partner
    int bIndex = 0;
};

// The table tools/hwrpairs wrote.
std::span<const ConfusablePair> confusablePairs();

// List A's and list B's template numbers for the pairs whose templates the set holds, in table order, a
// template in one pair only, at most kConfusableListPairs.
std::vector<std::pair<uint16_t, uint16_t>> confusableSeqs(const TemplateSet& set,
                                                          std::span<const ConfusablePair> pairs);

// Writes the lists into a template table at their offsets, each ended by 0; the table grows to hold them.
void putConfusableLists(std::vector<uint8_t>& table, const std::vector<std::pair<uint16_t, uint16_t>>& seqs);

}  // namespace hwrdata
