// The Western European word check: the fold and order of code page 1252, the two list lookups over the
// mapped files, the mapping of a sub-language's lists, and the check that asks the list, then the
// language's inflection rules, then the compound splitter.
#include <cstring>

#include "alphaline/word_list_file.h"
#include "alphaline_we/we_words.h"

namespace alphaline::we {

namespace {

constexpr int kRootShortest = 4;
constexpr int kRootLongest = 25;

// The fold of the list order: 'A'-'Z' and 0xC0-0xDD; 0xDE is left as it is.
std::uint8_t orderFold(std::uint8_t b) {
    // For example, 'A' (0x41) becomes 0x61 and 0xC4 becomes 0xE4; digits, punctuation and small
    // letters pass through unchanged.
    if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDD)) return static_cast<std::uint8_t>(b + 0x20);
    return b;
}

// Hands the result back unchanged, so a lookup can be reported and returned in one expression;
// `root` tells the trace which list was asked.
std::int16_t traced(const WesternWordLists& lists, const char* word, std::int16_t r, bool root) {
    if (lists.trace) lists.trace->lookedUp(word, r, root);
    return r;
}

std::int32_t isBuildWord(const LineRecognitionContext*, const char* word) {
    const WesternWordLists& lists = BuildWordLists();
    return CheckWesternWord(lists, lists.subLanguage, word);
}

// 0 for a word the check accepts (listed, derived or a compound), else the list's answer: -2 for a length
// without words, which word correction leaves alone, -1 for a word it may correct.
std::int32_t lookupBuildWord(const LineRecognitionContext* context, const char* word) {
    // The check answers only 1 or 0, so a rejected word is looked up again to recover whether the
    // list said -1 or -2.
    if (isBuildWord(context, word) == 1) return 0;
    return LookupLexiconWord(BuildWordLists(), word);
}

}  // namespace

const char* WordListFileName(std::uint16_t s) {
    static const char* const kNames[] = {"dict_fr.dat", "dict_ger.dat", "dict_dut.dat", "dict_it.dat",
                                         "dict_sp.dat", "dict_swe.dat", "dict_pt.dat",  "dict_no.dat",
                                         "dict_dk.dat", "dict_fi.dat"};
    return s >= 2 && s <= 11 ? kNames[s - 2] : nullptr;
}

// Null means the sub-language has no root list, and MapWesternLexicon then maps the word list
// alone.
const char* RootListFileName(std::uint16_t s) {
    switch (s) {
        case 3:
            return "rootword_ger.dat";
        case 4:
            return "rootword_dut.dat";
        case 7:
            return "rootword_swe.dat";
        case 9:
            return "rootword_no.dat";
        case 10:
            return "rootword_dk.dat";
        case 11:
            return "rootword_fi.dat";
        default:
            return nullptr;
    }
}

// Returns 0 only when a file cannot be mapped; a sub-language outside 2 to 11 maps nothing and
// still returns 1.
int MapWesternLexicon(WesternWordLists* lists, std::uint16_t s) {
    if (s < 2 || s > 11) return 1;
    // A word list that is already mapped is kept, and `subLanguage` with it, whatever `s` is now.
    // Call UnmapWesternLexicon before changing language.
    if (!lists->words.mapped()) {
        if (!MapWordListFile(&lists->words, WordListFileName(s), "NEU10")) return 0;
        lists->subLanguage = s;
    }
    const char* roots = RootListFileName(s);
    if (roots && !lists->roots.mapped() && !MapWordListFile(&lists->roots, roots, "NEU10_ROOT")) {
        // Drops the word list too, even one mapped by an earlier call, so a failure never leaves
        // words without their roots.
        UnmapWesternLexicon(lists);
        return 0;
    }
    return 1;
}

void UnmapWesternLexicon(WesternWordLists* lists) {
    lists->words.unmap();
    lists->roots.unmap();
}

WesternWordLists& BuildWordLists() {
    static WesternWordLists lists;
    return lists;
}

// Differs from orderFold only at 0xDE, which becomes 0xFE here.
std::uint8_t FoldCase1252(std::uint8_t b) {
    if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDE)) return static_cast<std::uint8_t>(b + 0x20);
    return b;
}

// Reads `n` bytes without stopping at a terminator, so both buffers must hold that many. "Ab"
// against "aC" with n = 2 ties on the first byte and gives -1 on the second.
int CompareFolded1252(const char* a, const char* b, int n) {
    for (int i = 0; i < n; ++i) {
        const std::uint8_t x = orderFold(static_cast<std::uint8_t>(a[i]));
        const std::uint8_t y = orderFold(static_cast<std::uint8_t>(b[i]));
        if (x != y) return x > y ? 1 : -1;
    }
    return 0;
}

std::int16_t LookupLexiconWord(const WesternWordLists& lists, const char* word) {
    return traced(lists, word,
                  SearchWordList(lists.words, word, kWordListShortest, kWordListLongest, nullptr, &orderFold),
                  false);
}

std::int16_t LookupRootWord(const WesternWordLists& lists, const char* word) {
    return traced(lists, word,
                  SearchWordList(lists.roots, word, kRootShortest, kRootLongest, &FoldCase1252, &AsciiLower),
                  true);
}

std::int16_t ApplyInflectionRules(const WesternWordLists& lists, std::uint16_t s, const char* word) {
    using RuleSet = std::int16_t (*)(const WesternWordLists&, std::uint16_t, const char*);
    // Indexed by `s - 2`, so the order must match the sub-language numbers and kNames: 3 picks the
    // German rules.
    static const RuleSet kSets[] = {
        &FrenchInflectionRules,     &GermanInflectionRules,    &DutchInflectionRules,
        &ItalianInflectionRules,    &SpanishInflectionRules,   &SwedishInflectionRules,
        &PortugueseInflectionRules, &NorwegianInflectionRules, &DanishInflectionRules,
        &FinnishInflectionRules,
    };
    return s >= 2 && s <= 11 ? kSets[s - 2](lists, s, word) : -1;
}

// Each stage reports success as 0, while this function returns 1, and a later stage runs only when
// the earlier ones fail. With "kind" and "haus" listed, "Kinderhaus" gets through only at the
// splitter.
std::int32_t CheckWesternWord(const WesternWordLists& lists, std::uint16_t s, const char* word) {
    if (LookupLexiconWord(lists, word) == 0) return 1;
    if (ApplyInflectionRules(lists, s, word) == 0) return 1;
    return SplitCompoundWord(lists, s, word) == 0 ? 1 : 0;
}

std::int32_t LexiconWordVote(const WesternWordLists& lists, const char* word) {
    return CheckWesternWord(lists, lists.subLanguage, word) == 1 ? 1 : -1;
}

// Takes small unaccented letters only: 'A' and 0xE4 both give 0, so fold the case first.
int IsPlainVowel(std::uint8_t b) {
    return b == 'a' || b == 'e' || b == 'i' || b == 'o' || b == 'u';
}

// Both word hooks read the shared BuildWordLists(), so their answers depend on what
// MapWesternLexicon last put there.
const WordHooks kWordHooks = {&FoldCase1252, &isBuildWord, &lookupBuildWord};

}  // namespace alphaline::we
