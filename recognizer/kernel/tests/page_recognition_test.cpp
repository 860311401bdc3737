// Page recognition: lines found and kept in order, regions, the lines-only layout, and pages whose type
// has letters but no Chinese going word by word, and types without letters keeping to the line's cutting.
#include <gtest/gtest.h>

#include <cctype>

#include "lines_fixture.h"

namespace hwrtest {
namespace {

// Two lines of two characters each, the second line below the first.
std::vector<Stroke> two_lines() {
    auto first = concat(char_strokes(0x5341, 0, 0, 40), char_strokes(0x53E3, 500, 0, 40));
    auto second = concat(char_strokes(0x4EBA, 0, 800, 40), char_strokes(0x5927, 500, 800, 40));
    return concat(first, second);
}

TEST(PageRecognition, TwoLinesComeBackInOrder) {
    LinesHandle h;
    std::vector<point_type> list = page_list(two_lines());
    std::vector<int16_t> out(8192, 0);
    ASSERT_EQ(QZHWRProcessPageSRF(h.get(), 1, list.data(), out.data(), 8192, 5), 0);
    const auto lines = read_result45(out.data(), true);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(first_codes(lines[0]), (std::vector<uint16_t>{0x5341, 0x53E3}));
    EXPECT_EQ(first_codes(lines[1]), (std::vector<uint16_t>{0x4EBA, 0x5927}));
    EXPECT_LT(lines[0].bottom, lines[1].top);
    EXPECT_EQ(lines[1].chars[0].strokes, (std::vector<int16_t>{5, 6}));

    // Layout 3 lists each line's strokes without recognising them.
    ASSERT_EQ(QZHWRProcessPageSRF(h.get(), 1, list.data(), out.data(), 8192, 3), 0);
    ASSERT_EQ(out[0], 2);
    EXPECT_EQ(out[1], 0x1000);
    EXPECT_EQ(out[6], 5);
    EXPECT_EQ((std::vector<int16_t>(out.begin() + 7, out.begin() + 12)),
              (std::vector<int16_t>{0, 1, 2, 3, 4}));

    // Layout 0: line counts, best codes, strokes per character and the strokes in order.
    ASSERT_EQ(QZHWRProcessPage(h.get(), 1, list.data(), out.data(), 8192), 0);
    EXPECT_EQ((std::vector<int16_t>(out.begin(), out.begin() + 8)),
              (std::vector<int16_t>{2, 2, 2, 4, 0x5341, 0x53E3, 0x4EBA, 0x5927}));
    EXPECT_EQ((std::vector<int16_t>(out.begin() + 8, out.begin() + 12)), (std::vector<int16_t>{2, 3, 2, 3}));
}

TEST(PageRecognition, ARegionKeepsTheLinesInsideIt) {
    LinesHandle h;
    std::vector<point_type> list = page_list(two_lines());
    std::vector<int16_t> out(8192, 0);
    const int32_t lower[4] = {-10, 780, 1200, 1250};
    ASSERT_EQ(QZHWRProcessPageBR(h.get(), 1, list.data(), lower, nullptr, out.data(), 8192, 5), 0);
    auto lines = read_result45(out.data(), true);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(first_codes(lines[0]), (std::vector<uint16_t>{0x4EBA, 0x5927}));

    // The rectangle form does the same on the first group.
    const int32_t lt[2] = {-10, -10}, rb[2] = {1200, 420};
    ASSERT_EQ(QZHWRProcessPageRect(h.get(), 1, list.data(), lt, rb, out.data(), 8192, 5), 0);
    lines = read_result45(out.data(), true);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(first_codes(lines[0]), (std::vector<uint16_t>{0x5341, 0x53E3}));

    // A region away from all ink fails the page; the rectangle form reports an empty selection.
    const int32_t away[4] = {5000, 5000, 6000, 6000};
    EXPECT_EQ(QZHWRProcessPageBR(h.get(), 1, list.data(), away, nullptr, out.data(), 8192, 5), 254);
    const int32_t a1[2] = {5000, 5000}, a2[2] = {6000, 6000};
    out[0] = 77;
    EXPECT_EQ(QZHWRProcessPageRect(h.get(), 1, list.data(), a1, a2, out.data(), 8192, 5), 0);
    EXPECT_EQ(out[0], 0);

    // Beautified ink (the stand-in copies every stroke) comes back in the input's layout.
    std::vector<point_type> ink(list.size(), point_type{9, 9});
    ASSERT_EQ(QZHWRProcessPageBR(h.get(), 1, list.data(), lower, ink.data(), out.data(), 8192, 5), 0);
    EXPECT_EQ(ink.back().x, -1);
    EXPECT_EQ(ink.back().y, 0);
    EXPECT_EQ(ink[3].x, list[3].x);
}

TEST(PageRecognition, ArgumentChecks) {
    LinesHandle h;
    std::vector<point_type> list = page_list({line_stroke(0, 0, 100, 0)});
    std::vector<int16_t> out(64, 0);
    EXPECT_EQ(QZHWRProcessPageSRF(nullptr, 1, list.data(), out.data(), 64, 5), 6);
    EXPECT_EQ(QZHWRProcessPageSRF(h.get(), 1, nullptr, out.data(), 64, 5), 9);
    EXPECT_EQ(QZHWRProcessPageSRF(h.get(), 1, list.data(), nullptr, 64, 5), 10);
    HWRData noMemory{};
    EXPECT_EQ(QZHWRProcessPageSRF(&noMemory, 1, list.data(), out.data(), 64, 5), 7);
    EXPECT_EQ(QZHWRProcessOnLineTime(&noMemory, 1, list.data(), 0, nullptr, out.data(), 64, 5), 7);
}

TEST(PageRecognition, ATypeWithoutChineseReadsWordByWord) {
    LinesHandle h(0x7);
    std::vector<point_type> list = page_list(two_lines());
    std::vector<int16_t> out(8192, 0);
    ASSERT_EQ(QZHWRProcessPageSRF(h.get(), 1, list.data(), out.data(), 8192, 5), 0);
    const auto lines = read_result45(out.data(), true);
    ASSERT_EQ(lines.size(), 2u);
    // Each piece is read by the English word recogniser: its candidates are the letters of its reading.
    size_t read = 0;
    for (const ResultLine& l : lines) {
        EXPECT_FALSE(l.chars.empty());
        for (const ResultChar& c : l.chars) {
            read += !c.codes.empty();
            for (uint16_t code : c.codes)
                EXPECT_LT(code, 0x80) << code;
        }
    }
    EXPECT_GT(read, 0u);
}

// A type without letters (digits or kana alone) reads its lines through the line's own cutting, one
// character a written one: the word recogniser would cut its strokes into letter pieces.
TEST(PageRecognition, ATypeWithoutLettersReadsOneCharacterAWrittenOne) {
    struct Case {
        uint32_t type;
        std::vector<uint16_t> written;
    };
    for (const Case& c : {Case{0x4, {'2', '4', '7', '3'}}, Case{0xC000, {0x3057, 0x30C8, 0x304F}}}) {
        SCOPED_TRACE(c.type);
        LinesHandle h(c.type);
        std::vector<Stroke> ink;
        for (size_t i = 0; i < c.written.size(); ++i)
            ink = concat(ink, char_strokes(c.written[i], static_cast<int>(i) * 500, 0, 40));
        std::vector<point_type> list = page_list(ink);
        std::vector<int16_t> out(8192, 0);
        ASSERT_EQ(QZHWRProcessPageSRF(h.get(), 1, list.data(), out.data(), 8192, 5), 0);
        const auto lines = read_result45(out.data(), true);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(first_codes(lines[0]), c.written);
    }
}

// A line of one letter or digit is one word: it gets its word line and is read like any other word.
TEST(PageRecognition, ALineOfOneCharacterIsReadAsAWord) {
    for (const char code : {'L', 'h', '7', 'A', '2'}) {
        SCOPED_TRACE(code);
        LinesHandle h(0x7);
        std::vector<point_type> list = page_list(char_strokes(static_cast<uint16_t>(code), 0, 0, 40));
        std::vector<int16_t> out(8192, 0);
        ASSERT_EQ(QZHWRProcessPageSRF(h.get(), 1, list.data(), out.data(), 8192, 5), 0);
        const auto lines = read_result45(out.data(), true);
        ASSERT_EQ(lines.size(), 1u);
        ASSERT_EQ(lines[0].chars.size(), 1u);
        ASSERT_FALSE(lines[0].chars[0].codes.empty());
        EXPECT_EQ(std::tolower(lines[0].chars[0].codes[0]), std::tolower(code));
    }
}

TEST(PageRecognition, TheWordPathOfAPageBelowKindFiveHasItsOwnArea) {
    LinesHandle h(0x7);
    std::vector<point_type> list = page_list(two_lines());
    p::PageParam page{};
    ASSERT_EQ(p::SetParamPage(&page, h.get(), 1, list.data(), 5), 1);
    ASSERT_EQ(p::InitGroup(&page), 1);
    ASSERT_NE(page.englishArea, nullptr);
    EXPECT_GE(page.englishArea, reinterpret_cast<uint8_t*>(page.seqBuf + p::kSeqBufWords));
    EXPECT_EQ(page.workOffset, 0);
    const std::vector<int32_t> before(&page.strokeRect[0][0], &page.strokeRect[0][0] + 4 * page.strokeCount);
    ASSERT_EQ(p::RecogLineEng(&page, page.tree.firstGroup->firstChild), 1);
    const std::vector<int32_t> after(&page.strokeRect[0][0], &page.strokeRect[0][0] + 4 * page.strokeCount);
    EXPECT_EQ(before, after);  // the word ink went to its own area, not over the stroke table
    p::FreeMemPage(&page);
}

}  // namespace
}  // namespace hwrtest
