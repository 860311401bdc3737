// The stroke-source readers: Hershey text, hanzi-writer-data medians and the Unihan metadata.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "hwrdata/char_metadata.h"
#include "hwrdata/compositions.h"
#include "hwrdata/hanzi_source.h"
#include "hwrdata/hershey.h"
#include "testsupport/temp_dir.h"
#include "unihan/unihan.h"

namespace hwrdata {
namespace {

TEST(Hershey, ParsesPathsPenUpsAndWrappedGlyphs) {
    // Glyph 1: bounds (-4, 4), a path (0,-2)->(0,2), pen-up, a dot (1,1). Glyph 2 continues on a second line.
    const std::string text =
        "    1  5NVRPRT RSS\n"
        "    2  4NV\nRPRTSS\n";
    std::string error;
    auto glyphs = parseHershey(text, &error);
    ASSERT_TRUE(glyphs) << error;
    ASSERT_EQ(glyphs->size(), 2u);
    const HersheyGlyph& g = (*glyphs)[0];
    EXPECT_EQ(g.left, -4);
    EXPECT_EQ(g.right, 4);
    ASSERT_EQ(g.paths.size(), 2u);
    EXPECT_EQ(g.paths[0], (Stroke{{0, -2}, {0, 2}}));
    EXPECT_EQ(g.paths[1], (Stroke{{1, 1}}));
    ASSERT_EQ((*glyphs)[1].paths.size(), 1u);
    EXPECT_EQ((*glyphs)[1].paths[0].size(), 3u);
}

TEST(Hershey, RejectsGlyphsCutShort) {
    std::string error;
    EXPECT_FALSE(parseHershey("    1  9NVRPRT\n", &error));
    EXPECT_NE(error.find("cut short"), std::string::npos);
    EXPECT_FALSE(parseHershey("    1  xNV\n", &error));
}

TEST(Hershey, ReadsTheInstalledFonts) {
    std::string error;
    auto print = loadHersheyFont(defaultHersheyDirectory(), "futural", &error);
    ASSERT_TRUE(print) << error;
    EXPECT_EQ(print->size(), 96u);  // U+0020 .. U+007F
    auto japanese = loadHersheyFont(defaultHersheyDirectory(), "japanese", &error);
    ASSERT_TRUE(japanese) << error;
    EXPECT_EQ(japanese->size(), 193u);
    EXPECT_FALSE(loadHersheyFont(defaultHersheyDirectory(), "no-such-font", &error));
}

TEST(HanziMedians, FlipsTheAxisIntoTheSourceBox) {
    std::string error;
    auto strokes = parseHanziMedians(R"({"strokes": [], "medians": [[[0, 900], [1024, -124]]]})", &error);
    ASSERT_TRUE(strokes) << error;
    ASSERT_EQ(strokes->size(), 1u);
    EXPECT_EQ((*strokes)[0], (Stroke{{0, 0}, {1000, 1000}}));
    for (const char* bad : {"[]", R"({"medians": []})", R"({"medians": [[]]})", R"({"medians": [[[1]]]})"})
        EXPECT_FALSE(parseHanziMedians(bad, &error)) << bad;
}

TEST(HanziSource, ListsCharacterFilesAndReportsBrokenOnes) {
    testsupport::TempDir dir;
    std::ofstream(dir / "\xE4\xB8\x80.json") << R"({"medians": [[[100, 400], [900, 400]]]})";  // 一
    std::ofstream(dir / "\xE4\xBA\x8C.json") << "{broken";                                     // 二
    std::ofstream(dir / "index.js") << "";
    std::ofstream(dir / "ab.json") << "{}";  // not one character
    std::string error;
    auto src = HanziSource::open(dir.path().string(), &error);
    ASSERT_TRUE(src) << error;
    EXPECT_EQ(src->characters(), (std::vector<char32_t>{U'\u4E00', U'\u4E8C'}));
    auto one = src->load(U'\u4E00', &error);
    ASSERT_TRUE(one) << error;
    EXPECT_EQ(one->strokes.size(), 1u);
    EXPECT_EQ(one->script, Script::Hanzi);
    EXPECT_FALSE(src->load(U'\u4E8C', &error));
    EXPECT_FALSE(src->load(U'\u4E09', &error));

    testsupport::TempDir empty;
    EXPECT_FALSE(HanziSource::open(empty.path().string(), &error));
}

TEST(CharMetadata, ReadsTheInstalledUnihanAndCoversGbLevelOne) {
    std::string error;
    auto meta = CharMetadata::load(unihan::defaultDirectory(), &error);
    ASSERT_TRUE(meta) << error;
    const CharInfo& guoT = meta->info(U'\u570B');  // 國
    EXPECT_EQ(guoT.big5, 0xB0EA);
    EXPECT_EQ(big5Level(guoT.big5), 1);
    EXPECT_EQ(guoT.gb, 0);
    EXPECT_EQ(guoT.simplified, std::vector<char32_t>{U'\u56FD'});
    const CharInfo& guoS = meta->info(U'\u56FD');  // 国
    EXPECT_EQ(guoS.gb, 0xB9FA);
    EXPECT_EQ(gbLevel(guoS.gb), 1);
    EXPECT_EQ(guoS.strokes, 8);
    EXPECT_EQ(guoS.traditional, std::vector<char32_t>{U'\u570B'});
    EXPECT_EQ(meta->info(U'\u4E00').frequency, 1);
    EXPECT_EQ(meta->info(U'a').big5, 0);
    EXPECT_EQ(meta->big5Characters(1).size(), 5401u);
    EXPECT_EQ(meta->gbCharacters(2).size(), 3008u);

    // The installed stroke package covers GB 2312 level 1.
    auto src = HanziSource::open(defaultHanziDirectory(), &error);
    ASSERT_TRUE(src) << error;
    const auto gb1 = meta->gbCharacters(1);
    EXPECT_EQ(gb1.size(), 3755u);
    for (char32_t cp : gb1)
        ASSERT_TRUE(src->has(cp)) << utf8(cp);
}

TEST(Compositions, KeepsSideBySideCharactersOnly) {
    const std::string text =
        "module.exports = `江:a(氵,工)\n"
        "10001:ra(丨)\n"    // numbered whole
        "別:a(38060,刂)\n"  // numbered part
        "否:d(不,口)\n"     // stacked, not side by side
        "𫠛:a(齒,星)\n"     // whole outside the BMP
        "好:a(女,子\n"      // cut short
        "明:a(日,月)`;\n";
    const std::vector<Composition> all = parseSideBySideCompositions(text);
    EXPECT_EQ(all, (std::vector<Composition>{{0x6C35, 0x5DE5, 0x6C5F}, {0x65E5, 0x6708, 0x660E}}));
}

TEST(Compositions, TableIsSortedUniqueAndLimitedToKnownCharacters) {
    const std::vector<Composition> all = {{3, 1, 9}, {1, 2, 7}, {3, 1, 8}, {1, 2, 7}, {5, 1, 6}};
    const auto table = compositionTable(all, [](uint16_t c) { return c != 5; });
    EXPECT_EQ(table, (std::vector<Composition>{{1, 2, 7}, {3, 1, 8}, {3, 1, 9}}));
}

TEST(Compositions, ReadsTheInstalledTable) {
    std::string error;
    auto all = loadSideBySideCompositions(defaultCompositionSource(), &error);
    ASSERT_TRUE(all) << error;
    EXPECT_GT(all->size(), 10000u);
    for (Composition want :
         {Composition{0x4E01, 0x9801, 0x9802}, Composition{0x4E14, 0x529B, 0x52A9}})  // 丁頁頂, 且力助
        EXPECT_NE(std::find(all->begin(), all->end(), want), all->end());
    EXPECT_FALSE(loadSideBySideCompositions("/nonexistent/decomp.txt", &error));
}

}  // namespace
}  // namespace hwrdata
