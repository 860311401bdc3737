// Conversion of a StarDict index and look-ups over the sorted word index.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <vector>

#include "fixture_data.h"
#include "langres/base_form.h"
#include "langres/prefix_prediction.h"
#include "langres/stardict_index.h"
#include "platform/utf8.h"

using namespace langres;
using langres_test::units;

namespace {

// A StarDict .idx from (word, offset, size) entries.
void writeIdx(const std::filesystem::path& path,
              const std::vector<std::tuple<std::string, int, int>>& entries) {
    std::ofstream out(path, std::ios::binary);
    for (const auto& [word, offset, size] : entries) {
        out << word << '\0';
        for (int v : {offset, size})
            for (int shift : {24, 16, 8, 0})
                out.put(static_cast<char>((v >> shift) & 0xFF));
    }
}

// A key as UTF-8, for the failure messages.
std::string utf8(const std::u16string& s) {
    std::string out;
    for (char16_t c : s)
        platform::appendUtf8(out, c);
    return out;
}

std::vector<std::uint8_t> readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t le32(const std::vector<std::uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t(b[at + 3]) << 24);
}

class StarDictTest : public ::testing::Test {
  protected:
    void TearDown() override { StarDictClose(); }

    void open(const std::vector<std::tuple<std::string, int, int>>& entries,
              const std::string& data = "0123456789") {
        writeIdx(dir_ / "d.idx", entries);
        ASSERT_EQ(StarDictSortIndex((dir_ / "d.idx").c_str(), (dir_ / "d.sorted").c_str()), 0);
        std::ofstream(dir_ / "d.dict", std::ios::binary) << data;
        ASSERT_EQ(StarDictOpen((dir_ / "d.sorted").c_str(), (dir_ / "d.dict").c_str()), 1);
    }

    // The key finds the one headword at `offset` (-1: finds none) by the single and the all-matches look-up.
    struct Spelling {
        std::u16string key;
        int offset;
    };
    static void expectFound(const Spelling& c) {
        StarDictIndexEntry e{};
        const int r = StarDictLookup(units(c.key), &e);
        if (c.offset < 0) {
            EXPECT_NE(r, 0) << utf8(c.key);
            return;
        }
        EXPECT_EQ(r, 0) << utf8(c.key);
        EXPECT_EQ(e.offset, static_cast<std::uint32_t>(c.offset)) << utf8(c.key);
        StarDictIndexEntry all[3];
        EXPECT_EQ(StarDictLookupAll(units(c.key), all), 1) << utf8(c.key);
        EXPECT_EQ(all[0].offset, static_cast<std::uint32_t>(c.offset)) << utf8(c.key);
    }

    testsupport::TempDir dir_{"ocr-stardict"};
};

TEST_F(StarDictTest, EmptyAndOneLetterIndexes) {
    writeIdx(dir_ / "empty.idx", {});
    ASSERT_EQ(StarDictSortIndex((dir_ / "empty.idx").c_str(), (dir_ / "empty.sorted").c_str()), 0);
    auto b = readAll(dir_ / "empty.sorted");
    ASSERT_EQ(b.size(), 168u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "DE10");
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(le32(b, 8 + 4 * i), 0u);

    writeIdx(dir_ / "one.idx", {{"a", 0, 1}, {"b", 1, 1}, {"c", 2, 1}});
    ASSERT_EQ(StarDictSortIndex((dir_ / "one.idx").c_str(), (dir_ / "one.sorted").c_str()), 0);
    b = readAll(dir_ / "one.sorted");
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(le32(b, 8 + 4 * i), 30u);
    EXPECT_EQ(StarDictSortIndex((dir_ / "none.idx").c_str(), (dir_ / "x").c_str()), -1);
    EXPECT_EQ(StarDictSortIndex((dir_ / "one.idx").c_str(), (dir_ / "no/such/x").c_str()), -2);
}

TEST_F(StarDictTest, LookupsByLengthAndFolding) {
    std::string forty(40, 'q'), fifty(50, 'z');
    open({{"apple", 0, 2},
          {"\xC3\xA9t\xC3\xA9", 2, 2},
          {"\xC3\x89t\xC3\xA9x", 4, 1},
          {forty, 5, 1},
          {fifty, 6, 1}});
    StarDictIndexEntry e{};
    EXPECT_EQ(StarDictLookup(units(u"Apple"), &e), 0);
    EXPECT_EQ(e.offset, 0u);
    EXPECT_EQ(e.size, 2u);
    EXPECT_EQ(StarDictLookup(units(u"Été"), &e), 0);  // É searched as é
    EXPECT_EQ(e.offset, 2u);
    EXPECT_EQ(StarDictLookup(units(u"étéx"), &e), 0);  // stored with É: found by the second search
    EXPECT_EQ(e.offset, 4u);
    std::u16string key40(40, u'q'), key41(41, u'q'), z40(40, u'z');
    EXPECT_EQ(StarDictLookup(units(key40), &e), 0);
    EXPECT_EQ(StarDictLookup(units(z40), &e), 0);  // the 50-unit word, cut to 40
    EXPECT_EQ(StarDictLookup(units(key41), &e), -3);
    EXPECT_EQ(StarDictLookup(units(u""), &e), -3);
    EXPECT_EQ(StarDictLookup(units(u"abcdefg"), &e), -4);
    char text[8];
    StarDictCopyEntry(0, 2, text);
    EXPECT_STREQ(text, "01");
    StarDictCopyEntry(9, 5, text);  // past the data file
    EXPECT_STREQ(text, "");
}

TEST_F(StarDictTest, AllMatchesInFileOrder) {
    open({{"word", 0, 1}, {"word", 1, 1}, {"word", 2, 1}, {"word", 3, 1}, {"wore", 4, 1}});
    StarDictIndexEntry e[3];
    ASSERT_EQ(StarDictLookupAll(units(u"WORD"), e), 3);
    EXPECT_LT(e[0].offset, 4u);
    EXPECT_EQ(e[0].length, 4u);
    EXPECT_EQ(langres_test::str(e[0].word), u"word");
    EXPECT_LE(StarDictLookupAll(units(u"worx"), e), 0);
}

// Headwords that keep an accented capital, among others of their lengths: each is found by the spellings a
// person types, the folded key first (a stored small é wins over a stored É), the other cases after.
TEST_F(StarDictTest, AccentedCapitalsAreFoundInEitherCase) {
    open({{"Ärger", 0, 1},
          {"arges", 1, 1},
          {"Öl", 2, 1},
          {"ol", 3, 1},
          {"État", 4, 1},
          {"état", 5, 1},
          {"Ölung", 6, 1},
          {"Ångström", 7, 1},
          {"Kitáb-i-Íqán", 8, 1},
          {"Über", 9, 1},
          {"zzzzz", 9, 1}});
    const Spelling cases[] = {
        {u"Ärger", 0},    {u"ärger", 0},        {u"ÄRGER", 0},        {u"Öl", 2},
        {u"öl", 2},       {u"ol", 3},           {u"État", 5},  // the index's own search first: é
        {u"ÉTAT", 5},     {u"ölung", 6},        {u"Ångström", 7},     {u"ångström", 7},
        {u"ÅNGSTRÖM", 7}, {u"Kitáb-i-Íqán", 8}, {u"kitáb-i-íqán", 8}, {u"über", 9},
        {u"Über", 9},     {u"ärgex", -1},       {u"Öx", -1},
    };
    for (const Spelling& c : cases)
        expectFound(c);
}

// Headwords with capitals outside Latin-1 (Latin Extended, Greek, Cyrillic, Armenian), among look-alikes of
// their lengths: each is found from its small spelling, its capital one, or its own; a word of that length
// that is stored nowhere stays unfound.
TEST_F(StarDictTest, CapitalsOfEveryScriptAreFoundInEitherCase) {
    open({{"Šejchí", 0, 1},
          {"sejchi", 1, 1},
          {"Čech", 2, 1},
          {"Łódź", 3, 1},
          {"Řeka", 4, 1},
          {"Žena", 5, 1},
          {"Москва", 6, 1},
          {"Ελλάδα", 7, 1},
          {"ПЕТЕРБУРГ", 8, 1},
          {"Երևան", 9, 1},
          {"Đường", 0, 2}});
    const Spelling cases[] = {
        {u"šejchí", 0}, {u"ŠEJCHÍ", 0}, {u"Šejchí", 0},  {u"sejchi", 1},     {u"čech", 2},
        {u"ČECH", 2},   {u"łódź", 3},   {u"ŁÓDŹ", 3},    {u"řeka", 4},       {u"žena", 5},
        {u"москва", 6}, {u"МОСКВА", 6}, {u"ελλάδα", 7},  {u"петербург", 8},  {u"Петербург", 8},
        {u"երևան", 9},  {u"đường", 0},  {u"šejchá", -1}, {u"ленинград", -1},
    };
    for (const Spelling& c : cases)
        expectFound(c);
}

TEST_F(StarDictTest, ZeroBytesBecomeLineFeeds) {
    open({{"x", 0, 3}}, std::string("a\0b", 3));
    char text[4];
    StarDictCopyEntry(0, 3, text);
    EXPECT_EQ(std::string(text, 4), std::string("a\nb\0", 4));
}

// Callers allocate an entry's size before copying its text: a size or offset the 10-byte data file cannot
// hold comes back as 0 (the empty text) marked outside, whatever the index claims, and a size that fits is
// kept, an empty one too, unmarked.
TEST_F(StarDictTest, SizesPastTheDataFileComeBackEmpty) {
    open({{"huge", 2, -16},
          {"long", 4, 0x7FFFFFF0},
          {"past", 0x7FFFFFF0, 4},
          {"fits", 2, 3},
          {"none", 10, 0}});
    const struct {
        const char16_t* word;
        std::uint32_t size, outside;
    } cases[] = {{u"huge", 0, 1}, {u"long", 0, 1}, {u"past", 0, 1}, {u"fits", 3, 0}, {u"none", 0, 0}};
    for (const auto& c : cases) {
        StarDictIndexEntry one{};
        ASSERT_EQ(StarDictLookup(units(c.word), &one), 0) << utf8(c.word);
        EXPECT_EQ(one.size, c.size) << utf8(c.word);
        EXPECT_EQ(one.outside, c.outside) << utf8(c.word);
        StarDictIndexEntry all[3]{};
        ASSERT_EQ(StarDictLookupAll(units(c.word), all), 1) << utf8(c.word);
        EXPECT_EQ(all[0].size, c.size) << utf8(c.word);
        EXPECT_EQ(all[0].outside, c.outside) << utf8(c.word);
    }
}

TEST_F(StarDictTest, DamagedIndexesDoNotOpen) {
    std::ofstream(dir_ / "bad", std::ios::binary) << "XXXX" << std::string(200, '\0');
    std::ofstream(dir_ / "data") << "d";
    EXPECT_EQ(StarDictOpen((dir_ / "bad").c_str(), (dir_ / "data").c_str()), 0);
    StarDictIndexEntry e{};
    EXPECT_EQ(StarDictLookup(units(u"a"), &e), -2);
    writeIdx(dir_ / "d.idx", {{"ab", 0, 1}});
    ASSERT_EQ(StarDictSortIndex((dir_ / "d.idx").c_str(), (dir_ / "d.sorted").c_str()), 0);
    std::filesystem::resize_file(dir_ / "d.sorted", 170);  // the group end points past the file
    EXPECT_EQ(StarDictOpen((dir_ / "d.sorted").c_str(), (dir_ / "data").c_str()), 0);
}

TEST_F(StarDictTest, BaseFormsAndPredictionReadTheOpenIndex) {
    langres_test::useFixtureData();
    open({{"a", 0, 1}, {"abc", 0, 1}, {"abcd", 0, 1}, {"zebra", 0, 1}});
    U16 out[64] = {};
    EXPECT_EQ(OcrPrototypeWord(6, units(u"zebra"), out), 1);
    EXPECT_EQ(langres_test::str(out), u"zebra");
    EXPECT_EQ(FindPrototypeWord(6, units(u"parlons"), out, 1), 0);  // index only: no rule tried
    U16 list[100] = {};
    EXPECT_EQ(OcrPrefixPrediction(5, units(u"A"), list, 5),
              2 + 6 + 2 + 8);  // abc, abcd; never the one-letter a
    EXPECT_EQ(list[0], 3);
    EXPECT_EQ(list[1], 'A');
    EXPECT_EQ(list[2], 'B');  // an all-capital prefix capitalises the whole completion
    EXPECT_EQ(OcrPrefixPrediction(5, units(u"ABC1"), list, 5), 0);
}

TEST(StarDictHtml, TaggedEntryBecomesParagraphs) {
    struct Case {
        std::string text, html;
    };
    for (const Case& c : std::vector<Case>{
             {"<单词原型>book</单词原型>", "<p>book</p>"},
             {"<单词原型 id=1>book</单词原型>", " id=1>book</p>"},  // the open-ended tag loses its name only
             {"<单词解释块><基本词义><解释项>书\t本</解释项></基本词义></单词解释块>\n", "<p>书本</p>"},
             {"<例句原型>a</例句原型><例句解释>b</例句解释><例句 x>", "<p>a</p><p>b</p> x>"},
             {"<![CDATA[<b>]]>", "<b>"},
             {"plain", "plain"},
         })
        EXPECT_EQ(StarDictTaggedEntryToHtml(c.text), c.html) << c.text;
    EXPECT_EQ(StarDictReplaceAll("aaaa", "aa", "b"), "bb");  // not overlapping
    EXPECT_EQ(StarDictReplaceAll("abc", "", "x"), "abc");
    EXPECT_EQ(StarDictReplaceAll("xax", "x", "yy"), "yyayy");
    EXPECT_EQ(StarDictStripTabs("a\tb\nc\r"), "abc\r");
}

}  // namespace
