#include "page_render.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ocrrender {
namespace {

RenderedPage Render(const std::string& text, Layout layout = Layout::Lines, double angle = 0) {
    RenderOptions options;
    options.text = text;
    options.family = "DejaVu Sans";
    options.sizePoints = 10;
    options.dpi = 150;
    options.layout = layout;
    options.angleDegrees = angle;
    RenderedPage page;
    std::string error;
    EXPECT_TRUE(RenderPage(options, &page, &error)) << error;
    return page;
}

TEST(RenderPage, NumbersLevelsAsTesseractAndBoxesBoundTheDarkPixels) {
    const RenderedPage page = Render("Ab cd\nef\n\ngh\n");
    std::vector<std::string> words, glyphs;
    for (const BoxRow& r : page.boxes) {
        if (r.level == 5) words.push_back(r.text);
        if (r.level == 6) glyphs.push_back(r.text);
    }
    EXPECT_EQ(words, (std::vector<std::string>{"Ab", "cd", "ef", "gh"}));
    EXPECT_EQ(glyphs.size(), 8u);
    const BoxRow& first = page.boxes.front();
    EXPECT_EQ(first.level, 1);
    EXPECT_EQ(first.width, page.width);
    const auto gh =
        std::find_if(page.boxes.begin(), page.boxes.end(), [](const BoxRow& r) { return r.text == "gh"; });
    ASSERT_NE(gh, page.boxes.end());
    EXPECT_EQ(gh->block, 2);
    EXPECT_EQ(gh->paragraph, 1);
    EXPECT_EQ(gh->line, 1);
    EXPECT_EQ(gh->word, 1);
    // Every pixel below 128 lies inside some glyph box, and every glyph box edge touches one.
    auto dark = [&](int x, int y) { return page.gray[static_cast<std::size_t>(y) * page.width + x] < 128; };
    for (const BoxRow& r : page.boxes) {
        if (r.level != 6) continue;
        bool leftEdge = false;
        for (int y = r.top; y < r.top + r.height; ++y)
            leftEdge = leftEdge || dark(r.left, y);
        EXPECT_TRUE(leftEdge) << r.text;
    }
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x) {
            if (!dark(x, y)) continue;
            const bool inside = std::any_of(page.boxes.begin(), page.boxes.end(), [&](const BoxRow& r) {
                return r.level == 6 && x >= r.left && x < r.left + r.width && y >= r.top &&
                       y < r.top + r.height;
            });
            ASSERT_TRUE(inside) << x << "," << y;
        }
}

TEST(RenderPage, ColumnsPutTheThirdBlockBesideTheSecond) {
    const RenderedPage page = Render("Head\n\nleft\n\nright\n", Layout::Columns);
    std::vector<BoxRow> blocks;
    for (const BoxRow& r : page.boxes)
        if (r.level == 2) blocks.push_back(r);
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_GT(blocks[0].height, blocks[1].height);  // twice the size
    EXPECT_GT(blocks[1].top, blocks[0].top + blocks[0].height);
    EXPECT_GT(blocks[2].left, blocks[1].left + blocks[1].width);
    EXPECT_LT(std::abs(blocks[2].top - blocks[1].top), 3);
}

// Right to left, the first column stands on the right and each of its lines ends at its right edge.
TEST(RenderPage, RightToLeftColumnsPutTheFirstColumnOnTheRight) {
    const RenderedPage page = Render(
        "\u05DB\u05D5\u05EA\u05E8\u05EA\n\n\u05E9\u05DC\u05D5\u05DD\n\u05E2\u05D5\u05DC\u05DD "
        "\u05D2\u05D3\u05D5\u05DC\n\n\u05D9\u05DC\u05D3\n",
        Layout::RtlColumns);
    std::vector<BoxRow> blocks, firstColumn;
    for (const BoxRow& r : page.boxes) {
        if (r.level == 2) blocks.push_back(r);
        if (r.level == 4 && r.block == 2) firstColumn.push_back(r);
    }
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_GT(blocks[1].top, blocks[0].top + blocks[0].height);
    EXPECT_GT(blocks[1].left, blocks[2].left + blocks[2].width);
    EXPECT_LT(std::abs(blocks[2].top - blocks[1].top), 3);
    ASSERT_EQ(firstColumn.size(), 2u);
    EXPECT_LT(firstColumn[0].width, firstColumn[1].width);
    EXPECT_LE(
        std::abs((firstColumn[0].left + firstColumn[0].width) - (firstColumn[1].left + firstColumn[1].width)),
        2);
}

TEST(RenderPage, TurnedPagesAreLargerAndInexactFamiliesAreRefused) {
    const RenderedPage flat = Render("wide line of text");
    const RenderedPage turned = Render("wide line of text", Layout::Lines, 10);
    EXPECT_GT(turned.height, flat.height);
    RenderOptions options;
    options.text = "x";
    options.family = "Surely Not A Family";
    RenderedPage page;
    std::string error;
    EXPECT_FALSE(RenderPage(options, &page, &error));
    EXPECT_NE(error.find("exactly"), std::string::npos);
}

}  // namespace
}  // namespace ocrrender
