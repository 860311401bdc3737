// Whole lines through the build's entry, drawn by the page renderer: the word passes, the repairs and the
// joins as the line driver sees them, over small lists the data tool writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "alphaline_we/we_build.h"
#include "pass_fixture.h"
#include "rendered_line.h"
#include "we_list_fixture.h"

namespace alphaline::testing {

namespace {

// Rendered pieces placed side by side on one line image, each `gap` columns after the last ink of the one
// before and `raise` rows up, at `points` (24 unless told).
struct Piece {
    std::string text;
    int gap = 0;
    int raise = 0;
    int points = 24;
};

// Where a piece's ink lies on the line: first and last column, top row.
struct Span {
    int x0, x1, top;
};

LineImage compose(const std::vector<Piece>& pieces, std::vector<Span>* spans = nullptr) {
    struct Ink {
        std::vector<std::pair<int, int>> pixels;
        int x0, x1, top;
    };
    std::vector<Ink> inks;
    int height = 0;
    for (const Piece& p : pieces) {
        ocrrender::RenderedPage page;
        EXPECT_TRUE(render(p.text, &page, "DejaVu Sans", p.points));
        const LineImage image = lineOf(page);
        Ink ink{{}, page.width, -1, 0};
        for (int y = 0; y < page.height; ++y)
            for (int x = 0; x < page.width; ++x)
                if (image.ink(x, y)) {
                    ink.pixels.push_back({x, y + p.raise});
                    ink.x0 = std::min(ink.x0, x), ink.x1 = std::max(ink.x1, x);
                    ink.top = std::max(ink.top, y + p.raise);
                }
        height = std::max(height, page.height + p.raise);
        inks.push_back(std::move(ink));
    }
    std::vector<int> left;
    int x = 4;
    for (std::size_t i = 0; i < inks.size(); ++i) {
        if (i) x += pieces[i].gap + 1;
        left.push_back(x - inks[i].x0);
        if (spans) spans->push_back({x, x + inks[i].x1 - inks[i].x0, inks[i].top});
        x += inks[i].x1 - inks[i].x0;
    }
    LineImage line(x + 5, height);
    for (std::size_t i = 0; i < inks.size(); ++i)
        for (auto [px, py] : inks[i].pixels)
            line.set(px + left[i], py);
    return line;
}

class WesternLineTest : public PassTest {
  protected:
    void TearDown() override {
        we::ReleaseLineRecognizer();
        PassTest::TearDown();
    }
    // Starts the build for sub-language `s` over UTF-8 `words`.
    void start(std::int16_t s, const std::vector<std::string>& words) {
        we::ReleaseLineRecognizer();
        ASSERT_TRUE(we::writeList(dir_, we::WordListFileName(s), words));
        if (we::RootListFileName(s)) {
            ASSERT_TRUE(we::writeList(dir_, we::RootListFileName(s), {"zzzz"}));
        }
        ASSERT_EQ(we::AcquireLineRecognizer(s), 1);
        ASSERT_TRUE(we::WordLists().words.mapped());
    }
    // The line's entries: the first code of each.
    std::string read(std::int16_t s, LineImage image) {
        std::vector<std::uint8_t> result(2 + 10 * 512, 0);
        EXPECT_EQ(we::RecognizeTextLine(result.data(), 7, s, image.image()), 1);
        std::string text;
        for (unsigned e = 0, n = result[0] | result[1] << 8; e < n; ++e)
            text += static_cast<char>(result[2 + 10 * e]);
        return text;
    }
};

TEST_F(WesternLineTest, WordRepairsOnRenderedLines) {
    struct Case {
        std::int16_t subLanguage;
        std::vector<std::string> words;
        std::vector<Piece> line;
        std::string expected;  // code page 1252, one character an entry
    };
    const Case cases[] = {
        // The two "i" become one u-umlaut entry.
        {3, {"f\xC3\xBCr", "haus"}, {{"f"}, {"i", 2}, {"i", 2}, {"r", 2}}, "f\xFCr"},
        {2, {"homme"}, {{"l'homme"}}, "l'homme"},
        {3, {"hallo"}, {{"EHalloJ"}}, "[Hallo]"},
        {3, {"haus"}, {{"2O19"}}, "2019"},
        {6, {"casa"}, {{"y"}, {"casa", 2}}, "y casa"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        start(c.subLanguage, c.words);
        EXPECT_EQ(read(c.subLanguage, compose(c.line)), c.expected);
    }
}

// An "o" with two dots drawn above it becomes one o-umlaut entry: the dots join the letter and leave no
// records of their own.
TEST_F(WesternLineTest, TwoDotsAboveAnOJoinIntoOneEntry) {
    start(3, {"k\xC3\xB6ln"});
    std::vector<Span> spans;
    LineImage image = compose({{"K"}, {"o", 2}, {"ln", 2}}, &spans);
    const Span o = spans[1];
    image.fill(o.x0 + 1, o.top + 3, o.x0 + 4, o.top + 6);
    image.fill(o.x1 - 4, o.top + 3, o.x1 - 1, o.top + 6);
    EXPECT_EQ(read(3, image), "K\xF6ln");
}

// A small "o" raised beside a capital is the accented vowel on an Italian line; elsewhere it stays a
// plain "o".
TEST_F(WesternLineTest, ARaisedSmallVowelPassesOnlyOnItalianLines) {
    for (std::int16_t s : {5, 2}) {
        SCOPED_TRACE(s);
        start(s, {"casa"});
        const std::string text = read(s, compose({{"N"}, {"o", 2, 12, 12}}));
        ASSERT_EQ(text.size(), 2u);
        EXPECT_EQ(static_cast<std::uint8_t>(text[1]), s == 5 ? 0xF2 : 'o');
    }
}

}  // namespace

}  // namespace alphaline::testing
