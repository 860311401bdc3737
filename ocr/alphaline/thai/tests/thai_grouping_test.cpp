// Neighbouring Thai glyphs joined into one character: by recognition of the joint glyph, by the word
// list, and the pairs that are always tried.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "alphaline/glyph_grouping.h"
#include "alphaline/wide_word_list.h"
#include "thai_pass_fixture.h"
#include "thai_word_list_fixture.h"

namespace alphaline::thai {
namespace {

// Builds a line of scripted glyph records, runs the grouping over it and checks which neighbours
// became one record. glyph(), word() and space() append records from left to right and script()
// sets what the reader answers for a joint bitmap; group() then changes the line in place, so both
// must be ready before it. Readings carry a distance, and a lower one is better. The two listed
// words are mapped before each test body, and the recognizer is released after the base fixture is
// torn down.
class ThaiGroupingTest : public ThaiPassTest {
  protected:
    void SetUp() override {
        ThaiPassTest::SetUp();
        MapThaiWordList(
            {u"\u0E01\u0E04", u"\u0E01\u0E34\u0E19"},
            std::string("thai_grouping_") + testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override {
        ThaiPassTest::TearDown();
        ReleaseLineRecognizer();
    }
    void line() {
        group_->yMin = 0;
        group_->yMax = 19;
    }
    // A glyph with a solid bitmap.
    ComponentRecord* glyph(std::vector<Reading> readings, int gap = 2, int w = 8, int yMin = 0, int yMax = 19,
                           std::uint16_t mask = 2) {
        // The gap is the room left after this glyph, so a negative one lets the next glyph overlap
        // it. Rows count upwards from the bottom of the line.
        ComponentRecord* r = add(std::move(readings), gap, w, yMin, yMax);
        r->zoneFlags = mask;
        paint(r, {{0, 0, w - 1, yMax - yMin}});
        return r;
    }
    int group() { return GroupGlyphsIntoWords(&context_, group_, &pool_, 10, 20, 0, 7, 0); }
    static std::uint16_t k(char16_t code) { return ThaiCodeToClass(code); }
};

TEST_F(ThaiGroupingTest, APoorlyReadPairIsJoinedUnlessItsRunIsAListedWord) {
    struct Case {
        std::u16string second;
        bool joined;
    };
    const Case cases[] = {{u"\u0E04", false}, {u"\u0E02", true}};
    for (const Case& c : cases) {
        resetLine();
        line();
        // The joint glyph reads far better than its parts, 300 against 1700, in both cases, so
        // only the word list can keep the first pair apart.
        script([](const std::uint8_t*, int, int) { return std::vector<Reading>{{u"\u0E11", 300}}; });
        glyph({{u"\u0E01", 1700}});
        glyph({{c.second, 1700}});
        ASSERT_EQ(group(), 1);
        EXPECT_EQ(count(), c.joined ? 1 : 2) << std::string(c.second.begin(), c.second.end());
        if (c.joined) {
            EXPECT_EQ(best(group_->firstChild), k(0x0E11));
            EXPECT_EQ(group_->firstChild->skip, 1);
        }
    }
}

TEST_F(ThaiGroupingTest, AListedRunLeavesTheLineAloneUpToTheNextSpace) {
    // "ko kho" is listed; after the exclamation mark that ends it a poorly read pair follows, in the same
    // stretch or after a space.
    for (bool spaceAfterMark : {false, true}) {
        resetLine();
        line();
        script([](const std::uint8_t*, int, int) { return std::vector<Reading>{{u"\u0E11", 300}}; });
        glyph({{u"\u0E01", 1700}});
        glyph({{u"\u0E04", 1700}});
        glyph({{u"!", 500}}, 2, 3);
        if (spaceAfterMark) space(12);
        glyph({{u"\u0E01", 1700}});
        glyph({{u"\u0E02", 1700}});
        // Taken once the line is complete, so the space record is counted too and a drop of one
        // means exactly one join. The listed pair at the start must stay apart even though its
        // joint reading would be just as good.
        const int before = count();
        ASSERT_EQ(group(), 1);
        EXPECT_EQ(count(), spaceAfterMark ? before - 1 : before) << spaceAfterMark;
    }
}

TEST_F(ThaiGroupingTest, TwoSaraEStrokesBecomeSaraAe) {
    struct Case {
        const char* name;
        char16_t before, after;
        std::u16string joint;
        bool joined;
    };
    const Case cases[] = {
        {"between letters", 0x0E01, 0x0E02, u"\u0E41", true},
        {"between digits", u'5', u'7', u"\u0E41", false},
        {"read as anything else", 0x0E01, 0x0E02, u"\u0E01", false},
    };
    for (const Case& c : cases) {
        resetLine();
        line();
        const std::u16string joint = c.joint;
        // The two strokes together are 4 + 2 + 4 = 10 columns wide and get the joint reading; a
        // single letter of 8 columns does not. The joint distance of 900 is worse than the
        // strokes' own 500, so the join does not come from a better distance.
        script([joint](const std::uint8_t*, int w, int) {
            return std::vector<Reading>{{w > 8 ? joint : u"x", 900}};
        });
        glyph({{std::u16string(1, c.before), 500}});
        glyph({{u"\u0E40", 500}}, 2, 4);
        glyph({{u"\u0E40", 500}}, 2, 4);
        glyph({{std::u16string(1, c.after), 500}});
        ASSERT_EQ(group(), 1);
        EXPECT_EQ(count(), c.joined ? 3 : 4) << c.name;
        if (c.joined) {
            EXPECT_EQ(best(group_->firstChild->next), k(0x0E41)) << c.name;
        }
    }
}

TEST_F(ThaiGroupingTest, DotsAreAlwaysTriedAsOneGlyphButNeverAcrossASpace) {
    struct Case {
        const char* name;
        std::u16string first, second;
        bool spaceBetween;
        int reads;
    };
    // Far apart for a letter pair: 7 columns between them.
    const Case cases[] = {
        {"comma and full stop", u",", u".", false, 1},
        {"two letters", u"a", u"b", false, 0},
        {"comma and full stop on either side of a space", u",", u".", true, 0},
    };
    for (const Case& c : cases) {
        resetLine();
        line();
        // A joint distance of 3000 is a poor reading, so the test counts how often the reader was
        // asked, not how many glyphs are left. The first and last cases have the same 7 columns
        // between the dots; in the last one a space record fills them.
        script([](const std::uint8_t*, int, int) { return std::vector<Reading>{{u":", 3000}}; });
        glyph({{c.first, 500}}, c.spaceBetween ? 0 : 7, 3, 0, 3);
        if (c.spaceBetween) space(7);
        glyph({{c.second, 500}}, 2, 3, 0, 3);
        ASSERT_EQ(group(), 1);
        EXPECT_EQ(reader_->reads, c.reads) << c.name;
    }
}

TEST_F(ThaiGroupingTest, TwoRaisedMarksAreADoubleQuote) {
    line();
    // The reader offers a \"v\" for the joint glyph, yet the result must be a double quote: the
    // class comes from the pair of raised marks, not from this reading.
    script([](const std::uint8_t*, int, int) { return std::vector<Reading>{{u"v", 900}}; });
    word(u"a");
    glyph({{u"'", 500}}, 2, 3, 14, 19, 0x80);
    glyph({{u"'", 500}}, 2, 3, 14, 19, 0x80);
    ASSERT_EQ(group(), 1);
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(best(group_->firstChild->next), k('"'));
}

TEST_F(ThaiGroupingTest, AJointClusterReadingCompletesAListedWord) {
    struct Case {
        std::u16string joint;
        bool joined;
    };
    // The stray mark after ko and the joint reading ko with sara i: "kin" is listed.
    const Case cases[] = {{u"\u0E01\u0E34", true}, {u"\u0E01\u0E35", false}};
    // The three glyphs read well on their own at 500 and the joint reading is worse at 900, so the
    // listed word has to justify the join. With U+0E35 in place of U+0E34 the run is not listed
    // and all three stay.
    for (const Case& c : cases) {
        resetLine();
        line();
        const std::u16string joint = c.joint;
        script([joint](const std::uint8_t*, int, int) { return std::vector<Reading>{{joint, 900}}; });
        glyph({{u"\u0E01", 500}});
        glyph({{u"'", 500}}, 2, 3, 14, 19, 0);
        glyph({{u"\u0E19", 500}});
        ASSERT_EQ(group(), 1);
        EXPECT_EQ(count(), c.joined ? 2 : 3) << c.joined;
        if (c.joined) {
            EXPECT_EQ(best(group_->firstChild), ClassOf(u"\u0E01\u0E34"));
        }
    }
}

TEST_F(ThaiGroupingTest, APerCentSignsPartsJoinAsATriple) {
    line();
    // The three parts together read a per cent sign just above the pieces' ceiling; any two read poorly.
    script([](const std::uint8_t*, int w, int) {
        return std::vector<Reading>{w >= 16 ? Reading{u"%", 2350} : Reading{u"x", 2400}};
    });
    // With gaps of -3 the parts cover columns 0 to 5, 3 to 12 and 10 to 15. All three together are
    // 16 wide and reach the per cent reading, while either neighbouring pair is 13 wide and reads
    // as \"x\".
    ComponentRecord* top = glyph({{u"o", 2500}}, -3, 6, 12, 19);
    glyph({{u"/", 2500}}, -3, 10);
    glyph({{u"o", 2500}}, 2, 6, 0, 7);
    ASSERT_EQ(top->xMin, 0);
    ASSERT_EQ(group(), 1);
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(best(group_->firstChild), k('%'));
    EXPECT_EQ(group_->firstChild->xMax, 15);
}

TEST(ThaiDigitCount, CountsTheAsciiDigits) {
    const std::uint16_t empty[] = {0};
    const std::uint16_t mixed[] = {'a', '1', 'b', '2', 0};
    const std::uint16_t thai[] = {0x0E51, 0x0E52, '9', 0};
    EXPECT_EQ(CountDigitsWide(empty), 0);
    EXPECT_EQ(CountDigitsWide(mixed), 2);
    // Thai digits are not counted, only the '9'; the zero ends the text.
    EXPECT_EQ(CountDigitsWide(thai), 1);
}

}  // namespace
}  // namespace alphaline::thai
