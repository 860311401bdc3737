// The English word list holds stems only, since the base-form search takes a listed word as its own base.
// Hunspell's en_US lists some inflected forms as stems of their own (the doubled-consonant forms, which its
// affix rules cannot make, and forms that carry flags of their own); this finds those the search should
// reduce instead.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "dicteng/hunspell_source.h"
#include "list_writers.h"

namespace ocrlangdata {

struct InflectedStem {
    std::string word, stem;
};

// The flags the English list gives a stem of the dictionary's word classes (`classMask`, dicteng's kNoun,
// kAdjective, kVerb and kPlain): its ending classes; for a stem the dictionary gives none, every ending (7),
// or kPlain, which no ending rule takes, when it is an abbreviation written without its period (specif,
// which would otherwise let specifed pass as specif + ed).
std::uint16_t englishListFlags(std::uint16_t classMask, bool abbreviation);

// The words that the scowl lists in the directory `scowl` hold as abbreviations only: in an
// english-abbreviations or american-abbreviations file and in no english-words or american-words file.
std::set<std::string> scowlAbbreviations(const std::string& scowl);

// The lower-case -ed and -ing words of `words` that the base-form rules reduce to another listed stem of
// which the dictionary makes them an inflection: one of the stem's -ed or -ing suffix rules makes the
// word, or the word doubles the stem's final consonant after a single vowel (the doubled spelling no
// listed word) and its twin (-ed beside -ing) is listed too. A word that another reading ties to another
// listed word stays, as does one whose stem is under three letters or has no vowel. `list` is the written
// list file of `words`, read by the search the OCR front uses.
std::vector<InflectedStem> inflectedStems(const std::string& list, const std::vector<ByteWord>& words,
                                          const std::vector<dicteng::HunspellWord>& dictionary,
                                          const std::string& affixText);

}  // namespace ocrlangdata
