// Two sara e read side by side joined into sara ae, and the neighbours that stay apart.
#include <gtest/gtest.h>

#include <string>

#include "alphaline_thai/thai_sara_e_pairs.h"
#include "thai_pass_fixture.h"

namespace alphaline::thai {
namespace {

constexpr int kH = 20;

class ThaiSaraEPairsTest : public ThaiPassTest {
  protected:
    // A stroke 3 columns wide read sara e, `gap` columns before the next glyph.
    ComponentRecord* stroke(int gap = 4, int yMin = 0, int yMax = 19, std::uint16_t d = 400) {
        ComponentRecord* r =
            add({{u"\u0E40", d}, {u"|", static_cast<std::uint16_t>(d + 30)}}, gap, 3, yMin, yMax);
        paint(r, {{0, 0, 2, yMax - yMin}});
        return r;
    }
    ComponentRecord* letter(const char16_t* code) {
        ComponentRecord* r = add({{code, 500}});
        paint(r, {{0, 0, 7, 19}});
        return r;
    }
};

TEST_F(ThaiSaraEPairsTest, TwoStrokesReadSaraEBecomeOneSaraAe) {
    ComponentRecord* a = stroke(4, 0, 19, 450);
    stroke(4, 0, 19, 700);
    letter(u"\u0E1F");
    EXPECT_EQ(JoinSaraEPairs(group_, &pool_, kH), 1);
    EXPECT_EQ(text(), u"\u0E41\u0E1F");
    EXPECT_EQ(a->xMin, 0);
    EXPECT_EQ(a->xMax, 9) << "the box of both strokes";
    EXPECT_EQ(a->pixelCount, 2u * 3 * 20) << "the ink of both";
    EXPECT_EQ(a->distances[0], 700) << "the worse of the two readings";
    ASSERT_EQ(a->candidateCount, 2);
    EXPECT_EQ(a->candidates[1], ClassOf(u"|"));
    EXPECT_EQ(a->next->candidates[0], ClassOf(u"\u0E1F"));
}

TEST_F(ThaiSaraEPairsTest, NeighboursThatAreNoPairStayApart) {
    // Sara e, then the glyph beside it: a second stroke (gap, rows) or a consonant, a space entry between.
    struct Case {
        const char* what;
        bool spaceBetween;
        int gap, yMin, yMax;
        const char16_t* consonant;  // in place of the second stroke
        std::u16string read;
    };
    const Case cases[] = {
        {"a space entry between", true, 4, 0, 19, nullptr, u"\u0E40 \u0E40"},
        {"farther apart than half the height", false, kH / 2 + 1, 0, 19, nullptr, u"\u0E40\u0E40"},
        {"a short stroke above the first one's middle", false, 4, 16, 24, nullptr, u"\u0E40\u0E40"},
        {"a consonant", false, 4, 0, 19, u"\u0E01", u"\u0E40\u0E01"},
    };
    for (const Case& c : cases) {
        resetLine();
        stroke(c.gap);
        if (c.spaceBetween) space();
        c.consonant ? letter(c.consonant) : stroke(4, c.yMin, c.yMax);
        EXPECT_EQ(JoinSaraEPairs(group_, &pool_, kH), 0) << c.what;
        EXPECT_EQ(text(), c.read) << c.what;
    }
}

TEST_F(ThaiSaraEPairsTest, OfThreeStrokesThePairJoinsAndTheThirdStays) {
    stroke();
    stroke();
    stroke();
    letter(u"\u0E01");
    EXPECT_EQ(JoinSaraEPairs(group_, &pool_, kH), 1);
    EXPECT_EQ(text(), u"\u0E41\u0E40\u0E01");
}

}  // namespace
}  // namespace alphaline::thai
