// The built-in records: which forms get one, what they hold, and the block the kernel reads.
#include <gtest/gtest.h>

#include "hwrdata/builtin_records.h"

namespace hwrdata {
namespace {

FeatureVector flat(uint8_t v) {
    FeatureVector f;
    f.fill(v);
    return f;
}

std::array<uint8_t, kFeatureValues / 2> packedFlat(uint8_t nibble) {
    std::array<uint8_t, kFeatureValues / 2> p;
    p.fill(static_cast<uint8_t>(nibble << 4 | nibble));
    return p;
}

RecordForm form(char32_t code, int strokes, uint16_t seq, uint8_t nibble) {
    RecordForm f;
    f.code = code;
    f.strokes = strokes;
    f.seqs = {seq};
    f.templates = {packedFlat(nibble)};
    f.trainWritings = {flat(static_cast<uint8_t>(nibble << 4)), flat(static_cast<uint8_t>(nibble << 4 | 8))};
    f.common = true;
    return f;
}

TEST(BuiltinRecords, GroupOneTakesTheFormsWhoseWritingsOtherTemplatesWin) {
    // 甲's check writings lie nearer 乙's template than its own; 丙 reads right; 丁 would be missed too
    // but has too many strokes; 戊's rival differs by more than a stroke.
    std::vector<RecordForm> forms = {form(U'甲', 5, 10, 4),  form(U'乙', 5, 11, 8), form(U'丙', 6, 12, 12),
                                     form(U'丁', 15, 13, 4), form(U'戊', 9, 14, 4), form(U'己', 11, 15, 8)};
    forms[0].writings = {flat(0x70), flat(0x72), flat(0x40)};  // two of three nearer 乙 (8)
    forms[1].writings = {flat(0x80)};
    forms[2].writings = {flat(0xC0)};
    forms[3].writings = {flat(0x80)};
    forms[4].writings = {flat(0x80)};
    forms[5].writings = {flat(0x80)};
    const BuiltinRecords r = selectBuiltinRecords(forms, 2);
    ASSERT_EQ(r.groupOne.size(), 1u);
    EXPECT_EQ(r.groupOne[0].seq, 10);
    // The median of the two missed writings (0x70 and 0x72: the upper one of an even count).
    EXPECT_EQ(r.groupOne[0].features, flat(0x72));
    EXPECT_TRUE(r.groupTwo.empty());  // no extension characters
}

TEST(BuiltinRecords, GroupTwoPutsAnExtensionCharacterBehindItsLookAlike) {
    std::vector<RecordForm> forms = {form(U'口', 3, 20, 6), form(U'日', 4, 21, 9), form(U'𠀀', 4, 30, 8),
                                     form(U'𠀁', 9, 31, 8)};
    forms.push_back(form(U'日', 4, 22, 10));  // a second form of 日
    forms[2].extension = forms[3].extension = true;
    forms[2].common = forms[3].common = false;
    const BuiltinRecords r = selectBuiltinRecords(forms, 1);
    // 𠀁 has no common form within a stroke of its own.
    ASSERT_EQ(r.groupTwo.size(), 1u);
    EXPECT_EQ(r.groupTwo[0].seq, 30);
    EXPECT_EQ(r.groupTwo[0].sources, (std::vector<uint16_t>{21, 22}));
    EXPECT_EQ(r.groupTwo[0].features, flat(0x88));
}

TEST(BuiltinRecords, TheBlockHoldsCountsRecordsThenSources) {
    BuiltinRecords r;
    r.groupOne = {{0x0102, flat(7), {}}};
    r.groupTwo = {{0x0304, flat(9), {5, 6}}, {0x0506, flat(1), {}}};
    const std::vector<uint8_t> b = layOutBuiltinRecords(r);
    ASSERT_EQ(b.size(), 8u + 3 * 98 + (2 + 4) + 2);
    EXPECT_EQ(b[0], 1);
    EXPECT_EQ(b[4], 2);
    EXPECT_EQ(b[8], 0x02);
    EXPECT_EQ(b[9], 0x01);
    EXPECT_EQ(b[10], 7);
    EXPECT_EQ(b[8 + 98], 0x04);
    EXPECT_EQ(b[8 + 98 + 2], 9);
    const size_t sources = 8 + 3 * 98;
    EXPECT_EQ(b[sources], 2);
    EXPECT_EQ(b[sources + 2], 5);
    EXPECT_EQ(b[sources + 4], 6);
    EXPECT_EQ(b[sources + 6], 0);

    // The kernel reads 35 and 43 records: more are cut, sources with them.
    BuiltinRecords many;
    many.groupOne.assign(40, {1, flat(0), {}});
    many.groupTwo.assign(50, {2, flat(0), {3}});
    const std::vector<uint8_t> cut = layOutBuiltinRecords(many);
    EXPECT_EQ(cut[0], 35);
    EXPECT_EQ(cut[4], 43);
    EXPECT_EQ(cut.size(), 8u + 78 * 98 + 43 * 4);
}

}  // namespace
}  // namespace hwrdata
