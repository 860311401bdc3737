// Which listed English words the generator leaves out as inflections of another listed stem, and which of a
// length's words it keeps when they overflow the length's room.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "english_stems.h"
#include "even_spread.h"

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

// The even spread that keeps a share of a list's words of one length when they overflow its room.

// Words of six letters in alphabetical order: aaaaaa, aaaaab, ...
std::vector<std::string> alphabeticalWords(std::size_t count) {
    std::vector<std::string> words;
    for (std::size_t i = 0; i < count; ++i) {
        std::string w(6, 'a');
        std::size_t v = i;
        for (int p = 5; p >= 0 && v > 0; --p, v /= 26)
            w[p] = static_cast<char>('a' + v % 26);
        words.push_back(w);
    }
    return words;
}

TEST(EvenSpread, HashIsTheStatedFnv1a) {
    // The published 64-bit FNV-1a values: the list must not depend on the build machine's std::hash.
    EXPECT_EQ(ocrlangdata::fnv1a64(""), 0xcbf29ce484222325ULL);
    EXPECT_EQ(ocrlangdata::fnv1a64("a"), 0xaf63dc4c8601ec8cULL);
    EXPECT_EQ(ocrlangdata::fnv1a64("foobar"), 0x85944171f73967e8ULL);
    EXPECT_EQ(ocrlangdata::fnv1a64("\xE4"), ocrlangdata::fnv1a64(std::string(1, '\xE4')));
    EXPECT_NE(ocrlangdata::fnv1a64("\xE4"), ocrlangdata::fnv1a64("\x64"));  // bytes read unsigned
}

TEST(EvenSpread, WordsThatFitAreAllKept) {
    for (const std::string& w : alphabeticalWords(300))
        EXPECT_TRUE(ocrlangdata::keptInSpread(w, 300, 300)) << w;
    for (const std::string& w : alphabeticalWords(300))
        EXPECT_FALSE(ocrlangdata::keptInSpread(w, 300, 0)) << w;
}

TEST(EvenSpread, AnOverflowKeepsAboutTheRoomFromTheWholeAlphabet) {
    // 4000 words for 1000 places: about 1000 kept, and each quarter of the alphabet keeps about a quarter of
    // them (keeping the first words offered would leave the last three quarters empty).
    constexpr std::size_t kCount = 4000, kRoom = 1000;
    const std::vector<std::string> words = alphabeticalWords(kCount);
    std::size_t kept = 0, perQuarter[4] = {};
    for (std::size_t i = 0; i < kCount; ++i)
        if (ocrlangdata::keptInSpread(words[i], kCount, kRoom)) {
            ++kept;
            ++perQuarter[i * 4 / kCount];
        }
    EXPECT_GE(kept, kRoom * 9 / 10);
    EXPECT_LE(kept, kRoom * 11 / 10);
    for (std::size_t q = 0; q < 4; ++q) {
        EXPECT_GE(perQuarter[q], kept / 4 * 8 / 10) << "quarter " << q;
        EXPECT_LE(perQuarter[q], kept / 4 * 12 / 10) << "quarter " << q;
    }
}

}  // namespace
