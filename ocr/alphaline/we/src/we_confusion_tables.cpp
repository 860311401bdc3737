// The confusion tables of the Western European build's word suggestions (code page 1252), each entry the
// replacement and the pattern as recognised, matched byte for byte and case-sensitively.
#include "alphaline_we/we_post_correction.h"
#include "alphaline_we/we_words.h"

namespace alphaline::we {

namespace {

// Two letters for one read character, the replacement standing first: {"rn", "m"} turns "modem"
// into "modern". One pattern may have several replacements, each in its own entry, as "d" has
// "cl", "ct", "ci" and "tl". The null pair ends the table, so new entries go before it.
constexpr MisreadEntry kCode21[] = {
    {"AA", "M"},       {"CT", "n"},          {"FI", "H"},       {"LI", "U"}, {"LT", "U"},
    {"LU", "W"},       {"LU", "w"},          {"TT", "n"},       {"cl", "d"}, {"ct", "a"},
    {"ct", "d"},       {"ci", "d"},          {"ff", "H"},       {"fi", "A"}, {"fi", "h"},
    {"fi", "\xF1"},    {"fl", "A"},          {"fl", "H"},       {"fl", "n"}, {"fr", "h"},
    {"ft", "A"},       {"ft", "h"},          {"ft", "\xF1"},    {"ic", "k"}, {"il", "U"},
    {"il", "\xFC"},    {"in", "m"},          {"ir", "u"},       {"le", "k"}, {"li", "U"},
    {"li", "b"},       {"li", "\xFC"},       {"lj", "U"},       {"ll", "U"}, {"ll", "u"},
    {"ll", "\xFC"},    {"lt", "h"},          {"ln", "m"},       {"ni", "m"}, {"nn", "m"},
    {"re", "m"},       {"re", "\xE6"},       {"ri", "n"},       {"rn", "m"}, {"ro", "m"},
    {"rr", "m"},       {"rr", "n"},          {"rt", "n"},       {"ru", "m"}, {"ti", "U"},
    {"ti", "\xFC"},    {"tl", "d"},          {"tt", "n"},       {"tt", "u"}, {"tt", "\xE4"},
    {"\xC4\xC4", "M"}, {"\xED\xF4", "\xF0"}, {nullptr, nullptr}};  // 57 entries

// One letter for two read characters, for glyphs that were cut apart: {"m", "rn"} turns
// "cornputer" into "computer". The pattern "ii" stands twice, so "fiir" can give both "fnr" and
// "für", and the word check has to tell them apart. The pattern for "v" is two characters, a
// backslash and a slash, the first one escaped.
constexpr MisreadEntry kCode12[] = {
    {"H", "fl"},    {"M", "NI"},    {"N", "IV"},       {"N", "lv"}, {"d", "ci"},    {"d", "cl"},
    {"h", "ll"},    {"h", "lr"},    {"k", "lc"},       {"m", "in"}, {"m", "ln"},    {"m", "nz"},
    {"m", "nl"},    {"m", "rn"},    {"m", "rr"},       {"m", "zn"}, {"m", "xn"},    {"n", "ii"},
    {"n", "lt"},    {"n", "ri"},    {"v", "\\/"},      {"w", "vv"}, {"\xE6", "re"}, {"\xFC", "ii"},
    {"\xFC", "ij"}, {"\xFC", "ti"}, {nullptr, nullptr}};  // 26

// An m whose three strokes were each read as i: "hoiiie" becomes "home".
constexpr MisreadEntry kCode13[] = {{"m", "iii"}, {nullptr, nullptr}};

constexpr MisreadEntry kCode22[] = {
    {"Li", "Ij"},          {"Pa", "Fb"}, {"fu", "hJ"},    {"fu", "hl"},    {"fu", "ht"},      {"ki", "ld"},
    {"kl", "ld"},          {"kt", "ld"}, {"ll", "Ii"},    {"on", "(m"},    {"on", "cm"},      {"on", "rm"},
    {"rm", "nn"},          {"rm", "mz"}, {"ru", "nJ"},    {"ur", "lu"},    {"ch", "dz"},      {"ma", "nu"},
    {"\xF4\xDE", "\xF0j"}, {"l'", "I'"}, {"mi", "n\xF9"}, {"mi", "n\xFA"}, {nullptr, nullptr}};  // 22

// Two letters for three read characters: "konunen" becomes "kommen".
constexpr MisreadEntry kCode23[] = {{"mm", "nun"}, {"ww", "vwv"}, {nullptr, nullptr}};

// Single letters, each entry working in one direction only: a confusion that goes both ways needs
// two entries, as b and h have. Digits stand only as patterns, so a 5 may become "s" but no letter
// becomes a digit. {"\xDF", "B"} turns "groB" into "groß".
constexpr MisreadEntry kCode11[] = {{"A", "R"},       {"C", "G"},       {"C", "O"},        {"F", "E"},
                                    {"G", "C"},       {"G", "a"},       {"H", "M"},        {"I", "l"},
                                    {"a", "o"},       {"a", "\xE1"},    {"b", "h"},        {"c", "o"},
                                    {"e", "c"},       {"e", "\xE9"},    {"f", "E"},        {"f", "l"},
                                    {"f", "t"},       {"g", "9"},       {"g", "y"},        {"h", "b"},
                                    {"i", "J"},       {"i", "j"},       {"i", "l"},        {"i", "\xEC"},
                                    {"i", "\xED"},    {"j", "i"},       {"l", "1"},        {"l", "I"},
                                    {"l", "J"},       {"l", "i"},       {"l", "j"},        {"l", "\xED"},
                                    {"n", "o"},       {"o", "n"},       {"o", "u"},        {"o", "v"},
                                    {"o", "\xF3"},    {"p", "\xFE"},    {"r", "l"},        {"s", "5"},
                                    {"t", "f"},       {"t", "r"},       {"u", "o"},        {"u", "v"},
                                    {"u", "\xFA"},    {"u", "\xF9"},    {"v", "y"},        {"y", "v"},
                                    {"\xDF", "B"},    {"\xC4", "A"},    {"\xC5", "A"},     {"\xD6", "O"},
                                    {"\xDF", "\xE9"}, {"\xE1", "a"},    {"\xE1", "\xF3"},  {"\xE4", "a"},
                                    {"\xE4", "\xE5"}, {"\xE4", "\xF6"}, {"\xE5", "\xE2"},  {"\xE5", "\xE3"},
                                    {"\xE5", "\xE4"}, {"\xE5", "\xE8"}, {"\xE7", "\xF0"},  {"\xE9", "e"},
                                    {"\xED", "i"},    {"\xED", "l"},    {"\xF3", "o"},     {"\xF3", "\xE1"},
                                    {"\xF3", "\xEF"}, {"\xF5", "\xED"}, {"\xF6", "o"},     {"\xFA", "u"},
                                    {"\xFC", "o"},    {"\xFC", "\xE4"}, {nullptr, nullptr}};  // 74 entries

// The number of each table gives the lengths of its entries, first the replacement's and then the
// pattern's: 21 is two letters for one, 13 one letter for three. An entry of other lengths belongs
// in another table. The one-for-one table is not listed here, because the spec takes it in a field
// of its own.
constexpr ConfusionTable kMultiTables[] = {
    {21, kCode21}, {12, kCode12}, {13, kCode13}, {22, kCode22}, {23, kCode23}};

// Asks only for the word list; the root-word list plays no part in the answer.
bool listMapped() {
    return BuildWordLists().words.mapped();
}

// The word check of sub-language S, as the engine's suggestion family asks it.
template <std::uint16_t S>
std::int32_t listedIn(const LineRecognitionContext*, const char* word) {
    // The suggestion hook receives no sub-language, so it is fixed here as the template argument.
    // `S` chooses the inflection and compound rules, while the words come from whichever list is
    // mapped.
    return CheckWesternWord(BuildWordLists(), S, word);
}

// The specs share their tables and limits and differ only in the word check.
SecondWordSpec specOf(std::int32_t (*listed)(const LineRecognitionContext*, const char*)) {
    SecondWordSpec s;
    s.multiTables = kMultiTables;
    // Must equal the number of entries in `kMultiTables`.
    s.multiTableCount = 5;
    s.singleTable = kCode11;
    // The longest word that gets suggestions, equal to `kLongestRuleWord`, the limit of the
    // inflection rules.
    s.suggestLongest = 40;
    s.maxChanges = 2;
    s.suggestListed = listed;
    s.listMapped = &listMapped;
    return s;
}

}  // namespace

// The specs are built once, on the first call, and the returned reference stays valid while the
// program runs.
const SecondWordSpec& WordSpec(std::uint16_t s) {
    static const SecondWordSpec kSpecs[] = {
        specOf(&listedIn<0>), specOf(&listedIn<2>),  specOf(&listedIn<3>),  specOf(&listedIn<4>),
        specOf(&listedIn<5>), specOf(&listedIn<6>),  specOf(&listedIn<7>),  specOf(&listedIn<8>),
        specOf(&listedIn<9>), specOf(&listedIn<10>), specOf(&listedIn<11>),
    };
    // The array has no place for sub-language 1, hence the shift by one: 3 takes `kSpecs[2]`,
    // which holds `listedIn<3>`. Anything outside 2..11 takes the first spec, whose sub-language 0
    // belongs to no rule set. A new language has to be added at the end of the array and to this
    // range together.
    return s >= 2 && s <= 11 ? kSpecs[s - 1] : kSpecs[0];
}

}  // namespace alphaline::we
