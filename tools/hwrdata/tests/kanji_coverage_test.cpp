// The Japanese and Chinese lists the data file must cover, read from the installed Unihan files, and the
// coverage count, with compatibility ideographs covered by their unified forms.
#include "hwrdata/kanji_coverage.h"

#include <gtest/gtest.h>

#include "hwrdata/sources.h"
#include "unihan/unihan.h"

namespace hwrdata {
namespace {

TEST(KanjiLists, ReadTheJapaneseListsFromUnihan) {
    std::string error;
    auto meta = CharMetadata::load(unihan::defaultDirectory(), &error);
    ASSERT_TRUE(meta) << error;
    EXPECT_EQ(meta->joyoCharacters().size(), 2136u);
    EXPECT_EQ(meta->jinmeiyoCharacters().size(), 863u);
    EXPECT_EQ(meta->jisCharacters(1).size(), 2965u);
    EXPECT_EQ(meta->jisCharacters(2).size(), 3390u);
    const CharInfo& eki = meta->info(U'\u99C5');  // 駅: Joyo, JIS level 1, neither Big5 nor GB 2312
    EXPECT_TRUE(eki.joyo);
    EXPECT_EQ(jisLevel(eki.jis), 1);
    EXPECT_EQ(eki.big5, 0);
    EXPECT_EQ(eki.gb, 0);
    EXPECT_FALSE(meta->info(U'\u5265').joyo);  // 剥 stands in the list only as the form of 剝
    EXPECT_EQ(meta->info(U'\uFA19').compatibilityOf, U'\u795E');      // 神 of the compatibility block
    EXPECT_EQ(meta->info(U'\U00020B9F').compatibilityOf, U'\u53F1');  // 𠮟, beyond 16 bits, as 叱
    // The Japanese kanji name unified forms only.
    const auto kanji = japaneseKanji(*meta);
    EXPECT_TRUE(std::binary_search(kanji.begin(), kanji.end(), U'\u795E'));
    EXPECT_FALSE(std::binary_search(kanji.begin(), kanji.end(), U'\uFA19'));
    EXPECT_TRUE(std::binary_search(kanji.begin(), kanji.end(), U'\u99C5'));
    EXPECT_TRUE(std::binary_search(kanji.begin(), kanji.end(), U'\u53F1'));
    EXPECT_LE(kanji.back(), U'\uFFFF');  // every one has a kernel code
}

TEST(KanjiLists, CountCoverageAndNameTheMissing) {
    CharInfo compat;
    compat.compatibilityOf = U'\u795E';
    const CharMetadata meta = CharMetadata::fromRecords({{U'\uFA19', compat}});
    const std::vector<CharacterList> lists{{"A", {U'\u4E00', U'\uFA19'}}, {"B", {U'\u4E00', U'\u99C5'}}};
    const auto c = coverageOf(lists, {U'\u4E00', U'\u795E'}, meta);
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0].covered, 2u);
    EXPECT_TRUE(c[0].missing.empty());
    EXPECT_EQ(c[1].covered, 1u);
    EXPECT_EQ(c[1].missing, std::vector<char32_t>{U'\u99C5'});
    EXPECT_EQ(coverageLine(c), "A 2 of 2, B 1 of 2 (missing \xE9\xA7\x85)");
}

// The installed sources: KanjiVG's form stands in for a Japanese kanji the medians lack, never beside the
// medians' own form, and a variant neither draws is written with the strokes of the form it varies.
TEST(KanjiLists, KanjivgFormsFillWhatTheMediansLack) {
    SourceOptions o = defaultSourceOptions();
    o.hanziSubset = {U'\u99C5', U'\u9A5B', U'\u537D'};  // 駅 驛 卽
    o.japaneseKanji = o.hanziSubset;
    std::string error;
    auto set = loadSources(o, &error);
    ASSERT_TRUE(set) << error;
    auto sourcesOf = [&](char32_t code) {
        std::vector<std::string> out;
        for (const auto& c : set->chars)
            if (c.code == code) out.push_back(c.source + "/" + c.form);
        return out;
    };
    EXPECT_EQ(sourcesOf(U'\u99C5'), std::vector<std::string>{"kanjivg/kanjivg"});
    EXPECT_EQ(sourcesOf(U'\u9A5B'), std::vector<std::string>{"hanzi-writer-data/"});
    ASSERT_EQ(sourcesOf(U'\u537D').size(), 1u);
    EXPECT_NE(sourcesOf(U'\u537D')[0].find("drawn as \u5373"), std::string::npos) << sourcesOf(U'\u537D')[0];
    for (const auto& c : set->chars)
        EXPECT_TRUE(c.code != U'\u99C5' || c.script == Script::Hanzi);

    o.kanjivg = false;  // --no-kanjivg: no KanjiVG kanji either
    set = loadSources(o, &error);
    ASSERT_TRUE(set) << error;
    EXPECT_TRUE(sourcesOf(U'\u99C5').empty());
}

}  // namespace
}  // namespace hwrdata
