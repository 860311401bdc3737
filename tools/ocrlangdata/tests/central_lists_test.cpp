// The Central European lists: words in code page 1250, and what a length keeps when it overflows.
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "central_lists.h"

namespace ocrlangdata {
namespace {

class CentralLists : public ::testing::Test {
  protected:
    void SetUp() override { std::setlocale(LC_ALL, "C.UTF-8"); }
};

// The i-th four-letter word of "aaaa", "aaab", ...; capitalised when asked.
std::u32string nth(int i, bool capital = false) {
    std::u32string w(4, U'a');
    for (int k = 3; k >= 0; --k, i /= 26)
        w[k] = static_cast<char32_t>(U'a' + i % 26);
    if (capital) w[0] = static_cast<char32_t>(w[0] - 32);
    return w;
}

TEST_F(CentralLists, WordsInCodePage1250) {
    struct Case {
        const char32_t* word;
        const char* bytes;  // null: the word is dropped
    } cases[] = {
        {U"Kraków", "krak\xF3w"},
        {U"\u0219\u021B\u0218\u021A", "\xBA\xFE\xBA\xFE"},  // comma below written with the cedilla
        {U"\u015F\u0163", "\xBA\xFE"},
        {U"\u0164a",
         "\x9D"
         "a"},  // Ť is lowered here, though the lookup's fold leaves it
        {U"\u0150\u0171", "\xF5\xFB"},
        {U"a-b", nullptr},
        {U"x2", nullptr},
        {U"\u00F1o", nullptr},  // ñ has no byte in the page
        {U"\u65E5\u672C", nullptr},
        {U"", nullptr},
    };
    for (const Case& c : cases) {
        auto b = toCentralBytes(c.word);
        if (c.bytes) {
            ASSERT_TRUE(b.has_value());
            EXPECT_EQ(*b, c.bytes);
        } else {
            EXPECT_FALSE(b.has_value());
        }
    }
}

TEST_F(CentralLists, AFullLengthLosesItsCapitalisedStemsFirst) {
    std::vector<std::u32string> stems;
    for (int i = 0; i < 32000; ++i)
        stems.push_back(nth(i));
    for (int i = 32000; i < 33000; ++i)
        stems.push_back(nth(i, true));
    stems.push_back(nth(5, true));  // also listed in lower case: not a capitalised word
    CentralWords words;
    words.addStems(stems);
    EXPECT_EQ(words.byLength()[4].size(), 32000u);
    EXPECT_EQ(words.report().capitalised, 1000u);
    EXPECT_EQ(words.report().sampled, 0u);
    // The length has room for 768 forms more.
    for (int i = 40000; i < 41000; ++i)
        words.addForm(nth(i));
    EXPECT_EQ(words.byLength()[4].size(), 32768u);
    EXPECT_EQ(words.report().forms, 768u);
    EXPECT_EQ(words.report().formsWithoutRoom, 232u);
}

TEST_F(CentralLists, ALengthStillOverKeepsAnEvenSample) {
    std::vector<std::u32string> stems;
    for (int i = 0; i < 65536; ++i)
        stems.push_back(nth(i));
    stems.push_back(U"ab");
    CentralWords words;
    words.addStems(stems);
    const auto& four = words.byLength()[4];
    ASSERT_EQ(four.size(), 32768u);
    EXPECT_EQ(words.report().sampled, 32768u);
    // Every second word of the sorted stems: the alphabet's start and end both stay.
    EXPECT_EQ(four.front(), "aaaa");
    EXPECT_EQ(four.back(), *toCentralBytes(nth(65534)));
    EXPECT_EQ(words.byLength()[2].size(), 1u);
}

// Forms offered with their stems take the room left by rank, not in the order offered: "ul", which three
// stems take, on the stems of the tim- family, before abac's forms, which come first in dictionary order;
// the capitalised stem waits for the room the forms leave.
TEST_F(CentralLists, OfferedFormsTakeTheRoomByEndingAndFamily) {
    std::vector<std::u32string> stems = {U"abac", U"timp", U"timo", U"timu", U"Abacus"};
    for (int i = 0; i < 32766; ++i)
        stems.push_back(U"zz" + nth(i));  // six letters: the length has room for two forms
    CentralWords words(true);
    words.addStems(stems);
    words.offerForm(U"abac", U"abacxy");
    words.offerForm(U"abac", U"abacul");
    words.offerForm(U"timp", U"timpul");
    words.offerForm(U"timo", U"timoul");
    words.offerForm(U"timu", U"zzaaaa");  // already a stem: not offered again
    words.keepOfferedForms();
    const auto& six = words.byLength()[6];
    ASSERT_EQ(six.size(), 32768u);
    const std::vector<std::string> kept(six.end() - 2, six.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"timpul", "timoul"}));
    EXPECT_EQ(words.report().forms, 2u);
    EXPECT_EQ(words.report().formsWithoutRoom, 2u);
    EXPECT_EQ(words.report().capitalised, 1u);
}

// A form that holds a ligature's letters takes the room before any other, whatever its rank: fisele, whose
// ending and family are met once, before timpul and timoul, whose ending two stems of a family of three
// take.
TEST_F(CentralLists, OfferedFormsWithALigatureComeFirst) {
    std::vector<std::u32string> stems = {U"timp", U"timo", U"timu", U"fise"};
    for (int i = 0; i < 32767; ++i)
        stems.push_back(U"zz" + nth(i));  // six letters: the length has room for one form
    CentralWords words(true);
    words.addStems(stems);
    words.offerForm(U"timp", U"timpul");
    words.offerForm(U"timo", U"timoul");
    words.offerForm(U"fise", U"fisele");
    words.keepOfferedForms();
    const auto& six = words.byLength()[6];
    ASSERT_EQ(six.size(), 32768u);
    EXPECT_EQ(six.back(), "fisele");
    EXPECT_EQ(words.report().forms, 1u);
    EXPECT_EQ(words.report().formsWithoutRoom, 2u);
}

// Without `ligaturesFirst` such a form is ranked as any other: timpul takes the one place. A form offered
// `ahead` (a Hungarian plural) takes it before either, whatever its rank.
TEST_F(CentralLists, OfferedFormsWithALigatureRankAsOthersWhenAsked) {
    std::vector<std::u32string> stems = {U"timp", U"timo", U"timu", U"fise", U"adat"};
    for (int i = 0; i < 32767; ++i)
        stems.push_back(U"zz" + nth(i));
    for (bool plural : {false, true}) {
        CentralWords words(true, false);
        words.addStems(stems);
        words.offerForm(U"timp", U"timpul");
        words.offerForm(U"timo", U"timoul");
        words.offerForm(U"fise", U"fisele");
        if (plural) words.offerForm(U"adat", U"adatok", true);
        words.keepOfferedForms();
        const auto& six = words.byLength()[6];
        ASSERT_EQ(six.size(), 32768u);
        EXPECT_EQ(six.back(), plural ? "adatok" : "timpul");
        EXPECT_EQ(words.report().forms, 1u);
    }
}

// Counted across prefixes, a family is the entries that hold the stem's letters but the last two, at their
// start or after a prefix: kost's (okost, nekost) outranks rada's, whose first three letters begin three
// other entries. Length six has room for one form; both forms' endings are met twice.
TEST_F(CentralLists, FamiliesAcrossPrefixesHoldThePrefixedEntries) {
    std::vector<std::u32string> stems = {U"rada", U"radb", U"radc", U"radd", U"kost", U"okost", U"nekost"};
    for (int i = 0; i < 32766; ++i)
        stems.push_back(U"zz" + nth(i));
    for (bool across : {false, true}) {
        CentralWords words(true, true, across);
        words.addStems(stems);
        words.offerForm(U"rada", U"radaxy");
        words.offerForm(U"kost", U"kostxy");
        words.keepOfferedForms();
        const auto& six = words.byLength()[6];
        ASSERT_EQ(six.size(), 32768u);
        EXPECT_EQ(six.back(), across ? "kostxy" : "radaxy");
        EXPECT_EQ(words.report().formsWithoutRoom, 1u);
    }
}

// Counted across prefixes, a form that holds its stem's letters after a prefix counts its ending with that
// prefix: nedavno, nestaro and nemalo share ne and y -> o, and nedavno outranks mestoab, whose ending two
// forms share. Otherwise each prefixed form's ending is its whole spelling, met once.
TEST_F(CentralLists, PrefixedFormsShareTheirEndingAcrossPrefixes) {
    std::vector<std::u32string> stems = {U"davny", U"stary", U"maly", U"mesto", U"pesto"};
    for (int i = 0; i < 32767; ++i)
        stems.push_back(U"zzz" + nth(i));  // seven letters: the length has room for one form
    for (bool across : {false, true}) {
        CentralWords words(true, true, across);
        words.addStems(stems);
        words.offerForm(U"mesto", U"mestoab");
        words.offerForm(U"pesto", U"pestoab");
        words.offerForm(U"davny", U"nedavno");
        words.offerForm(U"stary", U"nestaro");
        words.offerForm(U"maly", U"nemalo");
        words.keepOfferedForms();
        const auto& seven = words.byLength()[7];
        ASSERT_EQ(seven.size(), 32768u);
        EXPECT_EQ(seven.back(), across ? "nedavno" : "mestoab") << across;
        EXPECT_EQ(words.byLength()[6].back(), "nemalo");
    }
}

// Only Hungarian takes its forms of one suffix, and of them those whose rule names a single affix.
TEST_F(CentralLists, AFormOfOneSuffixNamesOneAffix) {
    struct Case {
        const char* morphology;
        bool one, first;
    } cases[] = {
        {"is:PLUR is:NOM", true, true},  // adatok
        {"is:ACC", true, false},
        {"is:PAST_INDIC_INDEF_SG_3", true, true},                  // okozott
        {"is:PAST_INDIC_INDEF_PL_3", true, false},                 // adatot
        {"ds:\xC3\x81s_PROCESS/RESULT_noun ts:NOM", true, false},  // alkalmazás
        {"is:POSS_SG_3 is:DAT", false, false},                     // adatának
        {"is:PLUR is:POSS_SG_3 is:NOM", false, false},             // adatai
        {"is:PLUR is:ACC", false, false},                          // adatokat
        {"ds:z_ACTION_vrb ds:\xC3\x81s_PROCESS/RESULT_noun ts:NOM", false, false},
        {"is:NOM", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(describesOneAffix(c.morphology), c.one) << c.morphology;
        EXPECT_EQ(describesFormFirst(c.morphology), c.first) << c.morphology;
    }
    EXPECT_TRUE(takesOneSuffixForms(U"adat"));
    EXPECT_TRUE(takesOneSuffixForms(U"f\u00E1jl"));
    EXPECT_FALSE(takesOneSuffixForms(U"sor"));       // three letters: no case form
    EXPECT_TRUE(takesOneSuffixForms(U"sor", true));  // but its plural sorok
    EXPECT_FALSE(takesOneSuffixForms(U"ti", true));  // two letters, as fi: nothing
    EXPECT_TRUE(centralOneSuffix("dict_hu.dat"));
    EXPECT_FALSE(centralOneSuffix("dict_po.dat"));
    EXPECT_FALSE(centralOneSuffix("dict_eeu.dat"));
}

// Only Slovak ranks its first cases first; its dictionary names the case in each suffix rule.
TEST_F(CentralLists, AFirstCaseIsTheNominativeAccusativeOrGenitive) {
    struct Case {
        const char* morphology;
        bool first;
    } cases[] = {
        {"is:accusative", true},               // hodnotu, verziu
        {"is:genitive", true},                 // hodnoty
        {"is:nominative is:plural", true},     // hodnoty
        {"is:genitive is:plural", true},       // hodnôt
        {"is:dative", false},                  // hodnote
        {"is:instrumental is:plural", false},  // hodnotami
        {"is:past is:feminine", false},
        {"is:nominativex", false},
        {"tp:negation", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(describesCaseFirst(c.morphology), c.first) << c.morphology;
    EXPECT_TRUE(centralCasesFirst("dict_sk.dat"));
    EXPECT_FALSE(centralCasesFirst("dict_cz.dat"));
    EXPECT_FALSE(centralCasesFirst("dict_hu.dat"));
    EXPECT_FALSE(centralCasesFirst("dict_eeu.dat"));
}

// A masculine inanimate stem whose rules give both súbora (genitive) and súboru (dative) offers súboru
// ahead beside súbora; a stem whose rules change its end (mesto: mesta, mestu) offers its genitive alone,
// and so does one without a dative in -u (chlap: chlapa, chlapovi).
TEST_F(CentralLists, AGenitiveInABringsTheDativeInU) {
    using Forms = std::vector<DescribedForm>;
    const Forms subor = {{U"súbora", "is:genitive"},
                         {U"súboru", "is:dative"},
                         {U"súbory", "is:nominative is:plural"},
                         {U"súborom", "is:instrumental"}};
    EXPECT_EQ(firstCaseForms(U"súbor", subor),
              (std::vector<std::u32string>{U"súbora", U"súboru", U"súbory"}));
    const Forms mesto = {{U"mesta", "is:genitive"}, {U"mestu", "is:dative"}};
    EXPECT_EQ(firstCaseForms(U"mesto", mesto), std::vector<std::u32string>{U"mesta"});
    const Forms chlap = {{U"chlapa", "is:genitive"}, {U"chlapovi", "is:dative"}};
    EXPECT_EQ(firstCaseForms(U"chlap", chlap), std::vector<std::u32string>{U"chlapa"});
    // A genitive in -a that a rule calls plural brings no dative.
    const Forms plural = {{U"súbora", "is:genitive is:plural"}, {U"súboru", "is:dative"}};
    EXPECT_EQ(firstCaseForms(U"súbor", plural), std::vector<std::u32string>{U"súbora"});
}

TEST_F(CentralLists, TheFileIsSortedAndHoldsEachSpellingOnce) {
    CentralWords words;
    words.addStems({U"Zub", U"zub", U"\u017Ealo", U"abc", U"\u010Daj"});
    words.addForm(U"ZUB");
    const std::string file = words.file();
    // Header word 1 places the words at 128; length 3 holds abc, zub, čaj (0xE8) in byte order.
    ASSERT_GE(file.size(), 128u + 9u + 4u);
    EXPECT_EQ(file.substr(128, 9),
              "abczub\xE8"
              "aj");
    EXPECT_EQ(file.substr(137, 4),
              "\x9E"
              "alo");
    EXPECT_EQ(words.report().stems, 4u);
    EXPECT_EQ(words.report().forms, 0u);
}

}  // namespace
}  // namespace ocrlangdata
