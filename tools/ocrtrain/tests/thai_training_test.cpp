// The Thai trainer: the class a glyph cluster's codes name, the two sets the build matches against, the
// tables the build generated, and the weights and whole glyphs of its full run.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "alpha_samples.h"
#include "alpha_source.h"
#include "script_builds.h"
#include "thai_training.h"

namespace ocrtrain {
namespace {

TEST(ThaiTrainingTest, ClustersAreLabelledByTheirCodes) {
    struct Case {
        const char* text;
        int low, high;  // the class lies in low..high; -1 for none
    } cases[] = {
        {"\xE0\xB8\x81", 98, 98},                             // U+0E01
        {"\xE0\xB8\x81\xE0\xB9\x88", 169, 616},               // U+0E01 U+0E48
        {"\xE0\xB8\x81\xE0\xB8\xB1\xE0\xB9\x88", 617, 1108},  // U+0E01 U+0E31 U+0E48
        {"\xE0\xB8\xB3", 147, 147},                           // sara am alone
        {"a", 0, 0},
        {"\xE3\x80\x8A", 94, 94},              // U+300A
        {"\xE0\xB9\x99", 156, 168},            // Thai digit nine
        {"\xE0\xB8\x81\xE0\xB8\xB3", -1, -1},  // a consonant with sara am: no one class
        {"\xE0\xB8\x81\xE0\xB9\x8E", -1, -1},  // U+0E4E is in no cluster
        {"\xE0\xB9\x88", -1, -1},              // a tone mark has no class of its own
        {" ", -1, -1},
        {"\xC3\xA9", -1, -1},
        {"\xE0\xB8\x81\xE0\xB8\xB1\xE0\xB9\x88\xE0\xB9\x88", -1, -1},  // four codes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::uint16_t k = ThaiClassOfText(c.text);
        if (c.low < 0) {
            EXPECT_EQ(k, 0xFFFF);
        } else {
            EXPECT_GE(k, c.low);
            EXPECT_LE(k, c.high);
        }
    }
}

TEST(ThaiTrainingTest, TheBuildsTablesPassWithTheirCounts) {
    const std::vector<ScriptSet> sets = ThaiSets();
    ASSERT_EQ(sets.size(), 2u);
    std::vector<ExpectedSet> expected;
    for (const ScriptSet& s : sets) {
        EXPECT_EQ(s.expected.classes, 1109);
        EXPECT_EQ(s.expected.shift, 6);
        expected.push_back(s.expected);
    }
    // Look-alike classes share a group: l and I.
    EXPECT_EQ(sets[0].groups[11], sets[0].groups[34]);
    EXPECT_NE(sets[0].groups[98], sets[0].groups[99]);
    const std::string english = OCRTRAIN_ALPHA_SOURCE;
    std::ifstream in(english.substr(0, english.rfind('/') + 1) + "alpha_thai_tables.cpp");
    std::stringstream text;
    text << in.rdbuf();
    std::vector<TableSetData> tables;
    std::string error;
    ASSERT_TRUE(ParseAlphaTablesSource(text.str(), expected, &tables, &error)) << error;
    for (std::size_t k = 0; k < 2; ++k) {
        EXPECT_TRUE(CheckTableSet(expected[k], tables[k]).empty()) << expected[k].name;
        for (std::uint8_t n : tables[k].counts) {
            EXPECT_GE(n, 1);
            EXPECT_LE(n, 10);
        }
    }
    ASSERT_NE(ScriptBuildNamed("thai"), nullptr);
}

// A family that weighs more keeps more of each class's glyphs (the Thai build's one loopless family among
// looped ones). A kept glyph's family shows in its features, which a run of that family alone draws the same.
TEST(ThaiTrainingTest, AFamilyThatWeighsMoreKeepsMoreOfEachClass) {
    AlphaConfig config;
    config.name = "weights";
    config.families = {"DejaVu Serif"};
    config.capHeights = {22};
    config.linesPerPage = 2;
    config.samplesPerClass = 100000;
    SampleAlphabet alphabet;
    alphabet.unicode = {'a', 'e', 'n', 'o', 's'};
    alphabet.words = {U"seen", U"nose", U"sane", U"one"};
    auto collect = [&](const AlphaConfig& c) {
        SamplePools pools;
        std::string error;
        EXPECT_TRUE(CollectAlphaSamples(c, alphabet, 2, &pools, &error)) << error;
        return pools.sets[0];
    };
    std::set<std::array<std::uint8_t, alphaline::kFeatureLength>> serif;
    for (const GlyphSample& g : collect(config))
        serif.insert(g.features);
    config.families = {"DejaVu Sans", "DejaVu Serif"};
    config.samplesPerClass = 20;
    auto keptFromSerif = [&] {
        int n = 0;
        for (const GlyphSample& g : collect(config))
            n += static_cast<int>(serif.count(g.features));
        return n;
    };
    const int plain = keptFromSerif();
    config.familyWeights = {{"DejaVu Serif", 4.0}};
    const int weighted = keptFromSerif();
    EXPECT_GT(plain, 20);             // of five classes' 20 glyphs each, about half
    EXPECT_GT(weighted, plain + 15);  // most
    config.familyWeights = {{"DejaVu Serif", 1.0}};
    EXPECT_EQ(keptFromSerif(), plain);  // a weight of 1 keeps what no weight keeps
}

// A glyph that the cutting leaves in pieces, none of them the glyph (Sawasdee's sara ae, two strokes apart),
// is taught whole when the configuration asks for it, and never without.
TEST(ThaiTrainingTest, AGlyphTheCuttingSplitsIsTaughtWhole) {
    AlphaConfig config;
    ASSERT_TRUE(ThaiConfigNamed("reduced", &config));
    EXPECT_FALSE(config.splitGlyphsWhole);
    config.families = {"Sawasdee"};
    config.capHeights = {24};
    config.linesPerPage = 2;
    config.samplesPerClass = 100000;
    config.wholeGlyphs = false;
    const std::uint16_t saraAe = ThaiClassOfText("\u0E41");
    auto keptOfSaraAe = [&] {
        ScriptSamples samples;
        std::string error;
        EXPECT_TRUE(CollectThaiSamples(config, 2, &samples, &error)) << error;
        int n = 0;
        for (const GlyphSample& g : samples.sets[0])
            n += g.classNumber == saraAe;
        return n;
    };
    const int plain = keptOfSaraAe();
    config.splitGlyphsWhole = true;
    EXPECT_GT(keptOfSaraAe(), plain + 10);
    ThaiConfigNamed("full", &config);
    EXPECT_TRUE(config.splitGlyphsWhole);
}

}  // namespace
}  // namespace ocrtrain
