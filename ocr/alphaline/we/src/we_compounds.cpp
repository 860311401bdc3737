// Compound words of German, Swedish and Finnish: a tail from the root-word list and a head from the word
// list, the head taken as it stands or with the language's linking letters undone.
#include <cstring>

#include <initializer_list>

#include "inflection_frame.h"
#include "ocrcore/ocr_language.h"

namespace alphaline::we {

using namespace rules;

namespace {

// The build's sub-languages of the three languages that join words into compounds.
constexpr int kGerman = ocr::WesternEuropeanSubLanguage(ocr::kOcrGerman);
constexpr int kSwedish = ocr::WesternEuropeanSubLanguage(ocr::kOcrSwedish);
constexpr int kFinnish = ocr::WesternEuropeanSubLanguage(ocr::kOcrFinnish);

constexpr int kShortestCompound = 8;
constexpr int kShortestPart = 4;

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

// The frame of the three splitters: tails from 4 characters up to `longestTail`, heads of 4 at least.
std::int16_t splitCompound(const WesternWordLists& lists, const char* word, int longestWord, int longestTail,
                           LinkingRule linking) {
    const std::size_t n = std::strlen(word);
    if (n < static_cast<std::size_t>(kShortestCompound) || n > static_cast<std::size_t>(longestWord))
        return -1;
    const int L = static_cast<int>(n);
    char lower[kBufferBytes];
    for (int i = 0; i <= L; ++i)
        lower[i] = static_cast<char>(FoldCase1252(static_cast<std::uint8_t>(word[i])));
    for (int t = kShortestPart; t <= longestTail && L - t >= kShortestPart; ++t) {
        const int h = L - t;
        if (LookupRootWord(lists, lower + h) != 0) continue;
        char head[kBufferBytes];
        std::memcpy(head, lower, static_cast<std::size_t>(h));
        head[h] = 0;
        if (listed(lists, head) || linking(lists, word, lower, h)) return 0;
    }
    return -1;
}

}  // namespace

std::int16_t SplitGermanCompound(const WesternWordLists& lists, std::uint16_t language, const char* word) {
    return language == kGerman ? splitCompound(lists, word, kLongestRuleWord, 13, &germanLinking) : -1;
}

std::int16_t SplitSwedishCompound(const WesternWordLists& lists, std::uint16_t language, const char* word) {
    return language == kSwedish ? splitCompound(lists, word, kLongestRuleWord, 14, &swedishLinking) : -1;
}

std::int16_t SplitFinnishCompound(const WesternWordLists& lists, std::uint16_t language, const char* word) {
    return language == kFinnish ? splitCompound(lists, word, kLongestRuleWord - 1, 14, &finnishLinking) : -1;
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

}  // namespace alphaline::we
