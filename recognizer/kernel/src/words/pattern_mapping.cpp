// The English build's table of stroke patterns per letter (each token a sequence of up to three stroke
// classes: A, B, C, D, K, L, M, R, U) and the look-up of one token of a letter.
#include "pattern_mapping.h"

#include <cstring>

HWR_NAMESPACE_BEGIN

#if HWR_IS_ENGLISH

// clang-format off
const PatternMappingEntry Pattern_Mapping[26] = {
    {'a', "M R U MM MU RM RU UM UU"},
    {'b', "A B U AM AU BM BU UM UU AL UL UC"},
    {'c', "M R U"},
    {'d', "A B U MA UA RA MB MU RB RU UU"},
    {'e', "M U "},
    {'f', "A B D U BM BU UM"},
    {'g', "B D U MD UD MB MU RD RB RU UU"},
    {'h', "A B U AM AU BM BU UM UU"},
    {'i', "B M U"},
    {'j', "D U"},
    {'k', "A B U AM AU BM BU UM UU AK UK AA AR UR BR AL UL BL UUM UMM UMU UUU AMM AMU AKM AKU AUM AUU BMM BMU "
          "BKM BKU BUM BUU UKU U"},
    {'l', "A B U"},
    {'m', "M U MM MU UM UU UUM UMM UMU UUU MMM MMU MUU MUM"},
    {'n', "M U MM MU UM UU"},
    {'o', "M R U MC MM MU RC RM UM UU UC"},
    {'p', "B D U BM BU DM DU DL UM UU UL BL"},
    {'q', "B D U MD UD MB MU RD RB RU UU UUM MUM RDM RUM MDM UDM"},
    {'r', "M U C MC MM MU UM UU CM CU UC"},
    {'s', "M U L UM UU"},
    {'t', "A B U"},
    {'u', "M U MC MM MU UM UU UC"},
    {'v', "M U MC MM MU UM UU UC"},
    {'w', "M U MC MM MU UM UU UC UUM UMM UMU UUU MMM MMU MUU MUM MMC MUC UMC UUC"},
    {'x', "M U MM MU MR UM UU"},
    {'y', "B D U MD UD MB MU UU"},
    {'z', "B D U MD UD MM MU UM UU"},
};
// clang-format on

const char* Extract_Pattern_By_Index_eng(int letter, int token) {
    // The token lives here until the next call.
    static char found[kPatternTokenLetters + 1];
    if (letter < 0 || letter >= 26 || token < 0) return nullptr;
    char copy[kPatternMappingText];
    std::strncpy(copy, Pattern_Mapping[letter].tokens, sizeof copy - 1);
    copy[sizeof copy - 1] = 0;
    int index = 0;
    for (const char* p = copy; *p != 0;) {
        while (*p == ' ')
            ++p;
        if (*p == 0) break;
        const char* end = p;
        while (*end != 0 && *end != ' ')
            ++end;
        if (index++ == token) {
            const auto n = static_cast<size_t>(end - p);
            if (n > kPatternTokenLetters) return nullptr;
            std::memcpy(found, p, n);
            found[n] = 0;
            return found;
        }
        p = end;
    }
    return nullptr;
}

#endif

HWR_NAMESPACE_END
