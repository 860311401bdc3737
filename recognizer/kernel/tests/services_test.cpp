// Services shared with the English word recogniser.
#include "kernel_fixture.h"
#include "setup/setup.h"
#include "single/single.h"

namespace hwrtest {
namespace {

namespace p = hwr::plain;

// The arguments are the table, the record count, the words per record and the key; the result is a
// record index, not a word offset.
TEST(Services, BiSearch) {
    const uint16_t single[] = {3, 5, 9, 12, 40};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(p::BiSearch(single, 5, 1, &single[i]), i);
    const uint16_t missing = 10;
    EXPECT_EQ(p::BiSearch(single, 5, 1, &missing), -1);
    const uint16_t triples[] = {1, 2, 3, 1, 4, 0, 2, 0, 7};
    const uint16_t key[] = {1, 4, 0};  // the 0 key word is skipped
    EXPECT_EQ(p::BiSearch(triples, 3, 3, key), 1);
    // Record 2 is {2, 0, 7}: its 7 differs from the key's last 0, so the match rests on zero key
    // words being skipped.
    const uint16_t wild[] = {2, 0, 0};
    EXPECT_EQ(p::BiSearch(triples, 3, 3, wild), 2);
    EXPECT_EQ(p::BiSearch(triples, 3, 0, key), 1);  // width below 1: the first mid
}

TEST(Services, CharacterClasses) {
    struct {
        uint16_t c;
        int eng, num, sym, chinese;
    } const cases[] = {
        {'a', 1, 0, 0, 0},    {'Z', 1, 0, 0, 0},    {'5', 0, 1, 0, 0},    {'!', 0, 0, 1, 0},
        {0x3001, 0, 0, 1, 0}, {0x30FC, 0, 0, 1, 0}, {0xFF01, 0, 0, 1, 0}, {0x4E00, 0, 0, 0, 1},
        {0xE000, 0, 0, 0, 1}, {0x2E81, 0, 0, 0, 1}, {0x3042, 0, 0, 0, 1}, {0xFFFF, 0, 0, 0, 1},
        {0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(p::isEng(c.c), c.eng) << std::hex << c.c;
        EXPECT_EQ(p::isNum(c.c), c.num) << std::hex << c.c;
        EXPECT_EQ(p::isSymbol(c.c), c.sym) << std::hex << c.c;
        EXPECT_EQ(p::isChinese(c.c), c.chinese) << std::hex << c.c;
    }
}

TEST(Services, SameShapes) {
    EXPECT_EQ(p::isSameShape(0x3002, 'o'), 1);
    EXPECT_EQ(p::isSameShape('O', '0'), 1);
    EXPECT_EQ(p::isSameShape('l', '1'), 1);
    EXPECT_EQ(p::isSameShape('S', 's'), 1);
    EXPECT_EQ(p::isSameShape('s', 'z'), 0);
    EXPECT_EQ(p::isSameShape('a', 'a'), 1);
    EXPECT_EQ(p::isSameShape('A', 'a'), 0);
    EXPECT_EQ(p::isSameShapeUpLo('u'), 1);
    EXPECT_EQ(p::isSameShapeUpLo('a'), 0);
    // Directions run round a circle of 64, so 1 and 63 are 2 apart by way of 0, not 62.
    EXPECT_EQ(p::dif_dir(1, 63), 2);
    EXPECT_EQ(p::dif_dir(0, 32), 32);
}

TEST(Services, SegmentationMemoryAndConstants) {
    MappedFile file(fixture_bytes());
    Handle k(file.base());
    ASSERT_EQ(QZHWRInit(k.get()), 0);
    uint8_t* seg = p::GetSegMemPointer(k.get());
    ASSERT_NE(seg, nullptr);
    EXPECT_GE(seg, k.ram().data());
    // The 512,000-byte block has to end inside the handle's own memory, or the write to its last
    // byte below would run past the buffer.
    EXPECT_LE(seg + 512000, k.ram().data() + k.ram().size());
    // Marks at both ends let the checks after the final process catch a clear that stops short.
    seg[0] = seg[511999] = 7;
    EXPECT_EQ(QZHWRFinalProcessOnLineTimeR(k.get()), 0);
    EXPECT_EQ(seg[0], 0);
    EXPECT_EQ(seg[511999], 0);
    EXPECT_EQ(p::GetSegMemPointer(nullptr), nullptr);
    EXPECT_NE(p::GetConstantPointer(k.get(), "seq_mapping"), nullptr);
    EXPECT_EQ(p::GetConstantPointer(k.get(), "DictEng"), nullptr);  // the fixture has no dictionary
    EXPECT_EQ(p::GetConstantPointer(k.get(), "other"), nullptr);
}

TEST(Services, ExportedHelpers) {
    hwr::plain::MatchCandidate recs[4] = {};
    const int16_t totals[4] = {300, 100, 300, 200};
    const int32_t seqs[4] = {9, 5, 2, 7};
    for (int i = 0; i < 4; ++i) {
        recs[i].total = totals[i];
        recs[i].seq = seqs[i];
    }
    // In total and seq the records start as (300, 9), (100, 5), (300, 2), (200, 7); totals come
    // out ascending: 100, 200, 300, 300.
    p::mybubble(recs, 4, sizeof(recs[0]), p::sort_function9);
    EXPECT_EQ(recs[0].seq, 5);
    EXPECT_EQ(recs[1].seq, 7);
    EXPECT_EQ(recs[2].seq, 2);  // equal totals by seq
    EXPECT_EQ(recs[3].seq, 9);

    point_type out[16];
    // FillPoint returns the position after the last point it wrote, so the difference is the
    // number of points: here the start and the end.
    EXPECT_EQ(p::FillPoint(0, 0, 2, 0, out) - out, 2);    // too short to densify
    EXPECT_EQ(p::FillPoint(0, 0, 40, 0, out) - out, 11);  // 10 steps of 4, then the end
    EXPECT_EQ(out[1].x, 4);
    EXPECT_EQ(out[10].x, 40);
    const point_type line[] = {{0, 0}, {40, 0}, {-1, 0}};
    point_type dense[64];
    const int n = p::ResamplePoint(line, 3, dense);
    // The 40-unit segment gives 11 points, and the closing (-1, 0) mark is copied and counted as
    // the twelfth.
    EXPECT_EQ(n, 12);
    EXPECT_EQ(dense[10].x, 40);
    EXPECT_EQ(dense[11].x, -1);
}

}  // namespace
}  // namespace hwrtest
