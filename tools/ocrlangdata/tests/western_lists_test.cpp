// The generated Norwegian and Spanish lists: the stems of a length that overflows keep the spread of the
// fixed hash, whatever the build machine's std::hash, and the Spanish list holds the forms its ending
// rules cannot undo that a listed look-alike replaced.
#include <gtest/gtest.h>

#include <set>
#include <string>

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

}  // namespace
