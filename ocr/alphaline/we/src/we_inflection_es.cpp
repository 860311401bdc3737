// Spanish: the singular of a plural in -s or -es, then the infinitive in -ar, -er or -ir of a conjugated
// verb.
#include "inflection_frame.h"

namespace alphaline::we {

using namespace rules;

std::int16_t SpanishInflectionRules(const WesternWordLists& lists, std::uint16_t language, const char* word) {
    const RuleWord w(lists, language, 6, word);
    if (!w.active()) return -1;
    const int L = w.length();
    if (w.endsWith("s", 3)) {
        if (w.tryWritten(L - 1)) return 0;
        if (w.endsWith("es") && w.tryWritten(L - 2)) return 0;
    }
    static const char* const kFirst[] = {"a", "o", "an", "as", "\xE1is", "amos", nullptr};
    static const char* const kSecond[] = {"e", "o", "en", "es", "\xE9is", "emos", nullptr};
    static const char* const kThird[] = {"e", "o", "en", "es", "\xEDs", "imos", nullptr};
    static const char* const kAr[] = {"ar", nullptr};
    static const char* const kEr[] = {"er", nullptr};
    static const char* const kIr[] = {"ir", nullptr};
    static const VerbGroup kGroups[] = {{kFirst, kAr}, {kSecond, kEr}, {kThird, kIr}};
    return result(tryVerbGroups(w, kGroups, 3));
}

}  // namespace alphaline::we
