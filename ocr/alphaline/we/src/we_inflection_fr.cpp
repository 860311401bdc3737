// French: the infinitive in -er, -re or -ir (or the bare stem) of a conjugated verb, then the word
// without an elided article or pronoun (d', j', l', n').
#include "inflection_frame.h"

namespace alphaline::we {

using namespace rules;

std::int16_t FrenchInflectionRules(const WesternWordLists& lists, std::uint16_t language, const char* word) {
    const RuleWord w(lists, language, 2, word);
    if (!w.active()) return -1;
    // "inos" is the four-letter ending of all three groups, as the rules have always read.
    static const char* const kFirst[] = {"a",       "e",       "ai",   "as",    "es",       "ez",
                                         "ais",     "ait",     "ent",  "iez",   "ons",      "ont",
                                         "\xE2mes", "\xE2tes", "inos", "aient", "\xE8rent", nullptr};
    static const char* const kSecond[] = {"a",       "s",    "ai",    "as",    "ez",   "is",  "it",
                                          "ais",     "ait",  "ent",   "iez",   "ons",  "ont", "\xEEmes",
                                          "\xEEtes", "inos", "aient", "irent", nullptr};
    static const char* const kThird[] = {"a",     "ai",    "as",    "ez",     "is",      "it",      "ais",
                                         "ait",   "iez",   "ons",   "ont",    "\xEEmes", "\xEEtes", "inos",
                                         "aient", "irent", "issez", "issent", "issons",  nullptr};
    static const char* const kFirstAdded[] = {"er", "", nullptr};
    static const char* const kSecondAdded[] = {"re", "", nullptr};
    static const char* const kThirdAdded[] = {"ir", "ons", "ent", "", nullptr};
    static const VerbGroup kGroups[] = {
        {kFirst, kFirstAdded}, {kSecond, kSecondAdded}, {kThird, kThirdAdded}};
    if (tryVerbGroups(w, kGroups, 3)) return 0;
    const char* l = w.lower();
    if (w.length() >= 4 && l[1] == '\'' && (l[0] == 'd' || l[0] == 'j' || l[0] == 'l' || l[0] == 'n'))
        return result(w.tryText(w.written() + 2));
    return -1;
}

}  // namespace alphaline::we
