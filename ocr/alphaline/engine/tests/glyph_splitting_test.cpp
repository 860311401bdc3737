// Splitting of touching glyphs: which components are split, the cut columns, the best-column split and its
// refusals, the straightening of italic glyphs and the column profiles.
#include <gtest/gtest.h>

#include "alphaline/glyph_splitting.h"
#include "alphaline/line_geometry.h"
#include "pass_fixture.h"

namespace alphaline {
namespace {

using testing::PassTest;

class Splitting : public PassTest {
  protected:
    void SetUp() override {
        PassTest::SetUp();
        english({"cat", "cbd"});
        // Every line here is 20 rows high with its x-height at 20: every box is in the x-height zone.
        context_.lines = ZoneLines{19, 19, 0, 0};
    }
    // Two blocks 8 columns wide joined by a one-row bar: two touching glyphs.
    ComponentRecord* touchingPair(int barColumns, char reading, std::uint16_t distance) {
        const int w = 16 + barColumns;
        ComponentRecord* r = add(reading, {{reading, distance}, {'x', distance + 300}}, 6, w);
        paint(r, {{0, 0, 7, 19}, {8, 0, 7 + barColumns, 0}, {8 + barColumns, 0, w - 1, 19}});
        return r;
    }
    // Pieces up to 24 columns wide read as "o" at 800; anything wider badly.
    void readPiecesAsO() {
        script([](const std::uint8_t*, int w, int) -> std::vector<std::pair<char, std::uint16_t>> {
            if (w <= 24) return {{'o', 800}, {'c', 1200}};
            return {{'x', 3000}, {'o', 3100}};
        });
    }
};

TEST_F(Splitting, AWidePoorlyReadComponentSplitsIntoTwo) {
    readPiecesAsO();
    word("ca");
    touchingPair(24, 'm', 2600);  // 40 columns, twice the height
    word("t");
    SplitTouchingGlyphs(&context_, &pool_, 0, 0, 10, 0, 0, 1);
    // Two or more pieces, each read as o, sharing their cut columns.
    const std::string read = text();
    ASSERT_GE(read.size(), 5u);
    EXPECT_EQ(read.substr(0, 2), "ca");
    EXPECT_EQ(read.back(), 't');
    EXPECT_EQ(read.substr(2, read.size() - 3), std::string(read.size() - 3, 'o'));
    int total = 0, pieces = 0;
    for (ComponentRecord* c = group_->firstChild->next->next; c && c->next; c = c->next, ++pieces)
        total += c->width();
    EXPECT_EQ(total, 40 + pieces - 1);
    ComponentRecord* piece = group_->firstChild->next->next;
    EXPECT_EQ(piece->pixelCount, inkBytes(piece));
}

TEST_F(Splitting, NarrowComponentsAreNeverSplit) {
    readPiecesAsO();
    struct Case {
        int bar;
        char reading;
        std::uint16_t distance;
        bool split;
    } cases[] = {
        {5, 'x', 3000, false},   // 21 columns: under 10/9 of H and not wide
        {7, 'x', 3000, true},    // 23 columns: wide enough to be tried
        {7, 'x', 1800, false},   // read well enough for its width
        {18, 'M', 1650, false},  // an M under 2H read fairly
        {18, 'M', 1750, true},
    };
    for (const Case& c : cases) {
        resetLine();
        touchingPair(c.bar, c.reading, c.distance);
        SplitTouchingGlyphs(&context_, &pool_, 0, 0, 10, 0, 0, 1);
        EXPECT_EQ(count(), c.split ? 2 : 1) << c.bar << " " << c.reading << " " << c.distance;
    }
}

TEST_F(Splitting, TheBestColumnSplitRefusesWIntoVVAndMIntoRN) {
    struct Case {
        char whole;
        char left, right;
        bool split;
    } cases[] = {{'w', 'v', 'v', false},
                 {'W', 'V', 'v', false},
                 {'m', 'r', 'n', false},
                 {'m', 'n', 'n', true},
                 {'x', 'v', 'v', true}};
    for (const Case& c : cases) {
        resetLine();
        const char left = c.left, right = c.right;
        script([left, right](const std::uint8_t* b, int w,
                             int h) -> std::vector<std::pair<char, std::uint16_t>> {
            // The left piece has ink at its top left, the right piece starts under the bar.
            return {{b[(h - 1) * w] == 0 ? left : right, 900}, {'x', 2000}};
        });
        ComponentRecord* r = touchingPair(6, c.whole, 2400);
        std::vector<std::uint16_t> counts(r->width(), 0);
        ColumnInkCounts(r->bitmap, r->width(), r->height(), counts.data());
        EXPECT_EQ(SplitAtBestColumn(&context_, &pool_, r, 10, 20, counts.data(), 2400, 0, 0, 1), c.split)
            << c.whole;
        EXPECT_EQ(count(), c.split ? 2 : 1);
    }
}

TEST_F(Splitting, AListedWordLowersThePiecesDistances) {
    script([](const std::uint8_t* b, int w, int h) -> std::vector<std::pair<char, std::uint16_t>> {
        return {{b[(h - 1) * w] == 0 ? 'b' : 'd', 1500}, {'x', 2000}};
    });
    add('c', {});
    ComponentRecord* r = touchingPair(6, 'x', 2400);
    std::vector<std::uint16_t> counts(r->width(), 0);
    ColumnInkCounts(r->bitmap, r->width(), r->height(), counts.data());
    ASSERT_TRUE(SplitAtBestColumn(&context_, &pool_, r, 10, 20, counts.data(), 2400, 0, 0, 1));
    EXPECT_EQ(text(), "cbd");
    EXPECT_EQ(r->previous->distances[0], 1250);
    EXPECT_EQ(r->distances[0], 1250);
}

TEST_F(Splitting, CutColumnsAtThinColumnsAwayFromTheEdges) {
    ComponentRecord* r = touchingPair(10, 'x', 2600);  // 26 columns, a bar at columns 8..17
    const int w = r->width();
    std::vector<std::uint16_t> counts(w, 0), spans(w, 0);
    ColumnInkCounts(r->bitmap, w, r->height(), counts.data());
    ColumnInkSpans(r->bitmap, w, r->height(), spans.data());
    std::uint16_t cuts[100];
    // The bar's columns are marked; the cuts lie inside the bar, at least W/4 apart.
    const int n = FindCutColumns(cuts, r, 10, counts.data(), spans.data(), 0);
    ASSERT_GE(n, 1);
    for (int i = 0; i < n; ++i) {
        EXPECT_GE(cuts[i], 8);
        EXPECT_LE(cuts[i], 17);
        if (i) {
            EXPECT_GE(4 * (cuts[i] - cuts[i - 1]), 10);
        }
    }
    // A glyph without thin columns has none.
    ComponentRecord* solid = add('o', {}, 2, 20);
    paint(solid, {{0, 0, 19, 19}});
    std::vector<std::uint16_t> c2(20, 0), s2(20, 0);
    ColumnInkCounts(solid->bitmap, 20, 20, c2.data());
    ColumnInkSpans(solid->bitmap, 20, 20, s2.data());
    EXPECT_EQ(FindCutColumns(cuts, solid, 10, c2.data(), s2.data(), 0), 0);
}

TEST_F(Splitting, StraighteningShearsLowRowsRight) {
    ComponentRecord* r = add('l', {}, 2, 3);  // a 3-wide vertical stroke, 20 rows
    paint(r, {{0, 0, 2, 19}});
    const std::int16_t xMin = r->xMin;
    ASSERT_TRUE(DeslantGlyph(r));
    // e = (19 x 17560) >> 16 = 5: the top row stays, the bottom row moves 5 columns right, and the trim
    // keeps the whole sheared width since the ink reaches both edges.
    EXPECT_EQ(r->xMin, xMin);
    EXPECT_EQ(r->width(), 3 + 5);
    EXPECT_EQ(r->bitmap[19 * 8 + 0], 0);    // top row, column 0
    EXPECT_EQ(r->bitmap[0 * 8 + 0], 0xFF);  // bottom row, column 0 moved away
    EXPECT_EQ(r->bitmap[0 * 8 + 7], 0);     // bottom row reaches the new right edge
    EXPECT_EQ(r->pixelCount, inkBytes(r));
}

TEST(GlyphProfiles, DepthsCountsAndSpans) {
    // 4 x 3, bottom row first: ink along the bottom row's first three columns, up column 0 and at (2, 2).
    const std::uint8_t F = 0xFF;
    const std::uint8_t b[12] = {0, 0, 0, F, 0, F, F, F, 0, F, 0, F};
    std::uint16_t top[4], bottom[4], rowCounts[3] = {1, 1, 1}, colCounts[4] = {}, rowSpans[3], colSpans[4];
    TopInkDepths(b, 4, 3, top);
    BottomInkDepths(b, 4, 3, bottom);
    RowInkCounts(b, 4, 3, rowCounts);
    ColumnInkCounts(b, 4, 3, colCounts);
    RowInkSpans(b, 4, 3, rowSpans);
    ColumnInkSpans(b, 4, 3, colSpans);
    const std::uint16_t topE[4] = {0, 2, 0, 3}, bottomE[4] = {0, 0, 0, 3}, rowCE[3] = {4, 2, 3},
                        colCE[4] = {3, 1, 2, 0}, rowSE[3] = {3, 1, 3}, colSE[4] = {3, 1, 3, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(top[i], topE[i]) << i;
        EXPECT_EQ(bottom[i], bottomE[i]) << i;
        EXPECT_EQ(colCounts[i], colCE[i]) << i;
        EXPECT_EQ(colSpans[i], colSE[i]) << i;
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rowCounts[i], rowCE[i]) << i;
        EXPECT_EQ(rowSpans[i], rowSE[i]) << i;
    }
}

}  // namespace
}  // namespace alphaline
