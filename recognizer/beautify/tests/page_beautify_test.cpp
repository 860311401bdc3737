// Character beautification of a page's lines: characters onto the line's centre, punctuation keeping
// its low place, even gaps, zones of Latin letters, and the layout tables behind them.
#include "beautify/char_layout.h"
#include "cursive_ink.h"
#include "word_fixture.h"

namespace hwr::plain {
int GetCharCenter(int type, const PageParam* page, const bListNode* c, int mode, int zones);
}

namespace beautifytest {
namespace {

namespace p = hwr::plain;

class PageBeautifyTest : public ::testing::Test {
  protected:
    void TearDown() override {
        if (set_) p::FreeMemPage(&page_);
    }
    // One line of one-stroke characters, each given the code.
    p::bListNode* line_of(const Strokes& strokes, const std::vector<uint16_t>& codes) {
        ink_ = ink_list(strokes);
        EXPECT_EQ(p::SetParamPage(&page_, k_.get(), 0, ink_.data(), 1), 1);
        set_ = true;
        EXPECT_EQ(p::InitGroup(&page_), 1);
        p::bListNode* line = page_.tree.firstGroup->firstChild;
        size_t i = 0;
        for (p::bListNode* c = line->firstChild; c; c = c->next, ++i) {
            c->candCount = codes[i] ? 1 : 0;
            c->candCode[0] = codes[i];
        }
        out_ = ink_;
        return line;
    }
    int dy(int stroke) const {
        const size_t at = static_cast<size_t>(stroke == 0 ? 0 : page_.strokeEnd[stroke - 1]);
        return out_[at].y - ink_[at].y;
    }
    int dx(int stroke) const {
        const size_t at = static_cast<size_t>(stroke == 0 ? 0 : page_.strokeEnd[stroke - 1]);
        return out_[at].x - ink_[at].x;
    }

    hwrtest::MappedFile file_{hwrtest::letter_data()};
    hwrtest::Handle k_{file_.base(), hwrtest::kPlain};
    p::PageParam page_{};
    bool set_ = false;
    Stroke ink_, out_;
};

TEST_F(PageBeautifyTest, ACommaKeepsTheLowerOfItsOwnAndThePreviousOffset) {
    // A character whose centre lies 12 above the line's centre, then a comma whose own centring would
    // lift it by 40: the comma goes down with the character.
    p::bListNode* line =
        line_of({dense({{100, 100}, {100, 250}}), dense({{134, 217}, {130, 237}})}, {0x4E00, 0x2C});
    line->top = 146;
    line->bottom = -20;
    ASSERT_EQ(page_.maxY, 250);
    ASSERT_EQ(p::BeautifyLineInkChar(&page_, line, out_.data()), 1);
    EXPECT_EQ(dy(0), 12);
    EXPECT_EQ(dy(1), 12);
    EXPECT_EQ(dx(1), 0);
    // Without the character before it the comma is centred like any other.
    ink_.clear();
    p::FreeMemPage(&page_);
    p::bListNode* alone = line_of({dense({{134, 217}, {130, 237}})}, {0x2C});
    alone->top = 146;
    alone->bottom = -20;
    ASSERT_EQ(p::BeautifyLineInkChar(&page_, alone, out_.data()), 1);
    EXPECT_EQ(dy(0), 0);  // no next character: the pending offset 0, the lower of that and +40
}

TEST_F(PageBeautifyTest, GapsAreEvenedAndALineWithoutCharactersFails) {
    p::bListNode* line = line_of(
        {dense({{100, 100}, {100, 200}}), dense({{120, 100}, {120, 200}}), dense({{200, 100}, {200, 200}})},
        {0x4E00, 0x4E01, 0x4E02});
    // Gaps 20 and 80 become 50 each.
    ASSERT_EQ(p::BeautifyLineInkChar(&page_, line, out_.data()), 1);
    EXPECT_EQ(dx(0), 0);
    EXPECT_EQ(dx(1), 30);
    EXPECT_EQ(dx(2), 0);
    p::bListNode empty{};
    EXPECT_EQ(p::BeautifyLineInkChar(&page_, &empty, out_.data()), -1);
    EXPECT_EQ(p::BeautifyLineInkWord(&page_, &empty, out_.data()), -1);
}

TEST_F(PageBeautifyTest, LatinLettersArePlacedByTheirZones) {
    // b reaches the ascender zone, g the descender zone: b is centred a quarter of its height above its
    // bottom, g a quarter below its top.
    p::bListNode* line =
        line_of({dense({{100, 100}, {100, 200}}), dense({{150, 150}, {150, 250}})}, {'b', 'g'});
    const p::bListNode* b = line->firstChild;
    const p::bListNode* g = b->next;
    const int hb = b->top - b->bottom + 1, hg = g->top - g->bottom + 1;
    EXPECT_EQ(p::GetCharCenter(5, &page_, b, 1, 4), b->bottom + hb / 4);
    EXPECT_EQ(p::GetCharCenter(5, &page_, g, 1, 4), g->top - hg / 4);
    ASSERT_EQ(p::BeautifyLineInkWord(&page_, line, out_.data()), 1);
    // Their x-height bands meet: b's lower part and g's upper part end on one centre.
    EXPECT_EQ((b->bottom + hb / 4), (g->top - hg / 4));
}

TEST(CharLayout, ZonesOfCodes) {
    struct Case {
        int language;
        uint16_t code;
        uint16_t flags;
        int16_t top, bottom;
    };
    const Case cases[] = {
        {5, 'b', 4, 1, 3},      {5, 'g', 8, 2, 4},      {5, 'x', 3, 2, 3},     {5, 'J', 12, 1, 4},
        {5, '9', 4, 1, 3},      {5, 0xE7, 8, 2, 4},     {5, 0xAB, 2, 2, 3},    {5, '-', 0, 0, 0},
        {18, 0x0142, 68, 1, 3}, {17, 0x0444, 13, 1, 4}, {25, 0x03C1, 9, 2, 4}, {5, 0x0444, 0, 0, 0},
        {17, 0x0142, 0, 0, 0},
    };
    for (const Case& c : cases) {
        int16_t top = 0, bottom = 0;
        EXPECT_EQ(p::GetCodePos(c.language, c.code, &top, &bottom), c.flags) << std::hex << c.code;
        EXPECT_EQ(top, c.top) << std::hex << c.code;
        EXPECT_EQ(bottom, c.bottom) << std::hex << c.code;
    }
    EXPECT_EQ(p::CharLayoutAttr[62], 0);
    EXPECT_EQ(p::CharLayoutAttr[63], 0);
}

}  // namespace
}  // namespace beautifytest
