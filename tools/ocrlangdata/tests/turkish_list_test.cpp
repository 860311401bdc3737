// The order in which the Turkish dictionary's words take the room of their lengths.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <map>
#include <string>
#include <vector>

#include "turkish_list.h"

namespace ocrlangdata {
namespace {

class TurkishList : public ::testing::Test {
  protected:
    void SetUp() override { std::setlocale(LC_ALL, "C.UTF-8"); }
};

// Affix flags standing for one suffix each, as hunspell-tr's do.
const std::map<std::string, std::vector<std::u32string>> kSuffixes = {
    {"1", {U"leri"}},  {"2", {U"lerin"}}, {"3", {U"cesine"}}, {"4", {U"ci"}},    {"5", {U"dan"}},
    {"6", {U"inde"}},  {"7", {U"unda"}},  {"8", {U"kında"}},  {"9", {U"dikçe"}}, {"10", {U"di"}},
    {"11", {U"lara"}}, {"12", {U"ya"}},   {"13", {U"mda"}},   {"14", {U"de"}},   {"15", {U"lar"}}};

std::vector<std::u32string> ranked(const std::vector<Stem>& entries,
                                   FormWeight weight = FormWeight::kEndingByFamily) {
    return rankedTurkishWords(
        entries,
        [](const Stem& e, const SuffixVisit& visit) {
            std::string flags = e.flags + ",";
            for (std::size_t at = 0, comma; (comma = flags.find(',', at)) != std::string::npos;
                 at = comma + 1) {
                const auto s = kSuffixes.find(flags.substr(at, comma - at));
                if (s == kSuffixes.end()) continue;
                for (const std::u32string& added : s->second)
                    visit(added, e.word + added);
            }
        },
        weight);
}

std::size_t placeOf(const std::vector<std::u32string>& words, const std::u32string& w) {
    return static_cast<std::size_t>(std::find(words.begin(), words.end(), w) - words.begin());
}

// Stems with flags first in dictionary order, capitalised entries last; a form whose ending many forms
// share, of a stem with a large family, before an entry without flags whose ending no other word has, and
// before a form with an ending of its own: as an even spread, verileri could go while a rare entry stayed.
TEST_F(TurkishList, CommonFormsOfLargeFamiliesComeFirst) {
    const std::vector<Stem> entries = {
        {U"bozamayarak", ""},  // no flags: its stem boz, its ending amayarak (no other word's)
        {U"boz", "3"},         // bozcesine: an ending of its own
        {U"dosya", "1"},       // dosyaleri
        {U"İsveç", ""},       {U"nesne", "1,2"},  // nesneleri, nesnelerin
        {U"veri", "1,2"},                         // verileri, verilerin
        {U"verici", ""},                          // no flags: stem veri, ending ci
        {U"verim", ""},                           // no flags: stem veri, ending m
    };
    const std::vector<std::u32string> words = ranked(entries);
    ASSERT_EQ(words.size(), 14u);
    EXPECT_EQ(std::vector<std::u32string>(words.begin(), words.begin() + 4),
              (std::vector<std::u32string>{U"boz", U"dosya", U"nesne", U"veri"}));
    EXPECT_EQ(words.back(), U"İsveç");
    // veri's family (ver...) holds three entries, nesne's (nes...) one; "leri" is three forms' ending.
    EXPECT_LT(placeOf(words, U"verileri"), placeOf(words, U"nesneleri"));
    EXPECT_LT(placeOf(words, U"nesneleri"), placeOf(words, U"bozamayarak"));
    EXPECT_LT(placeOf(words, U"verilerin"), placeOf(words, U"bozcesine"));
    EXPECT_LT(placeOf(words, U"dosyaleri"), placeOf(words, U"bozcesine"));
}

// An entry without flags is counted with the longest flagged entry it begins with, its ending what follows:
// verici's stem is veri (ending ci, which bozci shares), not ver (ending ici, no other word's), so it ranks
// before vericiler, offered before it; an entry that begins with no flagged entry is its own stem.
TEST_F(TurkishList, EntriesWithoutFlagsTakeTheLongestFlaggedStem) {
    const std::vector<Stem> entries = {
        {U"boz", "4"},       // bozci
        {U"ver", "1"},       // verleri
        {U"veri", "1"},      // verileri
        {U"vericiler", ""},  // stem veri, ending ciler
        {U"verici", ""},     // stem veri, ending ci
        {U"zzzzz", ""},      // no stem
    };
    const std::vector<std::u32string> words = ranked(entries);
    EXPECT_EQ(words, (std::vector<std::u32string>{U"boz", U"ver", U"veri", U"verleri", U"verileri", U"verici",
                                                  U"vericiler", U"bozci", U"zzzzz"}));
}

// The Turkish weighing counts an ending with its harmonic variants: -inde, -unda and hakkında's -kında
// (its k doubles the stem's) are one ending of three forms, -cesine one of two, so hakkında ranks before
// bozcesine; counted as written, -kında is one form's ending and bozcesine came first.
TEST_F(TurkishList, HarmonicVariantsOfAnEndingCountAsOne) {
    const std::vector<Stem> entries = {
        {U"boz", "3"}, {U"ev", "6"}, {U"gez", "3"}, {U"hak", "8"}, {U"kol", "7"},
    };
    const std::vector<std::u32string> byFamily = ranked(entries);
    EXPECT_LT(placeOf(byFamily, U"bozcesine"), placeOf(byFamily, U"hakkında"));
    const std::vector<std::u32string> harmonic = ranked(entries, FormWeight::kHarmonicEndingByStemForms);
    ASSERT_EQ(harmonic.size(), 10u);
    EXPECT_LT(placeOf(harmonic, U"hakkında"), placeOf(harmonic, U"bozcesine"));
    EXPECT_LT(placeOf(harmonic, U"evinde"), placeOf(harmonic, U"gezcesine"));
}

// The Turkish weighing takes a stem's count of forms for its family: dosya's three forms rank its
// dosyaleri before karaleri, though kara's family (kar...) holds four entries and dosya's one; and of one
// stem's forms the shorter ending comes first (geldi before geldikçe, offered after it).
TEST_F(TurkishList, FormsOfStemsWithManyFormsAndShortEndingsComeFirst) {
    const std::vector<Stem> entries = {
        {U"dosya", "1,11,12"}, {U"gel", "9,10"}, {U"kara", "1"},
        {U"karpuz", ""},       {U"kartal", ""},  {U"karton", ""},
    };
    const std::vector<std::u32string> byFamily = ranked(entries);
    EXPECT_LT(placeOf(byFamily, U"karaleri"), placeOf(byFamily, U"dosyaleri"));
    EXPECT_LT(placeOf(byFamily, U"geldikçe"), placeOf(byFamily, U"geldi"));
    const std::vector<std::u32string> harmonic = ranked(entries, FormWeight::kHarmonicEndingByStemForms);
    EXPECT_LT(placeOf(harmonic, U"dosyaleri"), placeOf(harmonic, U"karaleri"));
    EXPECT_LT(placeOf(harmonic, U"geldi"), placeOf(harmonic, U"geldikçe"));
}

// The Turkish weighing sums a form's readings as each flagged entry it begins with: durumda, offered as
// duru + mda (an ending of its own), reads as durum + da too (evde's ending, of a stem of two forms), so it
// ranks before evde and boşlar; read as duru + mda alone it tied with boşlar, offered before it. (The
// stems, of few forms each, follow the forms.)
TEST_F(TurkishList, AFormWeighsAsEveryStemItBeginsWith) {
    const std::vector<Stem> entries = {
        {U"boş", "15"},
        {U"duru", "13"},
        {U"durum", "10,12"},
        {U"ev", "14"},
    };
    const std::vector<std::u32string> words = ranked(entries, FormWeight::kHarmonicEndingByStemForms);
    ASSERT_EQ(words.size(), 9u);
    EXPECT_EQ(words.front(), U"durumda");
    EXPECT_LT(placeOf(words, U"durumda"), placeOf(words, U"evde"));
    EXPECT_LT(placeOf(words, U"evde"), placeOf(words, U"boşlar"));
}

// The Turkish weighing lists first only the stems of more than eight forms; a stem of fewer is ranked with
// the forms as a word of no ending: abartıldık (one form) after dosyaleri, though it comes first in the
// dictionary and the other weighing lists it first.
TEST_F(TurkishList, StemsOfFewFormsAreRankedWithTheForms) {
    const std::vector<Stem> entries = {
        {U"abartıldık", "1"},
        {U"dosya", "1,2,3,4,5,6,7,9,10"},
    };
    const std::vector<std::u32string> byFamily = ranked(entries);
    EXPECT_EQ(byFamily.front(), U"abartıldık");
    const std::vector<std::u32string> harmonic = ranked(entries, FormWeight::kHarmonicEndingByStemForms);
    ASSERT_EQ(harmonic.size(), 12u);
    EXPECT_EQ(harmonic.front(), U"dosya");
    EXPECT_LT(placeOf(harmonic, U"dosyaleri"), placeOf(harmonic, U"abartıldık"));
}

}  // namespace
}  // namespace ocrlangdata
