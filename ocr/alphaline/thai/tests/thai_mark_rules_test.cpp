// The upper-vowel and tone-mark shape rules on marks drawn by the Thai fonts above a consonant and on
// small drawn marks that isolate one test of a rule.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "alphaline_thai/thai_mark_rules.h"
#include "thai_drawn_glyph.h"

namespace alphaline::thai {
namespace {

// Four designs whose marks at 48 pt (about 20 pixels high) show every feature the rules look for.
const char* const kMarkRuleFonts[] = {"Garuda", "Kinnari", "Umpush", "Norasi"};

// Upper vowels over U+0E01 at 48 pt, and the two marks that look like them: the piece above the consonant
// reads as the mark drawn.
TEST(ThaiMarkRulesTest, RenderedUpperVowelsAreReadByTheirTicksAndLoops) {
    for (const char* font : kMarkRuleFonts)
        for (std::uint16_t vowel : {0x0E34, 0x0E35, 0x0E36, 0x0E37, 0x0E47, 0x0E4C}) {
            const Drawn d = renderGlyph(utf8(0x0E01) + utf8(vowel), font, 48);
            if (d.empty()) GTEST_SKIP() << font << " is not installed";
            Labelled l(d);
            ASSERT_EQ(l.count, 2) << font;
            EXPECT_EQ(ResolveUpperVowel(l.buffer, &d.record, *l.topmostOther()), vowel)
                << font << " U+" << std::hex << vowel;
        }
}

// Tone marks and the two round marks over U+0E01 at 48 pt, whichever of them the class gave.
TEST(ThaiMarkRulesTest, RenderedUpperMarksAreReadByTheirShape) {
    const std::uint16_t marks[] = {0x0E31, 0x0E48, 0x0E49, 0x0E4B, 0x0E4C, 0x0E4D};
    for (const char* font : kMarkRuleFonts)
        for (std::uint16_t mark : marks) {
            const Drawn d = renderGlyph(utf8(0x0E01) + utf8(mark), font, 48);
            if (d.empty()) GTEST_SKIP() << font << " is not installed";
            Labelled l(d);
            ASSERT_EQ(l.count, 2) << font;
            for (std::uint16_t given : marks)
                EXPECT_EQ(ResolveUpperMark(l.buffer, &d.record, *l.topmostOther(), given), mark)
                    << font << " U+" << std::hex << mark << " given U+" << given;
        }
}

// A mark drawn by rows of '#'; its one piece.
struct Mark {
    Drawn drawn;
    Labelled* labelled;
    explicit Mark(const std::vector<std::string>& rows) : drawn(rows), labelled(new Labelled(drawn)) {}
    ~Mark() { delete labelled; }
    std::uint16_t upper(std::uint16_t given) const {
        return ResolveUpperMark(labelled->buffer, &drawn.record, *labelled->pieces, given);
    }
    std::uint16_t vowel() const {
        return ResolveUpperVowel(labelled->buffer, &drawn.record, *labelled->pieces);
    }
};

// A block 10 wide and `rows` high whose head is 4 rows lower over its left half: read as U+0E4C while it
// is not tall enough for a stroke of U+0E48.
std::vector<std::string> steppedHead(int rows) {
    std::vector<std::string> r(static_cast<std::size_t>(rows), std::string(10, '#'));
    for (int y = 0; y < 4; ++y)
        r[y] = "....." + std::string(5, '#');
    return r;
}

TEST(ThaiMarkRulesTest, AMarkAtLeastNineteenTenthsOfItsWidthHighIsMaiEk) {
    const Mark high(steppedHead(19)), lower(steppedHead(18));
    for (std::uint16_t given : {0x0E31, 0x0E49, 0x0E4C, 0x0E4D}) {
        EXPECT_EQ(high.upper(given), 0x0E48) << std::hex << given;
        EXPECT_EQ(lower.upper(given), 0x0E4C) << std::hex << given;
    }
}

// A round blob 10 across, and the same with a notch 3 deep cut into its top.
std::vector<std::string> blob(bool notched) {
    std::vector<std::string> r = {"...####...", "..######..", ".########.", "##########", "##########",
                                  "##########", "##########", ".########.", "..######..", "...####..."};
    if (notched) r[0] = "..........", r[1] = "..##..##..", r[2] = ".###..###.";
    return r;
}

TEST(ThaiMarkRulesTest, ACompactBlobWithoutANotchIsNikhahit) {
    const Mark round(blob(false)), notched(blob(true));
    for (std::uint16_t given : {0x0E31, 0x0E4D, 0x0E49}) {
        EXPECT_EQ(round.upper(given), 0x0E4D) << std::hex << given;
        EXPECT_NE(notched.upper(given), 0x0E4D) << std::hex << given;
    }
}

// A mark 12 wide and 10 high with a notch in its top; with `dip` its bottom edge rises 6 rows over three
// columns of its right half.
std::vector<std::string> notchedMark(bool dip) {
    std::vector<std::string> r(10, std::string(12, '#'));
    for (int y = 0; y < 3; ++y)
        r[y][5] = r[y][6] = '.';
    if (dip)
        for (int y = 4; y < 10; ++y)
            r[y][7] = r[y][8] = r[y][9] = '.';
    return r;
}

TEST(ThaiMarkRulesTest, TheFootOfMaiTriOnlyConfirmsTheClass) {
    const Mark dipped(notchedMark(true)), flat(notchedMark(false));
    EXPECT_EQ(dipped.upper(0x0E4A), 0x0E4A);
    EXPECT_EQ(dipped.upper(0x0E48), 0x0E31) << "the dip alone does not make U+0E4A";
    EXPECT_EQ(flat.upper(0x0E4A), 0x0E31) << "without the dip the other tests decide";
}

// An upper vowel 30 wide: a stroke 5 thick under the given top edge, rising from the left, with a loop
// cut into its right part when asked.
std::vector<std::string> vowelStroke(const std::vector<int>& tops, bool loop) {
    std::vector<std::string> r(14, std::string(tops.size(), '.'));
    for (std::size_t x = 0; x < tops.size(); ++x)
        for (int y = tops[x]; y < tops[x] + 5 || (loop && x >= 20 && y < 13); ++y)
            r[y][x] = '#';
    if (loop)
        for (int y = 6; y <= 9; ++y)
            for (int x = 22; x <= 25; ++x)
                r[y][x] = '.';
    return r;
}

std::vector<int> slopeThen(std::vector<int> right) {
    std::vector<int> tops = {8, 8, 8, 8, 8, 7, 7, 7, 6, 6, 6, 5, 5, 5, 4};
    tops.insert(tops.end(), right.begin(), right.end());
    return tops;
}

TEST(ThaiMarkRulesTest, TicksAndLoopsOfDrawnUpperVowels) {
    struct Case {
        std::vector<int> tops;
        bool loop;
        std::uint16_t read;
        const char* what;
    };
    const Case cases[] = {
        {slopeThen({4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 0, 0, 0, 0, 0}), false, 0x0E35,
         "one tick at the right end"},
        {slopeThen({4, 4, 0, 0, 0, 4, 4, 4, 4, 4, 0, 0, 0, 0, 0}), false, 0x0E37, "two ticks"},
        {slopeThen({4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 0, 0, 0, 0, 0}), true, 0x0E36, "one tick and a loop"},
        {slopeThen({4, 4, 3, 3, 3, 3, 2, 2, 2, 2, 1, 1, 1, 0, 0}), false, 0x0E34, "an even rise"},
    };
    for (const Case& c : cases) {
        const Mark m(vowelStroke(c.tops, c.loop));
        ASSERT_EQ(m.labelled->count, 1) << c.what;
        EXPECT_EQ(m.vowel(), c.read) << c.what;
    }
}

// The upper vowel's piece of a cluster rendered with U+0E48 pressed down onto it until the two touch.
TEST(ThaiMarkRulesTest, SaraIiFusedWithMaiEkKeepsItsOneTick) {
    for (const char* font : kMarkRuleFonts) {
        const Drawn d = fuseTopPiece(renderGlyph(utf8(0x0E01) + utf8(0x0E35) + utf8(0x0E48), font, 48));
        if (d.empty()) GTEST_SKIP() << font << " is not installed";
        Labelled l(d);
        ASSERT_EQ(l.count, 2) << font;
        EXPECT_EQ(ResolveSaraUeeWithMaiEk(l.buffer, &d.record, *l.topmostOther()), 0x0E35) << font;
    }
    const Mark bar({"##########", "##########", "##########"});
    EXPECT_EQ(ResolveSaraUeeWithMaiEk(bar.labelled->buffer, &bar.drawn.record, *bar.labelled->pieces), 0)
        << "its middle column crosses the piece once";
}

TEST(ThaiMarkRulesTest, SaraUuByTheFootOfItsRightPart) {
    // A lower vowel whose right part reaches down to the bottom, and one whose right part stays high.
    const Mark uu({"##........", "##........", "##########", "##......##", "##......##", "##......##"});
    const Mark foot({"##......##", "##......##", "##......##", "##########", "##........", "##........"});
    EXPECT_EQ(ResolveSaraUu(uu.labelled->buffer, &uu.drawn.record, *uu.labelled->pieces), 0x0E39);
    EXPECT_EQ(ResolveSaraUu(foot.labelled->buffer, &foot.drawn.record, *foot.labelled->pieces), 0x0E0D);
}

// Mai han-akat and mai tho of a loopless face at 12 pt, 37 x 15 and 35 x 17: a head on the left end of a
// bar in both, the left edge of mai han-akat's rounding out to its foot, mai tho's stepping in under the
// head and staying there.
TEST(ThaiMarkRulesTest, AWideMarksRoundedFootIsNoStepOfMaiTho) {
    const Mark hanAkat({
        ".#########...........................",
        "##########...........................",
        "##########...........................",
        ".#########...........................",
        ".#########...........................",
        ".##########..........................",
        ".####################################",
        ".####################################",
        ".####################################",
        ".####################################",
        "..###################################",
        "..###################################",
        "...##################################",
        "....#################################",
        "......##############################.",
    });
    const Mark maiTho({
        "##########.........................",
        "###########........................",
        "############.......................",
        "#############......................",
        "#############......................",
        "##############.....................",
        "##############.....................",
        "##############.....................",
        ".##..########......................",
        "......#######......................",
        ".......########...################.",
        ".......############################",
        ".......############################",
        "......############################.",
        "......#############################",
        "......#############################",
        ".......###########################.",
    });
    ASSERT_EQ(hanAkat.labelled->count, 1);
    ASSERT_EQ(maiTho.labelled->count, 1);
    for (std::uint16_t given : {0x0E31, 0x0E49}) {
        EXPECT_EQ(hanAkat.upper(given), 0x0E31) << "given U+" << std::hex << given;
        EXPECT_EQ(maiTho.upper(given), 0x0E49) << "given U+" << std::hex << given;
    }
}

// Mai tho of a loopless face at 12 pt, 30 x 17, too narrow for the wide-mark rule and with no notch in its
// head, which makes thanthakhat of a mark of another class; and a thanthakhat-like hook whose left edge
// comes out towards its foot, 16 x 12.
TEST(ThaiMarkRulesTest, AClassesMaiThoWithAHeldLeftStepStays) {
    const Mark maiTho({
        ".##...........................",
        "##########....................",
        "############..................",
        "############..................",
        "#############.................",
        "#############.................",
        "#############.................",
        "#############.................",
        "#############.................",
        "......#######.................",
        "......#######.................",
        "......########################",
        "......########################",
        "......########################",
        "......########################",
        "......########################",
        "......########################",
    });
    const Mark hook({
        "...........#####",
        "..........######",
        ".........######.",
        "........######..",
        ".......######...",
        "..#########.....",
        ".##########.....",
        "###########.....",
        "##########......",
        "#########.......",
        ".#######........",
        "..####..........",
    });
    ASSERT_EQ(maiTho.labelled->count, 1);
    ASSERT_EQ(hook.labelled->count, 1);
    EXPECT_EQ(maiTho.upper(0x0E49), 0x0E49) << "mai tho's step under its head";
    EXPECT_EQ(maiTho.upper(0x0E4C), 0x0E4C) << "only the class's mai tho is kept";
    EXPECT_EQ(hook.upper(0x0E49), 0x0E4C) << "an edge that comes out is thanthakhat's";
}

}  // namespace
}  // namespace alphaline::thai
