// Compound words: a tail from the root-word list and a head from the word list, the head taken as it stands
// or with the language's linking letters undone. German, Swedish and Finnish compounds are words the check
// accepts. Danish, Norwegian and Dutch ones only keep a word whole in the run-together pass: their root
// lists are their whole word lists, so a misread often reads as two listed words as well (programmet read
// pregrammet, preg + rammet), and accepted by the check it would go uncorrected. Their heads may be
// compounds of two words themselves (systempakkearkiverne), and as short as 3 letters (filstatus). The
// run-together pass also keeps German, Swedish and Finnish compounds whole whose head is two words. A German
// head of 3 letters is taken only as written and before a long tail (Voreinstellung).
#include <cstring>

#include <initializer_list>

#include "inflection_frame.h"
#include "ocrcore/ocr_language.h"

namespace alphaline::we {

using namespace rules;

namespace {

// The build's sub-languages of the languages that join words into compounds.
constexpr int kGerman = ocr::WesternEuropeanSubLanguage(ocr::kOcrGerman);
constexpr int kSwedish = ocr::WesternEuropeanSubLanguage(ocr::kOcrSwedish);
constexpr int kFinnish = ocr::WesternEuropeanSubLanguage(ocr::kOcrFinnish);
constexpr int kDanish = ocr::WesternEuropeanSubLanguage(ocr::kOcrDanish);
constexpr int kNorwegian = ocr::WesternEuropeanSubLanguage(ocr::kOcrNorwegian);
constexpr int kDutch = ocr::WesternEuropeanSubLanguage(ocr::kOcrDutch);

constexpr int kShortestCompound = 8;  // letters
constexpr int kShortestPart = 4;      // letters of a tail (the root lists' shortest) and of other heads
// Letters of a Danish, Norwegian or Dutch head: on the dev pages, heads of 3 kept more compounds whole than
// heads of 4, and parts of 5 fewer.
constexpr int kShortestNordicHead = 3;
constexpr int kLongestNordicTail = 14;  // letters
// A German head of this many letters (vor, aus) is taken before a tail of kLongTail letters at least: on the
// dev pages, Voreinstellung was read Vereinstellung; before a short tail, pairs of words were taken for
// compounds (VisVideo lost its inner capital, auf Taste was read auftaste).
constexpr int kShortGermanHead = 3;  // letters
constexpr int kLongTail = 8;         // letters

// The language's linking candidates of a head (`lower` its lower-case copy, `written` as in the word, `h`
// characters); true when one is listed.
using LinkingRule = bool (*)(const WesternWordLists& lists, const char* written, const char* lower, int h);

bool listed(const WesternWordLists& lists, const char* text) {
    return LookupLexiconWord(lists, text) == 0;
}

// The first `n` characters of `text` followed by `added`.
bool listedStem(const WesternWordLists& lists, const char* text, int n, const char* added) {
    char candidate[kBufferBytes];
    std::memcpy(candidate, text, static_cast<std::size_t>(n));
    std::strcpy(candidate + n, added);
    return listed(lists, candidate);
}

bool germanLinking(const WesternWordLists& lists, const char* written, const char* lower, int h) {
    static const char* const kPairs[] = {"en", "er", "es", "ig", "an", "ab", "be", "ch", "sc"};
    for (const char* pair : kPairs)
        if (lower[h - 2] == pair[0] && lower[h - 1] == pair[1]) return listedStem(lists, written, h - 2, "");
    if (std::strchr("abeilnrst", lower[h - 1])) return listedStem(lists, written, h - 1, "");
    return false;
}

bool swedishLinking(const WesternWordLists& lists, const char*, const char* lower, int h) {
    const char p = lower[h - 2], q = lower[h - 1];
    if (p == 'r' && q == 'a') return listedStem(lists, lower, h - 2, "er");
    if (p == 'l' && q == 'a') return listedStem(lists, lower, h - 2, "el");
    if (p == 'e' && q == 'l') return listedStem(lists, lower, h - 2, "la");
    if (q == 'e') return listedStem(lists, lower, h - 1, "a") || listedStem(lists, lower, h - 1, "s");
    if (q == 'a') {
        for (const char* e : {"s", "e", "u", "o"})
            if (listedStem(lists, lower, h - 1, e)) return true;
        return false;
    }
    if (q == 's' || q == 't') return listedStem(lists, lower, h - 1, "");
    return listedStem(lists, lower, h, "e") || listedStem(lists, lower, h, "a");
}

bool finnishLinking(const WesternWordLists& lists, const char*, const char* lower, int h) {
    return lower[h - 1] == 's' && listedStem(lists, lower, h - 1, "");
}

// Danish and Norwegian join with -s- and -e- (tilbagepilsknap, barnevogn).
bool nordicLinking(const WesternWordLists& lists, const char*, const char* lower, int h) {
    return (lower[h - 1] == 's' || lower[h - 1] == 'e') && listedStem(lists, lower, h - 1, "");
}

// Dutch joins with -en-, -s- and -e- (boekenkast, veiligheidsinstelling).
bool dutchLinking(const WesternWordLists& lists, const char* written, const char* lower, int h) {
    if (lower[h - 2] == 'e' && lower[h - 1] == 'n' && listedStem(lists, lower, h - 2, "")) return true;
    return nordicLinking(lists, written, lower, h);
}

// A language's splitter: its longest word, its shortest head and longest tail, its linking rule, and how
// many words its head may join.
struct Splitter {
    int longestWord;
    int shortestHead;
    int longestTail;
    LinkingRule linking;
    int headWords;            // 1: a listed word (less its linking letters); 2: or a compound of two
    bool shortHeads = false;  // German heads of kShortGermanHead letters, as written, before a long tail
};

// Whether a head of `h` letters may stand before a tail of `t`.
bool headFits(const Splitter& splitter, int h, int t) {
    return h >= splitter.shortestHead || (splitter.shortHeads && h >= kShortGermanHead && t >= kLongTail);
}

// Tails from 4 characters up to the longest tail, heads of the shortest head at least (headFits).
std::int16_t splitCompound(const WesternWordLists& lists, const char* word, const Splitter& splitter) {
    const std::size_t n = std::strlen(word);
    if (n < static_cast<std::size_t>(kShortestCompound) || n > static_cast<std::size_t>(splitter.longestWord))
        return -1;
    const int L = static_cast<int>(n);
    char lower[kBufferBytes];
    for (int i = 0; i <= L; ++i)
        lower[i] = static_cast<char>(FoldCase1252(static_cast<std::uint8_t>(word[i])));
    for (int t = kShortestPart; t <= splitter.longestTail && headFits(splitter, L - t, t); ++t) {
        const int h = L - t;
        if (LookupRootWord(lists, lower + h) != 0) continue;
        char head[kBufferBytes];
        std::memcpy(head, lower, static_cast<std::size_t>(h));
        head[h] = 0;
        if (h < splitter.shortestHead) {
            if (listed(lists, head)) return 0;
            continue;
        }
        if (listed(lists, head) || splitter.linking(lists, word, lower, h)) return 0;
        if (splitter.headWords > 1) {
            Splitter inner = splitter;
            inner.headWords = splitter.headWords - 1;
            std::memcpy(head, word, static_cast<std::size_t>(h));
            if (splitCompound(lists, head, inner) == 0) return 0;
        }
    }
    return -1;
}

}  // namespace

std::int16_t SplitGermanCompound(const WesternWordLists& lists, std::uint16_t language, const char* word) {
    return language == kGerman
               ? splitCompound(lists, word, {kLongestRuleWord, kShortestPart, 13, &germanLinking, 1, true})
               : -1;
}

std::int16_t SplitSwedishCompound(const WesternWordLists& lists, std::uint16_t language, const char* word) {
    return language == kSwedish
               ? splitCompound(lists, word, {kLongestRuleWord, kShortestPart, 14, &swedishLinking, 1})
               : -1;
}

std::int16_t SplitFinnishCompound(const WesternWordLists& lists, std::uint16_t language, const char* word) {
    return language == kFinnish
               ? splitCompound(lists, word, {kLongestRuleWord - 1, kShortestPart, 14, &finnishLinking, 1})
               : -1;
}

std::int16_t SplitCompoundWord(const WesternWordLists& lists, std::uint16_t s, const char* word) {
    switch (s) {
        case kGerman:
            return SplitGermanCompound(lists, s, word);
        case kSwedish:
            return SplitSwedishCompound(lists, s, word);
        case kFinnish:
            return SplitFinnishCompound(lists, s, word);
        default:
            return -1;
    }
}

std::int16_t SplitRunTogetherCompound(const WesternWordLists& lists, std::uint16_t s, const char* word) {
    // German, Swedish and Finnish compounds of three words (Benutzersperrenverwendung,
    // ohjelmalaskurisuhteellinen), whose heads the word check does not split.
    if (s == kGerman)
        return splitCompound(lists, word, {kLongestRuleWord, kShortestPart, 13, &germanLinking, 2});
    if (s == kSwedish)
        return splitCompound(lists, word, {kLongestRuleWord, kShortestPart, 14, &swedishLinking, 2});
    if (s == kFinnish)
        return splitCompound(lists, word, {kLongestRuleWord - 1, kShortestPart, 14, &finnishLinking, 2});
    if (s != kDanish && s != kNorwegian && s != kDutch) return -1;
    const LinkingRule linking = s == kDutch ? &dutchLinking : &nordicLinking;
    return splitCompound(lists, word,
                         {kLongestRuleWord, kShortestNordicHead, kLongestNordicTail, linking, 2});
}

}  // namespace alphaline::we
