// The Vietnamese word passes on records that hold codes: suggestions from the rule tables and their edits
// written back into the records, spaces put into run-together words, and the letter case of listed words
// and of marked capital vowels between small letters, and case-alike letters taking the case of their size.
#include <gtest/gtest.h>

#include <string>

#include "alphaline/classifier.h"
#include "alphaline/line_geometry.h"
#include "alphaline_vietnamese/viet_post_correction.h"
#include "viet_list_fixture.h"
#include "viet_record_line.h"

namespace alphaline::vietnamese {
namespace {

class VietPostCorrectionTest : public VietRecordLine {
  protected:
    static void SetUpTestSuite() {
        MapVietWordList({"mai", "lien", "lo", "aaaaiiib", "aaaaiib", "hoang", "viet", "nam", "ha", "noi"},
                        "viet_post_correction");
    }
    static void TearDownTestSuite() { ReleaseLineRecognizer(); }

    // One record a code (a space entry for ' '), 10 columns wide, starting `gaps[i]` columns right of the
    // previous record's last column (3 when not given); every record reads `codes[i]` at 1000, then
    // `extra[i]` at 1500 where that is not ' '. The records then hold codes, as after the mapping.
    void appendCodes(const std::u16string& codes, const std::vector<int>& gaps = {},
                     const std::u16string& extra = u"") {
        for (std::size_t i = 0; i < codes.size(); ++i) {
            const int gap = i < gaps.size() ? gaps[i] : 3;
            const int x = last_ ? last_->xMax + gap : 0;
            Readings r{{codes[i] == u' ' ? u'a' : codes[i], 1000}};
            if (i < extra.size() && extra[i] != u' ') r.push_back({extra[i], 1500});
            ComponentRecord* c = append(x, x + 9, 0, 19, r);
            if (codes[i] == u' ') {
                c->space = 1;
                c->candidateCount = 0;
            }
        }
        MapClassesToCodes(VietnameseProfile(), group_);
    }
    // The line's codes, a space entry as ' '.
    std::u16string codes() const {
        std::u16string out;
        for (const ComponentRecord* c = group_->firstChild; c; c = c->next)
            out += c->space ? u' ' : static_cast<char16_t>(c->candidates[0]);
        return out;
    }
    ComponentRecord* at(int i) const {
        ComponentRecord* c = group_->firstChild;
        while (i-- > 0 && c)
            c = c->next;
        return c;
    }
};

TEST(VietWordCodes, SeparatorsAndLetterCase) {
    const struct {
        char16_t code;
        int separator, letterCase;
    } cases[] = {
        {u'a', 0, 1},   {u'Z', 0, 2},  {u'7', 0, 0},  {u'(', 0, 0},   {u'/', 0, 0},
        {u'\\', 0, 0},  {u'.', 1, 0},  {u')', 1, 0},  {u' ', 1, 0},   {0xC4, 1, 2},
        {0xD7, 1, 2},   {0xE4, 1, 1},  {0x102, 0, 2}, {0x103, 0, 1},  {0x1EA0, 0, 2},
        {0x1EF9, 0, 1}, {0x1B0, 0, 1}, {0xAB, 1, 0},  {0x2013, 1, 0}, {0x0E01, 1, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsWordSeparatorCode(c.code), c.separator) << std::hex << static_cast<int>(c.code);
        EXPECT_EQ(LetterCaseOfCode(c.code), c.letterCase) << std::hex << static_cast<int>(c.code);
    }
}

TEST_F(VietPostCorrectionTest, RnBecomesMByOneRuleAndTheRecordsJoin) {
    WideWordSuggestion list[kMaxSuggestions] = {};
    std::int32_t count = 0;
    EXPECT_EQ(GenerateSuggestions(u"rnai", list, &count), 1);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(std::u16string(list[0].text), u"mai");
    EXPECT_EQ(list[0].score, 0u);
    ASSERT_EQ(list[0].editCount, 1);
    EXPECT_EQ(list[0].edits[0].position, 0);
    EXPECT_EQ(list[0].edits[0].operation, 12);
    EXPECT_EQ(SuggestWords(u"rnai", list, &count), 1);

    appendCodes(u"rnai");
    const int right = at(1)->xMax;
    ApplyWordSuggestions(group_, &pool_, 2);
    EXPECT_EQ(codes(), u"mai");
    EXPECT_EQ(at(0)->xMin, 0);
    EXPECT_EQ(at(0)->xMax, right);
}

TEST_F(VietPostCorrectionTest, OneCodeReadAsTwoSplitsTheRecord) {
    appendCodes(u"ben.");
    ApplyWordSuggestions(group_, &pool_, 2);
    ASSERT_EQ(codes(), u"lien.");
    // The b's box is cut at its middle; the new record keeps its rows and first distance.
    EXPECT_EQ(at(0)->xMin, 0);
    EXPECT_EQ(at(0)->xMax, 4);
    EXPECT_EQ(at(1)->xMin, 4);
    EXPECT_EQ(at(1)->xMax, 9);
    EXPECT_EQ(at(1)->yMax, 19);
    EXPECT_EQ(at(1)->distances[0], 1000);
}

TEST_F(VietPostCorrectionTest, SubstitutionsGrowWithTheWordLength) {
    WideWordSuggestion list[kMaxSuggestions] = {};
    std::int32_t count = 0;
    // a read as o and b as h: two substitutions, which only a word of 8 codes or more is given.
    EXPECT_EQ(SuggestWords(u"oaaaiih", list, &count), -1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(SuggestWords(u"oaaaiiih", list, &count), 2);
    ASSERT_GE(count, 1);
    EXPECT_EQ(std::u16string(list[0].text), u"aaaaiiib");
    EXPECT_EQ(list[0].score, 6u);
    ASSERT_EQ(list[0].editCount, 2);
    EXPECT_EQ(list[0].edits[0].position, 0);
    EXPECT_EQ(list[0].edits[1].position, 7);
    // One substitution in a 7-code word.
    EXPECT_EQ(SuggestWords(u"aaaaiih", list, &count), 2);
    EXPECT_EQ(std::u16string(list[0].text), u"aaaaiib");
    EXPECT_EQ(list[0].score, 3u);
    // Listed, too long, or nothing found.
    EXPECT_EQ(SuggestWords(u"MAI", list, &count), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(SuggestWords(std::u16string(21, u'o').c_str(), list, &count), -1);
    EXPECT_EQ(SuggestWords(u"qqq", list, &count), -1);
}

TEST_F(VietPostCorrectionTest, WhichWordsOfALineAreLookedAt) {
    const struct {
        std::u16string line, expected;
    } cases[] = {
        // The first word needs three codes; later words two; the last word of the line three.
        {u"Io Io.", u"Io lo."},
        {u"Io Io", u"Io Io"},
        {u"rnai Io", u"mai Io"},
        // A hyphen ending the line leaves the word before it for the next line's part.
        {u"rnai-", u"rnai-"},
        {u"rnai-x", u"mai-x"},
    };
    for (const auto& c : cases) {
        restart();
        appendCodes(c.line);
        ApplyWordSuggestions(group_, &pool_, 2);
        EXPECT_EQ(codes(), c.expected) << std::string(c.line.begin(), c.line.end());
    }
}

TEST_F(VietPostCorrectionTest, FixLetterCaseTakesTheWordsMajorityCase) {
    const struct {
        std::u16string line, expected;
    } cases[] = {
        {u"hOANG", u"HOANG"},
        {u"hoAng", u"hoang"},
        {u"HoANG", u"HOANG"},
        // As many capitals as small letters after the first, or an unlisted or short word: as read.
        {u"hoANg", u"hoANg"},
        {u"hOANX", u"hOANX"},
        {u"nAM", u"nAM"},
    };
    for (const auto& c : cases) {
        restart();
        appendCodes(c.line);
        FixLetterCase(group_, &pool_, false);
        EXPECT_EQ(codes(), c.expected) << std::string(c.line.begin(), c.line.end());
    }
    // A code among the candidates moves up with its distance; one that was none takes the last place at
    // distance 1 and moves up.
    restart();
    appendCodes(u"HoANG", {}, u" O");
    FixLetterCase(group_, &pool_, false);
    EXPECT_EQ(at(1)->candidates[0], u'O');
    EXPECT_EQ(at(1)->distances[0], 1500);
    EXPECT_EQ(at(1)->candidates[1], u'o');
    restart();
    appendCodes(u"hOANG");
    FixLetterCase(group_, &pool_, false);
    EXPECT_EQ(at(0)->candidates[0], u'H');
    EXPECT_EQ(at(0)->distances[0], 1);
}

TEST_F(VietPostCorrectionTest, MarkedCapitalVowelsBetweenSmallLettersAreLowered) {
    constexpr char16_t O = 0x1EDE, o = 0x1EDF;  // O with horn and hook above
    const struct {
        std::u16string line, extra;
        char16_t expected;
    } cases[] = {
        {{u'n', O, u'n'}, {u' ', o}, o},
        {{u'n', O}, {u' ', o}, o},
        {{u'n', O, u' '}, {u' ', o}, o},
        {{u'N', O, u'n', u' '}, {u' ', o}, o},
        {{u'N', O, u'n', u'g'}, {u' ', o}, o},
        // After a capital with a capital next, first in the line, without its small form, or plain O.
        {{u'N', O, u'N'}, {u' ', o}, O},
        {{u'N', O, u'n', u'G'}, {u' ', o}, O},
        {{O, u'n'}, {o}, O},
        {{u'n', O, u'n'}, {}, O},
        {{u'n', u'O', u'n'}, {u' ', u'o'}, u'O'},
    };
    MapNoWordList("viet_post_correction_none");
    for (const auto& c : cases) {
        restart();
        appendCodes(c.line, {}, c.extra);
        const int vowel = c.line[0] == O ? 0 : 1;
        FixLetterCase(group_, &pool_, false);
        EXPECT_EQ(at(vowel)->candidates[0], c.expected) << std::string(c.line.begin(), c.line.end());
    }
    SetUpTestSuite();
}

TEST_F(VietPostCorrectionTest, CaseAlikeLettersTakeTheCaseTheirSizeSays) {
    constexpr char16_t oAcute = 0xF3, OAcute = 0xD3, uHorn = 0x1B0;
    // Rows: 23 for a capital's height, 17 for a small letter's body.
    constexpr int kCapitalRows = 23, kSmallRows = 17;
    const struct {
        const char* what;
        char16_t first, partner;
        std::uint16_t partnerDistance;
        int rows;
        std::uint16_t zoneFlags;
        std::u16string references;  // the rest of the line, read as its codes at their own height
        char16_t expected;
    } cases[] = {
        {"a tall v beside small bodies and capitals", u'v', u'V', 1200, kCapitalRows, kTopZone, u"aN", u'V'},
        {"a tall v beside small bodies only", u'v', u'V', 1200, kCapitalRows, kTopZone, u"am", u'V'},
        {"a tall c beside capitals only", u'c', u'C', 1300, kCapitalRows, kTopZone, u"TN", u'C'},
        {"a v of the small bodies' height", u'v', u'V', 1200, kSmallRows, kXHeight, u"aN", u'v'},
        {"a tall v whose capital reads far worse", u'v', u'V', 1400, kCapitalRows, kTopZone, u"aN", u'v'},
        // Zones flag the v tall, but the line holds no glyph to measure it by (S is case-alike, the
        // marked letter is tall by its mark).
        {"a tall v on a line without references", u'v', u'V', 1200, kCapitalRows, kTopZone,
         std::u16string{u'S', uHorn}, u'v'},
        {"a tall v reaching below the baseline", u'v', u'V', 1200, kCapitalRows, kTopZone | kDescenderZone,
         u"aN", u'v'},
        // The mark makes a small marked letter as tall as a capital.
        {"a marked o as tall as the capitals", oAcute, OAcute, 1100, kCapitalRows, kTopZone, u"aN", oAcute},
        {"a capital S of the small bodies' height", u'S', u's', 1200, kSmallRows, kXHeight, u"aN", u's'},
        {"a capital O flagged short, without references", u'O', u'o', 1200, 9, kShort, u"", u'o'},
        {"a capital V of the capitals' height", u'V', u'v', 1100, kCapitalRows, kTopZone, u"aN", u'V'},
        {"a capital S of the small bodies' height whose small letter reads far worse", u'S', u's', 1400,
         kSmallRows, kXHeight, u"aN", u'S'},
    };
    MapNoWordList("viet_post_correction_none");
    for (const auto& c : cases) {
        restart();
        ComponentRecord* glyph =
            append(0, 14, 0, c.rows - 1, {{c.first, 1000}, {c.partner, c.partnerDistance}});
        glyph->zoneFlags = c.zoneFlags;
        int x = 18;
        for (char16_t code : c.references) {
            const bool small = code == u'a' || code == u'm';
            append(x, x + 14, 0, (small ? kSmallRows : kCapitalRows) - 1, {{code, 1000}})->zoneFlags =
                small ? kXHeight : kTopZone;
            x += 18;
        }
        MapClassesToCodes(VietnameseProfile(), group_);
        FixLetterCase(group_, &pool_, false);
        EXPECT_EQ(at(0)->candidates[0], c.expected) << c.what;
        // The partner moved up with its distance.
        if (c.expected != c.first) {
            EXPECT_EQ(at(0)->distances[0], c.partnerDistance) << c.what;
        }
        // The references are as read.
        for (std::size_t i = 0; i < c.references.size(); ++i)
            EXPECT_EQ(at(static_cast<int>(i) + 1)->candidates[0], c.references[i]) << c.what;
    }
    SetUpTestSuite();
}

TEST_F(VietPostCorrectionTest, RunTogetherWordsGetSpaces) {
    const struct {
        const char* what;
        std::u16string line;
        std::vector<int> gaps;
        int G;
        std::u16string expected;
    } cases[] = {
        // A capital after a small letter: a space when 50 g >= 40 G + 25.
        {"case change, wide gap", u"vietNam", {0, 3, 3, 3, 5}, 5, u"viet Nam"},
        {"case change, narrow gap", u"vietNam", {0, 3, 3, 3, 4}, 5, u"vietNam"},
        // Two listed parts of an unlisted word: a space when 3 g > 2 G.
        {"listed parts, wide gap", u"hanoi", {0, 3, 5}, 6, u"ha noi"},
        {"listed parts, narrow gap", u"hanoi", {0, 3, 4}, 6, u"hanoi"},
        // A mark between two listed words stands for a space; an apostrophe becomes one.
        {"comma", u"viet,nam", {}, 5, u"viet, nam"},
        {"apostrophe", u"viet'nam", {}, 5, u"viet nam"},
        {"comma before an unlisted word", u"viet,nax", {}, 5, u"viet,nax"},
        {"hyphen", u"viet-nam", {}, 5, u"viet-nam"},
    };
    for (const auto& c : cases) {
        restart();
        appendCodes(c.line, c.gaps);
        EXPECT_TRUE(SplitRunTogetherWords(group_, &pool_, false, 2, c.G));
        EXPECT_EQ(codes(), c.expected) << c.what;
    }
    // The space entry spans the gap with the record's rows.
    restart();
    appendCodes(u"hanoi", {0, 3, 5});
    ASSERT_TRUE(SplitRunTogetherWords(group_, &pool_, false, 2, 6));
    EXPECT_EQ(at(2)->xMin, at(1)->xMax + 1);
    EXPECT_EQ(at(2)->xMax, at(3)->xMin - 1);
    EXPECT_EQ(at(2)->yMax, 19);
}

}  // namespace
}  // namespace alphaline::vietnamese
