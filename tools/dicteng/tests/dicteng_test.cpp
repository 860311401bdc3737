// The English dictionary builder: affix classes, the hunspell and scowl readers, folding and the table
// layout; and the invariants of the table generated from the installed dictionary.
#include <dicteng/dict_table.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

using namespace dicteng;

// Copies the bytes because an offset in the vector need not be aligned for an int32_t. The value
// is read in the host's byte order, so the checks expect a little-endian host.
int32_t at32(const std::vector<uint8_t>& t, size_t at) {
    int32_t v;
    std::memcpy(&v, t.data() + at, 4);
    return v;
}

// A small affix file in the installed dictionary's style.
const char kAffix[] =
    "SET UTF-8\n"
    "NOSUGGEST !\n"
    "ONLYINCOMPOUND c\n"
    "PFX U Y 1\n"
    "PFX U   0     un         .\n"
    "PFX A Y 1\n"
    "PFX A   0     re         [^e]\n"
    "SFX T N 2\n"
    "SFX T   0     st         e\n"
    "SFX T   y     iest       [^aeiou]y\n"
    "SFX G Y 2\n"
    "SFX G   e     ing        e\n"
    "SFX G   0     ing/S      [^e]\n"
    "SFX S Y 2\n"
    "SFX S   y     ies        [^aeiou]y\n"
    "SFX S   0     s          [^sxzhy]\n"
    "SFX M Y 1\n"
    "SFX M   0     's         .\n"
    "SFX L Y 1\n"
    "SFX L   0     ment       .\n";

// EXPECT_TRUE lets the test go on after a failure, so empty rules are returned rather than reading
// an absent optional.
AffixRules rules() {
    std::string error;
    std::optional<AffixRules> r = parseAffixRules(kAffix, &error);
    EXPECT_TRUE(r) << error;
    return r ? *r : AffixRules{};
}

// "ings/X" checks that the continuation is cut before the comparison, and "0" that an affix adding
// nothing has no class. "ment" and "ive" are endings outside the three lists.
TEST(DictEngAffixes, ClassOfEachEnding) {
    struct {
        const char* added;
        uint16_t suffix;
    } const cases[] = {
        {"s", kNoun},         {"es", kNoun},        {"ies", kNoun},      {"'s", kNoun},
        {"ing", kVerb},       {"ings/X", kVerb},    {"ed", kVerb},       {"d", kVerb},
        {"ied", kVerb},       {"er", kAdjective},   {"ier", kAdjective}, {"rs", kAdjective},
        {"est", kAdjective},  {"iest", kAdjective}, {"ly", kAdjective},  {"ness", kAdjective},
        {"able", kAdjective}, {"ment", 0},          {"ive", 0},          {"0", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(classOfSuffix(c.added), c.suffix) << c.added;
    EXPECT_EQ(classOfPrefix("un"), kAdjective);
    EXPECT_EQ(classOfPrefix("re"), 0);
}

TEST(DictEngAffixes, ParsesFlagsAndRejectsLongFlags) {
    const AffixRules r = rules();
    EXPECT_EQ(r.noSuggest, '!');
    EXPECT_EQ(r.onlyInCompound, 'c');
    // The sample file has no FORBIDDENWORD line, so the field keeps its 0.
    EXPECT_EQ(r.forbidden, 0);
    EXPECT_EQ(r.flagClasses['S'], kNoun);
    // One of G's two rules adds "ing/S", so this also covers a continuation inside a file.
    EXPECT_EQ(r.flagClasses['G'], kVerb);
    EXPECT_EQ(r.flagClasses['T'], kAdjective);
    EXPECT_EQ(r.flagClasses['U'], kAdjective);
    EXPECT_EQ(r.flagClasses['L'], 0);
    EXPECT_TRUE(r.crossProduct['G']);
    // The header "SFX T N 2" says no to combining, which is what later keeps T's class off
    // "unhappy".
    EXPECT_FALSE(r.crossProduct['T']);
    EXPECT_TRUE(r.isPrefix['A']);
    ASSERT_EQ(r.prefixRules['A'].size(), 1u);
    EXPECT_EQ(r.prefixRules['A'][0].add, "re");

    std::string error;
    // The second line would be skipped for its two-letter flag, so the failure has to come from
    // the FLAG line; the message must name the type it found.
    EXPECT_FALSE(parseAffixRules("FLAG long\nSFX Aa Y 1\n", &error));
    EXPECT_NE(error.find("long"), std::string::npos);
}

TEST(DictEngAffixes, PrefixConditions) {
    EXPECT_TRUE(prefixConditionHolds(".", "x"));
    EXPECT_TRUE(prefixConditionHolds("[^e]", "do"));
    EXPECT_FALSE(prefixConditionHolds("[^e]", "elect"));
    // The pattern covers two places, and the third letter 'd' is free.
    EXPECT_TRUE(prefixConditionHolds("[ab]c", "bcd"));
    EXPECT_FALSE(prefixConditionHolds("[ab]c", "bd"));
    // The first letter matches, then the word runs out before the pattern does.
    EXPECT_FALSE(prefixConditionHolds("ab", "a"));
}

TEST(DictEngHunspell, ParsesWordLines) {
    // Covers a count line with a CRLF end, a word without flags, an escaped slash, a morphology
    // field after a tab, and a second word after a blank, which is dropped.
    const std::vector<HunspellWord> w =
        parseDicWords("5\r\ncat/SM\r\nof\nAC\\/DC/M\nkind/UT\tpo:adj\nfoo bar\n");
    ASSERT_EQ(w.size(), 5u);
    EXPECT_EQ(w[0].word, "cat");
    EXPECT_EQ(w[0].flags, "SM");
    EXPECT_EQ(w[1].word, "of");
    EXPECT_EQ(w[1].flags, "");
    EXPECT_EQ(w[2].word, "AC/DC");
    EXPECT_EQ(w[3].flags, "UT");
    EXPECT_EQ(w[4].word, "foo");
}

TEST(DictEngHunspell, ClassesAndPrefixedWords) {
    const AffixRules r = rules();
    // "darn" is left out for its '!' flag and "1th" for its 'c', so six words come from six lines:
    // four bases and two made with a prefix.
    const std::vector<ClassedWord> w = classifyWords(
        {{"happy", "UTS"}, {"do", "AG"}, {"edit", "A"}, {"darn", "!S"}, {"1th", "c"}, {"of", ""}}, r);
    // happy, unhappy (S combines, T does not), do, redo (G combines), edit (no re-: condition), of.
    ASSERT_EQ(w.size(), 6u);
    EXPECT_EQ(w[0].word, "happy");
    EXPECT_EQ(w[0].classMask, kAdjective | kNoun);
    EXPECT_EQ(w[1].word, "unhappy");
    EXPECT_EQ(w[1].classMask, kNoun);
    EXPECT_EQ(w[2].word, "do");
    // Flag A adds "re", which has no class, so the kVerb of "do" comes from G alone.
    EXPECT_EQ(w[2].classMask, kVerb);
    EXPECT_EQ(w[3].word, "redo");
    EXPECT_EQ(w[3].classMask, kVerb);
    EXPECT_EQ(w[4].word, "edit");
    // "edit" begins with 'e', which the condition "[^e]" of the "re" rule refuses, so no "reedit"
    // follows it.
    EXPECT_EQ(w[5].word, "of");
    EXPECT_EQ(w[5].classMask, 0);
}

TEST(DictEngScowl, ListLevelsAndWords) {
    EXPECT_EQ(scowlListLevel("english-words.10"), 10);
    EXPECT_EQ(scowlListLevel("american-proper-names.95"), 95);
    EXPECT_EQ(scowlListLevel("variant_1-words.35"), 35);
    EXPECT_FALSE(scowlListLevel("british-words.10"));
    // The ending is a valid level, but "special-" is not among the accepted beginnings.
    EXPECT_FALSE(scowlListLevel("special-hacker.50"));
    EXPECT_FALSE(scowlListLevel("english-words"));
    // A single character that is not a digit refuses the whole ending, rather than reading it as
    // level 1.
    EXPECT_FALSE(scowlListLevel("english-words.1x"));

    WordLevels levels;
    // "Cat" is stored as "cat", and "dog" loses both its blank and its '\r'. The later lists then
    // offer a larger level for "cat", which is ignored, and a smaller one for "dog", which is
    // taken.
    addScowlList("Cat\ncaf\xC3\xA9\ndog \r\n", 35, levels);
    addScowlList("cat\n", 50, levels);
    addScowlList("dog\n", 20, levels);
    EXPECT_EQ(levels.size(), 2u);  // the non-ASCII word is skipped
    EXPECT_EQ(levels.at("cat"), 35);
    EXPECT_EQ(levels.at("dog"), 20);
}

TEST(DictEngFold, CaseDuplicatesNonAsciiAndOrder) {
    const WordLevels levels{{"polish", 20}, {"nasa", 40}, {"zebra", 60}};
    // The level keys are lower case, as addScowlList writes them, so "Polish" and "NASA" can find
    // theirs just through the folded key.
    const std::vector<DictWord> w = foldWords(
        {
            {"Polish", kNoun},
            {"zebra", kNoun},
            {"polish", kVerb},
            {"NASA", 0},
            {"Nasa", 0},
            {"caf\xC3\xA9", kNoun},
            {"it's", 0},
            {std::string(30, 'a'), kNoun},
            {std::string(29, 'b'), kNoun},
            {"Ab", kNoun},
            {"ab", 0},
            {"Zz", kNoun},
        },
        levels);
    // Twelve words go in. "café" and the 30-letter word are dropped, and the pairs Polish/polish,
    // NASA/Nasa and Ab/ab each become one, which leaves seven.
    ASSERT_EQ(w.size(), 7u);
    // The order shows length before letters: "Zz" precedes "it's". The nullptr ends the loop; the
    // seventh word, of 29 letters, is checked by itself.
    const char* const order[] = {"ab", "Zz", "it's", "Nasa", "zebra", "polish", nullptr};
    for (int i = 0; order[i]; ++i)
        EXPECT_EQ(w[i].word, order[i]) << i;
    EXPECT_EQ(w[6].word, std::string(29, 'b'));
    EXPECT_EQ(w[0].classMask, kNoun);  // union with the capitalised spelling
    EXPECT_EQ(w[2].classMask, kPlain);
    EXPECT_EQ(w[2].level, kUnlistedLevel);
    // Neither spelling of this word has a class, so kPlain is filled in after the merge.
    EXPECT_EQ(w[3].classMask, kPlain);
    EXPECT_EQ(w[3].level, 40);
    EXPECT_EQ(w[5].classMask, kNoun | kVerb);
    EXPECT_EQ(w[5].level, 20);
}

TEST(DictEngTable, Layout) {
    std::string error;
    // Two words of two letters and a mixed-case one make the section starts, the index starts and
    // the folded order differ from one another, so a mix-up of them shows.
    const std::vector<uint8_t> t =
        writeDictTable({{"a", kNoun, 10}, {"an", kPlain, 10}, {"At", kNoun, 35}, {"cat", kNoun, 10}}, &error);
    ASSERT_FALSE(t.empty()) << error;
    // 124 header + 1 + 4 + 3 word bytes, 120 + 8 class bytes, 120 + 4 attribute bytes.
    ASSERT_EQ(t.size(), 124u + 8 + 128 + 124);
    EXPECT_EQ(at32(t, 0), static_cast<int32_t>(t.size()));
    // The starts grow by k times the number of k-letter words: 0, then 1 after "a", 5 after "an"
    // and "At", 8 after "cat". Every longer length is empty and stays at 8, up to the end mark in
    // slot 30.
    EXPECT_EQ(at32(t, 4 * 1), 0);
    EXPECT_EQ(at32(t, 4 * 2), 1);
    EXPECT_EQ(at32(t, 4 * 3), 5);
    EXPECT_EQ(at32(t, 4 * 4), 8);
    EXPECT_EQ(at32(t, 4 * 30), 8);
    EXPECT_EQ(std::string(t.begin() + 124, t.begin() + 132), "aanAtcat");
    const size_t c = 132;
    // These count words, not bytes: the two-letter words begin at index 1, the three-letter ones
    // at index 3, and the last slot holds the total of 4.
    EXPECT_EQ(at32(t, c + 0), 0);
    EXPECT_EQ(at32(t, c + 4), 1);
    EXPECT_EQ(at32(t, c + 8), 3);
    EXPECT_EQ(at32(t, c + 4 * 29), 4);
    // "an" has index 1, so its mask is the two bytes from 2 on, the low one first.
    EXPECT_EQ(t[c + 120 + 2], kPlain);  // "an"
    EXPECT_EQ(t[c + 120 + 3], 0);
    // 120 bytes of index starts and four masks of two bytes each.
    const size_t g = c + 128;
    EXPECT_EQ(at32(t, g + 8), 3);
    EXPECT_EQ(at32(t, g + 4 * 29), 4);
    EXPECT_EQ(t[g + 120 + 2], 35);  // "At"
}

// The attribute byte of each commonness level: the two commonest levels where the resort's commonness
// bonus is whole (byte 9 and below), the rarer ones 25 below their level, in the order of the levels.
TEST(DictEngTable, AttributeBytesOfTheLevels) {
    const struct {
        uint8_t level, byte;
    } kCases[] = {{10, 1},
                  {20, 5},
                  {35, 10},
                  {40, 15},
                  {50, 25},
                  {55, 30},
                  {60, 35},
                  {70, 45},
                  {80, 55},
                  {95, 70},
                  {kUnlistedLevel, 75}};
    for (const auto& c : kCases)
        EXPECT_EQ(attributeByte(c.level), c.byte) << int(c.level);
    // Strictly rising bytes keep the rank of the levels: no two of them may fall on the same byte.
    for (size_t i = 1; i < std::size(kCases); ++i)
        EXPECT_LT(attributeByte(kCases[i - 1].level), attributeByte(kCases[i].level));
    // The resort's bonus, min(800 / (byte + 1), 80): whole for levels 10 and 20, falling after.
    auto bonus = [](uint8_t level) { return std::min(800 / (attributeByte(level) + 1), 80); };
    EXPECT_EQ(bonus(10), 80);
    EXPECT_EQ(bonus(20), 80);
    EXPECT_EQ(bonus(35), 72);
    EXPECT_EQ(bonus(50), 30);
    EXPECT_EQ(bonus(kUnlistedLevel), 10);
}

TEST(DictEngTable, RejectsWordsOutOfOrderOrRepeatedOrTooLong) {
    // In turn: wrong order by length, wrong order by letters, a repeat that differs in case, a
    // word one byte too long, and an empty word.
    const std::vector<std::vector<DictWord>> bad = {
        {{"cat", kNoun, 10}, {"an", kNoun, 10}},
        {{"cat", kNoun, 10}, {"bat", kNoun, 10}},
        {{"cat", kNoun, 10}, {"CAT", kNoun, 10}},
        {{std::string(30, 'x'), kNoun, 10}},
        {{"", kNoun, 10}},
    };
    for (const auto& words : bad) {
        std::string error;
        EXPECT_TRUE(writeDictTable(words, &error).empty()) << words[0].word;
        EXPECT_FALSE(error.empty());
    }
}

// buildDictTable reads the affix file first, and its path is left at the default here. The
// installed one must therefore be readable for the error to name the missing .dic file.
TEST(DictEngTable, ReadersReportMissingSources) {
    std::string error;
    DictSources sources;
    sources.dicFile = "/nonexistent/en_US.dic";
    EXPECT_TRUE(buildDictTable(sources, &error).empty());
    EXPECT_NE(error.find("/nonexistent/en_US.dic"), std::string::npos);
    EXPECT_FALSE(readScowlLevels("/nonexistent", &error));
}

// The generated table: every word printable ASCII with a non-zero class mask, strictly ascending
// regardless of case, and the attribute byte of a commonness level from the lists.
TEST(DictEngTable, GeneratedTableInvariants) {
    // Reads a finished table from the path the build defines, and checks it through its own
    // offsets rather than by building it again.
    std::ifstream in(HWR_DICTENG_TABLE, std::ios::binary);
    ASSERT_TRUE(in) << HWR_DICTENG_TABLE;
    const std::vector<uint8_t> t((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The offsets below lie in the first 124 bytes, so nothing may be read from them in a shorter
    // file.
    ASSERT_GE(t.size(), 124u);
    ASSERT_EQ(at32(t, 0), static_cast<int32_t>(t.size()));
    // Byte 120 holds wordStart[30], the total length of the words, so the class section begins
    // right after them.
    const size_t c = 124 + static_cast<size_t>(at32(t, 120));
    const int32_t total = at32(t, c + 4 * 29);
    EXPECT_GT(total, 50000);
    const size_t g = c + 120 + 2 * static_cast<size_t>(total);
    // The size must follow exactly from the word bytes and the word count; this also keeps the
    // value and attribute reads of the loop inside the data.
    ASSERT_EQ(t.size(), g + 120 + static_cast<size_t>(total));
    auto lower = [](uint8_t b) { return b >= 'A' && b <= 'Z' ? b + 32 : b; };
    // The attribute bytes of the lists' levels and of an unlisted word (a table of the levels themselves
    // holds 20, 40 or 50, which none of these is).
    const uint8_t kBytes[] = {attributeByte(10),
                              attributeByte(20),
                              attributeByte(35),
                              attributeByte(40),
                              attributeByte(50),
                              attributeByte(55),
                              attributeByte(60),
                              attributeByte(70),
                              attributeByte(80),
                              attributeByte(95),
                              attributeByte(kUnlistedLevel)};
    // No attribute byte is negative, so a table without "the" fails the last check.
    int theByte = -1;
    for (int k = 1; k <= kMaxWordLength; ++k) {
        const size_t from = 124 + static_cast<size_t>(at32(t, 4 * k));
        // The bytes between two starts, divided by k, give the number of k-letter words. For k =
        // 29 the second start is the end mark in slot 30.
        const int32_t count = (at32(t, 4 * (k + 1)) - at32(t, 4 * k)) / k;
        const int32_t first = at32(t, c + 4 * (k - 1));
        // Both sections number the words alike, so one `first` serves the masks and the
        // attributes.
        ASSERT_EQ(at32(t, g + 4 * (k - 1)), first);
        for (int32_t i = 0; i < count; ++i) {
            const uint8_t* w = t.data() + from + static_cast<size_t>(i) * k;
            for (int j = 0; j < k; ++j)
                ASSERT_TRUE(w[j] >= 0x21 && w[j] <= 0x7E) << k << " " << i;
            // The first word of each length has no neighbour of its own length to compare with.
            if (i > 0) {
                const uint8_t* prev = w - k;
                int cmp = 0;
                // Stops at the first differing letter. Words equal apart from case leave 0, which
                // the strict test below refuses as a repeat.
                for (int j = 0; j < k && cmp == 0; ++j)
                    cmp = lower(prev[j]) - lower(w[j]);
                ASSERT_LT(cmp, 0) << std::string(w, w + k);
            }
            // `first + i` is the word's index in the whole table; its mask takes two bytes, its
            // attribute one.
            const size_t v = c + 120 + 2 * static_cast<size_t>(first + i);
            ASSERT_NE(t[v] | (t[v + 1] << 8), 0) << std::string(w, w + k);
            const uint8_t attribute = t[g + 120 + static_cast<size_t>(first + i)];
            ASSERT_TRUE(std::find(std::begin(kBytes), std::end(kBytes), attribute) != std::end(kBytes))
                << std::string(w, w + k) << " " << int(attribute);
            if (k == 3 && std::string(w, w + k) == "the") theByte = attribute;
        }
    }
    EXPECT_EQ(theByte, 1);  // the commonest level's
}

}  // namespace
