// Which Italian forms the list takes first (the plurals, feminines and participles its ending rules cannot
// undo: figli, fisici and modificata stayed unlisted and were read as listed look-alikes), and the French
// forms and the Danish forms made from the stems by their endings, which Danish forms the list takes first
// and which it leaves out as genitives; which Norwegian forms the list takes first and last; which Portuguese
// forms the list takes first (plurals, feminines, participles and nouns made from verbs) and its affix rules
// without their prefixes.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "danish_forms.h"
#include "french_forms.h"
#include "italian_forms.h"
#include "norwegian_forms.h"
#include "ocrlangdata/iconv_codec.h"
#include "portuguese_forms.h"
#include "sources.h"

namespace {

using ocrlangdata::danishForms;
using ocrlangdata::danishGenitive;
using ocrlangdata::frenchForms;
using ocrlangdata::italianElisions;
using ocrlangdata::italianFirstShare;
using ocrlangdata::norwegianVerbalNoun;
using ocrlangdata::norwegianVowelBeforeS;
using ocrlangdata::portugueseFirstShare;
using ocrlangdata::unreadByDanishEndings;
using ocrlangdata::unreadByNorwegianEndings;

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

// Code page 1252, as the list's forms are offered.
const std::set<std::string> kPortugueseListed = {"processo",
                                                 "separador",
                                                 "permiss\xE3o",
                                                 "dispon\xEDvel",
                                                 "item",
                                                 "incompleto",
                                                 "definir",
                                                 "montar",
                                                 "conhecer",
                                                 "servir",
                                                 "utilizar",
                                                 "documentar",
                                                 "inutilizar",
                                                 "espa\xE7"
                                                 "ar",
                                                 "os",
                                                 "relativo",
                                                 "simples",
                                                 "v\xE1lido",
                                                 "regular",
                                                 "ato"};

bool portugueseListed(std::string_view w) {
    return kPortugueseListed.count(std::string(w)) > 0;
}

// The forms the even spread left out and the ending rules cannot undo: processos, permissões and
// servidor stayed unlisted.
TEST(PortugueseForms, FirstShareTakesNominalFormsOfListedWords) {
    const struct {
        const char* form;
        bool first;
    } cases[] = {
        {"processos", true},
        {"separadores", true},
        {"permiss\xF5"
         "es",
         true},
        {"dispon\xED"
         "veis",
         true},
        {"itens", true},
        {"incompleta", true},
        {"incompletas", true},
        {"definida", true},
        {"montados", true},
        {"conhecido", true},
        {"servidor", true},
        {"utilizadores", true},
        {"documenta\xE7\xE3o", true},
        {"documenta\xE7\xF5"
         "es",
         true},
        {"espa\xE7"
         "amento",
         true},
        {"inutiliz\xE1vel", true},
        {"relativamente", true},
        {"simplesmente", true},
        {"inv\xE1lido", true},
        {"irregular", true},
        {"inato", false},  // the listed word after in- is under four letters
        // Conjugated forms (the ending rules undo them), forms of unlisted words, too short a form.
        {"utilizamos", false},
        {"definiram", false},
        {"gatos", false},
        {"cantador", false},
        {"oss", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(portugueseFirstShare(c.form, portugueseListed), c.first) << c.form;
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

TEST(FrenchForms, IrregularVerbsOfTheStemsGiveTheirCommonestForms) {
    // ont, peut and doivent lead back to no infinitive by an ending; a verb missing from the stems gives
    // none of its forms.
    const std::vector<std::u32string> forms = frenchForms({U"avoir", U"pouvoir", U"\u00EAtre"});
    const std::set<std::u32string> made(forms.begin(), forms.end());
    for (const char32_t* f : {U"ont", U"avez", U"peut", U"peuvent", U"pourrait", U"\u00E9tait", U"sont"})
        EXPECT_TRUE(made.count(f)) << ocrlangdata::utf32ToUtf8(f);
    for (const char32_t* f : {U"doivent", U"faut", U""})
        EXPECT_FALSE(made.count(f)) << ocrlangdata::utf32ToUtf8(f);
}

TEST(ItalianElisions, TheWordsThePrefixRulesWriteBeforeAnApostrophe) {
    // hunspell-it's prefix rules as it writes them (a header, elisions in small and capital letters, one
    // with its vowel stripped); a prefix without an apostrophe, the single letters and the suffix rules give
    // no word.
    const std::string aff =
        "SET UTF-8\nPFX T Y 7\nPFX T 0 dell' [aeiou]\nPFX T a dell'A a\nPFX T 0 DELL' [AEIOU]\n"
        "PFX T 0 l' [aeiou]\nPFX T 0 nell' [aeiou]\nPFX T 0 quest'/X .\nPFX T 0 ri .\nSFX A 0 all' .\n";
    const std::vector<std::u32string> expected = {U"dell", U"nell", U"quest"};
    EXPECT_EQ(italianElisions(aff), expected);
    EXPECT_TRUE(italianElisions("").empty());
}

TEST(DanishForms, StemsInETakeRNTSAndDe) {
    // pakke gives pakker, pakken, pakket, the passive pakkes and the past pakkede; område områder; stems not
    // in -e and the two-letter "de" give none.
    const std::vector<std::u32string> forms = danishForms({U"pakke", U"omr\u00E5de", U"hus", U"de", U"ny"});
    const std::vector<std::u32string> expected = {
        U"pakker",       U"pakken",       U"pakket",       U"pakkes",       U"pakkede",
        U"omr\u00E5der", U"omr\u00E5den", U"omr\u00E5det", U"omr\u00E5des", U"omr\u00E5dede"};
    EXPECT_EQ(forms, expected);
}

TEST(DanishForms, TheFormsNoEndingRuleReadsComeFirst) {
    // Listed: ugyldig, program, registrere, pakke, fil (lower case).
    const std::set<std::string> listed = {"ugyldig", "program", "registrere", "pakke", "fil"};
    const auto isListed = [&](std::string_view w) { return listed.count(std::string(w)) > 0; };
    struct Case {
        const char* form;
        bool unread;
    };
    const Case cases[] = {
        {"ugyldigt", true},    // a neuter in -t: no rule takes off -t
        {"registrer", true},   // an imperative: -er off leaves registr, unlisted
        {"programmer", true},  // -er off leaves programm, unlisted
        {"pakken", true},      // -en off leaves pakk: no rule gives the stem's -e back
        {"ugyldige", false},   // -e off leaves ugyldig
        {"file", false},       // -e off leaves fil (four letters, the shortest the rule takes)
        {"filen", false},      // -en off
        {"filet", false},      // -et off
        {"filer", false},      // -er off
        {"filene", false},     // -ene off
        {"filerne", false},    // -erne off
    };
    for (const Case& c : cases)
        EXPECT_EQ(unreadByDanishEndings(c.form, isListed), c.unread) << c.form;
}

TEST(DanishForms, TheGenitivesOfTheDictionarysWordsAreKnown) {
    const std::unordered_set<std::u32string> words = {U"ring", U"filen", U"brugerne", U"men", U"bu"};
    // The genitives of an entry and of its forms; mens (also the conjunction) is one of men.
    for (const char32_t* g : {U"rings", U"filens", U"brugernes", U"mens"})
        EXPECT_TRUE(danishGenitive(g, words)) << ocrlangdata::utf32ToUtf8(g);
    // Not genitives: a form whose rest is no word (registres), one of three letters (bus), one not in -s.
    for (const char32_t* w : {U"registres", U"bus", U"ringe"})
        EXPECT_FALSE(danishGenitive(w, words)) << ocrlangdata::utf32ToUtf8(w);
}

TEST(NorwegianForms, TheFormsNoEndingRuleReadsComeFirst) {
    // Listed: generell, spor, sende, stor, fil, rask, bo (lower case).
    const std::set<std::string> listed = {"generell", "spor", "sende", "stor", "fil", "rask", "bo"};
    const auto isListed = [&](std::string_view w) { return listed.count(std::string(w)) > 0; };
    struct Case {
        const char* form;
        bool unread;
    };
    const Case cases[] = {
        {"generelt", true},   // a neuter: -t put back to -e leaves generele, unlisted
        {"sporing", true},    // no rule takes off -ing
        {"filen", false},     // -en off
        {"filer", false},     // -er off
        {"filet", false},     // -et off
        {"filene", false},    // -ene off
        {"file", false},      // -e off
        {"storest", false},   // -est off
        {"storere", false},   // -ere off
        {"storeste", false},  // -este off
        {"sendt", false},     // -t put back to -e
        {"sendte", false},    // -te put back to -e
        {"raskdd", false},    // -dd off
        {"bodd", false},      // -dd off leaves bo
        {"raskdde", false},   // -dde off
    };
    for (const Case& c : cases)
        EXPECT_EQ(unreadByNorwegianEndings(c.form, isListed), c.unread) << c.form;
}

TEST(NorwegianForms, VerbalNounsAndTheVowelBeforeAnS) {
    for (const char32_t* w : {U"autentisering", U"eksponering", U"sortering"})
        EXPECT_TRUE(norwegianVerbalNoun(w)) << ocrlangdata::utf32ToUtf8(w);
    // A word in -ering under 8 letters, a form of a verbal noun, a word in -ing.
    for (const char32_t* w : {U"kering", U"eksponeringen", U"sporing"})
        EXPECT_FALSE(norwegianVerbalNoun(w)) << ocrlangdata::utf32ToUtf8(w);
    for (const char32_t* w : {U"sendes", U"angis", U"f\u00F8res", U"n\u00E5s"})
        EXPECT_TRUE(norwegianVowelBeforeS(w)) << ocrlangdata::utf32ToUtf8(w);
    for (const char32_t* w : {U"mappens", U"bils", U"sende", U"s"})
        EXPECT_FALSE(norwegianVowelBeforeS(w)) << ocrlangdata::utf32ToUtf8(w);
}

TEST(AffixesWithoutPrefixes, DropsOnlyThePrefixRules) {
    const std::string aff = "SET UTF-8\nPFX a Y 1\nPFX a 0 tetra .\nSFX b Y 1\nSFX b 0 s .\nREP 1\n";
    EXPECT_EQ(ocrlangdata::affixesWithoutPrefixes(aff), "SET UTF-8\nSFX b Y 1\nSFX b 0 s .\nREP 1\n");
}

TEST(PortugueseAffixes, KeepTheNegatingPrefixesOnly) {
    const std::string aff =
        "SET UTF-8\nPFX a Y 1\nPFX a 0 tetra . PFSEM=tetra+\nPFX I Y 2\nPFX I 0 in [^plmr] PFSEM=not+\n"
        "PFX I 0 im p PFSEM=not+\nPFX S Y 1\nPFX S 0 des [^h] PFSEM=not+\nSFX b Y 1\nSFX b 0 s .\n";
    EXPECT_EQ(ocrlangdata::portugueseAffixes(aff),
              "SET UTF-8\nPFX I Y 2\nPFX I 0 in [^plmr] PFSEM=not+\nPFX I 0 im p PFSEM=not+\nSFX b Y 1\n"
              "SFX b 0 s .\n");
}

}  // namespace
