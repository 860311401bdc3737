// Reader of a hunspell dictionary (the .aff affix file and the .dic word list): the base forms with their
// affix flags, and the word class each flag stands for, judged by the endings its affix rules add.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dicteng {

// Word-class bits of the dictionary's 16-bit value. The base-form search asks for them: kNoun of the
// base of a possessive (and, with kVerb, of -s and -ed), kAdjective of -er, -est, -ly, -able and un-,
// kVerb of -ing; kPlain marks a word that takes none of these, so that every word has a non-zero mask.
inline constexpr uint16_t kNoun = 1;
inline constexpr uint16_t kAdjective = 2;
inline constexpr uint16_t kVerb = 4;
inline constexpr uint16_t kPlain = 8;

// A prefix rule: `strip` leaves the word's beginning and `add` takes its place, for words whose
// beginning matches `condition` (hunspell's pattern: "." any, [abc], [^abc], or a letter per place).
struct PrefixRule {
    std::string strip, add, condition;
};

struct AffixRules {
    // Class bits of each single-byte flag.
    std::array<uint16_t, 256> flagClasses{};
    // Flags whose affixes combine with affixes of the other side.
    std::array<bool, 256> crossProduct{};
    std::array<bool, 256> isPrefix{};
    std::array<std::vector<PrefixRule>, 256> prefixRules;
    // Flags of words that are no standalone words to offer: never suggested, only inside compounds, or
    // forbidden. 0 when the file names none.
    unsigned char noSuggest = 0, onlyInCompound = 0, forbidden = 0;
};

struct HunspellWord {
    std::string word;
    std::string flags;
};

// A word with the class bits of the suffixes it takes (0 when none).
struct ClassedWord {
    std::string word;
    uint16_t classMask = 0;
};

// Class bits of one affix as written in the affix file: a suffix's added ending or a prefix's added
// beginning ("0" for nothing; a continuation "/FLAGS" is ignored).
uint16_t classOfSuffix(const std::string& added);
uint16_t classOfPrefix(const std::string& added);

// Parses an affix file's text. Only single-byte flags are supported; another FLAG type is an error.
std::optional<AffixRules> parseAffixRules(const std::string& text, std::string* error);
// Parses a .dic file's text: a count line, then "word[/flags][ morphology]" lines ("\/" is a slash).
std::vector<HunspellWord> parseDicWords(const std::string& text);

// True when the word's beginning matches a prefix rule's condition.
bool prefixConditionHolds(const std::string& condition, const std::string& word);

// The dictionary's words with their classes: every base form not flagged as never suggested, only in
// compounds or forbidden, with the classes of its flags, and each word its prefix flags make from it,
// with the classes of the base's suffix flags that combine with prefixes.
std::vector<ClassedWord> classifyWords(const std::vector<HunspellWord>& words, const AffixRules& rules);

std::optional<AffixRules> readAffixFile(const std::string& path, std::string* error);
std::optional<std::vector<HunspellWord>> readDicFile(const std::string& path, std::string* error);

}  // namespace dicteng
