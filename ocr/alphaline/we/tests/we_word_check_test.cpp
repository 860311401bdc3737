// The Western European fold, list order and lookups over lists the data tool writes, the mapping of a
// sub-language's lists, and lists whose header lies.
#include <fstream>

#include "alphaline/word_list_file.h"
#include "we_list_fixture.h"

namespace alphaline::we {
namespace {

TEST(FoldCase1252, CapitalsOfThePageGainTwenty) {
    struct Case {
        std::uint8_t in, out;
    } cases[] = {
        {'A', 'a'},   {'Z', 'z'},   {'a', 'a'},   {'@', '@'},   {'[', '['},
        {0xC0, 0xE0}, {0xC9, 0xE9}, {0xD7, 0xF7}, {0xDD, 0xFD}, {0xDE, 0xFE},
        {0xDF, 0xDF}, {0xFE, 0xFE}, {0x8A, 0x8A}, {0x9F, 0x9F}, {0xBF, 0xBF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FoldCase1252(c.in), c.out) << std::hex << int(c.in);
}

TEST(CompareFolded1252, FoldsBothSidesButLeavesThorn) {
    struct Case {
        const char* a;
        const char* b;
        int n, order;
    } cases[] = {
        {"abc", "ABC", 3, 0},    {"\xC9t\xC9", "\xE9t\xE9", 3, 0},
        {"\xDE", "\xFE", 1, -1}, {"\xFE", "\xDE", 1, 1},
        {"\xDF", "\xDF", 1, 0},  {"ab", "ac", 2, -1},
        {"\xE9", "z", 1, 1},     {"x", "y", 0, 0},
        {"x", "y", -3, 0},       {"abz", "aby", 2, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareFolded1252(c.a, c.b, c.n), c.order) << c.a << " " << c.b;
}

TEST_F(WesternLists, LookupFoldsBothSidesOverTwoToThirtyLetters) {
    use(2, {"été", "þing", "straße", "Paris", "ab", std::string(30, 'q')});
    struct Case {
        const char* word;
        int result;
    } cases[] = {
        {"\xC9T\xC9", 0},
        {"\xE9t\xE9", 0},
        {"\xE9T\xC9", 0},
        {"PARIS", 0},
        {"paris", 0},
        {"\xFEing", 0},
        {"\xDEing", -1},
        {"STRA\xDF"
         "E",
         0},
        {"strasse", -2},
        {"ab", 0},
        {"ba", -1},
        {"a", -2},
        {"", -2},
        {"abcdefghijk", -2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LookupLexiconWord(lists_, c.word), c.result) << c.word;
    EXPECT_EQ(LookupLexiconWord(lists_, std::string(30, 'Q').c_str()), 0);
    EXPECT_EQ(LookupLexiconWord(lists_, std::string(31, 'q').c_str()), -2);
}

TEST_F(WesternLists, RootLookupFoldsTheQueryOverFourToTwentyFiveLetters) {
    use(3, {"kind"}, {"haus", "zimmer", "\xC3\xA4rger", std::string(25, 'q')});
    struct Case {
        const char* word;
        int result;
    } cases[] = {
        {"haus", 0},  {"HAUS", 0},    {"\xC4RGER", 0}, {"\xE4rger", 0}, {"zimmer", 0},
        {"hauf", -1}, {"t\xFCr", -2}, {"abc", -2},     {"abcd", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LookupRootWord(lists_, c.word), c.result) << c.word;
    EXPECT_EQ(LookupRootWord(lists_, std::string(25, 'q').c_str()), 0);
    EXPECT_EQ(LookupRootWord(lists_, std::string(26, 'q').c_str()), -2);
}

TEST_F(WesternLists, MappingTakesTheListsOfTheFirstSubLanguage) {
    ASSERT_TRUE(writeList(dir_, "dict_ger.dat", {"haus"}));
    ASSERT_TRUE(writeList(dir_, "rootword_ger.dat", {"haus"}));
    ASSERT_TRUE(writeList(dir_, "dict_fr.dat", {"maison"}));
    ASSERT_TRUE(writeList(dir_, "rootword_swe.dat", {"hund"}));

    EXPECT_EQ(MapWesternLexicon(&lists_, 12), 1);
    EXPECT_FALSE(lists_.words.mapped());
    EXPECT_EQ(MapWesternLexicon(&lists_, 2), 1);
    EXPECT_TRUE(lists_.words.mapped());
    EXPECT_FALSE(lists_.roots.mapped());
    EXPECT_EQ(lists_.subLanguage, 2);
    // A second sub-language keeps the first word list; its root list is mapped when none is yet.
    EXPECT_EQ(MapWesternLexicon(&lists_, 3), 1);
    EXPECT_EQ(lists_.subLanguage, 2);
    EXPECT_EQ(LookupLexiconWord(lists_, "maison"), 0);
    EXPECT_EQ(LookupLexiconWord(lists_, "haus"), -2);  // the French list has no words of 4 letters
    EXPECT_EQ(LookupRootWord(lists_, "haus"), 0);
    UnmapWesternLexicon(&lists_);
    EXPECT_FALSE(lists_.words.mapped() || lists_.roots.mapped());

    EXPECT_EQ(MapWesternLexicon(&lists_, 3), 1);
    EXPECT_EQ(lists_.subLanguage, 3);
    EXPECT_EQ(LookupLexiconWord(lists_, "haus"), 0);
    UnmapWesternLexicon(&lists_);

    // Swedish has its root list but no word list; Finnish has neither.
    EXPECT_EQ(MapWesternLexicon(&lists_, 7), 0);
    EXPECT_FALSE(lists_.words.mapped() || lists_.roots.mapped());
    EXPECT_EQ(MapWesternLexicon(&lists_, 11), 0);
    EXPECT_EQ(CheckWesternWord(lists_, 11, "talo"), 0);
}

TEST_F(WesternLists, ARootListThatCannotBeMappedUnmapsBoth) {
    ASSERT_TRUE(writeList(dir_, "dict_ger.dat", {"haus"}));
    EXPECT_EQ(MapWesternLexicon(&lists_, 3), 0);
    EXPECT_FALSE(lists_.words.mapped());
    // A root list whose header points past its end is not taken either.
    std::string bytes(kWordListHeaderBytes, '\0');
    bytes[4] = static_cast<char>(kWordListHeaderBytes);
    bytes[4 * 5] = 100;  // length-4 words end 100 bytes into a word area that holds none
    std::ofstream(dir_ / "rootword_ger.dat", std::ios::binary) << bytes;
    EXPECT_EQ(MapWesternLexicon(&lists_, 3), 0);
    EXPECT_FALSE(lists_.words.mapped() || lists_.roots.mapped());
}

TEST_F(WesternLists, WithoutAListEveryWordIsRejected) {
    EXPECT_EQ(LookupLexiconWord(lists_, "haus"), -2);
    EXPECT_EQ(LookupRootWord(lists_, "haus"), -2);
    EXPECT_EQ(CheckWesternWord(lists_, 3, "Kinderhaus"), 0);
    EXPECT_EQ(LexiconWordVote(lists_, "haus"), -1);
    EXPECT_EQ(SplitGermanCompound(lists_, 3, "Kinderhaus"), -1);
}

TEST_F(WesternLists, VoteUsesTheRecordedSubLanguage) {
    use(3, {"machen", "maison"});
    EXPECT_EQ(LexiconWordVote(lists_, "machte"), 1);
    EXPECT_EQ(LexiconWordVote(lists_, "xyz"), -1);
    EXPECT_EQ(CheckWesternWord(lists_, 2, "machte"), 0);  // the French rules do not reach machen
    // Only listed words count for a sub-language without rules.
    EXPECT_EQ(CheckWesternWord(lists_, 12, "maison"), 1);
    EXPECT_EQ(CheckWesternWord(lists_, 0, "machte"), 0);
}

}  // namespace
}  // namespace alphaline::we
