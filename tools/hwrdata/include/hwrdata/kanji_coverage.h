// The character lists a data file must cover for its Japanese and Chinese writers (the Joyo and Jinmeiyo
// kanji, JIS X 0208 levels 1 and 2, GB 2312), and how many of each have templates. A compatibility
// ideograph counts as covered by its unified form, which input methods write in its place.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "hwrdata/char_metadata.h"

namespace hwrdata {

struct CharacterList {
    std::string name;
    std::vector<char32_t> chars;
};

// Joyo, Jinmeiyo, JIS X 0208 level 1, level 2, GB 2312 (both levels), in that order.
std::vector<CharacterList> coverageLists(const CharMetadata& meta);

// The Japanese kanji of those lists (Joyo, Jinmeiyo, JIS X 0208), compatibility ideographs replaced by
// their unified forms, ascending.
std::vector<char32_t> japaneseKanji(const CharMetadata& meta);

struct Coverage {
    std::string name;
    size_t total = 0, covered = 0;
    std::vector<char32_t> missing;
};

std::vector<Coverage> coverageOf(const std::vector<CharacterList>& lists, const std::set<char32_t>& templated,
                                 const CharMetadata& meta);

// "Joyo 2136 of 2136, Jinmeiyo 863 of 863, ..."; each short list names its first missing characters.
std::string coverageLine(const std::vector<Coverage>& coverage);

}  // namespace hwrdata
