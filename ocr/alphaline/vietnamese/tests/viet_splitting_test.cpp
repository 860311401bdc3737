// The Vietnamese splitting passes on scripted glyphs: the word around a cut with its pieces in place, the
// pieces' word check, a wide glyph cut where two letters touch, joined records left whole, and the late
// pass's refusal of a piece read as punctuation.
#include <gtest/gtest.h>

#include <string>

#include "alphaline/line_geometry.h"
#include "alphaline/wide_word_list.h"
#include "alphaline_vietnamese/viet_splitting.h"
#include "alphaline_vietnamese/viet_word_correction.h"
#include "line_image.h"
#include "viet_list_fixture.h"
#include "viet_record_line.h"

namespace alphaline::vietnamese {
namespace {

class VietSplittingTest : public VietRecordLine {
  protected:
    static void SetUpTestSuite() { MapVietWordList({"vi\xe1\xbb\x87t", "nam", "mai"}, "viet_splitting"); }
    static void TearDownTestSuite() { ReleaseLineRecognizer(); }

    // A line of letters 8 wide and 12 high, 3 apart; ' ' a space entry.
    void letters(const std::u16string& codes) {
        for (char16_t c : codes) {
            const int x = last_ ? last_->xMax + 4 : 0;
            ComponentRecord* r = append(x, x + 7, 0, 11, {{c == u' ' ? u'a' : c, 1000}});
            if (c == u' ') r->space = 1;
        }
    }
    ComponentRecord* at(int i) const {
        ComponentRecord* c = group_->firstChild;
        while (i-- > 0 && c)
            c = c->next;
        return c;
    }
    // Two blocks 9 wide and 12 high joined by one row at the bottom: two touching letters.
    static std::vector<std::string> touching() {
        std::vector<std::string> rows(12, "#########...#########");
        rows[11] = "#####################";
        return rows;
    }
    // The line image under the scripted records, for the thin-joint measure.
    LineImage image_{64, 20};
};

TEST_F(VietSplittingTest, TheWordAroundACutAndItsPieces) {
    letters(u"Vi\u1EC7t. nam");
    std::uint16_t word[kWordTextUnits + 2];
    int slot = 0, count = 0;
    // The slot holds the glyph's code twice, for the two pieces; the word stops at punctuation.
    EXPECT_EQ(CollectWordCodes(at(2), word, &slot, &count, 2), 5);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(word)), u"vi\u1EC7\u1EC7t");
    EXPECT_EQ(slot, 2);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(CollectWordCodes(at(4), word, &slot, &count, 2), 0);
    EXPECT_EQ(count, 0);
    // "mi" whose m is an m and an a touching: the pieces spell the listed "mai".
    restart();
    letters(u"mi");
    const struct {
        const char* what;
        char16_t left, right;
        int confirmed;
    } cases[] = {
        {"pieces spelling a listed word", u'm', u'a', 1},
        {"pieces spelling no word", u'm', u'o', 0},
        {"a digit piece", u'm', u'4', 0},
        {"a punctuation piece", u'm', u'.', 0},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(CollectWordCodes(at(0), word, &slot, &count, 2), 3);
        std::uint16_t distances[2] = {1200, 1800};
        const std::uint16_t pieces[2] = {VietCodeToClass(c.left), VietCodeToClass(c.right)};
        EXPECT_EQ(ConfirmPiecesByLexicon(distances, pieces, 2, word, slot), c.confirmed) << c.what;
        EXPECT_EQ(distances[0], c.confirmed ? 1000 : 1200) << c.what;
        EXPECT_EQ(distances[1], c.confirmed ? 1500 : 1800) << c.what;
    }
}

TEST(VietDigitsOutside, CountsOnlyOutsideTheSlot) {
    const struct {
        std::u16string text;
        int start, length, digits;
    } cases[] = {
        {u"", 0, 2, 0}, {u"a1b2", 0, 2, 1}, {u"a1b2", 1, 2, 1}, {u"12ab", 0, 2, 0}, {u"1ab1", 1, 2, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            CountDigitsOutside(reinterpret_cast<const std::uint16_t*>(c.text.c_str()), c.start, c.length),
            c.digits)
            << std::string(c.text.begin(), c.text.end());
}

TEST_F(VietSplittingTest, AWideGlyphIsCutWhereTwoLettersTouch) {
    // Pieces up to 12 columns wide read as n; anything wider as a poor m.
    ScriptedVietReader reader([](const std::uint8_t*, int w, int) {
        return w <= 12 ? Readings{{u'n', 900}} : Readings{{u'm', 2600}, {u'w', 2800}};
    });
    readWith(&reader);
    for (const bool joined : {false, true}) {
        restart();
        ComponentRecord* c = append(0, 20, 0, 11, {{u'm', 2600}, {u'w', 2800}});
        draw(c, touching());
        c->skip = joined ? 1 : 0;
        context_.characterHeight = 8;
        SplitTouchingGlyphs(&context_, &pool_, image_.image(), true);
        EXPECT_EQ(text(), joined ? u"m" : u"nn") << (joined ? "joined" : "whole");
    }
}

TEST_F(VietSplittingTest, TheLatePassCutsOffNoPunctuation) {
    // The pieces of a wide n read as `piece`; the whole as a poor n.
    char16_t piece = u'r';
    ScriptedVietReader reader([&](const std::uint8_t*, int w, int) {
        return w <= 12 ? Readings{{piece, 900}} : Readings{{u'n', 2600}};
    });
    readWith(&reader);
    const struct {
        char16_t piece;
        std::u16string expected;
    } cases[] = {{u'r', u"rr"}, {u'.', u"n"}, {u',', u"n"}, {0xAB, u"n"}, {u'x', u"xx"}};
    for (const auto& c : cases) {
        restart();
        piece = c.piece;
        ComponentRecord* g = append(0, 20, 0, 11, {{u'n', 2600}});
        draw(g, touching());
        EXPECT_TRUE(SplitGlyphsSecondPass(&context_, group_, &pool_, 10, 8, image_.image(),
                                          State().engine.classType) == (c.expected.size() == 2));
        EXPECT_EQ(text(), c.expected) << static_cast<int>(c.piece);
    }
}

}  // namespace
}  // namespace alphaline::vietnamese
