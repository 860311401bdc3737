// The neighbour-list generator: its indices and code choices against the classifiers' and the readers' own
// code maps, the records it makes of a few words, and the files of the data directory through the reader.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "ocrcharrec/cjk_classifier.h"
#include "ocrcharrec/cjk_data.h"
#include "ocrcharrec/neighbour_lists.h"
#include "ocrlangdata/neighbour_lists.h"
#include "ocrlangdata/neighbour_words.h"

namespace ocrlangdata {
namespace {

// Natural code (lead byte high) to the engine's (lead byte low).
ocr::EngineCharCode Engine(std::uint16_t x) {
    return static_cast<ocr::EngineCharCode>(x >> 8 | (x & 0xFF) << 8);
}

bool ValidTrail(int page, int trail) {
    switch (page) {
        case kPageBig5:
            return (trail >= 0x40 && trail <= 0x7E) || (trail >= 0xA1 && trail <= 0xFE);
        case kPageJis:
            return trail >= 0x40 && trail <= 0xFC && trail != 0x7F;
        default:
            return trail >= 0xA1 && trail <= 0xFE;
    }
}

// The index a reader of the page looks a code up by, -1 when it looks up none.
int ReaderIndex(int page, std::uint16_t x) {
    const ocr::EngineCharCode e = Engine(x);
    int i = -1;
    switch (page) {
        case kPageBig5:
            i = ocr::PhraseCodeToIndex(e, ocr::NEIGHBOUR_BIG5);
            return i <= 5400 ? i : -1;
        case kPageGb:
            return ocr::PhraseCodeToIndex(e, ocr::NEIGHBOUR_GB);
        case kPageJis:
            i = ocr::JaNeighbourIndex(e);
            return i <= 4397 ? i : -1;
        default:
            i = ocr::KocrCodeToClass(e);
            return i <= 7331 ? i : -1;
    }
}

// Whether the page's classifier keeps the code of a code set (its first CJK block, Hangul for Korean).
bool ClassifierTakes(int page, std::uint16_t x) {
    const ocr::EngineCharCode e = Engine(x);
    int c = -1;
    switch (page) {
        case kPageBig5:
            c = ocr::CocrCodeToClass(e, 0x10);
            return c >= 0 && c < static_cast<int>(ocr::CjkLayout(ocr::CJK_TRAD).F);
        case kPageGb:
            c = ocr::CocrCodeToClass(e, 0x20);
            return c >= 0 && c < static_cast<int>(ocr::CjkLayout(ocr::CJK_SIMP).F);
        case kPageJis:
            return ocr::JocrCodeToClass(e) >= 0;
        default:
            c = ocr::KocrCodeToClass(e);
            return c >= 0 && c < 2350;
    }
}

TEST(NeighbourCodePage, IndicesAndCodesAgreeWithTheReadersAndClassifiers) {
    for (int page = kPageBig5; page <= kPageKsc; ++page) {
        const NeighbourCodePage codes(page);
        int indexed = 0, taken = 0;
        for (int lead = 0x81; lead <= 0xFE; ++lead)
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                if (!ValidTrail(page, trail)) continue;
                const auto x = static_cast<std::uint16_t>(lead << 8 | trail);
                ASSERT_EQ(codes.indexOf(x), ReaderIndex(page, x))
                    << "page " << page << " code " << std::hex << x;
                ASSERT_EQ(codes.classifierTakes(x), ClassifierTakes(page, x))
                    << "page " << page << " code " << std::hex << x;
                indexed += codes.indexOf(x) >= 0;
                taken += codes.classifierTakes(x);
                ASSERT_LT(codes.indexOf(x), codes.records());
            }
        const int expectIndexed[] = {0, 5401, 6768, 4398 - 23, 7238};  // Shift-JIS: trail 7F is no code
        EXPECT_EQ(indexed, expectIndexed[page]) << page;
        EXPECT_GT(taken, 2000) << page;
    }
    EXPECT_EQ(NeighbourCodePage(kPageJis).indexOf(0x9872), 4397);  // 腕, the last index
    EXPECT_EQ(NeighbourCodePage(kPageJis).records(), 4398);
    EXPECT_EQ(NeighbourCodePage(kPageKsc).records(), 7332);
}

std::vector<std::uint16_t> RecordOf(const std::vector<std::vector<std::uint16_t>>& list,
                                    const NeighbourCodePage& page, char32_t u) {
    return list.at(static_cast<size_t>(page.indexOf(page.codeOf(u))));
}

// A word of `first` and some other character that falls in the held-out tenth.
std::u32string HeldOutPair(char32_t first, const std::u32string& candidates) {
    for (char32_t c : candidates)
        if (isHeldOutWord(std::u32string{first, c})) return {first, c};
    return {};
}

TEST(NeighbourRecords, WeightOrderBothDirectionsAndHeldOutWords) {
    const NeighbourCodePage big5(kPageBig5);
    const std::u32string heldOut = HeldOutPair(U'中', U"一二三四五六七八九十人大小山川日月水火木金土天上下");
    ASSERT_FALSE(heldOut.empty());
    for (const char32_t* w : {U"中文", U"中國", U"國家", U"中華民國"})
        ASSERT_FALSE(isHeldOutWord(w));
    const std::vector<WeightedWord> words = {
        {U"中文", 5}, {U"中國", 10}, {U"國家", 3}, {U"中華民國", 1}, {heldOut, 100}, {U"中𠀀", 50},
    };
    const NeighbourRecords r = buildNeighbourRecords(big5, words);
    const std::vector<std::uint16_t> afterMiddle = {0xB0EA, 0xA4E5, 0xB5D8};  // 國 文 華
    EXPECT_EQ(RecordOf(r.backward, big5, U'中'), afterMiddle);
    const std::vector<std::uint16_t> beforeCountry = {0xA4A4, 0xA5C1};  // 中 民
    EXPECT_EQ(RecordOf(r.forward, big5, U'國'), beforeCountry);
    EXPECT_TRUE(RecordOf(r.backward, big5, U'家').empty());
    EXPECT_EQ(r.backward.size(), 5401u);
}

// A word the essay counts often is listed whatever its spelling; a rarer one of the held-out tenth is not.
TEST(NeighbourRecords, CommonWordsAreListedWhateverTheirSpelling) {
    const NeighbourCodePage gb(kPageGb);
    ASSERT_TRUE(isHeldOutWord(U"是否"));
    EXPECT_FALSE(isHeldOutWord(WeightedWord{U"是否", kAlwaysListedWeight}));
    EXPECT_TRUE(isHeldOutWord(WeightedWord{U"是否", kAlwaysListedWeight - 1}));
    const std::vector<std::uint16_t> yes = {0xCAC7};  // 是 before 否
    EXPECT_EQ(RecordOf(buildNeighbourRecords(gb, {{U"是否", 33900}}).forward, gb, U'否'), yes);
    EXPECT_TRUE(RecordOf(buildNeighbourRecords(gb, {{U"是否", 900}}).forward, gb, U'否').empty());
}

// libchewing's phrases join the traditional words at weight one unless the essay weighs them already; a
// single character is no phrase, and a missing dictionary leaves Rime's words.
TEST(NeighbourWords, TaiwanPhrasesJoinTheTraditionalWords) {
    char dir[] = "/tmp/neighbour_words_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string base = dir;
    NeighbourSources sources;
    sources.rime = base + "/luna_pinyin.dict.yaml";
    sources.essay = base + "/essay.txt";
    sources.chewing = base + "/dictionary.dat";
    std::ofstream(sources.rime) << "---\nname: luna_pinyin\n...\n中國\tzhong guo\n";
    std::ofstream(sources.essay) << "資訊\t41\n";
    const char chewing[] = "中\0支援\0資訊\0";
    std::ofstream(sources.chewing, std::ios::binary).write(chewing, sizeof chewing - 1);
    std::map<std::u32string, double> traditional;
    for (const WeightedWord& w : neighbourWords(1, sources))
        traditional[w.word] = w.weight;
    const std::map<std::u32string, double> expected = {{U"中國", 1}, {U"支援", 1}, {U"資訊", 42}};
    EXPECT_EQ(traditional, expected);
    sources.chewing = base + "/missing.dat";
    EXPECT_EQ(neighbourWords(1, sources).size(), 2u);
    for (const char* f : {"/luna_pinyin.dict.yaml", "/essay.txt", "/dictionary.dat"})
        std::remove((base + f).c_str());
    rmdir(dir);
}

// The Korean stems count once each; the particles and endings of the grammar list of two syllables or more
// weigh kEndingWeight, so that 까지 ranks its 지 above the stems' 치 in the record of 까, and without a
// grammar list the stems stand alone.
TEST(NeighbourWords, KoreanEndingsOutweighTheStems) {
    char dir[] = "/tmp/neighbour_words_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string base = dir;
    NeighbourSources sources;
    sources.hunspell = base;
    std::ofstream(base + "/ko.aff") << "SET UTF-8\n";
    std::ofstream(base + "/ko.dic") << "3\n까치\n까마귀/A\n까치\n";
    std::ofstream(base + "/grammar.txt") << "# particles\n까지\n을\n습니다\n";
    std::map<std::u32string, double> plain;
    for (const WeightedWord& w : neighbourWords(4, sources))
        plain[w.word] = w.weight;
    const std::map<std::u32string, double> stems = {{U"까마귀", 1}, {U"까치", 2}};
    EXPECT_EQ(plain, stems);
    sources.grammar = base + "/grammar.txt";
    std::map<std::u32string, double> weighted;
    const std::vector<WeightedWord> words = neighbourWords(4, sources);
    for (const WeightedWord& w : words)
        weighted[w.word] = w.weight;
    const std::map<std::u32string, double> expected = {
        {U"까마귀", 1}, {U"까지", kEndingWeight}, {U"까치", 2}, {U"습니다", kEndingWeight}};
    EXPECT_EQ(weighted, expected);
    const NeighbourCodePage ksc(kPageKsc);
    const NeighbourRecords r = buildNeighbourRecords(ksc, words);
    const std::vector<std::uint16_t> afterKka = {0xC1F6, 0xC4A1, 0xB8B6};  // 지 치 마
    EXPECT_EQ(RecordOf(r.backward, ksc, U'까'), afterKka);
    EXPECT_EQ(RecordOf(r.backward, ksc, U'니'), std::vector<std::uint16_t>{0xB4D9});  // 다
    for (const char* f : {"/ko.aff", "/ko.dic", "/grammar.txt"})
        std::remove((base + f).c_str());
    rmdir(dir);
}

// The Korean phrase file takes the grammar list's endings of two syllables or more, composed, but none that
// begins with a tense ending, which would read 있습니다 as 었습니다.
TEST(NeighbourWords, KoreanEndingPhrases) {
    const std::u32string decomposed = U"\u1112\u1161\u11B8\u1102\u1175\u1103\u1161";  // 합니다 in jamo
    const std::vector<std::u32string> grammar = {U"까지",     U"을",      U"었습니다", U"겠습니다",
                                                 U"했습니다", decomposed, U"ab",       U"하는"};
    const std::vector<std::u32string> expected = {U"까지", U"했습니다", U"합니다", U"하는"};
    EXPECT_EQ(koreanEndingPhrases(grammar), expected);
}

TEST(NeighbourRecords, AtMostThirtySixCodesTheHeaviestFirst) {
    const NeighbourCodePage gb(kPageGb);
    const std::u32string followers =
        U"一二三四五六七八九十人大小山川日月水火木金土天上下中文字国家学生先后左右东西南北男女老少春夏秋冬风"
        U"雨";
    ASSERT_GE(followers.size(), 50u);
    std::vector<WeightedWord> words;
    for (size_t i = 0; i < followers.size(); ++i) {
        const std::u32string w{U'亍', followers[i]};  // 亍 D8A1: a level-2 key, which the GB lists index
        if (!isHeldOutWord(w)) words.push_back({w, 100.0 - static_cast<double>(i)});
    }
    ASSERT_GT(words.size(), 36u);
    const std::vector<std::uint16_t> record = RecordOf(buildNeighbourRecords(gb, words).backward, gb, U'亍');
    ASSERT_EQ(record.size(), 36u);
    for (size_t i = 0; i < record.size(); ++i)
        EXPECT_EQ(record[i], gb.codeOf(words[i].word[1])) << i;
    // A level-2 character is a key but never a value: the classifier does not read it from a code set.
    ASSERT_FALSE(isHeldOutWord(U"中文"));
    const NeighbourRecords r = buildNeighbourRecords(gb, {{U"中亍", 1}, {U"中文", 1}});
    EXPECT_EQ(RecordOf(r.backward, gb, U'中'), std::vector<std::uint16_t>{0xCEC4});
}

TEST(NeighbourRecords, JapaneseKanaAsTheClassifierReadsThem) {
    const NeighbourCodePage jis(kPageJis);
    const std::vector<WeightedWord> words = {{U"がっこう", 1}, {U"ヘヤ", 1}, {U"腕力", 1}, {U"腕弌", 2}};
    for (const WeightedWord& w : words)
        ASSERT_FALSE(isHeldOutWord(w.word));
    const NeighbourRecords r = buildNeighbourRecords(jis, words);
    EXPECT_EQ(RecordOf(r.backward, jis, U'が'), std::vector<std::uint16_t>{0x82C2});  // つ, not っ
    EXPECT_EQ(RecordOf(r.backward, jis, U'へ'), std::vector<std::uint16_t>{0x8384});  // ヘ read as へ
    // 腕 9872 has the last record; 弌 989F is JIS level 2, which the classifier takes.
    const std::vector<std::uint16_t> arm = {0x989F, 0x97CD};
    EXPECT_EQ(r.backward.at(4397), arm);
    EXPECT_EQ(jis.indexOf(0x989F), -1);  // a level-2 kanji has no record of its own
}

TEST(NeighbourListBytes, ReadBackThroughTheListReader) {
    const NeighbourCodePage ksc(kPageKsc);
    std::vector<std::vector<std::uint16_t>> records(static_cast<size_t>(ksc.records()));
    const int han = ksc.indexOf(ksc.codeOf(U'한'));
    for (int k = 0; k < 36; ++k)
        records[static_cast<size_t>(han)].push_back(static_cast<std::uint16_t>(0xB0A1 + k));
    records.back().push_back(ksc.codeOf(U'국'));
    const std::string bytes = encodeNeighbourList(records);
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    ASSERT_EQ(ocr::NeighbourListValidate(data, bytes.size()), "");
    const ocr::NeighbourListShape shape = ocr::NeighbourListMeasure(data, bytes.size());
    EXPECT_EQ(shape.records, 7332u);
    EXPECT_EQ(shape.longest, 72u);
    const ocr::NeighbourList list{data, static_cast<std::uint32_t>(bytes.size())};
    std::uint8_t set[ocr::kNeighbourCodeSetBytes];
    ASSERT_TRUE(ocr::NeighbourCodeSet(list, ocr::KocrCodeToClass(Engine(ksc.codeOf(U'한'))), set));
    EXPECT_EQ(set[0], 0xB0);  // lead byte first
    EXPECT_EQ(set[1], 0xA1);
    EXPECT_EQ(set[70], 0xB0);
    EXPECT_EQ(set[71], 0xA1 + 35);
    EXPECT_EQ(set[72], 0);
    ASSERT_TRUE(ocr::NeighbourCodeSet(list, 7331, set));
    EXPECT_EQ(set[0] << 8 | set[1], ksc.codeOf(U'국'));
    EXPECT_FALSE(ocr::NeighbourCodeSet(list, han + 1, set));
}

std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The files the build wrote: a record for every index the readers take, at most 36 codes a record, every
// code one the classifier keeps, and the commonest pairs in place.
TEST(GeneratedNeighbourLists, LayoutBoundsAndClassifierCodes) {
    struct File {
        const char* name;
        int page;
        std::uint32_t records;
        std::uint16_t key, neighbour;  // a pair that every source spells
        std::uint32_t filled;          // records with neighbours at least (Korean: Hangul keys only)
    };
    const File files[] = {
        {"bphrase1.big", kPageBig5, 5401, 0xA4A4, 0xB0EA, 4500},  // 中 then 國
        {"fphrase1.big", kPageBig5, 5401, 0xB0EA, 0xA4A4, 4500},
        {"bphrase1.gbk", kPageGb, 6768, 0xD6D0, 0xB9FA, 4500},  // 中 then 国
        {"fphrase1.gbk", kPageGb, 6768, 0xB9FA, 0xD6D0, 4500},
        {"bphrase1.jap", kPageJis, 4398, 0x93FA, 0x967B, 2500},  // 日 then 本
        {"bphrase1.ksc", kPageKsc, 7332, 0xC7D1, 0xB1B9, 1100},  // 한 then 국
    };
    for (const File& f : files) {
        SCOPED_TRACE(f.name);
        const std::vector<std::uint8_t> bytes = ReadFile(std::string(OCR_GENERATED_DATA) + "/" + f.name);
        ASSERT_EQ(ocr::NeighbourListValidate(bytes.data(), bytes.size()), "");
        const ocr::NeighbourListShape shape = ocr::NeighbourListMeasure(bytes.data(), bytes.size());
        EXPECT_EQ(shape.records, f.records);
        EXPECT_LE(shape.longest, 72u);
        const ocr::NeighbourList list{bytes.data(), static_cast<std::uint32_t>(bytes.size())};
        std::uint32_t filled = 0;
        for (std::uint32_t i = 0; i < shape.records; ++i) {
            const std::uint8_t* record = nullptr;
            std::uint32_t length = 0;
            if (!ocr::NeighbourRecord(list, static_cast<int>(i), &record, &length)) continue;
            ++filled;
            ASSERT_EQ(length % 2, 0u);
            for (std::uint32_t k = 0; k < length; k += 2)
                ASSERT_TRUE(
                    ClassifierTakes(f.page, static_cast<std::uint16_t>(record[k] << 8 | record[k + 1])))
                    << "record " << i;
        }
        EXPECT_GE(filled, f.filled);
        const int key = ReaderIndex(f.page, f.key);
        const std::uint8_t* record = nullptr;
        std::uint32_t length = 0;
        ASSERT_TRUE(ocr::NeighbourRecord(list, key, &record, &length));
        bool found = false;
        for (std::uint32_t k = 0; k < length; k += 2)
            found = found || (record[k] << 8 | record[k + 1]) == f.neighbour;
        EXPECT_TRUE(found);
    }
}

}  // namespace
}  // namespace ocrlangdata
