// Italic detection from stroke edges, and the removal of strays at the line's ends and of space entries
// inside numbers.
#include <gtest/gtest.h>

#include "alphaline/line_passes.h"
#include "pass_fixture.h"

namespace alphaline {
namespace {

using testing::PassTest;

class ItalicAndStrays : public PassTest {
  protected:
    void SetUp() override {
        PassTest::SetUp();
        english({"cat"});
    }
    // A 3-pixel stem, 20 rows, moved one column right every `rise` rows going up (0: upright).
    ComponentRecord* stem(int rise) {
        const int w = 3 + (rise ? 19 / rise : 0);
        ComponentRecord* r = add('l', {}, 4, w);
        r->bitmap = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(w) * 20));
        std::memset(r->bitmap, 0xFF, static_cast<std::size_t>(w) * 20);
        for (int y = 0; y < 20; ++y) {
            const int x0 = rise ? y / rise : 0;
            for (int x = x0; x < x0 + 3; ++x)
                r->bitmap[y * w + x] = 0;
        }
        return r;
    }
};

TEST_F(ItalicAndStrays, RightLeaningStemsMakeTheLineItalic) {
    struct Case {
        int rise;
        int italic;
    } cases[] = {{0, 0}, {2, 1}, {4, 1}};
    for (const Case& c : cases) {
        resetLine();
        for (int i = 0; i < 4; ++i)
            stem(c.rise);
        EXPECT_EQ(DetectItalicLine(&context_, group_), c.italic) << c.rise;
    }
}

TEST_F(ItalicAndStrays, LeaningStrokesCountOnlyInStrokeGlyphsReadWell) {
    for (int i = 0; i < 4; ++i)
        stem(2)->distances[0] = 1700;  // read too poorly: the whole line is counted instead
    EXPECT_EQ(DetectItalicLine(&context_, group_), 1);
    resetLine();
    EXPECT_EQ(DetectItalicLine(&context_, group_), 0);  // an empty line is upright
}

TEST_F(ItalicAndStrays, StraysAtTheEndsAndSpacesInsideNumbers) {
    struct Case {
        const char* read;  // '_' a narrow space entry (4 wide), ' ' a wide one (16 wide)
        std::uint16_t firstDistance;
        bool firstFits;
        std::uint16_t lastDistance;
        const char* kept;
    } cases[] = {
        {"1_2", 500, true, 500, "12"},   {"3_4", 500, true, 500, "3_4"},   {"1 2", 500, true, 500, "1 2"},
        {"ab -", 500, true, 2000, "ab"}, {"ab-", 500, true, 2000, "ab-"},  {"ab -", 500, true, 1800, "ab-"},
        {"xab", 2600, false, 500, "ab"}, {"xab", 2400, false, 500, "xab"}, {"xab", 3000, true, 500, "xab"},
        {"abx", 500, true, 3400, "ab"},  {"ab_.", 500, true, 500, "ab."},  {"abx", 500, true, 2400, "abx"},
    };
    for (const Case& c : cases) {
        resetLine();
        const std::string read = c.read;
        for (std::size_t i = 0; i < read.size(); ++i) {
            ComponentRecord* r = read[i] == '_'   ? add(' ', {}, 0, 4)
                                 : read[i] == ' ' ? add(' ', {}, 0, 16)
                                                  : add(read[i], {});
            if (i == 0) {
                r->distances[0] = c.firstDistance;
                r->caseFit = c.firstFits;
            }
            if (i + 1 == read.size()) r->distances[0] = c.lastDistance;
        }
        RemoveStrayComponents(&context_, &pool_, group_, 10, 20);
        std::string kept;
        for (const ComponentRecord* r = group_->firstChild; r; r = r->next)
            kept += r->space ? (r->width() < 10 ? '_' : ' ')
                             : static_cast<char>(context_.profile->classToCode[r->candidates[0]]);
        EXPECT_EQ(kept, c.kept) << c.read;
    }
}

}  // namespace
}  // namespace alphaline

namespace alphaline {
namespace {

class Reclassify : public testing::PassTest {
  protected:
    void SetUp() override {
        PassTest::SetUp();
        english({"cat"});
    }
    // One glyph between letters, read as `top` with `second` at 118% of its distance, matched again as
    // `rematch`.
    std::string rematch(char top, char second, char rematched, const char* around = "xy") {
        resetLine();
        add(around[0], {});
        ComponentRecord* r = add(top, {{top, 1000}, {second, 1180}});
        paint(r, {{0, 0, 7, 19}});
        add(around[1], {});
        script([rematched](const std::uint8_t*, int, int) -> std::vector<std::pair<char, std::uint16_t>> {
            return {{rematched, 900}, {'z', 2000}};
        });
        ReclassifyAmbiguousGlyphs(&context_, group_, &pool_, 10, 20, 0, 7, 1);
        return text();
    }
};

TEST_F(Reclassify, ASecondMatchReplacesOnlyMisreadOrForPreferredClasses) {
    EXPECT_EQ(rematch('x', 'q', '&'), "x&y");        // the ampersand is preferred
    EXPECT_EQ(rematch('c', 'q', 'e'), "xey");        // c is often misread
    EXPECT_EQ(rematch('a', 'q', 'o'), "xay");        // neither
    EXPECT_EQ(rematch('a', 'c', 'o', "ct"), "cat");  // a listed word is left alone
}

}  // namespace
}  // namespace alphaline
