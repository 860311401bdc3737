// The line's dynamic programming and its costs: merge preference, relation costs between neighbours, the
// composition table of the data file, ignorable strokes, best paths and the path list.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "lines_fixture.h"

namespace hwrtest {
namespace {

// Writes block entries, matrix cells and paths by hand, so that the cost rules and the path search
// can be checked on chosen numbers. `blocks[k][i]` holds the run of k + 1 blocks starting at block
// i, which makes `blocks[1][0]` the merged reading that competes with `blocks[0][0]` and
// `blocks[0][1]`. A line is first taken from strokes through the page and group set-up, and then
// its entries are overwritten; the last test lets the recogniser fill them instead. Rectangles are
// left, top, right, bottom, with the top larger than the bottom.
void set_entry(p::BlockEntry& e, TreeRect r, uint16_t code, int cost, uint16_t score = 100) {
    e = p::BlockEntry{};
    e.left = r.left;
    e.top = r.top;
    e.right = r.right;
    e.bottom = r.bottom;
    e.candCount = 1;
    e.candCode[0] = code;
    e.candScore[0] = score;
    e.candAux[0] = -1;
    e.cost = cost;
}

TEST(LineDp, MergePreference) {
    LinesHandle h;
    {
        LineUnderTest t(h, {line_stroke(0, 0, 10, 0)});
        p::LineParam& rec = t.rec();
        rec.blockCount = 1;
        rec.charSize = 20;
        struct {
            int16_t right;
            int cost, want;
        } const cases[] = {
            {9, 400, 450}, {7, 400, 700}, {9, 100, 250}};  // 三 a little, much too tall; the floor
        // Both shapes stand 0 to 15 high: at 0 to 9 wide the cost rises by 50, at 0 to 7 by 300.
        // From 100, adding 50 would give 150, and the result is lifted to 250. The entry is
        // rewritten for each case because the call changes its cost in place.
        for (const auto& c : cases) {
            p::BlockEntry& e = rec.blocks[0][0];
            set_entry(e, {0, 15, c.right, 0}, 0x4E09, c.cost);
            p::isFavorMergeLine(rec, 0, 1, &e);
            EXPECT_EQ(e.cost, c.want) << c.right << " " << c.cost;
        }
    }
    {
        // 的 read from 白 and 勺: pulled down below what the two parts cost apart.
        LineUnderTest t(h, {line_stroke(0, 0, 40, 100), line_stroke(45, 0, 100, 100)});
        p::LineParam& rec = t.rec();
        rec.blockCount = 2;
        rec.charSize = 100;
        set_entry(rec.blocks[0][0], {0, 100, 40, 0}, 0x767D, 600);
        set_entry(rec.blocks[0][1], {45, 100, 100, 0}, 0x52FA, 600);
        set_entry(rec.blocks[1][0], {0, 100, 100, 0}, 0x7684, 800);
        rec.blockStatus[0][0] = rec.blockStatus[0][1] = 3;  // the parts alone were corrected before
        rec.blockStatus[1][0] = 2;
        // Runs that would reach past the second block get a prohibitive cost, so they offer no
        // cheap alternative.
        rec.blocks[2][0].cost = rec.blocks[1][1].cost = 30000;
        p::ReCalScoreLine(rec, 0, 1);
        // The whole falls from 800 to 550, below the 600 of either part, and its status moves from
        // 2 to 3.
        EXPECT_EQ(rec.blocks[1][0].cost, 550);
        EXPECT_EQ(rec.blockStatus[1][0], 3);
        p::ReCalScoreLine(rec, 0, 1);  // status 3: not corrected again
        EXPECT_EQ(rec.blocks[1][0].cost, 550);
    }
    EXPECT_EQ(p::GetGapRatioPenity(0x4E00, 0, {0, 99, 50, 0}), -50);
    EXPECT_EQ(p::GetGapRatioPenity(0x516B, 60, {0, 99, 50, 0}), 0);  // 八 may stand apart
    // The free gap for this code ends at 60 with this box; one unit more already costs 2.
    EXPECT_EQ(p::GetGapRatioPenity(0x516B, 61, {0, 99, 50, 0}), 2);
}

TEST(LineDp, RelationCostsOfSymbolPairs) {
    struct {
        uint16_t x, y;
        int want;
    } const cases[] = {{'.', '.', 0}, {'.', ',', 300}, {'(', '(', 0}, {')', 0x300C, 0}, {')', '(', 300}};
    // Just the first type has bits of 0x700 set; without them the same pairs cost nothing, which
    // the expected value below mirrors.
    for (const uint32_t type : {0xC7FFu, 0xC0FFu}) {
        LinesHandle h(type);
        LineUnderTest t(h, {line_stroke(0, 0, 10, 0), line_stroke(20, 0, 30, 0)});
        p::LineParam& rec = t.rec();
        rec.blockCount = 2;
        rec.charSize = 100;
        for (const auto& c : cases) {
            set_entry(rec.blocks[0][0], {0, 100, 40, 0}, c.x, 100);
            set_entry(rec.blocks[0][1], {50, 100, 90, 0}, c.y, 100);
            const int16_t window[2] = {0, 1};
            EXPECT_EQ(p::GetRelationCostLine(rec, window, 2), type & 0x700 ? c.want : 0)
                << char(c.x) << char(c.y);
        }
    }
    // Without counts the penalty for a length of two is 120; with counts it is 60 when both are
    // zero, 40 when the first is 1 and 0 when it is 3.
    EXPECT_EQ(p::GetPhrasePenity(2, nullptr), 120);
    EXPECT_EQ(p::GetPhrasePenity(3, nullptr), 270);
    const int16_t none[2] = {0, 0}, some[2] = {1, 0}, many[2] = {3, 0};
    EXPECT_EQ(p::GetPhrasePenity(2, none), 60);
    EXPECT_EQ(p::GetPhrasePenity(2, some), 40);
    EXPECT_EQ(p::GetPhrasePenity(2, many), 0);
}

// The fixture file with a composition table in slot 200.
std::vector<uint8_t> with_compositions(const std::vector<std::array<uint16_t, 3>>& records) {
    std::vector<uint8_t> file = fixture_bytes();
    while (file.size() % 4)
        file.push_back(0);
    // The slot holds an offset from the table area and not from the file start. Appending at the
    // end leaves the offsets of the other tables valid. Two records add 4 + 6 * 2 = 16 bytes.
    const uint32_t at = static_cast<uint32_t>(file.size() - hwr::layout::kTableArea);
    const uint32_t n = static_cast<uint32_t>(records.size());
    file.resize(file.size() + 4 + 6 * records.size());
    std::memcpy(&file[hwr::layout::kTableArea + at], &n, 4);
    for (size_t i = 0; i < records.size(); ++i)
        std::memcpy(&file[hwr::layout::kTableArea + at + 4 + 6 * i], records[i].data(), 6);
    set_slot(file, hwr::layout::slot::kRad2MergeCode, at);
    return file;
}

TEST(LineDp, TheCompositionTableComesFromTheDataFile) {
    // 氵 beside 工 where the merged blocks read as 江: kept apart they cost 150, but only with the table.
    for (const bool table : {false, true}) {
        MappedFile file(table ? with_compositions({{0x6C35, 0x5DE5, 0x6C5F}, {0x6C35, 0x6C34, 0x6C34}})
                              : fixture_bytes());
        Handle k(file.base());
        ASSERT_EQ(k.setUp(0xC7FF), 0);
        std::vector<point_type> list = page_list({line_stroke(0, 0, 40, 100), line_stroke(45, 0, 100, 100)});
        p::PageParam page{};
        ASSERT_EQ(p::SetParamPage(&page, k.get(), 1, list.data(), 5), 1);
        // The line can be taken only after the page has been set up and grouped; the frees below
        // go the other way, line before page.
        ASSERT_EQ(p::InitGroup(&page), 1);
        p::LineParam rec{};
        ASSERT_EQ(p::SetParamLine(&page, &rec, page.tree.firstGroup->firstChild), 1);
        rec.blockCount = 2;
        rec.charSize = 100;
        set_entry(rec.blocks[0][0], {0, 100, 40, 0}, 0x6C35, 300);
        set_entry(rec.blocks[0][1], {45, 100, 100, 0}, 0x5DE5, 300);
        set_entry(rec.blocks[1][0], {0, 100, 100, 0}, 0x6C5F, 300);
        const int16_t window[2] = {0, 1};
        EXPECT_EQ(p::GetRelationCostLine(rec, window, 2), table ? 150 : 0);
        p::FreeMemLine(&rec);
        p::FreeMemPage(&page);
    }
}

TEST(LineDp, IgnorableStrokes) {
    LinesHandle h;
    LineUnderTest t(h, {line_stroke(0, 0, 10, 0)});
    p::LineParam& rec = t.rec();
    struct {
        uint16_t code;
        int cost, want;
    } const cases[] = {{'.', 250, 1}, {'.', 251, 0},    {'-', 349, 1},
                       {'-', 350, 0}, {0x3001, 250, 1}, {0x4E8C, 10, 0}};
    p::BlockEntry e{};
    // The full stop is ignorable up to a cost of 250 and the hyphen up to 349; 二 is not, even at
    // 10.
    for (const auto& c : cases) {
        set_entry(e, {0, 10, 10, 0}, c.code, c.cost);
        EXPECT_EQ(p::isIgnoreCostCode(rec, e), c.want) << std::hex << c.code << " " << std::dec << c.cost;
    }
    // With this key on the line's parent the ideographic comma still passes at 399, far above the
    // 250 used in the table.
    rec.line->parent->key = 0x3E90000;
    set_entry(e, {0, 10, 10, 0}, 0x3001, 399);
    EXPECT_EQ(p::isIgnoreCostCode(rec, e), 1);
}

TEST(LineDp, BestPathsWithinTheCostLimit) {
    LinesHandle h;
    LineUnderTest t(h, {line_stroke(0, 0, 10, 0), line_stroke(20, 0, 30, 0)});
    p::LineParam& rec = t.rec();
    for (const int second : {145, 146}) {
        p::DPCell* M = rec.dpMatrix;
        M[0] = p::DPCell{};
        M[0].count = 1;
        M[0].entries[0] = p::DPEntry{40, 0, 0};
        M[1] = p::DPCell{};
        M[1].count = 1;
        M[1].entries[0] = p::DPEntry{100, 0, 0};
        // Cells go by the last block they cover and path indices by the first: this cell is row 1,
        // column 1, while its path names row 1, column 0.
        p::DPCell& merged = M[p::kMaxBlocks + 1];
        merged = p::DPCell{};
        merged.count = 1;
        merged.entries[0] = p::DPEntry{static_cast<uint16_t>(second), 1, 0};
        p::DPPath paths[p::kBestPaths];
        const int n = p::GetBestPathLine(rec, M, p::kMaxBlocks, 2, 2, paths);
        // Against a best cost of 100, a second path at 145 is kept and one at 146 is dropped.
        EXPECT_EQ(n, second == 145 ? 2 : 1);
        EXPECT_EQ(paths[0].count, 2);
        EXPECT_EQ(paths[0].indices[1], 1);
        if (n == 2) {
            EXPECT_EQ(paths[1].count, 1);
            EXPECT_EQ(paths[1].indices[0], p::kMaxBlocks);  // blocks 0 .. 1 as one character
        }
    }
}

TEST(LineDp, OneBlockLineAndThePathList) {
    LinesHandle h;
    LineUnderTest t(h, char_strokes(0x5341, 0, 0, 40));
    p::LineParam& rec = t.rec();
    p::InitChar(rec);
    ASSERT_EQ(rec.blockCount, 1);
    p::GetCandidateStrLine(rec);
    ASSERT_EQ(rec.pathCount, 1);
    EXPECT_EQ(rec.linePath[0].count, 1);
    EXPECT_EQ(rec.linePath[0].cost, rec.blocks[0][0].cost);
    EXPECT_EQ(rec.blocks[0][0].candCode[0], 0x5341);
    // The same code string at a higher cost leaves the list as it was; lower replaces it in place.
    const int16_t idx[1] = {0}, choice[1] = {0};
    const int32_t cost = rec.linePath[0].cost;
    // The list is keyed by code string, so both insertions return 1 and no second entry appears.
    EXPECT_EQ(p::InsertPathToResultLine(rec, idx, choice, cost + 10, 0, 1, rec.pathCount, 1), 1);
    EXPECT_EQ(rec.linePath[0].cost, cost);
    EXPECT_EQ(p::InsertPathToResultLine(rec, idx, choice, cost - 10, 0, 1, rec.pathCount, 1), 1);
    EXPECT_EQ(rec.linePath[0].cost, cost - 10);
}

}  // namespace
}  // namespace hwrtest
