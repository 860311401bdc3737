// The trained tables as the builds use them: compiled in by default, put back by a null swap, and reading
// print they were not drawn from (a held-out font) through both builds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "alphaline/fixture_tables.h"
#include "alphaline/trained_tables.h"
#include "alphaline_alnum/alnum_build.h"
#include "alphaline_english/english_build.h"
#include "line_image.h"
#include "page_render.h"

namespace alphaline {
namespace {

// FreeSans is never drawn for training.
LineImage Rendered(const std::string& text, double points) {
    ocrrender::RenderOptions options;
    options.text = text;
    options.family = "FreeSans";
    options.sizePoints = points;
    options.dpi = 300;
    ocrrender::RenderedPage page;
    std::string error;
    // EXPECT is used because ASSERT returns without a value and cannot stand in a function that
    // returns an image.
    EXPECT_TRUE(ocrrender::RenderPage(options, &page, &error)) << error;
    LineImage image(page.width, page.height);
    // Pixels darker than 128 become ink. The page counts rows from the top and the line image from
    // the bottom, so page row 0 goes to row height - 1.
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x)
            if (page.gray[static_cast<std::size_t>(y) * page.width + x] < 128)
                image.set(x, page.height - 1 - y);
    return image;
}

std::string TextOf(const std::vector<std::uint8_t>& result) {
    std::string text;
    // The result opens with a 16-bit entry count, low byte first; entries of 10 bytes follow from
    // offset 2, each led by its character code. Entry 3, for example, starts at byte 32.
    const unsigned count = result[0] | result[1] << 8;
    for (unsigned e = 0; e < count; ++e)
        text += static_cast<char>(result[2 + 10 * e]);
    return text;
}

TEST(TrainedTablesTest, AreTheBuildsDefaultAndComeBackAfterASwap) {
    EXPECT_EQ(english::State().tables, &TrainedEnglishTables());
    EXPECT_EQ(alnum::State().tables, &TrainedAlnumTables());
    // The tables belong to state that outlives this test, so both builds must be set back before
    // it ends.
    english::SetClassifierTables(&FixtureEnglishTables());
    alnum::SetClassifierTables(&FixtureAlnumTables());
    EXPECT_EQ(english::State().tables, &FixtureEnglishTables());
    english::SetClassifierTables(nullptr);
    alnum::SetClassifierTables(nullptr);
    EXPECT_EQ(english::State().tables, &TrainedEnglishTables());
    EXPECT_EQ(alnum::State().tables, &TrainedAlnumTables());
    // Rows are the builds and columns their two slots, in the order of the sets array below.
    const int classes[2][2] = {{98, 98}, {62, 14}};
    const ClassifierTables* sets[2] = {&TrainedEnglishTables(), &TrainedAlnumTables()};
    for (int b = 0; b < 2; ++b)
        for (int s = 0; s < 2; ++s)
            EXPECT_EQ(sets[b]->sets[s].classCount, classes[b][s]);
}

// The alphanumeric build's 14-class set (charset 20) gives the digits and A-D and nothing else.
TEST(TrainedTablesTest, DigitsAndAToDThroughTheSecondAlphanumericSet) {
    LineImage image = Rendered("0123456789ABCD", 12);
    // The buffer has room for the two-byte count and 614 whole entries, far more than these 14
    // characters need.
    std::vector<std::uint8_t> result(6146, 0);
    alnum::AcquireLineRecognizer();
    ASSERT_EQ(alnum::RecognizeTextLine(result.data(), 20, image.image()), 1);
    alnum::ReleaseLineRecognizer();
    EXPECT_EQ(TextOf(result), "0123456789ABCD");
}

TEST(TrainedTablesTest, ReadsAHeldOutFontThroughTheEnglishBuild) {
    // The two spaces must come back as entries of their own, so the comparison also checks word
    // spacing: 14 entries for 12 letters.
    LineImage image = Rendered("hand the bread", 12);
    std::vector<std::uint8_t> result(6146, 0);
    // The recognizer is acquired before the line is read and released after it; the text is taken
    // from the caller's buffer, which the release does not touch.
    english::AcquireLineRecognizer(1);
    ASSERT_EQ(english::RecognizeTextLine(result.data(), 7, 1, image.image()), 1);
    english::ReleaseLineRecognizer();
    EXPECT_EQ(TextOf(result), "hand the bread");
}

}  // namespace
}  // namespace alphaline
