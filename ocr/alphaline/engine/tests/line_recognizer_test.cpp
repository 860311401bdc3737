// Whole lines through the English and alphanumeric builds with the compiled stand-in tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "alphaline_alnum/alnum_build.h"
#include "alphaline_builds/install.h"
#include "alphaline_english/english_build.h"
#include "langres/line_recognizer_builds.h"
#include "ocrcharrec/line_recognizers.h"
#include "rendered_line.h"

namespace alphaline {
namespace {

// Runs whole line images through the English and alphanumeric builds and checks the result buffer
// byte by byte. The buffer starts with a 16-bit entry count, low byte first, followed by 10-byte
// entries: character, confidence, then left, right, top and bottom as 16-bit values that u16 puts
// together. A build is acquired before it reads a line and released afterwards, which the fixture
// does for the English tests. The last test goes through the installed build table and the driver
// instead of calling the build directly.
unsigned u16(const std::vector<std::uint8_t>& r, std::size_t at) {
    return r[at] | r[at + 1] << 8;
}

class LineRecognizerTest : public ::testing::Test {
  protected:
    void SetUp() override { english::AcquireLineRecognizer(1); }
    void TearDown() override { english::ReleaseLineRecognizer(); }
};

// The 0xAB fill shows whether the count was written: on a return of 0 both bytes still hold it, so
// a caller must check the return value before reading the count.
TEST_F(LineRecognizerTest, EmptyLineFailsAndLeavesTheBuffer) {
    LineImage image(50, 20);
    std::vector<std::uint8_t> result(6146, 0xAB);
    EXPECT_EQ(english::RecognizeTextLine(result.data(), 7, 1, image.image()), 0);
    EXPECT_EQ(result[0], 0xAB);
    EXPECT_EQ(result[1], 0xAB);
}

TEST_F(LineRecognizerTest, OversizedLinesAreRefused) {
    LineImage image(8, 8);
    ocr::OcrImage i = image.image();
    for (std::int32_t w : {0, -5, 32767}) {
        // The header pointer leads into the LineImage itself, whose pixel buffer stays at 8 x 8.
        // The refusal therefore has to come from the header alone, before pixels are read at the
        // claimed size.
        i.header->biWidth = w;
        std::vector<std::uint8_t> result(6146, 0);
        EXPECT_EQ(english::RecognizeTextLine(result.data(), 7, 1, i), 0) << w;
    }
    // A valid width again, so that the negative height is the only reason left for a refusal.
    i.header->biWidth = 8;
    i.header->biHeight = -8;  // a top-down image
    std::vector<std::uint8_t> result(6146, 0);
    EXPECT_EQ(english::RecognizeTextLine(result.data(), 7, 1, i), 0);
}

TEST_F(LineRecognizerTest, BoxesAreCountedFromTheTop) {
    // A 40-row line whose glyph spans bottom-up rows 5 to 30.
    LineImage image(30, 40);
    image.fill(8, 5, 17, 30);
    std::vector<std::uint8_t> result(6146, 0);
    ASSERT_EQ(english::RecognizeTextLine(result.data(), 7, 1, image.image()), 1);
    ASSERT_EQ(u16(result, 0), 1u);
    EXPECT_EQ(u16(result, 2 + 2), 8u);
    EXPECT_EQ(u16(result, 2 + 4), 17u);
    // Rows are flipped against the 40-row height: bottom-up row 30 becomes top 39 - 30 = 9, and
    // row 5 becomes bottom 39 - 5 = 34.
    EXPECT_EQ(u16(result, 2 + 6), 9u);
    EXPECT_EQ(u16(result, 2 + 8), 34u);
}

TEST_F(LineRecognizerTest, RenderedLineReadsBackWithItsBoxes) {
    ocrrender::RenderedPage page;
    ASSERT_TRUE(render("hand the bread", &page));
    LineImage image = lineOf(page);
    std::vector<std::uint8_t> result(6146, 0);
    ASSERT_EQ(english::RecognizeTextLine(result.data(), 7, 1, image.image()), 1);
    std::string text;
    std::vector<std::vector<unsigned>> boxes;
    for (unsigned e = 0; e < u16(result, 0); ++e) {
        const std::size_t at = 2 + 10 * e;
        text += static_cast<char>(result[at]);
        if (result[at] == ' ') {
            EXPECT_EQ(result[at + 1], 0);  // a space entry has confidence 0
        }
        // Spaces have no drawn glyph to compare with, so the 14 characters leave 12 boxes. The
        // offsets are read as 2, 6, 4, 8 to give left, top, right, bottom, the order used for the
        // renderer's boxes below.
        if (result[at] != ' ')
            boxes.push_back(
                {u16(result, at + 2), u16(result, at + 6), u16(result, at + 4), u16(result, at + 8)});
    }
    EXPECT_EQ(text, "hand the bread");
    std::vector<std::vector<unsigned>> glyphs;
    for (const ocrrender::BoxRow& row : page.boxes)
        if (row.level == 6)
            glyphs.push_back({static_cast<unsigned>(row.left), static_cast<unsigned>(row.top),
                              static_cast<unsigned>(row.left + row.width - 1),
                              static_cast<unsigned>(row.top + row.height - 1)});
    // Compares order as well as position, so a glyph that is split, merged or moved by a single
    // pixel fails here even when the text is right.
    EXPECT_EQ(boxes, glyphs);
}

// EB Garamond's italic a reads closer to 4 or d than to a, so the zone check keeps its reading in conflict
// with the zones, and the merging pass's context then puts the fitting a in front. The late split must
// not still raise that a's distance as a misfit and cut it into z and t.
TEST_F(LineRecognizerTest, ItalicAPutInFrontByContextStaysWhole) {
    // The options are filled in by hand because render() offers no italic and is fixed at 96 dpi.
    // At 12 pt and 300 dpi the em is 12 * 300 / 72 = 50 pixels.
    ocrrender::RenderOptions options;
    options.text = "in accordance with the standard";
    options.family = "EB Garamond";
    options.italic = true;
    options.sizePoints = 12;
    options.dpi = 300;
    ocrrender::RenderedPage page;
    std::string error;
    ASSERT_TRUE(ocrrender::RenderPage(options, &page, &error)) << error;
    LineImage image = lineOf(page);
    std::vector<std::uint8_t> result(6146, 0);
    ASSERT_EQ(english::RecognizeTextLine(result.data(), 7, 1, image.image()), 1);
    std::string text;
    for (unsigned e = 0; e < u16(result, 0); ++e)
        text += static_cast<char>(result[2 + 10 * e]);
    // Only the two words with the critical a are searched for, so a misread elsewhere in the line
    // does not fail the test. The blanks in the search strings also require the word gaps beside
    // them.
    EXPECT_NE(text.find("in accordance "), std::string::npos) << text;
    EXPECT_NE(text.find(" standard"), std::string::npos) << text;
    EXPECT_EQ(text.find("zt"), std::string::npos) << text;
}

TEST(AlnumBuild, FourteenClassSetReadsOnlyDigitsAndAToD) {
    alnum::AcquireLineRecognizer();
    ocrrender::RenderedPage page;
    ASSERT_TRUE(render("B7Q", &page));
    LineImage image = lineOf(page);
    std::vector<std::uint8_t> result(6146, 0);
    ASSERT_EQ(alnum::RecognizeTextLine(result.data(), 20, image.image()), 1);
    ASSERT_EQ(u16(result, 0), 3u);
    // Q is outside the set but still yields an entry, which must hold one of the fourteen
    // permitted characters; which one is left open. The B and 7 are in the set and are checked
    // exactly, the 7 at 2 + 10 * 1 = 12.
    for (unsigned e = 0; e < 3; ++e) {
        char c = static_cast<char>(result[2 + 10 * e]);
        EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'D')) << c;
    }
    EXPECT_EQ(result[2], 'B');
    EXPECT_EQ(result[12], '7');
    alnum::ReleaseLineRecognizer();
}

}  // namespace
}  // namespace alphaline

namespace alphaline {
namespace {

TEST(InstallAlphabeticBuilds, LoaderAndDriverReachTheBuilds) {
    InstallAlphabeticBuilds();
    const langres::LineRecognizerBuilds& builds = langres::lineRecognizerBuilds();
    // The use count is shared by the whole process, so it has to start at 0 for the 1 and 0 below
    // to measure just this test's acquire and release.
    ASSERT_EQ(english::State().useCount, 0);
    builds.acquire(langres::kBuildA, 1);
    EXPECT_EQ(english::State().useCount, 1);
    LineImage image(30, 40);
    image.fill(8, 5, 17, 30);
    std::vector<std::uint8_t> result(6146, 0);
    EXPECT_EQ(RecognizeAlphaLine(ocr::ALPHA_ENGLISH, result.data(), 7, 1, image.image()), 1);
    EXPECT_EQ(u16(result, 0), 1u);
    builds.release(langres::kBuildA);
    EXPECT_EQ(english::State().useCount, 0);
    langres::useLineRecognizerBuilds(nullptr);
}

}  // namespace
}  // namespace alphaline
