// The generated German list holds the common inflected forms that the German ending rules cannot reduce
// to a listed stem: without them the suggestion pass rewrote such words into rare listed ones (kann read
// karin, keine read kelTte). The generated German root list holds the nouns that end compounds.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "list_words.h"

namespace {

using ocrlangdata::testing::listWords;

TEST(GermanList, HoldsTheFormsTheEndingRulesCannotUndo) {
    std::ifstream in(std::string(OCR_GENERATED_DATA) + "/dict_ger.dat", std::ios::binary);
    ASSERT_TRUE(in) << "no generated dict_ger.dat";
    const std::string list{std::istreambuf_iterator<char>(in), {}};
    ASSERT_GT(list.size(), 128u);
    const std::set<std::string> words = listWords(list);
    // Forms misread on every face when they were missing, with their stems, which stay listed.
    const char* const forms[] = {"keine", "kann", "elemente", "programme", "minimale",
                                 "einer", "kein", "element",  "programm",  "minimal"};
    for (const char* f : forms)
        EXPECT_TRUE(words.count(f)) << f;
}

TEST(GermanRootList, HoldsTheNounsTheAffixRulesMake) {
    // hunspell-de makes these by affix rules and flags none as a compound's end: without them the compound
    // reader could not read Revisionsliste, and the run-together pass cut it into "Revis ions liste".
    const std::set<std::string> roots = ocrlangdata::testing::generatedListWords("rootword_ger.dat");
    ASSERT_GT(roots.size(), 20000u) << "no generated rootword_ger.dat";
    for (const char* r : {"liste", "verwendung", "einstellung", "haus"})
        EXPECT_TRUE(roots.count(r)) << r;
}

}  // namespace
