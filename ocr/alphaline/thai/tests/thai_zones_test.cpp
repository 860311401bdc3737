// The zones of a Thai line through the engine's geometry with the build's profile: class fits over all
// 1,109 classes, anchors and measured masks, and the re-ranking of candidates by a measured mask.
#include <gtest/gtest.h>

#include <vector>

#include "alphaline/line_geometry.h"
#include "alphaline_thai/thai_build.h"
#include "alphaline_thai/thai_classifier.h"
#include "alphaline_thai/thai_zones.h"
#include "thai_record_line.h"

namespace alphaline::thai {
namespace {

// Tests the zone rules in three steps: the class-fit test alone, the re-ranking of one glyph whose
// mask is scripted, and the geometry pass over a whole line, which fills in the masks itself.
// Classes are written as Thai or Latin codes and turned into class numbers here, so that a cluster
// of two codes, such as U+0E01 U+0E48, becomes a single candidate. In the line tests zoneFlags
// carries the mask, and zoneState shows how the glyph came out of the pass.
std::uint16_t zoneClassOf(std::u16string codes) {
    const std::vector<std::uint16_t> units(codes.begin(), codes.end());
    return static_cast<std::uint16_t>(
        ThaiCodesToClass(units.data(), static_cast<std::uint16_t>(units.size())));
}

// The engine's class-fit test over the profile's tables is the build's own test, for every class.
TEST(ThaiZonesTest, TheEngineFitTestAgreesWithTheBuildsOverEveryClass) {
    // The 21 masks run from no flag through single flags to pairs; each is tried on every class,
    // and the first disagreement ends the test.
    const std::uint16_t masks[] = {0,        2,     4,     8,    4 | 8,        2 | 4,         0x40,
                                   2 | 0x40, 0x400, 0x800, 0x10, 0x20,         0x90,          0xA0,
                                   0x110,    0x210, 0x220, 0x30, 0x400 | 0x40, 0x800 | 0x400, 4 | 0x800};
    const Profile& p = ThaiProfile();
    for (int k = 0; k < kClassCount; ++k)
        for (std::uint16_t m : masks)
            ASSERT_EQ(ClassFitsZoneFlags(p, static_cast<std::uint16_t>(k), m), ClassFitsShapeMask(k, m))
                << "class " << k << " mask " << m;
}

using ThaiReRankTest = ThaiContextLine;

TEST_F(ThaiReRankTest, TheFirstFittingCandidatePromotedWhenCloseEnough) {
    // The factors count tenths of the best distance: at 1500, factor 11 reaches to 1650, which
    // admits 1600 and refuses 1700, while factor 20 reaches to 3000 and admits 2900. The first two
    // cases lie within 1650 and are refused for their class or box shape instead; the backslash
    // passes once the same 30-row box is 20 wide rather than 10.
    struct Case {
        const char* what;
        std::u16string first, second;
        std::uint16_t d0, d1, mask;
        int width, height;
        std::u16string best;
        std::uint8_t level;
    } const cases[] = {
        {"a capital never replaces a small Latin letter", u"x", u"X", 1500, 1550, 4, 20, 20, u"x", 1},
        {"a backslash never replaces a tall l", u"l", u"\\", 1500, 1560, 4 | 8, 10, 30, u"l", 1},
        {"it may replace a wide one", u"l", u"\\", 1500, 1560, 4 | 8, 20, 30, u"\\", 128},
        {"a Thai letter that reaches the upper zone", u"\u0E1A", u"\u0E1B", 1500, 1600, 4, 20, 20, u"\u0E1B",
         128},
        {"too far away for factor 11", u"\u0E1A", u"\u0E1B", 1500, 1700, 4, 20, 20, u"\u0E1A", 1},
        {"look-alikes take factor 20", u"\u0E32", u"\u0E45", 1500, 2900, 8, 20, 20, u"\u0E45", 128},
        {"a cluster that fits", u"\u0E01", u"\u0E01\u0E48", 1500, 1600, 4, 20, 20, u"\u0E01\u0E48", 128},
    };
    for (const Case& c : cases) {
        // Each case starts its line again, so its glyph is judged without the glyphs of earlier
        // cases.
        restart();
        ComponentRecord* r = append(
            Box{0, static_cast<std::int16_t>(c.height - 1), static_cast<std::int16_t>(c.width - 1), 0});
        r->candidateCount = 2;
        r->candidates[0] = zoneClassOf(c.first);
        r->candidates[1] = zoneClassOf(c.second);
        r->distances[0] = c.d0;
        r->distances[1] = c.d1;
        r->zoneFlags = c.mask;
        // The glyph enters at 128. A promotion leaves that value, and a glyph that keeps its first
        // candidate comes out at 1.
        r->zoneState = 128;
        ReRankByShapeMask(&context_, r);
        EXPECT_EQ(r->candidates[0], zoneClassOf(c.best)) << c.what;
        EXPECT_EQ(r->zoneState, c.level) << c.what;
    }
}

TEST_F(ThaiReRankTest, ConfidentAnchorsTakeTheirFlagsOthersAreMeasured) {
    // Five well-read consonants and a well-read 'o' and cluster, all of rows 10..29 but the cluster's
    // tone mark, which reaches row 37.
    auto add = [&](int i, std::u16string codes, int top) {
        // Boxes are 15 columns wide and start 20 apart, so neighbours never touch, and all of them
        // stand on row 10.
        ComponentRecord* r = append(Box{static_cast<std::int16_t>(20 * i), static_cast<std::int16_t>(top),
                                        static_cast<std::int16_t>(20 * i + 14), 10});
        r->candidateCount = 2;
        r->candidates[0] = zoneClassOf(codes);
        r->candidates[1] = ThaiCodeToClass(u'z');
        // The runner-up lies at twice the best distance for every glyph, so the different states
        // expected below come from the class and not from how well it was read.
        r->distances[0] = 1000;
        r->distances[1] = 2000;
        return r;
    };
    std::vector<ComponentRecord*> consonants;
    for (int i = 0; i < 5; ++i)
        consonants.push_back(add(i, u"\u0E01", 29));
    ComponentRecord* o = add(5, u"o", 29);
    ComponentRecord* cluster = add(6, u"\u0E01\u0E48", 37);
    ASSERT_EQ(EstimateLineGeometry(&context_, group_, 0, 1, 0), 1);
    // Six of the seven glyphs are 20 rows high, which gives 20 + 1; the cluster's 28 rows do not
    // move the peak.
    EXPECT_EQ(context_.characterHeight, 21) << "the Thai size: the peak height plus one";
    for (const ComponentRecord* c : consonants) {
        EXPECT_EQ(c->zoneState, 255);
        EXPECT_EQ(c->zoneFlags, ThaiClassShapeFlags(c->candidates[0]));
    }
    EXPECT_EQ(o->zoneState, 128) << "o does not place the zone lines";
    // A measured mask need not equal the class's own flags, so only its fit is checked.
    EXPECT_TRUE(ClassFitsShapeMask(o->candidates[0], o->zoneFlags));
    EXPECT_EQ(cluster->zoneState, 128) << "clusters are no anchors";
    EXPECT_NE(cluster->zoneFlags, 0);
}

}  // namespace
}  // namespace alphaline::thai
