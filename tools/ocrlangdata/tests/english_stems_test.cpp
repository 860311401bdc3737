// Which listed English words the generator leaves out as inflections of another listed stem.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <set>
#include <string>

#include "english_stems.h"
#include "langres/base_form.h"
#include "langres/data_directory.h"
#include "langres/language_resources.h"

namespace {

const char* const kAffix =
    "SFX D Y 2\n"
    "SFX D 0 d e\n"
    "SFX D 0 ed [^ey]\n"
    "SFX G Y 2\n"
    "SFX G e ing e\n"
    "SFX G 0 ing [^e]\n"
    "SFX S Y 1\n"
    "SFX S 0 s [^sxzhy]\n";

TEST(EnglishStemsTest, ListedInflectionsOfListedStems) {
    // en_US style: doubled forms listed as stems; some regular forms listed again for flags of their own.
    const char* const dic[] = {"stop/S",    "stopped",  "stopping", "walk/DGS", "walked", "use/DG", "used",
                               "bug/S",     "bugged",   "fe/S",     "feed/GS",  "ne/S",   "need/S", "pres/S",
                               "press/DGS", "pressing", "new/S",    "news",     "flem/G", "Fleming"};
    std::vector<dicteng::HunspellWord> dictionary;
    std::vector<ocrlangdata::ByteWord> words;
    for (const char* entry : dic) {
        std::string e = entry, word = e.substr(0, e.find('/'));
        dictionary.push_back({word, e.find('/') == std::string::npos ? "" : e.substr(e.find('/') + 1)});
        words.push_back({word, 7});
    }
    char dir[] = "/tmp/english_stems_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string list = std::string(dir) + "/dict_eng.dat";
    ASSERT_TRUE(ocrlangdata::writeFile(list, ocrlangdata::flaggedWordList(words)));

    std::set<std::string> out;
    for (const auto& i : ocrlangdata::inflectedStems(list, words, dictionary, kAffix)) {
        out.insert(i.word + ">" + i.stem);
    }
    // Left in: feed and need (fe and ne make no such form), bugged (its -ing twin is not listed),
    // pressing (press + ing, not a doubled pres), news (an -s word of its own), Fleming (a name), fired
    // (fire is listed too) and bred (a stem of two letters).
    EXPECT_EQ(out, (std::set<std::string>{"stopped>stop", "stopping>stop", "walked>walk", "used>use"}));
    std::remove(list.c_str());
    rmdir(dir);
}

// An abbreviation the dictionary gives no ending (specif) is listed, but no ending rule of the OCR front's
// base-form search takes it: specifed is no word, while specified stays one through specify. Another stem
// without endings still takes them all.
TEST(EnglishStemsTest, AnAbbreviationWithoutEndingsTakesNone) {
    EXPECT_EQ(ocrlangdata::englishListFlags(dicteng::kPlain, true), dicteng::kPlain);
    EXPECT_EQ(ocrlangdata::englishListFlags(dicteng::kPlain, false), 7);
    EXPECT_EQ(ocrlangdata::englishListFlags(dicteng::kVerb | dicteng::kNoun, true),
              dicteng::kVerb | dicteng::kNoun);
    const std::vector<ocrlangdata::ByteWord> words = {
        {"specif", ocrlangdata::englishListFlags(dicteng::kPlain, true)},
        {"specify", ocrlangdata::englishListFlags(dicteng::kVerb, false)},
        {"writeup", ocrlangdata::englishListFlags(dicteng::kPlain, false)}};
    char dir[] = "/tmp/english_flags_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string list = std::string(dir) + "/dict_eng.dat";
    ASSERT_TRUE(ocrlangdata::writeFile(list, ocrlangdata::flaggedWordList(words)));
    const std::string previous = langres::OcrDataDirectory();
    langres::OcrSetDataDirectory((std::string(dir) + "/").c_str());
    ASSERT_EQ(langres::LexiconFilesLoad(5), 1);
    char base[128] = {};
    EXPECT_EQ(langres::IsDictionaryWord(5, "specif", 65535), 0);
    EXPECT_NE(langres::InflectionBaseForm(5, "specifed", base), 0) << base;
    ASSERT_EQ(langres::InflectionBaseForm(5, "specified", base), 0);
    EXPECT_STREQ(base, "specify");
    ASSERT_EQ(langres::InflectionBaseForm(5, "writeups", base), 0);
    EXPECT_STREQ(base, "writeup");
    langres::LexiconFilesUnload();
    langres::OcrSetDataDirectory(previous.c_str());
    std::remove(list.c_str());
    rmdir(dir);
}

// scowl's abbreviations, less those its word lists hold as words too; other lists are not read.
TEST(EnglishStemsTest, ScowlAbbreviationsLeaveOutWords) {
    char dir[] = "/tmp/scowl_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string d = dir;
    ASSERT_TRUE(ocrlangdata::writeFile(d + "/english-abbreviations.10", "specif\nadmin\n"));
    ASSERT_TRUE(ocrlangdata::writeFile(d + "/american-abbreviations.70", "bldg\n"));
    ASSERT_TRUE(ocrlangdata::writeFile(d + "/english-words.35", "admin\n"));
    ASSERT_TRUE(ocrlangdata::writeFile(d + "/british-abbreviations.50", "approx\n"));
    EXPECT_EQ(ocrlangdata::scowlAbbreviations(d), (std::set<std::string>{"bldg", "specif"}));
    EXPECT_TRUE(ocrlangdata::scowlAbbreviations(d + "/none").empty());
    for (const char* f : {"english-abbreviations.10", "american-abbreviations.70", "english-words.35",
                          "british-abbreviations.50"})
        std::remove((d + "/" + f).c_str());
    rmdir(dir);
}

}  // namespace
