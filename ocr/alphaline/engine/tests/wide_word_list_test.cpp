// The 16-bit word lists: header checks, mapping and the lookup's answers, on lists built unit by unit.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "alphaline/wide_word_list.h"
#include "langres/data_directory.h"

namespace alphaline {
namespace {

using Word = std::u16string;
// Both bounds are inclusive. Closing the last length takes one more header word, number kLongest +
// 1 = 21, so the header has 22 words or 88 bytes.
constexpr int kShortest = 2, kLongest = 20;

// The value passes through uint32_t, so a negative one is stored in two's complement, lowest byte
// first whatever the host's byte order.
void put32(std::string& s, std::size_t at, std::int64_t v) {
    for (int i = 0; i < 4; ++i)
        s[at + i] = static_cast<char>(static_cast<std::uint32_t>(v) >> (8 * i));
}

// A list of the given words (sorted within each length), the word area right behind the 88-byte header.
std::string listOf(const std::vector<Word>& words) {
    // Grouping by length keeps the caller's order inside each length, so a test must hand over its
    // words already in the lookup's folded order.
    std::map<int, Word> runs;
    for (const Word& w : words)
        runs[static_cast<int>(w.size())] += w;
    const int headerBytes = 4 * (kLongest + 2);
    std::string out(headerBytes, '\0');
    put32(out, 4, headerBytes);
    Word area;
    // Header word L holds the start of the words of length L, counted in 16-bit units and not
    // bytes, and word L + 1 their end. For "ab" and "abc", words 2, 3 and 4 hold 0, 2 and 5. The
    // extra turn at 21 writes the end of the 20-unit words.
    for (int L = kShortest; L <= kLongest + 1; ++L) {
        put32(out, 4 * L, static_cast<std::int64_t>(area.size()));
        if (L <= kLongest) area += runs[L];
    }
    for (char16_t u : area) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    }
    return out;
}

class WideWordListTest : public testing::Test {
  protected:
    void SetUp() override {
        // A folder of each test's own: ctest runs the tests of this file side by side.
        dir_ = std::filesystem::path(testing::TempDir()) /
               (std::string("wide_word_list_test_") +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        langres::OcrSetDataDirectory((dir_.string() + "/").c_str());
    }
    // Also runs after tests that never loaded a list or have already unloaded it, so unloading
    // must accept an unmapped list.
    void TearDown() override { UnloadWideWordList(&list_); }
    void write(const char* name, const std::string& bytes) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a load maps it.
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }
    int load(const char* name) { return LoadWideWordList(&list_, name, "VIE10", kShortest, kLongest, 14); }
    // Answers 0 for a listed word, -1 for an unlisted one or a length out of range, and -2 when
    // there is nothing to search: no mapping, or no words of that length.
    std::int32_t lookup(const Word& w) {
        return LookupWideWord(list_, reinterpret_cast<const std::uint16_t*>(w.c_str()), kShortest, kLongest,
                              &CompareWideWordFolded);
    }

    std::filesystem::path dir_;
    WideWordList list_;
};

const Word kThaiWord = u"\u0E01\u0E32\u0E23";  // three Thai units

TEST_F(WideWordListTest, LengthsOutsideTheRangeAreNotFoundEvenWithoutAList) {
    const Word one = u"a", twentyOne(21, u'a'), two = u"ab", twenty(20, u'a');
    // The length is judged before the list: 1 and 21 units give -1 with nothing mapped, while 2
    // and 20, the ends of the range, get as far as the absent list and give -2.
    EXPECT_EQ(lookup(one), -1);
    EXPECT_EQ(lookup(twentyOne), -1);
    EXPECT_EQ(lookup(two), -2);
    EXPECT_EQ(lookup(twenty), -2);
    // Only the shortest and the longest length have words, so finding the 20-unit word depends on
    // header words 20 and 21, here 2 and 22.
    write("dict_th.dat", listOf({u"ab", twenty}));
    ASSERT_EQ(load("dict_th.dat"), 1);
    EXPECT_EQ(lookup(one), -1);
    EXPECT_EQ(lookup(twentyOne), -1);
    EXPECT_EQ(lookup(twenty), 0);
}

TEST_F(WideWordListTest, AnswersOfAMappedList) {
    // Sorted by the folded order: Latin lower case before the Thai block.
    write("dict_th.dat", listOf({u"abc", u"abd", u"xyz", kThaiWord, u"\u0E01\u0E32\u0E2A", u"ab"}));
    ASSERT_EQ(load("dict_th.dat"), 1);
    EXPECT_EQ(list_.subLanguage, 14);
    struct Case {
        Word word;
        std::int32_t answer;
        const char* what;
    };
    // The five three-unit words form one run. "abe" falls between "abd" and "xyz", and the Thai
    // word ending in 0E24 between those ending in 0E23 and 0E2A, so both give -1; length 5 has an
    // empty run and gives -2.
    const Case cases[] = {
        {u"abc", 0, "first entry of a length"},
        {u"\u0E01\u0E32\u0E2A", 0, "last entry of a length"},
        {u"ABC", 0, "capitals fold to the listed lower case"},
        {u"AbD", 0, "mixed case"},
        {kThaiWord, 0, "Thai codes as listed"},
        {u"\u0E01\u0E32\u0E24", -1, "a Thai unit off by one"},
        {u"aaa", -1, "before the first entry"},
        {u"\u0E2E\u0E2E\u0E2E", -1, "after the last entry"},
        {u"abe", -1, "between two entries"},
        {u"ab", 0, "the only entry of a length"},
        {u"abcde", -2, "a length without words"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lookup(c.word), c.answer) << c.what;
}

TEST_F(WideWordListTest, ALengthWhoseHeaderWordsAreEqualHasNoWords) {
    std::string file = listOf({u"abcde", u"abcdf"});
    // Words of length 5 run from header word 5 to header word 6: make them meet.
    put32(file, 4 * 6, 0);
    // Word 7 still holds 10, so length 6 now spans 10 units, which is no whole number of words;
    // the load accepts that too.
    put32(file, 4 * 5, 0);
    write("dict_th.dat", file);
    ASSERT_EQ(load("dict_th.dat"), 1);
    EXPECT_EQ(lookup(u"abcde"), -2);
}

TEST_F(WideWordListTest, UnsoundFilesAreNotKept) {
    // The area holds 8 units (16 bytes) and the file 104 bytes. Header words 2 to 5 are 0, 4, 4
    // and 8; each case below spoils one thing in a fresh copy.
    const std::string good = listOf({u"ab", u"cd", u"kert"});
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"header cut before word 21", good.substr(0, 84)});
    cases.push_back({"last word cut short", good.substr(0, good.size() - 1)});
    std::string areaPast = good;
    put32(areaPast, 4, 1 << 20);
    cases.push_back({"word area past the end", areaPast});
    std::string wordsPast = good;
    put32(wordsPast, 4 * 5, 1 << 20);
    cases.push_back({"length-4 words end past the file", wordsPast});
    std::string backwards = good;
    put32(backwards, 4 * 4, 100);
    cases.push_back({"length-4 words end before they start", backwards});
    std::string negative = good;
    put32(negative, 4 * 2, -4);
    cases.push_back({"negative start", negative});
    for (const Case& c : cases) {
        write("bad.dat", c.bytes);
        // The same list_ serves every case, and a mapped list would answer 1 to any further load.
        // Each refusal must therefore leave the slot unmapped, or the cases after it would prove
        // nothing.
        EXPECT_EQ(load("bad.dat"), 0) << c.what;
        EXPECT_FALSE(list_.slot.mapped()) << c.what;
        EXPECT_EQ(lookup(u"ab"), -2) << c.what;
    }
    EXPECT_EQ(load("missing.dat"), 0);
    write("good.dat", good);
    EXPECT_EQ(load("good.dat"), 1);
    EXPECT_EQ(lookup(u"kert"), 0);
}

TEST_F(WideWordListTest, ASecondLoadKeepsTheFirstMappingAndUnloadForgetsIt) {
    write("first.dat", listOf({u"ab"}));
    write("second.dat", listOf({u"cd"}));
    ASSERT_EQ(load("first.dat"), 1);
    // The answer 1 means that a list is mapped, not that this file was read: "cd" stays unlisted,
    // with -1 because length 2 does have words.
    EXPECT_EQ(load("second.dat"), 1);
    EXPECT_EQ(lookup(u"ab"), 0);
    EXPECT_EQ(lookup(u"cd"), -1);
    UnloadWideWordList(&list_);
    EXPECT_FALSE(list_.slot.mapped());
    EXPECT_EQ(lookup(u"ab"), -2);
}

TEST(CompareWideWordFoldedTest, OrderOverTheGivenUnits) {
    const std::uint16_t abc[] = {'a', 'b', 'c', 0}, abd[] = {'A', 'B', 'D', 0}, thai[] = {0x0E01, 'a', 0};
    EXPECT_EQ(CompareWideWordFolded(abc, abd, 3), -1);
    EXPECT_EQ(CompareWideWordFolded(abd, abc, 3), 1);
    EXPECT_EQ(CompareWideWordFolded(abc, abd, 2), 0);
    EXPECT_EQ(CompareWideWordFolded(abc, abd, 0), 0);
    // Only ASCII capitals fold: a Thai unit sorts by its value, above every Latin letter.
    EXPECT_EQ(CompareWideWordFolded(thai, abc, 1), 1);
    // The capital folds before the comparison: by raw value 'Z' is 0x5A, below the bracket, and
    // the answer would be 1.
    const std::uint16_t bracket[] = {'[', 0}, capitalZ[] = {'Z', 0};
    EXPECT_EQ(CompareWideWordFolded(bracket, capitalZ, 1), -1);  // '[' 0x5B sorts below 'z'
}

}  // namespace
}  // namespace alphaline
