// Swedish: the singular in -a of a plural in -or, then stems without the endings of plurals, definite
// forms and past forms.
#include "inflection_frame.h"

namespace alphaline::we {

using namespace rules;

std::int16_t SwedishInflectionRules(const WesternWordLists& lists, std::uint16_t language, const char* word) {
    const RuleWord w(lists, language, 7, word);
    if (!w.active()) return -1;
    const int L = w.length();
    if (w.endsWith("or", 3) && w.tryWritten(L - 2, "a")) return 0;
    // Both lists are walked even where they look up the same stem.
    if ((w.endsWith("n", 2) || w.endsWith("r", 2)) && w.tryWritten(L - 1)) return 0;
    if ((w.endsWith("en", 3) || w.endsWith("er", 3) || w.endsWith("ar", 3)) && w.tryWritten(L - 2)) return 0;
    if ((w.endsWith("r", 2) || w.endsWith("t", 2)) && w.tryWritten(L - 1)) return 0;
    static const char* const kTwo[] = {"ar", "de", "er", "it", "te"};
    for (const char* e : kTwo)
        if (w.endsWith(e, 3) && w.tryWritten(L - 2)) return 0;
    if (w.endsWith("dde", 4) && w.tryWritten(L - 3)) return 0;
    return -1;
}

}  // namespace alphaline::we
