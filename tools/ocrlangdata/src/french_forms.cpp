#include "french_forms.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "ocrlangdata/iconv_codec.h"
#include "sources.h"

namespace ocrlangdata {

namespace {

// The shortest stem whose forms are made: shorter stems in -er and -ir are nouns (fer, air).
constexpr std::size_t kShortestStem = 4;  // letters

// An ending of a stem and what replaces it in a form: the participles of the verbs (modifier: modifié,
// définir: défini, rendre: rendu, construire: construit, peindre: peint), their present participles
// (affichant, finissant), and the feminines and plurals the rules cannot undo (nouvelle, ancienne, bonne,
// entière, heureuse, active, locaux, travaux, nouveaux, muette, as hunspell accepts them).
struct Change {
    std::u32string_view end;
    std::u32string_view replacement;
};
constexpr Change kChanges[] = {
    {U"er", U"\u00E9"}, {U"ir", U"i"},        {U"dre", U"du"},   {U"uire", U"uit"}, {U"indre", U"int"},
    {U"er", U"ant"},    {U"ir", U"issant"},   {U"re", U"ant"},   {U"el", U"elle"},  {U"ien", U"ienne"},
    {U"on", U"onne"},   {U"er", U"\u00E8re"}, {U"eux", U"euse"}, {U"if", U"ive"},   {U"al", U"aux"},
    {U"ail", U"aux"},   {U"eau", U"eaux"},    {U"et", U"ette"},  {U"eur", U"euse"}, {U"teur", U"trice"},
    {U"ou", U"oux"},    {U"eu", U"eux"},
};

// The irregular verbs whose commonest forms no ending rule leads back to their infinitive (ont, peut,
// doivent, était, faut stayed unlisted), with their present, imperfect, future and conditional forms.
struct IrregularVerb {
    std::u32string_view infinitive;
    std::u32string_view forms;  // separated by spaces
};
constexpr IrregularVerb kIrregularVerbs[] = {
    {U"\u00EAtre",
     U"suis es est sommes \u00EAtes sont \u00E9tais \u00E9tait \u00E9tions \u00E9tiez "
     U"\u00E9taient serai sera serons serez seront serais serait serions seriez seraient "
     U"soit soient"},
    {U"avoir",
     U"ai as avons avez ont avais avait avions aviez avaient aurai aura aurons aurez auront "
     U"aurais aurait aurions auriez auraient ait aient"},
    {U"pouvoir",
     U"peux peut pouvons pouvez peuvent pouvais pouvait pouvions pouviez pouvaient pourrai "
     U"pourra pourrons pourrez pourront pourrais pourrait pourraient puisse puissent"},
    {U"devoir", U"dois doit devons devez doivent devais devait devaient devra devront devrait devraient"},
    {U"vouloir", U"veux veut voulons voulez veulent voulait voulaient voudra voudrait voudraient veuillez"},
    {U"falloir", U"faut fallait faudra faudrait"},
    {U"savoir", U"sais sait savons savez savent savait saura saurait"},
    {U"faire", U"fais fait faisons faites font faisait faisaient fera feront ferait feraient fasse"},
    {U"aller", U"vais vas va allons allez vont allait allaient ira iront irait"},
};

bool hasFrenchEnding(const std::u32string& s, std::u32string_view end) {
    return s.size() > end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

std::vector<std::u32string> frenchForms(const std::vector<std::u32string>& stems) {
    std::vector<std::u32string> out;
    for (const std::u32string& s : stems) {
        if (s.size() < kShortestStem) continue;
        for (const Change& c : kChanges)
            if (hasFrenchEnding(s, c.end))
                out.push_back(s.substr(0, s.size() - c.end.size()) + std::u32string(c.replacement));
    }
    for (const IrregularVerb& v : kIrregularVerbs) {
        if (std::find(stems.begin(), stems.end(), v.infinitive) == stems.end()) continue;
        for (std::size_t at = 0; at < v.forms.size();) {
            const std::size_t space = std::min(v.forms.find(U' ', at), v.forms.size());
            out.emplace_back(v.forms.substr(at, space - at));
            at = space + 1;
        }
    }
    return out;
}

std::vector<std::u32string> hunspellAccepted(const std::vector<std::u32string>& words, const std::string& dir,
                                             const std::string& name) {
    char path[] = "/tmp/ocrlangdata-hunspell-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return {};
    std::string text;
    for (const std::u32string& w : words)
        text += utf32ToUtf8(w) + "\n";
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    std::string out;
    std::vector<std::u32string> accepted;
    // -G prints the words of the input that the dictionary accepts.
    if (written && runProgram({"hunspell", "-i", "UTF-8", "-G", "-d", dir + "/" + name, path}, out)) {
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) accepted.push_back(utf8ToUtf32(line));
    }
    unlink(path);
    return accepted;
}

}  // namespace ocrlangdata
