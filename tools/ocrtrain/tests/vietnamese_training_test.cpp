// The Vietnamese trainer: a cut glyph is labelled only with all its marks, the build's own cutting of a
// rendered line yields every letter whole, the set the build matches against and its look-alikes, and the
// tables the build generated.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "alpha_samples.h"
#include "alpha_source.h"
#include "alphaline_vietnamese/viet_classes.h"
#include "alphaline_vietnamese/viet_line_cutting.h"
#include "box_matched_samples.h"
#include "page_render.h"
#include "script_builds.h"
#include "vietnamese_training.h"

namespace ocrtrain {
namespace {

namespace vn = alphaline::vietnamese;

// A piece of `ink` pixels over columns 0..9 and the rows `top`..`bottom` (from the top) of a 40-row line.
CutGlyph Piece(int top, int bottom, int ink) {
    CutGlyph g;
    g.width = 10;
    g.height = bottom - top + 1;
    g.box.xMin = 0;
    g.box.xMax = 9;
    g.box.yMax = static_cast<std::int16_t>(39 - top);
    g.box.yMin = static_cast<std::int16_t>(39 - bottom);
    g.bitmap.assign(static_cast<std::size_t>(g.width) * g.height, 255);
    std::fill(g.bitmap.begin(), g.bitmap.begin() + ink, 0);
    return g;
}

TEST(VietnameseTrainingTest, AGlyphIsLabelledOnlyWithAllItsMarks) {
    // The box of an e with circumflex and acute: rows 4..33, 100 pixels of ink, the marks a seventh of it.
    const std::vector<LabelledBox> boxes = {{0, 4, 9, 33, vn::VietCodeToClass(0x1EBF)}};
    const std::vector<int> boxInk = {100};
    const int marked = vn::VietCodeToClass(0x1EBF);
    struct Case {
        const char* what;
        int top, bottom, ink;
        int plain, whole;  // the label without and with the row test
    } cases[] = {
        {"the letter with its marks", 4, 33, 100, marked, marked},
        {"an edge moved by damage", 2, 34, 100, marked, marked},
        {"the body, its marks cut off", 14, 33, 86, marked, -1},
        {"the marks and body, a dot below lost", 4, 28, 95, marked, -1},
        {"another letter's mark taken in", 0, 33, 110, marked, -1},
        {"too little of the box's ink", 4, 33, 60, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CutGlyph g = Piece(c.top, c.bottom, c.ink);
        EXPECT_EQ(MatchBox(g, 40, boxes, boxInk, false), c.plain);
        EXPECT_EQ(MatchBox(g, 40, boxes, boxInk, true), c.whole);
    }
}

// A k and an h whose serifs touch are one cut glyph, and the k's box covers half of it: matched by box
// alone the pair is taught as k, and the build then read kh as k. The alphabet leaves such glyphs out.
TEST(VietnameseTrainingTest, TouchingLettersAreNotTaughtAsTheirFirstLetter) {
    const int width = 36, height = 40;
    std::vector<std::uint8_t> ink(width * height, 0);
    auto fill = [&](int left, int right, int top, int bottom) {
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                ink[static_cast<std::size_t>(y) * width + x] = 1;
    };
    fill(0, 3, 0, 39);  // k: stem, arm and the leg's serif
    fill(4, 19, 20, 23);
    fill(16, 21, 36, 39);
    fill(22, 25, 0, 39);  // h: stem, shoulder and leg, touching the k's serif
    fill(26, 35, 20, 23);
    fill(32, 35, 20, 39);
    const auto k = static_cast<std::uint16_t>(vn::VietCodeToClass(u'k')),
               h = static_cast<std::uint16_t>(vn::VietCodeToClass(u'h'));
    const std::vector<LabelledBox> boxes = {{0, 0, 21, 39, k}, {22, 0, 35, 39, h}};
    std::vector<int> boxInk;
    for (const LabelledBox& b : boxes)
        boxInk.push_back(InkInside(ink, width, height, b));
    CutGlyph pair;
    pair.box.xMin = 0;
    pair.box.xMax = width - 1;
    pair.box.yMin = 0;
    pair.box.yMax = height - 1;
    pair.width = width;
    pair.height = height;
    for (int y = 0; y < height; ++y)  // bottom row first, 0 ink
        for (int x = 0; x < width; ++x)
            pair.bitmap.push_back(ink[static_cast<std::size_t>(height - 1 - y) * width + x] ? 0 : 255);
    EXPECT_EQ(MatchBox(pair, height, boxes, boxInk, true), k);
    EXPECT_EQ(BoxesHeldWhole(pair, ink, width, height, boxes, boxInk), (std::vector<std::size_t>{0, 1}));
    SampleAlphabet alphabet;
    std::string error;
    ASSERT_TRUE(VietnameseAlphabet(&alphabet, &error)) << error;
    EXPECT_TRUE(alphabet.touchingLeftOut);
    EXPECT_TRUE(alphabet.joined.empty());  // no pair is taught as a letter either
}

// The build's own first steps on rendered print: each letter, marks and tones included, comes out as one
// glyph that its glyph box labels with its own class.
TEST(VietnameseTrainingTest, TheBuildsCuttingYieldsEveryLetterWithItsMarks) {
    const std::u32string text = U"Vi\u1EC7t Nam \u0110\u1EA4T N\u01AF\u1EDAC qu\u1EA3 \u1EB5 \u1EF7";
    for (const char* family : {"DejaVu Sans", "Liberation Serif"}) {
        SCOPED_TRACE(family);
        ocrrender::RenderOptions options;
        for (char32_t c : text)
            options.text += Utf8OfCodePoint(c);
        options.family = family;
        options.sizePoints = 20;
        options.dpi = 300;
        ocrrender::RenderedPage page;
        std::string error;
        ASSERT_TRUE(ocrrender::RenderPage(options, &page, &error)) << error;
        std::vector<std::uint8_t> ink(page.gray.size());
        for (std::size_t i = 0; i < ink.size(); ++i)
            ink[i] = page.gray[i] < 128;
        std::vector<LabelledBox> boxes;
        for (const ocrrender::BoxRow& row : page.boxes) {
            if (row.level != 6) continue;
            const std::u32string t = CodePointsOfUtf8(row.text);  // one code point a box here
            ASSERT_EQ(t.size(), 1u) << row.text;
            boxes.push_back(LabelledBox{row.left, row.top, row.left + row.width - 1, row.top + row.height - 1,
                                        vn::VietCodeToClass(static_cast<std::uint16_t>(t[0]))});
        }
        ASSERT_EQ(boxes.size(), 19u);  // one box a letter, spaces have none
        std::vector<int> boxInk;
        for (const LabelledBox& b : boxes)
            boxInk.push_back(InkInside(ink, page.width, page.height, b));
        BitImage bits(ink, page.width, page.height);
        const std::vector<CutGlyph> glyphs = GlyphsCutBy(&vn::CutLineIntoGlyphs, bits.image());
        std::vector<int> labelled;
        for (const CutGlyph& g : glyphs) {
            const int k = MatchBox(g, page.height, boxes, boxInk, true);
            if (k >= 0) labelled.push_back(k);
        }
        std::vector<int> expected;
        for (const LabelledBox& b : boxes)
            expected.push_back(b.classNumber);
        EXPECT_EQ(labelled, expected);
    }
}

TEST(VietnameseTrainingTest, TheSetItsLookAlikesAndTheBuildsTables) {
    const std::vector<ScriptSet> sets = VietnameseSets();
    ASSERT_EQ(sets.size(), 1u);
    const ScriptSet& set = sets[0];
    EXPECT_EQ(set.expected.classes, 230);
    EXPECT_EQ(set.expected.prototypes, 1339);
    EXPECT_EQ(set.expected.shift, 7);
    EXPECT_TRUE(set.rivals.empty());  // every class may meet every other
    ASSERT_EQ(set.groups.size(), 230u);
    auto group = [&](char16_t c) { return set.groups[vn::VietCodeToClass(c)]; };
    EXPECT_EQ(group(u'l'), group(u'I'));
    EXPECT_EQ(group(u'l'), group(u'|'));
    EXPECT_EQ(group(u'\u01A0'), group(u'\u01A1'));
    EXPECT_EQ(group(u'\u1EF0'), group(u'\u1EF1'));
    EXPECT_NE(group(u'\u00D9'), group(u'a'));  // the two short groups do not take "a" in
    EXPECT_EQ(group(u'a'), 0);
    EXPECT_NE(group(u'\u1EA0'), group(u'\u1EA1'));
    ASSERT_NE(ScriptBuildNamed("vietnamese"), nullptr);

    const std::string english = OCRTRAIN_ALPHA_SOURCE;
    std::ifstream in(english.substr(0, english.rfind('/') + 1) + "alpha_vietnamese_tables.cpp");
    std::stringstream source;
    source << in.rdbuf();
    std::vector<TableSetData> tables;
    std::string error;
    ASSERT_TRUE(ParseAlphaTablesSource(source.str(), {set.expected}, &tables, &error)) << error;
    EXPECT_TRUE(CheckTableSet(set.expected, tables[0]).empty());
}

TEST(VietnameseTrainingTest, TheAlphabetIsTheClassCodesAndTheListsSyllables) {
    SampleAlphabet alphabet;
    std::string error;
    ASSERT_TRUE(VietnameseAlphabet(&alphabet, &error)) << error;
    ASSERT_EQ(alphabet.unicode.size(), 230u);
    for (int k = 0; k < 230; ++k)
        EXPECT_EQ(alphabet.unicode[k], vn::kClassToCode[k]);
    EXPECT_NE(std::find(alphabet.words.begin(), alphabet.words.end(), U"vi\u1EC7t"), alphabet.words.end());
    for (const std::u32string& w : alphabet.words) {
        EXPECT_GE(w.size(), 2u);
        EXPECT_LE(w.size(), 14u);
        for (char32_t c : w)
            EXPECT_NE(std::find(alphabet.unicode.begin(), alphabet.unicode.end(), c), alphabet.unicode.end());
    }
    EXPECT_NE(alphabet.cut, nullptr);
    EXPECT_TRUE(alphabet.wholeHeight);
}

}  // namespace
}  // namespace ocrtrain
