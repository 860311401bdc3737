// The Vietnamese class model: codes and classes both ways, case pairs, the O and U vowel kinds, class types
// and masks, shape flags and the look-alike alternatives the class tables are built with.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "alphaline_vietnamese/viet_build.h"
#include "alphaline_vietnamese/viet_classes.h"

namespace alphaline::vietnamese {
namespace {

TEST(VietClasses, CodesToClasses) {
    // Codes without a class give one of two results. Space, 0x007F, 0x00BF and 0 give 255, past
    // the last class, 229; 0x00C4, 0x01AE, 0x0E01 and 0xFFFF give 0, which is also the class of
    // "a". A result of 0 therefore does not prove that the code was an "a".
    const struct {
        std::uint16_t code, cls;
    } cases[] = {
        {0x1EA0, 140}, {0x1EF9, 229}, {0x00C4, 0},   {0x0020, 255}, {0x00AB, 94},  {0x00BB, 95},
        {'a', 0},      {'Z', 51},     {'0', 52},     {'`', 62},     {'|', 93},     {0x007F, 255},
        {0x00BF, 255}, {0x0000, 255}, {0x00C0, 96},  {0x00DD, 111}, {0x00E0, 112}, {0x00FD, 127},
        {0x0102, 128}, {0x0103, 129}, {0x01B0, 139}, {0x01AE, 0},   {0x0E01, 0},   {0xFFFF, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VietCodeToClass(c.code), c.cls) << std::hex << c.code;
}

TEST(VietClasses, EveryClassRoundTripsThroughItsCode) {
    std::vector<std::uint16_t> codes(kClassToCode, kClassToCode + kClassCount);
    for (int k = 0; k < kClassCount; ++k)
        EXPECT_EQ(VietCodeToClass(kClassToCode[k]), k) << k;
    // adjacent_find compares neighbours only, so equal codes must first be sorted together. The
    // sort works on a copy because a class number is its position in the table.
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(std::adjacent_find(codes.begin(), codes.end()), codes.end()) << "two classes share a code";
}

TEST(VietClasses, CaseFunctions) {
    // U+0104 and U+1EFA have small letters in Unicode, yet both functions return them unchanged,
    // as they do digits and marks.
    const struct {
        std::uint16_t code, lower, upper;
    } cases[] = {
        {0x1EA0, 0x1EA1, 0x1EA0}, {0x1EA1, 0x1EA1, 0x1EA0}, {0x01B0, 0x01B0, 0x01AF},
        {0x00D0, 0x00F0, 0x00D0}, {'A', 'a', 'A'},          {'z', 'z', 'Z'},
        {0x0110, 0x0111, 0x0110}, {0x0103, 0x0103, 0x0102}, {0x1EF9, 0x1EF9, 0x1EF8},
        {0x1EF8, 0x1EF9, 0x1EF8}, {'5', '5', '5'},          {0x00AB, 0x00AB, 0x00AB},
        {0x1EFA, 0x1EFA, 0x1EFA}, {0x0104, 0x0104, 0x0104},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VietToLower(c.code), c.lower) << std::hex << c.code;
        EXPECT_EQ(VietToUpper(c.code), c.upper) << std::hex << c.code;
    }
    // Every capital class's small letter is a class of its own, and the two map to each other.
    int pairs = 0;
    for (int k = 0; k < kClassCount; ++k) {
        // Type 5 is a capital and type 3 a small letter; starting from the capitals counts each
        // pair once.
        if (VietClassType(k) != 5) continue;
        const std::uint16_t small = VietToLower(kClassToCode[k]);
        ASSERT_NE(small, kClassToCode[k]) << k;
        EXPECT_EQ(VietClassType(VietCodeToClass(small)), 3) << k;
        EXPECT_EQ(VietToUpper(small), kClassToCode[k]) << k;
        ++pairs;
    }
    // 26 plain letters, 16 pairs in classes 96 to 127 and 51 in classes 128 to 229. These 93 pairs
    // fill 186 of the 230 classes; the other 44 are 10 digits and 34 marks.
    EXPECT_EQ(pairs, 26 + 16 + 51);
}

TEST(VietClasses, OuVowelKinds) {
    // Kinds 1 and 2 are the marked capital and small O, 3 and 4 the marked capital and small U.
    // Plain o and u share 0 with everything that is neither vowel.
    const struct {
        std::uint16_t code;
        int kind;
    } cases[] = {{'o', 0},    {'O', 0},    {'u', 0},    {'U', 0},    {0x01A1, 2}, {0x1EF1, 4},
                 {0x00D2, 1}, {0x1EE2, 1}, {0x00F5, 2}, {0x1EE3, 2}, {0x00D9, 3}, {0x01AF, 3},
                 {0x1EF0, 3}, {0x00FA, 4}, {0x0169, 4}, {0x1EA0, 0}, {0x00E0, 0}, {'0', 0}};
    for (const auto& c : cases)
        EXPECT_EQ(VietOuVowelKind(VietCodeToClass(c.code)), c.kind) << std::hex << c.code;
    // Class numbers just outside 0 to 229 give 0 too, so a caller need not check the range first.
    EXPECT_EQ(VietOuVowelKind(-1), 0);
    EXPECT_EQ(VietOuVowelKind(kClassCount), 0);
}

TEST(VietClasses, TypesAndMasks) {
    // The type tells small letters (3) from capitals (5), while the mask puts both under 1, with
    // digits under 2 and marks under 4.
    const struct {
        std::uint16_t code;
        std::uint8_t type;
        std::uint16_t mask;
    } cases[] = {{'a', 3, 1},     {'A', 5, 1},    {'9', 8, 2},    {'`', 16, 4},
                 {0x00BB, 16, 4}, {0x00C0, 5, 1}, {0x00FD, 3, 1}, {0x0128, 5, 1},
                 {0x0129, 3, 1},  {0x1EF8, 5, 1}, {0x1EF9, 3, 1}, {'|', 16, 4}};
    for (const auto& c : cases) {
        const int k = VietCodeToClass(c.code);
        EXPECT_EQ(VietClassType(k), c.type) << std::hex << c.code;
        EXPECT_EQ(kVietClassMaskTable[k], c.mask) << std::hex << c.code;
    }
}

TEST(VietClasses, ShapeFlags) {
    // Bit 64 is the one the classifier test expects on the classes offered to a tall narrow glyph.
    // "J" lacks it, though a mask of 7 still brings "J" in.
    const struct {
        std::uint16_t code, flags;
    } cases[] = {
        {'a', 2},
        {'o', 1 | 2},
        {'l', 4 | 64},
        {'J', 4 | 8},
        {'-', 2 | 16 | 32 | 512},
        {',', 16 | 32 | 64 | 256},
        {0x00AB, 2},
        {'~', 32 | 128},
        {0x00E1, 4},
        {0x1EA1, 8},
        {0x1EA0, 4 | 8},
        {0x1EF1, 1 | 8},
        {0x1EF5, 8},
        {0x1EF4, 4 | 8},
        {0x1EAF, 1 | 4},
        {0x01B0, 1 | 4},
        {0x0111, 4},
        {'*', 2 | 4},
        {'@', 4 | 8},
        {'\'', 16 | 64 | 128},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kVietShapeFlagTable[VietCodeToClass(c.code)], c.flags) << std::hex << c.code;
}

// Reads the tables in the engine state, so InitClassTables must have run. The stored order is
// kept, which makes the comparisons below check rank as well as content. The code must have a
// class: 255 would index past the 230 rows.
std::vector<std::uint16_t> alternativesOf(std::uint16_t code) {
    const LineRecognizerState& s = State().engine;
    const int k = VietCodeToClass(code);
    std::vector<std::uint16_t> out;
    for (int i = 0; i < s.alternateCounts[k]; ++i)
        out.push_back(kClassToCode[s.alternates[k][i]]);
    return out;
}

TEST(VietClasses, LookAlikeAlternatives) {
    ASSERT_EQ(InitClassTables(), 1);
    using V = std::vector<std::uint16_t>;
    EXPECT_EQ(alternativesOf('l'), (V{'I', '1', '|'}));
    EXPECT_EQ(alternativesOf('|'), (V{'l', 'I', '1'}));
    EXPECT_EQ(alternativesOf(0x00DA), (V{0x00FA}));
    EXPECT_EQ(alternativesOf('0'), (V{'o', 'O'}));
    EXPECT_EQ(alternativesOf('_'), (V{'-'}));
    // The two rows whose stored sizes name more slots than classes give no look-alikes to "a".
    EXPECT_EQ(alternativesOf('a'), V{});
    EXPECT_EQ(alternativesOf(0x00D5), (V{0x00F5}));
    EXPECT_EQ(alternativesOf(0x00F9), (V{0x00D9}));
    EXPECT_EQ(alternativesOf(0x1EF1), (V{0x1EF0}));
    EXPECT_EQ(alternativesOf(0x1ECC), (V{0x1ECD}));
    EXPECT_EQ(alternativesOf(0x1EF2), V{});
    EXPECT_EQ(alternativesOf('e'), V{});
    // The class types are rebuilt with them.
    EXPECT_EQ(State().engine.classType[VietCodeToClass(0x1EA0)], 5);
}

}  // namespace
}  // namespace alphaline::vietnamese
