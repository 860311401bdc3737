// Two characters cut from one point list, the ink given back by lines, and a caller's segmentation written
// out as a page result.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "lines_fixture.h"

namespace hwrtest {
namespace {

// Builds small pages of straight strokes and checks how the kernel cuts, reorders and re-describes
// them. The split, reorder and transfer calls go through their public entry points, and their flat
// output arrays are read back word by word. FindSplitIndex and ReOrderLineByStrokeIndex run on
// trees put together by hand, where a node is requested with its parent and the sibling before it,
// so parents come first. In the page from here, stroke 0 is the left one and stroke 1 the right
// one.
std::vector<Stroke> two_strokes_apart() {
    return {line_stroke(100, 100, 100, 300), line_stroke(500, 100, 700, 100)};
}

// A cut scores the width of its left part times that of its right part times the gap, both end
// columns counted. In the second row this gives 11 x 39 x 2 = 858 and 23 x 11 x 18 = 4,554, so
// index 1 wins. In the third row the spans overlap, the gaps are -5 and -10, and the scores are
// -2,090 and -7,130.
TEST(FindSplitIndex, CutsWhereWidthsAndGapScoreHighest) {
    struct Row {
        std::vector<std::pair<int, int>> spans;
        int expect;
    };
    // 0-10, 20-30, 32-42: 11 x 23 x 10 = 2,530 after the first, 31 x 11 x 2 = 682 after the second.
    const std::vector<Row> rows = {{{{0, 10}, {20, 30}, {32, 42}}, 0},
                                   {{{0, 10}, {12, 22}, {40, 50}}, 1},
                                   {{{0, 10}, {5, 30}, {20, 42}}, 1}};  // no positive score: the smallest
    for (const Row& row : rows) {
        bList tree{};
        hwr::bListConstructor(new bListNode[16], &tree, 16, 16, 0);
        bListNode* g = hwr::RequestGroup(&tree, nullptr, nullptr, {0, 100, 50, 0});
        bListNode* line = hwr::RequestLine(&tree, g, nullptr, nullptr, {0, 100, 50, 0});
        bListNode* prev = nullptr;
        for (auto [l, r] : row.spans)
            prev = hwr::RequestCharacter(&tree, line, prev, nullptr,
                                         {static_cast<int16_t>(l), 100, static_cast<int16_t>(r), 0});
        EXPECT_EQ(p::FindSplitIndex(line), row.expect);
        hwr::bListDestructor(&tree);
    }
}

TEST(SplitChar, OneStrokeFailsAndTwoStrokesGiveTwoCharacters) {
    LinesHandle h;
    std::vector<int16_t> buffer(4096, 0);
    std::vector<point_type> one = page_list({line_stroke(100, 100, 100, 300)});
    EXPECT_EQ(QZHWRSplitChar(h.get(), 1, one.data(), buffer.data(), 4096, 5), HWR_ERR_FAILED);

    std::vector<point_type> two = page_list(two_strokes_apart());
    ASSERT_EQ(QZHWRSplitChar(h.get(), 1, two.data(), buffer.data(), 4096, 5), HWR_OK);
    const std::vector<ResultLine> lines = read_result45(buffer.data(), true);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].chars.size(), 2u);
    EXPECT_EQ(lines[0].chars[0].strokes, std::vector<int16_t>{0});
    EXPECT_EQ(lines[0].chars[1].strokes, std::vector<int16_t>{1});
    EXPECT_FALSE(lines[0].chars[0].codes.empty());
}

TEST(ReOrderInk, AFullTableWritesNoLineAndLeavesTheInkAlone) {
    LinesHandle h;
    std::vector<point_type> ink = page_list(two_strokes_apart());
    std::vector<point_type> out(256, point_type{7, 7});
    std::vector<int32_t> table(16, -5);
    // The room given is 7 although the vector has 16 entries. Too little room is not an error: the
    // status stays HWR_OK and the count of 0 tells the caller.
    ASSERT_EQ(QZHWRReOrderInk(h.get(), 0, ink.data(), out.data(), table.data(), 7), HWR_OK);
    EXPECT_EQ(table[0], 0);
    for (const point_type& q : out)
        ASSERT_TRUE(q.x == 7 && q.y == 7);
}

TEST(ReOrderInk, StrokesComeBackByLineInIndexOrder) {
    LinesHandle h;
    // The right stroke written first: the line still gives its strokes ascending.
    std::vector<point_type> ink =
        page_list({line_stroke(500, 100, 700, 100), line_stroke(100, 100, 100, 300)});
    std::vector<point_type> out(512, point_type{7, 7});
    std::vector<int32_t> table(64, 0);
    ASSERT_EQ(QZHWRReOrderInk(h.get(), 0, ink.data(), out.data(), table.data(), 128), HWR_OK);
    ASSERT_GE(table[0], 1);
    EXPECT_EQ(table[1], 0);
    // Every input point comes back once, and the list ends with (-1, 0).
    int points = 0, ends = 0;
    size_t i = 0;
    for (; i < out.size(); ++i) {
        if (out[i].x == -1) {
            // The closing marker is counted before the loop leaves. Two markers in all therefore
            // mean that the one after the first stroke has a y other than 0, or the count would
            // stop at 1.
            ++ends;
            if (out[i].y == 0) break;
        } else {
            ++points;
        }
    }
    ASSERT_LT(i, out.size());
    EXPECT_EQ(ends, 2);
    // The input carries two markers as well, so its size less 2 is the number of real points.
    EXPECT_EQ(points, static_cast<int>(ink.size()) - 2);

    std::vector<int16_t> idx(64, 0);
    ASSERT_EQ(QZHWRReOrderInkIndex(h.get(), 0, ink.data(), idx.data(), 64), HWR_OK);
    ASSERT_GE(idx[0], 1);
    std::vector<int16_t> keys;
    // Each line is a record of four words skipped here, the number of strokes and the stroke
    // indices, 5 + n words in all. With both strokes in one line, a next record would start at 1 +
    // 5 + 2 = 8.
    int at = 1;
    for (int l = 0; l < idx[0]; ++l) {
        const int n = idx[at + 4];
        for (int k = 0; k < n; ++k)
            keys.push_back(idx[at + 5 + k]);
        for (int k = 1; k < n; ++k)
            EXPECT_LT(idx[at + 5 + k - 1], idx[at + 5 + k]);
        at += 5 + n;
    }
    // How the strokes are spread over lines is left open; taken together they must be 0 and 1, so
    // no stroke is lost or given twice.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<int16_t>{0, 1}));
}

TEST(ReOrderInk, MissingArgumentsGiveAStatus) {
    LinesHandle h;
    std::vector<point_type> ink = page_list(two_strokes_apart());
    std::vector<point_type> out(64);
    std::vector<int32_t> table(16);
    std::vector<int16_t> words(64);
    EXPECT_EQ(QZHWRReOrderInk(nullptr, 0, ink.data(), out.data(), table.data(), 16), HWR_ERR_NO_HANDLE);
    EXPECT_EQ(QZHWRReOrderInk(h.get(), 0, nullptr, out.data(), table.data(), 16), HWR_ERR_NO_INPUT);
    EXPECT_EQ(QZHWRReOrderInk(h.get(), 0, ink.data(), nullptr, table.data(), 16), HWR_ERR_NO_INPUT);
    EXPECT_EQ(QZHWRReOrderInk(h.get(), 0, ink.data(), out.data(), nullptr, 16), HWR_ERR_NO_OUTPUT);
    EXPECT_EQ(QZHWRReOrderInkIndex(nullptr, 0, ink.data(), words.data(), 64), HWR_ERR_NO_HANDLE);
    EXPECT_EQ(QZHWRReOrderInkIndex(h.get(), 0, nullptr, words.data(), 64), HWR_ERR_NO_INPUT);
    EXPECT_EQ(QZHWRReOrderInkIndex(h.get(), 0, ink.data(), nullptr, 64), HWR_ERR_NO_OUTPUT);
    EXPECT_EQ(QZHWRSplitChar(nullptr, 1, ink.data(), words.data(), 64, 5), HWR_ERR_NO_HANDLE);
    EXPECT_EQ(QZHWRSplitChar(h.get(), 1, nullptr, words.data(), 64, 5), HWR_ERR_NO_INPUT);
    EXPECT_EQ(QZHWRSplitChar(h.get(), 1, ink.data(), nullptr, 64, 5), HWR_ERR_NO_OUTPUT);
    // A zeroed HWRData is a handle without work memory, which gets a status of its own, apart from
    // that of a null handle.
    HWRData bare{};
    EXPECT_EQ(QZHWRSplitChar(&bare, 1, ink.data(), words.data(), 64, 5), HWR_ERR_NO_WORK_MEMORY);
    EXPECT_EQ(QZHWRReOrderInkIndex_eng(nullptr, 0, ink.data(), words.data(), 64), HWR_ERR_NO_HANDLE);
}

// The segmentation is a line count, then per line four edges and a character count, then per
// character four edges, a stroke count with the indices and a code count with the codes. Words 1
// to 5 belong to the line, 6 to 14 to the first character and 15 to 23 to the second.
TEST(TransferMSResult, TheCallersSegmentationBecomesLayoutZero) {
    LinesHandle h;
    std::vector<point_type> ink = page_list(
        {line_stroke(100, 100, 100, 300), line_stroke(500, 100, 700, 100), line_stroke(520, 150, 680, 150)});
    // One line of two characters: stroke 0 read as 1 (with a second code), strokes 2 and 1 read as 二.
    const std::vector<int16_t> seg = {1,   100, 100, 700, 300, 2,                 //
                                      100, 100, 100, 300, 1,   0, 2, u'1', u'l',  //
                                      500, 100, 700, 150, 2,   2, 1, 1,    static_cast<int16_t>(u'二')};
    std::vector<int16_t> buffer(64, -7);
    for (const uint32_t kind : {1u, 5u}) {
        SCOPED_TRACE(kind);
        ASSERT_EQ(TransferMSResult(h.get(), kind, ink.data(), seg.data(), buffer.data(), 64), HWR_OK);
        // Lines, chars per line, char count, codes, strokes per char, stroke order.
        const int16_t code0 = kind < 5 ? u'1' : 0, code1 = kind < 5 ? static_cast<int16_t>(u'二') : 0;
        // The caller's stroke order 2, 1 is kept instead of being sorted, and of the first
        // character's two codes the leading one is given. With kind 5 both code words are 0 and
        // the rest stays the same.
        EXPECT_EQ(std::vector<int16_t>(buffer.begin(), buffer.begin() + 10),
                  (std::vector<int16_t>{1, 2, 2, code0, code1, 1, 2, 0, 2, 1}));
    }
    // A stroke index outside the page, or a negative count, fails; missing arguments give their status.
    std::vector<int16_t> bad = seg;
    // Word 11 is the stroke index of the first character; the page has strokes 0 to 2, so 3 is the
    // first value outside.
    bad[11] = 3;
    EXPECT_EQ(TransferMSResult(h.get(), 1, ink.data(), bad.data(), buffer.data(), 64), HWR_ERR_FAILED);
    bad = seg;
    bad[5] = -1;
    EXPECT_EQ(TransferMSResult(h.get(), 1, ink.data(), bad.data(), buffer.data(), 64), HWR_ERR_FAILED);
    EXPECT_EQ(TransferMSResult(nullptr, 1, ink.data(), seg.data(), buffer.data(), 64), HWR_ERR_NO_HANDLE);
    HWRData bare{};
    EXPECT_EQ(TransferMSResult(&bare, 1, ink.data(), seg.data(), buffer.data(), 64), HWR_ERR_NO_WORK_MEMORY);
    EXPECT_EQ(TransferMSResult(h.get(), 1, nullptr, seg.data(), buffer.data(), 64), HWR_ERR_NO_INPUT);
    EXPECT_EQ(TransferMSResult(h.get(), 1, ink.data(), nullptr, buffer.data(), 64), HWR_ERR_NO_INPUT);
    EXPECT_EQ(TransferMSResult_eng(h.get(), 1, ink.data(), seg.data(), nullptr, 64), HWR_ERR_NO_OUTPUT);
}

// {9, 7, 5} has the median 7 and {0, 1, 30} the median 1, so the last line goes first; by its mean
// of about 10 it would stay last.
TEST(ReOrderLineByStrokeIndex, LinesEndAscendingByTheirMedianStroke) {
    p::PageParam page{};
    hwr::bListConstructor(new bListNode[64], &page.tree, 64, 64, 0);
    bListNode* g = hwr::RequestGroup(&page.tree, nullptr, nullptr, {0, 100, 50, 0});
    // Lines by their strokes: medians 7, 2, 7, 1.
    const std::vector<std::vector<uint32_t>> strokes = {{9, 7, 5}, {2}, {8, 6, 7}, {0, 1, 30}};
    bListNode* prevLine = nullptr;
    for (const auto& keys : strokes) {
        prevLine = hwr::RequestLine(&page.tree, g, prevLine, nullptr, {0, 100, 50, 0});
        bListNode* c = hwr::RequestCharacter(&page.tree, prevLine, nullptr, nullptr, {0, 100, 50, 0});
        bListNode* s = nullptr;
        for (const uint32_t k : keys) {
            s = hwr::RequestStroke(&page.tree, c, s, nullptr, {0, 100, 50, 0});
            s->key = k;
        }
    }
    std::vector<bListNode*> before;
    for (bListNode* l = g->firstChild; l; l = l->next)
        before.push_back(l);
    p::ReOrderLineByStrokeIndex(&page);
    std::vector<bListNode*> after;
    for (bListNode* l = g->firstChild; l; l = l->next)
        after.push_back(l);
    // The later of the two lines of median 7 moves in front of the earlier one.
    EXPECT_EQ(after, (std::vector<bListNode*>{before[3], before[1], before[2], before[0]}));
    hwr::bListDestructor(&page.tree);
}

}  // namespace
}  // namespace hwrtest
