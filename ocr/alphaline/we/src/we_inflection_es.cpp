// Spanish: the singular of a plural in -s or -es, then the infinitive in -ar, -er or -ir of a conjugated
// verb. A plural in -es keeps no acute accent on the vowel before its -nes (versión: versiones), nor an á, é
// or ó before its -ses (inglés: ingleses), so a form that keeps one is no plural of its listed singular.
#include "inflection_frame.h"

namespace alphaline::we {

using namespace rules;

namespace {

// Whether the lower-case word ends in an accented vowel, then n (á, é, í, ó, ú) or s (á, é, ó), then -es:
// a plural spelled with its singular's accent (versiónes, ingléses). The í and ú before -ses keep theirs
// (países, baúles), so they are not among them.
bool keepsSingularsAccent(const RuleWord& w) {
    const int L = w.length();
    if (L < 5 || !w.endsWith("es")) return false;
    const std::uint8_t before = w.lowerAt(L - 3), vowel = w.lowerAt(L - 4);
    if (before == 'n')
        return vowel == 0xE1 || vowel == 0xE9 || vowel == 0xED || vowel == 0xF3 || vowel == 0xFA;
    if (before == 's') return vowel == 0xE1 || vowel == 0xE9 || vowel == 0xF3;
    return false;
}

}  // namespace

std::int16_t SpanishInflectionRules(const WesternWordLists& lists, std::uint16_t language, const char* word) {
    const RuleWord w(lists, language, 6, word);
    if (!w.active()) return -1;
    const int L = w.length();
    if (w.endsWith("s", 3)) {
        if (w.tryWritten(L - 1)) return 0;
        if (w.endsWith("es") && !keepsSingularsAccent(w) && w.tryWritten(L - 2)) return 0;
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
