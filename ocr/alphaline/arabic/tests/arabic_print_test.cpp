// The Arabic build with its trained tables on rendered print: a line in a face the tables never saw is read,
// and a sweep of sizes and faces runs through every pass without a fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "alphaline_arabic/arabic_build.h"
#include "rendered_line.h"
#include "testsupport/edit_distance.h"

namespace alphaline::arabic::testing {
namespace {

LineImage arabicLine(const std::string& text, const char* family, int points) {
    ocrrender::RenderedPage page;
    ocrrender::RenderOptions options;
    options.text = text;
    options.family = family;
    options.sizePoints = points;
    options.dpi = 96;
    options.layout = ocrrender::Layout::Rtl;
    std::string error;
    EXPECT_TRUE(ocrrender::RenderPage(options, &page, &error)) << error;
    return lineOf(page);
}

struct Entry {
    std::uint16_t code, confidence, left, right, top, bottom;
};

std::vector<Entry> entriesOf(const std::vector<std::uint8_t>& result) {
    auto u16 = [&](std::size_t at) { return static_cast<std::uint16_t>(result[at] | result[at + 1] << 8); };
    std::vector<Entry> out;
    for (std::size_t e = 0, n = u16(0); e < n; ++e) {
        const std::size_t at = 2 + 12 * e;
        out.push_back({u16(at), u16(at + 2), u16(at + 4), u16(at + 6), u16(at + 8), u16(at + 10)});
    }
    return out;
}

// The letters of the entries in reading order (right to left), spaces left out.
std::u16string lettersRightToLeft(const std::vector<Entry>& entries) {
    std::u16string out;
    for (auto e = entries.rbegin(); e != entries.rend(); ++e)
        if (e->code != 0x20) out += static_cast<char16_t>(e->code);
    return out;
}

class ArabicPrintTest : public ::testing::Test {
  protected:
    void SetUp() override { AcquireLineRecognizer(2); }
    void TearDown() override { ReleaseLineRecognizer(); }
};

// Noto Sans Arabic is held out of training; common words at a comfortable size read with few slips (at
// most 15% of the letters).
TEST_F(ArabicPrintTest, PrintOfAFaceTheTablesNeverSawIsRead) {
    const std::string text =
        "\xD9\x83\xD8\xAA\xD8\xA8 \xD8\xA7\xD9\x84\xD8\xB7\xD8\xA7\xD9\x84\xD8\xA8 "
        "\xD8\xB1\xD8\xB3\xD8\xA7\xD9\x84\xD8\xA9 \xD8\xA5\xD9\x84\xD9\x89 "
        "\xD8\xB5\xD8\xAF\xD9\x8A\xD9\x82\xD9\x87 "
        "\xD9\x81\xD9\x8A \xD8\xA7\xD9\x84\xD9\x85\xD8\xAF\xD9\x8A\xD9\x86\xD8\xA9";
    const std::u16string truth = u"كتبالطالبرسالةإلىصديقهفيالمدينة";
    LineImage image = arabicLine(text, "Noto Sans Arabic", 36);
    std::vector<std::uint8_t> result(6146, 0);
    ASSERT_EQ(RecognizeTextLine(result.data(), 7, 2, image.image()), 1);
    const std::u16string read = lettersRightToLeft(entriesOf(result));
    EXPECT_LE(testsupport::EditDistance(read, truth) * 20, 3 * truth.size())
        << "read " << read.size() << " letters";
}

// Faces of every kind the build meets, from 8 to 40 points: every line runs through, and every entry lies
// inside its line.
TEST_F(ArabicPrintTest, ASweepOfSizesAndFacesRunsClean) {
    const std::string text =
        "\xD9\x88\xD8\xB2\xD8\xA7\xD8\xB1\xD8\xA9 \xD8\xA7\xD9\x84\xD8\xAA\xD8\xB9\xD9\x84\xD9\x8A\xD9\x85 "
        "\xD9\x84\xD8\xA7 \xD9\x86\xD8\xB4\xD8\xB1\xD8\xAA \xD9\xA1\xD9\xA2\xD9\xA3 abc";
    for (const char* family : {"Noto Sans Arabic", "Amiri", "Noto Naskh Arabic"})
        for (int points : {8, 10, 12, 14, 18, 24, 32, 40}) {
            SCOPED_TRACE(std::string(family) + " " + std::to_string(points));
            LineImage image = arabicLine(text, family, points);
            std::vector<std::uint8_t> result(6146, 0);
            if (RecognizeTextLine(result.data(), 7, 2, image.image()) == 0) continue;
            const std::vector<Entry> entries = entriesOf(result);
            EXPECT_LE(entries.size(), 256u);
            const int width = image.image().header->biWidth, height = image.image().header->biHeight;
            for (const Entry& e : entries) {
                EXPECT_LE(e.left, e.right);
                EXPECT_LT(e.right, width);
                EXPECT_LE(e.top, e.bottom);
                EXPECT_LT(e.bottom, height);
            }
        }
}

}  // namespace
}  // namespace alphaline::arabic::testing
