// The phrase passes over lines of the front's fixture dictionaries: phrases spelt by lower candidates come
// first, lines too long for the lattice are left alone, the Chinese follow-up rules promote function and
// measure words, and damaged dictionaries do not load.
#include "ocrcharrec/phrase_pass.h"

#include "cjkpass_fixture.h"
#include "ocrcharrec/code_tables.h"

namespace ocr {
namespace {

using testing::AddChar;
using testing::Candidate;
using testing::Children;
using testing::DataDirTest;
using testing::MapCount;
using testing::Natural;
using testing::Page;

constexpr EngineCharCode kZhong = Natural(0xA4A4), kGuo = Natural(0xB0EA), kWen = Natural(0xA4E5);
constexpr EngineCharCode kSan = Natural(0xA454), kDong = Natural(0xAC7D), kGe = Natural(0xADD3);
constexpr EngineCharCode kDe = Natural(0xAABA), kYi = Natural(0xA441), kDing = Natural(0xA442);

class PhrasePass : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::ResetMapCounts();
        OcrSetDataDirectory((std::string(OCR_FIXTURE_DATA) + "/").c_str());
    }
    void TearDown() override {
        Ph30Unload(&Ph30ChineseDictionary());
        Ph30UnloadJapanese(&Ph30JapaneseDictionary());
        OcrResetServices();
    }
    // A line of characters 30 apart, each with its candidates.
    static void Line(Page& page, const std::vector<std::vector<Candidate>>& characters) {
        int left = 10;
        for (const auto& c : characters) {
            AddChar(page, c, left);
            left += 30;
        }
    }
    static std::vector<EngineCharCode> Tops(const Page& page) {
        std::vector<EngineCharCode> codes;
        for (const OcrNode* c : Children(const_cast<Page&>(page).line()))
            codes.push_back(c->cand.codes[0]);
        return codes;
    }
};

TEST_F(PhrasePass, SecondCandidatesThatSpellAPhraseComeFirst) {
    Page page;
    Line(page, {{{kYi, 100}, {kZhong, 150}}, {{kDing, 100}, {kGuo, 150}}});
    ASSERT_EQ(Ph30Apply(page.image(), page.list(), page.line(), 0, 0, 1), 1);
    EXPECT_EQ(Tops(page), (std::vector<EngineCharCode>{kZhong, kGuo}));
    const OcrNode* first = page.line()->firstChild;
    EXPECT_EQ(first->cand.codes[1], kYi);
    EXPECT_EQ(first->cand.distances[0], 100);  // the first distance stays
    EXPECT_EQ(first->cand.distances[1], 100);
    // A phrase that costs more than its characters read alone is not taken: 2 x (250 - 120) > 100 + 100.
    Page dear;
    Line(dear, {{{kYi, 50}, {kZhong, 250}}, {{kDing, 50}, {kGuo, 250}}});
    ASSERT_EQ(Ph30Apply(dear.image(), dear.list(), dear.line(), 0, 0, 1), 1);
    EXPECT_EQ(Tops(dear), (std::vector<EngineCharCode>{kYi, kDing}));
}

TEST_F(PhrasePass, ALineOfEightyCharactersIsLeftAndTheDictionaryMappedAgain) {
    Page page(3000);
    std::vector<std::vector<Candidate>> characters(80, {{kYi, 100}, {kZhong, 150}});
    Line(page, characters);
    EXPECT_EQ(Ph30Apply(page.image(), page.list(), page.line(), 0, 0, 1), 0);
    EXPECT_EQ(Tops(page), std::vector<EngineCharCode>(80, kYi));
    EXPECT_FALSE(Ph30ChineseDictionary().file.mapped());
    const int maps = MapCount();
    Page next;
    Line(next, {{{kYi, 100}, {kZhong, 150}}, {{kDing, 100}, {kGuo, 150}}});
    ASSERT_EQ(Ph30Apply(next.image(), next.list(), next.line(), 0, 0, 1), 1);
    EXPECT_EQ(MapCount(), maps + 2);  // the dictionary and its code table
    EXPECT_EQ(Tops(next), (std::vector<EngineCharCode>{kZhong, kGuo}));
}

TEST_F(PhrasePass, ACharacterOfOnlyAsciiCandidatesBreaksThePhrase) {
    Page page;
    Line(page, {{{kYi, 100}, {kZhong, 150}}, {{'A', 100}, {'B', 120}}, {{kDing, 100}, {kGuo, 150}}});
    ASSERT_EQ(Ph30Apply(page.image(), page.list(), page.line(), 0, 0, 1), 1);
    EXPECT_EQ(Tops(page), (std::vector<EngineCharCode>{kYi, 'A', kDing}));
}

TEST_F(PhrasePass, AMeasureWordFollowsANumeral) {
    Page page;
    Line(page, {{{kSan, 100}}, {{kDong, 100}, {kGe, 300}}});
    ASSERT_EQ(Ph30Apply(page.image(), page.list(), page.line(), 0, 0, 1), 1);
    EXPECT_EQ(Tops(page), (std::vector<EngineCharCode>{kSan, kGe}));
    // Only on Big5 lines.
    Page simplified;
    Line(simplified, {{{kSan, 100}}, {{kDong, 100}, {kGe, 300}}});
    ASSERT_EQ(Ph30Apply(simplified.image(), simplified.list(), simplified.line(), 1, 0, 1), 1);
    EXPECT_EQ(Tops(simplified), (std::vector<EngineCharCode>{kSan, kDong}));
}

TEST_F(PhrasePass, AFunctionWordBetweenTwoPhrasesComesFirst) {
    Page page;
    Line(page, {{{kZhong, 100}}, {{kGuo, 100}}, {{kYi, 100}, {kDe, 400}}, {{kZhong, 100}}, {{kWen, 100}}});
    ASSERT_EQ(Ph30Apply(page.image(), page.list(), page.line(), 0, 0, 1), 1);
    EXPECT_EQ(Tops(page), (std::vector<EngineCharCode>{kZhong, kGuo, kDe, kZhong, kWen}));
    // A vertical line is read by decreasing right edge and sorted again before the rules run.
    Page vertical;
    int left = 130;
    for (const std::vector<Candidate>& c : std::vector<std::vector<Candidate>>{
             {{kZhong, 100}}, {{kGuo, 100}}, {{kYi, 100}, {kDe, 400}}, {{kZhong, 100}}, {{kWen, 100}}}) {
        AddChar(vertical, c, left);
        left -= 30;
    }
    ASSERT_EQ(Ph30Apply(vertical.image(), vertical.list(), vertical.line(), 0, 1, 1), 1);
    EXPECT_EQ(Tops(vertical), (std::vector<EngineCharCode>{kWen, kZhong, kDe, kGuo, kZhong}));
    // Beside a single character it stays second.
    Page alone;
    Line(alone, {{{kZhong, 100}}, {{kGuo, 100}}, {{kYi, 100}, {kDe, 400}}, {{kDing, 100}}});
    ASSERT_EQ(Ph30Apply(alone.image(), alone.list(), alone.line(), 0, 0, 1), 1);
    EXPECT_EQ(Tops(alone)[2], kYi);
}

TEST_F(PhrasePass, TheReadingOrderIsRestoredByRightEdge) {
    Page page;
    AddChar(page, {{kDing, 100}, {kGuo, 150}}, 40);
    AddChar(page, {{kYi, 100}, {kZhong, 150}}, 10);
    // Read right to left the line is 國中, no phrase; the characters end sorted by right edge.
    ASSERT_EQ(Ph30Apply(page.image(), page.list(), page.line(), 0, 0, 2), 1);
    EXPECT_EQ(Tops(page), (std::vector<EngineCharCode>{kYi, kDing}));
    ASSERT_EQ(Ph30Apply(page.image(), page.list(), page.line(), 0, 0, 1), 1);
    EXPECT_EQ(Tops(page), (std::vector<EngineCharCode>{kZhong, kGuo}));
}

TEST_F(PhrasePass, TheJapaneseDictionary) {
    const EngineCharCode ni = Natural(0x93FA), hon = Natural(0x967B), a = Natural(0x889F),
                         i = Natural(0x88A0);
    Page page;
    Line(page, {{{a, 100}, {ni, 150}}, {{i, 100}, {hon, 150}}});
    ASSERT_EQ(Ph30ApplyJapanese(page.image(), page.list(), page.line(), 0, 1), 1);
    EXPECT_EQ(Tops(page), (std::vector<EngineCharCode>{ni, hon}));
    EXPECT_EQ(Ph30JapaneseDictionary().languageIndex, 3);
    const std::uint16_t nihon[] = {0x65E5, 0x672C, 0}, nihongo[] = {0x65E5, 0x672C, 0x8A9E, 0};
    EXPECT_TRUE(Ph30Contains(Ph30JapaneseDictionary(), nihon));
    EXPECT_TRUE(Ph30Contains(Ph30JapaneseDictionary(), nihongo));
}

TEST_F(PhrasePass, APhraseLeavesACharacterWhoseTopReadsClearlyBetter) {
    // 日本語 over three characters whose middle one reads 亜 first and 本 second: the phrase takes 本 unless
    // 亜 is clearly better, more than 110% of 本's distance away (Japanese and Korean; 130% for Chinese)
    // and more than the bonus of 270 a character.
    const EngineCharCode ni = Natural(0x93FA), hon = Natural(0x967B), go = Natural(0x8CEA),
                         a = Natural(0x889F);
    struct Case {
        const char* name;
        int first;  // 0: 日 is the top of the first character; 1: 亜 is, at `top`, and 日 second
        std::uint16_t top, replacement;
        bool phrase;
    } cases[] = {
        {"trained scale, 1700 against 1200", 0, 1200, 1700, false},
        {"within the bonus, 560 against 400", 0, 400, 560, true},
        {"within the bonus, 1700 against 1500", 0, 1500, 1700, true},
        {"past the ratio, 1900 against 1500", 0, 1500, 1900, false},
        {"the first character, 1700 against 1200", 1, 1200, 1700, false},
        {"the first character within the bonus", 1, 1200, 1400, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Page page;
        const std::vector<Candidate> head = c.first == 0
                                                ? std::vector<Candidate>{{ni, 1000}}
                                                : std::vector<Candidate>{{a, c.top}, {ni, c.replacement}};
        const std::vector<Candidate> middle = c.first == 0
                                                  ? std::vector<Candidate>{{a, c.top}, {hon, c.replacement}}
                                                  : std::vector<Candidate>{{hon, 1000}};
        Line(page, {head, middle, {{go, 1000}}});
        ASSERT_EQ(Ph30ApplyJapanese(page.image(), page.list(), page.line(), 0, 1), 1);
        const std::vector<EngineCharCode> read =
            c.phrase ? std::vector<EngineCharCode>{ni, hon, go}
                     : (c.first == 0 ? std::vector<EngineCharCode>{ni, a, go}
                                     : std::vector<EngineCharCode>{a, hon, go});
        EXPECT_EQ(Tops(page), read);
    }
}

TEST_F(PhrasePass, AChinesePhraseTakesACandidateWithinItsWiderRatio) {
    // 中國人 with 國 second at 1900 behind 文 at 1500: 127% of the top and 400 past the bonus, which a
    // Chinese phrase still takes and a Japanese one (the case above) does not.
    constexpr EngineCharCode kRen = Natural(0xA448);
    Page page;
    Line(page, {{{kZhong, 1000}}, {{kWen, 1500}, {kGuo, 1900}}, {{kRen, 1000}}});
    ASSERT_EQ(Ph30Apply(page.image(), page.list(), page.line(), 0, 0, 1), 1);
    EXPECT_EQ(Tops(page), (std::vector<EngineCharCode>{kZhong, kGuo, kRen}));
    // Past the Chinese ratio too (2000 against 1500, 133%) the phrase is not taken.
    Page past;
    Line(past, {{{kZhong, 1000}}, {{kWen, 1500}, {kGuo, 2000}}, {{kRen, 1000}}});
    ASSERT_EQ(Ph30Apply(past.image(), past.list(), past.line(), 0, 0, 1), 1);
    EXPECT_EQ(Tops(past), (std::vector<EngineCharCode>{kZhong, kWen, kRen}));
}

TEST(PhraseLattice, EqualCostsKeepTheCutWithFewerPhrases) {
    // Four characters whose candidates make the phrases 01 and 23 as well as 0123 at one cost.
    Page page;
    for (int i = 0; i < 4; ++i)
        AddChar(page, {{static_cast<EngineCharCode>(0x4E00 + i), 100}}, 10 + 30 * i);
    Ph30Lattice lat;
    ASSERT_TRUE(Ph30LatticeCreate(&lat, Children(page.line()), 1));
    for (int i = 0; i < 4; ++i) {
        Ph30Cell& c = lat.Cell(i, 1);
        c.count = 1;
        c.values[0] = 0x4E00 + i;
        c.distances[0] = 100;
        c.best = 100;
    }
    auto phrase = [&](int start, int span, std::uint16_t distance) {
        Ph30Cell& c = lat.Cell(start, span);
        c.count = 1;
        c.distances[0] = distance;
        c.best = distance;
    };
    phrase(0, 2, 50);
    phrase(2, 2, 50);
    phrase(0, 4, 50);
    Ph30PathSearch(&lat);
    Ph30CollectPaths(&lat);
    Ph30RankResults(&lat);
    ASSERT_FALSE(lat.results.empty());
    EXPECT_EQ(lat.results[0].cost, 200u);
    ASSERT_EQ(lat.results[0].cells.size(), 1u);
    EXPECT_EQ(lat.SpanOf(lat.results[0].cells[0]), 4);
    EXPECT_EQ(lat.results[1].cells.size(), 2u);
    EXPECT_EQ(lat.results.back().cost, 400u);  // the characters alone
    EXPECT_FALSE(Ph30LatticeCreate(&lat, std::vector<OcrNode*>(80, page.line()->firstChild), 1));
}

class DamagedDictionary : public DataDirTest {
  protected:
    void TearDown() override {
        Ph30Unload(&Ph30ChineseDictionary());
        DataDirTest::TearDown();
    }
    // A dictionary of N entries and the given offsets (record area relative) over `records`.
    static std::vector<std::uint8_t> Dictionary(const std::vector<std::uint32_t>& offsets,
                                                const std::vector<std::uint8_t>& records, std::uint32_t n) {
        std::vector<std::uint8_t> bytes;
        auto put = [&](std::uint32_t v) {
            for (int shift = 24; shift >= 0; shift -= 8)
                bytes.push_back(static_cast<std::uint8_t>(v >> shift));
        };
        put(n);
        for (std::uint32_t o : offsets)
            put(o);
        bytes.insert(bytes.end(), records.begin(), records.end());
        return bytes;
    }
};

TEST_F(DamagedDictionary, OffsetsRecordsOrCountsOutsideTheFileDoNotLoad) {
    WriteText("tab_b5.dat", std::string(2 * 37052, '\1'));
    const std::vector<std::uint8_t> record = {2, 0x57, 0x0B};  // one two-character phrase
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        int loads;
    } cases[] = {
        {"whole", Dictionary({0, 3, 3}, record, 3), 1},
        {"an entry count past the file", Dictionary({0, 3, 3}, record, 40), 0},
        {"an offset past the records", Dictionary({0, 30, 30}, record, 3), 0},
        {"a record longer than its entry", Dictionary({0, 3, 3}, {4, 0x57, 0x0B}, 3), 0},
        {"a file without a count", {0, 0}, 0},
    };
    for (const Case& c : cases) {
        Write("phbig30.dat", c.bytes);
        EXPECT_EQ(Ph30Load(&Ph30ChineseDictionary(), 1), c.loads) << c.what;
        EXPECT_EQ(Ph30ChineseDictionary().codeTable.mapped(), c.loads == 1) << c.what;
        Ph30Unload(&Ph30ChineseDictionary());
    }
    // A missing dictionary leaves the line as it was.
    std::filesystem::remove(dir_ / "phbig30.dat");
    Page page;
    AddChar(page, {{kYi, 100}, {kZhong, 150}}, 10);
    EXPECT_EQ(Ph30Apply(page.image(), page.list(), page.line(), 0, 0, 1), 0);
    EXPECT_EQ(page.line()->firstChild->cand.codes[0], kYi);
}

TEST(PhraseCharacters, WhatTheDictionaryIndexes) {
    struct Case {
        std::uint16_t unicode;
        int nonPhrase, entry;
    } cases[] = {
        {0x4E00, 0, 190 * 4},   {0x9FA5, 0, 21091 * 4}, {0x9FB3, 0, -1}, {0x3041, 0, 0},
        {0x30FA, 0, 185 * 4},   {0x30FE, 1, 189 * 4},   {0x3005, 0, -1}, {0xAC00, 0, 21092 * 4},
        {0xD7A3, 0, 32263 * 4}, {0xD7AE, 0, -1},        {0xE000, 0, -1}, {'A', 1, -1},
        {0x3001, 1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsNonPhraseChar(c.unicode), c.nonPhrase) << std::hex << c.unicode;
        EXPECT_EQ(Ph30FirstCharEntry(c.unicode), c.entry) << std::hex << c.unicode;
    }
    const std::uint8_t a[] = {1, 2, 3}, b[] = {1, 2, 4};
    EXPECT_EQ(Ph30CompareBytes(a, b, 3), -1);
    EXPECT_EQ(Ph30CompareBytes(b, a, 3), 1);
    EXPECT_EQ(Ph30CompareBytes(a, b, 2), 0);
}

}  // namespace
}  // namespace ocr
