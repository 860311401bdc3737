// Chinese rows set with little leading, found as lines of horizontal text. In cwTeXMing at 10 pt a bracket
// of one row reaches down onto a character of the row under it, and the two trace as one component: the
// two rows were found as one line twice as tall and read as stacked pairs. Each row is found on its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "ocrlayout/doc_analysis.h"
#include "ocrlayout/layout_nodes.h"
#include "page_render.h"
#include "test_pages.h"

namespace {

using ocr::testing::TestPage;

// The heights of the lines that line finding gives for horizontal Chinese text, top line first.
std::vector<int> LineHeights(const ocrrender::RenderedPage& rendered, int* modeHeight) {
    TestPage page(rendered.width, rendered.height);
    page.InkWhereDarker(rendered.gray.data(), 128);
    auto* context = static_cast<ocr::DaContext*>(std::malloc(sizeof(ocr::DaContext)));
    ocr::DaContextInit(context);
    std::vector<ocr::LineBox> boxes(512);
    std::int32_t count = 0;
    std::vector<int> heights;
    if (ocr::GetLineByMode(page.image(), context, ocr::kDirectionHorizontal, &count, boxes.data(), 512) == 0)
        for (std::int32_t k = 0; k < count; ++k)
            heights.push_back(boxes[static_cast<std::size_t>(k)].bottom -
                              boxes[static_cast<std::size_t>(k)].top + 1);
    std::free(context);
    *modeHeight = 0;
    for (const ocrrender::BoxRow& row : rendered.boxes)
        if (row.level == 4) *modeHeight = std::max(*modeHeight, row.height);
    return heights;
}

TEST(CjkRowSpans, RowsJoinedByATouchingBracketAreFoundApart) {
    // The closing bracket of the upper row meets 作 under it.
    ocrrender::RenderOptions options;
    options.text = "取得語區資料特定的資訊古希臘語 (到 1453)\n工作階段被認定為閒置的時間圖像式賣淫動作描繪\n";
    options.family = "cwTeXMing";
    options.sizePoints = 10;
    ocrrender::RenderedPage page;
    std::string error;
    ASSERT_TRUE(ocrrender::RenderPage(options, &page, &error)) << error;
    int rowHeight = 0;
    const std::vector<int> heights = LineHeights(page, &rowHeight);
    ASSERT_GT(rowHeight, 0);
    ASSERT_EQ(heights.size(), 2u);
    // Each line holds one row: no taller than a row and a half.
    for (int h : heights)
        EXPECT_LT(h, rowHeight * 3 / 2);
}

}  // namespace
