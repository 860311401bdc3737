// Font-size classes and the grid layout of a line.
#include "beautify/grid_align.h"
#include "cursive_ink.h"
#include "word_fixture.h"

namespace beautifytest {
namespace {

namespace p = hwr::plain;

TEST(FontSize, ClassesOfHeights) {
    struct Case {
        int height, nearest, below;
    };
    const Case cases[] = {
        {150, 0, 0},  // nearer 134
        {151, 1, 0},  // nearer 167
        {201, 2, 1},  // a bound itself: nearest takes it, the other the class below
        {184, 1, 1},  // halfway between 167 and 201: the lower class
        {100, 0, 0}, {671, 16, 15}, {672, 16, 16}, {5000, 16, 16},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(p::Get_UpperBound_FontSize_Index(c.height), c.nearest) << c.height;
        EXPECT_EQ(p::Get_UpperBound_FontSize_Index1(c.height), c.below) << c.height;
    }
    p::bListNode lines[2]{};
    lines[0].top = 149;  // heights 150 and 152: mean 151
    lines[1].top = 151;
    lines[0].next = &lines[1];
    EXPECT_EQ(p::Get_Normalize_FontSize_Index(&lines[0]), 1);
    EXPECT_EQ(p::FontSize_Mapping[1].points, 10);
}

class GridTest : public ::testing::Test {
  protected:
    void TearDown() override {
        if (set_) p::FreeMemPage(&page_);
    }
    p::bListNode* group_of(const Strokes& strokes) {
        ink_ = ink_list(strokes);
        EXPECT_EQ(p::SetParamPage(&page_, k_.get(), 0, ink_.data(), 1), 1);
        set_ = true;
        EXPECT_EQ(p::InitGroup(&page_), 1);
        out_ = ink_;
        return page_.tree.firstGroup;
    }
    int first_x(int stroke) const {
        return out_[static_cast<size_t>(stroke == 0 ? 0 : page_.strokeEnd[stroke - 1])].x;
    }

    hwrtest::MappedFile file_{hwrtest::letter_data()};
    hwrtest::Handle k_{file_.base(), hwrtest::kPlain};
    p::PageParam page_{};
    bool set_ = false;
    Stroke ink_, out_;
};

TEST_F(GridTest, TheFirstLineGoesOntoItsSlotsAndASecondLineStays) {
    // Three characters on the first line, one on a second line below it.
    p::bListNode* group = group_of({dense({{130, 100}, {150, 180}}), dense({{160, 100}, {175, 180}}),
                                    dense({{300, 100}, {330, 180}}), dense({{200, 400}, {230, 480}})});
    p::bList* tree = &page_.tree;
    p::bListNode* line = group->firstChild;
    p::bListNode* second = hwr::RequestLine(tree, group, line, nullptr, line->rect());
    ASSERT_NE(second, nullptr);
    p::MoveCharacter(tree, hwr::LastChild(line), second, nullptr);
    p::UpdateLineRange(line, true);
    p::UpdateLineRange(second, true);
    for (p::bListNode* c = line->firstChild; c; c = c->next) {
        c->candCount = 1;
        c->candCode[0] = 0x4E00;
    }
    second->firstChild->candCount = 1;
    second->firstChild->candCode[0] = 0x4E00;
    const int left = line->left;
    p::PushLine2Grid(&page_, group, 100, 100, out_.data());
    // Slots of 105 (cells of 100 and a gap of 5): centres at left + 52, + 154, + 256, each the previous
    // centre plus half a slot and half a cell; the second line is not touched.
    auto centre = [](const p::bListNode* c) { return (c->left + c->right) / 2; };
    const p::bListNode* c0 = line->firstChild;
    EXPECT_EQ(c0->left, std::max<int>(page_.minX, left + 52 - 10));
    EXPECT_EQ(centre(c0->next), left + 154);
    EXPECT_EQ(centre(c0->next->next), left + 256);
    EXPECT_GE(c0->left, page_.minX);
    for (size_t i = static_cast<size_t>(page_.strokeEnd[2]); i < ink_.size(); ++i)
        EXPECT_TRUE(out_[i].x == ink_[i].x && out_[i].y == ink_[i].y);
    EXPECT_EQ(first_x(3), 200);
}

TEST_F(GridTest, CharactersMoveLeftOntoNarrowSlots) {
    p::bListNode* group = group_of(
        {dense({{130, 100}, {150, 180}}), dense({{160, 100}, {175, 180}}), dense({{300, 100}, {330, 180}})});
    p::bListNode* line = group->firstChild;
    for (p::bListNode* c = line->firstChild; c; c = c->next) {
        c->candCount = 1;
        c->candCode[0] = 0x4E00;
    }
    // Cells of 20: slots of 21 with lowest edges at 130, 150, 170; the second character moves left onto
    // its slot (centre 160), the third, squeezed to 95 % of a cell, onto its own inside it.
    p::PushLine2Grid(&page_, group, 20, 20, out_.data());
    const p::bListNode* c2 = line->firstChild->next->next;
    EXPECT_EQ(line->firstChild->next->left, 153);
    EXPECT_GE(c2->left, 170);
    EXPECT_LE(c2->right - c2->left + 1, 20);
    EXPECT_GE(line->firstChild->left, page_.minX);
}

TEST_F(GridTest, AGiantCharacterOnAShortLineIsUnreasonableOnlyOnALargePage) {
    Strokes ink;
    for (int i = 0; i < 65; ++i)
        ink.push_back(dense(
            {{static_cast<int16_t>(100 + i * 20), 100}, {static_cast<int16_t>(100 + i * 20), 1300}}, 100));
    p::bListNode* group = group_of(ink);
    p::bListNode* line = group->firstChild;
    // One character holding every stroke: 1,281 wide, 1,201 high.
    while (line->firstChild->next)
        p::MergeChar(&page_.tree, line->firstChild, line->firstChild->next);
    hwr::AdjustLineData(&page_.tree, line);
    EXPECT_EQ(p::Check_Unreasonable_Line(&page_, line), 1);
    page_.strokeCount = 64;
    EXPECT_EQ(p::Check_Unreasonable_Line(&page_, line), 0);
    page_.strokeCount = 65;
}

}  // namespace
}  // namespace beautifytest
