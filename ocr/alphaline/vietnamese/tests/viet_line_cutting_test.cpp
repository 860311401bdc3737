// The Vietnamese line cut into glyphs on rendered print: a letter and the dot below it come out as one glyph
// in a face that sets the dot well under the letter, and a tone set beside a circumflex stays.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "viet_rendered_cut.h"

namespace alphaline::vietnamese {
namespace {

// The glyphs' bottom and top rows, left to right.
std::vector<std::pair<int, int>> glyphRows(const std::string& text, const char* face, int points, int dpi) {
    const RenderedCut cut(text, face, points, dpi);
    std::vector<std::pair<int, int>> rows;
    if (cut.ok)
        for (const ComponentRecord* c = LineGroup(&cut.pool)->firstChild; c; c = c->next)
            rows.emplace_back(c->yMin, c->yMax);
    return rows;
}

TEST(VietLineCutting, DotBelowJoinsItsLetter) {
    // Letters without descenders, four of them with a dot below (U+1EA1, U+1EC7 under its circumflex,
    // U+1EE5, U+1ECB under the dot of its i), in faces and resolutions that set the dot far under the letter
    // (Gentium at 150 dpi: a dot of 3 x 2 pixels), close under it (Tinos, DejaVu Serif), or under the narrow
    // stem of an i (Gentium at 300 dpi).
    const std::string text = "b\xe1\xba\xa1n di\xe1\xbb\x87n c\xe1\xbb\xa5m ch\xe1\xbb\x8b";
    const struct {
        const char* face;
        int dpi;
    } cases[] = {
        {"Gentium Book Plus", 300}, {"Gentium Book Plus", 150}, {"Tinos", 300}, {"DejaVu Serif", 300}};
    for (const auto& c : cases) {
        const std::vector<std::pair<int, int>> rows = glyphRows(text, c.face, 12, c.dpi);
        std::string seen;
        for (const auto& r : rows)
            seen += " " + std::to_string(r.first) + "-" + std::to_string(r.second);
        ASSERT_GE(rows.size(), 13u) << c.face << " " << c.dpi << seen;
        // Most glyphs stand on the baseline (a circumflex left apart stands higher); four glyphs reach below
        // it, each a letter with its dot (its top above the baseline by more than a dot's height), none a dot
        // of its own.
        std::vector<int> bottoms;
        for (const auto& r : rows)
            bottoms.push_back(r.first);
        std::sort(bottoms.begin(), bottoms.end());
        const int baseline = bottoms[bottoms.size() / 2];
        int dotted = 0;
        for (const auto& r : rows)
            if (r.first + 2 < baseline) {
                ++dotted;
                EXPECT_GT(r.second, baseline + (baseline - r.first)) << c.face << " " << c.dpi << seen;
            }
        EXPECT_EQ(dotted, 4) << c.face << " " << c.dpi << seen;
    }
}

TEST(VietLineCutting, ToneBesideACircumflexStays) {
    // Tinos at 300 dpi sets the grave of U+1EA7 left of the circumflex, a piece of 15 pixels on the line's
    // top row that the stacked-pair test leaves apart; the cut once dropped it as a small piece, and
    // "c\u1EA7n" read "c\u00E2n". Every pixel of the line's ink is in some glyph.
    const RenderedCut cut("ng\xc6\xb0\xe1\xbb\x9di c\xe1\xba\xa7n c\xe1\xba\xa7u n\xe1\xbb\x91i", "Tinos", 12,
                          300);
    ASSERT_TRUE(cut.ok);
    long kept = 0;
    int highest = 0, toned = 0;
    for (const ComponentRecord* c = LineGroup(&cut.pool)->firstChild; c; c = c->next) {
        kept += c->pixelCount;
        highest = std::max<int>(highest, c->yMax);
    }
    // Two letters took in their marks up to the line's top row: the first U+1EA7 with its circumflex and
    // grave (the second keeps its marks apart, as one piece) and U+1ED1 with its circumflex and acute.
    for (const ComponentRecord* c = LineGroup(&cut.pool)->firstChild; c; c = c->next)
        toned += c->joined && c->yMax == highest;
    EXPECT_EQ(kept, cut.ink);
    EXPECT_EQ(toned, 2);
}

}  // namespace
}  // namespace alphaline::vietnamese
