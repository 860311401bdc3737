// The merging pass of the second-generation builds over scripted records: the shared walk and character
// rules with each build's tables, and the Greek and Cyrillic builds' own rules.
#include <gtest/gtest.h>

#include "alphaline/glyph_merging.h"
#include "alphaline_ce/ce_build.h"
#include "alphaline_cyrillic/cyrillic_build.h"
#include "alphaline_greek/greek_build.h"
#include "alphaline_greek/greek_merging.h"
#include "alphaline_turkish/turkish_build.h"
#include "second_merge_fixture.h"

namespace alphaline {
namespace {

using SecondMerging = testing::SecondMergePassTest;

// Runs on the Central European tables that SetUp installs. The "1" already among the bar's
// readings wins with its own distance of 900, although the bar reads better at 500, because digits
// stand on both sides.
TEST_F(SecondMerging, AVerticalBarBetweenDigitsReadsOne) {
    add('5', {});
    ComponentRecord* bar = add('|', {{'|', 500}, {'1', 900}});
    add('5', {});
    merge();
    EXPECT_EQ(text(), "515");
    EXPECT_EQ(best(bar), 900);
    // Without "1" among its readings the bar itself is renamed, its distance doubled.
    resetLine();
    add('5', {});
    bar = add('|', {{'|', 500}, {'x', 900}});
    // "x" takes the place of "1" here, so there is no distance of its own to bring forward: the
    // new "1" gets 2 * 500 = 1000.
    add('5', {});
    merge();
    EXPECT_EQ(text(), "515");
    EXPECT_EQ(best(bar), 1000);
}

TEST_F(SecondMerging, AShortDashIsAFullStopUnlessTheLineHoldsAnAddress) {
    struct Case {
        const char* before;
        const char* after;
    } cases[] = {{"ab", "ab."}, {"www", "www-"}, {"a@b", "a@b-"}, {"wwa", "wwa."}};
    // The dash is 5 columns wide and 5 rows high (rows 4 to 8) each time, so only the text before
    // it decides. "www" and "a@b" keep it, while "wwa" shows that two w's are not enough.
    for (const Case& c : cases) {
        resetLine();
        word(c.before);
        ComponentRecord* dash = add('-', {{'-', 600}, {'.', 650}, {'x', 900}}, 2, 5, 4, 8);
        merge();
        EXPECT_EQ(text(), c.after) << c.before;
        // Written over the last reading at distance 1, even with "." among the readings.
        if (c.after[std::strlen(c.after) - 1] == '.') {
            EXPECT_EQ(best(dash), 1);
            // The dash's own reading is not lost; it moves from first to second place, behind the
            // full stop.
            EXPECT_EQ(dash->candidates[1], classOf('-'));
        }
    }
}

TEST_F(SecondMerging, AnAccentedOTouchingItsAccentReadsSixAmongDigits) {
    for (bool touching : {true, false}) {
        resetLine();
        add('5', {});
        ComponentRecord* o = add('\xF3', {{'\xF3', 1000}, {'6', 1300}}, 2, 8, 0, 15);
        // The body fills rows 0 to 9 and the accent is a stroke in columns 3 and 4. When touching,
        // the stroke runs unbroken from row 10 to 15; otherwise it stops at row 10 and row 11 is
        // left blank, which separates the accent. Only the joined form gives way to the "6",
        // though that reads worse (1300 against 1000).
        paint(o, {{0, 0, 7, 9}, {3, 10, 4, touching ? 15 : 10}, {3, 12, 4, 15}});
        add('5', {});
        merge();
        // The expected string is split after \xF3 because a hex escape takes in every hex digit
        // that follows, so the "5" would become part of it.
        EXPECT_EQ(text(), touching ? "565"
                                   : "5\xF3"
                                     "5")
            << touching;
    }
}

// Beside the descending "p" the "j" is put first and takes the lower of the two distances, 1000
// rather than its own 1200.
TEST_F(SecondMerging, ADescendingIBeforeADescenderTakesJWithTheBetterDistance) {
    ComponentRecord* i = add('i', {{'i', 1000}, {'j', 1200}}, 2, 4, -5, 15);
    i->zoneFlags = 0x8;
    add('p', {}, 2, 8, -4, 11);
    merge();
    EXPECT_EQ(text(), "jp");
    EXPECT_EQ(best(i), 1000);
    // Without the descender beside it, j needs to lie within 1.5 times.
    resetLine();
    i = add('i', {{'i', 1000}, {'j', 1200}}, 2, 4, -5, 15);
    i->zoneFlags = 0x8;
    // A space record follows instead of a descender, so the ratio decides: 1200 is within 1.5 *
    // 1000 = 1500 and "j" wins, this time keeping its own distance.
    add(' ', {}, 2, 12);
    merge();
    EXPECT_EQ(text(), "j ");
    EXPECT_EQ(best(i), 1200);
    resetLine();
    // 1700 is over the limit of 1500, so the "i" stays.
    i = add('i', {{'i', 1000}, {'j', 1700}}, 2, 4, -5, 15);
    i->zoneFlags = 0x8;
    merge();
    EXPECT_EQ(text(), "i");
}

// The joint image may read worse than the pieces, which stand at 600 each. How much worse depends
// on the gap: across 2 columns a joint of 1000 is taken and one of 2200 refused, but across 1
// column 2200 is still good enough.
TEST_F(SecondMerging, ParenthesesJoinOnTheZoneFittingDistance) {
    struct Case {
        int gap;
        std::uint16_t joint;
        int records;
    } cases[] = {{1, 1000, 1}, {1, 2200, 2}, {0, 2200, 1}};  // gaps of 2, 2 and 1 columns
    for (const Case& c : cases) {
        resetLine();
        const std::uint16_t d = c.joint;
        script([d](const std::uint8_t*, int, int) -> std::vector<std::pair<char, std::uint16_t>> {
            return {{'O', d}, {'0', static_cast<std::uint16_t>(d + 100)}};
        });
        // The number after the candidates is the count of background columns left after the glyph,
        // so a value of 1 puts the next xMin 2 beyond this xMax.
        paint(add('(', {{'(', 600}}, c.gap, 4), {{0, 0, 3, 19}});
        paint(add(')', {{')', 600}}, 2, 4), {{0, 0, 3, 19}});
        merge();
        EXPECT_EQ(count(), c.records) << c.gap << " " << c.joint;
        if (c.records == 1) {
            EXPECT_EQ(group_->firstChild->skip, 1);
        }
    }
}

TEST_F(SecondMerging, AWideBadlyReadMIsCutOnlyOnTheLaterPasses) {
    // The reader answers by width alone, so any piece cut from the "m" gets a good reading of 900
    // against the 3200 of the whole.
    script([](const std::uint8_t*, int w, int) -> std::vector<std::pair<char, std::uint16_t>> {
        return {{w > 6 ? 'n' : 'r', 900}};
    });
    auto wideM = [&] {
        resetLine();
        ComponentRecord* m = add('m', {{'m', 3200}, {'n', 3300}}, 2, 24, 0, 11);
        // Three stems at columns 0-1, 11-12 and 22-23 under a bar on rows 10 and 11: 24 columns
        // wide but only 12 rows high.
        paint(m, {{0, 0, 1, 11}, {0, 10, 23, 11}, {11, 0, 12, 11}, {22, 0, 23, 11}});
        return m;
    };
    wideM();
    merge(0);
    EXPECT_EQ(count(), 1);
    // Pass 0 does not even offer a trial image to the reader; the cut is left to later passes.
    EXPECT_EQ(reader_->reads, 0);
    ComponentRecord* m = wideM();
    merge(1);
    ASSERT_GE(count(), 2);
    ASSERT_LE(count(), 5);
    EXPECT_EQ(group_->firstChild->xMin, 0);
    // The original record survives as the last piece, still ending at column 23, and the new
    // pieces stand before it. Pointers to a cut record therefore refer to its right end
    // afterwards.
    EXPECT_EQ(m->xMax, 23);
    for (const ComponentRecord* r = group_->firstChild; r; r = r->next) {
        EXPECT_GT(r->candidateCount, 0);
        if (r->next) {
            EXPECT_EQ(r->xMax, r->next->xMin);  // a cut column belongs to both pieces
        }
    }
    // A well-read m stays whole.
    resetLine();
    // The drawing is the same as before, so the better distance of 1200 is all that prevents the
    // cut.
    m = add('m', {{'m', 1200}}, 2, 24, 0, 11);
    paint(m, {{0, 0, 1, 11}, {0, 10, 23, 11}, {11, 0, 12, 11}, {22, 0, 23, 11}});
    merge(1);
    EXPECT_EQ(count(), 1);
}

// The small form wins at 1500 against 1200 only with a small letter on both sides; at the start of
// the line the capital stays.
TEST_F(SecondMerging, TurkishCapitalSBetweenSmallLettersTakesItsSmallForm) {
    use(turkish::BuildTables());
    word("a");
    add('\xDE', {{'\xDE', 1200}, {'\xFE', 1500}});
    word("a");
    merge();
    EXPECT_EQ(text(),
              "a\xFE"
              "a");
    resetLine();
    add('\xDE', {{'\xDE', 1200}, {'\xFE', 1500}});
    word("ar");
    merge();
    EXPECT_EQ(text(),
              "\xDE"
              "ar");
}

// A full stop or a space may come between the sign and the digit, but neither is enough without
// the digit. Otherwise the next reading, "N", takes over.
TEST_F(SecondMerging, CyrillicNumeroSignStandsOnlyBeforeANumber) {
    use(cyrillic::BuildTables());
    struct Case {
        const char* after;  // '_' a space record
        bool stays;
    } cases[] = {{"5", true},     {".5", true}, {"_5", true}, {"a", false},
                 {"\xEA", false}, {"", false},  {".", false}, {".a", false}};
    for (const Case& c : cases) {
        resetLine();
        add('\xB9', {{'\xB9', 600}, {'N', 700}});
        for (const char* s = c.after; *s; ++s)
            *s == '_' ? add(' ', {}, 2, 3) : add(*s, {});
        merge();
        EXPECT_EQ(text()[0], c.stays ? '\xB9' : 'N') << c.after;
    }
}

TEST_F(SecondMerging, CyrillicDigitTailLeavesAnLAfterAnXHeightSoftSign) {
    use(cyrillic::BuildTables());
    // The "l" carries the same flags in both rounds, so the soft sign's flags alone decide whether
    // the slightly worse "i" (1050 against 1000) replaces it.
    for (std::uint16_t signZone : {0x2, 0x4}) {
        resetLine();
        add('\xFC', {})->zoneFlags = signZone;
        add('l', {{'l', 1000}, {'i', 1050}})->zoneFlags = 0x2;
        merge();
        EXPECT_EQ(text(), signZone == 0x2 ? "\xFCl" : "\xFCi") << signZone;
    }
}

TEST_F(SecondMerging, GreekFullStopsAndApostrophes) {
    use(greek::BuildTables());
    struct Case {
        char read;
        std::vector<std::pair<char, std::uint16_t>> candidates;
        int w, h;
        std::uint16_t zone;
        char result;
    } cases[] = {
        {'.', {{'.', 500}, {'\xE9', 1400}}, 4, 18, 0, '\xE9'},  // tall: iota, no distance test
        {'.', {{'.', 500}, {',', 900}}, 4, 18, 0, '.'},         // tall without iota: the comma tests not made
        {'.', {{'.', 500}, {',', 900}}, 4, 10, 0, ','},         // the shared rule
        {'\'', {{'\'', 500}, {',', 2000}}, 3, 5, 0x800, ','},   // short
        {'\'', {{'\'', 500}, {',', 2000}}, 3, 5, 0, '\''},
    };
    for (const Case& c : cases) {
        resetLine();
        // The box stands on row 0, so heights of 18 and 10 end at rows 17 and 9. Both apostrophes
        // have the same box and readings, so the zone flags alone turn the first into a comma.
        add(c.read, c.candidates, 2, c.w, 0, c.h - 1)->zoneFlags = c.zone;
        merge();
        EXPECT_EQ(text(), std::string(1, c.result)) << c.read << " " << c.h;
    }
}

TEST_F(SecondMerging, GreekPercentJoinTakesThreePiecesWhateverTheReading) {
    use(greek::BuildTables());
    script([](const std::uint8_t*, int, int) -> std::vector<std::pair<char, std::uint16_t>> {
        // The joint reads far worse than the pieces (3500 against 900 each) and is still accepted,
        // since position and shape decide this join.
        return {{'%', 3500}};
    });
    paint(add('0', {{'0', 900}}, 0, 6, 11, 18), {{0, 0, 5, 7}});
    paint(add('/', {{'/', 900}}, 0, 6, 0, 19), {{0, 0, 5, 19}});
    paint(add('o', {{'o', 900}}, 2, 6, 0, 7), {{0, 0, 5, 7}});
    merge();
    ASSERT_EQ(count(), 1);
    const ComponentRecord* g = group_->firstChild;
    EXPECT_EQ(text(), "%");
    EXPECT_EQ(g->xMin, 0);
    EXPECT_EQ(g->xMax, 17);
    EXPECT_EQ(g->yMin, 0);
    EXPECT_EQ(g->yMax, 19);
    EXPECT_EQ(g->skip, 1);
    // The small round glyph must lie below the first one's bottom.
    resetLine();
    // The first piece now ends at row 5 while the "o" reaches up to row 7, so they overlap in
    // height and nothing is joined. Before, the bottom was row 11, clear of the "o".
    paint(add('0', {{'0', 900}}, 0, 6, 5, 12), {{0, 0, 5, 7}});
    paint(add('/', {{'/', 900}}, 0, 6, 0, 19), {{0, 0, 5, 19}});
    paint(add('o', {{'o', 900}}, 2, 6, 0, 7), {{0, 0, 5, 7}});
    merge();
    EXPECT_EQ(count(), 3);
}

TEST_F(SecondMerging, GreekTJoinAndResplits) {
    use(greek::BuildTables());
    script([](const std::uint8_t*, int w, int) -> std::vector<std::pair<char, std::uint16_t>> {
        return {{w > 12 ? '\xD0' : 'v', 900}};
    });
    // "Τ" touching "r" in a box narrower than 1.3 times its height: one glyph.
    for (int rWidth : {8, 20}) {
        resetLine();
        paint(add('\xD4', {{'\xD4', 900}}, -1, 10, 0, 19), {{0, 16, 9, 19}, {4, 0, 5, 19}});
        // The gap of -1 starts the "r" on column 9, the last of the "Τ". A width of 8 ends at
        // column 16, making 17 columns, under 1.3 * 20 = 26; a width of 20 makes 29, so the two
        // stay apart.
        paint(add('r', {{'r', 900}}, 2, rWidth, 0, 11), {{0, 0, 1, 11}});
        merge();
        EXPECT_EQ(count(), rWidth == 8 ? 1 : 2) << rWidth;
    }
    // A wide nu touching a capital gamma: both cut at the middle of the pair.
    resetLine();
    // The nu covers columns 0 to 11 and the gamma starts on column 11, so they share one. The cut
    // ignores that border: the nu's piece ends at column 10, and unlike the pieces of a cut "m"
    // the halves share no column.
    paint(add('\xED', {{'\xED', 900}}, -1, 12, 0, 9), {{0, 0, 11, 9}});
    paint(add('\xC3', {{'\xC3', 900}}, 2, 10, 0, 19), {{0, 0, 9, 19}});
    merge();
    ASSERT_EQ(count(), 2);
    const ComponentRecord* a = group_->firstChild;
    EXPECT_EQ(a->xMin, 0);
    EXPECT_EQ(a->xMax, 10);  // the joint is 21 wide: columns 0..10 and 11..20
    EXPECT_EQ(a->next->xMin, 11);
    EXPECT_EQ(a->next->xMax, 20);
}

TEST_F(SecondMerging, GreekThreeTouchingRBecomeTwoGlyphs) {
    use(greek::BuildTables());
    script([](const std::uint8_t*, int, int) -> std::vector<std::pair<char, std::uint16_t>> {
        return {{'\xF0', 900}};
    });
    for (int between : {2, 1}) {
        resetLine();
        // Three strokes on the middle row, `between` background columns before the third.
        paint(add('r', {{'r', 900}}, 0, 4, 0, 11), {{0, 0, 1, 11}, {0, 10, 3, 11}});
        // This box covers columns 4 to 7 and the third starts on column 7. The stroke here is
        // column 4 alone or columns 4 and 5, leaving columns 5 and 6 or only column 6 empty on the
        // middle row, below the arms on rows 10 and 11. One empty column is too few and all three
        // stay.
        paint(add('r', {{'r', 900}}, -1, 4, 0, 11), {{0, 0, 2 - between, 11}, {0, 10, 3, 11}});
        paint(add('r', {{'r', 900}}, 2, 4, 0, 11), {{0, 0, 1, 11}, {0, 10, 3, 11}});
        merge();
        EXPECT_EQ(count(), between == 2 ? 2 : 3) << between;
    }
}

// A class not yet listed goes in front with the old leader's distance, and a full list of 10 drops
// its last entry instead of growing.
TEST(GreekCandidates, PlaceCandidateFirst) {
    ComponentRecord r{};
    r.candidateCount = 10;
    for (int i = 0; i < 10; ++i) {
        r.candidates[i] = static_cast<std::uint16_t>(i);
        r.distances[i] = static_cast<std::uint16_t>(1000 + i);
    }
    EXPECT_EQ(greek::PlaceCandidateFirst(&r, 42), 1);
    EXPECT_EQ(r.candidateCount, 10);
    EXPECT_EQ(r.candidates[0], 42);
    EXPECT_EQ(r.distances[0], 1000);
    EXPECT_EQ(r.candidates[1], 0);
    EXPECT_EQ(r.candidates[9], 8);  // the tenth fell off
    // Class 5 is already listed, pushed to index 6 by the first call, so it moves to the front
    // with its own distance of 1005 instead of taking over the leader's 1000.
    greek::PlaceCandidateFirst(&r, 5);
    EXPECT_EQ(r.candidates[0], 5);
    EXPECT_EQ(r.distances[0], 1005);
    EXPECT_EQ(r.candidates[1], 42);
}

}  // namespace
}  // namespace alphaline
