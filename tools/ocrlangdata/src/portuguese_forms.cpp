#include "portuguese_forms.h"

#include <set>
#include <sstream>
#include <string>

namespace ocrlangdata {

namespace {

// The morphological field that marks a prefix rule as negating, and the letter the kept negating prefixes
// begin with (in-, im-, i-, ir-; des- stays out).
constexpr std::string_view kNegatingPrefix = "PFSEM=not+";
constexpr char kNegatingPrefixLetter = 'i';

// The flag of an affix line ("PFX I   0   in   [^plmr]": I) and the text its rule adds ("in"; empty on a
// class's first line).
std::string affixFlag(const std::string& line) {
    std::istringstream fields(line);
    std::string kind, flag;
    fields >> kind >> flag;
    return flag;
}
std::string affixAdded(const std::string& line) {
    std::istringstream fields(line);
    std::string kind, flag, stripped, added;
    fields >> kind >> flag >> stripped >> added;
    return line.find(kNegatingPrefix) != std::string::npos ? added : std::string();
}

// The shortest form the first share takes: shorter plurals and feminines (os, as, uma) are particles.
constexpr std::size_t kShortestPortugueseForm = 4;  // letters

// Code page 1252 letters of the endings.
constexpr char kATilde = '\xE3', kOTilde = '\xF5', kCCedilla = '\xE7';

bool endsInPortuguese(std::string_view s, std::string_view end) {
    return s.size() > end.size() && s.substr(s.size() - end.size()) == end;
}

std::string withoutLast(std::string_view s, std::size_t letters) {
    return std::string(s.substr(0, s.size() - letters));
}

// A plural's singular forms: -s off (processos, ferramentas), -es off (separadores), -ões, -ães and -ãos
// to -ão (permissões), -is to -l (disponíveis, gerais, papéis), -ns to -m (itens).
bool pluralOfListed(std::string_view form, const std::function<bool(std::string_view)>& listed) {
    if (form.back() != 's') return false;
    if (listed(withoutLast(form, 1))) return true;
    if (endsInPortuguese(form, "es") && listed(withoutLast(form, 2))) return true;
    for (const std::string_view plural : {std::string_view("\xF5"
                                                           "es"),
                                          std::string_view("\xE3"
                                                           "es"),
                                          std::string_view("\xE3"
                                                           "os")})
        if (endsInPortuguese(form, plural) && listed(withoutLast(form, 3) + kATilde + 'o')) return true;
    if (endsInPortuguese(form, "is") && listed(withoutLast(form, 2) + 'l')) return true;
    if (endsInPortuguese(form, "ns") && listed(withoutLast(form, 2) + 'm')) return true;
    return false;
}

// The verb (infinitive) whose stem the form's body is, its last vowel's accent taken off: utiliza-dor
// (utilizar), inutilizá-vel (inutilizar), inibi-ção (inibir).
bool verbListed(std::string body, const std::function<bool(std::string_view)>& listed) {
    if (body.empty()) return false;
    char& last = body.back();
    last = last == '\xE1' ? 'a' : last == '\xE9' || last == '\xEA' ? 'e' : last == '\xED' ? 'i' : last;
    return listed(body + 'r');
}

}  // namespace

bool portugueseFirstShare(std::string_view form, const std::function<bool(std::string_view)>& listed) {
    if (form.size() < kShortestPortugueseForm) return false;
    if (pluralOfListed(form, listed)) return true;
    // The feminine of a listed word, and its plural: inválida (inválido), incompletas (incompleto).
    const std::string_view singular = form.back() == 's' ? form.substr(0, form.size() - 1) : form;
    if (singular.back() == 'a' && listed(withoutLast(singular, 1) + 'o')) return true;
    // A participle of a listed verb: definida, desativado, montados, conhecido (definir, desativar, montar,
    // conhecer).
    for (const std::string_view ending : {"ado", "ada", "ido", "ida"}) {
        if (!endsInPortuguese(singular, ending)) continue;
        if (verbListed(withoutLast(singular, 2), listed)) return true;
        if (ending[0] == 'i' && listed(withoutLast(singular, 3) + "er")) return true;
    }
    // An adverb of a listed adjective: relativamente (relativo), simplesmente (simples).
    if (endsInPortuguese(form, "mente")) {
        const std::string body = withoutLast(form, 5);
        if (listed(body) || (body.back() == 'a' && listed(withoutLast(body, 1) + 'o'))) return true;
    }
    // A listed word after a negating prefix: inválido (válido), incorreto (correto), irregular (regular).
    for (const std::string_view prefix : {"in", "im", "ir", "i"})
        if (form.size() >= prefix.size() + kShortestPortugueseForm &&
            form.substr(0, prefix.size()) == prefix && listed(form.substr(prefix.size())))
            return true;
    // A noun or adjective made from a listed verb: servidor, utilizadores, documentação, configurações,
    // espaçamento, inutilizável, disponíveis.
    const std::string cao = std::string(1, kCCedilla) + kATilde + 'o';
    const std::string coes = std::string(1, kCCedilla) + kOTilde + "es";
    for (const std::string_view ending :
         {std::string_view("dor"), std::string_view("dora"), std::string_view("dores"),
          std::string_view("doras"), std::string_view(cao), std::string_view(coes), std::string_view("mento"),
          std::string_view("mentos"), std::string_view("vel"), std::string_view("veis")})
        if (endsInPortuguese(form, ending) && verbListed(withoutLast(form, ending.size()), listed))
            return true;
    return false;
}

std::string portugueseAffixes(const std::string& aff) {
    std::set<std::string> negating;
    {
        std::istringstream in(aff);
        for (std::string line; std::getline(in, line);)
            if (line.compare(0, 3, "PFX") == 0 && affixAdded(line).starts_with(kNegatingPrefixLetter))
                negating.insert(affixFlag(line));
    }
    std::string out;
    std::istringstream in(aff);
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, 3, "PFX") != 0 || negating.count(affixFlag(line))) out += line + "\n";
    return out;
}

}  // namespace ocrlangdata
