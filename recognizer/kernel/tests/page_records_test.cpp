// Page and line work records: stroke tables over a point list, the on-line-time copy, the candidate
// insertion, stroke functions, and the ink-tree line utilities that read them.
#include <gtest/gtest.h>

#include "lines_fixture.h"

namespace hwrtest {
namespace {

struct Page {
    p::PageParam page{};
    ~Page() { p::FreeMemPage(&page); }
};

TEST(PageRecords, StrokeTablesAndPageTypes) {
    LinesHandle h;
    std::vector<point_type> list = page_list({line_stroke(10, 10, 50, 10), line_stroke(60, 5, 60, 40)});
    const int points = static_cast<int>(list.size()) - 2;
    Page pg;
    ASSERT_EQ(p::SetParamPage(&pg.page, h.get(), 1, list.data(), 4), 1);
    ASSERT_EQ(p::InitGroup(&pg.page), 1);
    EXPECT_EQ(pg.page.strokeCount, 2);
    EXPECT_EQ(pg.page.pointSlots, points + 2);
    EXPECT_EQ(pg.page.strokeEnd[1], pg.page.pointSlots);
    EXPECT_EQ((std::vector<int>(pg.page.strokeRect[1], pg.page.strokeRect[1] + 4)),
              (std::vector<int>{60, 5, 60, 40}));
    EXPECT_EQ(pg.page.maxY, 40);
    EXPECT_EQ(pg.page.workOffset, 0);
    // The first tree: one character per stroke, y turned up.
    const bListNode* line = pg.page.tree.firstGroup->firstChild;
    ASSERT_EQ(p::ChildCount(line), 2);
    EXPECT_EQ(line->firstChild->top, 30);
    EXPECT_EQ(line->firstChild->next->firstChild->key, 1u);

    struct {
        uint32_t modeClass, mode;
        int pageType;
    } const cases[] = {{4, 1, 2}, {1, 2, 2}, {0, 1, 1}, {4, 3, 3}, {0, 5, 5}};
    for (const auto& c : cases) {
        h.state().modeClass = c.modeClass;
        Page q;
        ASSERT_EQ(p::SetParamPage(&q.page, h.get(), c.mode, list.data(), 0), 1);
        EXPECT_EQ(q.page.pageType, c.pageType) << c.modeClass << " " << c.mode;
        if (c.mode == 5) {
            EXPECT_EQ(q.page.workOffset, (26 * 2 + 32971) & ~3);
        }
    }
}

TEST(PageRecords, ListEndsAreHonoured) {
    LinesHandle h;
    // (-1,-1), (-2,-2) ends the list as well: nothing after it is read as a stroke.
    std::vector<point_type> list = page_list({line_stroke(10, 10, 50, 10), line_stroke(60, 5, 60, 40)});
    list.back().y = -1;
    list.push_back({-2, -2});
    for (const point_type q : page_list({line_stroke(100, 100, 200, 100)}))
        list.push_back(q);
    Page pg;
    ASSERT_EQ(p::SetParamPage(&pg.page, h.get(), 1, list.data(), 4), 1);
    ASSERT_EQ(p::InitGroup(&pg.page), 1);
    EXPECT_EQ(pg.page.strokeCount, 2);
    EXPECT_EQ(pg.page.maxX, 60);
}

TEST(PageRecords, OnLineTimeCopyResumesWhereTheLastCallStopped) {
    LinesHandle h;
    std::vector<point_type> list =
        page_list({line_stroke(10, 10, 50, 10), line_stroke(60, 5, 60, 40), line_stroke(80, 5, 120, 40)});
    for (point_type& q : list)
        if (q.x == -1) q.y = -1;
    list.resize(list.size() + 8, point_type{0, 0});
    list[list.size() - 8] = {-2, -2};
    p::PageParam pg{};
    ASSERT_EQ(p::SetParamPageR(&pg, h.get(), 0x100001, list.data(), 1, 5), 1);
    p::GetInkInfo(&pg);
    EXPECT_EQ(pg.strokeCount, 2);
    const int firstSlots = pg.pointSlots;
    EXPECT_EQ(pg.points[firstSlots - 1].y, 0);  // the copy ends with (-1, 0)
    pg.onLineState->savedStrokeCount = pg.strokeCount;
    pg.onLineState->savedPointSlots = static_cast<int16_t>(pg.pointSlots);
    p::FreeMemPageR(&pg);

    // Nothing new for the same last stroke; a larger one copies the third stroke and reopens the old end.
    EXPECT_EQ(p::SetParamPageR(&pg, h.get(), 0x100001, list.data(), 1, 5), -1);
    ASSERT_EQ(p::SetParamPageR(&pg, h.get(), 0x100001, list.data(), 2, 5), 1);
    p::GetInkInfo(&pg);
    EXPECT_EQ(pg.strokeCount, 3);
    EXPECT_EQ(pg.points[firstSlots - 1].y, -1);
    EXPECT_EQ(pg.points[pg.pointSlots - 1].y, 0);
    pg.onLineState->savedStrokeCount = pg.strokeCount;
    pg.onLineState->savedPointSlots = static_cast<int16_t>(pg.pointSlots);
    p::FreeMemPageR(&pg);

    // A last stroke that overstates the list reads nothing past its end.
    EXPECT_EQ(p::SetParamPageR(&pg, h.get(), 0x100001, list.data(), 40, 5), -1);
}

TEST(PageRecords, InsertCandP) {
    auto node = [](std::vector<uint16_t> codes) {
        bListNode n{};
        n.candCount = static_cast<uint16_t>(codes.size());
        for (size_t i = 0; i < codes.size(); ++i) {
            n.candCode[i] = codes[i];
            n.candAux[i] = static_cast<int16_t>(i);
            n.candScore[i] = static_cast<int16_t>(100 * (i + 1));
        }
        return n;
    };
    bListNode a = node({1, 2, 3});
    p::InsertCandP(a, 1, 0);  // already first: unchanged
    EXPECT_EQ(a.candCode[0], 1);
    EXPECT_EQ(a.candScore[0], 100);

    bListNode b = node({1, 2, 3, 4, 5});
    p::InsertCandP(b, 5, 0);
    EXPECT_EQ((std::vector<uint16_t>(b.candCode, b.candCode + 5)), (std::vector<uint16_t>{5, 1, 2, 3, 4}));
    EXPECT_EQ(b.candAux[0], 4);          // keeps its own aux
    EXPECT_EQ(b.candScore[0], 100 - 1);  // the score of the entry now second, less one
    EXPECT_EQ(b.candCount, 5);

    bListNode full = node({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    p::InsertCandP(full, 77, 0);
    EXPECT_EQ(full.candCount, 10);
    EXPECT_EQ(full.candCode[0], 77);
    EXPECT_EQ(full.candAux[0], -1);
    EXPECT_EQ(full.candCode[9], 9);  // the tenth dropped off
    p::InsertCandP(full, 78, 10);    // beyond the list: nothing
    EXPECT_EQ(full.candCode[0], 77);
}

TEST(PageRecords, StrokeFunctions) {
    LinesHandle h;
    Stroke loop = line_stroke(100, 100, 200, 100);
    const Stroke back = line_stroke(200, 100, 100, 100);
    loop.insert(loop.end(), back.begin() + 1, back.end());
    std::vector<point_type> list = page_list({line_stroke(10, 10, 300, 20), loop});
    Page pg;
    ASSERT_EQ(p::SetParamPage(&pg.page, h.get(), 1, list.data(), 4), 1);
    ASSERT_EQ(p::InitGroup(&pg.page), 1);
    p::LineParam rec{};
    ASSERT_EQ(p::SetParamLine(&pg.page, &rec, pg.page.tree.firstGroup->firstChild), 1);
    EXPECT_EQ(p::isSimilarLineF(rec, 0, 0), 1);
    EXPECT_EQ(p::isSimilarLineF(rec, 1, 0), 0);
    EXPECT_EQ(p::isSimilarLineF(rec, 2, 0), 0);
    EXPECT_EQ(p::GetStrokeLength(rec, 5), 0);
    int32_t box[4];
    EXPECT_EQ(p::GetStrokeBox(rec, 2, box), 0);
    EXPECT_EQ(p::GetStrokeBox(rec, 1, box), 1);

    bList& t = pg.page.tree;
    bListNode* c = hwr::RequestCharacter(&t, rec.line, nullptr, nullptr, TreeRect{});
    for (uint32_t k : {3u, 4u, 40u})
        hwr::RequestStroke(&t, c, hwr::LastChild(c), nullptr, TreeRect{})->key = k;
    int16_t keys[50], first, last;
    EXPECT_EQ(p::GetCharStrokeInfo(c, keys, &first, &last), 3);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(last, 4);
    hwr::LastChild(c)->key = 30;
    p::GetCharStrokeInfo(c, keys, &first, &last);
    EXPECT_EQ(last, 30);
    p::FreeMemLine(&rec);
}

TEST(LineUtilities, SortsProjectionAndSizes) {
    Page pg;
    LinesHandle h;
    std::vector<point_type> list = page_list({line_stroke(0, 0, 10, 0)});
    ASSERT_EQ(p::SetParamPage(&pg.page, h.get(), 1, list.data(), 4), 1);
    bList& t = pg.page.tree;
    bListNode* g = hwr::RequestGroup(&t, nullptr, nullptr, TreeRect{});
    bListNode* l = hwr::RequestLine(&t, g, nullptr, nullptr, TreeRect{});
    auto add = [&](TreeRect r, uint32_t key) {
        bListNode* c = hwr::RequestCharacter(&t, l, hwr::LastChild(l), nullptr, r);
        hwr::RequestStroke(&t, c, nullptr, nullptr, r)->key = key;
        return c;
    };
    add({50, 20, 70, 0}, 0);
    bListNode* b = add({20, 20, 30, 0}, 1);
    bListNode* c = add({20, 40, 50, 0}, 2);
    p::SortChar(&t, l, 1);
    EXPECT_EQ(l->firstChild, b);  // equal lefts keep their order
    EXPECT_EQ(b->next, c);
    EXPECT_EQ(p::GetMaxCharWH(l), 41);
    // c's right edge is the third's left edge: touching characters are not merged; b and c overlap.
    p::ProjectLine(&t, l, 1);
    EXPECT_EQ(p::ChildCount(l), 2);
    EXPECT_EQ(p::ChildCount(l->firstChild), 2);

    bListNode wide{};
    wide.left = 0;
    wide.right = 39;
    wide.top = 19;
    wide.bottom = 0;
    bListNode one{};
    one.firstChild = &wide;
    EXPECT_EQ(p::GetMaxCharWH(&one), 40);
}

// A run of overlapping characters becomes one, tested against the bounds merged so far; the merged
// character holds its strokes in writing order. Two strokes of one index take the pair-by-pair merge,
// which must end the same way.
TEST(LineUtilities, ProjectLineMergesARunAgainstItsGrowingBounds) {
    for (const bool repeatedIndex : {false, true}) {
        SCOPED_TRACE(repeatedIndex ? "two strokes share an index" : "distinct indexes");
        bList t{};
        hwr::bListConstructor(new bListNode[40](), &t, 40, 40, 40);
        bListNode* g = hwr::RequestGroup(&t, nullptr, nullptr, TreeRect{});
        bListNode* l = hwr::RequestLine(&t, g, nullptr, nullptr, TreeRect{});
        auto add = [&](TreeRect r, uint32_t key) {
            bListNode* c = hwr::RequestCharacter(&t, l, hwr::LastChild(l), nullptr, r);
            hwr::RequestStroke(&t, c, nullptr, nullptr, r)->key = key;
            return c;
        };
        add({0, 30, 50, 0}, 5);
        add({10, 20, 20, 5}, repeatedIndex ? 5 : 3);
        add({30, 40, 60, 10}, 1);  // overlaps the merged pair, not its neighbour alone
        add({70, 10, 80, 0}, 4);   // apart
        p::ProjectLine(&t, l, 1);
        ASSERT_EQ(p::ChildCount(l), 2);
        const bListNode* m = l->firstChild;
        std::vector<uint32_t> k;
        for (const bListNode* s = m->firstChild; s; s = s->next) {
            k.push_back(s->key);
            EXPECT_EQ(s->parent, m);
        }
        EXPECT_EQ(k, repeatedIndex ? (std::vector<uint32_t>{1, 5, 5}) : (std::vector<uint32_t>{1, 3, 5}));
        EXPECT_EQ((std::vector<int16_t>{m->left, m->top, m->right, m->bottom}),
                  (std::vector<int16_t>{0, 40, 60, 0}));
        EXPECT_EQ(m->next->left, 70);
        hwr::bListDestructor(&t);
    }
}

}  // namespace
}  // namespace hwrtest
