// The jamo stroke table: how each Hangul letter is written, stroke by stroke in the taught order and
// direction, in a box of its own (0..100 on both axes, y down). The 14 basic consonants and 10 basic vowels
// have recipes of their own, with the variant forms people write; the double consonants, the compound
// vowels and the compound finals are made from their parts, each part in a part box of the whole, so a
// part's variant carries into every letter it builds.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "hwrdata/ink.h"

namespace hwrdata {

inline constexpr double kJamoBox = 100.0;

// Where a letter stands in a syllable; a few consonants are shaped by it (ㄱ and ㅋ beside a vertical
// vowel sweep their stem down to the left).
enum class JamoPlace : uint8_t { Alone, InitialBesideVowel, InitialAboveVowel, Final };

// The way each basic letter is written: index 0 is the taught form, 1.. the variant forms in table order.
// A letter not named uses its taught form.
using JamoChoice = std::map<char32_t, int>;

// Basic letters in table order (14 consonants, then 10 vowels).
const std::vector<char32_t>& basicJamo();

// Names of a basic letter's forms: "" for the taught form, then its variants; empty for a letter that is
// not basic.
std::vector<std::string> jamoFormNames(char32_t letter);

// The basic letters `letter` is made of, each once, in stroke order (a basic letter gives itself).
std::vector<char32_t> jamoParts(char32_t letter);

// Whether `letter` is in the table (compatibility jamo U+3131..U+314E consonants, U+314F..U+3163 vowels).
bool isTableJamo(char32_t letter);

// The strokes of `letter` in its box, written with the chosen forms; nullopt for a letter not in the
// table.
std::optional<Strokes> jamoStrokes(char32_t letter, const JamoChoice& choice = {},
                                   JamoPlace place = JamoPlace::Alone);

// The two parts of a mixed vowel (ㅘ: ㅗ and ㅏ), the horizontal part first; nullopt for any other letter.
std::optional<std::pair<char32_t, char32_t>> compoundVowelParts(char32_t vowel);

// Problems of the table's recipes (a recipe that does not parse, a part that is not in the table); empty
// for a sound table.
std::vector<std::string> checkJamoTable();

}  // namespace hwrdata
