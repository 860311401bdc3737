// Which listed English words the generator leaves out as inflections of another listed stem.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <set>
#include <string>

#include "english_stems.h"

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

}  // namespace
