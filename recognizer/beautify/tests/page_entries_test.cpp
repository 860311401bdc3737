// The page beautification entries over a caller's character list, and the rescue of strokes that no
// character holds.
#include <hwrkernel/hwr_api.h>

#include "beautify/stroke_rescue.h"
#include "cursive_ink.h"
#include "word_fixture.h"

namespace beautifytest {
namespace {

namespace p = hwr::plain;

struct Char {
    std::vector<int> strokes;
    uint16_t code;
};

// The character list of the entries: boxes from the characters' strokes (y down).
std::vector<uint16_t> char_list(const Strokes& ink, const std::vector<Char>& chars) {
    std::vector<uint16_t> out{static_cast<uint16_t>(chars.size())};
    for (const Char& c : chars) {
        int l = 32767, t = 32767, r = 0, b = 0;
        for (int s : c.strokes)
            for (point_type pt : ink[static_cast<size_t>(s)]) {
                l = std::min<int>(l, pt.x), t = std::min<int>(t, pt.y);
                r = std::max<int>(r, pt.x), b = std::max<int>(b, pt.y);
            }
        out.insert(out.end(), {static_cast<uint16_t>(l), static_cast<uint16_t>(t), static_cast<uint16_t>(r),
                               static_cast<uint16_t>(b), static_cast<uint16_t>(c.strokes.size())});
        for (int s : c.strokes)
            out.push_back(static_cast<uint16_t>(s));
        out.insert(out.end(), {1, c.code});
    }
    return out;
}

// A square character of one stroke, its top-left corner at (x, y).
Stroke box_stroke(int x, int y, int size) {
    const int16_t l = static_cast<int16_t>(x), t = static_cast<int16_t>(y);
    const int16_t r = static_cast<int16_t>(x + size), b = static_cast<int16_t>(y + size);
    return dense({{l, t}, {r, t}, {r, b}, {l, b}}, 4);
}

class PageEntryTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(k_.setUp(), 0); }
    // First point of each stroke in the output.
    point_type first(const Stroke& list, int stroke) const {
        int k = 0;
        for (point_type pt : list) {
            if (pt.x == -1)
                ++k;
            else if (k == stroke)
                return pt;
        }
        return {0, 0};
    }
    uint16_t beautify_r(uint32_t mode, int beautify, int target, const Strokes& ink,
                        const std::vector<Char>& chars, Stroke* out) {
        in_ = ink_list(ink);
        list_ = char_list(ink, chars);
        out->assign(in_.size(), point_type{7, 7});
        return QZHWRBeautifyInkR(k_.get(), mode, beautify, 0, 0, 0, 2000, 2000, static_cast<uint16_t>(target),
                                 in_.data(), list_.data(), out->data());
    }

    hwrtest::MappedFile file_{hwrtest::letter_data()};
    hwrtest::Handle k_{file_.base(), hwrtest::kPlain};
    Stroke in_;
    std::vector<uint16_t> list_;
};

TEST_F(PageEntryTest, MissingArgumentsAreRefused) {
    Stroke ink = ink_list({box_stroke(100, 100, 50)});
    std::vector<uint16_t> list = char_list({box_stroke(100, 100, 50)}, {{{0}, 0x4E00}});
    Stroke out(ink.size());
    FontSizeInfo info{};
    struct Case {
        HWRData* h;
        point_type* points;
        const uint16_t* list;
        point_type* out;
        uint16_t status;
    };
    HWRData noMemory{};
    const Case cases[] = {
        {nullptr, ink.data(), list.data(), out.data(), HWR_ERR_NO_HANDLE},
        {k_.get(), nullptr, list.data(), out.data(), HWR_ERR_NO_INPUT},
        {k_.get(), ink.data(), nullptr, out.data(), HWR_ERR_NO_INPUT},
        {k_.get(), ink.data(), list.data(), nullptr, HWR_ERR_NO_INPUT},
        {&noMemory, ink.data(), list.data(), out.data(), HWR_ERR_NO_WORK_MEMORY},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QZHWRBeautifyInkR(c.h, 0, 1, 0, 0, 0, 1000, 1000, 0, c.points, c.list, c.out), c.status);
        EXPECT_EQ(QZHWRCheckBoundary(c.h, 0, 1000, 1000, c.points, c.list, &info, c.out), c.status);
        EXPECT_EQ(QZHWRGridAlignment(c.h, 0, 100, 100, c.points, c.list, c.out), c.status);
    }
    EXPECT_EQ(QZHWRCheckBoundary(k_.get(), 0, 1000, 1000, ink.data(), list.data(), nullptr, out.data()),
              HWR_ERR_NO_OUTPUT);
    // A stroke index beyond the page, and a grid in a word mode.
    list[6] = 5;
    EXPECT_EQ(QZHWRBeautifyInkR(k_.get(), 0, 1, 0, 0, 0, 1000, 1000, 0, ink.data(), list.data(), out.data()),
              HWR_ERR_FAILED);
    EXPECT_EQ(QZHWRGridAlignment(k_.get(), 5, 100, 100, ink.data(), nullptr, out.data()), HWR_ERR_FAILED);
}

TEST_F(PageEntryTest, WithoutBeautifyOrTargetTheInputComesBack) {
    const Strokes ink = {box_stroke(100, 130, 60), box_stroke(220, 100, 80), box_stroke(400, 160, 40)};
    Stroke out;
    ASSERT_EQ(beautify_r(0, 0, 0, ink, {{{0}, 0x4E00}, {{1}, 0x4E01}, {{2}, 0x4E02}}, &out), HWR_OK);
    EXPECT_TRUE(std::equal(out.begin(), out.end(), in_.begin(),
                           [](point_type a, point_type b) { return a.x == b.x && a.y == b.y; }));
}

// Three characters side by side, of different heights, their gaps already even.
const Strokes kRow = {box_stroke(100, 130, 60), box_stroke(260, 100, 120), box_stroke(480, 150, 20)};
const std::vector<Char> kRowChars = {{{0}, 0x4E00}, {{1}, 0x4E01}, {{2}, 0x4E02}};

TEST_F(PageEntryTest, DirectionOfThePage) {
    // A row written left to right, tops level, gaps even: as a line only its characters' heights move; forced
    // vertical, the same row is one column whose characters all come onto its centre across x.
    const Strokes row = {box_stroke(100, 100, 60), box_stroke(260, 100, 120), box_stroke(480, 100, 20)};
    Stroke horizontal, vertical;
    ASSERT_EQ(beautify_r(0, 1, 0, row, kRowChars, &horizontal), HWR_OK);
    ASSERT_EQ(beautify_r(0x2000, 1, 0, row, kRowChars, &vertical), HWR_OK);
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(first(horizontal, s).x, first(in_, s).x) << s;
    EXPECT_EQ(first(horizontal, 0).y - first(horizontal, 1).y, 30);   // centres level: 30 = (120 - 60) / 2
    EXPECT_EQ(first(vertical, 0).x + 30, first(vertical, 1).x + 60);  // centres level across x
    EXPECT_EQ(first(vertical, 2).x + 10, first(vertical, 1).x + 60);
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(first(vertical, s).y, 100) << s;

    // Characters one below another make a column unless horizontal writing is forced.
    const Strokes column = {box_stroke(100, 100, 60), box_stroke(130, 200, 60), box_stroke(80, 300, 60)};
    const std::vector<Char> chars = {{{0}, 0x4E00}, {{1}, 0x4E01}, {{2}, 0x4E02}};
    Stroke down, forced;
    ASSERT_EQ(beautify_r(0, 1, 0, column, chars, &down), HWR_OK);
    ASSERT_EQ(beautify_r(0x1000, 1, 0, column, chars, &forced), HWR_OK);
    // As a column the characters line up in x; held horizontal each starts a line of its own and stays.
    EXPECT_EQ(first(down, 0).x, first(down, 1).x);
    EXPECT_EQ(first(down, 1).x, first(down, 2).x);
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(first(forced, s).x, first(in_, s).x) << s;
}

TEST_F(PageEntryTest, ALooseStrokeIsKeptAndJoinsItsLine) {
    // Stroke 1 belongs to no character: it is rescued into the line beside the character it overlaps and
    // written to the output with the line.
    const Strokes ink = {box_stroke(100, 100, 60), box_stroke(150, 110, 30), box_stroke(260, 100, 60)};
    Stroke out;
    ASSERT_EQ(beautify_r(0, 1, 0, ink, {{{0}, 0x4E00}, {{2}, 0x4E01}}, &out), HWR_OK);
    for (size_t i = 0; i < out.size(); ++i)
        EXPECT_FALSE(out[i].x == 7 && out[i].y == 7) << i;
}

TEST_F(PageEntryTest, BoundaryCheckSizesThePage) {
    Strokes ink;
    std::vector<Char> chars;
    for (int i = 0; i < 5; ++i) {
        ink.push_back(box_stroke(100 + 330 * i, 100, 300));
        chars.push_back({{i}, static_cast<uint16_t>(0x4E00 + i)});
    }
    in_ = ink_list(ink);
    list_ = char_list(ink, chars);
    Stroke out(in_.size());
    FontSizeInfo wide{}, narrow{};
    ASSERT_EQ(QZHWRCheckBoundary(k_.get(), 0, 8000, 3000, in_.data(), list_.data(), &wide, out.data()),
              HWR_OK);
    EXPECT_EQ(wide.fontSize, 18);  // height 301: class 5
    EXPECT_GE(wide.maxFontSize, wide.fontSize);
    EXPECT_GT(wide.gridCellSize, 0);
    EXPECT_EQ(wide.gridInnerSize, static_cast<int16_t>(0.8 * wide.gridCellSize));
    EXPECT_GT(wide.gridFontSize, 0);
    // A writing area narrower than the line lowers the largest size and the page's size with it.
    ASSERT_EQ(QZHWRCheckBoundary(k_.get(), 0, 1200, 3000, in_.data(), list_.data(), &narrow, out.data()),
              HWR_OK);
    EXPECT_LT(narrow.maxFontSize, wide.maxFontSize);
    EXPECT_LE(narrow.fontSize, narrow.maxFontSize);
    EXPECT_LE(narrow.gridFontSize, wide.gridFontSize);
}

TEST_F(PageEntryTest, AGiantShortLineFailsTheBoundaryCheck) {
    // Two characters over 1,022 units both ways on one line, 65 strokes in all.
    Strokes ink;
    std::vector<Char> chars(2);
    for (int i = 0; i < 65; ++i) {
        const int16_t x = static_cast<int16_t>(i < 33 ? 100 + 40 * i : 1600 + 40 * (i - 33));
        ink.push_back(dense({{x, 100}, {x, 1300}}, 100));
        chars[i < 33 ? 0 : 1].strokes.push_back(i);
    }
    chars[0].code = 0x4E00;
    chars[1].code = 0x4E01;
    in_ = ink_list(ink);
    list_ = char_list(ink, chars);
    Stroke out(in_.size());
    FontSizeInfo info{};
    EXPECT_EQ(QZHWRCheckBoundary(k_.get(), 0, 8000, 8000, in_.data(), list_.data(), &info, out.data()),
              HWR_ERR_FAILED);
}

TEST_F(PageEntryTest, GridAlignmentLaysTheLineOnCells) {
    Stroke out;
    in_ = ink_list(kRow);
    list_ = char_list(kRow, kRowChars);
    out.assign(in_.size(), point_type{7, 7});
    ASSERT_EQ(QZHWRGridAlignment(k_.get(), 0, 100, 100, in_.data(), list_.data(), out.data()), HWR_OK);
    // Cells of 100 with gaps of 5 from the line's left edge: the second and third characters move left
    // onto their slots, each squeezed into its cell.
    EXPECT_LT(first(out, 1).x, first(in_, 1).x);
    EXPECT_LT(first(out, 2).x, first(in_, 2).x);
    EXPECT_GE(first(out, 0).x, 100);
}

// Rescue on a page tree built by hand: one line of characters, strokes left out of it.
class RescueTest : public ::testing::Test {
  protected:
    void TearDown() override {
        if (set_) p::FreeMemPage(&page_);
    }
    // A line of the strokes `held`, one character each; the others are in no line.
    p::bListNode* page_of(const Strokes& strokes, const std::vector<int>& held) {
        ink_ = ink_list(strokes);
        EXPECT_EQ(p::SetParamPage(&page_, k_.get(), 0, ink_.data(), 1), 1);
        set_ = true;
        EXPECT_EQ(p::InitGroup(&page_), 1);
        p::bListNode* line = page_.tree.firstGroup->firstChild;
        page_.tree.firstGroup->key = hwr::kHorizontalGroup << 16;
        for (p::bListNode* c = line->firstChild; c;) {
            p::bListNode* next = c->next;
            if (std::find(held.begin(), held.end(), static_cast<int>(c->firstChild->key)) == held.end())
                hwr::ReturnCharacter(&page_.tree, c);
            c = next;
        }
        hwr::AdjustLineData(&page_.tree, line);
        return line;
    }
    std::vector<std::vector<int>> chars(const p::bListNode* line) const {
        std::vector<std::vector<int>> out;
        for (const p::bListNode* c = line->firstChild; c; c = c->next) {
            out.emplace_back();
            for (const p::bListNode* s = c->firstChild; s; s = s->next)
                out.back().push_back(static_cast<int>(s->key));
        }
        return out;
    }

    hwrtest::MappedFile file_{hwrtest::letter_data()};
    hwrtest::Handle k_{file_.base(), hwrtest::kPlain};
    p::PageParam page_{};
    bool set_ = false;
    Stroke ink_;
};

TEST_F(RescueTest, LooseStrokesJoinTheLineBesideTheirNeighbours) {
    // Strokes 1 and 2 touch each other and stand in the gap between characters 0 and 3; stroke 4 lies far
    // below everything and goes to the line only in the loose pass.
    p::bListNode* line =
        page_of({box_stroke(100, 100, 60), box_stroke(180, 110, 20), box_stroke(195, 120, 20),
                 box_stroke(260, 100, 60), box_stroke(600, 900, 30)},
                {0, 3});
    ASSERT_EQ(p::RecoverDeleteChar(&page_), 1);
    ASSERT_EQ(page_.tree.firstGroup->firstChild, line);
    EXPECT_EQ(line->next, nullptr);  // the rescue line is gone
    const std::vector<std::vector<int>> want = {{0}, {1, 2}, {3}, {4}};
    EXPECT_EQ(chars(line), want);
    const p::bListNode* rescued = line->firstChild->next;
    EXPECT_EQ(rescued->candScore[0], -1);
    EXPECT_EQ(rescued->candCode[0], 0x534D);
    EXPECT_EQ(rescued->key, 0u);
}

TEST_F(RescueTest, ARescuedStrokeNextToARescuedCharacterJoinsIt) {
    // Stroke 2 is placed first; stroke 1, apart from it but beside it, joins it rather than standing alone.
    p::bListNode* line =
        page_of({box_stroke(100, 100, 60), box_stroke(170, 100, 10), box_stroke(190, 100, 10)}, {0});
    ASSERT_EQ(p::RecoverDeleteChar(&page_), 1);
    const std::vector<std::vector<int>> want = {{0}, {1, 2}};
    EXPECT_EQ(chars(line), want);
}

TEST(RescueEdges, APageWithoutGroupFails) {
    p::PageParam page{};
    EXPECT_EQ(p::RecoverDeleteChar(&page), -1);
}

}  // namespace
}  // namespace beautifytest
