// The Thai build with its trained tables on print of faces they never saw (Norasi, Noto Serif Thai): a
// line of common words is read with few slips, and a sweep of sizes runs through every pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "alphaline_thai/thai_build.h"
#include "rendered_line.h"
#include "testsupport/edit_distance.h"

namespace alphaline::thai {
namespace {

class ThaiTrainedTablesTest : public ::testing::Test {
  protected:
    void SetUp() override { SetClassifierTables(nullptr); }
    void TearDown() override { SetClassifierTables(&FixtureThaiTables()); }

    // The codes the line's entries write, spaces left out.
    static std::u16string read(const std::string& text, const char* family, int points) {
        ocrrender::RenderedPage page;
        if (!render(text, &page, family, points)) return u"?";
        LineImage line = lineOf(page);
        std::vector<std::uint8_t> result(6146, 0);
        if (RecognizeTextLine(result.data(), 7, 2, line.image()) != 1) return u"";
        std::u16string out;
        for (int i = 0, n = result[0] | result[1] << 8; i < n; ++i) {
            const auto code = static_cast<char16_t>(result[2 + 12 * i] | result[3 + 12 * i] << 8);
            if (code != u' ') out += code;
        }
        return out;
    }
};

TEST_F(ThaiTrainedTablesTest, PrintOfFacesTheTablesNeverSawIsRead) {
    // "Thai people read books every day", "the weather is good today".
    const std::string text =
        "\u0E04\u0E19\u0E44\u0E17\u0E22\u0E2D\u0E48\u0E32\u0E19\u0E2B\u0E19\u0E31\u0E07\u0E2A\u0E37\u0E2D"
        "\u0E17\u0E38\u0E01\u0E27\u0E31\u0E19 "
        "\u0E27\u0E31\u0E19\u0E19\u0E35\u0E49\u0E2D\u0E32\u0E01\u0E32\u0E28\u0E14\u0E35";
    const std::u16string truth =
        u"\u0E04\u0E19\u0E44\u0E17\u0E22\u0E2D\u0E48\u0E32\u0E19\u0E2B\u0E19\u0E31\u0E07\u0E2A\u0E37\u0E2D"
        u"\u0E17\u0E38\u0E01\u0E27\u0E31\u0E19\u0E27\u0E31\u0E19\u0E19\u0E35\u0E49\u0E2D\u0E32\u0E01\u0E32"
        u"\u0E28\u0E14\u0E35";
    for (const char* family : {"Norasi", "Noto Serif Thai"}) {
        SCOPED_TRACE(family);
        const std::u16string got = read(text, family, 36);
        if (got == u"?") GTEST_SKIP() << family << " is not installed";
        // At most a fifth of the codes wrong.
        EXPECT_LE(5 * testsupport::EditDistance(got, truth), truth.size()) << got.size() << " codes read";
    }
}

TEST_F(ThaiTrainedTablesTest, ASweepOfSizesRunsClean) {
    const std::string text =
        "\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22 \u0E01\u0E34\u0E48\u0E19\u0E33 "
        "\u0E40\u0E1B\u0E47\u0E19 123, www.x.th \u0E52\u0E55\u0E56\u0E58";
    for (const char* family : {"Norasi", "Purisa"})
        for (int points = 12; points <= 36; points += 6) {
            SCOPED_TRACE(std::string(family) + " " + std::to_string(points));
            const std::u16string got = read(text, family, points);
            if (got == u"?") GTEST_SKIP() << family << " is not installed";
            EXPECT_GT(got.size(), 10u);
        }
}

}  // namespace
}  // namespace alphaline::thai
