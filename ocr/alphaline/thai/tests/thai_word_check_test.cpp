// The word check of split pieces: word texts, syllable groups and the order of the window lookups; and the
// repair of an unlisted reading by another candidate of its glyph or a look-alike of its upper mark.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "alphaline/components.h"
#include "alphaline_thai/thai_build.h"
#include "alphaline_thai/thai_word_check.h"
#include "thai_pass_fixture.h"

namespace alphaline::thai {
namespace {

std::vector<std::u16string> gLooked;
std::u16string gListed;

std::int32_t recordingLookup(const std::uint16_t* word) {
    const std::u16string w(reinterpret_cast<const char16_t*>(word));
    gLooked.push_back(w);
    return w == gListed ? 0 : -1;
}

const std::uint16_t* units(const std::u16string& s) {
    return reinterpret_cast<const std::uint16_t*>(s.c_str());
}

TEST(ThaiWordCheckTest, SyllableGroups) {
    std::uint16_t bounds[257], counts[257];
    EXPECT_EQ(SegmentThaiSyllables(units(u"\u0E40\u0E01\u0E21"), bounds, counts), 2);
    EXPECT_EQ(std::vector<int>(bounds, bounds + 3), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(std::vector<int>(counts, counts + 3), (std::vector<int>{0, 2, 3}));
    // A consonant with a mark and a tone mark, then one with a following vowel.
    EXPECT_EQ(SegmentThaiSyllables(units(u"\u0E01\u0E34\u0E48\u0E19\u0E32"), bounds, counts), 2);
    EXPECT_EQ(bounds[1], 3);
    EXPECT_EQ(counts[1], 1);
    EXPECT_EQ(counts[2], 3);
    EXPECT_EQ(SegmentThaiSyllables(units(u""), bounds, counts), 1);
    EXPECT_EQ(bounds[1], 0);
}

TEST(ThaiWordCheckTest, WindowsWidenAroundTheChangedGroups) {
    // Eight one-code groups a..h; codes 3 to 5 (groups 3-5) changed.
    const std::u16string text = u"abcdefgh";
    std::uint16_t bounds[257], counts[257];
    const int groups = SegmentThaiSyllables(units(text), bounds, counts);
    ASSERT_EQ(groups, 8);
    gLooked.clear();
    gListed = u"";
    EXPECT_FALSE(FindLexiconWindow(units(text), 0, 3, 3, bounds, groups, &recordingLookup));
    ASSERT_GE(gLooked.size(), 6u);
    const std::vector<std::u16string> first(gLooked.begin(), gLooked.begin() + 6);
    EXPECT_EQ(first, (std::vector<std::u16string>{u"def", u"cdef", u"defg", u"bcdef", u"cdefg", u"defgh"}));
    // Every wider window (12 in all), then the words ending with group 3, leftwards to the text's start.
    ASSERT_EQ(gLooked.size(), 16u);
    EXPECT_EQ(gLooked[12], u"d");
    EXPECT_EQ(gLooked.back(), u"abcd");
    gLooked.clear();
    gListed = u"cdefg";
    EXPECT_TRUE(FindLexiconWindow(units(text), 0, 3, 3, bounds, groups, &recordingLookup));
    EXPECT_EQ(gLooked.back(), u"cdefg");
}

TEST(ThaiWordCheckTest, TwoWordsAcrossTheChange) {
    const std::u16string text = u"abcdefgh";
    std::uint16_t bounds[257], counts[257];
    const int groups = SegmentThaiSyllables(units(text), bounds, counts);
    // No single window is listed, but "bcd" ends with group 3: then a word must start with group 5.
    static const std::vector<std::u16string> kListed = {u"bcd", u"fg"};
    gLooked.clear();
    auto twoWords = [](const std::uint16_t* w) -> std::int32_t {
        const std::u16string s(reinterpret_cast<const char16_t*>(w));
        gLooked.push_back(s);
        for (const auto& l : kListed)
            if (s == l) return 0;
        return -1;
    };
    EXPECT_TRUE(FindLexiconWindow(units(text), 0, 3, 3, bounds, groups, twoWords));
    EXPECT_EQ(gLooked.back(), u"fg");
}

TEST(ThaiWordCheckTest, PiecesConfirmedByTheList) {
    // The text ab|X|ef where X (one code at offset 2) is cut into c and d: abcdef is listed.
    const std::u16string text = u"abxef";
    gListed = u"abcdef";
    std::uint16_t distances[2] = {600, 1200};
    const std::uint16_t classes[2] = {ThaiCodeToClass('c'), ThaiCodeToClass('d')};
    EXPECT_TRUE(ConfirmPiecesByLexicon(distances, classes, 2, units(text), 2, 1, 5, &recordingLookup));
    EXPECT_EQ(distances[0], 500);
    EXPECT_EQ(distances[1], 1000);
    const std::uint16_t digit[2] = {ThaiCodeToClass('c'), ThaiCodeToClass('7')};
    EXPECT_FALSE(ConfirmPiecesByLexicon(distances, digit, 2, units(text), 2, 1, 5, &recordingLookup));
    EXPECT_EQ(distances[0], 500) << "a refused split keeps its distances";
    // A text near the capacity is not checked.
    const std::u16string longText(255, u'a');
    EXPECT_FALSE(
        ConfirmPiecesByLexicon(distances, classes, 2, units(longText), 10, 1, 255, &recordingLookup));
}

TEST(ThaiWordCheckTest, WordTextAroundAComponent) {
    ComponentPool pool;
    ASSERT_TRUE(InitComponentPool(&pool, 100, 50));
    ComponentRecord* group =
        AddGroup(&pool, AddLine(&pool, nullptr, nullptr, Box{}), nullptr, nullptr, Box{});
    ComponentRecord* last = nullptr;
    auto add = [&](std::vector<std::uint16_t> codes) {
        last = AddComponent(&pool, group, last, nullptr, Box{0, 9, 9, 0});
        last->candidateCount = 1;
        last->candidates[0] = static_cast<std::uint16_t>(
            ThaiCodesToClass(codes.data(), static_cast<std::uint16_t>(codes.size())));
        return last;
    };
    add({'x'});
    add({','});
    add({'A'});
    ComponentRecord* c = add({0x0E01, 0x0E31, 0x0E48});
    add({0x0E32});
    add({'.'});
    add({'y'});
    std::uint16_t text[kWordTextCapacity];
    std::int32_t offset = 0, length = 0;
    std::uint32_t count = 0;
    EXPECT_EQ(CollectWordCodes(c, text, kWordTextCapacity, &offset, &count, &length), 3);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(text)), u"a\u0E01\u0E31\u0E48\u0E32");
    EXPECT_EQ(offset, 1);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(length, 5);
    EXPECT_EQ(CollectWordCodes(c, text, 4, &offset, &count, &length), 1) << "the component does not fit";
    EXPECT_EQ(length, 0);
    EXPECT_EQ(text[0], 0);
    FreeComponentPool(&pool);
}

std::vector<std::u16string> gWords;

std::int32_t listedWords(const std::uint16_t* word) {
    const std::u16string w(reinterpret_cast<const char16_t*>(word));
    for (const auto& l : gWords)
        if (w == l) return 0;
    return -1;
}

class ThaiWordRepairTest : public ThaiPassTest {
  protected:
    // A middle glyph's readings under a word list, and the reading it is to keep or take.
    struct RepairCase {
        const char* what;
        std::vector<std::u16string> listed;
        std::vector<Reading> middle;
        std::u16string read;
    };
    // Repairs the case's line and checks the middle glyph's reading and the count; the glyph.
    ComponentRecord* check(const RepairCase& c) {
        const auto [middle, changed] = repairMiddle(c.listed, c.middle);
        EXPECT_EQ(best(middle), ClassOf(c.read)) << c.what;
        EXPECT_EQ(changed, c.read == c.middle[0].first ? 0 : 1) << c.what;
        return middle;
    }
    // Lays out kho, the glyph read as `middle`, bo, khu, no, with `listed` the word list, and repairs the
    // line; the middle glyph and the number of glyphs read anew.
    std::pair<ComponentRecord*, int> repairMiddle(const std::vector<std::u16string>& listed,
                                                  const std::vector<Reading>& middle) {
        resetLine();
        gWords = listed;
        word(u"\u0E02");
        ComponentRecord* glyph = add(middle);
        word(u"\u0E1A");
        add({{u"\u0E04\u0E38", 500}});
        word(u"\u0E13");
        return {glyph, RepairWordsByCandidates(group_, &listedWords)};
    }
};

TEST_F(ThaiWordRepairTest, AnUnlistedReadingTakesTheCandidateThatMakesAListedWord) {
    // kho khop khun (6 codes) with its o ang read as cho chan, as an unseen face draws them alike.
    const std::u16string khopKhun = u"\u0E02\u0E2D\u0E1A\u0E04\u0E38\u0E13";
    const std::u16string cho = u"\u0E08", oAng = u"\u0E2D", chi = u"\u0E09";
    const RepairCase cases[] = {
        {"o ang, past a candidate that is no word", {khopKhun}, {{cho, 900}, {chi, 950}, {oAng, 1000}}, oAng},
        {"a digit is passed over", {khopKhun}, {{cho, 900}, {u"0", 920}, {oAng, 1000}}, oAng},
        {"a cluster candidate",
         {u"\u0E02\u0E2D\u0E48\u0E1A\u0E04\u0E38\u0E13"},
         {{cho, 900}, {oAng + u"\u0E48", 950}},
         oAng + u"\u0E48"},
        {"more than a fifth farther", {khopKhun}, {{cho, 900}, {oAng, 1090}}, cho},
        {"the reading is listed", {khopKhun, u"\u0E08\u0E1A"}, {{cho, 900}, {oAng, 1000}}, cho},
        {"only a short run is listed", {u"\u0E02\u0E2D\u0E1A"}, {{cho, 900}, {oAng, 1000}}, cho},
        {"a Latin reading", {khopKhun}, {{u"o", 900}, {oAng, 1000}}, u"o"},
    };
    for (const RepairCase& c : cases)
        check(c);
}

TEST_F(ThaiWordRepairTest, AClusterTakesALookAlikeOfItsUpperMarkThatMakesAListedWord) {
    // kho, o ang with an upper mark, bo, khu, no: the mark's short stroke lost or grown as a scan leaves it.
    auto spelled = [](const std::u16string& mark) {
        return u"\u0E02\u0E2D" + mark + u"\u0E1A\u0E04\u0E38\u0E13";
    };
    const std::u16string oAng = u"\u0E2D", saraI = u"\u0E34", saraUe = u"\u0E36", hanAkat = u"\u0E31",
                         maiTho = u"\u0E49", maiEk = u"\u0E48";
    // A glyph with one candidate is left as it is read: the second one here is far and no Thai letter.
    const Reading far = {u"o", 2000};
    // Nine Latin candidates behind the best one: a list with no room for the look-alike.
    std::vector<Reading> full = {{oAng + saraI, 900}};
    for (char16_t c = u'a'; c < u'j'; ++c)
        full.push_back({std::u16string(1, c), 950});
    const RepairCase cases[] = {
        {"sara i for sara ue, no candidate of it",
         {spelled(saraUe)},
         {{oAng + saraI, 900}, far},
         oAng + saraUe},
        {"mai han-akat for mai tho", {spelled(maiTho)}, {{oAng + hanAkat, 900}, far}, oAng + maiTho},
        {"a full candidate list", {spelled(saraUe)}, full, oAng + saraUe},
        {"the reading is listed",
         {spelled(saraUe), spelled(saraI)},
         {{oAng + saraI, 900}, far},
         oAng + saraI},
        {"mai ek has no look-alike", {spelled(maiTho)}, {{oAng + maiEk, 900}, far}, oAng + maiEk},
        {"a consonant is no mark", {spelled(u"")}, {{u"\u0E08", 900}, far}, u"\u0E08"},
        {"only a short run is listed", {u"\u0E02\u0E2D\u0E36"}, {{oAng + saraI, 900}, far}, oAng + saraI},
    };
    for (const RepairCase& c : cases) {
        const ComponentRecord* middle = check(c);
        EXPECT_LE(middle->candidateCount, kCandidateLimit) << c.what;
        EXPECT_EQ(middle->distances[0], c.middle[0].second) << c.what;
    }
}

TEST_F(ThaiWordRepairTest, AGlyphReadWithACodeNoCurrentWordHasIsReadWithout) {
    // kho khuat, o ang, ngo ngu: "of" as pages in faces the tables never saw read it; kho khon the same;
    // a consonant read with phinthu, as degraded pages read them.
    const std::u16string khoKhuat = u"\u0E03", khoKhai = u"\u0E02", khoKhon = u"\u0E05", khoKhwai = u"\u0E04",
                         phinthu = u"\u0E3A", rest = u"\u0E2D\u0E07";
    struct Case {
        const char* what;
        std::vector<std::u16string> listed;
        std::vector<Reading> first;
        std::u16string read;     // the line's text after the pass
        std::uint16_t distance;  // the first glyph's best distance after it
    };
    const Case cases[] = {
        {"kho khuat", {}, {{khoKhuat, 900}, {u"\u0E0B", 950}}, khoKhai + rest, 900},
        {"kho khuat, kho khai a candidate", {}, {{khoKhuat, 900}, {khoKhai, 950}}, khoKhai + rest, 950},
        {"a cluster keeps its mark", {}, {{khoKhuat + u"\u0E49", 900}}, khoKhai + u"\u0E49" + rest, 900},
        {"kho khon", {}, {{khoKhon, 900}}, khoKhwai + rest, 900},
        {"phinthu", {}, {{khoKhwai + phinthu, 900}}, khoKhwai + rest, 900},
        {"the word as read is listed", {khoKhuat + rest}, {{khoKhuat, 900}}, khoKhuat + rest, 900},
        {"a listed word with phinthu",
         {khoKhwai + phinthu + rest},
         {{khoKhwai + phinthu, 900}},
         khoKhwai + phinthu + rest,
         900},
        {"kho khai stays", {}, {{khoKhai, 900}, {khoKhuat, 950}}, khoKhai + rest, 900},
    };
    for (const Case& c : cases) {
        resetLine();
        gWords = c.listed;
        ComponentRecord* first = add(c.first);
        word(rest);
        const bool changes = c.read.substr(0, c.first[0].first.size()) != c.first[0].first;
        EXPECT_EQ(ReadObsoleteCodesAsCurrent(group_, &listedWords), changes ? 1 : 0) << c.what;
        EXPECT_EQ(text(), c.read) << c.what;
        EXPECT_EQ(first->distances[0], c.distance) << c.what;
        for (int i = 1; i < first->candidateCount; ++i)
            EXPECT_NE(first->candidates[i], first->candidates[0]) << c.what << ": read once";
    }
}

}  // namespace
}  // namespace alphaline::thai
