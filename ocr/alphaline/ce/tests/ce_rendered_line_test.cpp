// Czech lines drawn in a face that the Central European trainer does not draw (TeX Gyre Termes bold), read
// by the build's trained tables: a plain t is not read as the t with caron that the same line holds. Polish
// and Slovak lines in FreeSerif (a face the trainer draws) read their double quotation marks as the code
// page's marks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "alphaline_ce/ce_build.h"
#include "rendered_line.h"

namespace alphaline {
namespace {

// The line read through the build, code page 1250 bytes.
std::string readLine(const std::string& text, double points, std::int16_t subLanguage, const char* family,
                     bool bold) {
    ocrrender::RenderOptions options;
    options.text = text;
    options.family = family;
    options.bold = bold;
    options.sizePoints = points;
    options.dpi = 300;
    ocrrender::RenderedPage page;
    std::string error;
    EXPECT_TRUE(ocrrender::RenderPage(options, &page, &error)) << error;
    LineImage image = lineOf(page);
    ce::AcquireLineRecognizer(subLanguage);
    std::vector<std::uint8_t> result(2 + 10 * 512, 0);
    const int status = ce::RecognizeTextLine(result.data(), 7, subLanguage, image.image());
    ce::ReleaseLineRecognizer();
    EXPECT_EQ(status, 1) << text;
    std::string read;
    const unsigned count = result[0] | result[1] << 8;
    for (unsigned e = 0; e < count; ++e)
        read += static_cast<char>(result[2 + 10 * e]);
    return read;
}

std::string readCzechLine(const std::string& text, double points) {
    return readLine(text, points, 6, "TeX Gyre Termes", true);  // Czech
}

TEST(CentralRenderedLine, PlainTBesideTWithCaronKeepsNoCaronInBoldSerif) {
    // The tables taught the letter with caron from its t alone read every t of such lines with the caron.
    // The two-font tables of the reduced configuration may read another letter for a t (f), so the line is
    // held to its length and to its t with caron, in number and in place.
    const std::string withCaron = "\x9D";
    struct Case {
        const char* utf8;
        const char* cp1250;
    } cases[] = {
        {"neaktivity chu\xC5\xA5", "neaktivity chu\x9D"},
        {"\xC5\xA1t\xC3\xADt tato chu\xC5\xA5", "\x9At\xEDt tato chu\x9D"},
    };
    for (const Case& c : cases) {
        const std::string read = readCzechLine(c.utf8, 12), truth = c.cp1250;
        ASSERT_EQ(read.size(), truth.size()) << c.utf8 << " read " << read;
        for (std::size_t i = 0; i < truth.size(); ++i)
            EXPECT_EQ(read[i] == withCaron[0], truth[i] == withCaron[0])
                << c.utf8 << " read " << read << " at " << i;
    }
}

TEST(CentralRenderedLine, DoubleQuotationMarksReadAsTheCodePagesMarks) {
    // The build has no class of these marks: its classifier reads the low one as two commas and the
    // closing one as two apostrophes, four characters where the page has two.
    struct Case {
        std::int16_t sub;
        const char* utf8;
        char closing;
    } cases[] = {
        {2, "ustawiono na \xE2\x80\x9Etrue\xE2\x80\x9D, to system", '\x94'},  // Polish „true”
        {7, "hodnota \xE2\x80\x9Esolid\xE2\x80\x9C alebo", '\x93'},           // Slovak „solid“
    };
    for (const Case& c : cases) {
        const std::string read = readLine(c.utf8, 12, c.sub, "FreeSerif", false);
        EXPECT_EQ(read.find(",,"), std::string::npos) << read;
        EXPECT_EQ(read.find("''"), std::string::npos) << read;
        const std::size_t low = read.find('\x84');
        ASSERT_NE(low, std::string::npos) << read;
        EXPECT_NE(read.find(c.closing, low), std::string::npos) << read;
    }
}

}  // namespace
}  // namespace alphaline
