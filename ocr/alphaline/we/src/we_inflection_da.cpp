// Danish: stems without the endings of definite and plural forms.
#include "inflection_frame.h"

namespace alphaline::we {

using namespace rules;

std::int16_t DanishInflectionRules(const WesternWordLists& lists, std::uint16_t language, const char* word) {
    const RuleWord w(lists, language, 10, word, 4);
    if (!w.active()) return -1;
    const int L = w.length();
    if (w.endsWith("e", 4) && w.tryWritten(L - 1)) return 0;
    if ((w.endsWith("en", 5) || w.endsWith("er", 5) || w.endsWith("et", 5)) && w.tryWritten(L - 2)) return 0;
    if (w.endsWith("ene", 6) && w.tryWritten(L - 3)) return 0;
    if (w.endsWith("erne", 7) && w.tryWritten(L - 4)) return 0;
    return -1;
}

}  // namespace alphaline::we
