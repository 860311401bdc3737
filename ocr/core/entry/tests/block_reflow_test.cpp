// Block line reflow over hand-made line records: hyphen joins, spaces and line feeds by language, numbered
// lines, verse, pieces of one row joined, the capacity cut and lines past the 512th.
#include "ocrcore/block_reflow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ocrcore/engine_services.h"
#include "ocrcore/page_recog.h"

namespace ocr {
namespace {

// Records of a block as recognition writes them: characters (spaces as records of code ' ') and an end
// record per line; rows from the top.
struct Block {
    std::vector<OcrCharResult> records;
    // A line of `text` from (left, top): characters `w` wide and `h` high, `advance` apart.
    void Line(const std::u16string& text, int left, int top, int w = 20, int h = 30, int advance = 24) {
        OcrCharResult end{30000, 30000, -1, -1, kLineEnd, {}};
        for (std::size_t k = 0; k < text.size(); ++k) {
            const int x = left + advance * static_cast<int>(k);
            OcrCharResult r{x, top, x + w - 1, top + h - 1, 1, {}};
            r.candidates[0] = text[k];
            records.push_back(r);
            end.left = std::min(end.left, r.left);
            end.top = std::min(end.top, r.top);
            end.right = std::max(end.right, r.right);
            end.bottom = std::max(end.bottom, r.bottom);
        }
        end.candidates[0] = 0x1234;  // recognition may leave anything here
        records.push_back(end);
    }
    // A column of `text` from (left, top) downwards: square characters of `size`, `advance` apart.
    void Column(const std::u16string& text, int left, int top, int size = 30, int advance = 34) {
        OcrCharResult end{30000, 30000, -1, -1, kLineEnd, {}};
        for (std::size_t k = 0; k < text.size(); ++k) {
            const int y = top + advance * static_cast<int>(k);
            OcrCharResult r{left, y, left + size - 1, y + size - 1, 1, {}};
            r.candidates[0] = text[k];
            records.push_back(r);
            end.left = std::min(end.left, r.left);
            end.top = std::min(end.top, r.top);
            end.right = std::max(end.right, r.right);
            end.bottom = std::max(end.bottom, r.bottom);
        }
        records.push_back(end);
    }
    // Lines of `texts` one under the other, `pitch` apart.
    void Lines(const std::vector<std::u16string>& texts, int left, int top, int pitch, int w = 20, int h = 30,
               int advance = 24) {
        for (std::size_t k = 0; k < texts.size(); ++k)
            Line(texts[k], left, top + pitch * static_cast<int>(k), w, h, advance);
    }
    void Close() { records.back().count = kListEnd; }
    // The text up to the list end: character codes, '|' for an end record (whose code must be 0 again).
    std::u16string Text(std::size_t checkedEnds = 100000) const {
        std::u16string out;
        std::size_t ends = 0;
        for (const OcrCharResult& r : records) {
            if (r.count == kLineEnd || r.count == kListEnd) {
                if (ends++ < checkedEnds) {
                    EXPECT_EQ(r.candidates[0], 0);
                }
                out += u'|';
                if (r.count == kListEnd) break;
            } else {
                out += static_cast<char16_t>(r.candidates[0]);
            }
        }
        return out;
    }
    int Reflow(OcrModeMask mode, std::size_t spare = 16) {
        Close();
        records.resize(records.size() + spare, OcrCharResult{-1, -1, -1, -1, 0, {}});
        return OcrReflowBlockLines(mode, records.data(), static_cast<std::uint32_t>(records.size()));
    }
};

class BlockReflow : public ::testing::Test {
  protected:
    void SetUp() override { OcrResetServices(); }
    void TearDown() override { OcrResetServices(); }
};

TEST_F(BlockReflow, LineEndsJoinByLanguageAndLayout) {
    struct Case {
        const char* name;
        OcrModeMask mode;
        std::vector<std::u16string> lines;
        std::u16string text;
        int w = 20, h = 30, advance = 24;
    };
    const std::u16string verse[4] = {u"白日依山尽，黄河入海流。", u"欲穷千里目，更上一层楼。",
                                     u"床前明月光，疑是地上霜。", u"举头望明月，低头思故乡。"};
    const Case cases[] = {
        {"hyphen-broken English word",
         5,
         {u"This is an exam-", u"ple of a broken", u"word."},
         u"This is an exam|ple of a broken |word.\n|"},
        {"Japanese lines join directly",
         3,
         {u"日本語の文章です", u"続きの行です"},
         u"日本語の文章です|続きの行です\n|",
         30,
         30,
         34},
        {"numbered lines end with a line feed",
         5,
         {u"1. Buy milk and eggs", u"2. Call the office"},
         u"1. Buy milk and eggs\n|2. Call the office\n|"},
        {"Chinese verse keeps its breaks",
         2,
         {verse[0], verse[1], verse[2], verse[3]},
         verse[0] + u"\n|" + verse[1] + u"\n|" + verse[2] + u"\n|" + verse[3] + u"\n|",
         30,
         30,
         34},
        {"Chinese prose lines join",
         2,
         {u"天地玄黄宇宙洪荒日月", u"盈昃辰宿列张寒来暑往", u"秋收冬藏闰余成岁律吕", u"调阳云腾致雨露结为霜"},
         u"天地玄黄宇宙洪荒日月|盈昃辰宿列张寒来暑往|秋收冬藏闰余成岁律吕|调阳云腾致雨露结为霜\n|",
         30,
         30,
         34},
        {"a single line gets one line feed", 5, {u"Just one line"}, u"Just one line\n|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Block b;
        b.Lines(c.lines, 100, 100, c.h * 3 / 2, c.w, c.h, c.advance);
        ASSERT_EQ(b.Reflow(c.mode), 0);
        EXPECT_EQ(b.Text(), c.text);
    }
}

TEST_F(BlockReflow, VerticalColumnsReadFromRightToLeftJoinDirectly) {
    Block b;
    b.Column(u"天地玄黄宇宙洪荒日月", 500, 100);
    b.Column(u"盈昃辰宿列张", 450, 100);
    ASSERT_EQ(b.Reflow(2), 0);
    EXPECT_EQ(b.Text(), u"天地玄黄宇宙洪荒日月|盈昃辰宿列张\n|");
    // The line feed stands at the last column's right-bottom corner.
    const OcrCharResult& feed = b.records[17];
    EXPECT_EQ(feed.candidates[0], u'\n');
    EXPECT_EQ(feed.left, 479);
    EXPECT_EQ(feed.top, 100 + 5 * 34 + 29);
}

TEST_F(BlockReflow, ALineFeedSitsAtTheLineBoxsRightBottomCorner) {
    Block b;
    b.Lines({u"1. one", u"2. two"}, 100, 100, 45);
    const OcrCharResult firstEnd = b.records[6];
    ASSERT_EQ(b.Reflow(5), 0);
    const OcrCharResult& feed = b.records[6];
    EXPECT_EQ(feed.count, 1);
    EXPECT_EQ(feed.candidates[0], u'\n');
    EXPECT_EQ(feed.left, firstEnd.right);
    EXPECT_EQ(feed.right, firstEnd.right);
    EXPECT_EQ(feed.top, firstEnd.bottom);
    EXPECT_EQ(feed.bottom, firstEnd.bottom);
    EXPECT_EQ(b.records[7].left, firstEnd.left);  // the end record keeps the line box
}

TEST_F(BlockReflow, PiecesOfOneRowBecomeOneLineWithASpace) {
    Block b;
    b.Line(u"left", 100, 100);
    b.Line(u"right", 300, 102);
    b.Line(u"next line", 100, 145);
    ASSERT_EQ(b.Reflow(5), 0);
    EXPECT_EQ(b.Text(), u"left right |next line\n|");
    // The inserted space spans the gap between the pieces' facing characters.
    const OcrCharResult& space = b.records[4];
    EXPECT_EQ(space.left, 100 + 3 * 24 + 19);
    EXPECT_EQ(space.right, 300);
    EXPECT_EQ(space.top, 100);
    EXPECT_EQ(space.bottom, 102 + 29);
    const OcrCharResult& end = b.records[11];
    EXPECT_EQ(end.count, kLineEnd);
    EXPECT_EQ(end.left, 100);
    EXPECT_EQ(end.right, 300 + 4 * 24 + 19);
}

TEST_F(BlockReflow, ACapacityCutEndsTheListInsideIt) {
    Block b;
    b.Lines({u"aa bb", u"cc dd", u"ee ff"}, 100, 100, 45);
    b.Close();
    const auto capacity = static_cast<std::uint32_t>(b.records.size());  // 18: no room for joining records
    ASSERT_EQ(OcrReflowBlockLines(5, b.records.data(), capacity), 0);
    EXPECT_EQ(b.Text(), u"aa bb |cc dd |ee |");
    EXPECT_EQ(b.records.back().count, kListEnd);
}

TEST_F(BlockReflow, LinesAfterThe512thStayAsTheyAre) {
    Block b;
    for (int k = 0; k < 514; ++k)
        b.Line(u"ab", 100, 100 + 45 * k);
    ASSERT_EQ(b.Reflow(5, 600), 0);
    const std::u16string text = b.Text(512);
    std::u16string expected;
    for (int k = 0; k < 511; ++k)
        expected += u"ab |";
    expected += u"ab\n|ab|ab|";
    EXPECT_EQ(text, expected);
}

TEST_F(BlockReflow, NoRecordsOrNoLinesChangeNothing) {
    EXPECT_EQ(OcrReflowBlockLines(5, nullptr, 10), 0);
    OcrCharResult end{-1, -1, -1, -1, 0, {}};
    EXPECT_EQ(OcrReflowBlockLines(5, &end, 1), 0);
    EXPECT_EQ(end.count, 0);
}

}  // namespace
}  // namespace ocr
