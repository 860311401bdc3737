// Letter classification by form and dots, the ligature model's second look and ligature expansion, over a
// scripted matcher.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "alphaline_arabic/arabic_classes.h"
#include "alphaline_arabic/letter_classifier.h"
#include "arabic_fixture.h"

namespace alphaline::arabic::testing {
namespace {

// Answers the first listed class at a fixed distance per model, and keeps the lists it was given.
class ScriptedMatcher : public ArabicMatcher {
  public:
    // A result of zero or less goes back as it is and leaves the block untouched, which plays a
    // matcher that fails. With a positive result the list must hold at least one class, as the
    // first is read without a look at the count.
    int match(int model, const std::uint8_t*, int, int, const std::uint16_t* classes, int count,
              CandidateBlock* block) override {
        // Stored before the result is looked at, so a test can inspect the list of a failing call
        // too. Each call replaces the list of the one before.
        lists[model].assign(classes, classes + count);
        if (result[model] <= 0) return result[model];
        block->count = 1;
        block->classes[0] = classes[0];
        block->distances[0] = distance[model];
        return 1;
    }
    std::vector<std::uint16_t> lists[2];
    int result[2] = {1, 1};
    std::uint16_t distance[2] = {500, 500};
};

class LetterClassifierTest : public ArabicLineTest {
  protected:
    ComponentRecord* glyph(int left, int top, int right, int bottom, std::uint8_t form, int marks) {
        ComponentRecord* r = place(left, top, right, bottom);
        Ar(r).joinForm = form;
        Ar(r).markCount = marks;
        // One byte per pixel, from malloc because the pool releases it with the record. The pixels
        // stay zero: the scripted matcher never reads them.
        r->bitmap = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(Width(r) * Height(r))));
        std::memset(r->bitmap, 0, static_cast<std::size_t>(Width(r) * Height(r)));
        return r;
    }
    ScriptedMatcher matcher_;
};

// Without marks the subset bit follows the form, 1, 2, 4 or 8; with marks it is 16 times that,
// whether there is one mark or three. The last two glyphs are 9 rows high against a typical 20 and
// go to subsets of their own, 4096 and 16384.
TEST_F(LetterClassifierTest, EachFormAndDotPatternIsMatchedAgainstItsOwnSubset) {
    emptyLine(200, 40);
    struct Case {
        std::uint8_t form;
        int marks, width, height;
        std::uint32_t subset;
        std::size_t classes;
        std::uint16_t first;
    } cases[] = {
        {kIsolated, 0, 10, 20, 1, 116, 0},   {kInitial, 0, 10, 20, 2, 18, 131},
        {kMedial, 0, 10, 20, 4, 22, 132},    {kFinal, 0, 10, 20, 8, 25, 110},
        {kIsolated, 2, 10, 20, 16, 37, 8},   {kInitial, 1, 10, 20, 32, 14, 107},
        {kMedial, 3, 10, 20, 64, 14, 108},   {kFinal, 1, 10, 20, 128, 26, 98},
        {kIsolated, 0, 12, 9, 4096, 16, 62}, {kIsolated, 1, 8, 9, 16384, 13, 62},
    };
    for (const Case& c : cases) {
        // Box corners are inclusive, so a glyph 10 wide and 20 high runs from column 0 to 9 and
        // from row 19 down to 0.
        ComponentRecord* r = glyph(0, c.height - 1, c.width - 1, 0, c.form, c.marks);
        EXPECT_EQ(CandidateSubsetOf(r, 20, 20), c.subset);
        // The charset byte 7 sets the bits 1, 2 and 4 together, so no class is filtered out and
        // the list has the subset's full size.
        ASSERT_EQ(ClassifyComponent(&matcher_, r, 20, 20, 7), 1);
        EXPECT_EQ(matcher_.lists[kLetterModel].size(), c.classes) << c.subset;
        // The matcher answers with the head of its list, so the first candidate shows where the
        // subset starts.
        EXPECT_EQ(r->candidates[0], c.first) << c.subset;
        EXPECT_EQ(r->distances[0], 500);
        RemoveComponent(&pool_, r);
    }
}

TEST_F(LetterClassifierTest, TheCharsetByteFiltersTheSubsetsAndAnEmptyOneGivesASpace) {
    emptyLine(200, 40);
    ComponentRecord* initial = glyph(0, 19, 9, 0, kInitial, 0);
    // The byte 2 lets only digits through, and the initial forms hold none. Nothing is left to
    // match, so the call returns a negative value and the record turns into a space with code 32.
    EXPECT_LT(ClassifyComponent(&matcher_, initial, 20, 20, 2), 0);
    EXPECT_TRUE(initial->space);
    EXPECT_EQ(initial->candidates[0], 32);
    ComponentRecord* isolated = glyph(20, 19, 29, 0, kIsolated, 0);
    ASSERT_EQ(ClassifyComponent(&matcher_, isolated, 20, 20, 2), 1);
    // The ten digit classes, which the isolated subset does contain.
    const std::vector<std::uint16_t> digits = {52, 53, 54, 55, 56, 57, 58, 59, 60, 61};
    EXPECT_EQ(matcher_.lists[kLetterModel], digits);
    // An error of the matcher reaches the caller unchanged, but the record is still made a space,
    // so later steps find a defined candidate in it.
    matcher_.result[kLetterModel] = kNotNormalised;
    ComponentRecord* broken = glyph(40, 19, 49, 0, kFinal, 0);
    EXPECT_EQ(ClassifyComponent(&matcher_, broken, 20, 20, 7), kNotNormalised);
    EXPECT_TRUE(broken->space);
}

// The cases bracket three conditions. A letter distance of 1900 is good enough to stand even
// against 100. The gain must exceed 700: 2000 to 1299 is taken, 2000 to 1300 is not. And 2200 is
// refused although it gains 800, so the ligature's own distance has a limit as well.
TEST_F(LetterClassifierTest, TheLigatureModelReplacesOnlyAClearlyBetterReading) {
    emptyLine(200, 40);
    struct Case {
        std::uint16_t letterDistance, ligatureDistance;
        bool taken;
    } cases[] = {{3000, 2200, false}, {3000, 1750, true},  {3000, 1999, true},
                 {2000, 1299, true},  {2000, 1300, false}, {1900, 100, false}};
    for (const Case& c : cases) {
        ComponentRecord* r = glyph(0, 19, 9, 0, kIsolated, 1);
        r->candidateCount = 1;
        r->candidates[0] = 111;
        r->distances[0] = c.letterDistance;
        matcher_.distance[kLigatureModel] = c.ligatureDistance;
        ASSERT_TRUE(ReclassifyWithLigatureModel(&matcher_, line_));
        // The ligature model's classes are Unicode forms such as 0xFC08, not class numbers, so a
        // candidate may hold either kind from here on until the ligatures are expanded.
        EXPECT_EQ(r->candidates[0], c.taken ? 0xFC08 : 111) << c.ligatureDistance;
        // A fresh record starts with recheck at 1. The pass clears it where the letter reading
        // stands and leaves it set where a ligature took over.
        EXPECT_EQ(Ar(r).recheck, c.taken ? 1 : 0);
        RemoveComponent(&pool_, r);
    }
    ComponentRecord* medial = glyph(0, 19, 9, 0, kMedial, 0);
    medial->candidateCount = 1;
    medial->distances[0] = 4000;
    // Emptied because the cases above filled it: it must stay empty to show that a medial glyph is
    // never offered to this model, however poor its distance of 4000.
    matcher_.lists[kLigatureModel].clear();
    ASSERT_TRUE(ReclassifyWithLigatureModel(&matcher_, line_));
    EXPECT_TRUE(matcher_.lists[kLigatureModel].empty());
    EXPECT_EQ(Ar(medial).recheck, 0);
    RemoveComponent(&pool_, medial);
    ComponentRecord* r = glyph(0, 19, 9, 0, kInitial, 0);
    r->distances[0] = 4000;
    // Running out of memory ends the whole pass with false.
    matcher_.result[kLigatureModel] = kMatchOutOfMemory;
    EXPECT_FALSE(ReclassifyWithLigatureModel(&matcher_, line_));
}

// Members run from left to right and Arabic reads the other way, so each ligature is replaced by
// its last letter first. The three ligatures become 2, 3 and 2 records, and with the plain alef 4
// records grow to 8.
TEST_F(LetterClassifierTest, LigaturesBecomeTheirLettersRightToLeft) {
    emptyLine(200, 40);
    ComponentRecord* bm = glyph(0, 19, 9, 0, kIsolated, 1);
    bm->candidateCount = 3;
    bm->candidates[0] = 0xFC08;
    bm->distances[0] = 900;
    ComponentRecord* lmh = glyph(20, 19, 29, 0, kInitial, 0);
    lmh->candidateCount = 1;
    lmh->candidates[0] = 0xFD88;
    ComponentRecord* la = glyph(40, 19, 49, 0, kFinal, 0);
    la->candidateCount = 1;
    // This ligature comes as a class number, 96 + 123 for 0xFEFB, where the two above are Unicode
    // forms; expansion has to know both.
    la->candidates[0] = 219;
    ComponentRecord* plain = glyph(60, 19, 69, 0, kFinal, 0);
    plain->candidateCount = 1;
    plain->candidates[0] = 110;
    ASSERT_TRUE(ExpandLigatures(&pool_, line_));
    std::vector<std::uint16_t> forms;
    for (ComponentRecord* r : members()) {
        // The first ligature came in with three candidates; its letters keep one each, as the
        // other readings do not belong to the single letters.
        EXPECT_EQ(r->candidateCount, 1);
        forms.push_back(ArabicClassForm(r->candidates[0]));
    }
    // Meem and beh; hah, meem and lam; alef and lam; the plain alef.
    const std::vector<std::uint16_t> expected = {0xFEE2, 0xFE91, 0xFEA4, 0xFEE4,
                                                 0xFEDF, 0xFE8E, 0xFEDF, 0xFE8E};
    EXPECT_EQ(forms, expected);
    // The ligature's distance is handed on to its letter, so later steps can still judge how good
    // the reading was.
    EXPECT_EQ(members()[0]->distances[0], 900);
    EXPECT_EQ(members()[0]->xMin, 0);
}

TEST_F(LetterClassifierTest, ExpansionFailsWhenThePoolRunsOut) {
    emptyLine(200, 40);
    ComponentRecord* r = glyph(0, 19, 9, 0, kIsolated, 1);
    r->candidateCount = 1;
    r->candidates[0] = 0xFC08;
    // Takes the remaining records. Two letters need one record more than the ligature has, so
    // expansion must return false.
    while (RequestCharacter(&pool_, line_, r, nullptr, Box{100, 1, 100, 0})) {
    }
    EXPECT_FALSE(ExpandLigatures(&pool_, line_));
}

TEST_F(LetterClassifierTest, TypicalGlyphSizeFromTheBodies) {
    emptyLine(200, 40);
    for (int i = 0; i < 4; ++i)
        place(20 * i, 19, 20 * i + 11, 0);  // 12 x 20
    // Columns 80 to 90 are 11 wide, against 12 for the bodies. The result fits a truncated mean
    // over all five: (4 * 12 + 11) / 5 = 11.8, cut to 11. The marker is as high as the bodies, so
    // the height of 20 does not show whether it counts there.
    ComponentRecord* gap = place(80, 19, 90, 0, 0);
    gap->space = 1;
    std::uint16_t w = 0, h = 0;
    EstimateGlyphSize(line_, &w, &h);
    EXPECT_EQ(h, 20);
    EXPECT_EQ(w, 11);  // the gap marker's 11 columns count in the width
}

}  // namespace
}  // namespace alphaline::arabic::testing
