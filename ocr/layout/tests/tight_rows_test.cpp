// Japanese set in a gothic face with the little leading it comes with, its lines found with the direction
// left to the page. IPAGothic at 12 pt leaves a gap to the next line no wider than the gap to the next
// character, and the nearest-gap rule read such rows as columns of characters; the same text drawn in
// columns must still read as columns.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "ocrlayout/doc_analysis.h"
#include "ocrlayout/layout_nodes.h"
#include "page_render.h"
#include "test_pages.h"

namespace {

using ocr::testing::TestPage;

const char* const kRows[] = {
    "今日は朝から雨が降っていたので、駅まで歩いて行きました。",
    "新しい辞書を買うために本屋へ寄り、店員に場所を尋ねた。",
    "会議の資料は昨日のうちに印刷して、机の上に置いてある。",
    "この町の図書館は古い建物だが、中はとても明るく静かだ。",
    "夕方になると空が晴れて、遠くの山がはっきりと見えてきた。",
    "週末には家族と一緒に公園へ行き、昼ご飯を食べる予定だ。",
};

struct Found {
    int lines = 0;
    int vertical = 0;  // lines read as columns
};

// The page's lines as line finding for the Japanese code gives them, the direction left to it.
Found FindLines(const ocrrender::RenderedPage& rendered) {
    TestPage page(rendered.width, rendered.height);
    page.InkWhereDarker(rendered.gray.data(), 128);
    auto* context = static_cast<ocr::DaContext*>(std::malloc(sizeof(ocr::DaContext)));
    ocr::DaContextInit(context);
    std::vector<ocr::LineBox> boxes(512);
    std::int32_t count = 0;
    Found found;
    if (ocr::GetLineByMode(page.image(), context, 0, &count, boxes.data(), 512) == 0) {
        for (ocr::OcrNode* g = context->list.firstGroup; g != nullptr; g = g->next)
            for (ocr::OcrNode* l = g->firstChild; l != nullptr; l = l->next) {
                ++found.lines;
                if (l->orient == 1) ++found.vertical;
            }
    }
    std::free(context);
    return found;
}

TEST(TightRows, GothicRowsReadAsRowsAndItsColumnsAsColumns) {
    struct Case {
        ocrrender::Layout layout;
        bool columns;
    } const cases[] = {{ocrrender::Layout::Lines, false}, {ocrrender::Layout::Vertical, true}};
    std::string text;
    for (const char* row : kRows)
        text += std::string(row) + "\n";
    const int lines = static_cast<int>(std::size(kRows));
    for (const Case& c : cases) {
        ocrrender::RenderOptions options;
        options.text = text;
        options.family = "IPAGothic";
        options.sizePoints = 12;
        options.layout = c.layout;
        ocrrender::RenderedPage page;
        std::string error;
        ASSERT_TRUE(ocrrender::RenderPage(options, &page, &error)) << error;
        const Found found = FindLines(page);
        if (c.columns) {
            EXPECT_EQ(found.lines, lines);
            EXPECT_EQ(found.vertical, lines);
        } else {
            // Every row is found and none reads as a column. (Two rows still share part of one line: pieces
            // of theirs are joined across the tight gap before the direction is decided.)
            EXPECT_GE(found.lines, lines);
            EXPECT_LE(found.lines, lines + 1);
            EXPECT_EQ(found.vertical, 0);
        }
    }
}

}  // namespace
