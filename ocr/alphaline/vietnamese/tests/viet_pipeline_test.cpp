// The Vietnamese line pipeline on rendered print: every pass in order over lines of several sizes and two
// faces, clean under the sanitizers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rendered_line.h"
#include "viet_list_fixture.h"

namespace alphaline::vietnamese {
namespace {

int u16At(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8);
}

std::u16string readLine(LineImage line, int* entries) {
    std::vector<std::uint8_t> result(6146, 0);
    if (RecognizeTextLine(result.data(), 7, 2, line.image()) != 1) return u"<failed>";
    const int n = u16At(result, 0);
    *entries = n;
    std::u16string text;
    for (int e = 0; e < n; ++e)
        text += static_cast<char16_t>(u16At(result, 2 + 12 * e));
    return text;
}

TEST(VietPipeline, RenderedLinesOfManySizes) {
    MapVietWordList(
        {"vi\xe1\xbb\x87t", "nam", "ti\xe1\xba\xbfng", "ng\xc6\xb0\xe1\xbb\x9di", "h\xe1\xbb\x8d"},
        "viet_pipeline");
    const char* lines[] = {
        "Ti\xe1\xba\xbfng Vi\xe1\xbb\x87t c\xe1\xbb\xa7\x61 ng\xc6\xb0\xe1\xbb\x9di Vi\xe1\xbb\x87t Nam",
        "\xc4\x82n qu\xe1\xba\xa3 nh\xe1\xbb\x9b k\xe1\xba\xbb tr\xe1\xbb\x93ng c\xc3\xa2y, 2019.",
    };
    for (const char* face : {"DejaVu Sans", "DejaVu Serif"})
        for (const char* text : lines)
            for (int points = 12; points <= 36; points += 6) {
                ocrrender::RenderedPage page;
                ASSERT_TRUE(render(text, &page, face, points));
                int n = 0;
                const std::u16string read = readLine(lineOf(page), &n);
                EXPECT_NE(read, u"<failed>") << face << " " << points;
                EXPECT_GE(n, 10) << face << " " << points;
                // The stand-in tables were drawn from DejaVu Sans at 24 pt: that print reads back whole, its
                // marks and tones settled.
                if (points == 24 && std::string(face) == "DejaVu Sans" && text == lines[0]) {
                    EXPECT_EQ(read, u"Ti\u1EBFng Vi\u1EC7t c\u1EE7a ng\u01B0\u1EDDi Vi\u1EC7t Nam");
                }
            }
    ReleaseLineRecognizer();
}

}  // namespace
}  // namespace alphaline::vietnamese
