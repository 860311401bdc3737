// Components that span two lines. With little leading a descender touches the letter under it (in TeX Gyre
// Pagella at 10 pt the g of "governed" meets the t of "that" below) and the two letters trace as one
// component over both lines. Line growing took it as a tall letter of the upper line, whose box then reached
// over the lower line and was joined with it, or left it out and broke both lines around it. It is now cut
// between the lines, and each line takes its part.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "drawn_rows.h"
#include "ocrlayout/doc_analysis.h"
#include "page_render.h"
#include "skew_page.h"
#include "skew_test_page.h"
#include "test_pages.h"

namespace {

using ocr::testing::DrawnRows;
using ocr::testing::DrawRows;
using ocr::testing::TestPage;

// Rows of a dev page whose descenders touch letters of the next row at 10 pt.
const char* const kTouchingRows[] = {
    "this License, you may add to a covered work material",
    "governed by the terms of that license document, provided",
    "that the further restriction does not survive such",
    "execute a modified version of the Combined Work produced",
    "by recombining or relinking the Application with a",
    "modified version of the Linked Version. (If you use",
};

// The line boxes that line finding for English gives the page, rows from the top.
std::vector<ocr::LineBox> FindLines(const ocrrender::RenderedPage& rendered) {
    TestPage page(rendered.width, rendered.height);
    page.InkWhereDarker(rendered.gray.data(), 128);
    auto* context = static_cast<ocr::DaContext*>(std::malloc(sizeof(ocr::DaContext)));
    std::vector<ocr::LineBox> boxes(512);
    std::int32_t count = 0;
    const std::int32_t status = ocr::GetLine_Skew(page.image(), context, 16, &count, boxes.data(), 512, 5);
    std::free(context);
    boxes.resize(status == 0 ? static_cast<std::size_t>(count) : 0);
    return boxes;
}

TEST(LineSpanningComponents, TouchingRowsAreFoundOneLineEach) {
    // At 300 dpi as the page is scanned, and at 600 dpi as a block of small type is read again at double
    // size.
    for (const int dpi : {300, 600}) {
        DrawnRows drawn;
        std::string error;
        ASSERT_TRUE(DrawRows({std::begin(kTouchingRows), std::end(kTouchingRows)}, "TeX Gyre Pagella", 10,
                             dpi, &drawn, &error))
            << error;
        const std::vector<ocrrender::BoxRow>& rows = drawn.rows;
        ASSERT_EQ(rows.size(), std::size(kTouchingRows));
        const std::vector<ocr::LineBox> lines = FindLines(drawn.page);
        // One line a row, each within its row's box widened by a tenth of a line at the top and bottom
        // (the drawn boxes of neighbouring rows overlap): no line takes rows of the next.
        ASSERT_EQ(lines.size(), rows.size()) << dpi << " dpi";
        for (std::size_t k = 0; k < rows.size(); ++k) {
            const int slack = rows[k].height / 10;
            EXPECT_GE(lines[k].top, rows[k].top - slack) << dpi << " dpi, row " << k;
            EXPECT_LE(lines[k].bottom, rows[k].top + rows[k].height - 1 + slack) << dpi << " dpi, row " << k;
            EXPECT_GE(lines[k].right - lines[k].left + 1, rows[k].width * 9 / 10) << dpi << " dpi, row " << k;
        }
    }
}

// A letter 74 rows high whose upper and lower halves meet through a neck two pixels wide, among letters 24
// rows high on a page whose character height is 36. Between a row of letters above it and a row below (a
// descender of the upper row on a letter of the lower one) it is cut at the neck and each row's line takes
// its part. Beside the lower row alone, or with marks sitting just over the lower row's letters, it is a tall
// sign of that row and stays whole.
TEST(LineSpanningComponents, CutsAtTheNeckOnlyBetweenTwoRowsOfLetters) {
    enum class Above { Letters, Nothing, Marks };
    const struct Case {
        const char* what;
        Above above;
        bool cut;
    } cases[] = {
        {"between two rows of letters", Above::Letters, true},
        {"beside one row", Above::Nothing, false},
        {"beside one row with marks over it", Above::Marks, false},
    };
    for (const Case& k : cases) {
        ocr::skew::SkewTestPage p(400, 300);
        ocr::skew::SkewPage& page = p.page;
        page.charHeight = 36;
        page.pixels = static_cast<std::uint8_t*>(std::malloc(400 * 300));
        std::memset(page.pixels, ocr::skew::kBackground, 400 * 300);
        auto add = [&](int left, int top, int right, int bottom) {
            for (int y = top; y <= bottom; ++y)
                std::memset(page.pixels + y * 400 + left, ocr::skew::kInkAccepted,
                            static_cast<std::size_t>(right - left + 1));
            return p.Add(left, top, right, bottom);
        };
        // Components in scan order: by top edge.
        std::vector<ocr::skew::SkewComp*> upper, lower;
        for (int n = 0; n < 8 && k.above == Above::Letters; ++n)
            if (n != 4) upper.push_back(add(10 + n * 20, 112, 23 + n * 20, 135));
        ocr::skew::SkewComp* tall = add(90, 112, 103, 185);
        for (int y = 151; y <= 153; ++y)
            std::memset(page.pixels + y * 400 + 90, ocr::skew::kBackground, 14);
        page.pixels[152 * 400 + 96] = page.pixels[152 * 400 + 97] = ocr::skew::kInkAccepted;
        page.pixels[151 * 400 + 96] = page.pixels[151 * 400 + 97] = ocr::skew::kInkAccepted;
        page.pixels[153 * 400 + 96] = page.pixels[153 * 400 + 97] = ocr::skew::kInkAccepted;
        for (int n = 0; n < 8 && k.above == Above::Marks; ++n)
            if (n != 3) add(22 + n * 20, 146, 31 + n * 20, 157);
        for (int n = 0; n < 8; ++n)
            if (n != 3) lower.push_back(add(20 + n * 20, 162, 33 + n * 20, 185));
        const int before = p.Count();
        EXPECT_EQ(ocr::skew::SplitLineSpanningComponents(&page, ocr::skew::kCompPoolSize), k.cut ? 1 : 0)
            << k.what;
        EXPECT_EQ(p.Count(), before + (k.cut ? 1 : 0)) << k.what;
        EXPECT_EQ(tall->top, 112) << k.what;
        EXPECT_EQ(tall->bottom, k.cut ? 153 : 185) << k.what;
        if (!k.cut) continue;
        ocr::skew::SkewComp* part = tall->next;
        while (part != nullptr && part->top != 154)
            part = part->next;
        ASSERT_NE(part, nullptr) << k.what;
        EXPECT_EQ(part->left, 90);
        EXPECT_EQ(part->right, 103);
        EXPECT_EQ(part->bottom, 185);
        for (ocr::skew::SkewComp* c = page.components; c->next != nullptr; c = c->next)
            EXPECT_LE(c->top, c->next->top) << "the list stays in scan order";
        ocr::skew::GrowLinesLtr(&page, 15);
        ASSERT_NE(tall->owner, nullptr);
        ASSERT_NE(part->owner, nullptr);
        EXPECT_EQ(tall->owner, upper.front()->owner);
        EXPECT_EQ(part->owner, lower.front()->owner);
        EXPECT_NE(tall->owner, part->owner);
        EXPECT_EQ(tall->owner->bottom, 153);
        EXPECT_EQ(part->owner->top, 154);
    }
}

}  // namespace
