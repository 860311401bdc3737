// The splitting and grouping passes of the second-generation builds over scripted records: the builds'
// refusals of splits, and their rules for joining pieces into one character.
#include <gtest/gtest.h>

#include "alphaline/glyph_grouping.h"
#include "alphaline/glyph_splitting.h"
#include "alphaline_ce/ce_build.h"
#include "alphaline_cyrillic/cyrillic_build.h"
#include "alphaline_greek/greek_build.h"
#include "alphaline_turkish/turkish_build.h"
#include "second_merge_fixture.h"

namespace alphaline {
namespace {

using SecondSplitting = testing::SecondMergePassTest;
using SecondGrouping = testing::SecondMergePassTest;

// The enum is unscoped, so a failure message that streams a build shows its number: 0 for kCentral
// up to 3 for kTurkish.
enum Build { kCentral, kGreek, kCyrillic, kTurkish };

// kCentral has no case of its own and falls to the default, so a build added to the enum would
// silently get the Central European tables until it has a case here.
const SecondBuildTables& tablesOf(Build b) {
    switch (b) {
        case kGreek:
            return greek::BuildTables();
        case kCyrillic:
            return cyrillic::BuildTables();
        case kTurkish:
            return turkish::BuildTables();
        default:
            return ce::BuildTables();
    }
}

// Each case offers the same ink and two pieces that read well at 900, so the outcome turns on the
// build, the letters and the whole glyph's distance. Cases come mostly in pairs that differ in one
// of these: n into r and \xFD is refused by the Turkish tables and cut by the Central European
// ones.
TEST_F(SecondSplitting, TheBestColumnSplitRefusesEachBuildsLookAlikes) {
    struct Case {
        Build build;
        char whole;
        // Lower is a better reading. M is kept whole at 2000 and cut at 2400, and so is the Greek
        // h.
        std::uint16_t distance;
        char left, right;
        bool split;
    } cases[] = {
        {kCentral, 'w', 2400, 'v', 'v', false},    {kTurkish, 'W', 2400, 'V', 'v', false},
        {kCentral, 'M', 2000, 'n', 'n', false},    {kCentral, 'M', 2400, 'n', 'n', true},
        {kTurkish, '\xFC', 2400, 'i', 'i', false}, {kCentral, '\xFC', 2400, 'i', 'i', true},
        {kTurkish, 'n', 2400, 'r', '\xFD', false}, {kCentral, 'n', 2400, 'r', '\xFD', true},
        {kGreek, 'm', 2400, '\xF4', 'n', false},   {kCyrillic, 'm', 2400, '\xF4', 'n', true},
        {kGreek, 'd', 2400, 'c', 'l', false},      {kCentral, 'd', 2400, 'c', 'l', true},
        {kGreek, 'h', 2000, 'l', '\xFD', false},   {kGreek, 'h', 2400, 'l', '\xFD', true},
    };
    for (const Case& c : cases) {
        use(tablesOf(c.build));
        resetLine();
        const char left = c.left, right = c.right;
        script([left, right](const std::uint8_t* b, int w,
                             int h) -> std::vector<std::pair<char, std::uint16_t>> {
            // The left piece has ink at its top left, the right piece starts under the bar.
            return {{b[(h - 1) * w] == 0 ? left : right, 900}};
        });
        ComponentRecord* r = add(c.whole, {{c.whole, c.distance}}, 6, 22);
        paint(r, {{0, 0, 7, 19}, {8, 0, 13, 0}, {14, 0, 21, 19}});
        std::vector<std::uint16_t> counts(r->width(), 0);
        ColumnInkCounts(r->bitmap, r->width(), r->height(), counts.data());
        // The reference stays 2400 even where the glyph itself reads 2000, so those refusals must
        // come from the distance in the record's own candidate.
        EXPECT_EQ(SplitAtBestColumn(&context_, &pool_, r, 10, 20, counts.data(), 2400, 0, 0x7, 2), c.split)
            << c.build << " " << c.whole << " " << c.distance;
        EXPECT_EQ(count(), c.split ? 2 : 1);
    }
}

TEST_F(SecondSplitting, TwoVPiecesReadAsOneWAreKeptTogether) {
    // Four blocks joined by low bars: each block reads v, two of them w (not much better), all four badly.
    script([](const std::uint8_t*, int w, int) -> std::vector<std::pair<char, std::uint16_t>> {
        // Widths tell how many blocks a piece holds. From cut 8 to cut 18 is at most 11 columns
        // with both ends counted, and from 8 to 28 at most 21; three blocks take 28 or more and
        // read m.
        if (w <= 11) return {{'v', 1500}};
        if (w <= 22) return {{'w', 1900}};
        return {{'m', 2600}};
    });
    ComponentRecord* r = add('m', {{'m', 2600}}, 2, 38, 0, 11);
    paint(r, {{0, 0, 7, 11},
              {8, 0, 9, 0},
              {10, 0, 17, 11},
              {18, 0, 19, 0},
              {20, 0, 27, 11},
              {28, 0, 29, 0},
              {30, 0, 37, 11}});
    std::vector<std::uint16_t> counts(r->width(), 0), spans(r->width(), 0);
    ColumnInkCounts(r->bitmap, r->width(), r->height(), counts.data());
    ColumnInkSpans(r->bitmap, r->width(), r->height(), spans.data());
    std::uint16_t cuts[100];
    // SplitGlyph is not handed these cuts. The check only proves that the drawing offers a cut at
    // every joint, without which the result below would mean little.
    ASSERT_EQ(FindCutColumns(cuts, r, 10, counts.data(), spans.data(), 0), 3);  // at columns 8, 18, 28
    EXPECT_TRUE(SplitGlyph(&context_, &pool_, r, 10, 20, 0x7, 0, 2));
    // By distance alone four v at 1500 would beat two w at 1900, so this text shows that a w is
    // preferred to its two v halves.
    EXPECT_EQ(text(), "ww");
}

TEST_F(SecondGrouping, TouchingRAndNJoinIntoMUnlessApart) {
    struct Case {
        int gap;  // blank columns between the boxes
        // Both pieces read 1500. Across one blank column a joint of 1400, better than either,
        // joins them, while 1600 leaves them apart.
        std::uint16_t joint;
        const char* result;
    } cases[] = {{0, 1200, "m"}, {1, 1600, "rn"}, {1, 1400, "m"}};
    for (const Case& c : cases) {
        resetLine();
        group_->yMax = 19;  // the contour gaps are measured over the line's rows
        const std::uint16_t d = c.joint;
        script([d](const std::uint8_t*, int, int) -> std::vector<std::pair<char, std::uint16_t>> {
            return {{'m', d}};
        });
        // The gap passed to add follows the glyph, so the r carries the distance to the n.
        paint(add('r', {{'r', 1500}}, c.gap, 6, 0, 11), {{0, 0, 1, 11}, {0, 10, 5, 11}});
        paint(add('n', {{'n', 1500}}, 2, 8, 0, 11), {{0, 0, 1, 11}, {0, 10, 7, 11}, {6, 0, 7, 11}});
        // The result is 1 whether or not the pair joins, so only the text tells the cases apart.
        EXPECT_EQ(GroupGlyphsIntoWords(&context_, group_, &pool_, 10, 20, 0, 0x7, 2), 1);
        EXPECT_EQ(text(), c.result) << c.gap << " " << c.joint;
    }
}

// The joined shape would read u at 500, far better than either t at 1500, so a good reading alone
// cannot make this pair join.
TEST_F(SecondGrouping, TwoTsAreNeverJoinedByRecognition) {
    script([](const std::uint8_t*, int, int) -> std::vector<std::pair<char, std::uint16_t>> {
        return {{'u', 500}};
    });
    paint(add('t', {{'t', 1500}}, 0, 6, 0, 14), {{2, 0, 3, 14}, {0, 10, 5, 10}});
    paint(add('t', {{'t', 1500}}, 2, 6, 0, 14), {{2, 0, 3, 14}, {0, 10, 5, 10}});
    GroupGlyphsIntoWords(&context_, group_, &pool_, 10, 20, 0, 0x7, 2);
    EXPECT_EQ(text(), "tt");
    // No read at all means the pair is turned down before its joined bitmap reaches the
    // recognizer.
    EXPECT_EQ(reader_->reads, 0);
}

// The two distances sit on either side of the limit. At 1599 the joint still wins although both
// pieces read much better, at 900, so this pair is not held to beating its parts.
TEST_F(SecondGrouping, GreekAccentBeforeEpsilonJoinsUpTo1599) {
    use(greek::BuildTables());
    for (std::uint16_t d : {1599, 1600}) {
        resetLine();
        script([d](const std::uint8_t*, int, int) -> std::vector<std::pair<char, std::uint16_t>> {
            return {{'\xB8', d}};
        });
        // Painted rows count from the glyph's own lowest row: 0 to 5 here are rows 14 to 19 of the
        // line, which puts the accent level with the top of the epsilon.
        paint(add('\'', {{'\'', 900}}, 0, 3, 14, 19), {{0, 0, 2, 5}});
        paint(add('\xC5', {{'\xC5', 900}}, 2, 8, 0, 19), {{0, 0, 1, 19}, {0, 0, 7, 1}, {0, 18, 7, 19}});
        GroupGlyphsIntoWords(&context_, group_, &pool_, 10, 20, 0, 0x7, 2);
        EXPECT_EQ(text(), d <= 1599 ? "\xB8" : "'\xC5") << d;
    }
}

// The pieces read 1700 each, and a joint up to 999 worse is still taken; at 2700 they stay two
// characters. The limit is far looser than the Greek one above, so the two must not be merged into
// one constant.
TEST_F(SecondGrouping, CyrillicSoftSignAndStrokeJoinIntoYeruUpTo2699) {
    use(cyrillic::BuildTables());
    for (std::uint16_t d : {2699, 2700}) {
        resetLine();
        script([d](const std::uint8_t*, int, int) -> std::vector<std::pair<char, std::uint16_t>> {
            return {{'\xFB', d}};
        });
        paint(add('\xFC', {{'\xFC', 1700}}, 0, 8, 0, 11), {{0, 0, 1, 11}, {0, 0, 7, 5}});
        paint(add('|', {{'|', 1700}}, 2, 2, 0, 11), {{0, 0, 1, 11}});
        GroupGlyphsIntoWords(&context_, group_, &pool_, 10, 20, 0, 0x7, 2);
        EXPECT_EQ(text(), d <= 2699 ? "\xFB" : "\xFC|") << d;
    }
}

}  // namespace
}  // namespace alphaline
