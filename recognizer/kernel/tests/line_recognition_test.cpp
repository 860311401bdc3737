// Whole lines through the page entry: characters written apart or overlapping, code conversion of the
// line, and the line steps that the later passes share.
#include <gtest/gtest.h>

#include "lines_fixture.h"

namespace hwr::eng {
int IS_SmallKana(uint16_t code, uint16_t* partner, int* form);
void SplitCharByStrokeIndex(hwr::bList* tree, hwr::bListNode* line, hwr::bListNode* character, int16_t key);
}  // namespace hwr::eng

namespace hwrtest {
namespace {

std::vector<ResultLine> recognise(LinesHandle& h, const std::vector<Stroke>& strokes, uint32_t mode = 1,
                                  int16_t type = 5) {
    std::vector<point_type> list = page_list(strokes);
    std::vector<int16_t> out(8192, 0);
    EXPECT_EQ(QZHWRProcessPageSRF(h.get(), mode, list.data(), out.data(), 8192, type), 0);
    return read_result45(out.data(), type == 5);
}

TEST(LineRecognition, CharactersWrittenApartAndOverlapping) {
    LinesHandle h;
    const auto apart = recognise(h, concat(char_strokes(0x5341, 0, 0, 30), char_strokes(0x53E3, 400, 0, 30)));
    ASSERT_EQ(apart.size(), 1u);
    EXPECT_EQ(apart[0].kind, 0x1000);
    ASSERT_EQ(apart[0].chars.size(), 2u);
    EXPECT_EQ(first_codes(apart[0]), (std::vector<uint16_t>{0x5341, 0x53E3}));
    EXPECT_EQ(apart[0].chars[0].strokes, (std::vector<int16_t>{0, 1}));
    EXPECT_EQ(apart[0].chars[1].strokes, (std::vector<int16_t>{2, 3, 4}));
    EXPECT_LT(apart[0].chars[0].right, apart[0].chars[1].left);

    // The strokes of 十 cross: whatever the order they come in, they make one character.
    const auto cross = recognise(h, {line_stroke(150, 30, 150, 270), line_stroke(30, 135, 270, 135)});
    ASSERT_EQ(cross.size(), 1u);
    ASSERT_EQ(cross[0].chars.size(), 1u);
    EXPECT_EQ(cross[0].chars[0].strokes, (std::vector<int16_t>{0, 1}));
    EXPECT_EQ(cross[0].chars[0].codes[0], 0x5341);

    // Layout 4 carries the same characters with codes only.
    const auto four = recognise(h, char_strokes(0x4EBA, 0, 0, 30), 1, 4);
    ASSERT_EQ(four.size(), 1u);
    ASSERT_EQ(four[0].chars.size(), 1u);
    EXPECT_EQ(four[0].chars[0].codes[0], 0x4EBA);
}

TEST(LineRecognition, ThreeCharactersAsOneLineThroughTheFinalProcess) {
    LinesHandle h;
    const auto strokes = concat(concat(char_strokes(0x5927, 0, 0, 40), char_strokes(0x5C71, 500, 0, 40)),
                                char_strokes(0x6728, 1000, 0, 40));
    std::vector<point_type> list = page_list(strokes);
    list.back().y = -1;
    list.push_back({-2, -2});
    ASSERT_EQ(QZHWRProcessStrokes(h.get(), list.data()), 0);
    std::vector<int16_t> result(HWR_RESULT_WORDS, 0);
    tagStructBoundBox boxes[HWR_BOUND_BOXES] = {};
    ASSERT_EQ(QZHWRFinalProcess(h.get(), result.data(), boxes), 0);
    ASSERT_EQ(result[0], 3);
    std::vector<uint16_t> firsts;
    for (int i = 0, r = 1; i < 3; ++i) {
        firsts.push_back(static_cast<uint16_t>(result[r + 1]));
        r += 1 + 2 * (result[r] & 0x7FFF);
    }
    EXPECT_EQ(firsts, (std::vector<uint16_t>{0x5927, 0x5C71, 0x6728}));
    EXPECT_EQ(boxes[1].first_stroke, 3);
    EXPECT_EQ(boxes[1].last_stroke, 6);

    // The on-line-time entry without its state reads the same line from the whole list.
    std::vector<int16_t> out(8192, 0);
    std::vector<point_type> again = page_list(strokes);
    ASSERT_EQ(QZHWRProcessOnLineTime(h.get(), 1, again.data(), 0, nullptr, out.data(), 8192, 5), 0);
    const auto lines = read_result45(out.data(), true);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(first_codes(lines[0]), (std::vector<uint16_t>{0x5927, 0x5C71, 0x6728}));
}

TEST(LineRecognition, TransferCodeWidensAlphanumericsAndRepeatsTheIterationMark) {
    LinesHandle h;
    p::PageParam page{};
    std::vector<point_type> list = page_list({line_stroke(10, 10, 50, 10), line_stroke(60, 10, 90, 10)});
    ASSERT_EQ(p::SetParamPage(&page, h.get(), 1, list.data(), 5), 1);
    ASSERT_EQ(p::InitGroup(&page), 1);
    p::LineParam rec{};
    ASSERT_EQ(p::SetParamLine(&page, &rec, page.tree.firstGroup->firstChild), 1);
    bListNode* a = rec.line->firstChild;
    bListNode* b = a->next;
    auto set = [](bListNode* n, std::vector<uint16_t> codes) {
        n->candCount = static_cast<uint16_t>(codes.size());
        for (size_t i = 0; i < codes.size(); ++i) {
            n->candCode[i] = codes[i];
            n->candScore[i] = static_cast<int16_t>(100 + i);
        }
    };
    struct {
        uint32_t halfWidth;
        uint16_t lang;
        std::vector<uint16_t> first, second;
        std::vector<uint16_t> wantFirst, wantSecond;
    } const cases[] = {
        {0, 1, {'A', '7'}, {0x3005}, {0xFF21, 0xFF17}, {0x3005}},  // the mark follows no ideograph
        {1, 1, {'A'}, {0x4E00}, {'A'}, {0x4E00}},
        {0, 5, {'A'}, {0x3005}, {'A'}, {0x3005}},
        {1, 1, {0x5927}, {0x3005}, {0x5927}, {0x5927, 0x3005}},
    };
    for (const auto& c : cases) {
        h.state().halfWidthAlnum = c.halfWidth;
        h.state().f.langId = c.lang;
        set(a, c.first);
        set(b, c.second);
        p::TransferCode(rec);
        EXPECT_EQ((std::vector<uint16_t>(a->candCode, a->candCode + a->candCount)), c.wantFirst);
        EXPECT_EQ((std::vector<uint16_t>(b->candCode, b->candCode + b->candCount)), c.wantSecond);
    }
    p::FreeMemLine(&rec);
    p::FreeMemPage(&page);
}

TEST(LineRecognition, MergeCharRKeepsTheNodesWhenTheReadingIsNotTheOneAsked) {
    LinesHandle h;
    p::PageParam page{};
    std::vector<point_type> list = page_list(char_strokes(0x5341, 0, 0, 30));
    ASSERT_EQ(p::SetParamPage(&page, h.get(), 1, list.data(), 5), 1);
    ASSERT_EQ(p::InitGroup(&page), 1);
    p::LineParam rec{};
    ASSERT_EQ(p::SetParamLine(&page, &rec, page.tree.firstGroup->firstChild), 1);
    EXPECT_EQ(p::MergeCharR(rec, rec.line->firstChild, 2, 0x53E3), 0);
    EXPECT_EQ(p::ChildCount(rec.line), 2);
    ASSERT_EQ(p::MergeCharR(rec, rec.line->firstChild, 2, 0x5341), 1);
    EXPECT_EQ(p::ChildCount(rec.line), 1);
    EXPECT_EQ(p::ChildCount(rec.line->firstChild), 2);
    EXPECT_EQ(rec.line->firstChild->candCode[0], 0x5341);
    p::FreeMemLine(&rec);
    p::FreeMemPage(&page);
}

TEST(LineRecognition, KanaTables) {
    uint16_t partner = 0;
    int form = -1;
    EXPECT_EQ(p::IS_SmallKana(0x3083, &partner, &form), 1);  // ゃ
    EXPECT_EQ(partner, 0x3084);
    EXPECT_EQ(form, 1);
    EXPECT_EQ(p::IS_SmallKana(0x30AB, &partner, &form), 5);  // カ
    EXPECT_EQ(partner, 0x30F5);
    EXPECT_EQ(form, 0);
    EXPECT_EQ(p::IS_SmallKana(0x4E00, &partner, &form), 0);
    EXPECT_EQ(partner, 0);
    EXPECT_EQ(p::IS_SmallKana(0x3044, &partner, &form), 6);
    EXPECT_EQ(hwr::eng::IS_SmallKana(0x3044, &partner, &form), 0);
    EXPECT_EQ(p::IsJapRTPCode(0x3063, 1), 12 * 3);      // っ: its own row, not つ's
    EXPECT_EQ(p::IsJapRTPCode(0x3065, 2), 12 * 3 + 1);  // づ: the voiced column of っ's row comes first
    EXPECT_EQ(p::IsJapRTPCode(0x3071, 6), 16 * 3 + 2);  // ぱ
    EXPECT_EQ(p::IsJapRTPCode(0x304B, 6), -1);          // か carries no mark
    EXPECT_EQ(p::IsJapRTPCode(0, 7), -1);
}

TEST(LineRecognition, SplitCharByStrokeIndexMovesTheLaterStrokesOut) {
    for (const int16_t key : {5, 6, 9}) {
        bList tree{};
        hwr::bListConstructor(new bListNode[16](), &tree, 16, 16, 4);
        bListNode* g = hwr::RequestGroup(&tree, nullptr, nullptr, TreeRect{});
        bListNode* l = hwr::RequestLine(&tree, g, nullptr, nullptr, TreeRect{});
        bListNode* c = hwr::RequestCharacter(&tree, l, nullptr, nullptr, TreeRect{});
        for (uint32_t k : {4u, 5u, 6u})
            hwr::RequestStroke(&tree, c, hwr::LastChild(c), nullptr, TreeRect{})->key = k;
        hwr::eng::SplitCharByStrokeIndex(&tree, l, c, key);
        ASSERT_EQ(p::ChildCount(l), 2) << key;
        EXPECT_EQ(c->next->parent, l);
        EXPECT_EQ(p::ChildCount(c), key == 5 ? 2 : 3) << key;
        EXPECT_EQ(p::ChildCount(c->next), key == 5 ? 1 : 0) << key;
        if (key == 5) {
            EXPECT_EQ(c->next->firstChild->key, 6u);
        }
        hwr::bListDestructor(&tree);
    }
}

}  // namespace
}  // namespace hwrtest
