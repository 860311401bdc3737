// Web and mail addresses in a Thai line: the slashes before www, the full stops read as commas and the
// spaces beside the full stops and the at sign.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "alphaline/glyph_merging.h"
#include "thai_pass_fixture.h"

namespace alphaline::thai {
namespace {

class ThaiAddressPunctuationTest : public ThaiPassTest {
  protected:
    // Appends the text's glyphs: '_' a narrow space entry (5 wide), '=' a wide one (9 wide), '@' an at
    // sign `atWidth` wide; every glyph is read as its own character only.
    void line(const std::u16string& text, int atWidth = 8) {
        for (char16_t c : text) {
            if (c == u'_' || c == u'=') {
                space(c == u'_' ? 5 : 9);
                continue;
            }
            add({{std::u16string(1, c), 500}}, 2, c == u'@' ? atWidth : 8);
        }
    }
    void fix() { FixAddressPunctuation(&context_, group_, &pool_, 10); }
};

TEST_F(ThaiAddressPunctuationTest, TheTwoStrokesBeforeWwwBecomeSlashes) {
    struct Case {
        std::u16string line, fixed;
    };
    const Case cases[] = {
        {u"ll"
         u"www.th",
         u"//www.th"},
        {u"1/www", u"//www"},
        {u"|Iwww", u"//www"},
        {u"alwww", u"alwww"},  // a letter outside the strokes: neither changes
        {u"_lwww", u" lwww"},
        {u"lwwa", u"lwwa"},  // no three w in a row
    };
    for (const Case& c : cases) {
        resetLine();
        line(c.line);
        fix();
        EXPECT_EQ(text(), c.fixed) << std::string(c.line.begin(), c.line.end());
    }
}

TEST_F(ThaiAddressPunctuationTest, AnAtSignMakesTheAddressCommasFullStops) {
    line(u"a,b@c,d,");
    ComponentRecord* withStop = group_->firstChild->next;
    withStop->candidateCount = 2;
    withStop->candidates[1] = ThaiCodeToClass('.');
    withStop->distances[1] = 700;
    ComponentRecord* bare = withStop->next->next->next->next;
    fix();
    EXPECT_EQ(text(), u"a.b@c.d,") << "the comma that ends the address stays";
    EXPECT_EQ(withStop->distances[0], 700) << "promoted with its own distance";
    EXPECT_EQ(bare->candidateCount, 1);
    EXPECT_EQ(bare->distances[0], 1) << "the full stop in place of the last candidate";
}

TEST_F(ThaiAddressPunctuationTest, LinesWithoutAnAddressStayAsTheyAre) {
    struct Case {
        std::u16string line;
        int atWidth;
    };
    const Case cases[] = {
        {u"a,b_c,d", 8},
        {u"@a,b", 8},      // nothing before the at sign
        {u"a,b@", 8},      // nothing after it
        {u"a,b@c,d", 15},  // an at sign 1.5 W wide is no address mark
    };
    for (const Case& c : cases) {
        resetLine();
        line(c.line, c.atWidth);
        const std::u16string before = text();
        fix();
        EXPECT_EQ(text(), before) << std::string(c.line.begin(), c.line.end());
    }
}

TEST_F(ThaiAddressPunctuationTest, NarrowSpacesBesideTheStopsOfAMailAddressGo) {
    struct Case {
        std::u16string line, fixed;
    };
    const Case cases[] = {
        {u"ab_@_cd._th", u"ab@cd.th"},
        {u"ab=@=cd.=th", u"ab @ cd. th"},  // 0.9 W wide: stays
        {u"ab_c@d", u"ab c@d"},            // beside neither a full stop nor the at sign
        {u"www.th_.com", u"www.th .com"},  // a web address keeps its spaces
    };
    for (const Case& c : cases) {
        resetLine();
        line(c.line);
        fix();
        EXPECT_EQ(text(), c.fixed) << std::string(c.line.begin(), c.line.end());
    }
}

}  // namespace
}  // namespace alphaline::thai
