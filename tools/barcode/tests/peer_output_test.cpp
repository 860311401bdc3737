// The peers' output in our form.
#include <gtest/gtest.h>

#include "peer_output.h"

namespace {

TEST(PeerOutput, ZXingLinesKeepTheLongestTextWithItsAddOnJoined) {
    const auto texts = barcodetool::ParseZXingLines(
        "a.png EAN-13 \"5901234123457\"\n"
        "a.png EAN-13 \"5901234123457 12345\"\n"
        "b.png None\n"
        "c.png Code128 \"two words\"\n"
        "d.png Code39 \"say \"hi\"\"\n");
    EXPECT_EQ(texts.at("a.png"), "590123412345712345");
    EXPECT_EQ(texts.count("b.png"), 0u);
    EXPECT_EQ(texts.at("c.png"), "two words");
    EXPECT_EQ(texts.at("d.png"), "say \"hi\"");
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
    EXPECT_EQ(texts.at("e.png"), "590123412345712345");
    EXPECT_EQ(texts.at("blank.png"), "");
    EXPECT_EQ(texts.at("c.png"), "A1234B");
}

}  // namespace
