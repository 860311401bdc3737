// The Arabic build's word list over the shared 16-bit list reader, with the OCR front's no-case order, and
// the base-form search over it.
#include "alphaline_arabic/arabic_word_list.h"

#include "alphaline/wide_word_list.h"
#include "alphaline_arabic/arabic_base_forms.h"

namespace alphaline::arabic {

namespace {

// Built at first use and shared by the load, unload and lookup functions.
WideWordList& list() {
    static WideWordList l;
    return l;
}

std::int16_t compareNoCase(const std::uint16_t* word, const std::uint16_t* entry, std::uint16_t length) {
    return static_cast<std::int16_t>(langres::U16StrCompareNNoCase(word, entry, length));
}

}  // namespace

std::int32_t LoadLexicon(std::uint16_t subLanguage) {
    // Sub-language 2 takes the Arabic file and 1 the English one; another value returns 1 and
    // leaves the current list alone.
    const char* name = subLanguage == 2 ? "dict_ar.dat" : subLanguage == 1 ? "dict_eng.dat" : nullptr;
    if (!name) return 1;
    return LoadWideWordList(&list(), name, "AR10", kShortestListedWord, kLongestListedWord, subLanguage);
}

bool UnloadLexicon() {
    UnloadWideWordList(&list());
    return true;
}

bool LexiconMapped() {
    return list().slot.mapped();
}

int LookupLexiconWordWide(const U16* word) {
    return LookupWideWord(list(), word, kShortestListedWord, kLongestListedWord, &compareNoCase);
}

// The copy is the queried spelling, not the list entry's, which may differ in case. On a miss the
// output is untouched and the result is -1.
int LookupAndCopyWord(const U16* word, U16* output) {
    if (LookupLexiconWordWide(word) != 0) return -1;
    langres::U16StrCopy(output, word);
    return 0;
}

// The first argument is ignored. Candidate base forms are checked through the same lookup, so a
// loaded list is needed first.
int FindArabicPrototypeWord(int, const U16* word, U16* output) {
    return ArabicBaseForms(&LookupLexiconWordWide).FindArabicPrototypeWord(word, output);
}

}  // namespace alphaline::arabic
