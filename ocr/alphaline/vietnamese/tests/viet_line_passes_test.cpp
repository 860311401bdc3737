// The Vietnamese italic test, word spaces and vowel decisions over scripted records and drawn glyphs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "alphaline_vietnamese/viet_line_passes.h"
#include "page_render.h"
#include "viet_record_line.h"

namespace alphaline::vietnamese {
namespace {

class VietLinePassTest : public VietRecordLine {
  protected:
    // Records of `readings` in a row of the given widths and gaps (gap i before record i + 1), 20 rows high.
    void appendRow(const std::u16string& letters, const std::vector<int>& widths,
                   const std::vector<int>& gaps) {
        int x = 0;
        for (std::size_t i = 0; i < letters.size(); ++i) {
            append(x, x + widths[i] - 1, 0, 19, {{letters[i], 1000}});
            if (i < gaps.size()) x += widths[i] - 1 + gaps[i];
        }
    }
};

TEST_F(VietLinePassTest, SpaceThresholds) {
    const struct {
        std::vector<int> gaps;
        int W, italic;
        int small, space, mean;
    } cases[] = {
        // An italic line with B = 8 and W = 30: a = 4, 5a < 30, so A = 32 / 5 = 6 and B = 6 * 9 / 8 + 1.
        {{5, 5, 5, 5}, 30, 1, 6, 7, 5},
        // The outlier (over three times the mean) leaves the mean; the space gap falls to W / 4.
        {{3, 3, 3, 3, 3, 40}, 20, 0, 5, 5, 2},
        // Small and medium gaps: A from both means, B from two medium gaps.
        {{2, 2, 2, 8, 8}, 12, 0, 6, 7, 4},
        // The same on wider print: B is half the character width.
        {{2, 2, 2, 8, 8}, 20, 0, 6, 10, 4},
        // A single medium gap: B from three times the small mean.
        {{3, 3, 15, 3, 3}, 10, 0, 9, 12, 5},
    };
    for (const auto& c : cases) {
        restart();
        appendRow(std::u16string(c.gaps.size() + 1, u'n'), std::vector<int>(c.gaps.size() + 1, 10), c.gaps);
        SpaceThresholds t;
        ASSERT_TRUE(MeasureSpaceThresholds(group_, c.W, c.italic, &t));
        EXPECT_EQ(t.small, c.small);
        EXPECT_EQ(t.space, c.space);
        EXPECT_EQ(t.meanGap, c.mean);
    }
}

TEST_F(VietLinePassTest, WordSpaces) {
    const struct {
        std::u16string letters;
        std::vector<int> widths, gaps;
        std::u16string expected;
        int small;
    } cases[] = {
        // A wide gap always takes a space; the small ones never do.
        {u"nnnnnn", {10, 10, 10, 10, 10, 10}, {3, 3, 15, 3, 3}, u"nnn nnn", 9},
        // A medium gap between letters takes one.
        {u"nnnnnn", {10, 10, 10, 10, 10, 10}, {3, 3, 11, 3, 3}, u"nnn nnn", 7},
        // Not beside a narrow stroke that reads as part of a number.
        {u"nnn12n", {10, 10, 10, 3, 10, 10}, {3, 3, 3, 11, 3}, u"nnn12n", 7},
        // The same gap before a letter after the stroke takes its space.
        {u"nnn1nn", {10, 10, 10, 3, 10, 10}, {3, 3, 3, 11, 3}, u"nnn1 nn", 7},
    };
    for (const auto& c : cases) {
        restart();
        appendRow(c.letters, c.widths, c.gaps);
        std::uint16_t gap = 0;
        ASSERT_TRUE(InsertWordSpaces(group_, &pool_, 10, 0, &gap));
        EXPECT_EQ(text(), c.expected);
        EXPECT_EQ(gap, c.small);
    }
}

TEST_F(VietLinePassTest, ItalicLines) {
    // A stem leaning right, read confidently as "l"; the same stem upright.
    const std::vector<std::string> leaning = {"   ##", "   ##", "  ## ", "  ## ",
                                              " ##  ", " ##  ", "##   ", "##   "};
    const std::vector<std::string> upright = {" ## ", " ## ", " ## ", " ## ", " ## ", " ## ", " ## ", " ## "};
    for (const bool lean : {true, false}) {
        restart();
        const auto& rows = lean ? leaning : upright;
        int x = 0;
        for (int i = 0; i < 3; ++i, x += 8) {
            ComponentRecord* r = append(x, x + static_cast<int>(rows[0].size()) - 1, 0, 7, {{'l', 1000}});
            draw(r, rows);
        }
        EXPECT_EQ(DetectItalicLine(group_), lean ? 1 : 0);
    }
    // A class past the last is brought back to it.
    restart();
    ComponentRecord* r = append(0, 3, 0, 7, {{'l', 1000}});
    draw(r, upright);
    r->candidates[0] = 300;
    DetectItalicLine(group_);
    EXPECT_EQ(r->candidates[0], kClassCount - 1);
}

TEST_F(VietLinePassTest, OaConfusion) {
    // Rows bottom-up matter for both tests; drawn top row first.
    const std::vector<std::string> full(12, "############");
    std::vector<std::string> openBottom = full;  // the lowest three rows inked only in the middle
    for (int y = 9; y < 12; ++y)
        openBottom[y] = "...######...";
    std::vector<std::string> leftHeavy(10, "##########");  // the lower half inked on its left only
    for (int y = 5; y < 10; ++y)
        leftHeavy[y] = "###.......";
    const struct {
        const char* what;
        Readings readings;
        std::vector<std::string> rows;
        int italic;
        char16_t top;
    } cases[] = {
        {"o, symmetric below", {{'o', 1000}, {'a', 1100}}, full, 0, 'o'},
        {"o, open at its lower corners", {{'o', 1000}, {'a', 1100}}, openBottom, 0, 'a'},
        {"o, a third", {{'o', 1000}, {'e', 1050}, {'a', 1100}}, openBottom, 0, 'a'},
        {"o on an italic line", {{'o', 1000}, {'a', 1100}}, openBottom, 1, 'o'},
        {"o, a fourth", {{'o', 1000}, {'e', 1050}, {'c', 1060}, {'a', 1100}}, openBottom, 0, 'o'},
        {"o acute, uneven below", {{0x00F3, 1000}, {0x00E1, 1100}}, leftHeavy, 0, 0x00E1},
        {"o acute, full",
         {{0x00F3, 1000}, {0x00E1, 1100}},
         std::vector<std::string>(10, "##########"),
         0,
         0x00F3},
        {"o hook, uneven below", {{0x1ECF, 1000}, {0x1EA3, 1100}}, leftHeavy, 0, 0x1EA3},
        {"o dot below, open corners", {{0x1ECD, 1000}, {0x1EA1, 1100}}, openBottom, 0, 0x1EA1},
    };
    for (const auto& c : cases) {
        restart();
        const int w = static_cast<int>(c.rows[0].size()), h = static_cast<int>(c.rows.size());
        ComponentRecord* r = append(0, w - 1, 0, h - 1, c.readings);
        std::vector<std::string> rows = c.rows;
        for (auto& row : rows)
            for (char& ch : row)
                if (ch == '.') ch = ' ';
        draw(r, rows);
        ResolveOaConfusion(group_, c.italic);
        EXPECT_EQ(kClassToCode[r->candidates[0]], c.top) << c.what;
        // The distances stay where they were.
        EXPECT_EQ(r->distances[0], 1000) << c.what;
    }
}

// The ink of `text` drawn in `family` at 12 pt, top row first ('#' ink); empty when it cannot be drawn.
std::vector<std::string> renderedInk(const std::string& text, const char* family, int dpi) {
    ocrrender::RenderOptions options;
    options.text = text;
    options.family = family;
    options.sizePoints = 12;
    options.dpi = dpi;
    ocrrender::RenderedPage page;
    std::string error;
    if (!ocrrender::RenderPage(options, &page, &error)) return {};
    auto ink = [&](int x, int y) { return page.gray[static_cast<std::size_t>(y) * page.width + x] < 128; };
    int x0 = page.width, x1 = -1, y0 = page.height, y1 = -1;
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x)
            if (ink(x, y))
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    std::vector<std::string> rows;
    for (int y = y0; y <= y1; ++y) {
        std::string row;
        for (int x = x0; x <= x1; ++x)
            row += ink(x, y) ? '#' : ' ';
        rows.push_back(row);
    }
    return rows;
}

TEST_F(VietLinePassTest, OaConfusionOfARenderedOWithItsDotBelow) {
    // U+1ED9 with its dot joined, as the line cut gives it: in these faces its round lower half passes the
    // dot-below test of an a, so only the distances can keep a clear reading of the o.
    const struct {
        const char* family;
        int dpi;
    } faces[] = {{"Gentium Book Plus", 150}, {"Gentium Book Plus", 300}};
    const struct {
        const char* what;
        Readings readings;
        char16_t top;
    } cases[] = {
        // The readings of the classifier on a rendered line: the a-family rival 737 units behind.
        {"a clear o", {{0x1ED9, 1078}, {0x1ED8, 1551}, {0x1EAD, 1815}}, 0x1ED9},
        {"the rival 299 behind", {{0x1ED9, 1000}, {0x1ED8, 1100}, {0x1EAD, 1299}}, 0x1EAD},
        {"the rival 300 behind", {{0x1ED9, 1000}, {0x1ED8, 1100}, {0x1EAD, 1300}}, 0x1ED9},
    };
    for (const auto& f : faces) {
        const std::vector<std::string> rows = renderedInk("\xe1\xbb\x99", f.family, f.dpi);
        ASSERT_FALSE(rows.empty()) << f.family;
        for (const auto& c : cases) {
            restart();
            ComponentRecord* r = append(0, static_cast<int>(rows[0].size()) - 1, 0,
                                        static_cast<int>(rows.size()) - 1, c.readings);
            draw(r, rows);
            ASSERT_TRUE(TestDotBelowAsymmetry(r)) << f.family << " " << f.dpi;
            ResolveOaConfusion(group_, 0);
            EXPECT_EQ(kClassToCode[r->candidates[0]], c.top) << f.family << " " << f.dpi << ": " << c.what;
            EXPECT_EQ(r->distances[0], c.readings[0].second) << c.what;
        }
    }
}

TEST_F(VietLinePassTest, HornVowels) {
    // P's second column from the right and N's second column, inked over the rows given (bottom-up).
    auto glyph = [](int rowsInked0, int rowsInked1, bool right) {
        std::vector<std::string> rows(10, "          ");
        for (int y = rowsInked0; y <= rowsInked1; ++y)
            rows[9 - y][right ? 8 : 1] = '#';
        return rows;
    };
    const struct {
        const char* what;
        char16_t first, next;
        int gap;  // N's x-min minus P's x-max
        int touch0, touch1;
        char16_t expected;
    } cases[] = {
        {"u touching n at its upper right", 'u', 'n', 1, 7, 9, 0x01B0},
        {"o acute touching t", 0x00F3, 't', 1, 7, 9, 0x1EDB},
        {"u dot below touching a", 0x1EE5, 'a', 0, 6, 9, 0x1EF1},
        {"touching low down only", 'u', 'n', 1, 0, 4, 'u'},
        {"one row is too little", 'u', 'n', 1, 9, 9, 'u'},
        {"a letter that takes no horn", 'u', 'e', 1, 7, 9, 'u'},
        {"apart", 'u', 'n', 2, 7, 9, 'u'},
        {"a vowel without a horned form", 'a', 'n', 1, 7, 9, 'a'},
    };
    for (const auto& c : cases) {
        restart();
        ComponentRecord* P = append(0, 9, 0, 9, {{c.first, 1000}});
        ComponentRecord* N = append(9 + c.gap, 18 + c.gap, 0, 9, {{c.next, 1000}});
        draw(P, glyph(c.touch0, c.touch1, true));
        draw(N, glyph(c.touch0, c.touch1, false));
        FormHornVowels(group_);
        EXPECT_EQ(kClassToCode[P->candidates[0]], c.expected) << c.what;
    }
    // Glyphs too narrow for the columns the test reads are left alone.
    restart();
    ComponentRecord* P = append(0, 0, 0, 9, {{'u', 1000}});
    ComponentRecord* N = append(1, 1, 0, 9, {{'n', 1000}});
    draw(P, std::vector<std::string>(10, "#"));
    draw(N, std::vector<std::string>(10, "#"));
    FormHornVowels(group_);
    EXPECT_EQ(kClassToCode[P->candidates[0]], u'u');
}

}  // namespace
}  // namespace alphaline::vietnamese
