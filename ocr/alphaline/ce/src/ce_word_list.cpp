// The Central European word check over the mapped list: case folding of code page 1250, the binary search
// of one length's words, and the Hungarian and Slovak verb endings that reduce a form to a listed stem.
#include "alphaline_ce/ce_word_list.h"

#include <cstring>

#include "alphaline/word_list_file.h"

namespace alphaline::ce {

namespace {

// The folded copy of `word` (at most `capacity` - 1 bytes); its length, or -1 when it does not fit.
int foldedCopy(const char* word, char* out, int capacity) {
    const std::size_t n = std::strlen(word);
    if (n >= static_cast<std::size_t>(capacity)) return -1;
    for (std::size_t i = 0; i < n; ++i)
        out[i] = static_cast<char>(FoldCase1250(static_cast<std::uint8_t>(word[i])));
    out[n] = 0;
    return static_cast<int>(n);
}

// Writes into `stem` the word without `suffix` when the word ends with it and is longer; false otherwise.
bool stemOf(const char* word, int length, const char* suffix, char* stem) {
    const int n = static_cast<int>(std::strlen(suffix));
    if (length <= n || std::memcmp(word + length - n, suffix, static_cast<std::size_t>(n)) != 0) return false;
    std::memcpy(stem, word, static_cast<std::size_t>(length - n));
    stem[length - n] = 0;
    return true;
}

// Rule words are 2 to 36 characters; longer ones are never reduced.
constexpr int kLongestRuleWord = 36;

}  // namespace

const char* WordListFileName(std::uint16_t subLanguage) {
    switch (subLanguage) {
        case 2:
            return "dict_po.dat";
        case 3:
            return "dict_hu.dat";
        case 4:
            return "dict_slvn.dat";
        case 5:
            return "dict_ro.dat";
        case 6:
            return "dict_cz.dat";
        case 7:
            return "dict_sk.dat";
        case 8:
            return "dict_cr.dat";
        default:
            return "dict_eeu.dat";
    }
}

std::uint8_t FoldCase1250(std::uint8_t b) {
    if (b >= 'A' && b <= 'Z') return static_cast<std::uint8_t>(b + 0x20);
    // Ť (0x8D) stays: its lower case is not folded to.
    if (b == 0x8A || b == 0x8B || b == 0x8C || b == 0x8E || b == 0x8F)
        return static_cast<std::uint8_t>(b + 0x10);
    switch (b) {
        case 0xA3:
            return 0xB3;
        case 0xA5:
            return 0xB9;
        case 0xAA:
            return 0xBA;
        case 0xAF:
            return 0xBF;
        case 0xBC:
            return 0xBE;
        default:
            break;
    }
    if (b >= 0xC0 && b <= 0xDE) return static_cast<std::uint8_t>(b + 0x20);
    return b;
}

std::int16_t LookupLexiconWord(const WordListState& list, const char* word) {
    return SearchWordList(list.slot, word, kWordListShortest, kWordListLongest, &FoldCase1250, &AsciiLower);
}

std::int16_t HungarianVerbRules(const WordListState& list, std::uint16_t subLanguage, const char* word) {
    if (subLanguage != 3) return -1;
    char w[kLongestRuleWord + 1];
    const int n = foldedCopy(word, w, sizeof w);
    if (n < 2) return -1;
    // One try from each list: the first ending of a list that the word carries.
    static const char* const kFirst[] = {"tem", "t\xE9l", "t", "t\xFCnk", "tetek", "tek"};
    static const char* const kSecond[] = {"ek", "sz", "\xFCnk"};
    char stem[kLongestRuleWord + 1];
    for (const char* suffix : kFirst) {
        if (!stemOf(w, n, suffix, stem)) continue;
        if (LookupLexiconWord(list, stem) == 0) return 0;
        break;
    }
    for (const char* suffix : kSecond)
        if (stemOf(w, n, suffix, stem)) return LookupLexiconWord(list, stem) == 0 ? 0 : -1;
    return -1;
}

std::int16_t SlovakVerbRules(const WordListState& list, std::uint16_t subLanguage, const char* word) {
    if (subLanguage != 7) return -1;
    char w[kLongestRuleWord + 1];
    const int n = foldedCopy(word, w, sizeof w);
    if (n < 2) return -1;
    struct EndingList {
        const char* const* endings;
        int count;
        const char* infinitive;
    };
    static const char* const kList1[] = {"a",    "ate",   "am",       "ame",    "al",     "alo",
                                         "\xE1", "\xE1m", "\xE1\x9A", "\xE1me", "\xE1te", "aj\xFA"};
    static const char* const kList2[] = {"i",  "im",   "ime",   "il",       "ila",    "ilo",
                                         "ia", "\xED", "\xEDm", "\xED\x9A", "\xEDme", "\xEDte"};
    static const char* const kList3[] = {"ne",    "nem", "ol",  "la", "lo",   "neme", "nete",  "ne\x9A",
                                         "n\xFA", "ie",  "iem", "ul", "ieme", "iete", "ie\x9A"};
    static const char* const kList4[] = {"ie", "iem", "el", "ela", "elo", "ieme", "iete", "ie\x9A", "ej\xFA"};
    static const EndingList kLists[] = {
        {kList1, 12, "a\x9D"},
        {kList2, 12, "i\x9D"},
        {kList3, 15, "\xFA\x9D"},
        {kList4, 9, "ie\x9D"},
    };
    char candidate[kLongestRuleWord + 4];
    for (const EndingList& l : kLists) {
        for (int i = 0; i < l.count; ++i) {
            if (!stemOf(w, n, l.endings[i], candidate)) continue;
            std::strcat(candidate, l.infinitive);
            if (LookupLexiconWord(list, candidate) == 0) return 0;
            break;
        }
    }
    return -1;
}

std::int16_t ApplyLanguageRules(const WordListState& list, const char* word) {
    if (list.subLanguage == 3) return HungarianVerbRules(list, 3, word);
    if (list.subLanguage == 7) return SlovakVerbRules(list, 7, word);
    return -1;
}

std::int32_t IsLexiconWord(const WordListState& list, const char* word) {
    if (LookupLexiconWord(list, word) == 0) return 1;
    return ApplyLanguageRules(list, word) == 0 ? 1 : 0;
}

bool MapWordList(WordListState* list, std::uint16_t subLanguage) {
    if (list->slot.mapped()) return true;
    if (!MapWordListFile(&list->slot, WordListFileName(subLanguage), "DES2")) return false;
    list->subLanguage = subLanguage;
    return true;
}

void UnmapWordList(WordListState* list) {
    list->slot.unmap();
}

}  // namespace alphaline::ce
