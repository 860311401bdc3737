// The jamo stroke table, syllable arithmetic, the font-measured layouts and the syllables composed in them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "hwrdata/hangul_layout.h"
#include "hwrdata/hangul_source.h"
#include "hwrdata/hangul_syllables.h"
#include "hwrdata/jamo_table.h"

namespace hwrdata {
namespace {

size_t strokesOf(char32_t letter, const JamoChoice& choice = {}) {
    const auto s = jamoStrokes(letter, choice);
    return s ? s->size() : 0;
}

TEST(JamoTable, ParsesAndHoldsEveryLetter) {
    EXPECT_EQ(checkJamoTable(), std::vector<std::string>{});
    EXPECT_EQ(basicJamo().size(), 24u);
    for (char32_t c = U'ㄱ'; c <= U'ㅣ'; ++c) {
        // The old letters between the modern consonants and vowels are none of the table's.
        const bool modern = initialLetters().find(c) != std::u32string::npos ||
                            vowelLetters().find(c) != std::u32string::npos ||
                            finalLetters().find(c) != std::u32string::npos;
        EXPECT_EQ(isTableJamo(c), modern) << static_cast<uint32_t>(c);
    }
    EXPECT_FALSE(jamoStrokes(U'A'));
}

// The taught stroke counts, the compound letters' as the sum of their parts.
TEST(JamoTable, WritesTheTaughtStrokeCounts) {
    const std::map<char32_t, size_t> counts{
        {U'ㄱ', 1}, {U'ㄴ', 1}, {U'ㄷ', 2}, {U'ㄹ', 3}, {U'ㅁ', 3}, {U'ㅂ', 4}, {U'ㅅ', 2},
        {U'ㅇ', 1}, {U'ㅈ', 2}, {U'ㅊ', 3}, {U'ㅋ', 2}, {U'ㅌ', 3}, {U'ㅍ', 4}, {U'ㅎ', 3},
        {U'ㅏ', 2}, {U'ㅑ', 3}, {U'ㅓ', 2}, {U'ㅕ', 3}, {U'ㅗ', 2}, {U'ㅛ', 3}, {U'ㅜ', 2},
        {U'ㅠ', 3}, {U'ㅡ', 1}, {U'ㅣ', 1}, {U'ㄲ', 2}, {U'ㅆ', 4}, {U'ㅃ', 8}, {U'ㅐ', 3},
        {U'ㅘ', 4}, {U'ㅙ', 5}, {U'ㅢ', 2}, {U'ㄺ', 4}, {U'ㄼ', 7}, {U'ㅄ', 6}, {U'ㄶ', 4}};
    for (const auto& [letter, n] : counts)
        EXPECT_EQ(strokesOf(letter), n) << static_cast<uint32_t>(letter);
}

// Variants: ㄹ in three, two and one strokes, ㅁ in three or four, and a part's variant in every letter it
// builds.
TEST(JamoTable, VariantsChangeTheStrokesTheyName) {
    struct Case {
        char32_t letter;
        JamoChoice choice;
        size_t strokes;
    };
    const Case cases[] = {
        {U'ㄹ', {{U'ㄹ', 1}}, 2}, {U'ㄹ', {{U'ㄹ', 2}}, 1}, {U'ㅁ', {{U'ㅁ', 1}}, 4},
        {U'ㅂ', {{U'ㅂ', 1}}, 3}, {U'ㅂ', {{U'ㅂ', 2}}, 2}, {U'ㅅ', {{U'ㅅ', 1}}, 1},
        {U'ㅈ', {{U'ㅈ', 1}}, 3}, {U'ㅊ', {{U'ㅊ', 2}}, 4}, {U'ㅊ', {{U'ㅊ', 3}}, 2},
        {U'ㅆ', {{U'ㅅ', 1}}, 2}, {U'ㄺ', {{U'ㄹ', 2}}, 2}, {U'ㅄ', {{U'ㅂ', 2}}, 4},
        {U'ㄱ', {{U'ㄹ', 2}}, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(strokesOf(c.letter, c.choice), c.strokes) << static_cast<uint32_t>(c.letter);
    EXPECT_EQ(jamoFormNames(U'ㄹ'), (std::vector<std::string>{"", "two strokes", "one stroke"}));
    EXPECT_EQ(jamoParts(U'ㄼ'), (std::vector<char32_t>{U'ㄹ', U'ㅂ'}));
    EXPECT_EQ(jamoParts(U'ㅆ'), (std::vector<char32_t>{U'ㅅ'}));
}

// Korean is taught with horizontal strokes left to right and vertical ones downwards; ㅇ goes round
// anticlockwise from the top, and its variant the other way.
TEST(JamoTable, StrokesRunInTheTaughtDirection) {
    for (char32_t letter : basicJamo())
        for (size_t form = 0; form < jamoFormNames(letter).size(); ++form) {
            const auto strokes = jamoStrokes(letter, {{letter, static_cast<int>(form)}});
            ASSERT_TRUE(strokes);
            for (const Stroke& s : *strokes) {
                if (s.size() != 2) continue;
                const double dx = s[1].x - s[0].x, dy = s[1].y - s[0].y;
                if (std::abs(dx) > 3 * std::abs(dy)) {
                    EXPECT_GT(dx, 0) << static_cast<uint32_t>(letter) << " form " << form;
                } else if (std::abs(dy) > 3 * std::abs(dx)) {
                    EXPECT_GT(dy, 0) << static_cast<uint32_t>(letter) << " form " << form;
                }
            }
        }
    const auto taught = jamoStrokes(U'ㅇ'), other = jamoStrokes(U'ㅇ', {{U'ㅇ', 1}});
    ASSERT_TRUE(taught && other);
    EXPECT_LT(signedArea(taught->front()), 0);
    EXPECT_GT(signedArea(other->front()), 0);
    EXPECT_LT(taught->front().front().y, 10);  // from the top
}

TEST(HangulSyllables, DecomposeAndComposeEverySyllable) {
    EXPECT_EQ(syllableLetters(U'한'), (SyllableLetters{18, 0, 4}));
    EXPECT_EQ(syllableLetters(U'가'), (SyllableLetters{0, 0, 0}));
    EXPECT_EQ(syllableLetters(U'힣'), (SyllableLetters{18, 20, 27}));
    EXPECT_FALSE(syllableLetters(U'ㄱ'));
    EXPECT_FALSE(syllableLetters(0xD7A4));
    for (char32_t c = kFirstSyllable; c <= kLastSyllable; ++c)
        ASSERT_EQ(syllableOf(*syllableLetters(c)), c);
    EXPECT_EQ(vowelLayout(vowelLetters().find(U'ㅐ')), VowelLayout::Vertical);
    EXPECT_EQ(vowelLayout(vowelLetters().find(U'ㅠ')), VowelLayout::Horizontal);
    EXPECT_EQ(vowelLayout(vowelLetters().find(U'ㅢ')), VowelLayout::Mixed);
}

TEST(HangulSyllables, KsX1001HoldsTheCommonSyllablesInCodeOrder) {
    std::string error;
    const auto list = ksx1001Syllables(&error);
    ASSERT_TRUE(list) << error;
    EXPECT_EQ(list->size(), 2350u);
    EXPECT_EQ(list->front(), U'가');
    EXPECT_EQ(list->back(), U'힝');
    EXPECT_TRUE(std::is_sorted(list->begin(), list->end()));
    for (char32_t c : std::u32string(U"한글을이"))
        EXPECT_TRUE(std::binary_search(list->begin(), list->end(), c)) << static_cast<uint32_t>(c);
    // A syllable no Korean word uses is left out.
    EXPECT_FALSE(std::binary_search(list->begin(), list->end(), U'갂'));
}

class HangulLayoutTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        std::string error;
        auto l = measureHangulLayout("NanumGothic", &error);
        ASSERT_TRUE(l) << error;
        layout_ = new HangulLayout(std::move(*l));
    }
    static void TearDownTestSuite() { delete layout_; }
    static const JamoBoxes& boxes(char32_t vowel, bool final) {
        return layout_->boxes[vowelLetters().find(vowel)][final ? 1 : 0];
    }
    static HangulLayout* layout_;
};
HangulLayout* HangulLayoutTest::layout_ = nullptr;

// The six layouts as the font draws them: the initial beside a vertical vowel and above a horizontal one,
// both parts of a mixed vowel, and the final under them all.
TEST_F(HangulLayoutTest, PlacesTheLettersOfEachLayout) {
    const double slack = 0.03 * kSourceBox;
    for (bool final : {false, true}) {
        SCOPED_TRACE(final ? "with a final" : "without a final");
        const JamoBoxes& vertical = boxes(U'ㅏ', final);
        EXPECT_LT(vertical.initial.right, vertical.vowel.left + slack);
        EXPECT_GT(vertical.vowel.height(), vertical.initial.height());
        const JamoBoxes& horizontal = boxes(U'ㅗ', final);
        EXPECT_LT(horizontal.initial.bottom, horizontal.vowel.top + slack);
        EXPECT_GT(horizontal.vowel.width(), horizontal.initial.width());
        const JamoBoxes& mixed = boxes(U'ㅘ', final);
        EXPECT_LT(mixed.initial.bottom, mixed.vowelUnder.bottom);
        EXPECT_LT(mixed.initial.right, mixed.vowelBeside.left + slack);
        EXPECT_LT(mixed.vowelUnder.right, mixed.vowelBeside.right);
        if (!final) continue;
        for (const JamoBoxes* b : {&vertical, &horizontal, &mixed}) {
            EXPECT_GT(b->final.top, b->initial.bottom - slack);
            EXPECT_GT(b->final.width(), 0.4 * kSourceBox);
        }
    }
    EXPECT_GT(layout_->strokeWidth, 0.02 * kSourceBox);
    EXPECT_LT(layout_->strokeWidth, 0.15 * kSourceBox);
}

TEST_F(HangulLayoutTest, MissingFamilyIsAnError) {
    std::string error;
    EXPECT_FALSE(measureHangulLayout("No Such Korean Family", &error));
    EXPECT_NE(error.find("No Such Korean Family"), std::string::npos);
}

bool inside(const Stroke& s, const Box& b) {
    const double e = 1e-6;
    return std::all_of(s.begin(), s.end(), [&](const Point& p) {
        return p.x >= b.left - e && p.x <= b.right + e && p.y >= b.top - e && p.y <= b.bottom + e;
    });
}

// Each letter's strokes, in writing order, inside its box: initial, vowel, final.
TEST_F(HangulLayoutTest, ComposesTheLettersIntoTheirBoxes) {
    const auto han = composeSyllable(U'한', *layout_);
    ASSERT_TRUE(han);
    ASSERT_EQ(han->size(), 6u);  // ㅎ 3, ㅏ 2, ㄴ 1
    const JamoBoxes& b = boxes(U'ㅏ', true);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(inside((*han)[i], b.initial)) << i;
    for (size_t i = 3; i < 5; ++i)
        EXPECT_TRUE(inside((*han)[i], b.vowel)) << i;
    EXPECT_TRUE(inside((*han)[5], b.final));
    const auto gwa = composeSyllable(U'과', *layout_);
    ASSERT_TRUE(gwa);
    ASSERT_EQ(gwa->size(), 5u);  // ㄱ 1, ㅗ 2, ㅏ 2
    EXPECT_TRUE(inside((*gwa)[1], boxes(U'ㅘ', false).vowelUnder));
    EXPECT_TRUE(inside((*gwa)[4], boxes(U'ㅘ', false).vowelBeside));
    // A chosen variant goes into the same box.
    const auto gul = composeSyllable(U'글', *layout_, {{U'ㄹ', 2}});
    ASSERT_TRUE(gul);
    EXPECT_EQ(gul->size(), 3u);
    EXPECT_FALSE(composeSyllable(U'A', *layout_));
}

// The template forms: the taught letters first, then each variant letter of the syllable once in turn.
TEST_F(HangulLayoutTest, BuildsTaughtAndVariantForms) {
    const std::vector<HangulLayout> layouts{*layout_};
    const auto forms = buildHangulForms({U'를', U'가'}, layouts, 4);
    std::vector<std::pair<char32_t, size_t>> got;
    for (const auto& f : forms) {
        EXPECT_EQ(f.script, Script::Hangul);
        got.push_back({f.code, f.strokes.size()});
    }
    // 를: ㄹ in three, two and one strokes (ㅡ has no variant); 가: no letter with a variant.
    EXPECT_EQ(got,
              (std::vector<std::pair<char32_t, size_t>>{{U'를', 7}, {U'를', 5}, {U'를', 3}, {U'가', 3}}));
    EXPECT_EQ(forms[0].form, "");
    EXPECT_NE(forms[2].form.find("one stroke"), std::string::npos);
    // Capped: 쌀's ㅅ and ㄹ variants, the taught form first.
    EXPECT_EQ(buildHangulForms({U'쌀'}, layouts, 2).size(), 2u);
}

// The held-out jamo writers: the same seed writes the same form; others write the syllable their own way.
TEST_F(HangulLayoutTest, JamoWritersAreSeededAndVary) {
    const std::vector<HangulLayout> layouts{*layout_, *layout_};
    Random a(7), b(7);
    const SourceChar x = writeHangulForm(U'쌃', layouts, a), y = writeHangulForm(U'쌃', layouts, b);
    EXPECT_EQ(x.strokes, y.strokes);
    EXPECT_EQ(x.code, U'쌃');
    std::set<size_t> counts;
    Random r(11);
    for (int i = 0; i < 40; ++i)
        counts.insert(writeHangulForm(U'쌃', layouts, r).strokes.size());
    EXPECT_GE(counts.size(), 3u);
}

}  // namespace
}  // namespace hwrdata
