// The expansion of dictionaries with two-letter, numbered and aliased affix flags, which hunspell's
// unmunch misreads, the Dutch ligature written as two letters and the Dutch stress marks taken off.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include <set>
#include <string>

#include "hunspell_affixes.h"
#include "list_writers.h"
#include "ocrlangdata/iconv_codec.h"
#include "sources.h"

namespace {

using ocrlangdata::expandAffixForms;
using ocrlangdata::unmunchMisreadsFlags;

std::set<std::string> formsOf(const std::string& dic, const std::string& aff) {
    std::set<std::string> out;
    expandAffixForms(dic, aff, [&](const std::u32string& f) { out.insert(ocrlangdata::utf32ToUtf8(f)); });
    return out;
}

TEST(HunspellAffixes, TellsTheFlagsUnmunchMisreads) {
    EXPECT_TRUE(unmunchMisreadsFlags("SET UTF-8\nFLAG long\n"));
    EXPECT_TRUE(unmunchMisreadsFlags("SET UTF-8\nFLAG num\n"));
    EXPECT_TRUE(unmunchMisreadsFlags("SET UTF-8\nAF 1\nAF AB # 1\n"));
    EXPECT_FALSE(unmunchMisreadsFlags("SET UTF-8\nFLAG UTF-8\nSFX A Y 1\nSFX A 0 s .\n"));
    EXPECT_FALSE(unmunchMisreadsFlags("SET ISO8859-2\nSFX A Y 1\nSFX A 0 s .\n"));
}

// Croatian as hunspell-hr writes it: two-letter flags through numbered aliases, a noun's case endings under
// a condition, and a suffix whose continuation adds a further ending.
TEST(HunspellAffixes, ExpandsAliasedTwoLetterFlags) {
    const std::string aff =
        "SET UTF-8\n"
        "FLAG long\n"
        "NEEDAFFIX ZZ\n"
        "AF 2\n"
        "AF XaXb # 1\n"
        "AF Xc # 2\n"
        "SFX Xa Y 3\n"
        "SFX Xa a u a\n"
        "SFX Xa a e a\n"
        "SFX Xa a om [^k]a\n"
        "SFX Xb Y 1\n"
        "SFX Xb a in/Xc a\n"
        "SFX Xc Y 1\n"
        "SFX Xc 0 a .\n";
    const std::string dic = "3\ndatoteka/1\nkuća\nikona/2\n";
    // ikona's alias names Xc alone: ikonaa. datoteka takes Xa (not om: the condition wants a consonant
    // before a) and Xb, whose datotekin takes Xc in turn.
    EXPECT_EQ(formsOf(dic, aff),
              (std::set<std::string>{"datoteku", "datoteke", "datotekin", "datotekina", "ikonaa"}));
}

// Danish as hunspell-da writes it: numbered flags, a prefix crossed with the suffixes that allow it, a form
// that needs a further affix, and a comment after a group's header.
TEST(HunspellAffixes, ExpandsNumberedFlagsAndCrossesPrefixes) {
    const std::string aff =
        "SET UTF-8\n"
        "FLAG num\n"
        "NEEDAFFIX 9\n"
        "PFX 7 Y 1 # un-\n"
        "PFX 7 0 u .\n"
        "SFX 10 Y 1\n"
        "SFX 10 0 r .\n"
        "SFX 11 N 1\n"
        "SFX 11 0 s/9,12 .\n"
        "SFX 12 Y 1\n"
        "SFX 12 0 e .\n";
    const std::string dic = "1\npakke/7,10,11\n";
    // pakkes needs a further affix and is left out; its pakkese is a form. The prefix crosses pakker only
    // (group 11 allows no cross product).
    EXPECT_EQ(formsOf(dic, aff), (std::set<std::string>{"pakker", "pakkese", "upakke", "upakker"}));
}

// Indonesian as hunspell-id writes it: circumfixes, whose suffix names the prefix half in its continuation
// (kan/M1), the prefix's rules chosen by the stem's first letters, and a further suffix (lah) on the
// suffixed form. Only the prefixed forms are new; a group without the cross product gives none, and a stem
// that takes the prefix itself (no suffix naming it) gets nothing here.
TEST(HunspellAffixes, ExpandsThePrefixesASuffixNames) {
    const std::string aff =
        "SET UTF-8\n"
        "FLAG long\n"
        "CIRCUMFIX A1\n"
        "PFX M1 Y 3\n"
        "PFX M1 0 me/A1 [lmnryw]\n"
        "PFX M1 s meny/A1 s[^kmptwy]\n"
        "PFX M1 t men/A1 t[^r]\n"
        "PFX D1 Y 1\n"
        "PFX D1 0 di/A1 .\n"
        "PFX Xn N 1\n"
        "PFX Xn 0 xx/A1 .\n"
        "SFX Mk Y 1\n"
        "SFX Mk 0 kan/M1nlA1 .\n"
        "SFX Dk Y 1\n"
        "SFX Dk 0 kan/D1A1 .\n"
        "SFX Sn N 1\n"
        "SFX Sn 0 i/D1A1 .\n"
        "SFX nl Y 1\n"
        "SFX nl 0 lah .\n"
        "SFX Xk Y 1\n"
        "SFX Xk 0 an/XnA1 .\n";
    const std::string dic = "4\nnyata/MkDk\nsewa/Mk\ntulis/SnXk\nbaca/M1\n";
    std::set<std::string> out;
    ocrlangdata::expandSuffixNamedPrefixForms(
        dic, aff, [&](const std::u32string& f) { out.insert(ocrlangdata::utf32ToUtf8(f)); });
    EXPECT_EQ(out, (std::set<std::string>{"menyatakan", "menyatakanlah", "dinyatakan", "menyewakan",
                                          "menyewakanlah"}));
    // The forms the first expansion gives (the suffixed ones) are not handed again.
    EXPECT_EQ(formsOf(dic, aff).count("menyatakan"), 0u);
}

// Each form comes with the stem it was made from, prefixed forms included.
TEST(HunspellAffixes, FormsComeWithTheirStems) {
    const std::string aff = "SET UTF-8\nPFX P Y 1\nPFX P 0 ne .\nSFX S Y 1\nSFX S e ea e\n";
    std::set<std::string> out;
    ocrlangdata::expandAffixFormsOfStems(
        "2\nvaloare/SP\ntimp\n", aff, [&](const std::u32string& stem, const std::u32string& form) {
            out.insert(ocrlangdata::utf32ToUtf8(stem) + ">" + ocrlangdata::utf32ToUtf8(form));
        });
    EXPECT_EQ(out, (std::set<std::string>{"valoare>valoarea", "valoare>nevaloare", "valoare>nevaloarea"}));
}

// unmunch's forms come with the entry whose word it writes before them, a stem listed twice included.
TEST(HunspellAffixes, UnmunchFormsComeWithTheirEntries) {
    char dir[] = "/tmp/unmunch_stems_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string dic = std::string(dir) + "/ro.dic", aff = std::string(dir) + "/ro.aff";
    ASSERT_TRUE(ocrlangdata::writeFile(dic, "3\ntimp/A\ntimp/B\nabac/A\n"));
    ASSERT_TRUE(
        ocrlangdata::writeFile(aff, "SET UTF-8\nSFX A Y 1\nSFX A 0 ul .\nSFX B Y 1\nSFX B 0 uri .\n"));
    std::set<std::string> out;
    ocrlangdata::unmunchFormsOfStems(dic, aff, [&](const std::u32string& stem, const std::u32string& form) {
        out.insert(ocrlangdata::utf32ToUtf8(stem) + ">" + ocrlangdata::utf32ToUtf8(form));
    });
    EXPECT_EQ(out, (std::set<std::string>{"timp>timpul", "timp>timpuri", "abac>abacul"}));
    std::remove(dic.c_str());
    std::remove(aff.c_str());
    rmdir(dir);
}

TEST(HunspellAffixes, StemsWithoutFlagsAndUnknownAliasesMakeNothing) {
    const std::string aff = "SET UTF-8\nFLAG long\nAF 1\nAF Xa # 1\nSFX Xa Y 1\nSFX Xa 0 s .\n";
    EXPECT_TRUE(formsOf("2\nkuća\nvoda/9\n", aff).empty());
    EXPECT_TRUE(formsOf("", aff).empty());
}

// English as en_US writes it: one-letter flags, a strip under a negated condition, and a prefix flag that
// makes no suffixed form; only the stem's own flags count.
TEST(HunspellAffixes, SuffixRulesHandEachSuffixedFormWithItsEnding) {
    const ocrlangdata::SuffixRules rules(
        "SET UTF-8\n"
        "PFX A Y 1\n"
        "PFX A 0 re .\n"
        "SFX D Y 3\n"
        "SFX D 0 d e\n"
        "SFX D y ied [^aeiou]y\n"
        "SFX D 0 ed [^ey]\n"
        "SFX G Y 1\n"
        "SFX G e ing e\n");
    const auto formsOf = [&](const std::u32string& stem, const std::string& flags) {
        std::set<std::string> out;
        rules.visitSuffixedForms(stem, flags, [&](const std::u32string& added, const std::u32string& form) {
            out.insert(ocrlangdata::utf32ToUtf8(added) + ":" + ocrlangdata::utf32ToUtf8(form));
        });
        return out;
    };
    EXPECT_EQ(formsOf(U"create", "ADG"), (std::set<std::string>{"d:created", "ing:creating"}));
    EXPECT_EQ(formsOf(U"carry", "D"), (std::set<std::string>{"ied:carried"}));
    EXPECT_EQ(formsOf(U"play", "D"), (std::set<std::string>{}));
    EXPECT_EQ(formsOf(U"walk", "DX"), (std::set<std::string>{"ed:walked"}));
    EXPECT_TRUE(formsOf(U"walk", "A").empty());
}

// The description a rule gives its form: the rule's own fields, or an AM alias read through the table (the
// aliases numbered from 1); none where the rule gives none or names an alias the table lacks.
TEST(HunspellAffixes, SuffixRulesHandEachFormItsRulesDescription) {
    const ocrlangdata::SuffixRules rules(
        "SET UTF-8\n"
        "AF 1\n"
        "AF K # 1\n"
        "AM 2\n"
        "AM is:PLUR is:NOM\n"
        "AM is:POSS_SG_3 is:DAT\n"
        "SFX K Y 5\n"
        "SFX K 0 ok [^aeiou] 1\n"
        "SFX K 0 \xC3\xA1nak [^aeiou] 2\n"
        "SFX K 0 ban . is:INE\n"
        "SFX K 0 ra .\n"
        "SFX K 0 nak . 9\n");
    std::set<std::string> out;
    rules.visitDescribedSuffixedForms(U"adat", "1",
                                      [&](const std::u32string& form, const std::string& morphology) {
                                          out.insert(ocrlangdata::utf32ToUtf8(form) + ":" + morphology);
                                      });
    EXPECT_EQ(out, (std::set<std::string>{"adatok:is:PLUR is:NOM", "adat\xC3\xA1nak:is:POSS_SG_3 is:DAT",
                                          "adatban:is:INE", "adatra:", "adatnak:"}));
}

// The entries a dictionary forbids (misspellings it lists to reject them) and their forms, whatever form
// its flags take; not a spelling that another entry allows in another case.
TEST(HunspellAffixes, FindsTheWordsTheAffixFileForbids) {
    struct Case {
        const char* what;
        std::string aff, dic;
        std::set<std::string> forbidden;
    };
    const Case cases[] = {
        {"one-letter flags",
         "SET UTF-8\nFORBIDDENWORD %\nSFX A Y 1\nSFX A 0 s .\n",
         "4\nflagrant/A\nflaggrant/%\nafghanstan/%A\nnoggrann\n",
         {"flaggrant", "afghanstan", "afghanstans"}},
        {"a flag of two bytes in UTF-8",
         "SET UTF-8\nFORBIDDENWORD \xC2\xA4\n",
         "2\nfel/\xC2\xA4\nr\xC3\xA4tt/A\n",
         {"fel"}},
        {"two-letter flags",
         "SET UTF-8\nFLAG long\nFORBIDDENWORD Fw\n",
         "3\nfout/FwAa\nFwaal/AaBb\ngoed/AaFw\n",
         {"fout", "goed"}},
        {"numbered flags",
         "SET UTF-8\nFLAG num\nFORBIDDENWORD 6\n",
         "3\nforkert/6\nrigtig/16,60\nord/3,6\n",
         {"forkert", "ord"}},
        {"aliased flags",
         "SET UTF-8\nFLAG long\nFORBIDDENWORD Fw\nAF 2\nAF AaFw # 1\nAF Fx # 2\n",
         "2\nfout/1\ngoed/2\n",
         {"fout"}},
        {"an escaped slash and a morphological field",
         "SET UTF-8\nFORBIDDENWORD d\n",
         "2\nja\\/nein/d\nAbend/S\tpo:noun\n",
         {"ja/nein"}},
        {"a spelling another entry allows in another case",
         "SET UTF-8\nFORBIDDENWORD Fw\nFLAG long\n",
         "3\nALAN/Fw\nAlan\nAADS/Fw\n",
         {"AADS"}},
        {"no forbidden flag", "SET UTF-8\nSFX d Y 1\nSFX d 0 e .\n", "1\nHund/d\n", {}},
    };
    for (const Case& c : cases) {
        std::set<std::string> found;
        for (const std::u32string& w : ocrlangdata::forbiddenWords(c.dic, c.aff))
            found.insert(ocrlangdata::utf32ToUtf8(w));
        EXPECT_EQ(found, c.forbidden) << c.what;
    }
}

TEST(ListWords, TheDutchLigatureIsWrittenAsTwoLetters) {
    EXPECT_EQ(ocrlangdata::withLigaturesSpelledOut(U"b\u0133"), U"bij");
    EXPECT_EQ(ocrlangdata::withLigaturesSpelledOut(U"\u0132sland"), U"IJsland");
    EXPECT_EQ(ocrlangdata::withLigaturesSpelledOut(U"tijd"), U"tijd");
}

TEST(ListWords, DutchStressMarksComeOffAStressedLongVowel) {
    struct Case {
        std::u32string word, plain;
    };
    const Case cases[] = {
        {U"d\u00F3\u00F3rgaan", U"doorgaan"},    // dóórgaan
        {U"\u00E9\u00E9nmalige", U"eenmalige"},  // éénmalige
        {U"\u00C9\u00E9nheden", U"Eenheden"},    // a capital too
        {U"w\u00E9\u00E9r", U"weer"},
        {U"caf\u00E9", U""},        // one accented vowel: no stress pair
        {U"financi\u00EBle", U""},  // a diaeresis is no stress mark
        {U"doorgaan", U""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ocrlangdata::withoutDutchStressMarks(c.word), c.plain) << ocrlangdata::utf32ToUtf8(c.word);
}

}  // namespace
