// The result record of document analysis: block entries in page coordinates, the block character size,
// erase and keep masks between overlapping blocks, and the operations on the extended record.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "ocrlayout/da_result.h"
#include "tree_builder.h"

namespace ocr {
namespace {

using testing::TreeBuilder;
// Runs block trees through DaCopyData and checks the entries and masks it gives, then drives the
// mask helpers and extended-record steps on records filled by hand. Tree rows count upwards and
// page rows downwards, so row r comes out as 299 - r on this page of 300 rows. A block's masks are
// the half-open range firstMask to endMask in one shared array, with -1 in both when DaCopyData
// makes none. Masks are relative to their block's top left corner after DaCopyData, but in page
// coordinates while extra masks are merged.
constexpr int kPageWidth = 400;
constexpr int kPageHeight = 300;

struct Page {
    Page() { OcrImageCreate(&image, kPageWidth, kPageHeight, 1, 300, 300); }
    ~Page() { OcrImageRelease(&image); }
    OcrImage image{};
};

// Frees the record on every way out of a test; it starts zeroed, so the destructor meets no unset
// pointers.
struct Result {
    ~Result() { DaResultFree(&record); }
    DaResult record{};
};

PackedRect B(int l, int t, int r, int b) {
    return TreeBuilder::Box(l, t, r, b);
}

TEST(DaCopyData, OneBlockInPageRowsWithoutMasks) {
    TreeBuilder t;
    Page page;
    OcrNode* g = t.Group(B(10, 250, 300, 200), 17);
    t.Group(B(5, 100, 5, 50));   // empty box
    t.Group(B(5, 100, 60, 50));  // no lines
    OcrNode* first = t.Line(g, B(10, 250, 300, 226));
    t.Char(first, B(10, 250, 29, 231));  // size 20
    t.Char(first, B(40, 250, 69, 226));  // size 30
    OcrNode* second = t.Line(g, B(10, 220, 300, 200));
    t.Char(second, B(10, 220, 19, 211));  // size 10: not counted
    Result r;
    ASSERT_EQ(DaCopyData(t.tree(), &r.record, page.image), 0);
    ASSERT_EQ(r.record.blockCount, 1);
    // The empty box and the group without lines are removed from the tree itself, not just left
    // out of the result.
    EXPECT_EQ(t.tree()->groupCount, 1u);
    const DaBlockEntry& e = r.record.blocks[0];
    EXPECT_EQ(e.flags, 0u);
    EXPECT_EQ(e.left, 10);
    EXPECT_EQ(e.top, kPageHeight - 1 - 250);
    EXPECT_EQ(e.right, 300);
    EXPECT_EQ(e.bottom, kPageHeight - 1 - 200);
    EXPECT_EQ(e.firstMask, -1);
    EXPECT_EQ(e.endMask, -1);
    // The mean of 20 and 30; counting the 10 as well would give 20. The group's own size of 17
    // plays no part while some character counts.
    EXPECT_EQ(e.charSize, 25);
    EXPECT_EQ(r.record.masks, nullptr);
    EXPECT_EQ(DaCopyData(nullptr, &r.record, page.image), -2);
}

TEST(DaCopyData, VerticalBlockIsTurnedIntoThePageFrame) {
    TreeBuilder t;
    Page page;
    OcrNode* g = t.Group(B(10, 120, 50, 100), 18, 1);
    OcrNode* line = t.Line(g, B(10, 120, 50, 100));
    t.Char(line, B(10, 120, 14, 116));  // every character below 16: the group's own size counts
    Result r;
    ASSERT_EQ(DaCopyData(t.tree(), &r.record, page.image), 0);
    ASSERT_EQ(r.record.blockCount, 1);
    const DaBlockEntry& e = r.record.blocks[0];
    EXPECT_EQ(e.flags, 0x100001u);
    // The block's extent 100 to 120 becomes the page columns and its 10 to 50 the page rows, with
    // no mirroring in the entry.
    EXPECT_EQ(e.left, 100);
    EXPECT_EQ(e.top, 10);
    EXPECT_EQ(e.right, 120);
    EXPECT_EQ(e.bottom, 50);
    EXPECT_EQ(e.charSize, 18);
    // DaCopyData also turns the tree's own boxes in place, still with rows upwards: 299 - 10 is
    // 289 and 299 - 50 is 249. Code that runs after it must expect the turned boxes.
    EXPECT_EQ(line->box, B(100, 289, 120, 249));
}

// Block A's second line reaches into block B's box.
struct Overlap {
    explicit Overlap(bool lineMeetsLine) {
        // The boxes share columns 180 to 200 and rows 100 to 150; a2 reaches in with part of its
        // second character and all of its third.
        OcrNode* a = t.Group(B(0, 200, 200, 100));
        OcrNode* b = t.Group(B(180, 150, 300, 50));
        t.TextLine(a, 0, 200, 10, 20, 0);
        OcrNode* a2 = t.Line(a, B(150, 130, 200, 110));
        t.Char(a2, B(150, 130, 164, 110));
        t.Char(a2, B(170, 130, 184, 110));
        t.Char(a2, B(190, 130, 200, 110));
        t.TextLine(b, 220, 150, 4, 20, 0);
        if (lineMeetsLine) {
            // Lies in rows 115 to 125, within a2's 110 to 130. Its first character falls in the
            // overlap; the second starts at 205, past A's edge.
            OcrNode* b2 = t.Line(b, B(185, 125, 219, 115));
            t.Char(b2, B(185, 125, 199, 115));
            t.Char(b2, B(205, 125, 219, 115));
        }
    }
    TreeBuilder t;
};

TEST(DaBuildBlockMasks, LinePiecesOrCharactersOfTheIntrudingBlock) {
    // a2's part in the overlap is columns 180 to 200 and page rows 169 to 189; less B's corner
    // (180, 149) that is 0, 20, 20, 40. B's character at columns 185 to 199 and page rows 174 to
    // 184, less A's corner (0, 99), is 185, 75, 199, 85.
    struct Case {
        bool lineMeetsLine;
        std::vector<DaMaskRect> masks;  // all of them, block 0's first
        std::int16_t range[2][2];
    } cases[] = {
        // A's line meets no line of B: one mask for the line's part in the overlap, given to B.
        {false, {{0, 20, 20, 40, 0}}, {{0, 0}, {0, 1}}},
        // It meets B's line: one mask per character; B's character inside the overlap is given to A.
        {true, {{185, 75, 199, 85, 0}, {0, 20, 4, 40, 0}, {10, 20, 20, 40, 0}}, {{0, 1}, {1, 3}}},
    };
    for (const Case& c : cases) {
        Overlap o(c.lineMeetsLine);
        Page page;
        Result r;
        ASSERT_EQ(DaCopyData(o.t.tree(), &r.record, page.image), 0);
        ASSERT_EQ(r.record.blockCount, 2);
        ASSERT_NE(r.record.masks, nullptr);
        // A range with equal ends, as block 0 has in the first case, means that this block has no
        // masks though the other has some.
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(r.record.blocks[k].firstMask, c.range[k][0]) << k;
            EXPECT_EQ(r.record.blocks[k].endMask, c.range[k][1]) << k;
        }
        for (std::size_t m = 0; m < c.masks.size(); ++m) {
            const DaMaskRect& got = r.record.masks[m];
            const DaMaskRect& want = c.masks[m];
            EXPECT_EQ(got.left, want.left) << m;
            EXPECT_EQ(got.top, want.top) << m;
            EXPECT_EQ(got.right, want.right) << m;
            EXPECT_EQ(got.bottom, want.bottom) << m;
            EXPECT_EQ(got.kind, want.kind) << m;
        }
    }
}

TEST(DaBuildBlockMasks, BoxesThatOnlyTouchOrOverlapByTwoGiveNoMasks) {
    for (int overlap : {0, 1, 2}) {
        TreeBuilder t;
        Page page;
        OcrNode* a = t.Group(B(0, 200, 100, 100));
        OcrNode* b = t.Group(B(100 - overlap, 200, 200, 100));
        t.TextLine(a, 0, 200, 5, 20, 0);
        t.TextLine(b, 100 - overlap, 200, 5, 20, 0);
        Result r;
        ASSERT_EQ(DaCopyData(t.tree(), &r.record, page.image), 0);
        EXPECT_EQ(r.record.masks, nullptr) << overlap;
        EXPECT_EQ(r.record.blocks[0].firstMask, -1);
        EXPECT_EQ(r.record.blocks[1].endMask, -1);
    }
}

TEST(DaAddKeepMasks, FiveMetPiecesAreKeptAcrossABufferGrowth) {
    for (int pieces : {4, 5}) {
        DaMaskWork work{};
        work.capacity = 8;
        work.records = static_cast<DaMaskWorkRecord*>(std::calloc(work.capacity, sizeof(DaMaskWorkRecord)));
        work.records[0] = {B(0, 100, 100, 0), 0, 1};
        for (int k = 0; k < pieces; ++k)
            work.records[1 + k] = {B(10 * k, 50, 10 * k + 5, 40), 0, 0};
        work.count = static_cast<std::uint32_t>(1 + pieces);
        std::uint32_t pair = work.count;
        ASSERT_EQ(DaAddKeepMasks(0, work.count - 1, &pair, &work), 0);
        if (pieces == 4) {
            EXPECT_EQ(work.count, 5u);
        } else {
            // Six records and five keeps make 11, beyond the starting capacity of 8, so the buffer
            // may move and the records must be read through work afterwards.
            ASSERT_EQ(work.count, 11u);
            EXPECT_GE(work.capacity, 12u);
            for (int k = 0; k < 5; ++k) {
                const DaMaskWorkRecord& keep = work.records[6 + k];
                EXPECT_EQ(keep.kind, 1);
                EXPECT_EQ(keep.owner, 1);
                EXPECT_EQ(keep.box, B(10 * k, 50, 10 * k + 5, 40));
            }
        }
        std::free(work.records);
    }
}

TEST(DaResultEx, MasksBecomeBlockRelativeAndRowsFlip) {
    DaBlockEntry blocks[2] = {{0, 0, 100, 50, 200, 150, 0, 2, 20}, {0, 0, 10, 10, 20, 20, 2, 2, 20}};
    DaMaskRect masks[2] = {{90, 40, 150, 160, 0}, {120, 60, 130, 70, 1}};
    DaResult result{2, blocks, masks};
    DaMasksToBlockRelative(&result);
    // The first mask is clipped to the block, columns 100 to 150 and rows 50 to 150, and the
    // corner (100, 50) is taken off.
    EXPECT_EQ(masks[0].left, 0);
    EXPECT_EQ(masks[0].top, 0);
    EXPECT_EQ(masks[0].right, 50);
    EXPECT_EQ(masks[0].bottom, 100);
    EXPECT_EQ(masks[1].left, 20);
    EXPECT_EQ(masks[1].top, 10);
    EXPECT_EQ(masks[1].bottom, 20);

    DaRegion region{0, {{0, 1}, {0, 0}, {0, 1}}, 5, 10, 50, 20};
    DaElementA a{{1, 2, 3, 4}, {}};
    DaElementB c{{}, {5, 6, 7, 8}};
    DaResultEx ex{};
    ex.regionCount = 1;
    ex.regions = &region;
    ex.elementsA = &a;
    ex.elementsC = &c;
    DaResultExFlipRows(&ex, 100);
    // Flipping also swaps the ends to keep y0 below y1: rows 10 and 20 of 100 become 89 and 79.
    EXPECT_EQ(region.y0, 79);
    EXPECT_EQ(region.y1, 89);
    EXPECT_EQ(a.box.y0, 95);
    EXPECT_EQ(a.box.y1, 97);
    EXPECT_EQ(c.box.y0, 91);
    EXPECT_EQ(c.box.y1, 93);

    DaKeepNode keep{{0, 10, 5, 20}, nullptr};
    DaEraseNode erase{{0, 0, 5, 1}, {}, nullptr};
    DaRectListsFlipRows(&erase, &keep, 100);
    EXPECT_EQ(keep.box.y0, 79);
    EXPECT_EQ(erase.box.y1, 99);

    void* buffer = &a;
    void* reference = &c;
    std::uint32_t last = 10;
    EXPECT_EQ(DaFollowGrownBuffer(buffer, &reference, 10, &last), 0);
    EXPECT_EQ(DaFollowGrownBuffer(buffer, &reference, 20, &last), 1);
    EXPECT_EQ(reference, buffer);
    EXPECT_EQ(last, 20u);
}

TEST(DaResultEx, MergeExtraMasksGathersEverySourceByBlock) {
    // Blocks and masks are on the heap because DaResultFree releases them at the end.
    auto* blocks = static_cast<DaBlockEntry*>(std::calloc(2, sizeof(DaBlockEntry)));
    blocks[0] = {0, 0, 0, 0, 99, 99, 0, 1, 20};
    blocks[1] = {0, 0, 200, 0, 299, 99, 1, 1, 20};
    auto* masks = static_cast<DaMaskRect*>(std::calloc(1, sizeof(DaMaskRect)));
    masks[0] = {1, 2, 3, 4, 0};
    DaRegion region{0, {{0, 1}, {0, 0}, {0, 1}}, 200, 0, 299, 99};
    DaElementA a{{0, 0, 10, 10}, {}};           // at (200, 0): block 1 only
    DaElementB c{{}, {50, 50, 60, 60}};         // at (250, 50): block 1 only
    DaKeepNode keep{{0, 90, 10, 95}, nullptr};  // mirrored about 99: rows 4..9 of block 0
    DaResultEx ex{};
    ex.base = DaResult{2, blocks, masks};
    ex.regionCount = 1;
    ex.regions = &region;
    ex.elementsA = &a;
    ex.elementsC = &c;
    ASSERT_EQ(DaMergeExtraMasks(&ex, nullptr, &keep, 99), 0);
    // Block 0 keeps its old mask first and gains the keep mask, so block 1's range now starts at
    // 2.
    EXPECT_EQ(blocks[0].firstMask, 0);
    EXPECT_EQ(blocks[0].endMask, 2);
    EXPECT_EQ(blocks[1].firstMask, 2);
    EXPECT_EQ(blocks[1].endMask, 4);
    // Read through ex.base, as four masks do not fit the array that was allocated for one.
    const DaMaskRect& kept = ex.base.masks[1];
    EXPECT_EQ(kept.kind, 1);
    EXPECT_EQ(kept.top, 4);
    EXPECT_EQ(kept.bottom, 9);
    EXPECT_EQ(ex.base.masks[2].left, 200);
    EXPECT_EQ(ex.base.masks[3].top, 50);
    DaResultFree(&ex.base);

    // With no mask from any source the merge answers -2. This block is on the stack, so the record
    // must not go to DaResultFree.
    DaBlockEntry none[1] = {{0, 0, 0, 0, 9, 9, -1, -1, 20}};
    DaResultEx empty{};
    empty.base = DaResult{1, none, nullptr};
    EXPECT_EQ(DaMergeExtraMasks(&empty, nullptr, nullptr, 99), -2);
}

}  // namespace
}  // namespace ocr
