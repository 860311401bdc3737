#include "spanish_forms.h"

namespace ocrlangdata {

namespace {

// Endings of the forms prose uses most that the ending rules never undo (code page 1252): the preterite's
// third person, the participles, the imperfect, the future's third person, the gerund, the preterite's
// plural and the plural of the nouns in -ión.
constexpr std::string_view kFirstEndings[] = {
    "\xF3",
    "ado",
    "ada",
    "ados",
    "adas",
    "ido",
    "ida",
    "idos",
    "idas",
    "aba",
    "\xED"
    "a",
    "aban",
    "\xED"
    "an",
    "ar\xE1",
    "er\xE1",
    "ir\xE1",
    "ando",
    "iendo",
    "aron",
    "ieron",
    "iones",
};

// Prefixes that make a new word of a listed one (in + válido, sub + título).
constexpr std::string_view kPrefixes[] = {"in",    "im",    "des",   "sub",   "re",     "pre",   "anti",
                                          "auto",  "multi", "super", "sobre", "contra", "inter", "semi",
                                          "micro", "mini",  "co",    "ex",    "sin"};

// The pronouns an infinitive takes at its end (hacerlo, bajarla, añadirse).
constexpr std::string_view kPronouns[] = {"me", "te", "se", "lo", "la", "le", "los", "las", "les", "nos"};

// The feminine and plural endings of an adjective or noun in -o (primario: primaria, primarias).
constexpr std::string_view kGenderEndings[] = {"a", "as", "os"};

bool endsWith(std::string_view s, std::string_view end) {
    return s.size() > end.size() && s.substr(s.size() - end.size()) == end;
}

bool isInfinitive(std::string_view w) {
    return endsWith(w, "ar") || endsWith(w, "er") || endsWith(w, "ir");
}

}  // namespace

std::string withoutSpanishAccents(std::string_view word) {
    std::string out(word);
    for (char& c : out) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u == 0xE1) c = 'a';
        if (u == 0xE9) c = 'e';
        if (u == 0xED) c = 'i';
        if (u == 0xF3) c = 'o';
        if (u == 0xFA || u == 0xFC) c = 'u';
    }
    return out;
}

bool spanishFirstShare(std::string_view form, const std::function<bool(std::string_view)>& listed,
                       const std::unordered_set<std::string>& unaccented) {
    for (std::string_view e : kFirstEndings)
        if (endsWith(form, e)) return true;
    // A plural whose singular is not listed as written but is with another accent: relación, relaciones;
    // joven, jóvenes.
    for (std::size_t cut : {std::size_t{1}, std::size_t{2}}) {
        if (!endsWith(form, cut == 1 ? "s" : "es") || form.size() < cut + 2) continue;
        const std::string_view singular = form.substr(0, form.size() - cut);
        if (!listed(singular) && unaccented.count(withoutSpanishAccents(singular))) return true;
    }
    for (std::string_view p : kPrefixes)
        if (form.size() > p.size() + 2 && form.substr(0, p.size()) == p && listed(form.substr(p.size())))
            return true;
    for (std::string_view p : kPronouns)
        if (endsWith(form, p) && isInfinitive(form.substr(0, form.size() - p.size())) &&
            listed(form.substr(0, form.size() - p.size())))
            return true;
    for (std::string_view e : kGenderEndings)
        if (endsWith(form, e) && listed(std::string(form.substr(0, form.size() - e.size())) + "o"))
            return true;
    return false;
}

std::vector<std::u32string> spanishIonPlurals(const std::vector<std::u32string>& forms) {
    static const std::u32string ion = U"i\u00F3n";
    std::vector<std::u32string> out;
    for (const std::u32string& f : forms)
        if (f.size() > ion.size() + 1 && f.compare(f.size() - ion.size(), ion.size(), ion) == 0)
            out.push_back(f.substr(0, f.size() - ion.size()) + U"iones");
    return out;
}

}  // namespace ocrlangdata
