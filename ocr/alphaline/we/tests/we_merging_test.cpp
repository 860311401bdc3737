// The Western European build's merging pass over scripted records: its near test without the raise, its
// own character rules, the dots over an "o" read again from the line image, and the Italian vowels.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "alphaline/glyph_merging.h"
#include "alphaline/line_geometry.h"
#include "alphaline_ce/ce_build.h"
#include "alphaline_we/we_build.h"
#include "alphaline_we/we_merging.h"
#include "alphaline_we/we_pipeline.h"
#include "rendered_line.h"
#include "second_merge_fixture.h"

namespace alphaline::testing {

namespace {

class WesternMergingTest : public SecondMergePassTest {
  protected:
    void SetUp() override {
        SecondMergePassTest::SetUp();
        use(we::BuildTables());
    }
    bool merge(int pass, const ocr::OcrImage* image) {
        return MergeBrokenGlyphs(&context_, &pool_, group_, state_->classType, 20, 10, 0, pass, image);
    }
};

// Each line: what the glyph under test reads after the pass, the letters around it giving its context.
TEST_F(WesternMergingTest, CharacterRulesByContext) {
    struct Case {
        const char* name;
        std::vector<Glyph> line;
        int index;
        char expected;
    };
    const Case cases[] = {
        {"O among digits reads 0",
         {{'2', {}}, {'O', {{'O', 900}, {'0', 950}}}, {'1', {}}, {'9', {}}},
         1,
         '0'},
        {"9 between letters reads g", {{'a', {}}, {'9', {{'9', 1000}, {'g', 1500}}}, {'e', {}}}, 1, 'g'},
        {"g too far stays 9", {{'a', {}}, {'9', {{'9', 1000}, {'g', 1600}}}, {'e', {}}}, 1, '9'},
        {"9 between digits stays", {{'1', {}}, {'9', {{'9', 1000}, {'g', 1100}}}, {'2', {}}}, 1, '9'},
        {"circumflex E close to acute",
         {{'a', {}}, {'\xEA', {{'\xEA', 1000}, {'\xE9', 1200}}}, {'t', {}}},
         1,
         '\xE9'},
        {"circumflex E far from acute",
         {{'a', {}}, {'\xEA', {{'\xEA', 1000}, {'\xE9', 1210}}}, {'t', {}}},
         1,
         '\xEA'},
        // The near test takes the factor as it is below 1400: 11 x 1300 > 10 x 1425, not > 10 x 1435.
        {"j near i", {{'j', {{'j', 1300}, {'i', 1425}}}}, 0, 'i'},
        {"j not near i", {{'j', {{'j', 1300}, {'i', 1435}}}}, 0, 'j'},
        {"Z between digits reads 2", {{'1', {}}, {'Z', {{'Z', 1000}, {'2', 1200}}}, {'3', {}}}, 1, '2'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetLine();
        ComponentRecord* under = nullptr;
        for (std::size_t i = 0; i < c.line.size(); ++i) {
            ComponentRecord* r = add(c.line[i].c, c.line[i].candidates);
            if (static_cast<int>(i) == c.index) under = r;
        }
        ASSERT_TRUE(merge(0, nullptr));
        EXPECT_EQ(under->candidates[0], classOf(c.expected));
    }
}

// "ö" drawn as a letter with its two dots apart: the region is read again as one glyph.
TEST_F(WesternMergingTest, TwoDotsOverAnOBecomeOneUmlaut) {
    ocrrender::RenderedPage page;
    ASSERT_TRUE(render("\xC3\xB6", &page));
    LineImage image = lineOf(page);
    // The body is the lowest run of inked rows; the dots the run above it, left and right of the middle.
    auto rowInk = [&](int y, int x0, int x1) {
        for (int x = x0; x <= x1; ++x)
            if (image.ink(x, y)) return true;
        return false;
    };
    int left = page.width, right = -1;
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x)
            if (image.ink(x, y)) left = std::min(left, x), right = std::max(right, x);
    int bottom = 0;
    while (!rowInk(bottom, left, right))
        ++bottom;
    int top = bottom;
    while (rowInk(top + 1, left, right))
        ++top;
    int dotsBottom = top + 1;
    while (!rowInk(dotsBottom, left, right))
        ++dotsBottom;
    int dotsTop = dotsBottom;
    while (dotsTop + 1 < page.height && rowInk(dotsTop + 1, left, right))
        ++dotsTop;
    const int middle = (left + right) / 2;
    context_.subLanguage = 3;  // German: the umlaut is one of the line's letters
    auto record = [&](char c, int x0, int x1, int y0, int y1) {
        ComponentRecord* r = AddComponent(&pool_, group_, last_, nullptr,
                                          Box{static_cast<std::int16_t>(x0), static_cast<std::int16_t>(y1),
                                              static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y0)});
        last_ = r;
        r->candidateCount = 1;
        r->candidates[0] = classOf(c);
        r->distances[0] = 900;
        const int w = x1 - x0 + 1, h = y1 - y0 + 1;
        r->bitmap = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(w) * h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                r->bitmap[y * w + x] = image.ink(x0 + x, y0 + y) ? 0 : 0xFF;
        return r;
    };
    ComponentRecord* o = record('o', left, right, bottom, top);
    record('.', left, middle, dotsBottom, dotsTop);
    record('.', middle + 1, right, dotsBottom, dotsTop);
    const ocr::OcrImage line = image.image();
    ASSERT_TRUE(merge(0, &line));
    ASSERT_EQ(count(), 1);
    EXPECT_EQ(o->candidates[0], classOf('\xF6'));
    EXPECT_EQ(o->yMax, dotsTop);
    EXPECT_EQ(o->height(), dotsTop - bottom + 1);
    EXPECT_GT(inkBytes(o), 0u);

    // With one dot, or without the line image, nothing changes.
    resetLine();
    o = record('o', left, right, bottom, top);
    record('.', left, middle, dotsBottom, dotsTop);
    ASSERT_TRUE(merge(0, &line));
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(o->candidates[0], classOf('o'));
}

// On a slanted face the right dot of a diaeresis reaches past its letter's right edge and stands apart as a
// mark of its own, the letter read with its left dot alone (a-umlaut as a-ring). A mark of a dot's size that
// starts within the letter's columns and stands high on it has the region over both read again: a letter
// with a diaeresis among its first three readings, before the letter's present one, takes the mark's ink.
// The region's readings are scripted, so the rule is tested apart from what a table reads.
TEST_F(WesternMergingTest, TheSecondDotOfASlantedDiaeresisJoinsItsLetter) {
    // The letter's body in rows 0-11, columns 2-13; its left dot in columns 6-8, the right one in 12-14.
    LineImage image(24, 24);
    image.fill(2, 0, 13, 11);
    image.fill(6, 15, 8, 17);
    image.fill(12, 15, 14, 17);
    const ocr::OcrImage line = image.image();
    struct Case {
        const char* name;
        std::vector<std::pair<char, std::uint16_t>> region;  // what the region over both reads
        std::array<int, 4> mark;                             // the mark's box: left, bottom, right, top
        bool image;
        char expected;
        bool read;  // whether the region is read at all
    };
    const std::array<int, 4> dot = {12, 15, 14, 17};
    const Case cases[] = {
        {"the region reads a-umlaut", {{'\xE4', 900}, {'\xE5', 1000}}, dot, true, '\xE4', true},
        {"a-umlaut the third reading", {{'b', 900}, {'d', 950}, {'\xE4', 1000}}, dot, true, '\xE4', true},
        {"a-umlaut the fourth reading",
         {{'b', 900}, {'d', 950}, {'o', 960}, {'\xE4', 1000}},
         dot,
         true,
         '\xE5',
         true},
        {"a-umlaut after the present reading", {{'\xE5', 900}, {'\xE4', 1000}}, dot, true, '\xE5', true},
        {"no letter with a diaeresis", {{'\xE5', 900}, {'b', 1000}}, dot, true, '\xE5', true},
        {"a full stop low beside the letter", {{'\xE4', 900}}, {12, 0, 14, 2}, true, '\xE5', false},
        {"a mark past the letter's columns", {{'\xE4', 900}}, {14, 15, 16, 17}, true, '\xE5', false},
        {"a mark as wide as half the letter", {{'\xE4', 900}}, {8, 15, 15, 17}, true, '\xE5', false},
        {"no line image", {{'\xE4', 900}}, dot, false, '\xE5', false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetLine();
        int reads = 0, regionWidth = 0;
        ScriptedReader reader(context_.profile, [&](const std::uint8_t*, int width, int) {
            ++reads;
            regionWidth = width;
            return c.region;
        });
        we::State().reader = &reader;
        auto record = [&](char read, int x0, int y0, int x1, int y1) {
            ComponentRecord* r =
                AddComponent(&pool_, group_, last_, nullptr,
                             Box{static_cast<std::int16_t>(x0), static_cast<std::int16_t>(y1),
                                 static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y0)});
            last_ = r;
            r->candidateCount = 1;
            r->candidates[0] = classOf(read);
            r->distances[0] = 900;
            return r;
        };
        ComponentRecord* letter = record('\xE5', 2, 0, 13, 17);
        paint(letter, {{0, 0, 11, 11}, {4, 15, 6, 17}});
        ComponentRecord* mark = record('.', c.mark[0], c.mark[1], c.mark[2], c.mark[3]);
        paint(mark, {{0, 0, c.mark[2] - c.mark[0], c.mark[3] - c.mark[1]}});
        const bool merged = merge(0, c.image ? &line : nullptr);
        we::State().reader = nullptr;
        ASSERT_TRUE(merged);
        EXPECT_EQ(letter->candidates[0], classOf(c.expected));
        if (c.expected == '\xE4') {
            EXPECT_EQ(regionWidth, c.mark[2] - 2 + 1);
            ASSERT_EQ(count(), 1);
            EXPECT_EQ(letter->xMax, c.mark[2]);
            EXPECT_EQ(inkBytes(letter), 12u * 12 + 9 + 9);
        } else {
            EXPECT_EQ(count(), 2);
            EXPECT_EQ(letter->xMax, 13);
        }
        EXPECT_EQ(reads > 0, c.read);
    }
}

// The oval dot of an old-style italic i is read as an acute or a grave: on an italic line a glyph read as i
// with acute or grave whose mark is about as tall as wide takes i when i is near; an accent's stroke, an
// upright line and an i too far keep the accent.
TEST_F(WesternMergingTest, AnItalicIWithADotIsNoIWithAnAccent) {
    struct Case {
        const char* name;
        char read;
        int markRows, markColumns;  // the mark's ink over the stem, apart from it by an empty row
        std::uint16_t iDistance;
        int italic;
        char expected;
    };
    const Case cases[] = {
        {"a dot read as an acute", '\xED', 3, 3, 1250, 1, 'i'},
        {"a dot read as a grave", '\xEC', 3, 3, 1250, 1, 'i'},
        {"an acute's stroke", '\xED', 6, 3, 1250, 1, '\xED'},
        {"an upright line", '\xED', 3, 3, 1250, 0, '\xED'},
        {"i too far", '\xED', 3, 3, 1350, 1, '\xED'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetLine();
        add('n', {});
        ComponentRecord* g = add(c.read, {{c.read, 1000}, {'i', c.iDistance}}, 2, 4, 0, 19);
        add('c', {});
        // The glyph's bitmap, bottom row first: a stem of rows 0-12, an empty row, the mark at the top.
        const int w = 4, h = 20;
        g->bitmap = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(w) * h));
        std::memset(g->bitmap, 0xFF, static_cast<std::size_t>(w) * h);
        for (int y = 0; y <= 12; ++y)
            g->bitmap[y * w + 1] = g->bitmap[y * w + 2] = 0;
        for (int y = h - c.markRows; y < h; ++y)
            for (int x = 0; x < c.markColumns; ++x)
                g->bitmap[y * w + x] = 0;
        MergeBrokenGlyphs(&context_, &pool_, group_, state_->classType, 20, 10, c.italic, 0, nullptr);
        EXPECT_EQ(g->candidates[0], classOf(c.expected));
    }
}

TEST_F(WesternMergingTest, ItalianRaisedVowelsTakeTheGraveAccent) {
    for (std::uint16_t s : {5, 2}) {
        SCOPED_TRACE(s);
        resetLine();
        context_.subLanguage = s;
        ComponentRecord* a = add('a', {{'a', 900}, {'e', 1000}});
        ComponentRecord* o = add('o', {{'o', 900}, {'e', 1000}});
        ComponentRecord* low = add('a', {{'a', 900}, {'e', 1000}});
        a->zoneFlags = o->zoneFlags = kRaised | kTinyMark;
        low->zoneFlags = kXHeight;
        we::MarkItalianAccentedVowels({&context_, group_, &pool_, ocr::OcrImage{}, 0, 10, 20});
        EXPECT_EQ(a->candidates[0], classOf(s == 5 ? '\xE0' : 'a'));
        EXPECT_EQ(o->candidates[0], classOf(s == 5 ? '\xF2' : 'o'));
        EXPECT_EQ(low->candidates[0], classOf('a'));
    }
}

TEST(WesternRegionCut, CutsTurnsAndMirrorsARegion) {
    LineImage image(20, 10);
    image.fill(2, 1, 4, 1);                       // a bar of three pixels on row 1
    image.set(2, 2);                              // and one above its left end
    const std::int16_t region[4] = {2, 3, 5, 1};  // columns 2-5, rows 1-3
    ocr::OcrImage cut;
    ASSERT_EQ(we::CutImageRegion(region, 0, 0, &cut, image.image()), 1);
    ASSERT_EQ(cut.header->biWidth, 4);
    ASSERT_EQ(cut.header->biHeight, 3);
    auto ink = [](const ocr::OcrImage& i, int x, int y) {
        const int stride = (i.header->biWidth + 31) / 32 * 4;
        return !((i.bits[y * stride + x / 8] >> (7 - x % 8)) & 1);
    };
    EXPECT_TRUE(ink(cut, 0, 0) && ink(cut, 2, 0) && ink(cut, 0, 1));
    EXPECT_FALSE(ink(cut, 3, 0) || ink(cut, 1, 1) || ink(cut, 0, 2));
    ASSERT_EQ(we::RotateLineImage(&cut, 90), 1);
    ASSERT_EQ(cut.header->biWidth, 3);
    ASSERT_EQ(cut.header->biHeight, 4);
    // 90 degrees: new column = old row, new row = old width - 1 - old column.
    EXPECT_TRUE(ink(cut, 0, 3) && ink(cut, 0, 1) && ink(cut, 1, 3));
    EXPECT_FALSE(ink(cut, 0, 0));
    EXPECT_EQ(we::RotateLineImage(&cut, 45), -1);
    we::FlipLineImage(5, &cut);
    EXPECT_TRUE(ink(cut, 2, 3) && ink(cut, 1, 3) && ink(cut, 2, 1));
    std::free(cut.header);
    const std::int16_t outside[4] = {15, 12, 25, 0};
    EXPECT_EQ(we::CutImageRegion(outside, 0, 0, &cut, image.image()), 0);
    EXPECT_EQ(cut.header, nullptr);
}

}  // namespace

}  // namespace alphaline::testing
