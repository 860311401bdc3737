// Class selection, candidate insertion, rescoring and the confidence of distances.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "alphaline/class_tables.h"
#include "alphaline/classifier.h"
#include "alphaline/glyph_features.h"
#include "alphaline/line_recognizer.h"
#include "alphaline/pass_through_tables.h"

namespace alphaline {
namespace {

// Feeds the classifier's stages small hand-made inputs and checks exact results, from choosing
// classes by glyph size through matching, features and rescoring to confidence. The stages are
// called directly, so a failure points at one of them. Class numbers index the profile's
// classToCode table, which this helper uses to turn a class list into readable text. Distances
// rank candidates throughout: the smaller one is the better match and stands first.
std::string codesOf(const Profile& p, const std::uint16_t* list, int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += static_cast<char>(p.classToCode[list[i]]);
    return s;
}

TEST(SelectCandidateClasses, TallNarrowLettersThenJ) {
    const Profile& p = EnglishProfile();
    GlyphDescriptor d{3, 30, kTallNarrowGlyph, nullptr};
    std::uint16_t list[kMaxClasses + 1];
    int n = SelectCandidateClasses(p, d, list, 1);
    // Comparing the text checks the order of the list as well as its members.
    EXPECT_EQ(codesOf(p, list, n), "fijlrtIJ");
    // A small glyph under a mask without symbols selects nothing.
    d.sizeFlags = kSmallGlyph;
    EXPECT_EQ(SelectCandidateClasses(p, d, list, 3), 0);
}

TEST(InsertCandidate, KeepsTheTenBestInOrderOfArrival) {
    ClassCandidate list[10];
    std::uint8_t count = 0;
    // Distances run from 100 to 200 in steps of 10, so the eleventh insertion (class 10 at 200)
    // finds ten better entries and is dropped.
    for (std::uint16_t k = 0; k < 11; ++k)
        InsertCandidate(&count, list, k, 100u + 10u * k, 10);
    ASSERT_EQ(count, 10);
    EXPECT_EQ(list[9].classNumber, 9);
    InsertCandidate(&count, list, 50, 120, 10);  // equal to class 2: goes behind it
    EXPECT_EQ(list[2].classNumber, 2);
    EXPECT_EQ(list[3].classNumber, 50);
    // The newcomer in slot 3 moves classes 3 to 8 down one place, which pushes class 9 (190) out
    // and leaves class 8 (180) last.
    EXPECT_EQ(list[9].classNumber, 8);
}

// A set of more classes than the template has (the Arabic build's 241), with one or two prototypes a class:
// every listed class is measured against its own prototypes.
TEST(MatchPrototypes, ClassesPastTheTemplatesCountReadTheirOwnPrototypes) {
    constexpr int kClasses = 241;
    std::vector<std::uint8_t> counts(kClasses), prototypes;
    for (int c = 0; c < kClasses; ++c) {
        // Even classes have one prototype and odd ones two, so a class's offset is the sum of the
        // counts before it: class 100 starts at prototype 50 x 1 + 50 x 2 = 150, not 100.
        counts[c] = static_cast<std::uint8_t>(c % 2 + 1);
        // Each of a prototype's 64 bytes holds its class number, so a distance shows whose
        // prototype was read; 241 classes still fit in a byte.
        prototypes.insert(prototypes.end(), 64u * counts[c], static_cast<std::uint8_t>(c));
    }
    ClassifierTableSet set = PassThroughTableSet(7, prototypes.data(), kClasses);
    // The set keeps a bare pointer into the vector, so counts must outlive the match and not be
    // resized.
    set.prototypeCounts = counts.data();
    ClassCandidate list[kCandidateLimit];
    ClassifierContext context{kClasses, kFeatureLength, kProjectedLength, kCandidateLimit, 7, list, 0};
    std::vector<std::uint8_t> features(kFeatureLength, 230);
    const std::uint16_t classes[] = {0, 100, 200, 230, 240};
    ASSERT_EQ(MatchPrototypes(&context, features.data(), classes, 5, set), 5);
    // The distance of class c is 64 |230 - c|.
    const std::uint16_t order[] = {230, 240, 200, 100, 0};
    const std::uint32_t distances[] = {0, 640, 1920, 8320, 14720};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(list[i].classNumber, order[i]) << i;
        EXPECT_EQ(list[i].score, distances[i]) << i;
    }
}

TEST(Features, AspectByte) {
    // The grid stays the same, so only width and height move the byte: a square gives 128, 2:1
    // shapes lie 16 to either side, and the extreme shapes give 1 and 255.
    struct Case {
        int w, h, byte;
    } cases[] = {{10, 5, 112}, {5, 10, 144}, {7, 7, 128}, {100, 5, 1}, {5, 100, 255}};
    std::vector<std::uint8_t> grid(64 * 64, 0);
    for (const Case& c : cases) {
        std::uint8_t v[385];
        ExtractGlyphFeatures(grid.data(), c.w, c.h, v);
        EXPECT_EQ(v[384], c.byte) << c.w << "x" << c.h;
    }
    // A blank grid: every side depth 32 gives band sums of 255 and slopes of 128.
    std::uint8_t v[385];
    ExtractGlyphFeatures(grid.data(), 5, 5, v);
    EXPECT_EQ(v[0], 255);
    EXPECT_EQ(v[32], 128);
    EXPECT_EQ(v[64], 0);
}

TEST(NormalizeGlyph64, OneInkPixelFillsTheGrid) {
    // Ink is 0 in a glyph bitmap but 1 in the normalized grid, so the expected value is the
    // inverse of the input.
    std::uint8_t glyph = 0;
    std::vector<std::uint8_t> grid(64 * 64, 0);
    ASSERT_EQ(NormalizeGlyph64(1, 1, &glyph, grid.data()), 1);
    for (std::uint8_t v : grid)
        ASSERT_EQ(v, 1);
}

TEST(Rescoring, GBecomesCWhenTheSpurIsMissing) {
    // Right half: U = 400 ink pixels in rows 0-31, L = 450 in rows 32-63; 50 x 51 < 4000.
    std::vector<std::uint8_t> grid(64 * 64, 0);
    for (int i = 0; i < 400; ++i)
        grid[(i / 32) * 64 + 32 + i % 32] = 1;
    for (int i = 0; i < 450; ++i)
        grid[(32 + i / 32) * 64 + 32 + i % 32] = 1;
    std::vector<std::uint8_t> bitmap(20 * 20, 0xFF);
    GlyphDescriptor d{20, 20, 0, bitmap.data()};
    CandidateBlock b;
    b.count = 2;
    b.classes[0] = 32;  // G
    b.classes[1] = 28;  // C
    b.distances[0] = 290;
    b.distances[1] = 300;
    RescoreCandidates(grid.data(), d, &b, 0);
    EXPECT_EQ(b.classes[0], 28);
    // C takes the lead at one less than G's 290, replacing its own 300, while G keeps its distance
    // in second place.
    EXPECT_EQ(b.distances[0], 289);
    EXPECT_EQ(b.classes[1], 32);
    EXPECT_EQ(b.distances[1], 290);
}

TEST(Rescoring, CWithoutEIsLeftAlone) {
    std::vector<std::uint8_t> grid(64 * 64, 1);
    std::vector<std::uint8_t> bitmap(4, 0);
    GlyphDescriptor d{2, 2, 0, bitmap.data()};
    CandidateBlock b;
    b.count = 2;
    // Class 4 (e) is not among the candidates, so even a gap of 1 between the two distances must
    // not reorder them.
    b.classes[0] = 2;
    b.classes[1] = 14;
    b.distances[0] = 100;
    b.distances[1] = 101;
    RescoreCandidates(grid.data(), d, &b, 0);
    EXPECT_EQ(b.classes[0], 2);
}

TEST(Confidence, ScaledDistance) {
    // These two inputs straddle a jump: 4095 still gives 127, while the next distance gives 255.
    EXPECT_EQ(ConfidenceOf(4095), 127);
    EXPECT_EQ(ConfidenceOf(4096), 255);
    EXPECT_EQ(ConfidenceOf(0), 0);
}

TEST(ConfusionMargin, FirstCandidateOutsideTheGroup) {
    const Profile& p = EnglishProfile();
    LineRecognizerState state;
    // Fills the alternates that ConfusionMargin reads to tell which classes belong to the top
    // one's group, so it must run first.
    InitClassTables(p, &state);
    std::uint16_t classes[3] = {2, 28, 4};  // c, C, e
    std::uint16_t distances[3] = {200, 230, 260};
    // C is in c's group and is passed over, so the margin comes from e: 260 x 100 / 200 = 130.
    EXPECT_EQ(ConfusionMargin(classes, distances, 3, state.alternates, state.alternateCounts), 130);
    // With no candidate beyond the top one there is no rival to compare, and the result is 255.
    EXPECT_EQ(ConfusionMargin(classes, distances, 1, state.alternates, state.alternateCounts), 255);
    distances[0] = 0;  // a top distance of 0 counts as 1
    // 260 x 100 / 1 = 26000, so 255 is not an upper limit and the result needs more than a byte.
    EXPECT_EQ(ConfusionMargin(classes, distances, 3, state.alternates, state.alternateCounts), 26000);
}

}  // namespace
}  // namespace alphaline
