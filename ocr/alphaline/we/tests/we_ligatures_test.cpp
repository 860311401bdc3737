// An fi read as h is cut into f and i by its shape: the dot or hook over the right stem, apart from it. An f
// joined at its crossbar to the next letter, read H, A, a with a ring or h, is cut into f and that letter.
#include <cstdlib>
#include <cstring>

#include "alphaline_we/we_ligatures.h"
#include "we_line_fixture.h"

namespace alphaline::we {
namespace {

// Drawings of 20 rows, top row first ('#' ink), on a line whose x-height is 12 rows above a baseline at 0.
const std::vector<std::string> kF_I = {
    "...####.....", "..##........", "..##........", "..##....##..", "..##....##..",
    "..##........", "..##........", "..##........", "##########..", "..##....##..",
    "..##....##..", "..##....##..", "..##....##..", "..##....##..", "..##....##..",
    "..##....##..", "..##....##..", "..##....##..", "..##....##..", "..##....##..",
};
const std::vector<std::string> kF = {
    "...####.", "..##....", "..##....", "..##....", "..##....", "..##....", "..##....",
    "..##....", "######..", "..##....", "..##....", "..##....", "..##....", "..##....",
    "..##....", "..##....", "..##....", "..##....", "..##....", "..##....",
};
const std::vector<std::string> kH = {
    "..##........", "..##........", "..##........", "..##........", "..##........",
    "..##........", "..##........", "..##........", "..######....", "..##...###..",
    "..##....##..", "..##....##..", "..##....##..", "..##....##..", "..##....##..",
    "..##....##..", "..##....##..", "..##....##..", "..##....##..", "..##....##..",
};

// An f joined at its crossbar (rows 7-8 from the top, at the x-line) to a second letter whose stem is at
// columns 9-10, as a capital H is drawn by the classifier; and two capital H for contrast.
std::vector<std::string> joinedF(const char* top, const char* second) {
    std::vector<std::string> rows(20, "..##.....##...");
    rows[0] = top;
    rows[7] = rows[8] = "##############";
    for (int k = 1; k <= 4; ++k)
        rows[static_cast<std::size_t>(k)] = second[k - 1] == 'i' ? "..##.........." : "..##.....##...";
    return rows;
}
const std::vector<std::string> kFF = joinedF("....####..####", "||||");  // the second f hooks right
const std::vector<std::string> kFL = joinedF("....####.##...", "||||");  // the l goes straight up
const std::vector<std::string> kFI = joinedF("....####......", "|iii");  // the i's dot stands apart
std::vector<std::string> capitalH(int barRow, const char* bar) {
    std::vector<std::string> rows(20, "..##.....##...");
    rows[static_cast<std::size_t>(barRow)] = rows[static_cast<std::size_t>(barRow) + 1] = bar;
    return rows;
}
const std::vector<std::string> kCapitalH = capitalH(10, "..#########...");
const std::vector<std::string> kBarAtTheXLine = capitalH(7, "..#########...");

class FiReadAsH : public CodeLine {
  protected:
    // Glyph `i` of the line takes the drawing as its bitmap and box (its left edge kept), its bottom row at
    // `bottom`.
    void draw(int i, std::vector<std::string> rows, int bottom = 0) {
        ComponentRecord* g = group_->firstChild;
        for (int k = 0; k < i; ++k)
            g = g->next;
        const int w = static_cast<int>(rows[0].size()), h = static_cast<int>(rows.size());
        std::free(g->bitmap);
        g->bitmap = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(w) * h));
        for (int row = 0; row < h; ++row)  // bottom row first
            for (int x = 0; x < w; ++x)
                g->bitmap[static_cast<std::size_t>(row) * w + x] = rows[h - 1 - row][x] == '#' ? 0 : 0xFF;
        g->xMax = static_cast<std::int16_t>(g->xMin + w - 1);
        g->yMin = static_cast<std::int16_t>(bottom);
        g->yMax = static_cast<std::int16_t>(bottom + h - 1);
    }
    ZoneLines lines_{20, 12, 0, -6};
};

TEST_F(FiReadAsH, TheDotOrHookOverTheRightStemSpellsFi) {
    struct Case {
        const char* why;
        const char* read;
        std::vector<std::string> drawing;
        const char* expected;
    } cases[] = {
        {"f and i touching at the crossbar, read h", "dehnition", kF_I, "definition"},
        {"the same read f", "defnition", kF_I, "definition"},
        {"an h: nothing over its right stem", "dehnition", kH, "dehnition"},
        {"an f: one stem", "defnition", kF, "defnition"},
    };
    for (const Case& c : cases) {
        freshLine();
        line(c.read, 2, {0, 6, 12, 26, 32, 38, 44, 50, 56});
        draw(2, c.drawing);
        SpellFiLigatures(group_, &pool_, lines_, 0);
        EXPECT_EQ(text(), c.expected) << c.why;
    }
}

TEST_F(FiReadAsH, AnItalicFsDescenderLeavesTheStemsOverTheBaseline) {
    std::vector<std::string> descending = kF_I;  // the f's stem goes on 6 rows below the baseline
    for (int k = 0; k < 6; ++k)
        descending.push_back("..##........");
    line("defnition", 2, {0, 6, 12, 26, 32, 38, 44, 50, 56});
    draw(2, descending, -6);
    SpellFiLigatures(group_, &pool_, lines_, 0);
    EXPECT_EQ(text(), "definition");
}

TEST_F(FiReadAsH, DotsAboveAnHLeaveIt) {
    struct Case {
        const char* why;
        int row;  // from the top
        const char* ink;
    } cases[] = {
        {"one pixel", 4, "..##....#..."},
        {"one row of two pixels", 4, "..##....##.."},
    };
    for (const Case& c : cases) {
        freshLine();
        line("hat");
        std::vector<std::string> dotted = kH;
        dotted[static_cast<std::size_t>(c.row)] = c.ink;
        draw(0, dotted);
        SpellFiLigatures(group_, &pool_, lines_, 0);
        EXPECT_EQ(text(), "hat") << c.why;
    }
}

TEST_F(FiReadAsH, TheCutGivesEachLetterItsColumns) {
    line("hx", 2, {0, 20});
    draw(0, kF_I);
    group_->firstChild->distances[0] = 1400;
    SpellFiLigatures(group_, &pool_, lines_, 0);
    ASSERT_EQ(text(), "fix");
    const ComponentRecord* f = group_->firstChild;
    const ComponentRecord* i = f->next;
    EXPECT_EQ(f->xMin, 0);
    EXPECT_EQ(f->xMax, 7);  // the i begins at the right stem's left edge
    EXPECT_EQ(i->xMin, 8);
    EXPECT_EQ(i->xMax, 11);
    EXPECT_EQ(i->distances[0], 1400);
    ASSERT_NE(i->bitmap, nullptr);
    EXPECT_EQ(i->bitmap[0], 0);     // the i's stem on its bottom row, first column
    EXPECT_EQ(i->bitmap[2], 0xFF);  // right of the stem
    EXPECT_EQ(f->bitmap[2], 0);     // the f's stem
}

TEST_F(FiReadAsH, AJoinedFReadAsCapitalHIsCut) {
    struct Case {
        const char* why;
        const char* read;
        std::vector<std::string> drawing;
        const char* expected;
    } cases[] = {
        {"ff: the second stem hooks right at its top", "aHe", kFF, "affe"},
        {"fl: the second stem goes straight up", "aHe", kFL, "afle"},
        {"fi: the second stem stops below a dot", "aHe", kFI, "afie"},
        {"read A", "aAe", kFL, "afle"},
        {"read a with a ring (octal 345)", "a\345e", kFL, "afle"},
        {"read a with a ring, over a dot: the ring", "a\345e", kFI, "a\345e"},
        {"an H: its bar at half its height", "aHe", kCapitalH, "aHe"},
        {"an H: its bar at the x-line but starting at the stem", "aHe", kBarAtTheXLine, "aHe"},
        {"ending a word in capitals", "TH ", kFF, "TH "},
        {"after a capital, before a small letter", "AHe", kFF, "Affe"},
        {"before a capital (an l read I)", "aHI", kFF, "affI"},
    };
    for (const Case& c : cases) {
        freshLine();
        line(c.read, 2, {0, 6, 22});
        draw(1, c.drawing);
        SpellFiLigatures(group_, &pool_, lines_, 0);
        EXPECT_EQ(text(), c.expected) << c.why;
    }
}

TEST_F(FiReadAsH, AJoinedFReadAsSmallHIsCutWhenItsSecondStemRises) {
    std::vector<std::string> shortStem = joinedF("....####......", "iiii");  // the stem ends at the x-line
    shortStem[5] = shortStem[6] = "..##..........";
    struct Case {
        const char* why;
        std::vector<std::string> drawing;
        const char* expected;
    } cases[] = {
        {"ff", kFF, "affe"},
        {"fl", kFL, "afle"},
        {"an h whose right stem ends at the x-line, with a bar there", shortStem, "ahe"},
    };
    for (const Case& c : cases) {
        freshLine();
        line("ahe", 2, {0, 6, 22});
        draw(1, c.drawing);
        SpellFiLigatures(group_, &pool_, lines_, 0);
        EXPECT_EQ(text(), c.expected) << c.why;
    }
}

TEST_F(FiReadAsH, AJoinedFIsCutAtTheSecondStem) {
    line("aHe", 2, {0, 6, 22});
    draw(1, kFF);
    std::vector<std::string> low = kFF;  // its top six rows gone: 14 rows, a capital's height
    low.erase(low.begin(), low.begin() + 6);
    SpellFiLigatures(group_, &pool_, lines_, 0);
    ASSERT_EQ(text(), "affe");
    const ComponentRecord* f = group_->firstChild->next;
    EXPECT_EQ(f->xMin, 6);
    EXPECT_EQ(f->xMax, 14);
    EXPECT_EQ(f->next->xMin, 15);
    EXPECT_EQ(f->next->xMax, 19);
    freshLine();
    line("aHe", 2, {0, 6, 22});
    draw(1, low);
    SpellFiLigatures(group_, &pool_, lines_, 0);
    EXPECT_EQ(text(), "aHe");
}

TEST_F(FiReadAsH, SmallLinesAndOtherLettersAreLeft) {
    line("nh");
    draw(0, kF_I);  // read n
    draw(1, kF_I);
    const ZoneLines small{8, 6, 0, -3};  // x-height 6 rows
    SpellFiLigatures(group_, &pool_, small, 0);
    EXPECT_EQ(text(), "nh");
    SpellFiLigatures(group_, &pool_, lines_, 0);
    EXPECT_EQ(text(), "nfi");
}

}  // namespace
}  // namespace alphaline::we
