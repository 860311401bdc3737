// The Arabic record over the engine's pool, and the class model: code and class tables, class tables and
// the last step that writes codes.
#include <gtest/gtest.h>

#include <cstdlib>

#include "alphaline_arabic/arabic_classes.h"
#include "arabic_fixture.h"

namespace alphaline::arabic::testing {
namespace {

using ArabicRecordTest = ArabicLineTest;

// Dirties a record, removes it and takes it back, so that both paths into the pool's records are
// covered: the first use and the reuse of a removed one. Both have to give the same starting
// values, because a caller of place() can't tell which kind it got.
TEST_F(ArabicRecordTest, FreshRecordsStartWithTheirArabicValuesAndReusedOnesAreCleared) {
    emptyLine(40, 20);
    ComponentRecord* r = place(3, 12, 9, 2);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(Ar(r).pieceCount, 1);
    EXPECT_EQ(Ar(r).recheck, 1);
    // The letter box starts as a copy of the record's own box in the order left, top, right,
    // bottom. Rows count upward, so the top, 12, is the larger of the two row numbers.
    EXPECT_EQ(Ar(r).letterBox[0], 3);
    EXPECT_EQ(Ar(r).letterBox[1], 12);
    EXPECT_EQ(Ar(r).letterBox[2], 9);
    EXPECT_EQ(Ar(r).letterBox[3], 2);
    EXPECT_EQ(r->distances[0], kFreshDistance);
    ASSERT_TRUE(EnsureColumnArrays(r, true));
    // Values that differ from the fresh ones, so that anything left over after the removal shows
    // in the checks on the reused record.
    Ar(r).markCount = 4;
    Ar(r).nextMark = r;
    RemoveComponent(&pool_, r);  // the arrays go with it (the leak checker watches)
    EXPECT_EQ(line_->firstChild, nullptr);
    ComponentRecord* again = place(1, 5, 2, 1);
    // The checks below mean something only for the same record: another one, never used before,
    // would show clean fields whether or not removal and reuse clear them.
    ASSERT_EQ(again, r);  // the free list hands the same record back
    EXPECT_EQ(Ar(again).markCount, 0);
    EXPECT_EQ(Ar(again).nextMark, nullptr);
    EXPECT_EQ(Ar(again).topProfile, nullptr);
    // The right edge of the new box (1, 5, 2, 1), not the 9 that the first use left here.
    EXPECT_EQ(Ar(again).letterBox[2], 2);
}

// The arrays and the bitmap hang on the records as separate heap blocks, so freeing the pool's
// block alone would lose them. The test frees none of them itself; a leak checker shows whether
// the pool did.
TEST_F(ArabicRecordTest, FreeingThePoolFreesTheMembersArrays) {
    emptyLine(40, 20);
    for (int i = 0; i < 3; ++i) {
        ComponentRecord* r = place(10 * i, 8, 10 * i + 5, 1);
        ASSERT_TRUE(EnsureColumnArrays(r, true));
        // Has to come from malloc, since the pool takes the bitmap over and releases it.
        r->bitmap = static_cast<std::uint8_t*>(std::malloc(8));
    }
    FreeComponentPool(&pool_);
    EXPECT_EQ(pool_.block, nullptr);
}

TEST_F(ArabicRecordTest, TheWholePoolIsArabicRecords) {
    emptyLine(4000, 20);
    int made = 0;
    // Passing no left neighbour and the current first child as the right one puts each new record
    // at the front of the line. The loop ends when the pool has no record left and the request
    // gives null.
    while (ComponentRecord* r =
               RequestCharacter(&pool_, line_, nullptr, line_->firstChild, Box{1, 2, 3, 0})) {
        Ar(r).kind = 1;
        r->candidateCount = 1;
        ++made;
    }
    EXPECT_EQ(made, static_cast<int>(kPoolCapacity) - 2);  // the two tree records take the rest
    // Read back only after the last record was written: if the records lay closer together than
    // their full Arabic size, writing one would have damaged the fields of its neighbour.
    for (ComponentRecord* r = line_->firstChild; r; r = r->next) {
        EXPECT_EQ(Ar(r).pieceCount, 1);
        EXPECT_EQ(Ar(r).kind, 1);
    }
}

// The same pool code without the Arabic part: a zeroed pool set up by InitComponentPool alone, so
// labelling, deletion and reuse must not touch fields that only an Arabic record has.
TEST(PlainPool, TemplateRecordsStillLabelAndRecycleWithoutAnExtension) {
    LineImage image(20, 4);
    image.fill(0, 0, 3, 3);
    image.fill(10, 1, 12, 2);
    // One label per pixel, 20 columns by 4 rows.
    std::vector<std::uint16_t> labels(80, 0);
    ComponentPool pool{};
    ASSERT_TRUE(InitComponentPool(&pool, 100, 50));
    ASSERT_TRUE(ExtractComponents(&pool, labels.data(), image.image()));
    ComponentRecord* line = LineGroup(&pool);
    ASSERT_NE(line->firstChild, nullptr);
    ASSERT_NE(line->firstChild->next, nullptr);
    EXPECT_EQ(line->firstChild->next->next, nullptr);
    ComponentRecord* second = line->firstChild->next;
    // Gives the record something to own before it is deleted. A reused record that still held this
    // pointer would lead to a second free or a read of released memory.
    second->bitmap = static_cast<std::uint8_t*>(std::malloc(4));
    DeleteComponent(&pool, second);
    // Here the left neighbour is given and the right one is null, so the record goes to the end of
    // the line, where the deleted one stood.
    ComponentRecord* again = AddComponent(&pool, line, line->firstChild, nullptr, Box{1, 1, 1, 1});
    EXPECT_EQ(again, second);
    EXPECT_EQ(again->bitmap, nullptr);
    EXPECT_EQ(again->distances[0], kFreshDistance);
    FreeComponentPool(&pool);
}

// The presentation forms run in one block from 0xFE80 at class 96, so 0xFE8E gives 96 + 14 = 110
// and 0xFEFC gives 96 + 124 = 220. The last three codes have no class and give 0, which is also
// the class of 'a': a result of 0 alone does not tell the two apart.
TEST(ArabicClasses, CodesMapToTheirClasses) {
    struct Case {
        std::uint16_t code;
        std::uint16_t classNumber;
    } cases[] = {
        {'a', 0},      {'Z', 51},     {'0', 52},     {'`', 62},     {'\'', 84},
        {'"', 85},     {'|', 93},     {0x00AB, 94},  {0x00BB, 95},  {' ', 255},
        {0x0A, 255},   {0xFE80, 96},  {0xFE8E, 110}, {0xFEF4, 212}, {0xFEF5, 213},
        {0xFEFC, 220}, {0x0660, 221}, {0x0669, 230}, {0xFE70, 231}, {0xFE7E, 236},
        {0x060C, 237}, {0x066A, 240}, {0x0627, 0},   {0xFE71, 0},   {0xFEFD, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ArabicCodeToClass(c.code), c.classNumber) << std::hex << c.code;
    // Checks the round trip for every class number, so a change to one of the two tables without
    // the other shows here.
    for (std::uint16_t k = 0; k < kClassCount; ++k)
        EXPECT_EQ(ArabicCodeToClass(ArabicClassForm(k)), k) << k;
}

// Joining forms fold into one base letter: 109 and 110 both give alef, 0x0627. The lam-alef class
// 216 keeps its presentation form 0xFEF8, as that stands for two letters.
TEST(ArabicClasses, ClassesGiveTheirOutputCodes) {
    struct Case {
        std::uint16_t classNumber;
        std::uint16_t code;
    } cases[] = {
        {96, 0x0621},  {97, 0x0622},  {109, 0x0627}, {110, 0x0627}, {111, 0x0628}, {114, 0x0628},
        {115, 0x0629}, {159, 0x0636}, {193, 0x0645}, {204, 0x0647}, {207, 0x0649}, {209, 0x064A},
        {212, 0x064A}, {216, 0xFEF8}, {221, 0x0660}, {233, 0x064E}, {235, 0x0651}, {239, 0x061F},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ArabicClassToCode(c.classNumber), c.code) << c.classNumber;
    // Each mask is one bit, for the charset byte to select by: 1 for letters, 2 for digits, 4 for
    // punctuation. Class 240, an Arabic sign, answers to the letter bit.
    EXPECT_EQ(ArabicClassMask(51), 1);
    EXPECT_EQ(ArabicClassMask(61), 2);
    EXPECT_EQ(ArabicClassMask(95), 4);
    EXPECT_EQ(ArabicClassMask(240), 1);
}

TEST(ArabicClasses, TablesHoldTheTemplateLookAlikesAndTypes) {
    static ArabicClassTables t;
    ASSERT_TRUE(InitClassTables(&t));
    EXPECT_EQ(t.alternateCounts[11], 3);  // l: I 1 |
    // Capitals start at class 26, so 'I' is 26 + 8 = 34, and 93 is the bar.
    EXPECT_EQ(t.alternates[11][0], 34);
    EXPECT_EQ(t.alternates[11][2], 93);
    EXPECT_EQ(t.alternateCounts[52], 2);  // 0: o O
    EXPECT_EQ(t.alternateCounts[110], 0);
    EXPECT_EQ(t.classType[0], 3);
    // Class 30 is 'E' (26 + 4) and class 55 is '3' (52 + 3), so capitals, small letters, digits
    // and Arabic signs are each sampled once.
    EXPECT_EQ(t.classType[30], 5);
    EXPECT_EQ(t.classType[55], 8);
    EXPECT_EQ(t.classType[240], 16);
}

// The mark side matters for classes 231 and 233, whose sign above the letter becomes the matching
// one below it: 233 gives 0x064E on side 0 and 0x0650 on side 1. Classes 232 and 0 come out as
// usual even with side 1.
TEST_F(ArabicRecordTest, BodiesBestClassBecomesItsCodeWithTheMarkSideForFatha) {
    emptyLine(100, 20);
    struct Case {
        std::uint16_t classNumber;
        std::uint8_t markSide;
        std::uint16_t code;
    } cases[] = {{110, 0, 0x0627}, {233, 1, 0x0650}, {233, 0, 0x064E}, {231, 1, 0x064D},
                 {232, 1, 0x064C}, {216, 0, 0xFEF8}, {0, 1, 'a'}};
    std::vector<ComponentRecord*> made;
    for (const Case& c : cases) {
        ComponentRecord* r =
            place(static_cast<int>(made.size()) * 5, 9, static_cast<int>(made.size()) * 5 + 3, 1);
        r->candidateCount = 2;
        r->candidates[0] = c.classNumber;
        r->candidates[1] = 110;
        Ar(r).markSide = c.markSide;
        made.push_back(r);
    }
    // Kind 0 makes this a mark. The step passes over it, so its candidate stays the class number
    // 110.
    ComponentRecord* mark = place(60, 9, 62, 7, 0);
    mark->candidateCount = 1;
    mark->candidates[0] = 110;
    ComponentRecord* empty = place(70, 9, 72, 1);
    ConvertClassesToCodes(&pool_);
    for (std::size_t i = 0; i < made.size(); ++i) {
        EXPECT_EQ(made[i]->candidates[0], cases[i].code) << i;
        EXPECT_EQ(made[i]->candidates[1], 110);  // only the first candidate is converted
    }
    EXPECT_EQ(mark->candidates[0], 110);
    // A record without candidates must be skipped: converting its zeroed first slot as class 0
    // would write 'a' here.
    EXPECT_EQ(empty->candidates[0], 0);
}

}  // namespace
}  // namespace alphaline::arabic::testing
