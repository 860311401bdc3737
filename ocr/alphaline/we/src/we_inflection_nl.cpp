// Dutch: the infinitive of a present or past verb form and of a past participle, its stem reshaped as the
// spelling of the infinitive asks (a doubled consonant, f and s voiced, a long vowel written once).
#include "inflection_frame.h"

namespace alphaline::we {

using namespace rules;

namespace {

// The stem step: the first `n` letters of `stem` reshaped, then the infinitive ending; false when too long.
bool infinitiveOf(const char* stem, int n, char* out) {
    if (n < 1 || n + 3 > kBufferBytes) return false;
    std::memcpy(out, stem, static_cast<std::size_t>(n));
    out[n] = 0;
    const std::uint8_t x = static_cast<std::uint8_t>(out[n - 1]);
    const std::uint8_t y = n >= 2 ? static_cast<std::uint8_t>(out[n - 2]) : 0;
    const std::uint8_t before = n >= 3 ? static_cast<std::uint8_t>(out[n - 3]) : 0;
    if (x == 'e' && y == 'i') {
        out[n - 1] = static_cast<char>(0xEB);
        std::strcpy(out + n, "n");
        return true;
    }
    if (IsPlainVowel(x)) {
        std::strcpy(out + n, "en");
    } else if (x == y) {
        std::strcpy(out + n - 1, "en");
    } else if (x == 'f' || x == 's') {
        out[n - 1] = x == 'f' ? 'v' : 'z';
        std::strcpy(out + n, "en");
    } else if (y && before && IsPlainVowel(y) && IsPlainVowel(before)) {
        out[n - 2] = static_cast<char>(x);
        std::strcpy(out + n - 1, "en");
    } else {
        std::strcpy(out + n, "en");
    }
    return true;
}

}  // namespace

std::int16_t DutchInflectionRules(const WesternWordLists& lists, std::uint16_t language, const char* word) {
    const RuleWord w(lists, language, 4, word, 4);
    if (!w.active()) return -1;
    const int L = w.length();
    const char* l = w.lower();
    char candidate[kBufferBytes];
    auto tryStem = [&](const char* stem, int n) {
        return infinitiveOf(stem, n, candidate) && w.tryText(candidate);
    };
    if (w.endsWith("t", 4) && tryStem(l, L - 1)) return 0;
    if ((w.endsWith("de", 5) || w.endsWith("te", 5)) && tryStem(l, L - 2)) return 0;
    if ((w.endsWith("den", 6) || w.endsWith("ten", 6)) && tryStem(l, L - 3)) return 0;
    if (L >= 6 && l[0] == 'g' && l[1] == 'e' && (w.endsWith("d") || w.endsWith("t")) && tryStem(l + 2, L - 3))
        return 0;
    return -1;
}

}  // namespace alphaline::we
