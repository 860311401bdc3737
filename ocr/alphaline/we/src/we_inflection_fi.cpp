// Finnish: the stem left when clitics, possessive suffixes, case endings and the marks of number, voice,
// mood, person and infinitive are stripped, in three passes.
#include <cstring>
#include <initializer_list>
#include <string_view>

#include "inflection_frame.h"

namespace alphaline::we {

using namespace rules;

namespace {

// One list of endings, ended by an empty one; the first that the text carries is stripped, and later
// entries are not tried. Their lengths are known at compile time: every check of a suggested word strips
// from a dozen lists.
using FinnishSuffixTable = const std::string_view*;

constexpr std::string_view kClitics[] = {"kin", "ko",    "k\xF6", "han",        "h\xE4n",
                                         "pa",  "p\xE4", "kaan",  "k\xE4\xE4n", {}};
constexpr std::string_view kPossessives[] = {"ni", "si", "nsa", "mme", "nne", {}};
constexpr std::string_view kCases[] = {"n",     "den",   "tten",   "t",      "a",      "\xE4",   "ta",
                                       "t\xE4", "tta",   "tt\xE4", "ssa",    "ss\xE4", "sta",    "st\xE4",
                                       "seen",  "siin",  "lla",    "ll\xE4", "lta",    "lt\xE4", "lle",
                                       "na",    "n\xE4", "ksi",    "ine",    {}};
constexpr std::string_view kPluralMarks[] = {"i", "t", {}};
constexpr std::string_view kPassiveMarks[] = {"ta", "t\xE4", "tta", "tt\xE4", {}};
constexpr std::string_view kMoodMarks[] = {"i", "isi", "ne", {}};
constexpr std::string_view kPersonEndings[] = {"n", "t", "u", "mme", "tte", "vat", {}};
constexpr std::string_view kInfinitiveMarks[] = {"a",     "\xE4", "ta",  "t\xE4", "da",    "d\xE4",
                                                 "e",     "de",   "te",  "ma",    "m\xE4", "va",
                                                 "v\xE4", "nut",  "nyt", {}};

// Strips the first entry of `table` that `text` (of `*length` characters) ends in; true when one was.
bool strip(char* text, int* length, FinnishSuffixTable table) {
    for (; !table->empty(); ++table) {
        const int k = static_cast<int>(table->size());
        if (*length < k || text[*length - 1] != table->back() ||
            std::memcmp(text + *length - k, table->data(), static_cast<std::size_t>(k)) != 0)
            continue;
        *length -= k;
        text[*length] = 0;
        return true;
    }
    return false;
}

}  // namespace

std::int16_t FinnishInflectionRules(const WesternWordLists& lists, std::uint16_t language, const char* word) {
    const RuleWord w(lists, language, 11, word);
    if (!w.active()) return -1;
    static const FinnishSuffixTable kPass1[] = {kClitics, kPossessives, kCases, kPluralMarks, nullptr};
    static const FinnishSuffixTable kPass2[] = {kPassiveMarks, kMoodMarks, kPersonEndings, kClitics, nullptr};
    static const FinnishSuffixTable kPass3[] = {kPassiveMarks, kInfinitiveMarks, kPluralMarks, kCases,
                                                kPossessives,  kClitics,         nullptr};
    for (const FinnishSuffixTable* pass : {kPass1, kPass2, kPass3}) {
        char text[kBufferBytes];
        std::strcpy(text, w.lower());
        int length = w.length();
        bool stripped = false;
        for (const FinnishSuffixTable* table = pass; *table; ++table)
            stripped = strip(text, &length, *table) || stripped;
        if (stripped && w.tryText(text)) return 0;
    }
    return -1;
}

}  // namespace alphaline::we
