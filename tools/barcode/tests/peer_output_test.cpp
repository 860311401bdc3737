// The peers' output (and our own read lines) in our form.
#include <gtest/gtest.h>

#include "peer_output.h"

namespace {

using Texts = std::vector<std::string>;

TEST(PeerOutput, ZXingLinesKeepEveryTextWithItsAddOnJoined) {
    const auto texts = barcodetool::ParseZXingLines(
        "a.png EAN-13 \"5901234123457\"\n"
        "a.png EAN-13 \"5901234123457 12345\"\n"
        "b.png None\n"
        "c.png Code128 \"two words\"\n"
        "d.png Code39 \"say \"hi\"\"\n");
    EXPECT_EQ(texts.at("a.png"), (Texts{"5901234123457", "590123412345712345"}));
    EXPECT_EQ(texts.count("b.png"), 0u);
    EXPECT_EQ(texts.at("c.png"), Texts{"two words"});
    EXPECT_EQ(texts.at("d.png"), Texts{"say \"hi\""});
}

TEST(PeerOutput, ZbarSourcesJoinAddOnsToTheirMainSymbol) {
    const auto texts = barcodetool::ParseZbarXml(
        "<barcodes xmlns='http://zbar.sourceforge.net/2008/barcode'>\n"
        "<source href='e.png'>\n<index num='0'>\n"
        "<symbol type='EAN-5' quality='47' orientation='UP'><data><![CDATA[12345]]></data></symbol>\n"
        "<symbol type='EAN-13' quality='157'><data><![CDATA[5901234123457]]></data></symbol>\n"
        "</index>\n</source>\n"
        "<source href='blank.png'>\n</source>\n"
        "<source href='c.png'>\n<index num='0'>\n"
        "<symbol type='Codabar' quality='50'><data><![CDATA[A1234B]]></data></symbol>\n"
        "</index>\n</source>\n</barcodes>\n");
    EXPECT_EQ(texts.at("e.png"), (Texts{"590123412345712345", "5901234123457"}));
    EXPECT_TRUE(texts.at("blank.png").empty());
    EXPECT_EQ(texts.at("c.png"), Texts{"A1234B"});
}

TEST(PeerOutput, ReadLinesOfThisAndEarlierBuilds) {
    const std::vector<std::string> files = {"a.png", "a.png: b.png", "c.png", "d.png"};
    // A text may hold ": "; a file that could not be read has no line; earlier builds wrote JSON.
    const auto texts = barcodetool::ParseReadLines(
        "a.png: 12: 34\n"
        "a.png: b.png: no barcode\n"
        "d.png: ABC\n"
        "{\"image\":\"e.png\",\"text\":\"9780\"}\n"
        "{\"image\":\"f.png\",\"text\":null}\n",
        files);
    EXPECT_EQ(texts.at("a.png"), Texts{"12: 34"});
    EXPECT_EQ(texts.count("a.png: b.png"), 0u);
    EXPECT_EQ(texts.count("c.png"), 0u);
    EXPECT_EQ(texts.at("d.png"), Texts{"ABC"});
    EXPECT_EQ(texts.at("e.png"), Texts{"9780"});
    EXPECT_EQ(texts.count("f.png"), 0u);
}

}  // namespace
