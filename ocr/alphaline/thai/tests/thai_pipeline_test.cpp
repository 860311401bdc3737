// Whole Thai lines through the build's entry, drawn in Loma as the stand-in prototypes were: the marks of a
// cluster are read with their consonant, and pieces of the neighbouring lines reaching into the image are
// not read at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "alphaline_thai/thai_build.h"
#include "rendered_line.h"

namespace alphaline::thai {
namespace {

std::uint16_t pipelineGet16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// The codes the build reads off the image (empty when it refuses the line).
std::u16string readLine(LineImage& image) {
    std::vector<std::uint8_t> result(6146, 0);
    if (RecognizeTextLine(result.data(), 7, 2, image.image()) != 1) return u"";
    std::u16string text;
    for (int i = 0; i < pipelineGet16(result.data()); ++i)
        text += static_cast<char16_t>(pipelineGet16(result.data() + 2 + 12 * i));
    return text;
}

TEST(ThaiPipelineTest, MarksAboveAndBelowAreReadWithTheirConsonants) {
    ocrrender::RenderedPage page;
    if (!render("\u0E01\u0E34\u0E48\u0E19\u0E33 \u0E2A\u0E38\u0E02", &page, "Loma"))
        GTEST_SKIP() << "no Loma";
    LineImage image = lineOf(page);
    ReleaseLineRecognizer();
    EXPECT_EQ(readLine(image), u"\u0E01\u0E34\u0E48\u0E19\u0E33 \u0E2A\u0E38\u0E02");
}

TEST(ThaiPipelineTest, PiecesOfTheNeighbouringLinesAreNotRead) {
    ocrrender::RenderedPage page;
    const std::string text = "\u0E01\u0E02\u0E04\u0E40\u0E07 abc";
    if (!render(text, &page, "Loma")) GTEST_SKIP() << "no Loma";
    const LineImage clean = lineOf(page);
    // The line drawn 24 rows higher in a taller image, with the tails of a line above at its top and the
    // tops of a line below at its bottom, over the whole width.
    const int margin = 24;
    LineImage crowded(page.width, page.height + 2 * margin);
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x)
            if (clean.ink(x, y)) crowded.set(x, y + margin);
    for (int x = 4; x + 8 < page.width; x += 22) {
        crowded.fill(x, page.height + 2 * margin - 6, x + 5, page.height + 2 * margin - 1);
        crowded.fill(x + 9, 0, x + 14, 4);
    }
    LineImage plain = lineOf(page);
    ReleaseLineRecognizer();
    const std::u16string expected = readLine(plain);
    ASSERT_EQ(expected, u"\u0E01\u0E02\u0E04\u0E40\u0E07 abc");
    EXPECT_EQ(readLine(crowded), expected);
}

}  // namespace
}  // namespace alphaline::thai
