#include "italian_forms.h"

#include <cwctype>
#include <set>
#include <sstream>
#include <string>

#include "ocrlangdata/iconv_codec.h"

namespace ocrlangdata {

namespace {

// The shortest elided word listed: l' and d' are single letters, which the word check never looks up.
constexpr std::size_t kShortestElision = 2;  // letters

// The shortest form the first share takes: shorter plurals and feminines (ai, le) are particles.
constexpr std::size_t kShortestForm = 4;  // letters

// The participles' endings (the two letters before the gender and number vowel) and the infinitive ending
// of their verb: modificata, definiti, tenuto.
struct Participle {
    std::string_view stem;
    std::string_view infinitive;
};
constexpr Participle kParticiples[] = {{"at", "are"}, {"it", "ire"}, {"ut", "ere"}};

bool endsInItalian(std::string_view s, std::string_view end) {
    return s.size() > end.size() && s.substr(s.size() - end.size()) == end;
}

bool isGenderVowel(char c) {
    return c == 'o' || c == 'a' || c == 'i' || c == 'e';
}

}  // namespace

bool italianFirstShare(std::string_view form, const std::function<bool(std::string_view)>& listed) {
    if (form.size() < kShortestForm) return false;
    const std::string_view body = form.substr(0, form.size() - 1);
    const char last = form.back();
    // The plural or the feminine of a listed word: fisici (fisico), conflitti (conflitto),
    // chiavi (chiave), nuova (nuovo); the plurals in -chi, -ghi, -che, -ghe (banchi, banco; righe, riga).
    if (last == 'i' || last == 'e' || last == 'a') {
        for (char v : {'o', 'a', 'e'})
            if (v != last && listed(std::string(body) + v)) return true;
        // The plural of a word in -io: figli (figlio), servizi (servizio).
        if (last == 'i' && listed(std::string(form) + 'o')) return true;
        if (endsInItalian(form, "hi") && listed(std::string(form.substr(0, form.size() - 2)) + "o"))
            return true;
        if (endsInItalian(form, "he") && listed(std::string(form.substr(0, form.size() - 2)) + "a"))
            return true;
    }
    // A participle of a listed verb: modificata, modificati (modificare), definiti (definire).
    if (isGenderVowel(last))
        for (const Participle& p : kParticiples)
            if (endsInItalian(body, p.stem) && body.size() > p.stem.size() + 1 &&
                listed(std::string(body.substr(0, body.size() - p.stem.size())) + std::string(p.infinitive)))
                return true;
    return false;
}

std::vector<std::u32string> italianElisions(const std::string& affText) {
    std::vector<std::u32string> out;
    std::set<std::u32string> seen;
    std::istringstream in(affText);
    for (std::string line; std::getline(in, line);) {
        // A prefix rule: PFX flag strip affix[/flags] condition.
        std::istringstream fields(line);
        std::string kind, flag, strip, affix;
        if (!(fields >> kind >> flag >> strip >> affix) || kind != "PFX") continue;
        const std::size_t apostrophe = affix.find('\'');
        if (apostrophe == std::string::npos) continue;
        std::u32string word = utf8ToUtf32(affix.substr(0, apostrophe));
        bool letters = word.size() >= kShortestElision;
        for (char32_t& c : word) {
            letters = letters && std::iswalpha(static_cast<wint_t>(c)) != 0;
            c = static_cast<char32_t>(std::towlower(static_cast<wint_t>(c)));
        }
        if (letters && seen.insert(word).second) out.push_back(word);
    }
    return out;
}

}  // namespace ocrlangdata
