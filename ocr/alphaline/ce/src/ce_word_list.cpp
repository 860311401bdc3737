// The Central European word check. Until the list reader is in, every lookup reports that no list is
// mapped, which the build's passes take as "no opinion".
#include "alphaline_ce/ce_word_list.h"

namespace alphaline::ce {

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

std::uint8_t FoldCase1250(std::uint8_t byte) {
    return byte >= 'A' && byte <= 'Z' ? static_cast<std::uint8_t>(byte | 0x20) : byte;
}

std::int16_t LookupLexiconWord(const WordListState&, const char*) {
    return -2;
}

std::int16_t HungarianVerbRules(const WordListState&, std::uint16_t, const char*) {
    return -1;
}

std::int16_t SlovakVerbRules(const WordListState&, std::uint16_t, const char*) {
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

}  // namespace alphaline::ce
