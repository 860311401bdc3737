// German: the word without the final letter of -em, -en, -er, -es, then the infinitive of a verb form
// in -e, -t, -st, -te, -tet, -ten, -test.
#include "inflection_frame.h"

namespace alphaline::we {

using namespace rules;

std::int16_t GermanInflectionRules(const WesternWordLists& lists, std::uint16_t language, const char* word) {
    const RuleWord w(lists, language, 3, word);
    if (!w.active()) return -1;
    const int L = w.length();
    if ((w.endsWith("em", 3) || w.endsWith("en", 3) || w.endsWith("er", 3) || w.endsWith("es", 3)) &&
        w.tryWritten(L - 1))
        return 0;
    int stems[4], count = 0;
    if (w.endsWith("e", 2) || w.endsWith("t", 2)) stems[count++] = L - 1;
    if (w.endsWith("st", 3) || w.endsWith("te", 3)) stems[count++] = L - 2;
    if (w.endsWith("tet", 4) || w.endsWith("ten", 4)) stems[count++] = L - 3;
    if (w.endsWith("test", 5)) stems[count++] = L - 4;
    for (int i = 0; i < count; ++i)
        if (w.tryWritten(stems[i], "n") || w.tryWritten(stems[i], "en")) return 0;
    return -1;
}

}  // namespace alphaline::we
