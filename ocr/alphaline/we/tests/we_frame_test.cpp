// The Western European build's frame: word and root lists mapped by sub-language without a use count, the
// crowded-line check, its class and mask tables, the Italian zone and subset forms, and the single-glyph
// entry on rendered print.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "alphaline/classifier.h"
#include "alphaline/components.h"
#include "alphaline/line_geometry.h"
#include "alphaline_we/we_build.h"
#include "pass_fixture.h"
#include "rendered_line.h"

namespace alphaline::testing {

namespace {

// A word-list file in the second-generation layout: header word 1 the word area's offset, header words L
// and L + 1 the start and end of the sorted words of length L.
void writeWordList(const std::filesystem::path& path, std::vector<std::string> words) {
    std::sort(words.begin(), words.end());
    std::string area;
    std::uint32_t header[32] = {};
    header[1] = 4 * 32;
    for (int L = 2; L <= 30; ++L) {
        header[L] = static_cast<std::uint32_t>(area.size());
        for (const std::string& w : words)
            if (static_cast<int>(w.size()) == L) area += w;
    }
    header[31] = static_cast<std::uint32_t>(area.size());
    std::ofstream out(path, std::ios::binary);
    for (std::uint32_t v : header)
        for (int b = 0; b < 4; ++b)
            out.put(static_cast<char>((v >> (8 * b)) & 0xFF));
    out << area;
}

class WesternFrameTest : public PassTest {
  protected:
    void TearDown() override {
        we::ReleaseLineRecognizer();
        PassTest::TearDown();
    }
    void list(const char* name) { writeWordList(dir_ / name, {"haus", "kind", "maison"}); }
};

TEST_F(WesternFrameTest, AcquireMapsTheListsOfItsSubLanguage) {
    for (const char* name : {"dict_fr.dat", "dict_ger.dat", "rootword_ger.dat", "dict_it.dat"})
        list(name);
    struct Case {
        std::int16_t subLanguage;
        bool words, roots;
    };
    for (const Case& c : {Case{3, true, true}, Case{2, true, false}, Case{12, false, false},
                          Case{1, false, false}, Case{5, true, false}}) {
        SCOPED_TRACE(c.subLanguage);
        EXPECT_EQ(we::AcquireLineRecognizer(c.subLanguage), 1);
        EXPECT_EQ(we::WordLists().words.mapped(), c.words);
        EXPECT_EQ(we::WordLists().roots.mapped(), c.roots);
        if (c.words) {
            EXPECT_EQ(we::WordLists().subLanguage, c.subLanguage);
        }
        we::ReleaseLineRecognizer();
        EXPECT_FALSE(we::WordLists().words.mapped() || we::WordLists().roots.mapped());
    }
}

TEST_F(WesternFrameTest, ALaterAcquireKeepsTheFirstListAndAddsAMissingRootList) {
    for (const char* name : {"dict_fr.dat", "dict_ger.dat", "rootword_ger.dat"})
        list(name);
    ASSERT_EQ(we::AcquireLineRecognizer(2), 1);
    const std::uint8_t* french = we::WordLists().words.base;
    EXPECT_EQ(we::AcquireLineRecognizer(3), 1);
    EXPECT_EQ(we::WordLists().words.base, french);
    EXPECT_EQ(we::WordLists().subLanguage, 2);
    EXPECT_TRUE(we::WordLists().roots.mapped());
    // No use count: one release unmaps both after two starts.
    we::ReleaseLineRecognizer();
    EXPECT_FALSE(we::WordLists().words.mapped() || we::WordLists().roots.mapped());
}

TEST_F(WesternFrameTest, ARootListThatCannotBeMappedTakesTheWordListWithIt) {
    list("dict_ger.dat");
    EXPECT_EQ(we::AcquireLineRecognizer(3), 1);
    EXPECT_FALSE(we::WordLists().words.mapped());
    // A root list whose header points past its end is refused the same way.
    std::ofstream(dir_ / "rootword_ger.dat", std::ios::binary) << std::string(128, '\xFF');
    EXPECT_EQ(we::LoadLexicon(3), 0);
    EXPECT_FALSE(we::WordLists().words.mapped() || we::WordLists().roots.mapped());
}

TEST_F(WesternFrameTest, CrowdedLinesByComponentsPerColumn) {
    struct Case {
        int components, width, expected;
    };
    for (const Case& c : {Case{10, 9, 2}, Case{10, 100, 0}, Case{11, 100, 1}, Case{11, 200, 0}}) {
        SCOPED_TRACE(::testing::Message() << c.components << " on " << c.width);
        resetLine();
        ComponentRecord* last = nullptr;
        for (int i = 0; i < c.components; ++i)
            last = AddComponent(&pool_, group_, last, nullptr, Box{0, 1, 0, 0});
        ASSERT_EQ(count(), c.components);
        group_->xMin = 0;
        group_->xMax = static_cast<std::int16_t>(c.width - 1);
        EXPECT_EQ(we::CheckComponentCount(group_), c.expected);
    }
}

TEST_F(WesternFrameTest, ClassesTypesAndLanguageMasks) {
    const SecondBuildTables& t = we::BuildTables();
    const Profile& p = t.profile;
    ASSERT_EQ(p.classCount, 156);
    EXPECT_EQ(p.codeToClass[0xDF], 124);
    EXPECT_EQ(p.codeToClass[0xE0], 125);
    EXPECT_EQ(p.codeToClass[0xFF], 155);
    EXPECT_EQ(p.codeToClass[0xD7], 255);
    EXPECT_EQ(p.codeToClass[0xF7], 255);
    we::AcquireLineRecognizer(12);
    const LineRecognizerState& s = we::State();
    EXPECT_EQ(s.classType[124], 5);  // sharp s counts as a capital
    EXPECT_EQ(s.classType[125], 3);
    // "i" has the four accented i of its group as alternatives.
    const std::uint16_t i = p.codeToClass['i'];
    ASSERT_EQ(s.alternateCounts[i], 4);
    EXPECT_EQ(s.alternates[i][0], p.codeToClass[0xCC]);
    EXPECT_EQ(s.alternates[i][3], p.codeToClass[0xED]);
    std::uint16_t masks[kMaxClasses];
    struct Case {
        std::int16_t subLanguage;
        std::uint8_t code;
        std::uint16_t mask;
    };
    for (const Case& c : {Case{3, 0xE4, 0x10}, Case{3, 0xE9, 0}, Case{2, 0xE9, 0x8}, Case{11, 0xE5, 0x1000},
                          Case{12, 0xFF, 0x2000}, Case{13, 0xE4, 0}, Case{3, 'a', 0x1}, Case{3, '7', 0x2}}) {
        BuildClassMaskTable(t, masks, c.subLanguage);
        EXPECT_EQ(masks[p.codeToClass[c.code]], c.mask) << int(c.subLanguage) << " " << int(c.code);
    }
    EXPECT_EQ(CallerMask(t, 7, 5), 7 | 0x40);
    EXPECT_EQ(CallerMask(t, 6, 5), 6);
}

// A small raised "a" in first place answers a high-mark request only on an Italian line; elsewhere a
// close apostrophe takes its place.
TEST_F(WesternFrameTest, RaisedSmallVowelPassesOnlyOnItalianLines) {
    context_.profile = &we::BuildTables().profile;
    context_.state = &we::State();
    for (std::uint16_t s : {5, 2}) {
        SCOPED_TRACE(s);
        resetLine();
        context_.subLanguage = s;
        ComponentRecord* a = add('a', {{'a', 1000}, {'\'', 1050}});
        a->zoneFlags = kRaised | kTinyMark;
        a->zoneState = 0;
        CheckCandidateAgainstZones(&context_, a);
        EXPECT_EQ(a->candidates[0], classOf(s == 5 ? 'a' : '\''));
    }
}

TEST_F(WesternFrameTest, ItalianSmallAndLowGlyphsAreAlsoMatchedAsRoundVowels) {
    const SecondBuildTables& t = we::BuildTables();
    std::uint16_t masks[kMaxClasses];
    auto listed = [&](std::int16_t s, std::uint16_t flags, int w, int h) {
        BuildClassMaskTable(t, masks, s);
        const GlyphDescriptor d{static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h), flags, nullptr};
        std::uint16_t list[kMaxClasses + 1];
        // Letters only: the subsets' punctuation is masked off.
        const int n = SelectCandidateClasses(t.profile, d, list, masks, CallerMask(t, 1, s));
        return std::string(list, list + n) == std::string{static_cast<char>(14), static_cast<char>(0)};
    };
    EXPECT_TRUE(listed(5, kSmallGlyph, 4, 4));
    EXPECT_FALSE(listed(2, kSmallGlyph, 4, 4));
    EXPECT_TRUE(listed(5, kLowWideGlyph, 8, 6));
    EXPECT_FALSE(listed(5, kLowWideGlyph, 10, 6));
}

TEST_F(WesternFrameTest, SingleGlyphReadsARenderedUmlaut) {
    ocrrender::RenderedPage page;
    ASSERT_TRUE(render("\xC3\xB6", &page));
    LineImage image = inkOf(page);
    std::uint8_t result[16] = {};
    ASSERT_EQ(we::RecognizeSingleGlyph(result, 7, 3, image.image()), 1);
    ASSERT_GE(result[0], 1);
    EXPECT_EQ(result[1], 0xF6);
    EXPECT_LE(result[0], 10);
    EXPECT_LT(result[1 + result[0]], 255);  // the confidence byte follows the codes
}

TEST_F(WesternFrameTest, ABlankImageIsOneSpaceOfConfidenceZero) {
    LineImage image(0, 0);
    std::uint8_t result[16] = {};
    ASSERT_EQ(we::RecognizeSingleGlyph(result, 7, 3, image.image()), 1);
    EXPECT_EQ(result[0], 1);
    EXPECT_EQ(result[1], ' ');
    EXPECT_EQ(result[2], 0);
}

// A rendered German line through the build's entry, as the line driver calls it: the entries' codes are
// code page 1252, the umlauts and sharp s among them. (At 24 pt and 96 dpi DejaVu's umlaut dots are 3 x 3
// pixels, which the geometric join drops as specks; 48 pt draws them as the page scans do.)
TEST_F(WesternFrameTest, RecognizesARenderedGermanLine) {
    ocrrender::RenderedPage page;
    ASSERT_TRUE(
        render("Gr\xC3\xBC\xC3\x9F"
               "e aus K\xC3\xB6ln",
               &page, "DejaVu Sans", 48));
    LineImage image = lineOf(page);
    we::AcquireLineRecognizer(3);
    std::vector<std::uint8_t> result(2 + 10 * 512, 0);
    ASSERT_EQ(we::RecognizeTextLine(result.data(), 7, 3, image.image()), 1);
    std::string text;
    for (unsigned e = 0, n = result[0] | result[1] << 8; e < n; ++e)
        text += static_cast<char>(result[2 + 10 * e]);
    EXPECT_EQ(text,
              "Gr\xFC\xDF"
              "e aus K\xF6ln");
    // A line of more components than columns is refused: 20 specks over 9 columns.
    LineImage specks(9, 16);
    for (int x = 0; x < 9; x += 2)
        for (int y = 0; y < 16; y += 4)
            specks.set(x, y);
    EXPECT_EQ(we::RecognizeTextLine(result.data(), 7, 3, specks.image()), 0);
}

}  // namespace

}  // namespace alphaline::testing
