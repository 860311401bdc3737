// Which Italian forms the list takes first (the plurals, feminines and participles its ending rules cannot
// undo: figli, fisici and modificata stayed unlisted and were read as listed look-alikes), and the French
// forms made from the stems by their endings.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "french_forms.h"
#include "italian_forms.h"
#include "ocrlangdata/iconv_codec.h"

namespace {

using ocrlangdata::frenchForms;
using ocrlangdata::italianFirstShare;

const std::set<std::string> kItalianListed = {"figlio", "fisico", "conflitto", "chiave",     "nuovo",
                                              "banco",  "riga",   "cielo",     "modificare", "definire",
                                              "tenere", "la",     "file"};

bool italianListed(std::string_view w) {
    return kItalianListed.count(std::string(w)) > 0;
}

TEST(ItalianForms, FirstShareTakesPluralsFemininesAndParticiplesOfListedWords) {
    const struct {
        const char* form;
        bool first;
    } cases[] = {
        {"figli", true},
        {"fisici", true},
        {"conflitti", true},
        {"chiavi", true},
        {"nuova", true},
        {"nuove", true},
        {"banchi", true},
        {"righe", true},
        {"cieli", true},
        {"modificata", true},
        {"modificati", true},
        {"definiti", true},
        {"definita", true},
        {"tenuto", true},
        {"tenute", true},
        // Forms of unlisted words, other endings, and too short a form.
        {"gatti", false},
        {"programmando", false},
        {"modificarlo", false},
        {"le", false},
        {"filo", false},
        {"modificatx", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(italianFirstShare(c.form, italianListed), c.first) << c.form;
}

TEST(FrenchForms, MadeFromTheStemsByTheirEndings) {
    const std::vector<std::u32string> stems = {U"modifier", U"d\u00E9finir", U"rendre",  U"construire",
                                               U"nouvel",   U"ancien",       U"entier",  U"heureux",
                                               U"actif",    U"local",        U"travail", U"nouveau"};
    const std::vector<std::u32string> forms = frenchForms(stems);
    const std::set<std::u32string> made(forms.begin(), forms.end());
    for (const char32_t* f : {U"modifi\u00E9", U"modifiant", U"d\u00E9fini", U"d\u00E9finissant", U"rendu",
                              U"construit", U"nouvelle", U"ancienne", U"enti\u00E8re", U"heureuse", U"active",
                              U"locaux", U"travaux", U"nouveaux"})
        EXPECT_TRUE(made.count(f)) << ocrlangdata::utf32ToUtf8(f);
    // Stems shorter than four letters make nothing (fer, air); a stem without such an ending neither.
    EXPECT_TRUE(frenchForms({U"fer", U"air", U"table"}).empty());
}

}  // namespace
