// The CJK classifiers on the fixture files: code tables of the three builds, the core's normalisation,
// features, cluster search and sort, glyphs read back as themselves, shape hints, the Japanese pair
// prefill and rules, the Korean bracket rule, the gap check, the restricted and oriented entries, and data
// that is missing or damaged.
#include "ocrcharrec/cjk_classifier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "classify/cocr_internal.h"
#include "classify/jocr_internal.h"
#include "langres/langres_services.h"
#include "line_fixture.h"
#include "ocrcharrec/cjk_core.h"
#include "ocrcharrec/cjk_data.h"
#include "ocrcharrec/post_process.h"
#include "ocrcore/engine_entry.h"
#include "ocrcore/engine_services.h"
#include "testsupport/temp_dir.h"

namespace ocr {
namespace {

std::uint16_t E(std::uint16_t natural) {
    return EngineCode(natural);
}

TEST(CjkCodeToClass, TheGridsOfTheFourCodePages) {
    struct Case {
        std::uint16_t natural;
        int trad, simp, jis, ksc;  // -2: not asked
    } cases[] = {
        {0xA440, 0, -2, -2, -2},     {0xC67E, 5400, -2, -2, -2}, {0xC940, 5401, -2, -2, -2},
        {0xF9DC, 13059, -2, -2, -2}, {0xC67F, -1, -2, -2, -2},   {0xC93F, -1, -2, -2, -2},
        {0xB0A1, -2, 0, -2, 0},      {0xD7F9, -2, 3754, -2, -2}, {0xD8A1, -2, 3755, -2, -2},
        {0xF7FE, -2, 6762, -2, -2},  {0xD7FA, -2, -1, -2, -2},   {0xD8A0, -2, -1, -2, -2},
        {0x889F, -2, -2, 147, -2},   {0x9872, -2, -2, 3111, -2}, {0x989F, -2, -2, 3112, -2},
        {0xE040, -2, -2, 4522, -2},  {0xEAA4, -2, -2, 6501, -2}, {0x8157, -2, -2, 0, -2},
        {0x8377, -2, -2, -1, -2},    {0x82A0, -2, -2, 3, -2},    {0x8394, -2, -2, 146, -2},
        {0xC8FE, -2, -2, -2, 2349},  {0xC9A1, -2, -2, -2, -1},   {0xCAA1, -2, -2, -2, 2350},
        {0xFDFE, -2, -2, -2, 7237},  {0xFEA1, -2, -2, -2, -1},   {'a', -1, -1, -1, -1},
    };
    for (const Case& c : cases) {
        const std::uint16_t e = E(c.natural);
        if (c.trad != -2) {
            EXPECT_EQ(CocrCodeToClass(e, 0x10), c.trad) << std::hex << c.natural;
        }
        if (c.simp != -2) {
            EXPECT_EQ(CocrCodeToClass(e, 0x20), c.simp) << std::hex << c.natural;
        }
        if (c.jis != -2) {
            EXPECT_EQ(JocrCodeToClass(e), c.jis) << std::hex << c.natural;
        }
        if (c.ksc != -2) {
            EXPECT_EQ(KocrCodeToClass(e), c.ksc) << std::hex << c.natural;
        }
    }
    // The inverse formulas give every class its code back.
    for (int c = 0; c <= 13059; c += 7)
        EXPECT_EQ(CocrCodeToClass(CocrClassToCode(c, 0x10), 0x10), c);
    for (int c = 0; c <= 6762; c += 5)
        EXPECT_EQ(CocrCodeToClass(CocrClassToCode(c, 0x20), 0x20), c);
    for (int c = 0; c <= 7237; c += 3)
        EXPECT_EQ(KocrCodeToClass(KocrClassToCode(c)), c);
    // The full Japanese mapping reaches symbols, letters and digits.
    EXPECT_EQ(JocrCodeToClassFull(E(0x878A)), 6505);  // ㈱
    EXPECT_EQ(JocrCodeToClassFull('A'), 6530 + 26);
    EXPECT_EQ(JocrCodeToClassFull('7'), 6589);
    EXPECT_EQ(JocrCodeToClassFull(0xAE), 6626);
}

TEST(CjkCore, NormalisationKeepsDenseRows) {
    std::uint8_t out[64 * 64];
    const std::uint8_t one = 1;
    ASSERT_TRUE(NormalizeBitmap(64, 64, 1, 1, &one, out));
    for (std::uint8_t p : out)
        ASSERT_EQ(p, 1);
    // 100 rows, the first 10 full of ink: they take more than a tenth of the output rows.
    std::vector<std::uint8_t> tall(100 * 100, 0);
    std::fill(tall.begin(), tall.begin() + 1000, 1);
    ASSERT_TRUE(NormalizeBitmap(64, 64, 100, 100, tall.data(), out));
    int inkRows = 0;
    for (int y = 0; y < 64; ++y)
        inkRows += out[64 * y] != 0;
    EXPECT_GT(inkRows, 20);
    EXPECT_FALSE(NormalizeBitmap(64, 64, 0, 5, tall.data(), out));
}

TEST(CjkCore, ProfilesOfABlankAndAnInkedRow) {
    std::uint8_t image[64 * 64] = {};
    for (int x = 10; x < 20; ++x)
        image[64 * 1 + x] = 1;  // row 1 inked from column 10 to 19
    std::uint8_t f[640];
    CjkFeatureMap(image, f);
    // Band 0: rows 0-3, three blank (32 each) and one at 10 from the left and 44 (capped 32) from the right.
    EXPECT_EQ(f[0], 32 + 10 + 32 + 32);
    EXPECT_EQ(f[32], 32 * 4);
    // Variations of the left profile: 32 (row 0 against 0), 22, 22, 0.
    EXPECT_EQ(f[64], 32 + 22 + 22);
    EXPECT_EQ(f[128 + 2], 2);  // density of row band 0: columns 10-11 in band 2, 12-15 in band 3
    EXPECT_EQ(f[128 + 3], 4);
    // A horizontal run's inner pixels have left and right neighbours only: direction of mask 24.
    int directions = 0;
    for (int i = 384; i < 640; ++i)
        directions += f[i];
    EXPECT_GT(directions, 0);
}

TEST(CjkCore, NearestClustersKeepsFourInOrderAndStableOnTies) {
    // Six centres of two dimensions at distances 5, 3, 3, 9, 1, 3 from the query.
    const std::int16_t centres[] = {5, 0, 3, 0, 0, 3, 9, 0, 1, 0, 3, 0};
    const std::int16_t query[] = {0, 0};
    ClusterStats s{};
    int second = -1;
    EXPECT_EQ(NearestClusters(centres, query, 6, 2, &second, &s), 4);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(s.held, 4);
    EXPECT_EQ((std::vector<std::uint32_t>{s.index[0], s.index[1], s.index[2], s.index[3]}),
              (std::vector<std::uint32_t>{4, 1, 2, 5}));
    EXPECT_EQ(s.distance[3], 3u);
}

TEST(CandListInsertScored, MovesOrInsertsAtTheFront) {
    CharCandidates c{};
    c.count = 3;
    const std::uint16_t codes[] = {'a', 'b', 'c'}, dist[] = {10, 20, 30};
    std::copy(codes, codes + 3, c.codes);
    std::copy(dist, dist + 3, c.distances);
    CandListInsertScored(&c, 'c', 0);
    EXPECT_EQ((std::vector<int>{c.codes[0], c.codes[1], c.codes[2]}), (std::vector<int>{'c', 'a', 'b'}));
    EXPECT_EQ((std::vector<int>{c.distances[0], c.distances[1], c.distances[2]}),
              (std::vector<int>{6, 10, 20}));
    CandListInsertScored(&c, 'c', 0);  // already first: nothing changes
    EXPECT_EQ(c.distances[0], 6);
    // Into a full list the last falls off; distances never wrap below zero.
    c.count = 10;
    for (int i = 0; i < 10; ++i)
        c.codes[i] = static_cast<std::uint16_t>('0' + i), c.distances[i] = static_cast<std::uint16_t>(i);
    CandListInsertScored(&c, 'x', 0);
    EXPECT_EQ(c.count, 10);
    EXPECT_EQ(c.codes[0], 'x');
    EXPECT_EQ(c.distances[0], 0);
    EXPECT_EQ(c.codes[9], '8');
}

// The four fixture files in a folder, the engine's data directory pointed at it.
class CjkFixture : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = new testsupport::TempDir("cjk-classify");
        for (int f = 0; f < CJK_FILE_COUNT; ++f) {
            const auto file = static_cast<CjkDataFile>(f);
            std::string error;
            const std::vector<std::uint8_t> bytes = CjkEncodeData(file, CjkFixtureModel(file), &error);
            std::ofstream out(dir_->path() / CjkLayout(file).name, std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
        }
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override {
        langres::OcrInstallLangresServices();
        UseDirectory(dir_->path());
    }
    void TearDown() override {
        UnloadAll();
        OcrResetServices();
    }
    static void UnloadAll() {
        for (int f = 0; f < CJK_FILE_COUNT; ++f)
            CjkUnloadData(static_cast<CjkDataFile>(f));
    }
    static void UseDirectory(const std::filesystem::path& dir) {
        UnloadAll();
        OcrSetDataDirectory((dir.string() + "/").c_str());
    }

    struct Glyph {
        std::vector<std::uint8_t> pixels;
        CharBitmapDesc desc{};
    };
    // A fixture glyph drawn at another size than its template, CJK, letters and digits enabled.
    static Glyph Draw(const std::string& name, int w, int h, std::uint16_t charset = 0x10) {
        Glyph g;
        int iw = 0, ih = 0;
        g.pixels = CjkFixtureGlyph(name, w, h, &iw, &ih);
        g.desc = CharBitmapDesc{
            0xD0,   charset, 0, 0, 0, 0, 0, static_cast<std::int16_t>(iw), static_cast<std::int16_t>(ih),
            nullptr};
        return g;
    }
    static int Run(int (*classify)(const CharBitmapDesc*, CharCandidates*, const CharCodeSet*), Glyph& g,
                   CharCandidates* c, const CharCodeSet* set = nullptr) {
        g.desc.pixels = g.pixels.data();
        *c = CharCandidates{};
        return classify(&g.desc, c, set);
    }
    static testsupport::TempDir* dir_;
};
testsupport::TempDir* CjkFixture::dir_ = nullptr;

TEST_F(CjkFixture, AGlyphThatMadeATemplateComesFirst) {
    struct Build {
        CjkDataFile file;
        int (*classify)(const CharBitmapDesc*, CharCandidates*, const CharCodeSet*);
        std::uint16_t charset;
    } builds[] = {{CJK_TRAD, CocrRecogChar, 0x10},
                  {CJK_SIMP, CocrRecogChar, 0x20},
                  {CJK_JIS, JocrRecogChar, 0},
                  {CJK_KSC, KocrRecogChar, 0}};
    for (const Build& b : builds)
        for (const std::string name : {"二", "口", "八", "ハ", "<"}) {
            const std::uint16_t code = CjkFixtureGlyphCode(b.file, name);
            // '<' is a cluster class of the Korean build alone.
            if (code == 0 || (code == '<' && b.file != CJK_KSC)) continue;
            Glyph g = Draw(name, 40, 40, b.charset);
            CharCandidates c;
            ASSERT_EQ(Run(b.classify, g, &c), 0) << name;
            ASSERT_GT(c.count, 0) << name;
            // The Japanese rules turn 八 and 口 into their katakana twins.
            std::uint16_t expected = code;
            if (b.file == CJK_JIS && name == "八") expected = E(0x836E);
            if (b.file == CJK_JIS && name == "口") expected = E(0x838D);
            if (b.file == CJK_JIS && name == "二") expected = E(0x836A);
            EXPECT_EQ(c.codes[0], expected) << CjkLayout(b.file).name << ' ' << name;
        }
}

TEST_F(CjkFixture, TwoClassificationsMapTheFileOnce) {
    Glyph g = Draw("口", 30, 30);
    CharCandidates c;
    ASSERT_EQ(Run(CocrRecogChar, g, &c), 0);
    EXPECT_TRUE(CjkDataMapped(CJK_TRAD));
    EXPECT_FALSE(CjkDataMapped(CJK_SIMP));
    // The charset word counts only when the mode word enables CJK.
    g.desc.modeWord = 0xC0;
    g.desc.charsetWord = 0x20;
    ASSERT_EQ(Run(CocrRecogChar, g, &c), 0);
    EXPECT_FALSE(CjkDataMapped(CJK_SIMP));
    g.desc.modeWord = 0xD0;
    ASSERT_EQ(Run(CocrRecogChar, g, &c), 0);
    EXPECT_TRUE(CjkDataMapped(CJK_SIMP));
    EXPECT_TRUE(CjkDataMapped(CJK_TRAD));
}

TEST_F(CjkFixture, MissingOrDamagedDataGivesMinusTwo) {
    testsupport::TempDir only("cjk-trad-only");
    std::filesystem::copy_file(dir_->path() / "cocr_trad", only.path() / "cocr_trad");
    UseDirectory(only.path());
    Glyph g = Draw("口", 30, 30, 0x20);
    CharCandidates c;
    c.count = 7;
    g.desc.pixels = g.pixels.data();
    EXPECT_EQ(CocrRecogChar(&g.desc, &c, nullptr), -2);
    EXPECT_EQ(c.count, 7);  // untouched
    g.desc.charsetWord = 0x10;
    EXPECT_EQ(Run(CocrRecogChar, g, &c), 0);
    EXPECT_EQ(Run(JocrRecogChar, g, &c), -2);
    EXPECT_EQ(Run(KocrRecogChar, g, &c), -2);
    // A copy one byte short, and one whose class start lies past T, are not mapped; nothing is kept.
    UnloadAll();
    std::vector<char> bytes;
    {
        std::ifstream in(dir_->path() / "cocr_trad", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    auto write = [&](const std::vector<char>& b) {
        UnloadAll();
        std::ofstream out(only.path() / "cocr_trad", std::ios::binary | std::ios::trunc);
        out.write(b.data(), static_cast<std::streamsize>(b.size()));
    };
    write(std::vector<char>(bytes.begin(), bytes.end() - 1));
    EXPECT_EQ(Run(CocrRecogChar, g, &c), -2);
    std::vector<char> pastT = bytes;
    const std::uint16_t beyond = 60519;
    std::memcpy(pastT.data() + CjkOffsets(CjkLayout(CJK_TRAD)).classStarts + 2 * 17000, &beyond, 2);
    write(pastT);
    EXPECT_EQ(Run(CocrRecogChar, g, &c), -2);
    EXPECT_FALSE(CjkDataMapped(CJK_TRAD));
    write(bytes);
    EXPECT_EQ(Run(CocrRecogChar, g, &c), 0);  // tried again
}

TEST_F(CjkFixture, ShapeHintsChooseFixedSets) {
    Glyph g = Draw("一", 60, 6);
    CharCandidates c;
    // 0x800 alone: no Chinese candidate, "?" at 3000 in Japanese and Korean.
    g.desc.modeWord = 0x10;
    g.desc.hints = 0x800;
    ASSERT_EQ(Run(CocrRecogChar, g, &c), 0);
    EXPECT_EQ(c.count, 0);
    for (auto classify : {JocrRecogChar, KocrRecogChar}) {
        ASSERT_EQ(Run(classify, g, &c), 0);
        ASSERT_EQ(c.count, 1);
        EXPECT_EQ(c.codes[0], '?');
        EXPECT_EQ(c.distances[0], 3000);
        EXPECT_EQ(c.rejected, 0u);
    }
    // A wide cell in traditional is matched only against the wide set.
    g.desc.modeWord = 0xD0;
    g.desc.hints = 0x100;
    ASSERT_EQ(Run(CocrRecogChar, g, &c), 0);
    const std::vector<std::uint16_t> wide = {E(0xA440), E(0xA447), E(0xA475), E(0xA4DF), E(0xA5D7),
                                             '`',       '~',       '-',       '_',       '='};
    ASSERT_GT(c.count, 0);
    for (int i = 0; i < c.count; ++i) {
        const bool symbol = NaturalCode(c.codes[i]) >= 0xA15F && NaturalCode(c.codes[i]) <= 0xA17C;
        EXPECT_TRUE(symbol || std::find(wide.begin(), wide.end(), c.codes[i]) != wide.end())
            << std::hex << c.codes[i];
    }
    EXPECT_EQ(c.codes[0], E(0xA440));
    // Japanese: a small wide cell reads only 。 ~ -.
    g.desc.hints = 0x500;
    ASSERT_EQ(Run(JocrRecogChar, g, &c), 0);
    for (int i = 0; i < c.count; ++i)
        EXPECT_TRUE(c.codes[i] == E(0x8142) || c.codes[i] == '~' || c.codes[i] == '-')
            << std::hex << c.codes[i];
}

// The first sorted template's distance, which must be of the code: the oriented entry lists the sorted
// templates as they are, without prefill, rules or gap check.
int FirstTemplateDistance(CharBitmapDesc* desc, std::uint16_t code) {
    std::vector<std::uint8_t> buffer(kOrientedBufferSize, 0);
    EXPECT_EQ(JocrRecogCharOriented(desc, buffer.data(), 0), 0);
    const CharCandidates* c = OrientedList(buffer.data(), 0);
    EXPECT_EQ(c->codes[0], code);
    return c->distances[0];
}

TEST_F(CjkFixture, JapanesePairPrefillAndRules) {
    // A first template ハ at d: ハ at d - 4, 八 at d.
    Glyph ha = Draw("ハ", 40, 40);
    CharCandidates c;
    ASSERT_EQ(Run(JocrRecogChar, ha, &c), 0);
    const int d = FirstTemplateDistance(&ha.desc, E(0x836E));
    ASSERT_GT(d, 8);
    ASSERT_GE(c.count, 2);
    EXPECT_EQ((std::vector<int>{c.codes[0], c.distances[0], c.codes[1], c.distances[1]}),
              (std::vector<int>{E(0x836E), d - 4, E(0x94AA), d}));
    // 八 at d: the prefill gives 八 d - 4, ハ d; then the rule puts ハ first at d - 8.
    Glyph hachi = Draw("八", 40, 40);
    ASSERT_EQ(Run(JocrRecogChar, hachi, &c), 0);
    const int e = FirstTemplateDistance(&hachi.desc, E(0x94AA));
    ASSERT_GE(c.count, 2);
    EXPECT_EQ((std::vector<int>{c.codes[0], c.distances[0], c.codes[1], c.distances[1]}),
              (std::vector<int>{E(0x836E), e - 8, E(0x94AA), e - 4}));
    // Without CJK classes a kana glyph still gets a candidate: never an empty list.
    hachi.desc.modeWord = 0xC0;
    ASSERT_EQ(Run(JocrRecogChar, hachi, &c), 0);
    EXPECT_GE(c.count, 1);
}

TEST_F(CjkFixture, KoreanBracketOfATallCell) {
    Glyph g = Draw("<", 12, 48);
    ASSERT_GE(10 * g.desc.height, 35 * g.desc.width);
    CharCandidates c;
    ASSERT_EQ(Run(KocrRecogChar, g, &c), 0);
    ASSERT_GE(c.count, 2);
    EXPECT_EQ(c.codes[0], '(');
    EXPECT_EQ(c.codes[1], '<');
    EXPECT_EQ(c.distances[0] + 4, c.distances[1]);
    // Hanja are never listed without the extension flag.
    Glyph one = Draw("一", 48, 48);
    one.desc.hints = 0;
    ASSERT_EQ(Run(KocrRecogChar, one, &c), 0);
    for (int i = 0; i < c.count; ++i)
        EXPECT_LT(KocrCodeToClass(c.codes[i]), 2350) << std::hex << c.codes[i];
}

TEST_F(CjkFixture, ACodeSetBiasesTowardsItsClasses) {
    Glyph g = Draw("口", 40, 40);
    CharCandidates plain, biased;
    ASSERT_EQ(Run(CocrRecogChar, g, &plain), 0);
    // 二 (A447) is far from 口; its templates come back at 95 percent of their distance.
    const CharCodeSet set[] = {0xA4, 0x47, 0, 0};
    ASSERT_EQ(Run(CocrRecogChar, g, &biased, set), 0);
    EXPECT_EQ(biased.codes[0], E(0xA466));
    // Level-2 codes add nothing.
    const CharCodeSet level2[] = {0xC9, 0x40, 0, 0};
    CharCandidates same;
    ASSERT_EQ(Run(CocrRecogChar, g, &same, level2), 0);
    EXPECT_EQ(std::vector<std::uint16_t>(same.codes, same.codes + same.count),
              std::vector<std::uint16_t>(plain.codes, plain.codes + plain.count));
}

TEST_F(CjkFixture, RestrictedAndOrientedEntries) {
    Glyph g = Draw("口", 40, 40);
    g.desc.pixels = g.pixels.data();
    const std::uint16_t codes[] = {E(0xA447), '(', 0};
    CharCandidates c;
    ASSERT_EQ(CocrRecogCharInSet(&g.desc, &c, codes), 0);
    ASSERT_GT(c.count, 0);
    for (int i = 0; i < c.count; ++i)
        EXPECT_TRUE(c.codes[i] == E(0xA447) || c.codes[i] == '(') << std::hex << c.codes[i];
    const std::uint16_t none[] = {0};
    ASSERT_EQ(JocrRecogCharInSet(&g.desc, &c, none), 0);
    ASSERT_EQ(c.count, 1);
    EXPECT_EQ(c.codes[0], '?');

    std::vector<std::uint8_t> buffer(kOrientedBufferSize, 0xEE);
    ASSERT_EQ(CocrRecogCharOriented(&g.desc, buffer.data(), 0), 0);
    EXPECT_EQ(buffer[0], 0xEE);  // the header is left alone
    const CharCandidates* upright = OrientedList(buffer.data(), 0);
    ASSERT_GT(upright->count, 0);
    EXPECT_EQ(upright->codes[0], E(0xA466));
    // A half turn of 口 is 口 again, read from the saved feature map.
    ASSERT_EQ(CocrRecogCharOriented(&g.desc, buffer.data(), 2), 0);
    EXPECT_EQ(OrientedList(buffer.data(), 2)->codes[0], E(0xA466));
    ASSERT_EQ(JocrRecogCharOriented(&g.desc, buffer.data(), 0), 0);
    ASSERT_EQ(KocrRecogCharOriented(&g.desc, buffer.data(), 1), 0);
}

TEST_F(CjkFixture, ReclassifyingAStrokeCharacterReadsItsPieces) {
    // A character of two upright bars; classify mode reads each bar as a character of its own.
    auto count = [](OcrNode* line) {
        int n = 0;
        for (OcrNode* c = line->firstChild; c != nullptr; c = c->next)
            ++n;
        return n;
    };
    for (std::uint8_t keepOnlyIfBetter : {0, 1}) {
        testing::Page page;
        OcrNode* x = page.Add({E(0xA454), PackedRect{10, 40, 39, 10}, 5});
        page.Paint(PackedRect{12, 40, 15, 10});
        page.Paint(PackedRect{30, 40, 33, 10});
        RecogOptions options{};
        options.language = 1;
        const int r = OcrReclassifyCjkChar(page.image(), &options, page.list(), x, 0, 0xD0, keepOnlyIfBetter);
        if (keepOnlyIfBetter == 0) {
            EXPECT_EQ(r, 3);
            ASSERT_EQ(count(page.line()), 3);
            OcrNode* first = page.line()->firstChild;
            EXPECT_EQ(first->box.left, 12);
            EXPECT_EQ(first->box.right, 15);
            EXPECT_GT(first->cand.count, 0);
            EXPECT_EQ(first->state, first->cand.count);
        } else {
            // Pieces no closer than the character's own distance are given back.
            EXPECT_EQ(r, 0);
            EXPECT_EQ(count(page.line()), 1);
        }
        options.language = 0;
        EXPECT_EQ(OcrReclassifyCjkChar(page.image(), &options, page.list(), x, 0, 0xD0, 0), 0);
    }
}

// Rule stages over a context without data: the descriptor's bitmap and the top candidate decide.
struct RuleCase {
    std::vector<std::uint8_t> pixels;
    CharBitmapDesc desc{};
    CjkContext ctx;
    RuleCase(int w, int h, CjkDataFile file, std::uint16_t mode = 0xD0)
        : pixels(static_cast<std::size_t>(w) * h, 1) {
        desc = CharBitmapDesc{mode,
                              static_cast<std::uint16_t>(file == CJK_TRAD ? 0x10 : 0x20),
                              0,
                              0,
                              0,
                              0,
                              0,
                              static_cast<std::int16_t>(w),
                              static_cast<std::int16_t>(h),
                              nullptr};
        desc.pixels = pixels.data();
        CjkReadDescriptor(&ctx, &desc);
        ctx.file = file;
        ctx.layout = &CjkLayout(file);
        ctx.charset = file == CJK_TRAD ? 0x10 : 0x20;
    }
    // A bitmap given as rows from the top, '#' ink.
    RuleCase(const std::vector<std::string>& rows, CjkDataFile file)
        : RuleCase(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), file) {
        for (std::size_t y = 0; y < rows.size(); ++y)
            for (std::size_t x = 0; x < rows[y].size(); ++x)
                pixels[y * rows[y].size() + x] = rows[y][x] == '#';
    }
    void BlankColumns(int from, int to) {
        for (int y = 0; y < desc.height; ++y)
            for (int x = from; x < to; ++x)
                pixels[static_cast<std::size_t>(y) * desc.width + x] = 0;
    }
};

CharCandidates List(std::initializer_list<std::pair<std::uint16_t, std::uint16_t>> entries) {
    CharCandidates c{};
    for (const auto& [code, distance] : entries) {
        c.codes[c.count] = code;
        c.distances[c.count++] = distance;
    }
    return c;
}

TEST(CocrFineRules, TopCandidatesByShape) {
    struct Case {
        const char* what;
        int w, h;
        std::uint16_t top, expected;
    } cases[] = {
        {"a 30-wide dash with CJK is 一", 30, 3, '-', E(0xA440)},
        {"a 10 x 9 dash is a full stop", 10, 9, '-', '.'},
        {"a 15 x 5 dash stays", 15, 5, '-', '-'},
        {"a tall full stop is a comma", 4, 7, '.', ','},
        {"a square full stop stays", 5, 5, '.', '.'},
        {"a wide t is 七", 10, 10, 't', E(0xA443)},
        {"Roman one is I", 4, 20, E(0xA2B9), 'I'},
        {"夭 is 天", 20, 20, E(0xA4D4), E(0xA4D1)},
        {"a narrow 曰 is 日", 10, 20, E(0xA4EA), E(0xA4E9)},
        {"a wide 日 is 曰", 20, 10, E(0xA4E9), E(0xA4EA)},
    };
    for (const Case& c : cases) {
        RuleCase r(c.w, c.h, CJK_TRAD);
        CharCandidates list = List({{c.top, 100}, {'x', 120}});
        CocrFineRules(&r.ctx, &list);
        EXPECT_EQ(list.codes[0], c.expected) << c.what;
    }
}

TEST(CocrGapCheck, SplitCharactersAgainstOthers) {
    // 心 without a wide blank column: every distance lowered by 250.
    RuleCase heart(40, 40, CJK_TRAD);
    CharCandidates c = List({{E(0xA4DF), 400}, {'x', 500}});
    EXPECT_EQ(CocrGapCheck(&heart.ctx, &c), 0);
    EXPECT_EQ(c.distances[0], 150);
    EXPECT_EQ(c.distances[1], 250);
    // 八 with a blank gap of a fifth of the width gets the bonus; 口 with the same gap +16 a column.
    RuleCase split(40, 40, CJK_TRAD);
    split.BlankColumns(16, 24);
    c = List({{E(0xA44B), 400}});
    EXPECT_EQ(CocrGapCheck(&split.ctx, &c), 0);
    EXPECT_EQ(c.distances[0], 150);
    c = List({{E(0xA466), 400}});
    EXPECT_EQ(CocrGapCheck(&split.ctx, &c), 1);
    EXPECT_EQ(c.distances[0], 400 + 16 * 8);
}

TEST(JocrFineRules, DashAndDotRules) {
    // 一 in a dash-shaped cell: ー, 一, "-" at d - 8, d - 4, d.
    RuleCase dash(30, 3, CJK_JIS);
    CharCandidates c = List({{E(0x88EA), 200}, {'x', 260}});
    JocrFineRules(&dash.ctx, &c);
    EXPECT_EQ((std::vector<int>{c.codes[0], c.codes[1], c.codes[2]}),
              (std::vector<int>{E(0x815B), E(0x88EA), '-'}));
    EXPECT_EQ((std::vector<int>{c.distances[0], c.distances[1], c.distances[2]}),
              (std::vector<int>{192, 196, 200}));
    // A full stop in a wide cell is a dash; 力 is カ at d - 4 before it.
    RuleCase wide(15, 5, CJK_JIS);
    c = List({{'.', 100}});
    JocrFineRules(&wide.ctx, &c);
    EXPECT_EQ(c.codes[0], '-');
    c = List({{E(0x97CD), 100}, {E(0x834A), 100}});
    JocrFineRules(&wide.ctx, &c);
    EXPECT_EQ(c.codes[0], E(0x834A));
    EXPECT_EQ(c.distances[0], 96);
}

TEST(JocrShapeTests, RowsColumnsAndBands) {
    RuleCase r(10, 12, CJK_JIS);
    EXPECT_FALSE(JocrMidRowBroken(&r.ctx));  // one run across the middle row
    EXPECT_FALSE(JocrBandHasBlankRow(&r.ctx, true));
    r.BlankColumns(4, 6);
    EXPECT_TRUE(JocrMidRowBroken(&r.ctx));
    EXPECT_TRUE(JocrTwoMarks(&r.ctx));
    // A colon: two dots with blank rows between them.
    RuleCase colon(4, 12, CJK_JIS);
    for (int y = 3; y < 9; ++y)
        for (int x = 0; x < 4; ++x)
            colon.pixels[static_cast<std::size_t>(y) * 4 + x] = 0;
    EXPECT_TRUE(JocrBandHasBlankRow(&colon.ctx, true));
    EXPECT_TRUE(JocrMidColumnStrokes(&colon.ctx));
}

TEST(JocrShapeTests, PixelShapes) {
    const std::vector<std::string> greater = {"#.........", ".##.......", "...##.....", ".....##...",
                                              ".......###", ".......###", ".....##...", "...##.....",
                                              ".##.......", "#........."};
    std::vector<std::string> less = greater;
    for (std::string& row : less)
        std::reverse(row.begin(), row.end());
    const std::vector<std::string> arc = {"...######...", ".##......##.", "#..........#", "#..........#"};
    const std::vector<std::string> twoBlocks = {"######..######", "######..######", "######..######",
                                                "..............", ".............."};
    const std::vector<std::string> backslash = {"##......", ".##.....", "..##....", "...##...",
                                                "....##..", ".....##.", "......##", ".......#"};
    std::vector<std::string> slash = backslash;
    for (std::string& row : slash)
        std::reverse(row.begin(), row.end());
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        bool (*test)(CjkContext*);
        bool expected;
    } cases[] = {
        {"> is greater-than shaped", greater, [](CjkContext* c) { return JocrGreaterThanShape(c); }, true},
        {"< is not", less, [](CjkContext* c) { return JocrGreaterThanShape(c); }, false},
        {"one arc", arc, JocrSingleArc, true},
        {"two blocks are no single arc", twoBlocks, JocrSingleArc, false},
        {"a backslash descends", backslash, [](CjkContext* c) { return JocrDescendingStroke(c); }, true},
        {"a slash does not", slash, [](CjkContext* c) { return JocrDescendingStroke(c); }, false},
    };
    for (Case& c : cases) {
        RuleCase r(c.rows, CJK_JIS);
        EXPECT_EQ(c.test(&r.ctx), c.expected) << c.what;
        EXPECT_EQ(r.ctx.components.count, 0) << c.what;  // no list is left behind
    }
}

// The edge-direction map scans each half of the normalised square from its own side: bars at columns 10-13
// and 20-23 give every row a first and a second edge from the left, a bar at 40-43 a first edge from the
// right only; the bars run the full height, so columns have first edges from top and bottom and no second.
TEST(KocrEdgeDirectionMap, CountsFirstAndSecondEdgesOfEachSideInTheirBlocks) {
    CjkContext ctx;
    for (int y = 0; y < 64; ++y)
        for (int x : {10, 11, 12, 13, 20, 21, 22, 23, 40, 41, 42, 43})
            ctx.image[64 * y + x] = 1;
    const int offset = 100;
    std::fill(std::begin(ctx.features), std::end(ctx.features), std::uint8_t{0xEE});
    ASSERT_TRUE(KocrEdgeDirectionMap(&ctx, offset));
    const std::uint8_t* map = ctx.features + offset;
    EXPECT_EQ(ctx.features[offset - 1], 0xEE);
    EXPECT_EQ(map[256], 0xEE);
    const auto bandSum = [&](int block, int band) {
        int s = 0;
        for (int d = 0; d < 4; ++d)
            s += map[32 * block + 4 * band + d];
        return s;
    };
    for (int band = 0; band < 8; ++band) {
        SCOPED_TRACE(band);
        EXPECT_EQ(bandSum(0, band), 8);  // left first edge, every row
        EXPECT_EQ(bandSum(4, band), 8);  // left second edge, every row
        EXPECT_EQ(bandSum(2, band), 8);  // right first edge
        EXPECT_EQ(bandSum(6, band), 0);  // nothing after the right bar within the half
        EXPECT_EQ(bandSum(5, band), 0);  // columns are ink top to bottom: no second edge
        EXPECT_EQ(bandSum(7, band), 0);
        // Each bar's four columns, seen from top and bottom.
        const int columns = band == 1 || band == 2 || band == 5 ? 4 : 0;
        EXPECT_EQ(bandSum(1, band), columns);
        EXPECT_EQ(bandSum(3, band), columns);
    }
    // An inner row's left edge of a bar: ink north, north-east, east, south and south-east.
    const int inner = CjkDirectionCode(2 | 4 | 16 | 64 | 128);
    ASSERT_GE(inner, 0);
    EXPECT_EQ(map[4 * 3 + inner], 8);
    EXPECT_EQ(map[32 * 4 + 4 * 3 + inner], 8);
    // Along the top row the neighbours above are outside the square and count as blank.
    EXPECT_EQ(EdgeDirectionCount(&ctx, 10, 0), CjkDirectionCode(16 | 64 | 128));
}

TEST(KocrEdgeDirectionMap, RefusesAnOffsetThatLeavesTheFeatureMap) {
    CjkContext ctx;
    EXPECT_FALSE(KocrEdgeDirectionMap(&ctx, kCjkFeatureMap - 255));
    EXPECT_FALSE(KocrEdgeDirectionMap(&ctx, -1));
    EXPECT_TRUE(KocrEdgeDirectionMap(&ctx, kCjkFeatureMap - 256));
}

}  // namespace
}  // namespace ocr
