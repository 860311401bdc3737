// Block recognition: the cache, the substitutions and penalties on a block's reading, the legality of
// merged blocks, and a first stroke too long for the work buffer.
#include <gtest/gtest.h>

#include "lines_fixture.h"

namespace hwrtest {
namespace {

// Puts a reading into the recognition cache, as an earlier recognition of those strokes would have.
void cache(p::LineParam& rec, int16_t first, int16_t count, TreeRect r, std::vector<uint16_t> codes) {
    p::RecogCacheEntry& e = rec.recogCache[rec.cacheCount++];
    e = p::RecogCacheEntry{};
    e.firstStroke = first;
    e.strokeCount = count;
    e.left = r.left;
    e.top = r.top;
    e.right = r.right;
    e.bottom = r.bottom;
    e.candCount = static_cast<int16_t>(codes.size());
    for (size_t i = 0; i < codes.size(); ++i) {
        e.candCode[i] = codes[i];
        e.candScore[i] = static_cast<uint16_t>(100 + 10 * i);
        e.candAux[i] = -1;
    }
}

TEST(BlockRecognition, TheCacheIsKeyedByFirstStrokeAndCount) {
    LinesHandle h;
    LineUnderTest t(h, concat(char_strokes(0x5341, 0, 0, 40), char_strokes(0x4EBA, 500, 0, 40)));
    p::LineParam& rec = t.rec();
    const int16_t cross[2] = {0, 1};
    const p::RecogOut* r = p::RecognizeStrokeAry(rec, 2, cross, false);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->code(0), 0x5341);
    EXPECT_EQ(rec.cacheCount, 1);
    p::RecognizeStrokeAry(rec, 2, cross, false);
    EXPECT_EQ(rec.cacheCount, 1);
    // Another stroke list with the same smallest stroke and size reads as the cached one.
    const int16_t other[2] = {0, 2};
    r = p::RecognizeStrokeAry(rec, 2, other, false);
    EXPECT_EQ(rec.cacheCount, 1);
    EXPECT_EQ(r->code(0), 0x5341);
    // Through the character nodes: the strokes of both characters sorted, as one block.
    r = p::RecognizeCharNode(rec, rec.line->firstChild->next->next, 2, false);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->code(0), 0x4EBA);
    EXPECT_EQ(p::RecognizeCharNode(rec, rec.line->firstChild, 9, false), nullptr);  // the line ends first
}

TEST(BlockRecognition, SubstitutionsAndPenalties) {
    struct {
        uint32_t type;
        TreeRect rect;
        std::vector<uint16_t> codes;
        std::vector<uint16_t> want;
        int cost;
    } const cases[] = {
        {0xC7FF, {0, 100, 100, 0}, {0xFF1F}, {0x3001}, 100},
        {0xC7FF, {0, 30, 100, 0}, {'j', 'i'}, {0x4E8C, 'j', 'i'}, 99},  // wide j in a type with Chinese bits
        {0x07, {0, 30, 100, 0}, {'j', 'i'}, {'j', 'i'}, 100},
        {0xC7FF, {0, 100, 20, 0}, {0x00B1}, {0x571F, 0x00B1}, 99},
        {0xC607, {0, 10, 10, 0}, {'.', 0x3001}, {'.', 0x3001}, 400},  // no symbol bits: a dot costs 300 more
        {0xC7FF, {0, 10, 10, 0}, {'.'}, {'.'}, 100},
        {0xC7FF, {0, 10, 10, 0}, {0x4E00, 0x20, 0x4E8C}, {0x4E00, 0x4E8C}, 100},  // low codes after the first
    };
    for (const auto& c : cases) {
        LinesHandle h(c.type);
        LineUnderTest t(h, {line_stroke(0, 0, 100, 0)});
        p::LineParam& rec = t.rec();
        t.blocks_from_line();
        cache(rec, 0, 1, c.rect, c.codes);
        p::BlockEntry e{};
        ASSERT_EQ(p::RecogBlockLine(rec, 0, 1, &e), 1);
        EXPECT_EQ((std::vector<uint16_t>(e.candCode, e.candCode + e.candCount)), c.want)
            << std::hex << c.codes[0];
        EXPECT_EQ(e.cost, c.cost) << std::hex << c.codes[0];
    }
}

TEST(BlockRecognition, AFirstStrokeTooLongForTheWorkBufferStaysUnrecognised) {
    LinesHandle h;
    Stroke longStroke;
    for (int i = 0; i < 1200; ++i)
        longStroke.push_back({static_cast<int16_t>(i % 600), static_cast<int16_t>(100 + i / 600)});
    LineUnderTest t(h, {longStroke, line_stroke(700, 0, 700, 200)});
    p::LineParam& rec = t.rec();
    t.blocks_from_line();
    const int16_t strokes[2] = {0, 1};
    EXPECT_EQ(p::RecognizeStrokeAry(rec, 2, strokes, false), nullptr);
    EXPECT_EQ(rec.cacheCount, 0);
    p::BlockEntry e{};
    EXPECT_EQ(p::RecogBlockLine(rec, 0, 1, &e), 0);
    EXPECT_EQ(e.candCount, 1);
    EXPECT_EQ(e.candCode[0], 0x3001);
    EXPECT_EQ(e.cost, 5000);
    // A later stroke that overruns the buffer is cut off; the block is read from what fits.
    const int16_t later[2] = {1, 0};
    EXPECT_NE(p::RecognizeStrokeAry(rec, 2, later, false), nullptr);
}

TEST(BlockRecognition, MergedBlocksMayNotGrowTooWide) {
    LinesHandle h;
    LineUnderTest t(h, {line_stroke(0, 0, 60, 100), line_stroke(100, 0, 160, 100),
                        line_stroke(200, 0, 260, 100), line_stroke(300, 0, 360, 100)});
    p::LineParam& rec = t.rec();
    t.blocks_from_line();
    rec.charSize = 100;
    EXPECT_TRUE(p::isLegalMergeBlock(rec, 0, 2));   // 161 wide, 101 high
    EXPECT_FALSE(p::isLegalMergeBlock(rec, 0, 3));  // wider than 2.1 times its height
    rec.charSize = 200;
    EXPECT_TRUE(p::isLegalMergeBlock(rec, 0, 2));
    // Recognising the matrix marks an illegal run and its longer extensions as refused merges.
    rec.charSize = 100;
    p::RecogCombBlockLine(rec, 0, 3);
    EXPECT_EQ(rec.blockStatus[1][0], 2);
    EXPECT_EQ(rec.blocks[2][0].cost, 30000);
    EXPECT_EQ(rec.blocks[3][0].cost, 30000);
    EXPECT_EQ(rec.blockStatus[2][0], 0);
    EXPECT_EQ(rec.blocks[1][3].cost, 30000);  // past the last block
}

}  // namespace
}  // namespace hwrtest
