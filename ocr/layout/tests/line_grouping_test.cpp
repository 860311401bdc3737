// Line grouping (GetGroup, GroupLines, profiles) and the line-box finishing step.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "ocrlayout/da_context.h"
#include "ocrlayout/doc_analysis.h"
#include "ocrlayout/line_grouping.h"

namespace ocr {
namespace {

// A document context whose first group holds lines with the given boxes (rows from the bottom).
struct Tree {
    Tree() : context(static_cast<DaContext*>(std::malloc(sizeof(DaContext)))) {
        DaContextInit(context);
        group = RequestGroup(&context->list, nullptr, nullptr, PackedRect{0, 0, 0, 0}, 0);
    }
    ~Tree() { std::free(context); }
    OcrNode* Line(int left, int top, int right, int bottom, int charSize = 0, int orient = 0) {
        last = RequestLine(&context->list, group, last, nullptr,
                           PackedRect{static_cast<std::int16_t>(left), static_cast<std::int16_t>(top),
                                      static_cast<std::int16_t>(right), static_cast<std::int16_t>(bottom)},
                           0);
        last->charSize = static_cast<std::uint16_t>(charSize);
        last->orient = static_cast<std::uint16_t>(orient);
        RequestCharacter(&context->list, last, nullptr, nullptr, last->box, 0);
        return last;
    }
    int Groups() const {
        int n = 0;
        for (OcrNode* g = context->list.firstGroup; g != nullptr; g = g->next)
            ++n;
        return n;
    }
    OcrNodeList* list() { return &context->list; }
    DaContext* context;
    OcrNode* group;
    OcrNode* last = nullptr;
};

TEST(GetGroup, TypicalLineSizeLeavesOutOutsizedLines) {
    Tree t;
    const int sizes[] = {20, 22, 24, 300};
    for (int k = 0; k < 4; ++k)
        t.Line(10 + 400 * k, 1000, 100 + 400 * k, 1000 - sizes[k] + 1, sizes[k]);
    EXPECT_EQ(GroupLineSize(t.group), 22);
    OcrImage none{};
    EXPECT_EQ(GetGroup(t.list(), 0, 5, none), 0);
    Tree empty;
    EXPECT_EQ(GetGroup(empty.list(), 0, 5, none), -3);
    EXPECT_EQ(GetGroup(nullptr, 0, 5, none), -2);
}

TEST(GroupLines, StackedLinesJoinWithinTheStackLimit) {
    for (int gap : {30, 31}) {
        Tree t;
        t.Line(10, 500, 300, 481);
        t.Line(10, 481 - gap, 300, 462 - gap);
        ASSERT_EQ(GroupLines(t.list(), 20, 20), 0);
        EXPECT_EQ(t.Groups(), gap == 30 ? 1 : 2) << gap;
    }
    Tree t;  // twice the height never joins
    t.Line(10, 500, 300, 481);
    t.Line(10, 475, 300, 436);
    GroupLines(t.list(), 20, 20);
    EXPECT_EQ(t.Groups(), 2);
    EXPECT_EQ(GroupLineGap(t.list()->firstGroup), 0);
}

TEST(ProfileRuns, RunsGapsAndAbsorbedThinRuns) {
    std::vector<std::int32_t> p = {0, 2, 2, 2, 0, 0, 0, 2, 2, 0};
    int mean = -1, gap = -1, gapPos = -9, largest = -1, longestEnd = -1;
    ASSERT_EQ(ProfileRuns(p.data(), 10, 0, &mean, &longestEnd, false, &gap, &gapPos, &largest), 1);
    EXPECT_EQ(mean, 2);
    EXPECT_EQ(gap, 3);
    EXPECT_EQ(largest, 3);
    EXPECT_EQ(gapPos, 6);
    EXPECT_EQ(longestEnd, 3);

    std::vector<std::int32_t> q = {0, 1, 0, 0, 3, 3, 3, 3, 0};
    ASSERT_EQ(ProfileRuns(q.data(), 9, 0, &mean, nullptr, false, &gap, &gapPos, &largest), 1);
    EXPECT_EQ(gap, 4);
    EXPECT_EQ(mean, 4);
    EXPECT_EQ(ProfileRuns(nullptr, 9, 0, &mean, nullptr, false, &gap, nullptr, nullptr), 0);
}

// Eleven lines of twenty characters 30 rows tall: 40-row lines at a pitch of 50 leave gaps between them;
// 52-row lines (set solid, with descenders) overlap their neighbours by two rows and make one band, or two
// bands when the fourth line has no descender and stops 12 rows short of the next. At a pitch of 40 the
// lines lie over each other by 12 rows (skewed, say) and keep the bands' mean height. In two bands, a seventh
// line 14 rows taller than the others at its top (carons over its capitals) overlaps the line above by 16
// rows and is still set solid.
TEST(GroupLineMetrics, LinesSetSolidMeasureTheirCharacters) {
    struct Case {
        const char* name;
        int pitch, lineRows, shortLine, markedLine, charSize, lineGap;
    };
    const Case cases[] = {{"apart", 50, 40, -1, -1, 40, 10},
                          {"one band", 50, 52, -1, -1, 30, 0},
                          {"two bands", 50, 52, 3, -1, 30, 12},
                          {"laid over", 40, 52, 3, -1, 225, 2},
                          {"marked", 50, 52, 3, 6, 30, 12}};
    for (const Case& k : cases) {
        Tree t;
        for (int i = 0; i < 11; ++i) {
            const int top = 1000 - k.pitch * i, rows = i == k.shortLine ? 38 : k.lineRows;
            const int marks = i == k.markedLine ? 14 : 0;
            OcrNode* line = t.Line(100, top + marks, 1100, top - rows + 1);
            OcrNode* c = line->firstChild;
            c->box =
                PackedRect{100, static_cast<std::int16_t>(top - 2), 140, static_cast<std::int16_t>(top - 31)};
            for (int j = 1; j < 20; ++j) {
                const auto x = static_cast<std::int16_t>(100 + 50 * j);
                c = RequestCharacter(
                    t.list(), line, c, nullptr,
                    PackedRect{x, static_cast<std::int16_t>(top - 2), static_cast<std::int16_t>(x + 40),
                               static_cast<std::int16_t>(top - 31)},
                    0);
            }
            if (i == 0) t.group->box = line->box;
            RectUnion(t.group->box, line->box, &t.group->box);
        }
        ASSERT_EQ(GroupLineMetrics(t.group), 1) << k.name;
        EXPECT_EQ(t.group->charSize, k.charSize) << k.name;
        EXPECT_EQ(GroupLineGap(t.group), k.lineGap) << k.name;
    }
}

std::vector<int> Lefts(const std::vector<LineBox>& boxes) {
    std::vector<int> v;
    for (const LineBox& b : boxes)
        v.push_back(b.left);
    return v;
}

TEST(FinishLineBoxes, ReadingOrderWithinRowBands) {
    for (bool ltr : {true, false}) {
        Tree t;
        t.Line(300, 900, 400, 881);
        t.Line(10, 902, 100, 880);
        t.Line(150, 899, 250, 882);
        t.Line(10, 800, 400, 781);  // a row of its own below
        std::vector<LineBox> boxes(4);
        ASSERT_EQ(FinishLineBoxes(t.list(), 16, 4, boxes.data(), 1000, 500, ltr), 0);
        EXPECT_EQ(Lefts(boxes),
                  ltr ? (std::vector<int>{10, 150, 300, 10}) : (std::vector<int>{300, 150, 10, 10}));
        EXPECT_EQ(boxes[0].top, ltr ? 1000 - 1 - 902 : 1000 - 1 - 900);
    }
    Tree t;
    t.Line(10, 900, 100, 881);
    t.Line(10, 600, 100, 500);
    std::vector<LineBox> boxes(2, LineBox{-1, -1, -1, -1});
    FinishLineBoxes(t.list(), 16, 0, boxes.data(), 1000, 500, true);
    EXPECT_EQ(boxes[0].left, -1);
    FinishLineBoxes(t.list(), 16, 1, boxes.data(), 1000, 500, true);
    EXPECT_EQ(boxes[0].left, 10);
    EXPECT_EQ(boxes[1].left, -1);
    EXPECT_EQ(FinishLineBoxes(nullptr, 16, 1, boxes.data(), 1000, 500, true), -1);
}

TEST(FinishLineBoxes, VerticalLinesAreWrittenInPageCoordinates) {
    // Page 500 wide, 1000 high; a column at x 40..60, rows 100..700 from the top, held turned.
    Tree t;
    PackedRect page{40, static_cast<std::int16_t>(1000 - 1 - 100), 60,
                    static_cast<std::int16_t>(1000 - 1 - 700)};
    deRotationRECT(&page, 3, 500, 1000);
    t.Line(page.left, page.top, page.right, page.bottom, 0, 1);
    LineBox box{};
    FinishLineBoxes(t.list(), 0, 1, &box, 1000, 500, true);
    EXPECT_EQ(box.left, 40);
    EXPECT_EQ(box.right, 60);
    EXPECT_EQ(box.top, 100);
    EXPECT_EQ(box.bottom, 700);
}

}  // namespace
}  // namespace ocr
