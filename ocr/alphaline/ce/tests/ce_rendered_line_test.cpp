// Czech lines drawn in a face that the Central European trainer does not draw (TeX Gyre Termes bold), read
// by the build's trained tables: a plain t is not read as the t with caron that the same line holds. Polish
// and Slovak lines in FreeSerif (a face the trainer draws) read their double quotation marks as the code
// page's marks. Lines at 24 pt, the size of 12 pt print in the page reader's line images: Czech in Gentium
// Book Plus and TeX Gyre Cursor keep their t and l without marks, and Slovak in Open Sans reads the caron
// of its l with caron, set apart, as part of the letter.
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

TEST(CentralRenderedLine, LettersWithoutMarksAtPageScale) {
    // The full tables read the t of these Gentium lines as the t with caron, and the l of "byl" in Cursor
    // as i (the word passes then made it "lovi").
    const std::string gentium = readLine(
        "neaktivity po kter\xC3\xBD"
        "ch je tato",
        24, 6, "Gentium Book Plus", false);
    EXPECT_EQ(gentium.find('\x9D'), std::string::npos) << gentium;
    EXPECT_NE(gentium.find("tato"), std::string::npos) << gentium;
    const std::string cursor = readLine(
        "Obr\xC3\xA1zek TGA byl zkr\xC3\xA1"
        "cen",
        24, 6, "TeX Gyre Cursor", false);
    // The reduced tables may read its l as 1; neither reads it with a mark.
    EXPECT_NE(cursor.find(" by"), std::string::npos) << cursor;
    EXPECT_EQ(cursor.find(" byi"), std::string::npos) << cursor;
    EXPECT_EQ(cursor.find(" by\xED"), std::string::npos) << cursor;
}

TEST(CentralRenderedLine, ACaronSetApartJoinsItsLetter) {
    // Open Sans sets the caron of l beside the stem as a piece of its own, which the classifier reads as an
    // apostrophe; an apostrophe a letter's side bearing away stays one.
    const std::string joined =
        readLine("maj\xC3\xBA by\xC5\xA5 aktivovate\xC4\xBEn\xC3\xA9", 24, 7, "Open Sans", false);
    EXPECT_NE(joined.find('\xBE'), std::string::npos) << joined;
    EXPECT_EQ(joined.find('\''), std::string::npos) << joined;
    const std::string apart = readLine("pomocou '--format'. bude", 24, 7, "Open Sans", false);
    EXPECT_NE(apart.find("'--format'."), std::string::npos) << apart;
}

}  // namespace
}  // namespace alphaline
