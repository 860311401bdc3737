// Right-to-left line joining of the skew path: the gap check that joins two pieces of a row at once and
// the attachment of marks to the line they belong to.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "skew_page.h"
#include "skew_test_page.h"

namespace ocr::skew {
namespace {

struct Page : SkewTestPage {
    Page(int w, int h) : SkewTestPage(w, h) {}
    // A line of components given as boxes (left, top, right, bottom), rows from the top.
    SkewLine* Line(const std::vector<SkewBox>& comps, int body) {
        SkewLine* l = SkewLineAppend(&page);
        SkewComp* prev = nullptr;
        SkewBox box = comps.front();
        for (const SkewBox& b : comps) {
            SkewComp* c = AllocComponent(&page);
            static_cast<SkewBox&>(*c) = b;
            c->baseRow = b.bottom;
            c->topRow = b.top;
            c->owner = l;
            c->prevInLine = prev;
            if (prev != nullptr)
                prev->nextInLine = c;
            else
                l->firstChar = c;
            prev = c;
            BoxUnion(box, b, &box);
        }
        static_cast<SkewBox&>(*l) = box;
        l->pieceCount = static_cast<std::int16_t>(comps.size());
        l->bodyHeight = static_cast<std::int16_t>(body);
        return l;
    }
    int Lines() const {
        int n = 0;
        for (const SkewLine* l = page.lines; l != nullptr; l = l->next)
            ++n;
        return n;
    }
};

SkewBox B(int l, int t, int r, int b) {
    return SkewBox{static_cast<std::int16_t>(l), static_cast<std::int16_t>(t), static_cast<std::int16_t>(r),
                   static_cast<std::int16_t>(b)};
}

TEST(RtlGapCheck, PiecesOfOneRowWithinTwoTextHeightsJoinAtOnce) {
    struct Case {
        int gap;  // between the facing components
        int merge;
    };
    // Text heights 24 and 24: facing components at most 48 apart join without the detailed decision.
    for (const Case c : {Case{40, 1}, Case{48, 1}, Case{60, 0}}) {
        SCOPED_TRACE(c.gap);
        Page p(1000, 400);
        p.page.charHeight = 24;
        SkewLine* a = p.Line({B(10, 100, 27, 123), B(30, 100, 49, 123)}, 24);
        const int x = 49 + c.gap;
        SkewLine* b = p.Line({B(x, 102, x + 19, 125), B(x + 22, 102, x + 41, 125)}, 24);
        int merge = 0, check = 0;
        RtlGapCheck(24, a, b, 24, 24, &merge, &check);
        EXPECT_EQ(merge, c.merge);
    }
}

TEST(AttachRtlMarks, MarksGoToTheLineTheyBelongTo) {
    struct Case {
        const char* what;
        int top, bottom;  // rows of the two dots, above a word at rows 100..129
        int lines;        // lines left
    };
    for (const Case c : {
             Case{"dots just above a word, under the line's tall letter", 90, 93, 1},
             Case{"dots far above the word", 40, 43, 2},
         }) {
        SCOPED_TRACE(c.what);
        Page p(1000, 400);
        p.page.charHeight = 30;
        // A word with a tall letter (rows 85..129) on its right.
        p.Line({B(100, 100, 139, 129), B(142, 100, 181, 129), B(184, 85, 189, 129)}, 30);
        p.Line({B(120, c.top, 123, c.bottom), B(128, c.top, 131, c.bottom)}, 4);
        SortLinesByTop(&p.page, 0);
        while (AttachRtlMarks(&p.page)) {
        }
        EXPECT_EQ(p.Lines(), c.lines);
    }
}

TEST(RtlJoinDecision, LinesThatShareNoRowsOrColumnsStayApart) {
    Page p(1000, 400);
    p.page.charHeight = 24;
    SkewLine* a = p.Line({B(10, 100, 30, 123)}, 24);
    SkewLine* b = p.Line({B(300, 200, 320, 223)}, 24);
    EXPECT_EQ(RtlJoinDecision(&p.page, a, b, 24, 24, 1, 1), 0);
}

}  // namespace
}  // namespace ocr::skew
