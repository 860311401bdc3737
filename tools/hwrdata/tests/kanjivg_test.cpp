// KanjiVG's stroke files and the variant forms built on them: path parsing, the file reader, the
// kanji/other split and the stroke recipes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "hwrdata/kanjivg_source.h"
#include "hwrdata/sources.h"
#include "hwrdata/stroke_variants.h"
#include "testsupport/temp_dir.h"

namespace hwrdata {
namespace {

TEST(SvgPath, ReadsMovesLinesAndCurves) {
    const struct {
        const char* d;
        Point first, last;
        size_t points;
    } cases[] = {
        {"M10,20L30,40", {10, 20}, {30, 40}, 2},
        {"M10,20l5-5", {10, 20}, {15, 15}, 2},
        {"M10,20c0,0,10,0,10,10", {10, 20}, {20, 30}, 9},
        // A repeated command: two relative curves after one c.
        {"M0,0c1,0,2,0,3,0,1,0,2,0,3,0", {0, 0}, {6, 0}, 17},
        // A smooth curve reflects the last control point; its end is absolute here.
        {"M0,0C0,10,10,10,10,0S20,-10,20,0", {0, 0}, {20, 0}, 17},
        // Numbers run together: "1.5.5" is 1.5 and .5; a sign starts a number.
        {"M1.5.5L-2-3", {1.5, 0.5}, {-2, -3}, 2},
        {"M 1e1 , 2E0 l 1 1", {10, 2}, {11, 3}, 2},
    };
    for (const auto& c : cases) {
        std::string error;
        auto s = parseSvgPath(c.d, &error);
        ASSERT_TRUE(s) << c.d << ": " << error;
        EXPECT_EQ(s->size(), c.points) << c.d;
        EXPECT_NEAR(s->front().x, c.first.x, 1e-9) << c.d;
        EXPECT_NEAR(s->front().y, c.first.y, 1e-9) << c.d;
        EXPECT_NEAR(s->back().x, c.last.x, 1e-9) << c.d;
        EXPECT_NEAR(s->back().y, c.last.y, 1e-9) << c.d;
    }
}

TEST(SvgPath, RefusesWhatItCannotRead) {
    for (const char* d : {"", "M1", "M1,2Q3,4,5,6", "1,2", "M1,2c1,2,3"}) {
        std::string error;
        EXPECT_FALSE(parseSvgPath(d, &error)) << d;
        EXPECT_FALSE(error.empty()) << d;
    }
}

TEST(SvgPath, TheSmoothCurveMirrorsThePreviousControl) {
    // After C with second control (10, 10) ending at (10, 0), S's first control is (10, -10): the curve
    // leaves (10, 0) downwards on screen's y-up reading, so its first flattened point has y < 0.
    auto s = parseSvgPath("M0,0C0,10,10,10,10,0S20,-10,20,0", nullptr);
    ASSERT_TRUE(s);
    EXPECT_LT((*s)[9].y, 0);
}

class KanjivgFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(dir_ / "dist" / "main");
        write("03042.svg",
              "<svg><g><path id=\"kvg:03042-s1\" d=\"M10.9,10.9L98.1,10.9\"/>"
              "<path id=\"kvg:03042-s2\" d=\"M54.5,0c0,30,0,60,0,109\"/></g></svg>");
        write("04e00.svg", "<svg><path id=\"kvg:04e00-s1\" d=\"M10,50L99,50\"/></svg>");
        write("04e8c.svg", "<svg><path d=\"M10,30L99,30\"/><path d=\"M5,80L104,80\"/></svg>");
        write("0004f.svg", "<svg><path d=\"M50,10Q0,0,1,1\"/></svg>");  // a command it cannot read
        write("notes.txt", "not a stroke file");
    }
    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / "dist" / "main" / name) << text;
    }
    testsupport::TempDir dir_;
};

TEST_F(KanjivgFiles, ReadsStrokesInWritingOrderIntoTheSourceBox) {
    std::string error;
    auto src = KanjivgSource::open(dir_.path().string(), &error);
    ASSERT_TRUE(src) << error;
    EXPECT_EQ(src->characters(), (std::vector<char32_t>{0x4F, 0x3042, 0x4E00, 0x4E8C}));
    auto a = src->load(0x3042, Script::Hiragana, &error);
    ASSERT_TRUE(a) << error;
    EXPECT_EQ(a->form, "kanjivg");
    EXPECT_EQ(a->source, "kanjivg");
    ASSERT_EQ(a->strokes.size(), 2u);
    EXPECT_NEAR(a->strokes[0].front().x, 100, 1e-6);  // 10.9 of 109 units
    EXPECT_NEAR(a->strokes[0].back().x, 900, 1e-6);
    EXPECT_NEAR(a->strokes[1].back().y, 1000, 1e-6);
    EXPECT_FALSE(src->load(0x4F, Script::LatinUpper, &error));
    EXPECT_NE(error.find("unsupported path command"), std::string::npos) << error;
    EXPECT_FALSE(src->load(0x3043, Script::Hiragana, &error));
    EXPECT_FALSE(KanjivgSource::open((dir_ / "nothing").string(), &error));
}

TEST_F(KanjivgFiles, KanjiAreTheCheckSetAndOnlyTheWantedOnes) {
    std::string error;
    auto kanji = loadKanjivgKanji(
        dir_.path().string(), [](char32_t cp) { return cp == 0x4E8C; }, &error);
    ASSERT_TRUE(kanji) << error;
    ASSERT_EQ(kanji->size(), 1u);
    EXPECT_EQ((*kanji)[0].code, 0x4E8Cu);
    EXPECT_EQ((*kanji)[0].script, Script::Hanzi);
    EXPECT_TRUE(isKanjivgKanji(0x4E00));
    EXPECT_FALSE(isKanjivgKanji(0x3042));
    EXPECT_FALSE(isKanjivgKanji('A'));
}

// An L drawn down then right, and a bar.
const Strokes kBase = {{{0, 0}, {0, 50}, {0, 100}, {50, 100}, {100, 100}}, {{0, 200}, {100, 200}}};

TEST(StrokeRecipes, JoinSplitReverseAndReorder) {
    const struct {
        const char* recipe;
        Strokes want;
    } cases[] = {
        {"1 0", {kBase[1], kBase[0]}},
        {"0r 1", {{{100, 100}, {50, 100}, {0, 100}, {0, 50}, {0, 0}}, kBase[1]}},
        {"0+1", {{{0, 0}, {0, 50}, {0, 100}, {50, 100}, {100, 100}, {0, 200}, {100, 200}}}},
        // Split at the corner: the stem, then the foot from the corner on.
        {"0< 0> 1", {{{0, 0}, {0, 50}, {0, 100}}, {{0, 100}, {50, 100}, {100, 100}}, kBase[1]}},
        {"0>r", {{{100, 100}, {50, 100}, {0, 100}}}},
        // A join whose parts meet keeps the meeting point once.
        {"0<+0>", {kBase[0]}},
        // Halves by length: the L's corner is halfway along it.
        {"0( 0)", {{{0, 0}, {0, 50}, {0, 100}}, {{0, 100}, {50, 100}, {100, 100}}}},
        // A bar across the L's stem at half its height, a quarter of the form's width to each side.
        {"0 -0", {kBase[0], {{-25, 50}, {25, 50}}}},
    };
    for (const auto& c : cases) {
        std::string error;
        auto s = applyStrokeRecipe(kBase, c.recipe, &error);
        ASSERT_TRUE(s) << c.recipe << ": " << error;
        EXPECT_EQ(*s, c.want) << c.recipe;
    }
    for (const char* bad : {"", "2", "0x", "+", "r0", "-", "-x", "0 -2"}) {
        std::string error;
        EXPECT_FALSE(applyStrokeRecipe(kBase, bad, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(StrokeRecipes, VariantsAreFormsOfTheirOwnBuiltOnTheNamedBase) {
    SourceChar m{U'm',
                 Script::LatinLower,
                 {{{0, 0}, {0, 100}}, {{0, 20}, {40, 0}, {50, 100}}, {{50, 20}, {90, 0}, {100, 100}}},
                 0,
                 "kanjivg",
                 "kanjivg"};
    SourceChar hershey{U'm', Script::LatinLower, kBase, 0, "", "hershey"};
    std::vector<std::string> warnings;
    const auto variants = buildStrokeVariants({hershey, m}, &warnings);
    EXPECT_TRUE(warnings.empty());
    ASSERT_FALSE(variants.empty());
    bool joined = false;
    for (const auto& v : variants) {
        EXPECT_EQ(v.code, U'm');
        EXPECT_EQ(v.source, "kanjivg");
        EXPECT_NE(v.form, "kanjivg");
        EXPECT_EQ(v.form.rfind("kanjivg ", 0), 0u) << v.form;
        joined |= v.strokes.size() == 1;
    }
    EXPECT_TRUE(joined);
    // Without the KanjiVG form there is nothing to build on.
    EXPECT_TRUE(buildStrokeVariants({hershey}, &warnings).empty());
}

// こ joined into one stroke is not built: read by the builder's writers it came first only for other writers'
// 2s. The one-stroke コ and い beside it stay.
TEST(StrokeRecipes, ThereIsNoOneStrokeKoForTwosToBeReadAs) {
    const Strokes two{{{10, 30}, {90, 30}}, {{20, 70}, {50, 90}, {90, 80}}};
    const std::vector<SourceChar> bases{{U'こ', Script::Hiragana, two, 0, "kanjivg", "kanjivg"},
                                        {U'コ', Script::Katakana, two, 0, "kanjivg", "kanjivg"},
                                        {U'い', Script::Hiragana, two, 0, "kanjivg", "kanjivg"}};
    std::vector<std::string> warnings;
    const std::vector<SourceChar> variants = buildStrokeVariants(bases, &warnings);
    EXPECT_TRUE(warnings.empty());
    const struct {
        char32_t code;
        bool oneStroke;
    } kCases[] = {{U'こ', false}, {U'コ', true}, {U'い', true}};
    for (const auto& k : kCases) {
        const bool made = std::any_of(variants.begin(), variants.end(), [&](const SourceChar& c) {
            return c.code == k.code && c.form == "kanjivg one stroke" && c.strokes.size() == 1;
        });
        EXPECT_EQ(made, k.oneStroke) << static_cast<uint32_t>(k.code);
    }
}

}  // namespace
}  // namespace hwrdata
