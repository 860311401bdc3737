// The Central European word check over lists that the data tool writes into a temporary data directory,
// and over lists built byte by byte where a header lies.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "alphaline/word_list_file.h"
#include "alphaline_ce/ce_word_list.h"
#include "langres/data_directory.h"

namespace alphaline::ce {
namespace {

// UTF-8 words written as the list `name` by the data tool.
bool writeList(const std::filesystem::path& dir, const std::string& name,
               const std::vector<std::string>& words) {
    const std::string command = std::string(ALPHALINE_OCRLANGDATA) + " wordlist " + name + " --out '" +
                                dir.string() + "' 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "w");
    if (!pipe) return false;
    for (const std::string& w : words)
        std::fprintf(pipe, "%s\n", w.c_str());
    return ::pclose(pipe) == 0;
}

void put32(std::string& s, std::size_t at, std::int64_t v) {
    for (int i = 0; i < 4; ++i)
        s[at + i] = static_cast<char>(static_cast<std::uint32_t>(v) >> (8 * i));
}

class CentralWordList : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("alphaline_ce_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        langres::OcrSetDataDirectory(dir_.c_str());
    }
    void TearDown() override {
        UnmapWordList(&list_);
        std::filesystem::remove_all(dir_);
    }
    // Writes the list of `subLanguage` and maps it.
    void use(std::uint16_t subLanguage, const std::vector<std::string>& words) {
        ASSERT_TRUE(writeList(dir_, WordListFileName(subLanguage), words));
        UnmapWordList(&list_);
        ASSERT_TRUE(MapWordList(&list_, subLanguage));
    }
    void writeBytes(const std::string& name, const std::string& bytes) {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }

    std::filesystem::path dir_;
    WordListState list_;
};

TEST(FoldCase1250, LettersOfThePage) {
    struct Case {
        std::uint8_t in, out;
    } cases[] = {
        {'A', 'a'},   {'Z', 'z'},   {'a', 'a'},   {'[', '['},   {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8D, 0x8D},
        {0x8E, 0x9E}, {0x8F, 0x9F}, {0xA3, 0xB3}, {0xA5, 0xB9}, {0xAA, 0xBA}, {0xAF, 0xBF}, {0xBC, 0xBE},
        {0xC0, 0xE0}, {0xD7, 0xF7}, {0xDE, 0xFE}, {0xDF, 0xDF}, {0xE1, 0xE1}, {0x9D, 0x9D},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FoldCase1250(c.in), c.out) << std::hex << int(c.in);
}

TEST_F(CentralWordList, LookupFoldsTheQueryAndNeedsTwoToThirtyLetters) {
    use(2, {"dom", "żółw", "Kraków", "ab", std::string(30, 'q')});
    struct Case {
        const char* word;
        int result;
    } cases[] = {
        {"dom", 0},
        {"DOM", 0},
        {"\xAF\xD3\xA3W", 0},  // ŻÓŁW in code page 1250
        {"krak\xF3w", 0},      // listed lowered
        {"ab", 0},
        {"domy", -1},
        {"a", -2},
        {"", -2},
        {"xyzxyzxyzxyzxyzxyzxyzxyzxyzxyzx", -2},  // 31 letters
        {"abc", -1},
        {"abcdefghijklmnopqrstuvwxyzabcdefghijk", -2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LookupLexiconWord(list_, c.word), c.result) << c.word;
    EXPECT_EQ(LookupLexiconWord(list_, std::string(30, 'Q').c_str()), 0);
    // A length with no words at all is "no list" for that length.
    EXPECT_EQ(LookupLexiconWord(list_, "abcdefg"), -2);
}

TEST_F(CentralWordList, TCaronIsNotFolded) {
    use(7, {"ťa"});
    EXPECT_EQ(LookupLexiconWord(list_,
                                "\x9D"
                                "a"),
              0);
    EXPECT_EQ(LookupLexiconWord(list_,
                                "\x8D"
                                "a"),
              -1);
    EXPECT_EQ(IsLexiconWord(list_,
                            "\x8D"
                            "a"),
              0);
}

TEST_F(CentralWordList, NoListAnswersNoList) {
    EXPECT_FALSE(MapWordList(&list_, 3));
    EXPECT_EQ(LookupLexiconWord(list_, "ker"), -2);
    EXPECT_EQ(HungarianVerbRules(list_, 3, "kertek"), -1);
    EXPECT_EQ(IsLexiconWord(list_, "ker"), 0);
}

TEST_F(CentralWordList, HungarianEndings) {
    // kértek: "tek" of the first list tries kér; the second list's "ek" tries kért.
    struct Case {
        std::vector<std::string> listed;
        const char* word;
        int result;
    } cases[] = {
        {{"kér"}, "k\xE9rtek", 0},     {{"kért"}, "k\xE9rtek", 0},
        {{"kérte"}, "k\xE9rtek", -1},  // "tek" tries kér, "ek" kért: neither listed
        {{"lát"}, "l\xE1tsz", 0},      {{"mond"}, "mondt\xFCnk", 0},  // "tünk"
        {{"mondt"}, "mondt\xFCnk", 0},  // "tünk" leaves mond, unlisted; "ünk" of the second list
        {{"láto"}, "l\xE1tott", -1},    // "t" is the first list's try; no second-list ending
        {{"ír"}, "\xCDRTEM", 0},        // folded first
        {{"kér"}, "k\xE9r", -1},        // no ending: the rules say nothing
    };
    for (const Case& c : cases) {
        use(3, c.listed);
        EXPECT_EQ(HungarianVerbRules(list_, 3, c.word), c.result) << c.word;
        EXPECT_EQ(ApplyLanguageRules(list_, c.word), c.result) << c.word;
    }
    use(3, {"kér"});
    EXPECT_EQ(HungarianVerbRules(list_, 7, "k\xE9rtek"), -1);
    EXPECT_EQ(IsLexiconWord(list_, "k\xE9rtek"), 1);
    EXPECT_EQ(IsLexiconWord(list_, "K\xC9R"), 1);
}

TEST_F(CentralWordList, SlovakEndings) {
    struct Case {
        std::vector<std::string> listed;
        const char* word;
        int result;
    } cases[] = {
        {{"volalať"}, "volala", 0},  // list 1's first ending "a": volal + "ať"
        {{"volaúť"}, "volala", 0},   // list 3's "la": vola + "úť"
        {{"volať"}, "volala", -1},   // list 1 tried "a" only, never "al" + "a"
        {{"robiť"}, "robil", 0},     // list 2, "il"
        {{"vidieť"}, "videla", 0},   // list 4, "ela", after lists 1 and 3 failed
        {{"chytať"}, "chyt\xE1m", 0}, {{"chytať"}, "chytám", -1},  // UTF-8 bytes are not the code page's
    };
    for (const Case& c : cases) {
        use(7, c.listed);
        EXPECT_EQ(SlovakVerbRules(list_, 7, c.word), c.result) << c.word;
    }
    use(7, {"volalať"});
    EXPECT_EQ(SlovakVerbRules(list_, 3, "volala"), -1);
    EXPECT_EQ(IsLexiconWord(list_, "volala"), 1);
}

TEST_F(CentralWordList, TheFirstListMappedStays) {
    ASSERT_TRUE(writeList(dir_, "dict_hu.dat", {"kér"}));
    ASSERT_TRUE(writeList(dir_, "dict_cz.dat", {"dům"}));
    ASSERT_TRUE(writeList(dir_, "dict_eeu.dat", {"dom"}));
    ASSERT_TRUE(MapWordList(&list_, 3));
    const std::uint8_t* base = list_.slot.base;
    EXPECT_TRUE(MapWordList(&list_, 6));
    EXPECT_EQ(list_.slot.base, base);
    EXPECT_EQ(list_.subLanguage, 3);
    UnmapWordList(&list_);
    for (std::uint16_t sub : {1, 9}) {
        ASSERT_TRUE(MapWordList(&list_, sub));
        EXPECT_EQ(LookupLexiconWord(list_, "dom"), 0);
        UnmapWordList(&list_);
    }
}

// The i-th four-letter word in order: "aaaa", "aaab", ...
std::string nth(int i) {
    std::string w(4, 'a');
    for (int k = 3; k >= 0; --k, i /= 26)
        w[k] = static_cast<char>('a' + i % 26);
    return w;
}

// A list whose length 4 holds the first `count` words of that order.
std::string manyWords(int count) {
    std::string words;
    for (int i = 0; i < count; ++i)
        words += nth(i);
    std::string out(kWordListHeaderBytes, '\0');
    put32(out, 4, kWordListHeaderBytes);
    for (int L = kWordListShortest; L <= kWordListLongest + 1; ++L)
        put32(out, 4 * L, L <= 4 ? 0 : static_cast<std::int64_t>(words.size()));
    return out + words;
}

TEST_F(CentralWordList, SearchesPastSixteenThousandWords) {
    writeBytes("dict_po.dat", manyWords(32768));
    ASSERT_TRUE(MapWordList(&list_, 2));
    // Searches in the upper half, where a 16-bit sum of low and high would wrap.
    for (int i : {0, 16383, 16384, 20000, 32766, 32767})
        EXPECT_EQ(LookupLexiconWord(list_, nth(i).c_str()), 0) << nth(i);
    EXPECT_EQ(LookupLexiconWord(list_, nth(32768).c_str()), -1);
    EXPECT_EQ(LookupLexiconWord(list_, "zzzz"), -1);
}

TEST_F(CentralWordList, DamagedListsAreNoList) {
    const std::string good = manyWords(100);
    std::string truncated = good.substr(0, good.size() - 1);
    std::string shortHeader = good.substr(0, 60);
    std::string outside = good;
    put32(outside, 5 * 4, 1 << 24);  // the length-4 words end past the file
    std::string backwards = good;
    put32(backwards, 4 * 4, 404);  // length 4 starts after it ends (at 400)
    std::string area = good;
    put32(area, 4, -1);
    std::string overFull = manyWords(32769);
    for (const std::string* bad : {&truncated, &shortHeader, &outside, &backwards, &area, &overFull}) {
        writeBytes("dict_ro.dat", *bad);
        EXPECT_FALSE(MapWordList(&list_, 5));
        EXPECT_FALSE(list_.slot.mapped());
        EXPECT_EQ(LookupLexiconWord(list_, "aaaa"), -2);
        EXPECT_EQ(IsLexiconWord(list_, "aaaa"), 0);
    }
    writeBytes("dict_ro.dat", good);
    EXPECT_TRUE(MapWordList(&list_, 5));
    EXPECT_EQ(LookupLexiconWord(list_, "aaaa"), 0);
}

}  // namespace
}  // namespace alphaline::ce
