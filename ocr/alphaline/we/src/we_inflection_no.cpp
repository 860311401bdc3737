// Norwegian: stems without the endings of definite and plural forms, comparatives and past forms, and the
// infinitive in -e of a past form.
#include "inflection_frame.h"

namespace alphaline::we {

using namespace rules;

std::int16_t NorwegianInflectionRules(const WesternWordLists& lists, std::uint16_t language,
                                      const char* word) {
    const RuleWord w(lists, language, 9, word);
    if (!w.active()) return -1;
    const int L = w.length();
    if ((w.endsWith("en", 3) || w.endsWith("er", 3) || w.endsWith("et", 3)) && w.tryWritten(L - 2)) return 0;
    if (w.endsWith("ene", 4) && w.tryWritten(L - 3)) return 0;
    if (w.endsWith("e", 2) && w.tryWritten(L - 1)) return 0;
    if ((w.endsWith("est", 4) || w.endsWith("ere", 4)) && w.tryWritten(L - 3)) return 0;
    if (w.endsWith("este", 5) && w.tryWritten(L - 4)) return 0;
    if (w.endsWith("dd", 4) && w.tryWritten(L - 2)) return 0;
    if (w.endsWith("dde", 5) && w.tryWritten(L - 3)) return 0;
    if ((w.endsWith("d", 2) || w.endsWith("t", 2)) && w.tryWritten(L - 1, "e")) return 0;
    if ((w.endsWith("te", 3) || w.endsWith("et", 3) || w.endsWith("de", 3)) && w.tryWritten(L - 2, "e"))
        return 0;
    return -1;
}

}  // namespace alphaline::we
