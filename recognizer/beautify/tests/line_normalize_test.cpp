// Line and character scaling to a target, boundary tests, the page loop and the line tools.
#include "beautify/line_normalize.h"
#include "cursive_ink.h"
#include "word_fixture.h"

namespace beautifytest {
namespace {

namespace p = hwr::plain;

class LineNormalizeTest : public ::testing::Test {
  protected:
    void TearDown() override { release(); }
    void release() {
        if (set_) p::FreeMemPage(&page_);
        set_ = false;
    }
    // One group with one line of one-stroke characters over the strokes.
    p::bListNode* line_of(const Strokes& strokes) {
        release();
        ink_ = ink_list(strokes);
        EXPECT_EQ(p::SetParamPage(&page_, k_.get(), 0, ink_.data(), 1), 1);
        set_ = true;
        EXPECT_EQ(p::InitGroup(&page_), 1);
        p::bListNode* line = page_.tree.firstGroup->firstChild;
        p::UpdateLineRange(line, true);
        return line;
    }
    std::pair<int, int> y_range() const {
        int lo = 0x7FFF, hi = -0x7FFF;
        for (const point_type& q : ink_)
            if (q.x >= 0) {
                lo = std::min<int>(lo, q.y);
                hi = std::max<int>(hi, q.y);
            }
        return {lo, hi};
    }

    hwrtest::MappedFile file_{hwrtest::letter_data()};
    hwrtest::Handle k_{file_.base(), hwrtest::kPlain};
    p::PageParam page_{};
    bool set_ = false;
    Stroke ink_;
};

TEST_F(LineNormalizeTest, WithoutExactnessABoundOnlyLowersTheTargetToAnEvenValue) {
    p::bListNode* line = line_of({dense({{100, 100}, {100, 300}}), dense({{150, 120}, {150, 280}})});
    struct Case {
        int target, bound, want, result;
    };
    for (const Case c : {Case{601, 400, 400, 1}, Case{601, 401, 400, 1}, Case{601, 601, 601, 0},
                         Case{300, 401, 300, 0}, Case{1, 0, 0, 1}}) {
        for (int vertical = 0; vertical < 2; ++vertical) {
            int16_t target = static_cast<int16_t>(c.target);
            const int32_t r =
                vertical ? p::Check_Vertical_Boundary(&page_, line, c.bound, ink_.data(), &target, 0, 0)
                         : p::Check_Horizontal_Boundary(&page_, line, c.bound, ink_.data(), &target, 0, 0);
            EXPECT_EQ(target, c.want) << c.target << " against " << c.bound;
            EXPECT_EQ(r, c.result) << c.target << " against " << c.bound;
        }
    }
}

TEST_F(LineNormalizeTest, ExactBoundaryTestLowersTheTargetOnlyWhenTheInkWouldReachTheBound) {
    p::bListNode* line = line_of({dense({{100, 100}, {100, 300}}), dense({{150, 120}, {150, 280}})});
    // The line's 201 rows scaled to 400 about its centre would reach below y = 400.
    int16_t target = 400;
    EXPECT_EQ(p::Check_Vertical_Boundary(&page_, line, 400, ink_.data(), &target, 0, 1), 1);
    EXPECT_LT(target, 400);
    EXPECT_EQ(target % 2, 0);
    target = 100;
    EXPECT_EQ(p::Check_Vertical_Boundary(&page_, line, 1000, ink_.data(), &target, 0, 1), 0);
    EXPECT_EQ(target, 100);
}

TEST_F(LineNormalizeTest, ScalingALineKeepsItsUpperEdge) {
    // The ink maps into a window of the target about its centre (the spread reaches the window's edge
    // only for the farthest points), then moves back to the line's upper edge.
    struct Case {
        int target;
        bool grows;
    };
    for (const Case c : {Case{100, false}, Case{201, false}, Case{320, true}}) {
        SCOPED_TRACE(c.target);
        p::bListNode* line = line_of({dense({{100, 100}, {100, 300}}), dense({{150, 140}, {150, 260}}),
                                      dense({{200, 180}, {230, 200}})});
        p::NormalizedLineByHeight(&page_, line, ink_.data(), c.target, 0);
        const auto [lo, hi] = y_range();
        EXPECT_EQ(lo, 100);
        EXPECT_LE(hi - lo + 1, c.target + 1);
        if (c.grows)
            EXPECT_GT(hi - lo + 1, 201);
        else
            EXPECT_GE(hi - lo + 1, c.target / 2);
        EXPECT_EQ(line->top - line->bottom, hi - lo);
        EXPECT_EQ(line->top, page_.maxY - lo + std::max(0, hi - page_.maxY));
    }
}

TEST_F(LineNormalizeTest, ScalingALineAlongItKeepsItsLeftEdge) {
    p::bListNode* line = line_of({dense({{100, 100}, {100, 300}}), dense({{300, 100}, {300, 300}})});
    p::NormalizedLineByWidth(&page_, line, ink_.data(), 101, 0);
    int lo = 0x7FFF, hi = -0x7FFF;
    for (const point_type& q : ink_)
        if (q.x >= 0) {
            lo = std::min<int>(lo, q.x);
            hi = std::max<int>(hi, q.x);
        }
    // Two columns 200 apart: the spread is twice their mean deviation, so they end half the window apart.
    EXPECT_EQ(lo, 100);
    EXPECT_EQ(hi, 150);
    EXPECT_EQ(line->left, 100);
    EXPECT_EQ(line->right, 150);
}

TEST_F(LineNormalizeTest, ACharacterIsScaledDownToItsTarget) {
    p::bListNode* line = line_of({dense({{100, 100}, {140, 300}})});
    p::bListNode* c = line->firstChild;
    p::NormalizedLineByHeight_CharBased_HorizontalLine(&page_, c, ink_.data(), 100, 200);
    const auto [lo, hi] = y_range();
    EXPECT_GE(hi - lo, 100);
    EXPECT_LE(hi - lo, 102);
    EXPECT_EQ(c->top, page_.maxY - lo);
    EXPECT_EQ(c->bottom, page_.maxY - hi);
}

TEST_F(LineNormalizeTest, ALoweredTargetCarriesToTheLaterLines) {
    // Two lines, each its own line node, both 201 high; scaled to 300 about its centre the second would
    // reach the height bound, so its target is lowered to what fits from its upper edge (200).
    p::bListNode* line = line_of({dense({{100, 100}, {100, 300}}), dense({{100, 700}, {100, 900}})});
    p::bList* tree = &page_.tree;
    p::bListNode* second = hwr::RequestLine(tree, page_.tree.firstGroup, line, nullptr, line->rect());
    ASSERT_NE(second, nullptr);
    p::MoveCharacter(tree, line->firstChild->next, second, nullptr);
    p::UpdateLineRange(line, true);
    p::UpdateLineRange(second, true);
    p::NormalzedLineInk(&page_, 5000, 900, 300, page_.tree.firstGroup, ink_.data(), 1);
    const int firstHeight = line->top - line->bottom + 1, secondHeight = second->top - second->bottom + 1;
    EXPECT_GE(firstHeight, 290);
    EXPECT_LE(secondHeight, 201);
    EXPECT_LE(page_.maxY - second->bottom, 900);
}

TEST_F(LineNormalizeTest, LineOverlapAndGaps) {
    p::bListNode* line = line_of(
        {dense({{100, 100}, {100, 200}}), dense({{130, 100}, {130, 200}}), dense({{200, 100}, {200, 200}})});
    // Gaps 29 and 69 spread over a budget of the widths (3 x 1) times 10.
    ASSERT_EQ(p::Adjust_Line_Gap(&page_, 0, line, ink_.data(), 10.0f), 0);
    EXPECT_EQ(ink_[0].x, 100);
    const auto at = [&](int s) { return ink_[static_cast<size_t>(page_.strokeEnd[s - 1])].x; };
    EXPECT_EQ(at(1), 100 + 1 + 29 * 30 / 98);
    EXPECT_EQ(at(2), 100 + 2 + 29 * 30 / 98 + 69 * 30 / 98);

    p::bListNode a{}, b{};
    auto band = [&](p::bListNode& n, int upper, int lower) {
        n.top = static_cast<int16_t>(page_.maxY - upper);
        n.bottom = static_cast<int16_t>(page_.maxY - lower);
    };
    struct Case {
        int au, al, bu, bl, want;
    };
    for (const Case c : {Case{0, 100, 100, 200, 0}, Case{0, 100, 99, 200, 0}, Case{0, 100, 60, 100, 1},
                         Case{0, 40, 25, 50, 0}, Case{0, 40, 10, 50, 1}}) {
        band(a, c.au, c.al);
        band(b, c.bu, c.bl);
        EXPECT_EQ(p::CheckLineOverlap(&page_, &a, &b, 0), c.want)
            << c.au << ".." << c.al << " " << c.bu << ".." << c.bl;
    }
}

}  // namespace
}  // namespace beautifytest
