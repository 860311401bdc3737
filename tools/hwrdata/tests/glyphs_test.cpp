// Plotter-path clean-up and the kana, Latin and gesture sources built with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "hwrdata/gestures.h"
#include "hwrdata/kana_glyphs.h"
#include "hwrdata/latin_glyphs.h"
#include "hwrdata/plotter_paths.h"

namespace hwrdata {
namespace {

TEST(PlotterPaths, MergesParallelPassesButNotCrossings) {
    // A vertical drawn twice, one unit apart, crossed by a horizontal.
    const std::vector<Stroke> paths{{{0, -10}, {0, 10}}, {{1, -10}, {1, 9}}, {{-8, 0}, {8, 0}}};
    auto pieces = mergeParallelPasses(paths, 1.8);
    ASSERT_EQ(pieces.size(), 2u);
    // The horizontal survives whole: a crossing is no second pass.
    bool wholeHorizontal = false;
    for (const auto& p : pieces) {
        const Box b = boundsOf(p);
        if (b.height() < 1 && b.width() >= 15.9) wholeHorizontal = true;
    }
    EXPECT_TRUE(wholeHorizontal);
}

TEST(PlotterPaths, DropsFlourishesOnStrokeEnds) {
    const std::vector<Stroke> paths{{{0, -10}, {0, 10}}, {{0, 10}, {1.5, 11}, {2.5, 10.5}}};
    EXPECT_EQ(mergeParallelPasses(paths, 1.8).size(), 1u);
    // A dot standing apart is kept.
    EXPECT_EQ(mergeParallelPasses({{{0, -10}, {0, 10}}, {{6, 0}, {6.5, 0.5}}}, 1.8).size(), 2u);
}

TEST(PlotterPaths, OrientsAndOrdersLikeAWriter) {
    EXPECT_EQ(orientForWriting({{5, 0}, {-5, 1}}).front(), (Point{-5, 1}));  // horizontal: left to right
    EXPECT_EQ(orientForWriting({{0, 5}, {1, -5}}).front(), (Point{1, -5}));  // vertical: from the top
    // 十 drawn vertical first: the horizontal goes first. 川 drawn right to left: left first.
    const Stroke v{{0, -10}, {0, 10}}, h{{-8, 0}, {8, 0}};
    EXPECT_EQ(sortInWritingOrder({v, h}), (std::vector<Stroke>{h, v}));
    const Stroke a{{-6, -8}, {-6, 8}}, b{{0, -9}, {0, 8}}, c{{6, -10}, {6, 9}};
    EXPECT_EQ(sortInWritingOrder({c, b, a}), (std::vector<Stroke>{a, b, c}));
    // あ: the bar, then the thin vertical it crosses, then the wide loop below whose width holds it.
    const Stroke bar{{-7, -7}, {6, -8}}, stem{{-2, -11}, {-1.6, 2}},
        loop{{1, 1}, {-9, 5}, {0, 10}, {10, 4}, {2, 10}};
    EXPECT_EQ(sortInWritingOrder({loop, stem, bar}), (std::vector<Stroke>{bar, stem, loop}));
    // 二 drawn bottom first: the upper stroke first.
    const Stroke top{{-4, -3}, {4, -3}}, bottom{{-7, 3}, {7, 3}};
    EXPECT_EQ(sortInWritingOrder({bottom, top}), (std::vector<Stroke>{top, bottom}));
}

TEST(PlotterPaths, JoinsACornerSplitByThePlotter) {
    // ┐ as two paths, the second drawn upwards.
    const std::vector<Stroke> pieces{{{0, 0}, {10, 0}}, {{10, 10}, {10, 0}}, {{20, 20}, {30, 20}}};
    auto joined = joinToCount(pieces, 2, 3.0);
    ASSERT_EQ(joined.size(), 2u);
    EXPECT_EQ(joined[0], (Stroke{{0, 0}, {10, 0}, {10, 10}}));
    // Pieces too far apart stay as they are.
    EXPECT_EQ(joinToCount(pieces, 1, 3.0).size(), 2u);
}

class InstalledFonts : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        std::string error;
        japanese_ = new auto(loadHersheyFont(defaultHersheyDirectory(), "japanese", &error));
        print_ = new auto(loadHersheyFont(defaultHersheyDirectory(), "futural", &error));
        script_ = new auto(loadHersheyFont(defaultHersheyDirectory(), "scripts", &error));
    }
    static void TearDownTestSuite() {
        delete japanese_;
        delete print_;
        delete script_;
    }
    static std::map<char32_t, std::vector<SourceChar>> byCode(const std::vector<SourceChar>& chars) {
        std::map<char32_t, std::vector<SourceChar>> m;
        for (const auto& c : chars)
            m[c.code].push_back(c);
        return m;
    }
    static std::optional<std::vector<HersheyGlyph>>* japanese_;
    static std::optional<std::vector<HersheyGlyph>>* print_;
    static std::optional<std::vector<HersheyGlyph>>* script_;
};
std::optional<std::vector<HersheyGlyph>>* InstalledFonts::japanese_ = nullptr;
std::optional<std::vector<HersheyGlyph>>* InstalledFonts::print_ = nullptr;
std::optional<std::vector<HersheyGlyph>>* InstalledFonts::script_ = nullptr;

TEST_F(InstalledFonts, KanaCoverTheSyllabariesWithUsualStrokeCounts) {
    ASSERT_TRUE(*japanese_);
    std::vector<std::string> warnings;
    auto kana = byCode(buildKana(**japanese_, &warnings));
    for (char32_t c = 0x3041; c <= 0x3094; ++c)
        EXPECT_TRUE(kana.count(c)) << utf8(c);
    for (char32_t c = 0x30A1; c <= 0x30F6; ++c)
        EXPECT_TRUE(kana.count(c)) << utf8(c);
    EXPECT_TRUE(kana.count(0x30FC));
    // Glyphs whose font paths clean up into the usual strokes.
    for (char32_t c :
         {U'く', U'し', U'こ', U'い', U'つ', U'の', U'へ', U'ノ', U'フ', U'コ', U'ニ', U'ト', U'ハ'})
        EXPECT_EQ(static_cast<int>(kana[c][0].strokes.size()), kanaStrokeCount(c)) << utf8(c);
    // Voiced forms add their two marks after the plain strokes, semi-voiced one.
    EXPECT_EQ(kana[U'が'][0].strokes.size(), kana[U'か'][0].strokes.size() + 2);
    EXPECT_EQ(kana[U'ぱ'][0].strokes.size(), kana[U'は'][0].strokes.size() + 1);
    EXPECT_EQ(kana[U'ヴ'][0].strokes.size(), kana[U'ウ'][0].strokes.size() + 2);
    // Small kana: the plain strokes at about 60 %, in the lower half of the box.
    const Box big = boundsOf(kana[U'つ'][0].strokes), small = boundsOf(kana[U'っ'][0].strokes);
    EXPECT_NEAR(small.height() / big.height(), 0.6, 0.01);
    EXPECT_GT(small.top, big.top);
    EXPECT_EQ(kanaStrokeCount(U'ぁ'), kanaStrokeCount(U'あ'));
    EXPECT_EQ(kanaStrokeCount(U'ぼ'), kanaStrokeCount(U'ほ') + 2);
    EXPECT_EQ(kanaStrokeCount(U'ポ'), kanaStrokeCount(U'ホ') + 1);
    EXPECT_EQ(kanaStrokeCount(U'a'), 0);
}

TEST_F(InstalledFonts, LatinFormsFollowTheirRecipes) {
    ASSERT_TRUE(*print_ && *script_);
    std::vector<std::string> errors;
    auto latin = byCode(buildLatin(**print_, **script_, &errors));
    EXPECT_TRUE(errors.empty()) << errors.front();
    for (char32_t c = 0x21; c < 0x7F; ++c)
        EXPECT_TRUE(latin.count(c)) << utf8(c);
    // Usual stroke counts of the first (print) form.
    const std::map<char32_t, size_t> strokes{{'A', 2}, {'E', 4}, {'L', 1}, {'M', 1}, {'T', 2},
                                             {'Z', 1}, {'7', 1}, {'a', 1}, {'i', 2}, {'o', 1},
                                             {'t', 2}, {'x', 2}, {'!', 2}, {'=', 2}};
    for (auto [c, n] : strokes)
        EXPECT_EQ(latin[c][0].strokes.size(), n) << utf8(c);
    // T: the bar first, left to right. i: the stem, then the dot as a tap.
    const Stroke& bar = latin['T'][0].strokes[0];
    EXPECT_LT(bar.front().x, bar.back().x);
    EXPECT_LT(boundsOf(bar).height(), 1);
    EXPECT_EQ(latin['i'][0].strokes[1].size(), 2u);
    EXPECT_LT(strokeLength(latin['i'][0].strokes[1]), 50);
    // V in one stroke: down the left arm, up the right one to the top right.
    const Stroke& v = latin['V'][0].strokes[0];
    EXPECT_LT(v.front().x, 400);
    EXPECT_GT(v.back().x, 600);
    EXPECT_LT(v.back().y, 300);
    // O is written anticlockwise from the top.
    EXPECT_LT(signedArea(latin['O'][0].strokes[0]), 0);
}

TEST_F(InstalledFonts, EveryLetterHasScriptAndAsDrawnForms) {
    ASSERT_TRUE(*print_ && *script_);
    std::vector<std::string> errors;
    auto latin = byCode(buildLatin(**print_, **script_, &errors));
    EXPECT_TRUE(errors.empty()) << errors.front();
    auto drawnRecipe = [](const std::vector<HersheyGlyph>& font, char32_t c) {
        std::string r;
        for (size_t i = 0; i < font[c - 0x20].paths.size(); ++i)
            r.append(i ? " " : "").append(std::to_string(i));
        return r;
    };
    auto hasForm = [&](char32_t c, const Strokes& strokes) {
        return std::any_of(latin[c].begin(), latin[c].end(),
                           [&](const SourceChar& f) { return f.strokes == strokes; });
    };
    for (char32_t c = 'A'; c <= 'z'; ++c) {
        if (c > 'Z' && c < 'a') continue;
        // The script font's paths as drawn, and the print font's, are among the forms.
        EXPECT_TRUE(hasForm(c, *applyRecipe(**script_, c, drawnRecipe(**script_, c), nullptr))) << utf8(c);
        EXPECT_TRUE(hasForm(c, *applyRecipe(**print_, c, drawnRecipe(**print_, c), nullptr))) << utf8(c);
        // Print comes first, also for letters whose only recipes are script ones.
        EXPECT_TRUE(latin[c][0].form.empty()) << utf8(c);
    }
    EXPECT_EQ(latin['o'][0].strokes, *applyRecipe(**print_, 'o', "0", nullptr));
    // A three-stroke print m as the font plots it, and a one-stroke script m with the pen going on.
    EXPECT_TRUE(hasForm('m', *applyRecipe(**print_, 'm', "0 1 2", nullptr)));
    EXPECT_TRUE(hasForm('m', *applyRecipe(**script_, 'm', "0+1+2", nullptr)));
}

TEST(LatinRecipes, ThePenGoesOnWhereARecipeLetsIt) {
    const std::tuple<char32_t, bool, const char*> cases[] = {
        {'m', true, "0+1+2"}, {'n', true, "0+1"}, {'t', true, "0+1 2"},      {'i', true, "1 0"},
        {'a', true, "0"},     {'7', true, ""},    {'w', false, "0+1r+2+3r"}, {'p', false, "0+1"},
        {'t', false, "0 1"},  {'o', false, ""},   {'7', false, "1+0"}};
    for (const auto& [code, script, recipe] : cases)
        EXPECT_EQ(penOnRecipe(code, script), recipe) << utf8(code) << (script ? " script" : " print");
}

TEST_F(InstalledFonts, SmallScriptLettersComeAsAWordsCutsLeaveThem) {
    ASSERT_TRUE(*print_ && *script_);
    std::vector<std::string> errors;
    auto latin = byCode(buildLatin(**print_, **script_, &errors));
    auto form = [&](char32_t c, const std::string& name) -> const SourceChar* {
        for (const auto& f : latin[c])
            if (f.form == name) return &f;
        return nullptr;
    };
    const SourceChar* plain = form('n', "cursive");
    const SourceChar* after = form('n', "cursive after a join");
    const SourceChar* before = form('n', "cursive before a join");
    ASSERT_TRUE(plain && after && before);
    // After a join the lead-in rises from lower left; before one the exit is cut at the last bottom.
    const Point p0 = plain->strokes[0].front(), a0 = after->strokes[0].front();
    EXPECT_LT(a0.x, p0.x);
    EXPECT_GT(a0.y, p0.y);
    EXPECT_EQ(after->strokes[0].size(), plain->strokes[0].size() + 1);
    const Point pe = plain->strokes.back().back(), be = before->strokes.back().back();
    EXPECT_LT(be.x, pe.x);
    EXPECT_GT(be.y, pe.y);
    EXPECT_LT(before->strokes.back().size(), plain->strokes.back().size());
    // An o leaves from the top once it has closed: cut before the join, it still closes (it ends where it
    // began), rather than stopping at its bottom as a c.
    const SourceChar* o = form('o', "cursive before a join");
    ASSERT_TRUE(o);
    const Stroke& ring = o->strokes[0];
    EXPECT_NEAR(ring.back().x, ring.front().x, 1.0);
    EXPECT_NEAR(ring.back().y, ring.front().y, 1.0);
    EXPECT_GT(ring.size(), 10u);
    // 'a' starts at its bowl, not at a join; capitals start words.
    EXPECT_FALSE(form('a', "cursive after a join"));
    EXPECT_TRUE(form('a', "cursive before a join"));
    EXPECT_FALSE(form('N', "cursive after a join"));
}

TEST_F(InstalledFonts, WritingCodesTagTheirLetters) {
    ASSERT_TRUE(*print_ && *script_);
    std::vector<std::string> errors;
    std::map<uint16_t, std::set<char32_t>> letters;
    for (const auto& c : buildLatin(**print_, **script_, &errors))
        if (c.writingCode) letters[c.writingCode].insert(c.code);
    const std::map<uint16_t, char32_t> expected{
        {0xCD52, 'l'}, {0x7C95, 'l'}, {31298, 'l'},  {0xCD44, 'e'}, {0xCD4D, 'I'}, {0xCD60, 's'},
        {0x7C99, 's'}, {0xCB60, 'j'}, {0x7AD6, 'j'}, {0x7C93, 'j'}, {0x7C9B, 'j'}, {0x7AD4, 'i'},
        {0x7AD5, 'i'}, {0xC74A, 'i'}, {0x7AEA, 'r'}, {51024, 'r'},  {31425, 'b'},  {31428, 'd'},
        {51017, 'f'},  {31439, 'g'},  {31895, 'g'},  {31485, 'y'},  {31896, 'Z'},  {32651, 'E'},
        {32667, 'H'},  {31473, 'u'},  {32719, 'U'},  {31472, 't'},  {0xCD43, 'D'}};
    for (auto [code, letter] : expected)
        EXPECT_EQ(letters[code], std::set<char32_t>{letter}) << code;
}

TEST_F(InstalledFonts, RecipeErrorsAreReported) {
    ASSERT_TRUE(*print_);
    std::string error;
    EXPECT_TRUE(applyRecipe(**print_, 'A', "0r+1 2", &error));
    EXPECT_FALSE(applyRecipe(**print_, 'A', "0 7", &error));
    EXPECT_NE(error.find("no path 7"), std::string::npos);
    EXPECT_FALSE(applyRecipe(**print_, 'A', "0+x", &error));
    EXPECT_FALSE(applyRecipe(**print_, 'A', "", &error));
}

TEST(Gestures, AreSingleStrokesInTheirOwnDirections) {
    std::map<char32_t, Stroke> g;
    for (const auto& c : buildGestures()) {
        ASSERT_EQ(c.strokes.size(), 1u);
        EXPECT_EQ(c.script, Script::Gesture);
        g[c.code] = c.strokes[0];
    }
    ASSERT_EQ(g.size(), 4u);
    EXPECT_GT(g[kGestureBackspace].front().x, g[kGestureBackspace].back().x);  // right to left
    EXPECT_GT(g[kGestureReturn].back().y, g[kGestureReturn].front().y);        // down, then left
    EXPECT_LT(g[kGestureReturn].back().x, g[kGestureReturn].front().x);
    EXPECT_EQ(g[kGestureSpace].front().y, g[kGestureSpace].back().y);  // down, across, up
    EXPECT_GT(g[kGesture10].front().y, g[kGesture10].back().y);        // up, then right
}

}  // namespace
}  // namespace hwrdata
