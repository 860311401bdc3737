// Page result layouts: empty trees, short buffers, code sequences, vertical groups and stroke order.
#include <gtest/gtest.h>

#include "lines_fixture.h"

namespace hwrtest {
namespace {

struct TreePage {
    explicit TreePage(LinesHandle& h)
        : list(page_list({line_stroke(0, 0, 100, 100), line_stroke(200, 0, 300, 100)})) {
        EXPECT_EQ(p::SetParamPage(&page, h.get(), 1, list.data(), 5), 1);
        p::GetInkInfo(&page);
    }
    ~TreePage() { p::FreeMemPage(&page); }
    // One line with one character holding the strokes with these keys, in this order.
    bListNode* one_line(std::vector<uint32_t> keys, uint32_t groupKey = 0) {
        bList* t = &page.tree;
        bListNode* g = hwr::RequestGroup(t, nullptr, nullptr, TreeRect{0, 100, 300, 0});
        g->key = groupKey;
        bListNode* l = hwr::RequestLine(t, g, nullptr, nullptr, TreeRect{0, 100, 300, 0});
        bListNode* c = hwr::RequestCharacter(t, l, nullptr, nullptr, TreeRect{0, 100, 300, 0});
        for (uint32_t k : keys)
            hwr::RequestStroke(t, c, hwr::LastChild(c), nullptr, TreeRect{0, 100, 300, 0})->key = k;
        c->candCount = 1;
        c->candCode[0] = 0x4E00;
        c->candAux[0] = 7;
        return c;
    }
    int16_t dump(int type, std::vector<int16_t>& out, int capacity) {
        page.resultType = static_cast<int16_t>(type);
        return static_cast<int16_t>(p::DumpResultPage(&page, out.data(), capacity));
    }
    std::vector<point_type> list;
    p::PageParam page{};
};

TEST(PageResult, EmptyTreesAndShortBuffers) {
    LinesHandle h;
    TreePage t(h);
    std::vector<int16_t> out(16, 0x55);
    for (int type : {4, 5}) {
        std::fill(out.begin(), out.end(), 0x55);
        t.dump(type, out, 16);
        EXPECT_EQ(out[0], 0);
        EXPECT_EQ(out[1], 0);
    }
    for (int type : {1, 2, 3}) {
        std::fill(out.begin(), out.end(), 0x55);
        t.dump(type, out, 16);
        EXPECT_EQ(out[0], 0);
        EXPECT_EQ(out[1], 0x55);
    }
    t.one_line({0, 1});
    std::fill(out.begin(), out.end(), 0x55);
    t.dump(5, out, 8);  // the line header fits, no character does
    EXPECT_EQ((std::vector<int16_t>(out.begin(), out.begin() + 8)),
              (std::vector<int16_t>{1, 0x1000, 0, 0, 300, 100, 0, 0}));
    EXPECT_EQ(out[8], 0x55);
    out.assign(32, 0x55);
    t.dump(5, out, 32);
    EXPECT_EQ((std::vector<int16_t>(out.begin(), out.begin() + 18)),
              (std::vector<int16_t>{1, 0x1000, 0, 0, 300, 100, 1, 0, 0, 300, 100, 1, 0x4E00, 7, 2, 0, 1, 0}));
    out.assign(32, 0x55);
    t.dump(0, out, 6);  // layout 0 writes nothing when it does not fit
    EXPECT_EQ(out[0], 0x55);
    t.dump(0, out, 7);
    EXPECT_EQ((std::vector<int16_t>(out.begin(), out.begin() + 7)),
              (std::vector<int16_t>{1, 1, 1, 0x4E00, 2, 0, 1}));
}

TEST(PageResult, SequencesVerticalGroupsAndStrokeOrder) {
    LinesHandle h;
    {
        TreePage t(h);
        bListNode* c = t.one_line({1, 0});
        c->candCode[0] = 0xFFFF;  // a code sequence whose buffer was full: no words stored
        c->candCode[1] = 0;
        std::vector<int16_t> out(64, 0);
        t.dump(5, out, 64);
        EXPECT_EQ((std::vector<int16_t>(out.begin() + 11, out.begin() + 17)),
                  (std::vector<int16_t>{static_cast<int16_t>(0x8001), 0x3001, -1, 2, 1, 0}));
        t.dump(3, out, 64);  // strokes of the line in ascending order
        EXPECT_EQ((std::vector<int16_t>(out.begin(), out.begin() + 9)),
                  (std::vector<int16_t>{1, 0x1000, 0, 0, 300, 100, 2, 0, 1}));
    }
    {
        TreePage t(h);
        t.page.seqBuf[0] = 2;
        int16_t codes[3] = {0x4E2D, 0x6587, 0x5B57};
        t.page.seqBuf[2] = 3;
        for (int i = 0; i < 3; ++i)
            t.page.seqBuf[3 + i] = codes[i];
        t.page.seqBuf[0] = 6;
        bListNode* c = t.one_line({0, 1});
        c->candCode[0] = 0xFFFF;
        c->candCode[1] = 3;
        c->candCode[2] = 2;
        std::vector<int16_t> out(64, 0);
        t.dump(4, out, 64);
        EXPECT_EQ((std::vector<int16_t>(out.begin() + 11, out.begin() + 15)),
                  (std::vector<int16_t>{static_cast<int16_t>(0x8003), 0x4E2D, 0x6587, 0x5B57}));
        t.dump(1, out, 64);  // layouts 1 and 2 (no kind word) keep the plain candidate
        EXPECT_EQ(out[10], 1);
        EXPECT_EQ(static_cast<uint16_t>(out[11]), 0xFFFF);
    }
    {
        TreePage t(h);
        t.one_line({0}, 0x3E90000);
        std::vector<int16_t> out(64, 0);
        t.dump(4, out, 64);
        EXPECT_EQ(out[1], 0x2000);
        // Turned back a quarter: left = bottom, right = top, then y written in the input frame.
        EXPECT_EQ(
            (std::vector<int16_t>(out.begin() + 2, out.begin() + 6)),
            (std::vector<int16_t>{0, static_cast<int16_t>(100 - (300 - 1)), 100, 100 - (300 - 1 - 300)}));
    }
}

}  // namespace
}  // namespace hwrtest
