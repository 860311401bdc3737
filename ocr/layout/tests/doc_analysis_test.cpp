// Document analysis driver and GetLine_Skew: size query, depth check, banner, blank pages, palettes,
// lines of a synthetic page in order and the box capacity.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ocrcore/engine_entry.h"
#include "ocrlayout/doc_analysis.h"
#include "test_pages.h"

namespace ocr {
namespace {

using testing::TestPage;

// Runs line finding and the page analysis built on it over small synthetic pages and checks
// statuses, boxes and side effects. FindLines gives each GetLine_Skew call its own context block
// and a 512-box buffer, then trims the buffer to the count reported. DaAnalysis_Conn is called
// directly, with stdout captured because its banner is part of what is checked. Rows count from
// the top here, so a box's top is smaller than its bottom. A cancel request outlives the statement
// that makes it, so tests that set one must also make the call that answers it.
struct Context {
    // malloc runs no constructor and leaves the bytes unset, so GetLine_Skew gets a context with
    // nothing prepared in it.
    Context() : block(static_cast<DaContext*>(std::malloc(sizeof(DaContext)))) {}
    ~Context() { std::free(block); }
    DaContext* block;
};

struct Found {
    std::int32_t status = 0;
    std::vector<LineBox> boxes;
};

// maxBoxes must not exceed 512, the fixed size of the buffer passed along with it.
Found FindLines(OcrImage image, std::uint16_t code, std::uint16_t direction = 0,
                std::int32_t maxBoxes = 512) {
    Context context;
    std::vector<LineBox> boxes(512);
    std::int32_t count = -1;
    Found f;
    f.status = GetLine_Skew(image, context.block, direction, &count, boxes.data(), maxBoxes, code);
    // The count is used only on success: it starts at -1, which would turn into a huge size here
    // if a failed call left it alone.
    if (f.status == 0) boxes.resize(static_cast<std::size_t>(count));
    if (f.status == 0) f.boxes = boxes;
    return f;
}

// Three text lines of 20-pixel letters; the words of the last one lie further apart than line growing
// reaches, so its pieces are joined afterwards.
void DrawThreeLines(TestPage& page) {
    page.Line(40, 80, 4, 5, 14, 20, 14);
    page.Line(40, 150, 3, 6, 14, 20, 16);
    page.Line(40, 220, 5, 4, 14, 20, 28);
}

// A null context asks for the size. The query answers for 8-bit pages too, while the same depth
// with a real context gives -12, so the query has to come before the depth check.
TEST(GetLineSkew, SizeQueryAnswersTheContextSizeForEveryCodeAndDepth) {
    for (int bits : {1, 8}) {
        TestPage page(64, 64, bits);
        for (std::uint16_t code = 0; code <= 40; ++code) {
            std::int32_t count = 0;
            LineBox boxes[4];
            EXPECT_EQ(GetLine_Skew(page.image(), nullptr, 0, &count, boxes, 4, code), 2365504)
                << "code " << code << ", " << bits << " bits";
        }
    }
    TestPage gray(64, 64, 8);
    EXPECT_EQ(FindLines(gray.image(), 5).status, -12);
}

TEST(GetLineSkew, BlankPagesGiveNoLineOnTheSkewPathAndMinusOneOnTheCjkPath) {
    TestPage page(300, 200);
    // Success with no boxes also shows that the count was written, since it started at -1.
    const Found skew = FindLines(page.image(), 5);
    EXPECT_EQ(skew.status, 0);
    EXPECT_TRUE(skew.boxes.empty());
    for (std::uint16_t code : {1, 2, 3, 4})
        EXPECT_EQ(FindLines(page.image(), code).status, -1) << code;
}

TEST(GetLineSkew, FindsTheLinesOfAPageInOrderAndKeepsToTheCapacity) {
    TestPage page(900, 300);
    DrawThreeLines(page);
    const Found f = FindLines(page.image(), 5);
    ASSERT_EQ(f.status, 0);
    ASSERT_EQ(f.boxes.size(), 3u);
    // The expected box is taller than the letters: for baseline 80 its top is 80 - 29 = 51, while
    // a 20-row letter ending on row 80 starts at row 61.
    const int baselines[] = {80, 150, 220};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(f.boxes[k].left, 40);
        EXPECT_EQ(f.boxes[k].bottom, baselines[k]);
        EXPECT_EQ(f.boxes[k].top, baselines[k] - 29);
    }
    // Three lines exist but two fit. FindLines returns boxes only for status 0, so a size of 2
    // also shows that a full buffer is not an error.
    EXPECT_EQ(FindLines(page.image(), 5, 0, 2).boxes.size(), 2u);
}

TEST(GetLineSkew, RewritesAWhiteFirstPaletteInPlace) {
    TestPage plain(900, 300);
    DrawThreeLines(plain);
    TestPage swapped(900, 300);
    DrawThreeLines(swapped);
    OcrImage& image = swapped.image();
    // The whole buffer is inverted, row padding included, because the memcmp below compares the
    // padding as well.
    const std::size_t bytes = static_cast<std::size_t>(DibStride(900, 1)) * 300;
    for (std::size_t i = 0; i < bytes; ++i)
        image.bits[i] = static_cast<std::uint8_t>(~image.bits[i]);
    // The reserved bytes 7 and 9 tell the entries apart: they must stay in place while the colours
    // change, so swapping the two entries would fail.
    image.palette[0] = foundation::tagRGBQUAD{255, 255, 255, 7};
    image.palette[1] = foundation::tagRGBQUAD{0, 0, 0, 9};
    // FindLines takes the image by value, yet the checks below look at the caller's palette and
    // bits, so the copy must share their storage.
    const Found f = FindLines(image, 5);
    EXPECT_EQ(image.palette[0].rgbRed, 0);
    EXPECT_EQ(image.palette[0].rgbReserved, 7);
    EXPECT_EQ(image.palette[1].rgbBlue, 255);
    EXPECT_EQ(image.palette[1].rgbReserved, 9);
    EXPECT_EQ(0, std::memcmp(image.bits, plain.image().bits, bytes));
    EXPECT_EQ(f.boxes.size(), FindLines(plain.image(), 5).boxes.size());
}

TEST(DaAnalysisConn, WritesItsBannerAndAnalysesAPage) {
    TestPage page(900, 300);
    DrawThreeLines(page);
    // Starts with a junk count and a junk pointer, which the call must overwrite without reading
    // or freeing them.
    DaResult result{7, reinterpret_cast<DaBlockEntry*>(8), nullptr};
    ::testing::internal::CaptureStdout();
    const int status = DaAnalysis_Conn(page.image(), &result, 0, 5);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, "\n--------------------------------- [DaAnalysis_Conn] Execution time -------------\n");
    // The three lines make one block, with no mask list.
    ASSERT_EQ(result.blockCount, 1);
    ASSERT_NE(result.blocks, nullptr);
    EXPECT_EQ(result.masks, nullptr);
    EXPECT_EQ(result.blocks[0].firstMask, -1);
    EXPECT_EQ(result.blocks[0].flags, 0u);
    // The block must reach from the first letter row, 61, to the last baseline, 220.
    EXPECT_LE(result.blocks[0].top, 61);
    EXPECT_GE(result.blocks[0].bottom, 220);
    DaResultFree(&result);
}

TEST(DaAnalysisConn, RefusesOtherDepthsAndCancels) {
    TestPage gray(64, 64, 8);
    DaResult result{};
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(DaAnalysis_Conn(gray.image(), &result, 0, 5), -12);
    OcrRequestCancel();
    TestPage page(64, 64);
    // Neither refusal may print, so the banner has to come after both the depth check and the
    // cancel check.
    EXPECT_EQ(DaAnalysis_Conn(page.image(), &result, 0, 5), -6);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    OcrRequestCancel();
    std::int32_t count = 0;
    LineBox boxes[1];
    // A null context would otherwise return the size, so -6 shows that cancelling is answered even
    // before the size query.
    EXPECT_EQ(GetLine_Skew(page.image(), nullptr, 0, &count, boxes, 1, 5), -6);
}

TEST(DaAnalysisConn, BlankCjkPageFailsLineFinding) {
    TestPage page(300, 200);
    DaResult result{};
    ::testing::internal::CaptureStdout();
    // GetLine_Skew itself gives -1 for a blank page with this code; the driver reports that
    // failure as -3.
    EXPECT_EQ(DaAnalysis_Conn(page.image(), &result, 0, 2), -3);
    ::testing::internal::GetCapturedStdout();
}

}  // namespace
}  // namespace ocr
