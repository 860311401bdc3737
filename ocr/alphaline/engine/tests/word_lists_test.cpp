// Mapping and lookup of the English build's flagged list, on a list written here.
#include <gtest/gtest.h>

#include <strings.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "alphaline/word_lists.h"
#include "alphaline_english/english_build.h"
#include "langres/data_directory.h"

namespace alphaline {
namespace {

void put32(std::string& s, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        s[at + i] = static_cast<char>(v >> (8 * i));
}

// The English flagged layout: 31 header words, words at 124, the flag area behind them.
std::string englishList(std::vector<std::pair<std::string, std::uint16_t>> words) {
    std::map<int, std::vector<std::pair<std::string, std::uint16_t>>> byLength;
    for (auto& w : words)
        byLength[static_cast<int>(w.first.size())].push_back(w);
    // The order within a length ignores case, so "Paris" stands behind "house" and not before it,
    // as its capital would put it by byte value.
    for (auto& [n, list] : byLength)
        std::sort(list.begin(), list.end(),
                  [](auto& a, auto& b) { return strcasecmp(a.first.c_str(), b.first.c_str()) < 0; });
    // Three parts are built side by side and joined at the end: the header, which the words are
    // appended to, a table of 30 index words, and the 16-bit flags.
    std::string out(124, '\0'), area(120, '\0'), flags;
    put32(out, 4, 124);
    std::uint32_t offset = 0, index = 0;
    for (int n = 2; n <= 25; ++n) {
        // The header counts bytes and the index table counts words, one place lower. With "cat",
        // "dog" and "house", header words 3 to 6 hold 0, 6, 6 and 11, while the table entries for
        // those lengths hold 0, 2, 2 and 3.
        put32(out, 4 * n, offset);
        put32(area, 4 * (n - 1), index);
        for (auto& w : byLength[n]) {
            out += w.first;
            // Written in the same turn as the word, so the flags keep the order of the words and
            // one index serves both.
            flags += static_cast<char>(w.second & 0xFF);
            flags += static_cast<char>(w.second >> 8);
            ++index;
        }
        offset += static_cast<std::uint32_t>(byLength[n].size() * n);
    }
    // Word 26 closes the 25-letter words; the rest repeat the same end, which leaves the longer
    // lengths empty.
    for (int h = 26; h <= 30; ++h)
        put32(out, 4 * h, offset);
    return out + area + flags;
}

class WordListTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        dir_ = std::filesystem::temp_directory_path() / ("alphaline_words_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        langres::OcrSetDataDirectory(dir_.c_str());
    }
    void TearDown() override {
        // The state outlives a test, so an acquire left open would carry over into the next one.
        // Releasing comes before the folder is removed, so the list is unmapped while its file
        // still exists.
        while (english::State().useCount)
            english::ReleaseLineRecognizer();
        std::filesystem::remove_all(dir_);
    }
    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }
    std::filesystem::path dir_;
};

TEST_F(WordListTest, SecondReleaseUnmaps) {
    write("dict_eng.dat", englishList({{"cat", 1}}));
    // Two acquires share one mapping, so the first release must leave it in place for the other
    // user.
    english::AcquireLineRecognizer(1);
    english::AcquireLineRecognizer(1);
    english::ReleaseLineRecognizer();
    EXPECT_TRUE(english::State().lists.flagged.mapped());
    english::ReleaseLineRecognizer();
    EXPECT_FALSE(english::State().lists.flagged.mapped());
    english::ReleaseLineRecognizer();  // without an acquire: the count stays at 0
    EXPECT_EQ(english::State().useCount, 0);
}

TEST_F(WordListTest, CapitalsFlagsAndSuffixes) {
    write("dict_eng.dat",
          englishList(
              {{"cat", 1}, {"happy", 2}, {"run", 4}, {"dog", 1}, {"house", 1}, {"Paris", 1}, {"zzz", 0}}));
    english::AcquireLineRecognizer(1);
    const WordLists& lists = english::State().lists;
    // The lookup column is the plain list's answer; the listed column also accepts a word through
    // its stem. "cats" is -2, as no four-letter word is on the list, but counts as listed through
    // "cat"; "dog's" is -1, as length 5 has words.
    struct Case {
        const char* word;
        int lookup;
        int listed;
    } cases[] = {{"cats", -2, 1},    {"happiest", -2, 1},
                 {"running", -2, 1}, {"unhappy", -2, 1},
                 {"dog's", -1, 1},   {"House", 0, 1},
                 {"HOUSE", 0, 1},    {"a", 0, 1},
                 {"Paris", 0, 1},    {"paris", -1, 0},
                 {"PARIS", -1, 0},   {"x", -2, 0},
                 {"zzz", -1, 0},     {"abcdefghijklmnopqrstuvwxy", -2, 0}};
    // Capitals in the asked word match a lower-case entry, but "Paris" is found only as it is
    // written. "zzz" is in the file with flags 0 and still answers as unlisted, and "a" is
    // accepted without an entry.
    for (const Case& c : cases) {
        EXPECT_EQ(LookupLexiconWord(lists, 1, c.word, 65535), c.lookup) << c.word;
        EXPECT_EQ(IsLexiconWord(lists, 1, c.word), c.listed) << c.word;
    }
}

TEST_F(WordListTest, ListsOutsideTheirSizeAreNotMapped) {
    std::string list = englishList({{"cat", 1}, {"dog", 1}});
    put32(list, 4 * 4, 4000);  // the end of the three-letter words far past the file
    write("dict_eng.dat", list);
    english::AcquireLineRecognizer(1);
    EXPECT_FALSE(english::State().lists.flagged.mapped());
    EXPECT_EQ(LookupLexiconWord(english::State().lists, 1, "cat", 65535), -2);
    // The one-letter "a", accepted above without an entry, needs a mapped list all the same.
    EXPECT_EQ(LookupLexiconWord(english::State().lists, 1, "a", 65535), -2);
}

TEST(ApplyEnglishSuffix, InvertsTheStemRules) {
    struct Case {
        const char* stem;
        int rule;
        const char* word;
    } cases[] = {{"try", 3, "tries"},    {"try", 6, "tried"},   {"run", 15, "running"},
                 {"make", 14, "making"}, {"big", 11, "bigest"}, {"cat", 99, "cat"}};
    for (const Case& c : cases) {
        // The rule edits the word in place and can lengthen it, "run" to "running", so the stem is
        // copied into a buffer with room to grow. A rule number without a rule, 99, leaves it
        // unchanged.
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "%s", c.stem);
        ApplyEnglishSuffix(buffer, c.rule);
        EXPECT_STREQ(buffer, c.word);
    }
}

}  // namespace
}  // namespace alphaline
