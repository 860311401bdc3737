// Italian: the infinitive in -are, -ere or -ire of a conjugated verb.
#include "inflection_frame.h"

namespace alphaline::we {

using namespace rules;

std::int16_t ItalianInflectionRules(const WesternWordLists& lists, std::uint16_t language, const char* word) {
    const RuleWord w(lists, language, 5, word);
    if (!w.active()) return -1;
    // The first group tests "imao" beside "iamo", as the rules have always read.
    static const char* const kFirst[] = {
        "a",      "i",      "o",      "ai",     "ano",    "aro",    "ate",    "ato",   "ava",   "avi",
        "era",    "er\xF2", "ino",    "ammo",   "ando",   "asse",   "assi",   "aste",  "asti",  "erai",
        "erei",   "iamo",   "iate",   "imao",   "arano",  "arono",  "avamo",  "avate", "eremo", "erete",
        "assero", "assimo", "eranno", "erebbe", "eremmo", "eresti", "ereste", nullptr};
    static const char* const kSecond[] = {
        "a",      "e",      "i",      "o",      "ei",     "ano",    "era",    "er\xE0", "ete",   "eva",
        "evi",    "evo",    "ino",    "ono",    "uto",    "emmo",   "endo",   "erai",   "erei",  "essi",
        "este",   "esti",   "iamo",   "iate",   "eremo",  "erete",  "erono",  "evamo",  "evano", "evate",
        "eranno", "erebbe", "eremmo", "eresti", "ereste", "essero", "essimo", nullptr};
    static const char* const kThird[] = {
        "a",      "e",      "i",      "o",      "ii",     "ano",    "ira",    "ir\xF2", "ite",   "ito",
        "iva",    "ivi",    "ivo",    "ono",    "endo",   "iamo",   "iate",   "immo",   "irai",  "irei",
        "isse",   "issi",   "iste",   "isti",   "iremo",  "irete",  "irono",  "ivamo",  "ivano", "ivate",
        "iranno", "irebbe", "iremmo", "iresti", "ireste", "issero", "issimo", nullptr};
    static const char* const kAre[] = {"are", nullptr};
    static const char* const kEre[] = {"ere", nullptr};
    static const char* const kIre[] = {"ire", nullptr};
    static const VerbGroup kGroups[] = {{kFirst, kAre}, {kSecond, kEre}, {kThird, kIre}};
    return result(tryVerbGroups(w, kGroups, 3));
}

}  // namespace alphaline::we
