// The Elan protocol forms and the pad's side of them: every default map inverts, the text forms read back
// what they write, and a pad and the driver that share the values agree on every position and case key.
#include <gtest/gtest.h>

#include <set>

#include "elan_ic_converter.h"
#include "paddriver/elan_protocol.h"
#include "padsim/report_encoder.h"

namespace paddriver {

TEST(ElanProtocol, DefaultMapsAreDistinctInvertibleAndReadBackFromTheirText) {
    const ElanProtocol p = ElanProtocol::defaults();
    std::string all;
    for (std::size_t i = 0; i < p.nibbleMaps.size(); ++i) {
        ASSERT_TRUE(elanNibbleMapIsInvertible(p.nibbleMaps[i])) << i;
        for (std::size_t j = 0; j < i; ++j)
            ASSERT_NE(p.nibbleMaps[i], p.nibbleMaps[j]) << i << " " << j;
        all += (i ? ";" : "") + formatElanNibbleMap(p.nibbleMaps[i]);
    }
    ElanNibbleMaps parsed{};
    std::string why;
    ASSERT_TRUE(parseElanNibbleMaps(all, parsed, &why)) << why;
    EXPECT_EQ(parsed, p.nibbleMaps);
}

TEST(ElanProtocol, MapTextThatIsNotInTheFormIsRefused) {
    ElanNibbleMap map{};
    std::string why;
    const char* bad[] = {
        "0 1 2 3 4 5 6",      // seven terms
        "0 1 2 3 4 5 6 7 8",  // nine
        "0 1 2 3 4 5 6 12",   // nibble 12 does not exist
        "0 1 2 3 4 5 6 6",    // a source used twice
        "0 1 2 3 4 5 6 7^1",  // mixes in a nibble that another output uses: not invertible
        "0 1 2 3 4 5 6 7x",  "0 1 2 3 4 5 6 r7",
    };
    for (const char* text : bad)
        EXPECT_FALSE(parseElanNibbleMap(text, map, &why)) << text;
    EXPECT_TRUE(parseElanNibbleMap("0r^8 1 2 3 4 5 6 7r^11", map, &why)) << why;
    EXPECT_EQ(map[0], (ElanNibbleTerm{0, true, 8}));

    ElanNibbleMaps maps{};
    EXPECT_FALSE(parseElanNibbleMaps("0 1 2 3 4 5 6 7", maps, &why));  // one map, not 64

    ElanProtocol p = ElanProtocol::defaults();
    EXPECT_FALSE(parseElanChecksum("1 2 3", p, &why));
    EXPECT_FALSE(parseElanSeedFold("1 2 3 4 5 256", p, &why));
    EXPECT_TRUE(parseElanSeedFold("1 2 3 4 5 0x10", p, &why)) << why;
    EXPECT_EQ(p.seedFold[5], 0x10);
}

TEST(ElanProtocol, MapsApplyNibbleByNibble) {
    ElanNibbleMap map{};
    ASSERT_TRUE(parseElanNibbleMap("0 1r 2^8 3 4 5 6 7", map, nullptr));
    // Bytes 2..7 of a report: nibble 0 = 0x1, nibble 1 = 0x8, nibble 2 = 0x3, nibble 8 = 0x5.
    const std::uint8_t bytes[6] = {0x81, 0x03, 0x00, 0x00, 0x05, 0x00};
    std::uint16_t x, y;
    elanApplyNibbleMap(map, bytes, x, y);
    // 0x8 rotated left is 0x1; 0x3 ^ 0x5 = 0x6.
    EXPECT_EQ(x, 0x0611);
    EXPECT_EQ(y, 0x0000);
}

TEST(ElanProtocol, PadAndDriverAgreeOverStrokesForEverySeedFamily) {
    const ElanProtocol p = ElanProtocol::defaults();
    for (std::uint8_t seed : {0x00, 0x01, 0x02, 0x03, 0x7E, 0xFF}) {
        padsim::ElanReportEncoder pad(p);
        ElanIC_Converter driver(p);
        pad.startConnection(seed);
        driver.resetWithSeed(seed);
        std::set<int> keysSeen;
        // Strokes at different places, so the case key moves from stroke to stroke.
        for (int stroke = 0; stroke < 12; ++stroke) {
            for (int i = 0; i <= 5; ++i) {
                padsim::PenSample s{
                    0, i < 5, (stroke * 97 + i * 13) % 1024, (stroke * 61 + i * 7 + 300) % 1024, 0, 0};
                std::array<std::uint8_t, padsim::kElanReportSize> report;
                pad.encode(s, report);
                std::uint16_t x, y;
                driver.GetRawX(x, y, report.data());
                ASSERT_EQ(x, s.x) << "seed " << int(seed) << " stroke " << stroke;
                ASSERT_EQ(y, s.y);
            }
            keysSeen.insert(driver.caseKey() & 0x0F);
        }
        EXPECT_GT(keysSeen.size(), 3u) << "the map should change between strokes";
    }
}

TEST(ElanProtocol, ChecksumAndFoldFollowTheirForms) {
    ElanProtocol p{};
    p.checksumByteWeights = {1, 0, 0, 0, 0, 0, 0, 0};
    p.checksumNibbleWeights = {};
    p.checksumNibbleWeights[15] = 2;  // highest nibble of the pen-up y
    p.checksumOffset = 3;
    EXPECT_EQ(elanChecksum(p, 0x1234, 0, 0, 0x9000), (0x34 + 2 * 9 + 3) & 0xFF);
    p.seedFold = {16, 1, 0, 1, 0, 0x80};
    EXPECT_EQ(elanFirstCaseKey(p, 0xA7), 0x7A);  // nibbles swapped
    EXPECT_EQ(elanNextCaseKey(p, 0x0F, 0xA7), 0x0F ^ (0x07 + 0x80));
}

}  // namespace paddriver
