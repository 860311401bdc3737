// Two chevrons read as angle brackets become one guillemet only where they stand as a guillemet's halves.
#include "alphaline_we/we_guillemets.h"
#include "we_line_fixture.h"

namespace alphaline::we {
namespace {

class GuillemetHalves : public CodeLine {};

TEST_F(GuillemetHalves, CloseHalvesOfOneHeightJoin) {
    struct Case {
        const char* read;
        std::vector<int> xs;  // left edges; every glyph 4 columns wide
        const char* expected;
    } cases[] = {
        {"<<ja>>",
         {0, 6, 14, 20, 28, 34},
         "\xAB"
         "ja\xBB"},                    // gaps of 2 columns
        {"<<<", {0, 6, 12}, "\xAB<"},  // a third half stays alone
        {"<>", {0, 6}, "<>"},          // two different brackets
        {"<<", {0, 10}, "<<"},         // 6 columns apart: wider than a half
        {"<<", {0, 2}, "\xAB"},        // sharing half their columns (a slanted face)
        {"<<", {0, 1}, "<<"},          // sharing three of four
        {"<a<", {0, 6, 12}, "<a<"},
    };
    for (const Case& c : cases) {
        freshLine();
        line(c.read, 0, c.xs);
        JoinGuillemetHalves(group_, &pool_);
        EXPECT_EQ(text(), c.expected) << c.read;
    }
}

TEST_F(GuillemetHalves, TheJoinedGlyphSpansBothBoxes) {
    line("<<", 0, {0, 5});
    group_->firstChild->next->yMax = 18;
    group_->firstChild->next->yMin = 2;
    JoinGuillemetHalves(group_, &pool_);
    ASSERT_EQ(count(), 1);
    const ComponentRecord* g = group_->firstChild;
    EXPECT_EQ(g->xMin, 0);
    EXPECT_EQ(g->xMax, 8);
    EXPECT_EQ(g->yMax, 20);
    EXPECT_EQ(g->yMin, 0);
}

TEST_F(GuillemetHalves, HalvesOfUnlikeHeightOrRowsStayApart) {
    for (int top : {10, 40}) {
        freshLine();
        line("<<", 0, {0, 5});
        ComponentRecord* b = group_->firstChild->next;
        b->yMax = static_cast<std::int16_t>(top);
        b->yMin = static_cast<std::int16_t>(top - 20 < 0 ? 0 : top - 20);  // 11 rows, or rows 20-40
        JoinGuillemetHalves(group_, &pool_);
        EXPECT_EQ(text(), "<<") << top;
    }
}

}  // namespace
}  // namespace alphaline::we
