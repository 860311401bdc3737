// Header checks of the second-generation word-list files, on lists built byte by byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "alphaline/word_list_file.h"
#include "langres/data_directory.h"

namespace alphaline {
namespace {

// Takes 64 bits so that a test can pass -4 as well as a size; -4 is written as the bytes FC FF FF
// FF.
void put32(std::string& s, std::size_t at, std::int64_t v) {
    for (int i = 0; i < 4; ++i)
        s[at + i] = static_cast<char>(static_cast<std::uint32_t>(v) >> (8 * i));
}

// A sound list of the given words (already sorted and lower case), word area right behind the header.
std::string listOf(const std::vector<std::string>& words) {
    std::map<int, std::string> runs;
    for (const std::string& w : words)
        runs[static_cast<int>(w.size())] += w;
    std::string out(kWordListHeaderBytes, '\0');
    put32(out, 4, kWordListHeaderBytes);
    std::string area;
    // Offsets count bytes here, one per letter. For "ab", "cd", "kert" and "kertek", words 2 to 7
    // hold 0, 4, 4, 8, 8 and 14; the turn past the longest length writes the end of the last run.
    for (int L = kWordListShortest; L <= kWordListLongest + 1; ++L) {
        put32(out, 4 * L, static_cast<std::int64_t>(area.size()));
        if (L <= kWordListLongest) area += runs[L];
    }
    return out + area;
}

bool sound(const std::string& file) {
    return WordListFileIsSound(reinterpret_cast<const std::uint8_t*>(file.data()),
                               static_cast<std::uint32_t>(file.size()));
}

TEST(WordListFileTest, HeaderChecks) {
    const std::string good = listOf({"ab", "cd", "kert", "kertek"});
    ASSERT_TRUE(sound(good));
    // An empty list is a header alone: the area starts exactly at the end of the file, which is
    // allowed.
    EXPECT_TRUE(sound(listOf({})));

    struct Case {
        const char* what;
        int word;
        std::int64_t value;
    };
    // Header word 4 starts the length-4 words, 5 ends them; word 1 places the area.
    const Case broken[] = {
        {"area before the header's end", 1, 8},
        {"area past the file", 1, 1 << 20},
        {"length-4 words end past the file", 5, 1 << 20},
        {"length-4 words end before they start", 4, 100},
        {"negative start", 3, -4},
    };
    // Each case damages one word in a fresh copy. With the area at byte 8 all 14 letters would
    // still lie inside the file, so that case fails only because the area would overlap the
    // header.
    for (const Case& c : broken) {
        std::string file = good;
        put32(file, 4 * static_cast<std::size_t>(c.word), c.value);
        EXPECT_FALSE(sound(file)) << c.what;
    }
    EXPECT_FALSE(sound(good.substr(0, kWordListHeaderBytes - 4))) << "truncated header";
    // The last run ends at byte 14 of the area, and only 13 are left.
    EXPECT_FALSE(sound(good.substr(0, good.size() - 1))) << "last word cut short";

    // Lengths whose start equals their end hold no words, whatever the offsets say.
    std::string none = listOf({});
    // All starts and ends are equal, so every length has a count of 0 and the offset, far past the
    // file, is not held against its size.
    for (int L = kWordListShortest; L <= kWordListLongest + 1; ++L)
        put32(none, 4 * static_cast<std::size_t>(L), 1 << 28);
    EXPECT_TRUE(sound(none));
}

TEST(WordListFileTest, AtMost32768WordsALength) {
    std::vector<std::string> words;
    // The index is written as four base-26 digits, highest first, so the words come out distinct
    // and sorted, from "aaaa" to "bwmh" for 32767.
    for (int i = 0; i < 32768; ++i)
        words.push_back({static_cast<char>('a' + i / 26 / 26 / 26 % 26),
                         static_cast<char>('a' + i / 26 / 26 % 26), static_cast<char>('a' + i / 26 % 26),
                         static_cast<char>('a' + i % 26)});
    EXPECT_TRUE(sound(listOf(words)));
    // Sorts behind all the others, so the count is the only thing that changes: 32769 words of one
    // length.
    words.push_back("zzzz");
    EXPECT_FALSE(sound(listOf(words)));
}

TEST(WordListFileTest, MapsOnlySoundFilesAndReadsRuns) {
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "word_list_file_test";
    std::filesystem::create_directories(dir);
    langres::OcrSetDataDirectory((dir.string() + "/").c_str());
    const std::string good = listOf({"ab", "cd", "kert"});
    std::string bad = good;
    put32(bad, 4 * 5, 1 << 20);
    std::ofstream(dir / "good.dat", std::ios::binary) << good;
    std::ofstream(dir / "bad.dat", std::ios::binary) << bad;

    // One slot for all three files: a refused or absent file must leave it unmapped, so that the
    // good one can still be mapped into it.
    langres::MappedSlot slot;
    EXPECT_FALSE(MapWordListFile(&slot, "bad.dat", "test"));
    EXPECT_FALSE(slot.mapped());
    EXPECT_FALSE(MapWordListFile(&slot, "missing.dat", "test"));
    ASSERT_TRUE(MapWordListFile(&slot, "good.dat", "test"));
    WordRun two = WordListRun(slot, 2);
    ASSERT_EQ(two.count, 2);
    // The words of a run stand back to back with no terminator, so the length must be given: 2
    // words of 2 letters.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(two.words), 4), "abcd");
    EXPECT_EQ(WordListRun(slot, 4).count, 1);
    EXPECT_EQ(WordListRun(slot, 3).count, 0);
    // Length 3 is in range but has no words, 31 is past the longest, and after the unmap there is
    // no file; all three give a count of 0, not an error.
    EXPECT_EQ(WordListRun(slot, 31).count, 0);
    slot.unmap();
    EXPECT_EQ(WordListRun(slot, 2).count, 0);
}

// Leaves bytes as they are, which makes the comparison exact.
std::uint8_t Same(std::uint8_t b) {
    return b;
}
std::uint8_t Upper(std::uint8_t b) {
    return b >= 'a' && b <= 'z' ? static_cast<std::uint8_t>(b - 32) : b;
}
// Reads every vowel as 'a'.
std::uint8_t Vowels(std::uint8_t b) {
    return b == 'e' || b == 'i' || b == 'o' || b == 'u' ? static_cast<std::uint8_t>('a') : b;
}
// Turns the order of the bytes round, so the list is no longer sorted under this fold and the
// search goes the wrong way: "rt" and "ab" are listed but answer -1.
std::uint8_t Reverse(std::uint8_t b) {
    return static_cast<std::uint8_t>(255 - b);
}
std::uint8_t Dots(std::uint8_t b) {
    return b == '.' ? static_cast<std::uint8_t>('x') : b;
}

TEST(WordListFileTest, SearchesFoldBothSidesWhicheverFoldsCameBefore) {
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "word_list_search_test";
    std::filesystem::create_directories(dir);
    langres::OcrSetDataDirectory((dir.string() + "/").c_str());
    // Sorted by every fold below but Reverse, which reverses the order of each length.
    std::ofstream(dir / "list.dat", std::ios::binary) << listOf({"ab", "kx", "rt", "bark", "kert", "talo"});
    langres::MappedSlot slot;
    ASSERT_TRUE(MapWordListFile(&slot, "list.dat", "test"));
    // The query fold, if given, is applied to the asked word alone, the compare fold to both
    // sides.
    struct Case {
        const char* word;
        std::uint8_t (*query)(std::uint8_t);
        std::uint8_t (*compare)(std::uint8_t);
        std::int16_t found;
    };
    // "tila" and the listed "talo" both become "tala" under Vowels and match, while Same keeps
    // them apart. Dots turns the asked "k." into "kx" before the exact comparison. Lengths 1 and 3
    // answer -2: one is below the shortest asked, the other has no words.
    const Case cases[] = {
        {"KERT", nullptr, &AsciiLower, 0}, {"KERT", nullptr, &Same, -1},  {"kert", nullptr, &Upper, 0},
        {"Talo", &AsciiLower, &Same, 0},   {"tila", nullptr, &Vowels, 0}, {"tila", nullptr, &Same, -1},
        {"k.", &Dots, &Same, 0},           {"k.", nullptr, &Same, -1},    {"rt", nullptr, &Reverse, -1},
        {"ab", nullptr, &Reverse, -1},     {"bark", nullptr, &Same, 0},   {"x", nullptr, &Same, -2},
        {"abc", nullptr, &AsciiLower, -2}, {"BARN", nullptr, &Upper, -1}, {"kx", nullptr, &Upper, 0},
    };
    // Twice over, so that each fold is asked for again after five others have been used.
    for (int round = 0; round < 2; ++round)
        for (const Case& c : cases)
            EXPECT_EQ(SearchWordList(slot, c.word, 2, 30, c.query, c.compare), c.found)
                << c.word << " round " << round;
    EXPECT_EQ(SearchWordList(slot, "kert", 2, 3, nullptr, &Same), -2);  // longer than the longest asked
    slot.unmap();
    // With the slot unmapped the search answers -2 even for a word that was listed.
    EXPECT_EQ(SearchWordList(slot, "kert", 2, 30, nullptr, &Same), -2);
}

}  // namespace
}  // namespace alphaline
