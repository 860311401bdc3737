// The inflection rules of the ten languages: the forms each set looks up, in order, for words whose forms
// the list does not hold, and what each finds when the form it derives is listed.
#include "we_list_fixture.h"

namespace alphaline::we {
namespace {

using Forms = std::vector<std::string>;

// With no derived form listed, the whole sequence shows: the word itself first, then every candidate.
TEST_F(WesternLists, RulesLookUpTheirFormsInOrder) {
    struct Case {
        std::uint16_t s;
        const char* word;
        Forms forms;
    } cases[] = {
        {3, "machte", {"machte", "machtn", "machten", "machn", "machen"}},
        {3, "kleinem", {"kleinem", "kleine"}},
        {6, "meses", {"meses", "mese", "mes", "meser", "mesir"}},
        {7, "flickor", {"flickor", "flicka", "flicko", "flicko"}},
        {9, "kastet", {"kastet", "kast", "kastee", "kaste"}},
        {10, "bilerne", {"bilerne", "bilern", "bil"}},
        {10, "bil", {"bil"}},
        {4, "gewerkt", {"gewerkt", "gewerken", "werken"}},
        {4, "ziet", {"ziet", "zi\xC3\xABn"}},
        {4, "praatten", {"praatten", "praten"}},
        {8, "falo", {"falo", "falar", "faler", "falir"}},
        {8, "falas", {"falas", "falares", "faleres", "falires"}},
        {11, "talossa", {"talossa", "taloss", "taloss"}},
        {11, "autoni", {"autoni", "auto", "auto", "auto"}},
        {11, "kyl\xC3\xA4ss\xC3\xA4", {"kyl\xC3\xA4ss\xC3\xA4", "kyl\xC3\xA4ss", "kyl\xC3\xA4ss"}},
        {2,
         "parlait",
         {"parlait", "parler", "parl", "parlare", "parla", "parlre", "parl", "parlair", "parlaons",
          "parlaent", "parla", "parlir", "parlons", "parlent", "parl"}},
        {5,
         "parlavano",
         {"parlavano", "parlavanare", "parlavare", "parlavanere", "parlavere", "parlavanire", "parlavire"}},
        {5,
         "cantiamo",
         {"cantiamo", "cantiamare", "cantare", "cantiamere", "cantere", "cantiamire", "cantire"}},
        // Capitals stay in a stem taken from the word as written, but not in the Dutch one.
        {3, "Machte", {"Machte", "Machtn", "Machten", "Machn", "Machen"}},
        {4, "Gewerkt", {"Gewerkt", "gewerken", "werken"}},
        // A sub-language outside 2..11 gets no rules, and a language's rules act for it alone.
        {12, "machte", {"machte"}},
        {1, "machte", {"machte"}},
    };
    use(2, {"zz"});
    for (const Case& c : cases) {
        int accepted = -1;
        // The rule sets read only the list given; the sub-language argument chooses the set.
        EXPECT_EQ(traceOf(c.s, c.word, &accepted), cp1252(c.forms)) << c.s << " " << c.word;
        EXPECT_EQ(accepted, 0) << c.word;
    }
}

TEST_F(WesternLists, FrenchElisionLooksUpTheWordAfterTheApostrophe) {
    use(2, {"homme"});
    int accepted = 0;
    const Forms forms = traceOf(2, "l'homme", &accepted);
    EXPECT_EQ(accepted, 1);
    ASSERT_FALSE(forms.empty());
    EXPECT_EQ(forms.back(), "homme");
    EXPECT_EQ(CheckWesternWord(lists_, 2, "d'homme"), 1);
    EXPECT_EQ(CheckWesternWord(lists_, 2, "x'homme"), 0);
    EXPECT_EQ(CheckWesternWord(lists_, 3, "l'homme"), 0);  // the elision is French only
}

// Each set derives its listed form and stops there.
TEST_F(WesternLists, RulesAcceptAWordWhoseDerivedFormIsListed) {
    struct Case {
        std::uint16_t s;
        Forms listed;
        const char* word;
        const char* found;  // the last form looked up
    } cases[] = {
        {2, {"parler"}, "parlait", "parler"},
        {2, {"finir"}, "finissons", "finir"},
        {3, {"machen"}, "machte", "machen"},
        {3, {"kleine"}, "kleinem", "kleine"},
        {4, {"maken"}, "maakt", "maken"},
        {4, {"leeven"}, "leefde", "leeven"},
        {5, {"cantare"}, "cantiamo", "cantare"},
        {5, {"credere"}, "credevano", "credere"},
        {6, {"casa"}, "casas", "casa"},
        {6, {"hablar"}, "hablamos", "hablar"},
        {6, {"vivir"}, "viv\xC3\xADs", "vivir"},
        {7, {"flicka"}, "flickor", "flicka"},
        {7, {"bil"}, "bilar", "bil"},
        {8, {"falar"}, "falando", "falar"},
        {8, {"comermos"}, "com\xC3\xAAssemos", "comermos"},
        {9, {"kaste"}, "kastet", "kaste"},
        {10, {"bil"}, "bilerne", "bil"},
        {11, {"auto"}, "autoni", "auto"},
        {11, {"talo"}, "talokin", "talo"},
    };
    for (const Case& c : cases) {
        use(c.s, cp1252(c.listed));
        int accepted = 0;
        const Forms forms = traceOf(c.s, c.word, &accepted);
        EXPECT_EQ(accepted, 1) << c.word;
        ASSERT_FALSE(forms.empty());
        EXPECT_EQ(forms.back(), cp1252(c.found)) << c.word;
    }
}

// A Spanish plural in -es drops the acute accent its singular has before the -n or -s (versión: versiones),
// so the form that keeps it is no plural of the listed singular; an i or u in hiatus keeps its accent.
TEST_F(WesternLists, SpanishPluralKeepingItsSingularsAccentIsRefused) {
    struct Case {
        const char* singular;
        const char* word;
        int accepted;
    } cases[] = {
        {"versi\xC3\xB3n", "versi\xC3\xB3nes", 0},  // versiónes
        {"jard\xC3\xADn", "jard\xC3\xADnes", 0},    // jardínes
        {"ingl\xC3\xA9s", "ingl\xC3\xA9ses", 0},    // ingléses
        {"VERSI\xC3\x93N", "VERSI\xC3\x93NES", 0},  // capitals fold
        {"versi\xC3\xB3n", "versiones", 0},         // the plural's own spelling is no form of versión
        {"pa\xC3\xADs", "pa\xC3\xADses", 1},        // países: hiatus
        {"ba\xC3\xBAl", "ba\xC3\xBAles", 1},        // baúles
        {"mes", "meses", 1},
        {"versiones", "versiones", 1},
    };
    for (const Case& c : cases) {
        use(6, {c.singular});
        int accepted = -1;
        traceOf(6, c.word, &accepted);
        EXPECT_EQ(accepted, c.accepted) << c.word;
    }
}

// The Dutch stem step, one shape of stem a case.
TEST_F(WesternLists, DutchStemStepReshapesTheStem) {
    struct Case {
        const char* word;
        const char* infinitive;
    } cases[] = {
        {"ziet", "zi\xC3\xABn"}, {"gaat", "gaaen"},    {"zakkte", "zaken"},
        {"leeft", "leeven"},     {"kust", "kuzen"},    {"maakt", "maken"},
        {"loopt", "lopen"},      {"vroegt", "vrogen"}, {"werkt", "werken"},
    };
    use(4, {"zz"});
    for (const Case& c : cases) {
        int accepted = 0;
        const Forms forms = traceOf(4, c.word, &accepted);
        ASSERT_GE(forms.size(), 2u) << c.word;
        EXPECT_EQ(forms[1], cp1252(c.infinitive)) << c.word;
    }
}

// A word of 31 to 40 characters is never listed itself but is accepted through a derived form of at most
// 30; beyond 40 no rule is tried.
TEST_F(WesternLists, WordsBeyondTheListLengthAreAcceptedThroughTheirRules) {
    const std::string stem = std::string(29, 'q') + "e";
    use(3, {stem});
    const std::string inflected = stem + "n";
    EXPECT_EQ(LookupLexiconWord(lists_, inflected.c_str()), -2);
    EXPECT_EQ(CheckWesternWord(lists_, 3, inflected.c_str()), 1);
    const std::string forty = std::string(38, 'q') + "en", fortyOne = std::string(39, 'q') + "en";
    int accepted = 1;
    EXPECT_GT(traceOf(3, forty, &accepted).size(), 1u);
    EXPECT_EQ(traceOf(3, fortyOne, &accepted), Forms{fortyOne});
    EXPECT_EQ(accepted, 0);
    EXPECT_EQ(GermanInflectionRules(lists_, 3, "e"), -1);
}

}  // namespace
}  // namespace alphaline::we
