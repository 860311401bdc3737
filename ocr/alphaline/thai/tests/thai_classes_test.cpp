// The Thai class model: the cluster rows, code and class look-ups, shape flags, types, masks and the
// look-alike groups, checked by counts and spot values.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "alphaline/wide_word_list.h"
#include "alphaline_thai/thai_build.h"
#include "alphaline_thai/thai_classes.h"

namespace alphaline::thai {
namespace {

// The result stays signed so that -1, for a list of codes without a class, can be told from a
// class number.
std::int16_t classOfCodeList(std::vector<std::uint16_t> codes) {
    return ThaiCodesToClass(codes.data(), static_cast<std::uint16_t>(codes.size()));
}

// Two-code clusters take the classes from kFirstCluster up to kFirstThreeCodeCluster, and
// three-code clusters the rest of the model. A consonant with marks that form no row gives -1, not
// the class of the bare consonant.
TEST(ThaiClassesTest, CodesToClass) {
    const std::int16_t pair = classOfCodeList({0x0E01, 0x0E48});
    EXPECT_GE(pair, kFirstCluster);
    EXPECT_LT(pair, kFirstThreeCodeCluster);
    EXPECT_GE(classOfCodeList({0x0E01, 0x0E31, 0x0E48}), kFirstThreeCodeCluster);
    EXPECT_EQ(classOfCodeList({0x0E01, 0x0E4E}), -1);
    EXPECT_EQ(classOfCodeList({0x0E01, 0x0E31, 0x0E4E}), -1);
    EXPECT_EQ(classOfCodeList({0x0E01}), 98);
    // A single code takes the answer of the single-code look-up, where 0 is also the class of 'a'.
    // A lone mark can therefore not be told from 'a' by its class, unlike an unknown cluster,
    // which gives -1.
    EXPECT_EQ(classOfCodeList({0x0E48}), 0) << "a mark has no class of its own";
    EXPECT_EQ(classOfCodeList({}), -1);
    EXPECT_EQ(classOfCodeList({0x0E01, 0x0E31, 0x0E48, 0x0E48}), -1) << "no cluster has four codes";
    // The first row of each part and the last.
    EXPECT_EQ(classOfCodeList({0x0E01, 0x0E31}), 169);
    EXPECT_EQ(classOfCodeList({0x0E2E, 0x0E4C}), 616);
    EXPECT_EQ(classOfCodeList({0x0E01, 0x0E31, 0x0E48}), 617);
    EXPECT_EQ(classOfCodeList({0x0E2E, 0x0E39, 0x0E49}), 1108);
}

// Each cluster class is expanded to its codes and looked up again, which must lead back to the
// same number. Each row must also compare as less than the one after it, so a row added out of
// order fails here.
TEST(ThaiClassesTest, ClusterRowsAreSortedAndRoundTrip) {
    for (int k = kFirstCluster; k < kClassCount; ++k) {
        std::uint16_t n = 0;
        const std::uint16_t* codes = ExpandThaiClass(k, &n);
        ASSERT_NE(codes, nullptr);
        ASSERT_EQ(n, k < kFirstThreeCodeCluster ? 2 : 3) << k;
        EXPECT_GE(codes[0], 0x0E01);
        EXPECT_LE(codes[0], 0x0E2E);
        EXPECT_EQ(ThaiCodesToClass(codes, n), k);
        // The first row of each part has no neighbour of its own length. Class 616 has two codes,
        // so comparing it with class 617 over three would read past its end.
        if (k != kFirstCluster && k != kFirstThreeCodeCluster) {
            std::uint16_t m = 0;
            const std::uint16_t* before = ExpandThaiClass(k - 1, &m);
            EXPECT_EQ(CompareWideWordFolded(before, codes, n), -1) << "rows out of order at class " << k;
        }
    }
    // The 7 is a marker that no row length can equal, so it shows whether the call wrote to `n`.
    std::uint16_t n = 7;
    EXPECT_EQ(ExpandThaiClass(kClassCount, &n), nullptr);
    EXPECT_EQ(ExpandThaiClass(-1, &n), nullptr);
    EXPECT_EQ(n, 7) << "the length is not written for a class outside the model";
    EXPECT_EQ(*ExpandThaiClass(98, &n), 0x0E01);
    EXPECT_EQ(n, 1);
}

TEST(ThaiClassesTest, SingleCodes) {
    struct Case {
        std::uint16_t code;
        std::uint16_t classNumber;
    };
    // Two results stand for codes without a class of their own: 0 for the Thai marks and 255 for
    // the space and the control code. As a class number 255 falls among the two-code clusters, so
    // it has to be tested for before it is used as an index.
    const Case cases[] = {{'a', 0},      {'Z', 51},     {'0', 52},     {'`', 62},     {'|', 93},
                          {'/', 91},     {0x300A, 94},  {0x300D, 97},  {0x0E30, 145}, {0x0E32, 146},
                          {0x0E33, 147}, {0x0E3F, 148}, {0x0E46, 155}, {0x0E4F, 156}, {0x0E50, 157},
                          {0x0E5B, 168}, {0x0E31, 0},   {0x0E48, 0},   {' ', 255},    {127, 255}};
    for (const Case& c : cases) {
        EXPECT_EQ(ThaiCodeToClass(c.code), c.classNumber) << std::hex << c.code;
        // Neither result leads back to the code it came from. The test for 0 also leaves out 'a',
        // whose class really is 0.
        if (c.classNumber != 255 && c.classNumber != 0) {
            EXPECT_EQ(kClassToCode[c.classNumber], c.code);
        }
    }
}

// Every single class must have some flag set, while a class number past the model gives 0. The
// flags of a cluster join those of its parts: in the third case the marks above bring 4 and the
// descender 8, which makes 12.
TEST(ThaiClassesTest, ShapeFlags) {
    for (int k = 0; k < kSingleClassCount; ++k)
        EXPECT_NE(kShapeFlagTable[k], 0) << "class " << k << " has no shape";
    struct Case {
        std::vector<std::uint16_t> codes;
        std::uint16_t flags;
    };
    const Case cases[] = {
        {{0x0E1B, 0x0E38}, 12},          // a tall consonant with a mark below
        {{0x0E01, 0x0E48}, 2 | 4},       // a middle-zone consonant with a tone mark
        {{0x0E0E, 0x0E34, 0x0E49}, 12},  // a descender consonant with two marks above
        {{'p'}, 11},
        {{'-'}, 562},
        {{','}, 368},
        {{0x0E40}, 66},
        {{0x0E33}, 4},
        {{0x300D}, 296},
        {{0x0E5B}, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ThaiClassShapeFlags(classOfCodeList(c.codes)), c.flags) << std::hex << c.codes[0];
    EXPECT_EQ(ThaiClassShapeFlags(kClassCount), 0);
}

TEST(ThaiClassesTest, TypesMasksAndSets) {
    struct Case {
        int classNumber;
        std::uint8_t type;
        std::uint16_t mask;
    };
    // The cases stand on both sides of the borders between class ranges, such as 25 and 26, 61 and
    // 62 or 97 and 98. Type and mask are separate: the Thai digits 157 to 166 share type 8 with
    // the digits 52 to 61, but have mask 1 like the letters, where those have 2.
    const Case cases[] = {{0, 3, 1},   {25, 3, 1},  {26, 5, 1},  {52, 8, 2},  {61, 8, 2},
                          {62, 16, 4}, {97, 16, 4}, {98, 1, 1},  {156, 1, 1}, {157, 8, 1},
                          {166, 8, 1}, {167, 1, 1}, {168, 1, 1}, {169, 1, 1}, {1108, 1, 1}};
    std::vector<std::uint16_t> masks(kClassCount);
    BuildThaiClassMaskTable(masks.data());
    for (const Case& c : cases) {
        EXPECT_EQ(ThaiClassType(c.classNumber), c.type) << c.classNumber;
        EXPECT_EQ(masks[c.classNumber], c.mask) << c.classNumber;
    }
    // The totals run over the whole model, so a class that wrongly joins or leaves either set is
    // noticed even if no spot check names it.
    int lookAlikes = 0, fragments = 0;
    for (int k = 0; k < kClassCount; ++k) {
        lookAlikes += IsDigitLookAlikeClass(k);
        fragments += IsCutFragmentClass(k);
    }
    EXPECT_EQ(lookAlikes, 7);
    EXPECT_EQ(fragments, 16);
    EXPECT_TRUE(IsDigitLookAlikeClass(157));  // U+0E50
    EXPECT_TRUE(IsCutFragmentClass(11));      // l
    // Class 1000 is a three-code cluster; the look-up has to answer for numbers beyond the single
    // classes too.
    EXPECT_FALSE(IsCutFragmentClass(1000));
    EXPECT_EQ(FoldLatinCapital('Q'), 'q');
    EXPECT_EQ(FoldLatinCapital(0x0E01), 0x0E01);
}

// Confusion holds in both directions, but a class is not confusable with itself, nor a cluster
// with its bare consonant. Class 0 takes part as the real letter 'a', not as a mark for "none".
TEST(ThaiClassesTest, ConfusionGroups) {
    ASSERT_EQ(InitClassTables(), 1);
    const std::uint16_t kho = ThaiCodeToClass(0x0E02), khoKhuat = ThaiCodeToClass(0x0E03);
    EXPECT_EQ(AreConfusableClasses(kho, khoKhuat), 1);
    EXPECT_EQ(AreConfusableClasses(khoKhuat, kho), 1);
    EXPECT_EQ(AreConfusableClasses(0, 0), 0);
    EXPECT_EQ(AreConfusableClasses(0, ThaiCodeToClass(0x0E25)), 1);
    EXPECT_EQ(AreConfusableClasses(98, classOfCodeList({0x0E01, 0x0E48})), 0);
    EXPECT_EQ(AreConfusableClasses(classOfCodeList({0x0E01, 0x0E48}), 98), 0);
    const BuildState& s = State();
    // The lists of alternates need not mirror each other. The apostrophe is one of the five of l,
    // yet its own list holds just the comma and the slash.
    EXPECT_EQ(s.alternateCounts[11], 5);  // l: I 1 ' | U+0E40
    // The apostrophe is in two groups and keeps the later one: the comma and the slash.
    const std::uint16_t apostrophe = ThaiCodeToClass('\'');
    ASSERT_EQ(s.alternateCounts[apostrophe], 2);
    EXPECT_EQ(s.alternates[apostrophe][0], ThaiCodeToClass(','));
    EXPECT_EQ(s.alternates[apostrophe][1], ThaiCodeToClass('/'));
    EXPECT_EQ(s.alternateCounts[ThaiCodeToClass(0x0E32)], 3);
    EXPECT_EQ(s.alternateCounts[ThaiCodeToClass('q')], 0);
    EXPECT_EQ(s.classType[157], 8);
}

}  // namespace
}  // namespace alphaline::thai
