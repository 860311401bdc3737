// The Vietnamese build with its trained tables: the set it matches against, a line of print in a face the
// tables never saw (Noto Serif) read with few slips, and a sweep of faces and sizes through every pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "alphaline/trained_tables.h"
#include "rendered_line.h"
#include "testsupport/edit_distance.h"
#include "viet_list_fixture.h"

namespace alphaline::vietnamese {
namespace {

class VietTrainedTablesTest : public ::testing::Test {
  protected:
    void SetUp() override { SetClassifierTables(nullptr); }
    void TearDown() override { SetClassifierTables(&FixtureVietnameseTables()); }

    // The codes of the line's entries, spaces left out; "?" when the line cannot be drawn, "" when it is
    // refused.
    static std::u16string read(const std::string& text, const char* family, double points, int* entries) {
        ocrrender::RenderOptions options;
        options.text = text;
        options.family = family;
        options.sizePoints = points;
        options.dpi = 300;
        ocrrender::RenderedPage page;
        std::string error;
        if (!ocrrender::RenderPage(options, &page, &error)) return u"?";
        LineImage line = lineOf(page);
        std::vector<std::uint8_t> result(6146, 0);
        if (RecognizeTextLine(result.data(), 7, 2, line.image()) != 1) return u"";
        std::u16string out;
        *entries = result[0] | result[1] << 8;
        for (int i = 0; i < *entries; ++i) {
            const auto code = static_cast<char16_t>(result[2 + 12 * i] | result[3 + 12 * i] << 8);
            if (code != u' ') out += code;
        }
        return out;
    }
};

TEST_F(VietTrainedTablesTest, TheBuildMatchesAgainstTheTrainedSet) {
    const ClassifierTables& trained = TrainedVietnameseTables();
    EXPECT_EQ(State().engine.tables, &trained);
    for (const ClassifierTableSet& set : trained.sets) {
        EXPECT_EQ(set.classCount, kClassCount);
        int prototypes = 0;
        for (int k = 0; k < kClassCount; ++k) {
            EXPECT_GE(set.prototypeCounts[k], 1) << k;
            EXPECT_LE(set.prototypeCounts[k], 10) << k;
            prototypes += set.prototypeCounts[k];
        }
        EXPECT_EQ(prototypes, 1339);
    }
    // The stand-ins are put in and taken out again.
    SetClassifierTables(&FixtureVietnameseTables());
    EXPECT_EQ(State().engine.tables, &FixtureVietnameseTables());
    SetClassifierTables(nullptr);
    EXPECT_EQ(State().engine.tables, &trained);
}

TEST_F(VietTrainedTablesTest, PrintOfAFaceTheTablesNeverSawIsRead) {
    MapNoWordList("viet_trained_none");
    // "Vietnamese people love their country", "the weather is very nice today" (no word list helps).
    const std::string text =
        "Ng\xc6\xb0\xe1\xbb\x9di Vi\xe1\xbb\x87t y\xc3\xaau qu\xc3\xaa h\xc6\xb0\xc6\xa1ng, "
        "h\xc3\xb4m nay tr\xe1\xbb\x9di \xc4\x91\xe1\xba\xb9p l\xe1\xba\xafm";
    const std::u16string truth =
        u"Ng\u01B0\u1EDDiVi\u1EC7ty\u00EAuqu\u00EAh\u01B0\u01A1ng,h\u00F4mnaytr\u1EDDi\u0111\u1EB9pl\u1EAFm";
    int entries = 0;
    const std::u16string got = read(text, "Noto Serif", 12, &entries);
    ASSERT_NE(got, u"?");
    // A slip in twelve characters at most; the stand-in tables, drawn from one sans face, read this print
    // with far more.
    EXPECT_LE(12 * testsupport::EditDistance(got, truth), truth.size())
        << std::string(got.begin(), got.end());
    ReleaseLineRecognizer();
}

TEST_F(VietTrainedTablesTest, ASweepOfFacesAndSizesRunsThroughEveryPass) {
    MapVietWordList({"vi\xe1\xbb\x87t", "nam", "ti\xe1\xba\xbfng", "ng\xc6\xb0\xe1\xbb\x9di"},
                    "viet_trained");
    const std::string text =
        "Ti\xe1\xba\xbfng Vi\xe1\xbb\x87t, \xc4\x90\xe1\xba\xa0I H\xe1\xbb\x8c\x43 1-9 (\xe1\xbb\xb1) "
        "\xc3\x82u \xe1\xbb\xa9ng";
    for (const char* family : {"Noto Serif", "DejaVu Sans", "FreeMono"})
        for (double points : {6.0, 8.0, 10.0, 14.0, 20.0, 28.0}) {
            SCOPED_TRACE(std::string(family) + " " + std::to_string(points));
            int entries = 0;
            const std::u16string got = read(text, family, points, &entries);
            ASSERT_NE(got, u"?");
            EXPECT_GE(entries, 10);
        }
    ReleaseLineRecognizer();
}

}  // namespace
}  // namespace alphaline::vietnamese
