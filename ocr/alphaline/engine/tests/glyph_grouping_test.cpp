// Grouping of neighbouring components into one character: the joined image's reading against its pieces',
// the character rules that accept or veto a join, and the word list.
#include <gtest/gtest.h>

#include "alphaline/glyph_grouping.h"
#include "pass_fixture.h"

namespace alphaline {
namespace {

using testing::PassTest;

class Grouping : public PassTest {
  protected:
    void SetUp() override { PassTest::SetUp(); }
    void start(const std::vector<std::string>& words) {
        english(words);
        context_.lines = ZoneLines{19, 11, 0, -5};
    }
    // A solid x-height piece `w` wide, `gap` columns after the previous one (negative: overlapping).
    ComponentRecord* piece(char reading, std::uint16_t distance, int w, int gap) {
        x_ += gap;
        ComponentRecord* r = add(reading, {{reading, distance}, {'x', 3000}}, 0, w, 0, 11);
        paint(r, {{0, 0, w - 1, 11}});
        return r;
    }
    void readJoinedAs(char c, std::uint16_t d) {
        script([c, d](const std::uint8_t*, int, int) -> std::vector<std::pair<char, std::uint16_t>> {
            return {{c, d}, {'x', 3000}};
        });
    }
    int group() {
        group_->xMin = 0;
        group_->xMax = static_cast<std::int16_t>(x_);
        group_->yMin = 0;
        group_->yMax = 19;
        return GroupGlyphsIntoWords(&context_, group_, &pool_, 10, 20, 0, 0, 1);
    }
};

TEST_F(Grouping, TouchingRNReadAsMBecomesOneRecord) {
    start({"cat"});
    readJoinedAs('m', 2000);
    piece('r', 1500, 5, 0);
    piece('n', 1700, 8, -1);  // shares a column with the r
    EXPECT_EQ(group(), 1);
    ASSERT_EQ(count(), 1);
    ComponentRecord* m = group_->firstChild;
    EXPECT_EQ(text(), "m");
    EXPECT_EQ(m->width(), 12);
    EXPECT_EQ(m->skip, 1);
    EXPECT_EQ(m->zoneState, m->zoneFlags ? 128 : 0);
    EXPECT_EQ(m->pixelCount, inkBytes(m));
}

TEST_F(Grouping, AnMFromPiecesApartIsVetoedWhenItReadsNoBetter) {
    start({"cat"});
    struct Case {
        std::uint16_t joined;
        bool one;
    } cases[] = {{2050, false}, {1950, true}};
    for (const Case& c : cases) {
        resetLine();
        readJoinedAs('m', c.joined);
        piece('r', 2000, 5, 0);
        piece('n', 2000, 8, 1);  // one paper column between
        group();
        EXPECT_EQ(count(), c.one ? 1 : 2) << c.joined;
    }
}

TEST_F(Grouping, TwoTsAreNeverJoined) {
    start({"cat"});
    readJoinedAs('x', 400);
    piece('t', 1800, 5, 0);
    piece('t', 1800, 5, -1);
    group();
    EXPECT_EQ(text(), "tt");
}

TEST_F(Grouping, AListedWordKeepsItsComponents) {
    struct Case {
        const char* listed;
        const char* read;
    } cases[] = {{"arn", "arn"}, {"cat", "am"}};
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        start({c.listed});
        readJoinedAs('m', 2000);
        piece('a', 500, 8, 0);
        piece('r', 1500, 5, 3);
        piece('n', 1700, 8, -1);
        group();
        EXPECT_EQ(text(), c.read) << c.listed;
    }
}

TEST_F(Grouping, TheWordListJoinsAPairThatMakesAListedWord) {
    start({"cam"});
    readJoinedAs('m', 2500);
    piece('c', 500, 8, 0);
    piece('a', 500, 8, 3);
    piece('r', 1000, 5, 3);
    piece('n', 1000, 8, 3);  // apart and each read well: no shape rule joins them
    group_->yMax = 19;
    group();
    EXPECT_EQ(text(), "carn");
    JoinPairsByWordList(&context_, group_, &pool_, 10, 20, 0, 0, 1);
    EXPECT_EQ(text(), "cam");
    EXPECT_EQ(group_->firstChild->next->next->distances[0], 2300);
}

TEST(UnionGlyphBitmap, BInkOverAsBytes) {
    // A: 2 x 1 at x 0-1, row 0, ink then paper; B: 1 x 2 at x 1, rows 0-1, both ink.
    const std::uint8_t a[2] = {0, 0xFF}, b[2] = {0, 0};
    const std::int16_t boxA[4] = {0, 0, 1, 0}, boxB[4] = {1, 1, 1, 0};
    std::int16_t box[4];
    std::uint8_t* u = UnionGlyphBitmap(box, boxA, a, boxB, b);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(box[0], 0);
    EXPECT_EQ(box[1], 1);
    EXPECT_EQ(box[2], 1);
    EXPECT_EQ(box[3], 0);
    const std::uint8_t expected[4] = {0, 0, 0xFF, 0};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(u[i], expected[i]) << i;
    std::free(u);
}

}  // namespace
}  // namespace alphaline
