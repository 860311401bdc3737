// The generated Norwegian, Swedish, Danish, Portuguese, Spanish, Italian, French, Finnish and Russian lists:
// the stems of a length that overflows keep the spread of the fixed hash, whatever the build machine's
// std::hash, the lists hold the forms their ending rules cannot undo that a listed look-alike replaced, and
// none of the spellings their dictionaries forbid; the Danish, Norwegian and Dutch root lists hold their
// lists' words.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "list_words.h"

namespace {

using ocrlangdata::testing::generatedListWords;

TEST(NorwegianList, KeepsTheStemsTheFixedHashPicks) {
    // Stems of eleven letters, a length whose stems overflow the list: the fixed hash keeps the first four
    // and leaves out the last four; a list spread by this machine's std::hash did the opposite.
    const std::set<std::string> words = generatedListWords("dict_no.dat");
    ASSERT_GT(words.size(), 100000u) << "no generated dict_no.dat";
    for (const char* kept : {"abortkurene", "advokathold", "agentgruppe", "akselerator"})
        EXPECT_TRUE(words.count(kept)) << kept;
    for (const char* left : {"abortrisiko", "abrahamssen", "administrer", "aftendebatt"})
        EXPECT_FALSE(words.count(left)) << left;
}

TEST(NorwegianList, HoldsTheFormsTheEndingRulesCannotUndo) {
    // The stems alone read kolonner as kolonnet, koding as lending and når as nåt (code page 1252: høyden,
    // når).
    const std::set<std::string> words = generatedListWords("dict_no.dat");
    ASSERT_GT(words.size(), 100000u) << "no generated dict_no.dat";
    for (const char* f : {"kolonner", "koding", "stammer", "lasting", "h\xF8yden", "n\xE5r"})
        EXPECT_TRUE(words.count(f)) << f;
    for (const char* s : {"kolonne", "kode", "stamme"})
        EXPECT_TRUE(words.count(s)) << s;
}

TEST(NorwegianList, HoldsTheRankedFormsAndThePassivesButNoGenitives) {
    // Spread evenly, the forms left these out: generelt, sporing and etterfølgende were read generen, sparing
    // and efterfølgende, and without eksponering Eksponeringsprogrammet was cut into pieces (code page 1252:
    // etterfølgende, oppføring).
    const std::set<std::string> words = generatedListWords("dict_no.dat");
    ASSERT_GT(words.size(), 100000u) << "no generated dict_no.dat";
    for (const char* f : {"generelt", "sporing", "etterf\xF8lgende", "oppf\xF8ring", "eksponering",
                          "sortering", "aktivering", "autentisering"})
        EXPECT_TRUE(words.count(f)) << f;
    // The genitives of the dictionary's words stay out, their words stay; the passives stay.
    for (const char* g : {"mappens", "bils", "ords"})
        EXPECT_FALSE(words.count(g)) << g;
    for (const char* w : {"mappen", "bil", "ord", "sendes", "angis", "brukes", "lagres"})
        EXPECT_TRUE(words.count(w)) << w;
}

TEST(SwedishList, HoldsTheFormsTheEndingRulesCannotUndoButNoGenitives) {
    const std::set<std::string> words = generatedListWords("dict_swe.dat");
    ASSERT_GT(words.size(), 100000u) << "no generated dict_swe.dat";
    // Code page 1252: oväntat, okänt, nås.
    for (const char* f :
         {"slutet", "tomma", "ov\xE4ntat", "kortet", "ok\xE4nt", "bara", "ogiltiga", "n\xE5s"})
        EXPECT_TRUE(words.count(f)) << f;
    // The genitives of listed stems are left out (they cut markeringsrutan into märke rings rutan); the
    // stems stay.
    for (const char* g : {"rings", "str\xF6ms", "transaktions", "isolations"})
        EXPECT_FALSE(words.count(g)) << g;
    for (const char* s : {"ring", "str\xF6m", "transaktion"})
        EXPECT_TRUE(words.count(s)) << s;
}

TEST(SwedishList, HoldsTheFormsRankedAboveTheRareOnes) {
    // Spread evenly over the dictionary's order, the forms filled every length and left these out: flaggor
    // was read haggor, noggrant flaggrant.
    const std::set<std::string> words = generatedListWords("dict_swe.dat");
    ASSERT_GT(words.size(), 100000u) << "no generated dict_swe.dat";
    for (const char* f : {"flaggor", "noggrant", "certifikatet"})
        EXPECT_TRUE(words.count(f)) << f;
}

TEST(SwedishList, HoldsThePassivesButNotTheGenitivesOfItsForms) {
    const std::set<std::string> words = generatedListWords("dict_swe.dat");
    ASSERT_GT(words.size(), 100000u) << "no generated dict_swe.dat";
    // The passives in -as share the genitive's s and were left out with the genitives of their stems
    // (skrivas was read skrives, ändras än dras); the present passives in -s stay (code page 1252: ändras,
    // tillåts, krävs).
    for (const char* p :
         {"visas", "sparas", "skrivas", "\xE4ndras", "kopieras", "till\xE5ts", "kr\xE4vs", "finns"})
        EXPECT_TRUE(words.count(p)) << p;
    // The genitives of the entries' own definite and plural forms are left out, and their room goes to
    // common forms that the ranking had left out (användarna).
    for (const char* g : {"filens", "husets", "filers"})
        EXPECT_FALSE(words.count(g)) << g;
    EXPECT_TRUE(words.count("anv\xE4ndarna"));
}

TEST(WesternLists, LeaveOutTheSpellingsTheirDictionariesForbid) {
    // Listed, flaggrant took the place of a misread noggrant. Code page 1252: atomsphäre, atmosphäre.
    struct Case {
        const char* file;
        std::set<std::string> forbidden, kept;
    };
    const Case cases[] = {
        {"dict_swe.dat", {"flaggrant", "afghanstan"}, {"flagrant"}},
        {"dict_ger.dat", {"arbeitsgeber", "atomsph\xE4re", "augenlied"}, {"arbeitgeber", "atmosph\xE4re"}},
        {"dict_dut.dat", {"aansprekelijk", "aarderijkskunde"}, {"aansprakelijk", "aardrijkskunde"}},
        {"dict_dk.dat", {"aksion"}, {"aktion"}},
    };
    for (const Case& c : cases) {
        const std::set<std::string> words = generatedListWords(c.file);
        ASSERT_GT(words.size(), 100000u) << "no generated " << c.file;
        for (const std::string& f : c.forbidden)
            EXPECT_FALSE(words.count(f)) << c.file << ": " << f;
        for (const std::string& k : c.kept)
            EXPECT_TRUE(words.count(k)) << c.file << ": " << k;
    }
}

TEST(DanishList, HoldsTheFormsOfStemsInETheEndingRulesCannotUndo) {
    // The stems alone read pakker as paicker and områder as områdee (code page 1252: områder, påvirker).
    const std::set<std::string> words = generatedListWords("dict_dk.dat");
    ASSERT_GT(words.size(), 100000u) << "no generated dict_dk.dat";
    for (const char* f : {"pakker",
                          "omr\xE5"
                          "der",
                          "p\xE5virker", "lagrer", "ressourcer", "logget"})
        EXPECT_TRUE(words.count(f)) << f;
    // The passives and the past in -ede (code page 1252: håndteres, understøttes).
    for (const char* f :
         {"bruges", "vises", "fjernes", "h\xE5ndteres", "underst\xF8ttes", "aktiverede", "forventede"})
        EXPECT_TRUE(words.count(f)) << f;
    for (const char* s : {"pakke",
                          "omr\xE5"
                          "de"})
        EXPECT_TRUE(words.count(s)) << s;
}

TEST(DanishList, HoldsTheRankedFormsItsRulesCannotReadButNoGenitives) {
    // A list of stems and their forms in -e left these unlisted: ugyldigt, registrer, verificer were read
    // as listed look-alikes or left misread (code page 1252: nødvendigt, primært).
    const std::set<std::string> words = generatedListWords("dict_dk.dat");
    ASSERT_GT(words.size(), 100000u) << "no generated dict_dk.dat";
    for (const char* f : {"ugyldigt", "muligt",
                          "n\xF8"
                          "dvendigt",
                          "prim\xE6rt", "registrer", "verificer", "komprimer", "programmer", "nyere"})
        EXPECT_TRUE(words.count(f)) << f;
    // The genitives of the dictionary's words stay out (listed, rifts cut overskriftsbjælke into oversk rifts
    // bjælke); their words stay.
    for (const char* g : {"rifts", "rings", "filens", "brugerens", "mediets"})
        EXPECT_FALSE(words.count(g)) << g;
    for (const char* w : {"rift", "ring", "filen", "brugeren"})
        EXPECT_TRUE(words.count(w)) << w;
}

TEST(DutchList, HoldsTheStressedWordsWithoutTheirStressMarks) {
    // hunspell-nl spells these with stress marks only (dóórgaan, éénmalige), and doorgaan was read
    // dóórgaan; both spellings are listed (code page 1252: dóórgaan).
    const std::set<std::string> words = generatedListWords("dict_dut.dat");
    ASSERT_GT(words.size(), 100000u) << "no generated dict_dut.dat";
    for (const char* w : {"doorgaan", "eenmalige", "eenheden", "d\xF3\xF3rgaan"})
        EXPECT_TRUE(words.count(w)) << w;
}

TEST(NordicAndDutchRootLists, HoldEveryListedWordOfRootLength) {
    // The Danish, Norwegian and Dutch root lists are their word lists' words of 4 to 25 letters, lower case:
    // the compound reader then keeps filstatusinformation and tidsavbrudd whole (code page 1252: bjælke).
    struct Case {
        const char* list;
        const char* roots;
        std::vector<const char*> named;
    } cases[] = {
        {"dict_dk.dat", "rootword_dk.dat", {"information", "status", "bj\xE6lke", "pakke"}},
        {"dict_no.dat", "rootword_no.dat", {"avbrudd", "data", "feil"}},
        {"dict_dut.dat", "rootword_dut.dat", {"instelling", "kast"}},
    };
    for (const Case& c : cases) {
        const std::set<std::string> words = generatedListWords(c.list);
        const std::set<std::string> roots = generatedListWords(c.roots);
        ASSERT_GT(roots.size(), 100000u) << "no generated " << c.roots;
        std::set<std::string> expected;
        for (std::string w : words) {
            if (w.size() < 4 || w.size() > 25) continue;
            for (char& ch : w)
                if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch + 32);
            expected.insert(w);
        }
        EXPECT_EQ(roots.size(), expected.size()) << c.roots;
        EXPECT_TRUE(roots == expected) << c.roots;
        for (const char* r : c.named)
            EXPECT_TRUE(roots.count(r)) << c.roots << " " << r;
    }
}

TEST(PortugueseList, HoldsSuffixedFormsButNoPrefixedOnes) {
    // The stems alone left hcheiros, conhrmação and devera unrepaired (code page 1252: confirmação, deverá,
    // tabulações; tetraaéreizar and biaéreizar are hunspell-pt's prefixes on a verb, no words).
    const std::set<std::string> words = generatedListWords("dict_pt.dat");
    ASSERT_GT(words.size(), 100000u) << "no generated dict_pt.dat";
    for (const char* f : {"ficheiros", "confirma\xE7\xE3o", "dever\xE1",
                          "tabula\xE7\xF5"
                          "es",
                          "relativamente", "envia"})
        EXPECT_TRUE(words.count(f)) << f;
    // The plurals and the nouns made from verbs that the even spread of all forms left out (code page 1252:
    // permissões, documentação).
    for (const char* f : {"processos", "ferramentas", "servidor", "utilizador",
                          "permiss\xF5"
                          "es",
                          "documenta\xE7\xE3o", "definida"})
        EXPECT_TRUE(words.count(f)) << f;
    for (const char* p : {"tetraa\xE9reizar", "bia\xE9reizar"})
        EXPECT_FALSE(words.count(p)) << p;
    EXPECT_TRUE(words.count("ficheiro"));
}

TEST(PortugueseList, HoldsTheNegatedAdjectives) {
    // hunspell-pt has inválido, incorreto and irregular only as in- forms of válido, correto and regular;
    // unlisted, inválido was read as the verb form invalido (code page 1252: inválido, inválida).
    const std::set<std::string> words = generatedListWords("dict_pt.dat");
    ASSERT_GT(words.size(), 100000u) << "no generated dict_pt.dat";
    for (const char* f : {"inv\xE1lido", "inv\xE1lida", "incorreto", "irregular"})
        EXPECT_TRUE(words.count(f)) << f;
    EXPECT_FALSE(words.count("desacelerar"));  // des- stays out
}

TEST(SpanishList, HoldsTheFormsTheEndingRulesCannotUndo) {
    const std::set<std::string> words = generatedListWords("dict_sp.dat");
    ASSERT_GT(words.size(), 100000u) << "no generated dict_sp.dat";
    // Code page 1252: falló, agotó, inválido, subtítulo, debía; plurals of relación, común, revisión.
    const char* const forms[] = {"fall\xF3",
                                 "agot\xF3",
                                 "inv\xE1lido",
                                 "subt\xEDtulo",
                                 "deb\xED"
                                 "a",
                                 "relaciones",
                                 "comunes",
                                 "revisiones",
                                 "activado",
                                 "encontr\xF3"};
    for (const char* f : forms)
        EXPECT_TRUE(words.count(f)) << f;
    // Their stems stay listed.
    for (const char* s : {"fallar", "relaci\xF3n", "v\xE1lido", "t\xEDtulo"})
        EXPECT_TRUE(words.count(s)) << s;
}

TEST(ItalianList, HoldsThePluralsAndParticiplesTheEndingRulesCannotUndo) {
    const std::set<std::string> words = generatedListWords("dict_it.dat");
    ASSERT_GT(words.size(), 100000u) << "no generated dict_it.dat";
    for (const char* f : {"fisici", "conflitti", "definiti", "modificata", "modificati"})
        EXPECT_TRUE(words.count(f)) << f;
    for (const char* s : {"fisico", "conflitto", "modificare", "definire"})
        EXPECT_TRUE(words.count(s)) << s;
}

TEST(ItalianList, HoldsTheWordsElidedBeforeAnApostrophe) {
    // Unlisted, the dell of dell'utente was read ciell.
    const std::set<std::string> words = generatedListWords("dict_it.dat");
    ASSERT_GT(words.size(), 100000u) << "no generated dict_it.dat";
    for (const char* w : {"dell", "nell", "sull", "dall", "all", "quell", "quest"})
        EXPECT_TRUE(words.count(w)) << w;
}

TEST(FrenchList, HoldsTheParticiplesAndFemininesItsRulesCannotUndo) {
    const std::set<std::string> words = generatedListWords("dict_fr.dat");
    ASSERT_GT(words.size(), 50000u) << "no generated dict_fr.dat";
    // Code page 1252: modifié, défini, spécifié, affiché, entière; hivé (from the noun hiver) is no French
    // word.
    for (const char* f : {"modifi\xE9",
                          "d\xE9"
                          "fini",
                          "sp\xE9"
                          "cifi\xE9",
                          "affich\xE9", "affichant", "nouvelle", "enti\xE8re", "locaux"})
        EXPECT_TRUE(words.count(f)) << f;
    EXPECT_FALSE(words.count("hiv\xE9"));
    // The irregular verbs' forms, which no ending rule leads back to (code page 1252: était).
    for (const char* f : {"ont", "peut", "doivent", "\xE9tait", "faut", "veuillez"})
        EXPECT_TRUE(words.count(f)) << f;
    for (const char* s : {"modifier",
                          "d\xE9"
                          "finir",
                          "hiver"})
        EXPECT_TRUE(words.count(s)) << s;
}

TEST(FinnishList, HoldsTheFormsOfOlla) {
    // FreeDict's headwords hold olla but none of its forms, which the ending rules cannot reach: on, the
    // commonest Finnish word, was read as the listed ori.
    const std::set<std::string> words = generatedListWords("dict_fi.dat");
    ASSERT_GT(words.size(), 10000u) << "no generated dict_fi.dat";
    for (const char* f : {"on", "ovat", "olen", "olivat", "ollut", "olisi", "olla", "ori"})
        EXPECT_TRUE(words.count(f)) << f;
}

TEST(RussianList, HoldsTheFormsItsTextUses) {
    // Taken in the dictionary's order, the forms of the alphabet's first stems filled the lengths from 6
    // letters on and these stayed unlisted; the forms dasher-data's Russian text uses go first.
    if (!std::ifstream("/usr/share/dasher/training_russian_RU.txt"))
        GTEST_SKIP() << "dasher-data is not installed";
    const std::set<std::string> words = generatedListWords("dict_ru.dat");
    ASSERT_GT(words.size(), 100000u) << "no generated dict_ru.dat";
    // Code page 1251: большого, программы, выбранных, перемещением, реализовано, должен, изменить.
    for (const char* f :
         {"\xE1\xEE\xEB\xFC\xF8\xEE\xE3\xEE", "\xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xFB",
          "\xE2\xFB\xE1\xF0\xE0\xED\xED\xFB\xF5", "\xEF\xE5\xF0\xE5\xEC\xE5\xF9\xE5\xED\xE8\xE5\xEC",
          "\xF0\xE5\xE0\xEB\xE8\xE7\xEE\xE2\xE0\xED\xEE", "\xE4\xEE\xEB\xE6\xE5\xED",
          "\xE8\xE7\xEC\xE5\xED\xE8\xF2\xFC"})
        EXPECT_TRUE(words.count(f)) << f;
}

}  // namespace
