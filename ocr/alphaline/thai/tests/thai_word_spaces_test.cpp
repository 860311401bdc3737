// Thai word spaces over scripted records: the gap measures and where space entries go.
#include <gtest/gtest.h>

#include <string>

#include "alphaline/components.h"
#include "alphaline_thai/thai_classes.h"
#include "alphaline_thai/thai_word_spaces.h"
#include "thai_record_line.h"

namespace alphaline::thai {
namespace {

// Lays out a line of equal boxes from a string, runs the gap measure and the space insertion over
// it, and reads the linked records back as text. Geometry is the input under test: each glyph has
// its code as the sole candidate, so no image is classified. Each test calls line() once, before
// measuring or reading, because it links on from last_ while x starts again at 0.
class ThaiWordSpacesTest : public RecordLine {
  protected:
    // Components of the given codes, 8 wide and 20 high; a ' ' in `text` widens the next gap to `wordGap`.
    void line(const std::u16string& text, int letterGap, int wordGap, int width = 8) {
        int x = 0;
        bool wide = false;
        for (char16_t c : text) {
            if (c == u' ') {
                wide = true;
                continue;
            }
            // The first glyph takes no gap, so a space that opens the text has no effect, and
            // several spaces in a row widen the gap once.
            if (last_) x += wide ? wordGap : letterGap;
            wide = false;
            ComponentRecord* r = AddComponent(
                &pool_, group_, last_, nullptr,
                Box{static_cast<std::int16_t>(x), 19, static_cast<std::int16_t>(x + width - 1), 0});
            r->candidateCount = 1;
            r->candidates[0] = ThaiCodeToClass(c);
            r->distances[0] = 500;
            last_ = r;
            x += width;
        }
        group_->xMin = 0;
        group_->xMax = static_cast<std::int16_t>(x - 1);
    }
    std::u16string read() const {
        std::u16string out;
        for (const ComponentRecord* c = group_->firstChild; c; c = c->next)
            out += c->space ? u' ' : static_cast<char16_t>(kClassToCode[c->candidates[0]]);
        return out;
    }
};

TEST_F(ThaiWordSpacesTest, GapsBetweenWords) {
    line(u"abc def ghi", 2, 12);
    // Gaps of uncovered columns: 3 between letters (a box covers up to its last column), 13 between words.
    const WordGaps gaps = MeasureWordGaps(group_, 10);
    // Six letter gaps of 3 and two word gaps of 13 make 44 over 8 gaps, 5 with the fraction
    // dropped.
    EXPECT_EQ(gaps.meanGap, 5);
    EXPECT_EQ(gaps.character, 8);
    EXPECT_EQ(gaps.word, 9);
    std::uint16_t gap = 0;
    ASSERT_TRUE(InsertWordSpaces(group_, &pool_, 10, 0, &gap));
    EXPECT_EQ(gap, 8);
    EXPECT_EQ(read(), u"abc def ghi");
    const ComponentRecord* space = group_->firstChild->next->next->next;
    ASSERT_TRUE(space->space);
    // The c ends at column 27 and the d starts at 40, so the space entry fills columns 28 to 39.
    EXPECT_EQ(space->xMin, 28);
    EXPECT_EQ(space->xMax, 39);
    ASSERT_NE(space->bitmap, nullptr);
}

TEST_F(ThaiWordSpacesTest, ALineWithoutGapsGetsNoSpaces) {
    line(u"\u0E01\u0E02\u0E03\u0E04", 1, 1);
    std::uint16_t gap = 0;
    // A true result does not mean that a space was added: equal gaps leave none that stands out.
    ASSERT_TRUE(InsertWordSpaces(group_, &pool_, 10, 0, &gap));
    EXPECT_EQ(read(), u"\u0E01\u0E02\u0E03\u0E04");
}

TEST_F(ThaiWordSpacesTest, AnEllipsisStaysTogether) {
    // The dots stand 12 columns apart, as far as the words do, so gap width alone would separate
    // them.
    line(u"ab. . . cd", 2, 12, 8);
    std::uint16_t gap = 0;
    ASSERT_TRUE(InsertWordSpaces(group_, &pool_, 10, 0, &gap));
    const std::u16string text = read();
    EXPECT_EQ(text.find(u". ."), std::u16string::npos) << "no space inside the three dots";
}

}  // namespace
}  // namespace alphaline::thai
